/*
 * Tests the fixed-size binary records OptCmd.dta and OptEtiq4.dta, the header and footer line
 * files, and the filling of a new data folder. A missing or wrongly sized OptCmd is recreated with
 * defaults after an "erreur" message. A missing OptEtiq4 is recreated after an "info" message, but
 * one of the wrong size raises ErreurFichier and is left alone. The ecrire functions warn when the
 * file did not exist, and raise ErreurFichier on failure without changing any file. Files are
 * found in the folder whatever the case of their names.
 */
#include "core/settings/RecordFiles.h"
#include "core/settings/DataFolderFiles.h"
#include "core/settings/ErreurFichier.h"

#include "tests/settings/FileBytes.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace settings;

namespace {

// The messages are compared character for character, so their spelling and quoting must stay
// exactly as written. The read and write messages differ for each file.
const QString kOptCmdLecture = QStringLiteral(
    "Le fichier \"OptCmd.dta\" n'a pas été trouvé ou incorrect,il est recréé avec les valeurs par défauts,");
const QString kOptCmdEcriture =
    QStringLiteral("Le fichier \"OptCmd.dta\" n'a pas été trouvé, le fichier est recréé.");
const QString kOptEtiq4Lecture =
    QStringLiteral("Le fichier \\OptEtiq4.dta\" n'a pas été trouvé, il est recréé.");
const QString kOptEtiq4Ecriture =
    QStringLiteral("Le fichier \"\\OptEtiq4.dta\" n'a pas été trouvé, il est recréé.");

class RecordFilesTest : public ::testing::Test {
protected:
    TempDir data;
    ScriptedPresenter p;
};

TEST_F(RecordFilesTest, AMissingOptCmdIsRecreatedWithTheDefaultsAfterAMessage) {
    const OptCmd r = lireOptCmd(data.path());
    EXPECT_EQ(p.texts("erreur"), QStringList({kOptCmdLecture}));
    EXPECT_EQ(r.societe, "RAISON SOCIALE DE VOTRE SOCIETE");
    EXPECT_EQ(r.codeVille, "Code postal, Ville)");
    EXPECT_EQ(r.tel, "Téléphone");
    EXPECT_EQ(r.fax, "Télécopie");
    EXPECT_EQ(r.info4, "N0 TVA...");
    EXPECT_TRUE(r.imprimerSociete && r.imprimerEmetteur && r.imprimerEntete && r.imprimerFin &&
                r.imprimerPrix);

    // The recreated file must be exactly 3589 bytes. Each text sits at a fixed offset behind a
    // byte holding its length, and the last five bytes are the print flags.
    const QByteArray bytes = bytesOf(data.file("OptCmd.dta"));
    ASSERT_EQ(bytes.size(), 3589);
    EXPECT_EQ(bytes.mid(768, 20), QByteArray("\x13"
                                             "Code postal, Ville)"));
    EXPECT_EQ(bytes.mid(1280, 10), QByteArray("\x09T\xE9l\xE9phone"));
    EXPECT_EQ(bytes.mid(3584), QByteArray("\x01\x01\x01\x01\x01"));

    // Reading the recreated file gives the same record with no further message, so the defaults
    // survive encoding.
    EXPECT_EQ(lireOptCmd(data.path()), r);
    EXPECT_EQ(p.shown.size(), 1u) << "the recreated file reads without a message";
}

TEST_F(RecordFilesTest, AnOptCmdOfTheWrongSizeIsRecreated) {
    // The file is one byte short and its name is lower-case.
    writeBytes(data.file("optcmd.dta"), QByteArray(3588, 'x'));
    EXPECT_EQ(lireOptCmd(data.path()), OptCmd{});
    EXPECT_EQ(p.texts("erreur"), QStringList({kOptCmdLecture}));
    // The lower-case file is rewritten in place under its own name, and no second file is created.
    EXPECT_EQ(bytesOf(data.file("optcmd.dta")).size(), 3589) << "the file is found whatever its case";
    EXPECT_FALSE(QFileInfo::exists(data.file("OptCmd.dta")));
}

TEST_F(RecordFilesTest, OptCmdFieldsLieAtTheirOffsets) {
    OptCmd r;
    // This checks the same cp1252 rules as IniFile: é and € are encodable, the CJK character
    // becomes '?', a 300-character text is cut to 255 bytes and an empty text has length 0.
    r.societe = "Société € \u4E2D";
    r.codeVille = QString(300, 'x');
    r.info4 = "";
    r.imprimerEntete = false;
    r.imprimerPrix = false;
    const QByteArray b = encoderOptCmd(r);
    ASSERT_EQ(b.size(), 3589);
    EXPECT_EQ(b.left(12), QByteArray("\x0BSoci\xE9t\xE9 \x80 ?"));
    EXPECT_EQ(uchar(b[768]), 255) << "a text is cut at 255 bytes";
    EXPECT_EQ(uchar(b[3328]), 0);
    // The five flags are written in the order shown, each as 1 or 0.
    EXPECT_EQ(b.mid(3584), QByteArray("\x01\x01\x00\x01\x00", 5));

    // Bytes beyond a text's length mean nothing.
    QByteArray dirty = b;
    // The loop starts past the length byte and the 11 bytes of société's text, so only unused
    // bytes become 'Z'.
    for (int i = 1 + 11; i < 256; ++i)
        dirty[i] = 'Z';
    const auto back = decoderOptCmd(dirty);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->societe, "Société € ?");
    // Decoding gives 255 characters, matching the stored length.
    EXPECT_EQ(back->codeVille, QString(255, 'x'));
    EXPECT_EQ(back->info4, "");
    EXPECT_FALSE(back->imprimerEntete);
    EXPECT_TRUE(back->imprimerFin);
    EXPECT_FALSE(back->imprimerPrix);
}

TEST_F(RecordFilesTest, WritingOptCmdWritesTheOrderTextsAndWarnsWhenTheFileWasMissing) {
    OptCmd r;
    r.societe = "Outillage Martin";
    // The header and footer lists go to entetecmd.dta and fincmd.dta. An empty entry becomes a
    // blank CRLF line, and an empty list still creates an empty file.
    ecrireOptCmd(data.path(), r, {"Livraison à l'atelier", "", "Merci"}, {});
    EXPECT_EQ(p.texts("erreur"), QStringList({kOptCmdEcriture}));
    EXPECT_EQ(bytesOf(data.file("entetecmd.dta")), QByteArray("Livraison \xE0 l'atelier\r\n\r\nMerci\r\n"));
    EXPECT_TRUE(QFileInfo::exists(data.file("fincmd.dta")));
    EXPECT_EQ(bytesOf(data.file("fincmd.dta")), QByteArray());

    r.imprimerPrix = false;
    ecrireOptCmd(data.path(), r, {"Une ligne"}, {"Fin"});
    EXPECT_EQ(p.shown.size(), 1u) << "no message once the file exists";
    // The second write replaces the record and both line files, and only the record changes are
    // read back.
    EXPECT_EQ(lireOptCmd(data.path()), r);
    EXPECT_EQ(lireLignes(data.file("entetecmd.dta")), QStringList({"Une ligne"}));
    EXPECT_EQ(lireLignes(data.file("fincmd.dta")), QStringList({"Fin"}));
}

TEST_F(RecordFilesTest, AFailedWriteRaisesAndLeavesEveryFileAsItWas) {
    // Writing everything once first creates the three files, and their content is then the state
    // that must survive.
    ecrireOptCmd(data.path(), OptCmd{}, {"avant"}, {"avant"});
    const QByteArray before = bytesOf(data.file("OptCmd.dta"));
    QFile::remove(data.file("fincmd.dta"));
    // A folder named fincmd.dta makes writing that file fail.
    ASSERT_TRUE(QDir(data.path()).mkdir("fincmd.dta")); // cannot be replaced
    OptCmd r;
    r.societe = "Nouvelle";
    try {
        // The write raises ErreurFichier, and the exception names the path that failed.
        ecrireOptCmd(data.path(), r, {"après"}, {"après"});
        FAIL() << "no error raised";
    } catch (const ErreurFichier& e) {
        EXPECT_EQ(e.path(), data.file("fincmd.dta"));
        EXPECT_TRUE(e.message().contains(data.file("fincmd.dta")));
    }
    // The record and the header, both written alongside the footer, still hold their old content.
    EXPECT_EQ(bytesOf(data.file("OptCmd.dta")), before);
    EXPECT_EQ(lireLignes(data.file("entetecmd.dta")), QStringList({"avant"}));

    // Writing into a folder that does not exist also raises.
    EXPECT_THROW(ecrireOptEtiq4(data.file("absent"), OptEtiq4{}), ErreurFichier);
}

// A missing OptEtiq4 gives an information message, not an error, and is rewritten as the 32 bytes
// below.
TEST_F(RecordFilesTest, AMissingOptEtiq4IsRecreatedWithTheDefaultsAndAnInformation) {
    const OptEtiq4 r = lireOptEtiq4(data.path());
    EXPECT_EQ(p.texts("info"), QStringList({kOptEtiq4Lecture}));
    EXPECT_TRUE(p.texts("erreur").isEmpty());
    const QByteArray expected("\0\0\0\0"
                              "\0\0\0\0"
                              "\0\0\0\0"
                              "\x01\x01\x00"
                              "\0\0\0\0"
                              "\x01"
                              "\x4D\0\0\0"
                              "\x04\0\0\0"
                              "\x02\0\0\0",
                              32);
    EXPECT_EQ(bytesOf(data.file("OptEtiq4.dta")), expected);
    EXPECT_EQ(r.hauteurCodeBarre, 77);
    EXPECT_EQ(r.moduleCodeBarre, 4);
    EXPECT_EQ(r.ratioCodeBarre, 2);
    EXPECT_EQ(lireOptEtiq4(data.path()), r);
    EXPECT_EQ(p.shown.size(), 1u);
}

TEST_F(RecordFilesTest, OptEtiq4IsSignedLittleEndianAtItsOffsets) {
    OptEtiq4 r;
    r.decalageHorizontal = -3;
    r.decalageVertical = 258;
    r.recommandation = 12;
    r.codeBarreLieu = false;
    r.motPrix = true;
    r.choixImpression = 0x01020304;
    r.imprimerRecommandation = false;
    r.hauteurCodeBarre = 60;
    const QByteArray b = encoderOptEtiq4(r);
    // The numbers are 4-byte signed little-endian: -3 is FD FF FF FF, 258 is 02 01 00 00, and
    // 0x01020304 is stored 04 03 02 01. Each bool is a single 0 or 1 byte.
    EXPECT_EQ(b, QByteArray("\xFD\xFF\xFF\xFF"
                            "\x02\x01\0\0"
                            "\x0C\0\0\0"
                            "\x01\x00\x01"
                            "\x04\x03\x02\x01"
                            "\x00"
                            "\x3C\0\0\0"
                            "\x04\0\0\0"
                            "\x02\0\0\0",
                            32));
    EXPECT_EQ(decoderOptEtiq4(b), r);
}

// Only the first write, when the file is absent, brings the information message.
TEST_F(RecordFilesTest, WritingOptEtiq4InformsWhenTheFileWasMissing) {
    OptEtiq4 r;
    r.ratioCodeBarre = 3;
    ecrireOptEtiq4(data.path(), r);
    EXPECT_EQ(p.texts("info"), QStringList({kOptEtiq4Ecriture}));
    ecrireOptEtiq4(data.path(), r);
    EXPECT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(lireOptEtiq4(data.path()).ratioCodeBarre, 3);
}

// Unlike OptCmd, an OptEtiq4 of the wrong size is not recreated: reading raises with no message
// and the bytes stay as they were.
TEST_F(RecordFilesTest, AnOptEtiq4OfTheWrongSizeRaisesAndIsKept) {
    const QByteArray shortFile(20, '\x01');
    writeBytes(data.file("OptEtiq4.dta"), shortFile);
    EXPECT_THROW(lireOptEtiq4(data.path()), ErreurFichier);
    EXPECT_EQ(bytesOf(data.file("OptEtiq4.dta")), shortFile);
    EXPECT_TRUE(p.shown.empty());
}

TEST_F(RecordFilesTest, TextLinesAreCp1252AndLfOnlyFilesAreRead) {
    // A missing file gives an empty list.
    EXPECT_TRUE(lireLignes(data.file("FReqArt.txt")).isEmpty());
    // The file has LF endings, a cp1252 é, a blank line that must be kept and a last line without
    // an ending.
    writeBytes(data.file("FReqArt.txt"), "QUANTITE > 5\nDESIGNATION = 'Cl\xE9'\n\nLIEU = 'A1'");
    EXPECT_EQ(lireLignes(data.file("FReqArt.txt")),
              QStringList({"QUANTITE > 5", "DESIGNATION = 'Clé'", "", "LIEU = 'A1'"}));
}

// Creating the data folder's files writes only the missing ones, shows no message and keeps the
// existing lower-case optcmd.dta under its own name instead of adding OptCmd.dta.
TEST_F(RecordFilesTest, ANewDataFolderGetsItsFilesSilentlyAndKeepsThoseItHas) {
    OptCmd mine;
    mine.societe = "Déjà là";
    writeBytes(data.file("optcmd.dta"), encoderOptCmd(mine));
    creerFichiersDossierDonnees(data.path());
    EXPECT_TRUE(p.shown.empty());
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"OptEtiq4.dta", "entetecmd.dta", "fincmd.dta", "optcmd.dta"}));
    EXPECT_EQ(lireOptCmd(data.path()).societe, "Déjà là");
    // The OptEtiq4 created there holds the same defaults as a default-built record.
    EXPECT_EQ(lireOptEtiq4(data.path()), OptEtiq4{});
    EXPECT_EQ(bytesOf(data.file("entetecmd.dta")), QByteArray());
    EXPECT_TRUE(p.shown.empty());
}

} // namespace
