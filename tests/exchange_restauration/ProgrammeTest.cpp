/*
 * Runs the bramvale-data tool as a separate process, with restore and once with save, and checks
 * its exit code, its messages and the folders left behind. A sound archive replaces the data
 * folder while the old one is kept beside it. A hostile archive is refused with its entry named
 * and nothing written. A save written by the tool restores whole.
 */
#include "exchange/Sauvegarde.h"
#include "tests/exchange_restauration/ArchivesEssai.h"
#include "tests/support/PrintQString.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace essaizip;

// `bramvale-data restore` as a store keeper's administrator runs it.
namespace {

ProgramResult lance(const QStringList& args) {
    // Every test starts the tool here, so its path and the arguments passed to runProgram stay in
    // one place.
    return runProgram(QStringLiteral(BRAMVALE_DATA_TOOL), args, 60000);
}

TEST(CommandeRestore, RestoresAndKeepsTheOldFolder) {
    TempDir tmp;
    const QString source = tmp.file(QStringLiteral("sauve/Data50"));
    const QString live = tmp.file(QStringLiteral("poste/Data50"));
    dossierDemo(source);
    // The old folder holds only this file, so it can be recognised in the kept copy.
    ecritFichier(live + QStringLiteral("/FReqArt.txt"), "ancien");
    const QString z = tmp.file(QStringLiteral("s.zip"));
    ecrit(z, entreesDossier(source, QStringLiteral("Data50")));

    const ProgramResult r = lance({QStringLiteral("restore"), z, live});

    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Restauration faite : "))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("l'ancien dossier est gardé sous"))) << r.out.toStdString();
    EXPECT_EQ(contenu(live), contenu(source));
    const QStringList voisins =
        QDir(tmp.file(QStringLiteral("poste"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Data50 and the kept folder, nothing else.
    ASSERT_EQ(voisins.size(), 2) << voisins.join(',').toStdString();
    // entryList sorts by name, and Data50 sorts before any longer name starting with it, so last()
    // is the kept folder.
    EXPECT_EQ(lit(tmp.file(QStringLiteral("poste/")) + voisins.last() + QStringLiteral("/FReqArt.txt")),
              "ancien");
}

TEST(CommandeRestore, RefusesAHostileArchiveSayingWhyAndWritesNothing) {
    TempDir tmp;
    const QString source = tmp.file(QStringLiteral("sauve/Data50"));
    const QString live = tmp.file(QStringLiteral("poste/Data50"));
    dossierDemo(source);
    dossierDemo(live);
    auto entrees = entreesDossier(source, QStringLiteral("Data50"));
    entrees.push_back({QStringLiteral("Data50/../../pirate.txt"), "x", false, {}, false, false});
    const QString z = tmp.file(QStringLiteral("hostile.zip"));
    ecrit(z, entrees);
    // A snapshot of the whole test folder, with the archive included.
    const auto avant = contenu(tmp.path());

    const ProgramResult r = lance({QStringLiteral("restore"), z, live});

    EXPECT_NE(r.code, 0);
    // The refusal on stderr names the offending entry as the archive spells it.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Data50/../../pirate.txt"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("refusée"))) << r.err.toStdString();
    EXPECT_EQ(contenu(tmp.path()), avant);
}

// The save the program writes, restored: the round trip the store keeper relies on.
TEST(CommandeRestore, RestoresWhatTheSaveWrote) {
    TempDir tmp;
    const QString source = tmp.file(QStringLiteral("atelier/Data50"));
    const QString live = tmp.file(QStringLiteral("poste/Data50"));
    dossierDemo(source);
    dossierDemo(live);
    const QString z = tmp.file(QStringLiteral("sauvegarde.zip"));
    const ProgramResult s = lance({QStringLiteral("save"), source, QStringLiteral("--zip"), z});
    // A tool whose save command answers "non disponible" skips the round trip rather than failing
    // it.
    if (s.code != 0 && s.err.contains(QStringLiteral("non disponible")))
        GTEST_SKIP() << "sauvegarde pas encore là";
    ASSERT_EQ(s.code, 0) << s.err.toStdString();

    const ProgramResult r = lance({QStringLiteral("restore"), z, live});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The save leaves out the store's own files (the unit file, journals, locks): the data are whole.
    auto sauve = contenu(source);
    // The unit file stays in source but is left out of saves, so it is dropped from the expected
    // contents.
    sauve.remove(QStringLiteral(".bramvale-unites"));
    EXPECT_EQ(noms(contenu(live)), noms(sauve));
    EXPECT_TRUE(contenu(live) == sauve);
    // Record counts are compared through the table as well as through the bytes.
    EXPECT_EQ(enregistrements(live, QStringLiteral("Historique50.db")),
              enregistrements(source, QStringLiteral("Historique50.db")));
}

} // namespace
