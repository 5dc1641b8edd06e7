/*
 * Runs the data-folder tool as a separate process and checks its create and check commands by exit
 * code, output and folder contents. Exit code 0 means success, 1 a refusal or a failed check, and
 * 2 bad arguments with the usage text. Folder snapshots taken before and after show that every
 * refused create leaves the folder exactly as it was. The check output has one "file : state" line
 * per table, which etats turns into a map for the assertions.
 */
#include "core/data/TablesBramvale.h"
#include "core/store/TableFile.h"
#include "tests/datafolder/FolderReaders.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using Resultat = ProgramResult;

Resultat lance(const QStringList& args) {
    // Gives the tool up to 60000 ms per run.
    return runProgram(QStringLiteral(BRAMVALE_DATA_TOOL), args, 60000);
}

// "file : state" lines of a check, by file name.
QMap<QString, QString> etats(const QString& sortie) {
    QMap<QString, QString> out;
    for (const QString& l : sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line without " : " gives -1 here, so left keeps the whole line as the key; a repeated
        // name keeps the last state.
        const qsizetype sep = l.indexOf(QStringLiteral(" : "));
        out.insert(l.left(sep), l.mid(sep + 3));
    }
    return out;
}

void ecrit(const QString& path, const QByteArray& octets) {
    QFile f(path);
    // ASSERT in a void helper only returns from the helper; Truncate replaces any earlier
    // contents.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

TEST(CommandLine, CreatesEveryTableAndFileAndChecksThemOk) {
    TempDir tmp;
    // The nested path does not exist yet, so create must make the parent folders too.
    const QString dir = tmp.file(QStringLiteral("atelier/stock/donnees")); // parents are made too
    const Resultat r = lance({"create", dir});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    for (const auto& def : tables::all())
        EXPECT_TRUE(store::TableFile::exists(dir, def.fileName)) << def.fileName.toStdString();
    for (const char* f : {"OptCmd.dta", "OptEtiq4.dta", "entetecmd.dta", "fincmd.dta"})
        EXPECT_TRUE(QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(f))) << f;
    // The shipped templates, from beside the tool, as shipped.
    const QDir livres(
        QFileInfo(QStringLiteral(BRAMVALE_DATA_TOOL)).dir().filePath(QStringLiteral("templates")));
    // The snapshot maps each file name to its bytes, for byte-for-byte comparison with the shipped
    // templates.
    const auto fichiers = lecture::instantane(dir);
    for (const char* f : {"facture.frf", "HistCode_article.frf", "CdeToutesSociAvecAdr2.frf"}) {
        QFile livre(livres.filePath(QLatin1String(f)));
        ASSERT_TRUE(livre.open(QIODevice::ReadOnly)) << f;
        EXPECT_EQ(fichiers.value(QLatin1String(f)), livre.readAll()) << f;
    }
    // No template is left out: the folder holds as many .frf files as the templates folder.
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.frf")}).size(),
              livres.entryList({QStringLiteral("*.frf")}).size());
    EXPECT_TRUE(r.out.contains(QStringLiteral("modèles d'impression"))) << r.out.toStdString();

    const Resultat c = lance({"check", dir});
    EXPECT_EQ(c.code, 0) << c.out.toStdString();
    const QStringList lignes = c.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The check prints one line per declared table, in declaration order, each "name : ok".
    ASSERT_EQ(lignes.size(), 19);
    for (std::size_t i = 0; i < tables::all().size(); ++i)
        EXPECT_EQ(lignes[static_cast<qsizetype>(i)], tables::all()[i].fileName + QStringLiteral(" : ok"));
}

// A tool installed without its templates still creates the folder, and says what is missing.
TEST(CommandLine, CreateWithoutShippedTemplatesWarnsAndGoesOn) {
    TempDir tmp;
    // A copy of the tool alone in its folder has no templates folder beside it.
    const QString outil = tmp.file(QStringLiteral("seul/bramvale-data"));
    QDir().mkpath(tmp.file(QStringLiteral("seul")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMVALE_DATA_TOOL), outil));
    const QString dir = tmp.file(QStringLiteral("donnees"));
    const Resultat r = runProgram(outil, {"create", dir}, 60000);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The missing templates are reported on stderr while the exit code stays 0.
    EXPECT_TRUE(r.err.contains(QStringLiteral("modèles d'impression"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("absent"))) << r.err.toStdString();
    EXPECT_TRUE(QDir(dir).entryList({QStringLiteral("*.frf")}).isEmpty());
    // Apart from the templates, every table is present and without problems.
    for (const auto& e : demo::verifieDossier(dir))
        EXPECT_TRUE(!e.absente && e.problemes.isEmpty()) << e.fichier.toStdString();
}

TEST(CommandLine, CreateRefusesAFolderHoldingATableAndChangesNothing) {
    TempDir tmp;
    // One table file, named in other capitals than the program's, is enough to refuse.
    const QString seule = tmp.file(QStringLiteral("seule"));
    QDir().mkpath(seule);
    // The upper-case name and content that is not a table still count as a table being present.
    ecrit(seule + QStringLiteral("/LIEU50.DB"), "pas une table");
    ecrit(seule + QStringLiteral("/notes.txt"), "à garder");
    // A complete folder with its demonstration data.
    const QString complet = tmp.file(QStringLiteral("complet"));
    // A folder just made by the tool with --demo.
    ASSERT_EQ(lance({"create", complet, "--demo"}).code, 0);

    // Both folders, with and without --demo, must be refused with code 1 and left byte-for-byte as
    // they were.
    for (const QString& dir : {seule, complet}) {
        for (const QStringList& options : {QStringList{}, QStringList{"--demo"}}) {
            const auto avant = lecture::instantane(dir);
            const Resultat r = lance(QStringList{"create", dir} + options);
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(r.err.contains(QStringLiteral("contient déjà des tables"))) << r.err.toStdString();
            EXPECT_EQ(lecture::instantane(dir), avant) << dir.toStdString();
        }
    }
    // The refusal names the table file it found.
    EXPECT_TRUE(lance({"create", seule}).err.contains(QStringLiteral("LIEU50.DB")));
}

TEST(CommandLine, BadArgumentsShowTheUsage) {
    TempDir tmp;
    const QString dir = tmp.file(QStringLiteral("x"));
    // These include an unknown command, a missing or extra argument, a repeated --demo, --demo
    // combined with --articles in either order, a missing, non-numeric or negative count, and an
    // unknown option.
    const QStringList cas[] = {
        {},
        {"create"},
        {"check"},
        {"check", dir, "en-trop"},
        {"verify", dir},
        {"create", dir, "--demo", "--demo"},
        {"create", dir, "--demo", "--articles", "10"},
        {"create", dir, "--articles", "10", "--demo"},
        {"create", dir, "--articles"},
        {"create", dir, "--articles", "dix"},
        {"create", dir, "--history", "-5"},
        {"create", dir, "--vide"},
    };
    for (const QStringList& args : cas) {
        const Resultat r = lance(args);
        EXPECT_EQ(r.code, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("usage"))) << r.err.toStdString();
        // Bad arguments must be caught before anything is created.
        EXPECT_FALSE(QFileInfo::exists(dir));
    }
}

TEST(CommandLine, CreateRefusesAPlaceItCannotWriteTo) {
    TempDir tmp;
    const QString fichier = tmp.file(QStringLiteral("fichier"));
    ecrit(fichier, "contenu");
    const auto avant = lecture::instantane(tmp.path());
    const struct {
        QString dir;
        const char* message;
    } cas[] = {
        {fichier, "n'est pas un dossier"},
        {fichier + QStringLiteral("/donnees"), "Impossible de créer le dossier"},
    };
    for (const auto& c : cas) {
        const Resultat r = lance({"create", c.dir, "--demo"});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // The refusal leaves the temporary folder exactly as before.
        EXPECT_EQ(lecture::instantane(tmp.path()), avant);
    }
}

TEST(CommandLine, CheckReportsMissingDamagedAndMismatchedTables) {
    TempDir tmp;
    const QString dir = tmp.path();
    // A full demonstration folder is built in-process, then four tables are broken in different
    // ways.
    demo::creeDossier(dir);
    QFile::remove(dir + QStringLiteral("/tva50.db"));
    // 4096 bytes of 'x' replace the location table, so it is no longer a readable table.
    ecrit(dir + QStringLiteral("/lieu50.db"), QByteArray(4096, 'x'));
    // A family file that holds the locations' fields, and order lines without one of their indexes.
    QFile::remove(dir + QStringLiteral("/Famille50.db"));
    // The family file is rebuilt from the location definition, so it lacks the Famille field.
    store::TableDef autre = *tables::byHandle(QStringLiteral("TableLieu"));
    autre.fileName = QStringLiteral("Famille50.db");
    store::TableFile::create(dir, autre);
    QFile::remove(dir + QStringLiteral("/CmdEnCours50.db"));
    store::TableDef sansIndex = *tables::byHandle(QStringLiteral("TableEnCours"));
    // The order-lines file is rebuilt without its CmdArticle index.
    std::erase_if(sansIndex.indexes,
                  [](const store::IndexDef& i) { return i.name == QLatin1String("CmdArticle"); });
    store::TableFile::create(dir, sansIndex);

    const Resultat r = lance({"check", dir});
    EXPECT_EQ(r.code, 1);
    const auto e = etats(r.out);
    // Every table still gets a line, broken or not.
    ASSERT_EQ(e.size(), 19) << r.out.toStdString();
    EXPECT_EQ(e.value(QStringLiteral("tva50.db")), QStringLiteral("absente"));
    EXPECT_TRUE(e.value(QStringLiteral("lieu50.db")).contains(QStringLiteral("n'est pas une table")));
    EXPECT_TRUE(e.value(QStringLiteral("Famille50.db")).contains(QStringLiteral("champ Famille absent")));
    EXPECT_TRUE(
        e.value(QStringLiteral("CmdEnCours50.db")).contains(QStringLiteral("index CmdArticle absent")));
    int ok = 0;
    for (const QString& v : e)
        ok += v == QLatin1String("ok");
    // Four of the nineteen tables are broken, so fifteen remain ok.
    EXPECT_EQ(ok, 15);

    // A folder that does not exist gives code 1 and a message on stderr.
    const Resultat absent = lance({"check", tmp.file(QStringLiteral("nulle-part"))});
    EXPECT_EQ(absent.code, 1);
    EXPECT_TRUE(absent.err.contains(QStringLiteral("n'existe pas")));
}

} // namespace
