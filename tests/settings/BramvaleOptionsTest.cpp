/*
 * Tests how settings in the program folder are read and written: startup settings from the options
 * file, single options through lire and ecrire with their defaults, the inventory folder,
 * Config.ini, case-insensitive file lookup, the program folder taken from the environment, and the
 * version text. Each fixture test starts from an empty temporary program folder and a scripted
 * presenter, and some tests check that its shown list stays empty. Files are written as raw CRLF
 * bytes, so every test controls the exact text that is read.
 */
#include "core/settings/BramvaleOptions.h"
#include "core/settings/VersionText.h"
#include "shared/settings/ProgramFolder.h"

#include "tests/settings/FileBytes.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace settings;

namespace {

class OptionsTest : public ::testing::Test {
protected:
    TempDir programDir;
    ScriptedPresenter p;
    // The lowercase name is the one the code writes; other tests write differently cased names to
    // check the lookup.
    QString optFile() const { return programDir.file("bramvale.opt"); }
};

TEST_F(OptionsTest, StartupSettingsWithoutAFileAreTheDefaults) {
    const StartupSettings s = lireReglagesDemarrage(programDir.path());
    EXPECT_EQ(s.radioCalcul, 0);
    EXPECT_EQ(s.chemin, "");
    EXPECT_EQ(s.radioType, 0);
    EXPECT_EQ(s.timerSave, 10);
    EXPECT_EQ(s.timerMsg, 10);
    EXPECT_EQ(s.texttva, "TVA");
    EXPECT_EQ(s.zoom, 100);
    EXPECT_TRUE(p.shown.empty());
    // Reading the defaults creates no file, so the folder stays empty.
    EXPECT_TRUE(QDir(programDir.path()).isEmpty());
}

TEST_F(OptionsTest, StartupSettingsAreFoundWhateverTheCaseOfFileSectionAndKey) {
    // The file, section and key names are each cased differently from how the code spells them,
    // and every value must still be found.
    writeBytes(programDir.file("Bramvale.OPT"), "[OPTCMD]\r\nradiocalcul=2\r\n"
                                                "[logocmd]\r\nCHEMIN=/images/logo.jpg\r\n"
                                                "[gesart]\r\nradiotype=1\r\ntexttva=IVA\r\n"
                                                "[FICHIERS]\r\ntimersave=5\r\nTimerMSG=30\r\n"
                                                "[General]\r\nZoom=110\r\n");
    const StartupSettings s = lireReglagesDemarrage(programDir.path());
    EXPECT_EQ(s.radioCalcul, 2);
    EXPECT_EQ(s.chemin, "/images/logo.jpg");
    EXPECT_EQ(s.radioType, 1);
    EXPECT_EQ(s.timerSave, 5);
    EXPECT_EQ(s.timerMsg, 30);
    EXPECT_EQ(s.texttva, "IVA");
    EXPECT_EQ(s.zoom, 110);
}

TEST_F(OptionsTest, ZoomWrittenAsZoomIsReadBackAndAbcGivesTheDefault) {
    {
        IniFile f(cheminOptions(programDir.path()));
        f.writeInteger("general", "Zoom", 115); // as the appearance dialog spells it
    }
    EXPECT_EQ(lire(programDir.path(), opt::zoom), 115);
    writeBytes(optFile(), "[general]\r\nzoom=abc\r\n");
    // "abc" is not an integer, so the read returns the default 100 rather than 0, and the
    // presenter shows nothing.
    EXPECT_EQ(lire(programDir.path(), opt::zoom), 100);
    EXPECT_TRUE(p.shown.empty());
}

TEST_F(OptionsTest, HistoryWindowWidthIsKeptUnderFormHauteurAndHeightUnderFormLargeur) {
    EXPECT_EQ(lire(programDir.path(), opt::largeurHistorique), 650);
    EXPECT_EQ(lire(programDir.path(), opt::hauteurHistorique), 450);
    {
        IniFile f(cheminOptions(programDir.path()));
        ecrire(f, opt::largeurHistorique, 800);
        ecrire(f, opt::hauteurHistorique, 500);
    }
    // The crossing is kept on disk: a width of 800 is written as FormHauteur=800 and a height of
    // 500 as FormLargeur=500, in section Historique.
    EXPECT_EQ(bytesOf(optFile()), QByteArray("[Historique]\r\nFormHauteur=800\r\nFormLargeur=500\r\n"));
    writeBytes(optFile(), "[historique]\r\nformlargeur=300\r\nformhauteur=700\r\n");
    // Read back with lowercase keys, formhauteur=700 gives the width 700 and formlargeur=300 gives
    // the height 300.
    EXPECT_EQ(lire(programDir.path(), opt::largeurHistorique), 700);
    EXPECT_EQ(lire(programDir.path(), opt::hauteurHistorique), 300);
}

TEST_F(OptionsTest, TheTwoValeurCocheKeysAreDistinct) {
    ecrire(programDir.path(), opt::historiqueValeurCoche, true);
    // Setting the history option leaves the inventory one false, so the two must not share a
    // section and key.
    EXPECT_FALSE(lire(programDir.path(), opt::inventaireValeurCoche));
    EXPECT_TRUE(lire(programDir.path(), opt::historiqueValeurCoche));
}

TEST_F(OptionsTest, InventoryFolderDefaultsToTheDataFolder) {
    IniFile f(cheminOptions(programDir.path()));
    // When memDossierInv has never been written, the data folder passed in is returned unchanged.
    EXPECT_EQ(lireDossierInventaire(f, "/srv/donnees"), "/srv/donnees");
    ecrire(f, opt::memDossierInv, "/srv/inventaire");
    EXPECT_EQ(lireDossierInventaire(f, "/srv/donnees"), "/srv/inventaire");
}

TEST_F(OptionsTest, ConfigIniDefaultsWhenMissing) {
    const ConfigIni c = lireConfigIni(programDir.path());
    EXPECT_EQ(c.dataSource, "");
    EXPECT_EQ(c.dossierNetDir, "c:\\");
    EXPECT_FALSE(c.bdeAdminNetDir);
    EXPECT_FALSE(QFileInfo::exists(programDir.file("Config.ini")));
}

TEST_F(OptionsTest, ConfigIniIsReadAndNeverWritten) {
    QByteArray content = "[Directory]\r\nDataSource=/srv/bramvale\r\nDossier_NetDir=/tmp/";
    content += '\0'; // unreadable: its default, yet the file stays as it is
    content += "verrous\r\nbdeadmin_netdir=1\r\n";
    writeBytes(programDir.file("config.ini"), content);
    const ConfigIni c = lireConfigIni(programDir.path());
    EXPECT_EQ(c.dataSource, "/srv/bramvale");
    // Dossier_NetDir falls back to "c:\\", but the key after the NUL byte is still read, so
    // bdeadmin_netdir gives true.
    EXPECT_EQ(c.dossierNetDir, "c:\\");
    EXPECT_TRUE(c.bdeAdminNetDir);
    // Comparing the bytes shows that reading never rewrites the file.
    EXPECT_EQ(bytesOf(programDir.file("config.ini")), content);
}

TEST(ProgramFolder, FileNamesAreMatchedWithoutRegardToCase) {
    TempDir d;
    writeBytes(d.file("COLOR.INI"), "");
    writeBytes(d.file("Config.ini"), "");
    writeBytes(d.file("config.ini"), "");
    EXPECT_EQ(fileInFolder(d.path(), "color.ini"), d.path() + "/COLOR.INI");
    // When both Config.ini and config.ini exist, the exact spelling wins; bramvale.opt does not
    // exist, yet a path under the requested name is still returned.
    EXPECT_EQ(fileInFolder(d.path(), "config.ini"), d.path() + "/config.ini") << "the exact spelling first";
    EXPECT_EQ(fileInFolder(d.path(), "bramvale.opt"), d.path() + "/bramvale.opt");
}

TEST(ProgramFolder, IsTheExecutablesFolderUnlessTheEnvironmentNamesOne) {
    // The variable is saved here and put back at the end, unset if it was empty, so other tests
    // see the same environment.
    const QByteArray saved = qgetenv("BRAMVALE_PROGRAM_DIR");
    qunsetenv("BRAMVALE_PROGRAM_DIR");
    EXPECT_EQ(programDir(), QCoreApplication::applicationDirPath());
    TempDir d;
    qputenv("BRAMVALE_PROGRAM_DIR", (d.path() + "/sub/../").toLocal8Bit());
    // "/sub/../" collapses to the temporary folder itself.
    EXPECT_EQ(programDir(), d.path()) << "absolute, clean, without trailing separator";
    qputenv("BRAMVALE_PROGRAM_DIR", "relatif");
    // A relative name is resolved against the current directory.
    EXPECT_EQ(programDir(), QDir::currentPath() + "/relatif");
    qputenv("BRAMVALE_PROGRAM_DIR", saved);
    if (saved.isEmpty()) qunsetenv("BRAMVALE_PROGRAM_DIR");
}

TEST(VersionText, IsVersionFollowedByTheProgramVersion) {
    EXPECT_EQ(texteVersion(), "Version 5.2.0");
}

} // namespace
