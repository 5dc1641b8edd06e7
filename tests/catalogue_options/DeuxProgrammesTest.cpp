// The revision beside another program on the same folder: the other waits for the revision's
// single commit and loses nothing, and the revision waits for the other's.
#include "catalogue/RevisionPrix.h"
#include "tests/catalogue_options/CatalogueFixture.h"
#include "tests/support/AutreProgramme.h"

#include <QThread>

#include <sqlite3.h>

#include <thread>

namespace {

using DeuxProgrammes = CatalogueTest;

const revision::Consigne kPlusDix{revision::Regle::StandardPlusPourcentage, true, 10.0, Money()};

TEST_F(DeuxProgrammes, AnExitInAnotherProgramWaitsForTheRevisionThenLands) {
    for (int i = 0; i < 200; ++i)
        article(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("OUTIL"), 1.0, 40.0);
    article(QStringLiteral("SORTIE"), QStringLiteral("OUTIL"), 1.0, 40.0, {{"QUANTITE", 10.0}});
    ouvre();

    AutreProgramme autre("prix_sortie", {folders.program, QStringLiteral("SORTIE")});
    ASSERT_EQ(autre.ligne(), QStringLiteral("pret")) << autre.erreurs();

    bool attendait = false;
    const revision::Bilan bilan = revision::revise(*data, kPlusDix, [&](int fait, int total) {
        if (fait == 0) {
            // The file is held: the other program posts its exit now.
            autre.envoie("go");
            ASSERT_EQ(autre.ligne(), QStringLiteral("essai"));
            // Room enough for an exit that did not wait to land several times over.
            QThread::msleep(300);
        }
        if (fait == total) attendait = autre.p.state() == QProcess::Running && !autre.p.waitForReadyRead(100);
    });
    ASSERT_TRUE(bilan.reussi) << bilan.erreur.toStdString();
    EXPECT_EQ(bilan.revises, 201);
    EXPECT_TRUE(attendait) << "the exit landed while the revision held the article file";

    ASSERT_TRUE(autre.termine());
    EXPECT_EQ(autre.p.exitCode(), 0);
    EXPECT_EQ(autre.reste(), QStringList{QStringLiteral("fait 9")});
    EXPECT_EQ(autre.erreurs(), std::string());
    // Both landed on the one article: the new price and the stock the exit left.
    EXPECT_EQ(prixStandard(QStringLiteral("SORTIE")), euros(44.00));
    EXPECT_EQ(lu(QStringLiteral("SORTIE"), "QUANTITE").toDouble(), 9.0);
    EXPECT_EQ(prixStandard(QStringLiteral("P000")), euros(44.00));
    EXPECT_EQ(prixStandard(QStringLiteral("P199")), euros(44.00));
}

// Another program is in the middle of writing the article file when the revision starts: the
// revision waits for its commit, then revises every article, the other's change kept.
TEST_F(DeuxProgrammes, ARevisionWaitsForAnotherProgramsCommit) {
    for (int i = 0; i < 20; ++i)
        article(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("OUTIL"), 1.0, 40.0);
    ouvre();
    sqlite3* autre = nullptr;
    ASSERT_EQ(sqlite3_open((folders.data + QStringLiteral("/article50.db")).toUtf8().constData(), &autre),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(autre, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(autre, "UPDATE records SET QUANTITE=QUANTITE+5 WHERE CODE_ARTICLE='P07'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::thread commit([autre] {
        QThread::msleep(400);
        sqlite3_exec(autre, "COMMIT", nullptr, nullptr, nullptr);
    });
    const revision::Bilan bilan = revision::revise(*data, kPlusDix);
    commit.join();
    sqlite3_close(autre);
    ASSERT_TRUE(bilan.reussi) << bilan.erreur.toStdString();
    EXPECT_EQ(bilan.revises, 20);
    EXPECT_EQ(prixStandard(QStringLiteral("P07")), euros(44.00));
    EXPECT_EQ(lu(QStringLiteral("P07"), "QUANTITE").toDouble(), 6.0);
    EXPECT_TRUE(presenter.shown.empty());
}

} // namespace
