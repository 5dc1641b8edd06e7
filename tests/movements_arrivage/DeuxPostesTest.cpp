// Receptions on a folder that another program uses too: two workstations receiving the same
// order line at the same moment, and a reception killed at each moment of its commit.
#include "tests/movements_arrivage/ArrivageFixture.h"
#include "tests/support/AutreProgramme.h"
#include "tests/support/FichiersSains.h"
#include "tests/support/Paths.h"
#include "tests/support/RunProgram.h"

namespace arrivage {
namespace {

// The other workstation holds the files of its reception while this window receives the same
// line: this reception waits for the other's commit and starts from the line as it left it.
class DeuxPostes : public ArrivageTest {
protected:
    // Starts the other workstation's reception and waits until it holds the files.
    void autreRecoit(const char* article, const char* quantite) {
        autre.lance("arrivage_child", {folders.program, QString::fromLatin1(article),
                                       QString::fromLatin1(quantite), QStringLiteral("verrou")});
        ASSERT_EQ(autre.ligne(), QStringLiteral("verrou")) << autre.erreurs();
    }
    void attendAutre(const QString& attendu) {
        ASSERT_TRUE(autre.termine());
        EXPECT_EQ(autre.p.exitCode(), 0) << autre.erreurs();
        EXPECT_EQ(autre.reste(), QStringList{attendu});
    }

    AutreProgramme autre;
};

TEST_F(DeuxPostes, TwoReceptionsOfTheSameLineAddUp) {
    ouvre();
    ASSERT_EQ(ligneCourante(), QStringLiteral("A100"));
    autreRecoit("A100", "3");
    // The other workstation still holds the files: this reception waits for it.
    recoit(QStringLiteral("2"));
    attendAutre(QStringLiteral("fait 1"));
    // 4 received before, 3 there, 2 here.
    const auto l = fichiers.ligne(QStringLiteral("A100"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->recu, 9.0);
    EXPECT_EQ(fichiers.stock(QStringLiteral("A100")), 25.0);
    EXPECT_EQ(fichiers.historique().size(), 2u);
    EXPECT_EQ(presenter.texts(QStringLiteral("info")), QStringList{kEnAttente});
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur")).isEmpty());
    // The window shows the line as both left it.
    EXPECT_EQ(quantite()->text(), QStringLiteral("1"));
}

TEST_F(DeuxPostes, WhenTheOtherClosedTheLineThisReceptionIsRefusedAndWritesNothing) {
    ouvre();
    ASSERT_EQ(ligneCourante(), QStringLiteral("A100"));
    autreRecoit("A100", "6");
    recoit(QStringLiteral("5"));
    attendAutre(QStringLiteral("fait 2"));
    // One box, which says why.
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{kNonEnregistre +
                          QStringLiteral(", le stock est inchangé.\nCette ligne de commande a été soldée ou supprimée sur un autre poste.")});
    EXPECT_TRUE(presenter.texts(QStringLiteral("info")).isEmpty());
    // Only the other's reception is in the files.
    EXPECT_FALSE(fichiers.ligne(QStringLiteral("A100")));
    EXPECT_EQ(fichiers.stock(QStringLiteral("A100")), 26.0);
    EXPECT_EQ(fichiers.historique(),
              (std::vector<Mouvement>{{QStringLiteral("A100"), QStringLiteral("Entrée"), QString(), 6.0}}));
    // The window no longer offers the closed line.
    EXPECT_EQ(grille(), (QStringList{"B200", "C300"}));
    EXPECT_FALSE(data->TableArticle.isEditing());
}

// The fault switch kills the other program at each moment its commit hands to the disk in turn.
// Each time the reception is wholly there or wholly absent: the stock, the history, the order line
// and the label list agree.
TEST(ArrivageTue, AReceptionKilledBetweenTheFilesOfItsCommitLandsWholeOrNotAtAll) {
    TestFolders folders;
    const Fichiers fichiers(folders.data);
    constexpr double kStock = 10;
    essai::ajoute(folders.data, "TableArticle", essai::article(QStringLiteral("K1"), {{"QUANTITE", kStock}}));
    essai::ajoute(folders.data, "TableEnCours",
                  {{"Article", "K1"},
                   {"Fournisseur", "F0"},
                   {"QteCmd", 1000.0},
                   {"QteREcu", 0.0},
                   {"Cmd_a_Envoyer", "NON"}});
    auto bilan = [&](int k) {
        const double stock = fichiers.stock(QStringLiteral("K1")) - kStock;
        double historique = 0;
        for (const Mouvement& m : fichiers.historique())
            historique += m.quantite;
        const auto l = fichiers.ligne(QStringLiteral("K1"));
        EXPECT_TRUE(l) << "killed at moment " << k;
        EXPECT_EQ(historique, stock) << "killed at moment " << k;
        EXPECT_EQ(l ? l->recu : -1, stock) << "killed at moment " << k;
        EXPECT_EQ(static_cast<double>(fichiers.listeEtiquettes().size()), stock) << "killed at moment " << k;
        return stock;
    };
    int tues = 0;
    double avant = 0;
    for (int k = 1;; ++k) {
        ASSERT_LT(k, 100) << "the reception never ran to its end";
        const ProgramResult r =
            runProgram(binPath("arrivage_child"), {folders.program, QStringLiteral("K1"), QStringLiteral("1"),
                                                   QStringLiteral("tue"), QString::number(k)});
        const double recu = bilan(k);
        if (r.code == 0) {
            ASSERT_TRUE(r.out.startsWith(QStringLiteral("survived"))) << r.out.toStdString();
            EXPECT_EQ(recu, avant + 1);
            break;
        }
        ASSERT_EQ(r.code, -1) << r.err.toStdString();
        ++tues;
        avant = recu;
    }
    // Four files and their journals: many moments to die at.
    EXPECT_GT(tues, 6);
    testsupport::verifieFichiersSains(folders.data);
}

} // namespace
} // namespace arrivage
