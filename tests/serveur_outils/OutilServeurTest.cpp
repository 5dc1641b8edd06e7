/*
 * Runs the data tool as a separate process, with BRAMVALE_PROGRAM_DIR pointing at a fresh program
 * folder, and checks its create, check, copie, save and restore commands against schemas of the
 * shared tools server. Each run yields an exit code and the captured output. VueServeur reads a
 * schema's tables back through a temporary folder declared on it, and essai::contenu with
 * memesContenus compares whole table contents. The tests check that the password stays out of the
 * tool's output and out of Config.ini, and that a refused command leaves the server and the folder
 * as they were.
 */
#include "core/settings/BramvaleOptions.h"
#include "core/store/Serveur.h"
#include "core/store/TableCopy.h"
#include "core/store/TableFile.h"
#include "tests/serveur_outils/ServeurOutils.h"
#include "tests/support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

const QString kSecret = QStringLiteral("MotDePasseDeTest");

// code stays -1 unless the process exits normally, so a crash or a hang never reads as success (0)
// or as a refusal (1).
struct Resultat {
    int code = -1;
    QString out, err;
};

// The tool as a user runs it, its program folder (where "Config.ini" is) given.
Resultat lance(const QStringList& args, const QString& programme) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // The tool finds Config.ini through this variable, so each test works with its own program
    // folder and never with a shared one.
    env.insert(QStringLiteral("BRAMVALE_PROGRAM_DIR"), programme);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BRAMVALE_DATA_TOOL), args);
    // waitForFinished takes milliseconds, so the tool gets two minutes; the output is read only
    // after the wait.
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// The tables of a server schema, read through a folder of the test declared on it.
class VueServeur {
public:
    // The constructor declares the private temporary folder on the schema and the destructor
    // clears it. Used as a temporary, as in VueServeur(schema).contenu(), the declaration lasts
    // for a single read.
    explicit VueServeur(const QString& conninfo) { store::Serveur::declare(dossier_.path(), conninfo); }
    ~VueServeur() { store::Serveur::declare(dossier_.path(), QString()); }
    QMap<QString, QStringList> contenu() const { return essai::contenu(dossier_.path()); }
    // Counts the TableArticle records straight from the schema through TableCopy, without opening
    // a Table handle.
    qint64 articles() const {
        return store::TableCopy::recordCount(dossier_.path(),
                                             *tables::byHandle(QStringLiteral("TableArticle")));
    }

private:
    TempDir dossier_;
};

QByteArray lit(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(OutilServeur, CreeSurLeServeurEtEcritConfigIniSansLeMotDePasse) {
    TempDir tmp;
    const QString programme = tmp.file(QStringLiteral("programme"));
    QDir().mkpath(programme);
    const QString schema = essai::serveurOutils().nouveauSchema();
    const QString avecSecret = schema + QStringLiteral(" password=") + kSecret;
    const QString dir = tmp.file(QStringLiteral("donnees"));

    // --demo fills the new tables. The connection string carries the password, which must appear
    // neither in the output nor in Config.ini, where Serveur must equal the schema string with the
    // password removed.
    const Resultat r = lance({"create", dir, "--serveur", avecSecret, "--demo"}, programme);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(kSecret) || r.err.contains(kSecret));
    const QByteArray config = lit(programme + QStringLiteral("/Config.ini"));
    EXPECT_FALSE(config.contains(kSecret.toUtf8())) << config.constData();
    const settings::ConfigIni lu = settings::lireConfigIni(programme);
    // cleanPath on both sides keeps a trailing slash or separators written differently from
    // failing the comparison.
    EXPECT_EQ(QDir::cleanPath(lu.dataSource), QDir::cleanPath(dir));
    EXPECT_EQ(lu.serveur, store::Serveur::withoutPassword(schema));
    // The folder keeps its templates and small files; the tables are on the server only.
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/OptCmd.dta")));
    EXPECT_FALSE(QDir(dir).entryList({QStringLiteral("*.frf")}).isEmpty());
    for (const auto& def : tables::all())
        EXPECT_FALSE(QFileInfo::exists(dir + QLatin1Char('/') + def.fileName)) << def.fileName.toStdString();
    EXPECT_EQ(VueServeur(schema).articles(), demo::kArticlesDemo);

    // check finds the server through Config.ini.
    const Resultat c = lance({"check", dir}, programme);
    EXPECT_EQ(c.code, 0) << c.out.toStdString() << c.err.toStdString();
    const QStringList lignes = c.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 19) << c.out.toStdString();
    for (const QString& l : lignes)
        EXPECT_TRUE(l.endsWith(QStringLiteral(" : ok"))) << l.toStdString();

    // A second creation on the same server is refused and changes nothing.
    const auto avant = VueServeur(schema).contenu();
    const Resultat encore =
        lance({"create", tmp.file(QStringLiteral("autre")), "--serveur", schema}, programme);
    EXPECT_EQ(encore.code, 1);
    EXPECT_TRUE(encore.err.contains(QStringLiteral("contient déjà des tables"))) << encore.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("autre"))));
    EXPECT_TRUE(essai::memesContenus(VueServeur(schema).contenu(), avant));
}

// A folder moves to the server and back; a server or a folder that holds records is replaced only
// when asked, and is left untouched otherwise.
TEST(OutilServeur, CopieVersLeServeurEtRetourAvecRemplacementSurDemande) {
    TempDir tmp;
    const QString programme = tmp.file(QStringLiteral("programme"));
    QDir().mkpath(programme);
    const QString dir = tmp.file(QStringLiteral("donnees"));
    essai::creeDemo(dir);
    // The demo folder's contents, taken before any copy, are what the server must hold after the
    // first copy and still hold after the refused one.
    const auto origine = essai::contenu(dir);
    const QString schema = essai::serveurOutils().nouveauSchema();

    const Resultat aller =
        lance({"copie", dir, "--serveur", schema + QStringLiteral(" password=") + kSecret}, programme);
    ASSERT_EQ(aller.code, 0) << aller.err.toStdString();
    EXPECT_FALSE(aller.out.contains(kSecret) || aller.err.contains(kSecret));
    // The tool prints a record count for each table file; this checks the article table's line as
    // printed.
    EXPECT_TRUE(aller.out.contains(QStringLiteral("article50.db : 300 enregistrements")))
        << aller.out.toStdString();
    EXPECT_TRUE(essai::memesContenus(VueServeur(schema).contenu(), origine));

    // The folder changes; copied again without --remplace, the server keeps what it had.
    {
        // Deleting the first article makes the folder differ from the server, so a copy that
        // replaced without being asked would be visible.
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(dir);
        t.open();
        t.first();
        t.deleteRecord();
        t.close();
    }
    // Without --remplace the tool exits with 1, names the option and the table file that holds
    // records, and the server still equals origine.
    const Resultat refus = lance({"copie", dir, "--serveur", schema}, programme);
    EXPECT_EQ(refus.code, 1);
    EXPECT_TRUE(refus.err.contains(QStringLiteral("--remplace"))) << refus.err.toStdString();
    EXPECT_TRUE(refus.err.contains(QStringLiteral("article50.db"))) << refus.err.toStdString();
    EXPECT_TRUE(essai::memesContenus(VueServeur(schema).contenu(), origine));
    // With --remplace the server takes the changed folder's contents, which are read back from the
    // folder to compare.
    const Resultat remplace = lance({"copie", dir, "--serveur", schema, "--remplace"}, programme);
    ASSERT_EQ(remplace.code, 0) << remplace.err.toStdString();
    const auto change = essai::contenu(dir);
    EXPECT_TRUE(essai::memesContenus(VueServeur(schema).contenu(), change));

    const QString retour = tmp.file(QStringLiteral("retour"));
    // Here the folder comes after --serveur and does not exist yet; the copy runs from the server
    // into it.
    const Resultat back = lance({"copie", "--serveur", schema, retour}, programme);
    ASSERT_EQ(back.code, 0) << back.err.toStdString();
    EXPECT_TRUE(essai::memesContenus(essai::contenu(retour), change));
    // The article file's bytes are kept so that the refused second copy can be shown to leave it
    // unchanged, byte for byte.
    const QByteArray fichierArticles = lit(store::TableFile::find(retour, QStringLiteral("article50.db")));
    const Resultat backEncore = lance({"copie", "--serveur", schema, retour}, programme);
    EXPECT_EQ(backEncore.code, 1);
    EXPECT_TRUE(backEncore.err.contains(QStringLiteral("--remplace"))) << backEncore.err.toStdString();
    EXPECT_EQ(lit(store::TableFile::find(retour, QStringLiteral("article50.db"))), fichierArticles);
}

// save and restore find the folder's server in Config.ini or take it from --serveur; the archive
// restores into files as well as onto another server.
TEST(OutilServeur, SauvegardeEtRestaurationDUnDossierSurLeServeur) {
    TempDir tmp;
    const QString programme = tmp.file(QStringLiteral("programme"));
    QDir().mkpath(programme);
    const QString schema = essai::serveurOutils().nouveauSchema();
    const QString dir = tmp.file(QStringLiteral("Data50"));
    // create with --demo makes a folder whose tables are on the server and writes the server into
    // Config.ini, so save below needs no --serveur.
    ASSERT_EQ(lance({"create", dir, "--serveur", schema, "--demo"}, programme).code, 0);
    const auto attendu = VueServeur(schema).contenu();

    const QString archive = tmp.file(QStringLiteral("Data50.zip"));
    const Resultat s = lance({"save", dir, "--zip", archive}, programme);
    ASSERT_EQ(s.code, 0) << s.err.toStdString();

    const QString enFichiers = tmp.file(QStringLiteral("fichiers/Data50"));
    // Without --serveur, restore writes table files into a new folder, which must match the
    // schema's contents.
    const Resultat r1 = lance({"restore", archive, enFichiers}, programme);
    ASSERT_EQ(r1.code, 0) << r1.err.toStdString();
    EXPECT_TRUE(essai::memesContenus(essai::contenu(enFichiers), attendu));

    const QString autreSchema = essai::serveurOutils().nouveauSchema();
    const QString surServeur = tmp.file(QStringLiteral("serveur/Data50"));
    // With --serveur, the same archive goes onto a second fresh schema; the folder receives
    // OptCmd.dta but no article50.db.
    const Resultat r2 = lance({"restore", archive, surServeur, "--serveur", autreSchema}, programme);
    ASSERT_EQ(r2.code, 0) << r2.err.toStdString();
    EXPECT_TRUE(essai::memesContenus(VueServeur(autreSchema).contenu(), attendu));
    EXPECT_FALSE(QFileInfo::exists(surServeur + QStringLiteral("/article50.db")));
    EXPECT_TRUE(QFileInfo::exists(surServeur + QStringLiteral("/OptCmd.dta")));
}

struct CasRefus {
    const char* nom;
    QStringList args; // "@dir" is the demonstration folder, "@absent" a socket folder nobody serves
    // A fragment that the tool's error output must contain.
    QString message;
};

TEST(OutilServeur, RefusClairs) {
    TempDir tmp;
    const QString programme = tmp.file(QStringLiteral("programme"));
    QDir().mkpath(programme);
    const QString dir = tmp.file(QStringLiteral("donnees"));
    essai::creeDemo(dir);
    // A host where nobody listens, with a short connect_timeout, keeps the refusals quick; the
    // password in it is checked against both outputs.
    const QString absent = QStringLiteral("host=%1 dbname=x connect_timeout=2 password=%2")
                               .arg(tmp.file(QStringLiteral("personne")), kSecret);
    // An invalid string is refused as such; an unanswered server is refused by copie and by check
    // alike; for a missing source folder the message must name the folder, even though the server
    // given does not answer either.
    const std::vector<CasRefus> cas = {
        {"chaine invalide", {"copie", "@dir", "--serveur", "pas une connexion"}, QStringLiteral("invalide")},
        {"serveur absent", {"copie", "@dir", "--serveur", "@absent"}, QStringLiteral("ne répond pas")},
        {"check serveur absent", {"check", "@dir", "--serveur", "@absent"}, QStringLiteral("ne répond pas")},
        {"dossier absent", {"copie", "@dir/rien", "--serveur", "@absent"}, QStringLiteral("n'existe pas")},
    };
    const auto avant = essai::contenu(dir);
    for (const auto& c : cas) {
        QStringList args;
        for (const QString& a : c.args)
            args
                << QString(a).replace(QStringLiteral("@dir"), dir).replace(QStringLiteral("@absent"), absent);
        const Resultat r = lance(args, programme);
        EXPECT_EQ(r.code, 1) << c.nom;
        EXPECT_TRUE(r.err.contains(c.message)) << c.nom << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(kSecret) || r.out.contains(kSecret)) << c.nom;
    }
    // After every refusal the demo folder is as it was, and no Config.ini has been written to the
    // program folder.
    EXPECT_TRUE(essai::memesContenus(essai::contenu(dir), avant));
    EXPECT_FALSE(QFileInfo::exists(programme + QStringLiteral("/Config.ini")));
}

} // namespace
