// Two workstations on one folder sending the same supplier's orders: every line is marked sent
// once, neither program reports an error, and a line written by the other program after the
// letter was printed stays to send.
#include "tests/orders_cmdencours/CmdEnCoursFixture.h"
#include "tests/support/AutreProgramme.h"
#include "tests/support/RelaisPresenter.h"

#include <sqlite3.h>

#include <functional>

namespace {

// The scripted presenter, with something done just before each question is answered: the other
// program acts while this one waits for the user.
class PresenterRelais final : public RelaisPresenter {
public:
    using RelaisPresenter::RelaisPresenter;

    std::function<void(const QString&)> avantReponse;

    bool ask(Question kind, const QString& text) override {
        if (avantReponse) avantReponse(text);
        return RelaisPresenter::ask(kind, text);
    }
};

class DeuxPostes : public CmdEnCoursTest {
protected:
    DeuxPostes() {
        // Every write of the state "NON" into the order file is noted, whichever program makes it.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((folders.data + QStringLiteral("/CmdEnCours50.db")).toUtf8().constData(), &db),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TABLE essai_envois(ligne INTEGER);"
                               "CREATE TRIGGER essai_envoi AFTER UPDATE OF Cmd_a_Envoyer ON records "
                               "WHEN new.Cmd_a_Envoyer = 'NON' BEGIN INSERT INTO essai_envois VALUES (new.rowid); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ~DeuxPostes() override {
        if (autre.p.state() != QProcess::NotRunning) {
            autre.envoie("fin");
            autre.termine();
        }
    }

    void demarreAutre() {
        autre.lance("cmdencours_poste", {folders.program});
        ASSERT_EQ(autre.ligne(), QStringLiteral("pret")) << autre.erreurs();
    }
    // One command of the other program, run to its end.
    void autreFait(const QByteArray& commande) {
        autre.envoie(commande);
        ASSERT_EQ(autre.ligne(), QStringLiteral("fait")) << commande.toStdString() << ' ' << autre.erreurs();
    }
    // How many times each line was written "NON", by row.
    std::map<qint64, int> ecrituresNon() const {
        sqlite3* db = nullptr;
        std::map<qint64, int> n;
        if (sqlite3_open((folders.data + QStringLiteral("/CmdEnCours50.db")).toUtf8().constData(), &db) != SQLITE_OK)
            return n;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT ligne FROM essai_envois", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            ++n[sqlite3_column_int64(st, 0)];
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }
    void finAutre() {
        autre.envoie("fin");
        ASSERT_TRUE(autre.termine());
        EXPECT_EQ(autre.p.exitCode(), 0);
        EXPECT_EQ(autre.erreurs(), std::string());
    }

    AutreProgramme autre;
};

const QString kConfirmation =
    QStringLiteral("Confirmez-vous que l'impression c'est bien passée\ncliquez sur \"Annuler\" pour "
                   "recommancer l'opération de commande");

TEST_F(DeuxPostes, TheOtherSendsTheLinesWhileTheUserLooksAtThePrintEachLineIsMarkedOnce) {
    SAUTE_SI_IMPRIMANTE();
    demarreAutre();
    ouvre();
    PresenterRelais relais(presenter);
    relais.avantReponse = [this](const QString& question) {
        if (question != kConfirmation) return;
        autreFait("vue OUTILLAGE SUD");
        autreFait("marque");
    };
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    presenter.expectQuestion(true);
    clique("BitBtnImprime");
    EXPECT_EQ(etatDe("A100"), QStringLiteral("NON"));
    EXPECT_EQ(etatDe("B200"), QStringLiteral("NON"));
    const auto n = ecrituresNon();
    EXPECT_EQ(n.size(), 2u);
    for (const auto& [ligne, fois] : n)
        EXPECT_EQ(fois, 1) << "line " << ligne;
    // No message but the PDF's note and the question.
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList());
    EXPECT_EQ(presenter.shown.size(), 2u) << presenter.texts().join('|').toStdString();
    finAutre();
}

TEST_F(DeuxPostes, TheOtherMarksTheLinesOfAViewTheUserSentMeanwhileNothingTwice) {
    SAUTE_SI_IMPRIMANTE();
    demarreAutre();
    // The other program shows the same lines to send.
    autreFait("vue OUTILLAGE SUD");
    ouvre();
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    presenter.expectQuestion(true);
    clique("BitBtnImprime");
    ASSERT_EQ(etatDe("A100"), QStringLiteral("NON"));
    // Its view is as it read it before: it marks what the file holds to send now, that is nothing.
    autreFait("marque");
    finAutre();
    const auto n = ecrituresNon();
    EXPECT_EQ(n.size(), 2u);
    for (const auto& [ligne, fois] : n)
        EXPECT_EQ(fois, 1) << "line " << ligne;
    EXPECT_EQ(etatDe("B200"), QStringLiteral("NON"));
}

TEST_F(DeuxPostes, ALineWrittenByTheOtherAfterThePrintStaysToSend) {
    SAUTE_SI_IMPRIMANTE();
    demarreAutre();
    ouvre();
    PresenterRelais relais(presenter);
    relais.avantReponse = [this](const QString& question) {
        // The letter is printed; an exit on the other workstation orders one more article of the
        // same supplier before the user answers.
        if (question == kConfirmation) autreFait("ajoute E500 2");
    };
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    presenter.expectQuestion(true);
    clique("BitBtnImprime");
    finAutre();
    EXPECT_EQ(etatDe("A100"), QStringLiteral("NON"));
    EXPECT_EQ(etatDe("B200"), QStringLiteral("NON"));
    // It was not on the letter: it waits for the next one.
    ASSERT_EQ(lignes().count("E500"), 1u);
    EXPECT_EQ(etatDe("E500"), QStringLiteral("OUI"));
    EXPECT_EQ(articlesAffiches(), QStringList{"E500"});
}

} // namespace
