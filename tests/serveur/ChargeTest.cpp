// Many store keepers' programs at once on one data folder, on either engine: no movement is lost,
// none is counted twice, and the stock, the history and the order lines agree to the unit.
#include "core/data/TDataModuleBramVale.h"
#include "tests/datafolder/FolderReaders.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/Paths.h"
#include "tests/support/ScriptedPresenter.h"

#include <QMap>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// On SQLite, the folder lives in memory where the system has a memory file system: a commit
// still syncs every file it writes, the test just does not wait for a disk. (The server of the
// tests runs without fsync for the same reason.)
struct DossierEnMemoire {
    DossierEnMemoire() {
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
            ancien_ = qgetenv("TMPDIR");
            qputenv("TMPDIR", "/dev/shm");
        }
    }
    ~DossierEnMemoire() { restaure(); }
    void restaure() {
        if (ancien_) qputenv("TMPDIR", *ancien_);
        ancien_.reset();
    }
    std::optional<QByteArray> ancien_;
};

class Charge : public ::testing::Test {
protected:
    DossierEnMemoire memoire;
    TestFolders folders;
    ScriptedPresenter presenter;

    Charge() { memoire.restaure(); }

    // The programs, started together; each must end well. What each printed, line by line.
    std::vector<QStringList> lance(const char* programme, const std::vector<QStringList>& arguments) {
        std::vector<std::unique_ptr<QProcess>> p;
        for (const QStringList& a : arguments) {
            p.push_back(std::make_unique<QProcess>());
            p.back()->start(binPath(programme), a);
        }
        std::vector<QStringList> sorties;
        for (auto& x : p) {
            EXPECT_TRUE(x->waitForFinished(900000));
            EXPECT_EQ(x->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(x->exitCode(), 0) << x->readAllStandardError().toStdString();
            sorties.push_back(
                QString::fromUtf8(x->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        }
        return sorties;
    }

    void imputations(int n) {
        for (int i = 1; i <= n; ++i)
            essai::ajoute(folders.data, "TableImputation", {{"Imputation", QStringLiteral("P%1").arg(i)}});
    }
};

} // namespace

// Eight programs post a thousand whole exits each on the same article.
TEST_F(Charge, EightProgramsThousandExitsEachOnOneArticle) {
    constexpr int kProgrammes = 8, kSorties = 1000, kDepart = 10000;
    essai::ajoute(folders.data, "TableArticle",
                  essai::article(QStringLiteral("PARTAGE"),
                                 {{"QUANTITE", double(kDepart)}, {"STOCK_SECU", 0.0}, {"QTE_CMD", 0.0}}));
    imputations(kProgrammes);
    std::vector<QStringList> args;
    for (int i = 1; i <= kProgrammes; ++i)
        // Exits only: the reception comes after more exits than there are.
        args.push_back({folders.program, QStringLiteral("PARTAGE"), QStringLiteral("P%1").arg(i),
                        QString::number(kSorties), QStringLiteral("1"), QString::number(kSorties + 1)});
    lance("rules_mover", args);

    const QVariantMap a =
        essai::fiche(folders.data, "TableArticle", QStringLiteral("CODE_ARTICLE"), QStringLiteral("PARTAGE"));
    EXPECT_EQ(a.value(QStringLiteral("QUANTITE")).toDouble(), kDepart - kProgrammes * kSorties);

    const auto h = lecture::enregistrements(folders.data, "TableHistorique");
    ASSERT_EQ(h.size(), std::size_t(kProgrammes * kSorties));
    QMap<QString, int> parImputation;
    QSet<qlonglong> numeros;
    for (const QVariantMap& r : h) {
        EXPECT_EQ(r.value(QStringLiteral("Code_article")).toString(), QStringLiteral("PARTAGE"));
        EXPECT_EQ(r.value(QStringLiteral("Mouvement")).toString(), QStringLiteral("Sortie"));
        EXPECT_EQ(r.value(QStringLiteral("Quantite")).toDouble(), 1.0);
        ++parImputation[r.value(QStringLiteral("Imputation")).toString()];
        numeros.insert(r.value(QStringLiteral("HistoriqueIndex")).toLongLong());
    }
    // Each program's exits, each with a number of its own.
    for (int i = 1; i <= kProgrammes; ++i)
        EXPECT_EQ(parImputation.value(QStringLiteral("P%1").arg(i)), kSorties) << i;
    EXPECT_EQ(numeros.size(), kProgrammes * kSorties);
}

// Four programs post exits and receptions at random on ten articles, each with an open order line.
// For every article: the stock moved by exactly what the programs say they moved, the history
// holds exactly those movements, and the order line received exactly the receptions.
TEST_F(Charge, MixedExitsAndReceptionsOnTenArticles) {
    constexpr int kProgrammes = 4, kMouvements = 600, kDepart = 100000, kCommande = 1000000;
    for (int k = 0; k < 10; ++k) {
        const QString code = QStringLiteral("ART%1").arg(k);
        essai::ajoute(
            folders.data, "TableArticle",
            essai::article(
                code,
                {{"QUANTITE", double(kDepart)}, {"STOCK_SECU", 0.0}, {"QTE_CMD", 0.0}, {"PRIX_ACHAT", 2.0}}));
        essai::ajoute(folders.data, "TableEnCours",
                      {{"Article", code},
                       {"Fournisseur", QStringLiteral("F0")},
                       {"QteCmd", double(kCommande)},
                       {"QteREcu", 0.0},
                       {"DateCmd", QDate(2026, 12, 1)},
                       {"Cmd_a_Envoyer", QStringLiteral("NON")}});
    }
    imputations(kProgrammes);
    std::vector<QStringList> args;
    for (int i = 1; i <= kProgrammes; ++i)
        args.push_back({folders.program, QStringLiteral("P%1").arg(i), QString::number(20261216 + i),
                        QString::number(kMouvements)});
    const std::vector<QStringList> dits = lance("serveur_charge", args);

    // What the programs say they did, by article.
    QMap<QString, int> sorties, recus;
    QMap<QString, int> sortiesParImputation;
    for (std::size_t i = 0; i < dits.size(); ++i) {
        ASSERT_EQ(dits[i].size(), 10) << dits[i].join(QLatin1Char('|')).toStdString();
        for (const QString& l : dits[i]) {
            const QStringList m = l.split(QLatin1Char(' '));
            ASSERT_EQ(m.size(), 3) << l.toStdString();
            sorties[m[0]] += m[1].toInt();
            recus[m[0]] += m[2].toInt();
            sortiesParImputation[QStringLiteral("P%1").arg(i + 1)] += m[1].toInt();
        }
    }

    // What the history holds, by article.
    QMap<QString, int> hSorties, hRecus, hSortiesParImputation;
    int enregistrements = 0;
    for (const QVariantMap& r : lecture::enregistrements(folders.data, "TableHistorique")) {
        const QString code = r.value(QStringLiteral("Code_article")).toString();
        const int q = r.value(QStringLiteral("Quantite")).toInt();
        if (r.value(QStringLiteral("Mouvement")).toString() == QStringLiteral("Sortie")) {
            hSorties[code] += q;
            hSortiesParImputation[r.value(QStringLiteral("Imputation")).toString()] += q;
        } else {
            EXPECT_EQ(r.value(QStringLiteral("Mouvement")).toString(), QStringLiteral("Entrée"));
            hRecus[code] += q;
        }
        ++enregistrements;
    }
    EXPECT_EQ(enregistrements, kProgrammes * kMouvements);
    EXPECT_EQ(hSorties, sorties);
    EXPECT_EQ(hRecus, recus);
    EXPECT_EQ(hSortiesParImputation, sortiesParImputation);

    int touches = 0;
    for (int k = 0; k < 10; ++k) {
        const QString code = QStringLiteral("ART%1").arg(k);
        const QVariantMap a =
            essai::fiche(folders.data, "TableArticle", QStringLiteral("CODE_ARTICLE"), code);
        EXPECT_EQ(a.value(QStringLiteral("QUANTITE")).toDouble(), kDepart - sorties[code] + recus[code])
            << code.toStdString();
        const QVariantMap l = essai::fiche(folders.data, "TableEnCours", QStringLiteral("Article"), code);
        EXPECT_EQ(l.value(QStringLiteral("QteREcu")).toDouble(), recus[code]) << code.toStdString();
        if (sorties[code] > 0 && recus[code] > 0) ++touches;
    }
    // The chance spread the load: every article had both kinds of movement.
    EXPECT_EQ(touches, 10);
}
