/*
 * Tests IniFile, which loads its file when constructed, answers reads from memory and writes the
 * file back on close or destruction only after a change. Section and key names match without
 * regard to case, and the first of any duplicates wins. Text is cp1252, lines are rewritten with
 * CRLF, and lines the parser does not understand are kept. Open and close failures go to the
 * presenter as "erreur" messages. A read-only or unreadable file is never written, and a failed
 * write-back leaves the old file whole.
 */
#include "shared/settings/IniFile.h"

#include "tests/settings/FileBytes.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <optional>
#include <random>

#include <sys/resource.h>

namespace {

// Each test gets a fresh temporary folder and its own presenter, whose shown and texts() record
// every message.
class IniFileTest : public ::testing::Test {
protected:
    TempDir tmp;
    ScriptedPresenter p;
    // The initialiser uses tmp, so tmp must stay declared before path for it to be constructed
    // first.
    QString path = tmp.file("bramvale.opt");
};

TEST_F(IniFileTest, NamesAreMatchedWithoutRegardToCase) {
    {
        // The inner scope ends with the destructor, which writes the file before its bytes are
        // checked.
        IniFile f(path);
        f.writeInteger("general", "Zoom", 120);
        f.writeBool("OptCmd", "RadioCalcul", true);
    }
    EXPECT_EQ(bytesOf(path), QByteArray("[general]\r\nZoom=120\r\n[OptCmd]\r\nRadioCalcul=1\r\n"));
    IniFile g(path);
    EXPECT_EQ(g.readInteger("GENERAL", "zoom", 100), 120);
    EXPECT_TRUE(g.readBool("optcmd", "radioCalcul", false));
    EXPECT_TRUE(p.shown.empty());
}

// A write to an existing key changes only its value. The section and key keep their spelling on
// disk and their place in the file.
TEST_F(IniFileTest, WritingAnExistingKeyKeepsItsSpellingAndPlace) {
    writeBytes(path, "[GesArt]\r\nRadioCalcul=0\r\nTexttva=TVA\r\n");
    {
        IniFile f(path);
        f.writeInteger("gesart", "radiocalcul", 2);
        f.writeString("GESART", "TEXTTVA", "IVA");
    }
    EXPECT_EQ(bytesOf(path), QByteArray("[GesArt]\r\nRadioCalcul=2\r\nTexttva=IVA\r\n"));
}

// Integers are plain decimal, with an optional sign and surrounding blanks, and must fit in an
// int. So 2147483648, hex, "$", fractions and trailing letters all give the default.
TEST_F(IniFileTest, WholeNumbersAreDecimalAndAnythingElseGivesTheDefault) {
    const int kDefault = 7;
    const struct {
        const char* stored;
        int expected;
    } cases[] = {
        {"120", 120},
        {" -5 ", -5},
        {"+3", 3},
        {"2147483647", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"abc", kDefault},
        {"", kDefault},
        {"12abc", kDefault},
        {"1.5", kDefault},
        {"0x10", kDefault},
        {"$10", kDefault},
        {"-", kDefault},
        {"2147483648", kDefault},
        {"99999999999999999999", kDefault},
    };
    for (const auto& c : cases) {
        const QByteArray content = QByteArray("[general]\r\nzoom=") + c.stored + "\r\n";
        writeBytes(path, content);
        {
            IniFile f(path);
            EXPECT_EQ(f.readInteger("general", "zoom", kDefault), c.expected) << c.stored;
        }
        // Text that is not a number still gives the default but stays on disk. Only values holding
        // control bytes are replaced, as a later test shows.
        EXPECT_EQ(bytesOf(path), content) << "a read must not rewrite the file: " << c.stored;
    }
    EXPECT_TRUE(p.shown.empty());
}

// readBool goes through the same integer parsing: zero is false, any other whole number is true,
// and words such as "true" are not numbers.
TEST_F(IniFileTest, YesIsAnyWholeNumberOtherThanZero) {
    const struct {
        const char* stored;
        std::optional<bool> expected; // nullopt: the default
    } cases[] = {
        {"1", true},        {"0", false},           {"2", true},
        {"-1", true},       {" 0 ", false},         {"abc", std::nullopt},
        {"", std::nullopt}, {"true", std::nullopt}, {"yes", std::nullopt},
    };
    for (const auto& c : cases) {
        writeBytes(path, QByteArray("[s]\r\nk=") + c.stored + "\r\n");
        // Each case is read with both defaults, so a result that only matches one of them shows
        // that the default was used.
        for (bool defaut : {false, true}) {
            IniFile f(path);
            EXPECT_EQ(f.readBool("s", "k", defaut), c.expected.value_or(defaut)) << c.stored;
        }
    }
    {
        IniFile f(path);
        f.writeBool("s", "oui", true);
        f.writeBool("s", "non", false);
    }
    EXPECT_TRUE(bytesOf(path).endsWith("oui=1\r\nnon=0\r\n"));
}

// Missing data is not an error: the first block runs with no file at all, and no message is
// expected.
TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefaultSilently) {
    {
        IniFile f(path);
        EXPECT_EQ(f.readInteger("general", "zoom", 100), 100);
        EXPECT_EQ(f.readString("GesArt", "Texttva", "TVA"), "TVA");
        EXPECT_TRUE(f.readBool("GesArt", "CheckBoxImg", true));
        EXPECT_FALSE(f.sectionExists("general"));
    }
    EXPECT_FALSE(QFileInfo::exists(path)) << "reading alone must not create the file";

    const QByteArray content = "[general]\r\nzoom=90\r\nvide=\r\n";
    writeBytes(path, content);
    {
        IniFile f(path);
        EXPECT_EQ(f.readInteger("autre", "zoom", 100), 100);
        EXPECT_EQ(f.readInteger("general", "maximise", 4), 4);
        // An empty value is returned as the empty string, not as the default.
        EXPECT_EQ(f.readString("general", "vide", "defaut"), "") << "a key present but empty is not missing";
    }
    EXPECT_EQ(bytesOf(path), content);
    EXPECT_TRUE(p.shown.empty());
}

// The open failure is reported at construction, and the close failure is reported too because the
// write is attempted and refused. The folder is left in place.
TEST_F(IniFileTest, AFileThatCannotBeReadGivesDefaultsAndIsNeverOverwritten) {
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file should be: it cannot be read
    {
        IniFile f(path);
        EXPECT_FALSE(f.isOpen());
        EXPECT_EQ(f.readInteger("general", "zoom", 100), 100);
        f.writeInteger("general", "zoom", 80);
        EXPECT_FALSE(f.close());
    }
    EXPECT_EQ(p.texts("erreur"), QStringList({"Erreur lors de l'ouverture du fichier " + path,
                                              "Erreur lors de la fermeture du fichier " + path}));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenShowsTheClosingMessage) {
    // A missing file is normal at opening, but its folder is also missing, so the failure only
    // shows when close tries to write.
    const QString nowhere = tmp.file("absent/bramvale.opt");
    {
        IniFile f(nowhere);
        f.writeInteger("general", "zoom", 80);
        EXPECT_FALSE(f.close());
        // After the failed close nothing is pending, so the second close succeeds and the
        // destructor shows no second message.
        EXPECT_TRUE(f.close()) << "the message is shown once";
    }
    EXPECT_EQ(p.texts("erreur"), QStringList({"Erreur lors de la fermeture du fichier " + nowhere}));
}

TEST_F(IniFileTest, CustomMessagesReplaceTheUsualOnes) {
    const QString nowhere = tmp.file("absent/color.ini");
    {
        // The two strings replace the open and close messages in that order. Only the close text
        // appears, because opening a missing file is silent.
        IniFile f(nowhere, IniFile::Access::ReadWrite,
                  {"Erreur lors de l'ouverture du fichier \"color.ini\"",
                   "Erreur lors de la fermeture du fichier \"color.ini\""});
        f.writeString("Edit", "ColorEdit", "clRed");
    }
    EXPECT_EQ(p.texts("erreur"), QStringList({"Erreur lors de la fermeture du fichier \"color.ini\""}));
}

TEST_F(IniFileTest, TextIsCp1252WithCrLfAndLfOnlyFilesAreRead) {
    {
        IniFile f(path);
        // The é characters and € have cp1252 bytes. The CJK character does not, so it is written
        // as '?'.
        f.writeString("Société", "Nom", "Café € \u4E2D");
    }
    EXPECT_EQ(bytesOf(path), QByteArray("[Soci\xE9t\xE9]\r\nNom=Caf\xE9 \x80 ?\r\n"));

    // The file has LF endings only, and its last line has no ending.
    writeBytes(path, "[a]\nk=Caf\xE9\nn=3");
    IniFile f(path);
    EXPECT_EQ(f.readString("a", "k", ""), "Café");
    EXPECT_EQ(f.readInteger("a", "n", 0), 3) << "a last line without its end still counts";
}

// The file has a comment, a key before any section, a line without '=', a blank line and spaced
// key and value.
TEST_F(IniFileTest, LinesTheProgramDoesNotKnowAreKeptWhenRewriting) {
    writeBytes(path, "; made by hand\n"
                     "orphan=1\n"
                     "[general]\n"
                     "zoom=100\n"
                     "a line without equals\n"
                     "\n"
                     "; next section\n"
                     "[Autre]\n"
                     "x = 1 \n");
    {
        IniFile f(path);
        f.writeInteger("general", "zoom", 90);
        f.writeBool("general", "maximise", true);
        f.writeString("nouvelle", "cle", "v");
    }
    // Only the changed value differs and every line gains CRLF. A new key goes right after the
    // last key of its section, before any other lines that follow it, and a new section goes at
    // the end.
    EXPECT_EQ(bytesOf(path), QByteArray("; made by hand\r\n"
                                        "orphan=1\r\n"
                                        "[general]\r\n"
                                        "zoom=90\r\n"
                                        "maximise=1\r\n"
                                        "a line without equals\r\n"
                                        "\r\n"
                                        "; next section\r\n"
                                        "[Autre]\r\n"
                                        "x = 1 \r\n"
                                        "[nouvelle]\r\n"
                                        "cle=v\r\n"));
    IniFile f(path);
    // " x = 1 " matches key x with value 1 after trimming.
    EXPECT_EQ(f.readInteger("Autre", "x", 0), 1);
}

// The second, upper-case zoom is ignored by reads and by sectionKeys. A write changes the first
// one and leaves the duplicate line untouched.
TEST_F(IniFileTest, ADuplicatedKeyCountsOnceAndTheFirstOneWins) {
    writeBytes(path, "[general]\r\nzoom=110\r\nZOOM=90\r\n");
    {
        IniFile f(path);
        EXPECT_EQ(f.readInteger("general", "zoom", 100), 110);
        EXPECT_EQ(f.sectionKeys("general"), QStringList({"zoom"}));
        f.writeInteger("general", "Zoom", 120);
    }
    EXPECT_EQ(bytesOf(path), QByteArray("[general]\r\nzoom=120\r\nZOOM=90\r\n"));
}

// The zoom value holds a NUL and the nom value holds the byte 0x01, so neither can be read. ok
// stays valid.
TEST_F(IniFileTest, AValueThatCannotBeReadGivesItsDefaultWrittenBack) {
    QByteArray broken = "[general]\r\nzoom=1";
    broken += '\0';
    broken += "20\r\nnom=a\x01"
              "b\r\nok=5\r\n";
    writeBytes(path, broken);
    {
        IniFile f(path, IniFile::Access::ReadOnly);
        EXPECT_EQ(f.readInteger("general", "zoom", 100), 100);
        EXPECT_EQ(f.readString("general", "nom", "x"), "x");
    }
    EXPECT_EQ(bytesOf(path), broken) << "a read-only file is never written";
    {
        // Opened for read and write, each unreadable value is replaced by the default it was read
        // with, and that value is written back on destruction.
        IniFile f(path);
        EXPECT_EQ(f.readInteger("general", "zoom", 100), 100);
        EXPECT_EQ(f.readString("general", "nom", "x"), "x");
        EXPECT_EQ(f.readInteger("general", "ok", 0), 5);
    }
    EXPECT_EQ(bytesOf(path), QByteArray("[general]\r\nzoom=100\r\nnom=x\r\nok=5\r\n"));
    EXPECT_TRUE(p.shown.empty());
}

// The file has two sections whose names differ only in case, a repeated key differing in case, and
// a comment.
TEST_F(IniFileTest, SectionsCanBeListedAndErased) {
    writeBytes(path, "[Fourniss50]\r\nCODE=1\r\nNOM=0\r\ncode=0\r\n; comment\r\n"
                     "[general]\r\nzoom=100\r\n[FOURNISS50]\r\nVILLE=1\r\n");
    {
        IniFile f(path);
        // sections() lists each name once, in the spelling of its first occurrence. sectionKeys
        // merges nothing across sections of the same name and skips both the duplicate and the
        // comment.
        EXPECT_EQ(f.sections(), QStringList({"Fourniss50", "general"}));
        EXPECT_EQ(f.sectionKeys("fourniss50"), QStringList({"CODE", "NOM"}));
        EXPECT_TRUE(f.keyExists("FOURNISS50", "nom"));
        EXPECT_FALSE(f.keyExists("general", "nom"));
        EXPECT_TRUE(f.sectionKeys("absente").isEmpty());
        f.eraseSection("fourniss50");
        EXPECT_FALSE(f.sectionExists("Fourniss50"));
        EXPECT_FALSE(f.keyExists("Fourniss50", "VILLE")) << "every section of that name goes";
    }
    // Erasing removes every matching section with all its lines, the comment included.
    EXPECT_EQ(bytesOf(path), QByteArray("[general]\r\nzoom=100\r\n"));
}

// Each value is written and read back unchanged, even leading blanks, quotes, '=' and brackets. So
// the writer must store such values in a form that hand-edited trimming and unquoting give back.
TEST_F(IniFileTest, ValuesKeepTheirBlanksQuotesAndEqualSigns) {
    const QString values[] = {" ", "\t", ";", "\"", "\"a\"", "a=b", " x ", "[x]"};
    {
        IniFile f(path);
        for (int i = 0; i < int(std::size(values)); ++i)
            f.writeString("options", QString("k%1").arg(i), values[i]);
        f.writeString("options", "lignes", "a\r\nb");
    }
    IniFile f(path);
    for (int i = 0; i < int(std::size(values)); ++i)
        EXPECT_EQ(f.readString("options", QString("k%1").arg(i), "defaut"), values[i]) << i;
    // Each of the two line-break characters becomes a space, giving two spaces between a and b.
    EXPECT_EQ(f.readString("options", "lignes", ""), "a  b") << "a line break cannot cut the line in two";
    // There are eight numbered keys plus lignes, showing that no value split into extra keys.
    EXPECT_EQ(f.sectionKeys("options").size(), qsizetype(std::size(values)) + 1);
}

TEST_F(IniFileTest, ValuesWrittenByHandAreTrimmedAndUnquoted) {
    // The keys and values are padded with blanks, and the quoted value ends in a backslash.
    writeBytes(path, "[DIRECTORY]\r\n  DataSource = /srv/bramvale  \r\nDossier_NetDir=\"c:\\\"\r\n");
    IniFile f(path);
    EXPECT_EQ(f.readString("directory", "datasource", ""), "/srv/bramvale");
    EXPECT_EQ(f.readString("directory", "dossier_netdir", ""), "c:\\");
}

TEST_F(IniFileTest, GarbageNeverBreaksReadingOrWriting) {
    // The fixed seed makes the garbage the same on every run.
    std::mt19937 random(20260101);
    QByteArray garbage;
    const char useful[] = {'[', ']', '=', '\r', '\n', '\0', ';', '"'};
    for (int i = 0; i < 200000; ++i)
        garbage.append(random() % 4 == 0 ? useful[random() % sizeof useful] : char(random() % 256));
    writeBytes(path, garbage);
    {
        IniFile f(path);
        for (const QString& s : f.sections())
            for (const QString& k : f.sectionKeys(s)) {
                f.readString(s, k, "d");
                f.readInteger(s, k, 1);
            }
        // The assumption is that general/zoom does not occur in the garbage. The write then adds
        // it, and a fresh object must read it back.
        EXPECT_EQ(f.readInteger("general", "zoom", 100), 100);
        f.writeInteger("general", "zoom", 95);
    }
    IniFile f(path);
    EXPECT_EQ(f.readInteger("general", "zoom", 100), 95);
    EXPECT_TRUE(p.shown.empty());
}

TEST_F(IniFileTest, ATruncatedFileGivesWhatItStillHolds) {
    // The truncated "[GesA" header forms no section, yet everything before it is still read.
    writeBytes(path, "[general]\r\nzoom=11\r\n[GesA");
    IniFile f(path);
    EXPECT_EQ(f.readInteger("general", "zoom", 100), 11);
    EXPECT_EQ(f.readString("GesArt", "Texttva", "TVA"), "TVA");
}

// Reads and writes are checked with 100000 keys in one section: an upper-case lookup of the last
// key, a change to the first and an added key.
TEST_F(IniFileTest, AHugeSectionIsReadAndWritten) {
    const int n = 100000;
    QByteArray content = "[Historique]\r\n";
    for (int i = 0; i < n; ++i)
        content += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    writeBytes(path, content);
    {
        IniFile f(path);
        EXPECT_EQ(f.readInteger("historique", "K99999", -1), 99999);
        f.writeInteger("Historique", "k0", -1);
        f.writeInteger("Historique", "nouvelle", 1);
    }
    IniFile f(path);
    // The added key brings the count to n + 1, and the existing keys are all kept.
    EXPECT_EQ(f.sectionKeys("Historique").size(), n + 1);
    EXPECT_EQ(f.readInteger("Historique", "k0", 0), -1);
    EXPECT_EQ(f.readInteger("Historique", "k50000", 0), 50000);
    EXPECT_EQ(f.readInteger("Historique", "nouvelle", 0), 1);
}

} // namespace

// A disk that fills up while the file is written back (a file size limit, which binds root too):
// the close says it failed and the old file is still whole, not cut where the disk ran out.
TEST(IniFileDiskFull, AWriteCutShortLeavesTheOldFileWhole) {
    // This test is outside the fixture, so it sets up its own folder and presenter.
    TempDir tmp;
    ScriptedPresenter p;
    const QString path = tmp.file("bramvale.opt");
    const QByteArray ancien("[general]\r\nZoom=100\r\n");
    writeBytes(path, ancien);
    IniFile f(path);
    // The 5000-character value makes the file far larger than the 1024-byte limit set below.
    f.writeString("Notes", "Texte", QString(QLatin1Char('x')).repeated(5000));
    // SIGXFSZ would otherwise end the process when the limit is passed. Ignored, the write fails
    // with an error instead.
    const auto signalAvant = std::signal(SIGXFSZ, SIG_IGN);
    rlimit avant{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &avant), 0);
    rlimit limite = avant;
    limite.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    // Nothing is written before close, so only the write-back runs under the limit.
    const bool ecrit = f.close();
    // The limit and the signal handler are restored before any assertion, so later tests run
    // normally.
    setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, signalAvant);
    EXPECT_FALSE(ecrit);
    EXPECT_EQ(bytesOf(path), ancien);
    // Only the original file remains in the folder, so no partly written copy is left beside it.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_FALSE(p.shown.empty());
}
