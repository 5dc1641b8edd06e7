// "bramvale-data save": the command-line save of a whole folder into a zip archive.
#include "tests/exchange_sauvegarde/SauvegardeEssai.h"
#include "tests/support/Paths.h"
#include "tests/support/RunProgram.h"

#include <QStandardPaths>

namespace {

// The save runs on a fresh copy of the demonstration folder; the archive must hold exactly the
// folder's expected listing, every name placed under "donnees", with lock files and journals left
// out as essai::attendu drops them.
TEST(ProgrammeSave, WritesAValidArchiveOfTheWholeFolder) {
    TestFolders folders(false);
    essai::remplitDossier(folders.data);
    TempDir sauves;
    const QString archive = sauves.file(QStringLiteral("stock.zip"));
    const ProgramResult r = runProgram(binPath("bramvale-data"), {QStringLiteral("save"), folders.data,
                                                                  QStringLiteral("--zip"), archive});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Sauvegarde faite"))) << r.out.toStdString();
    EXPECT_TRUE(essai::contenuArchive(archive) ==
                essai::sous(QStringLiteral("donnees"), essai::attendu(folders.data)));
    // unzip's own test runs only where the tool is found; elsewhere the libzip read above is the
    // only check of the archive.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (!unzip.isEmpty()) {
        EXPECT_EQ(runProgram(unzip, {QStringLiteral("-tqq"), archive}).code, 0);
    }
}

// The source is a path never created inside the empty temporary folder, so the command must fail
// before writing anything.
TEST(ProgrammeSave, AMissingFolderFailsWithTheReasonAndWritesNothing) {
    TempDir sauves;
    const QString archive = sauves.file(QStringLiteral("stock.zip"));
    const ProgramResult r = runProgram(binPath("bramvale-data"), {QStringLiteral("save"), sauves.file(QStringLiteral("Data50")),
                                                                  QStringLiteral("--zip"), archive});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("n'existe pas"))) << r.err.toStdString();
    // Checking the whole folder, not only the archive's path, also catches a temporary file left
    // beside it.
    EXPECT_TRUE(QDir(sauves.path()).isEmpty());
}

} // namespace
