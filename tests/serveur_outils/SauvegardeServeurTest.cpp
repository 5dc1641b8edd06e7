#include "core/store/Serveur.h"
#include "core/store/TableCopy.h"
#include "core/store/TableFile.h"
#include "exchange/Restauration.h"
#include "exchange/Sauvegarde.h"
#include "tests/serveur_outils/ServeurOutils.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// A data folder whose tables are on a fresh schema of the test server.
class DossierServeur {
public:
    DossierServeur(const QString& dossier, const QString& depuis) : dossier_(dossier) {
        QDir().mkpath(dossier);
        store::Serveur::declare(dossier, essai::serveurOutils().nouveauSchema());
        if (!depuis.isEmpty()) store::TableCopy::copy(depuis, dossier, tables::all());
    }
    ~DossierServeur() { store::Serveur::declare(dossier_, QString()); }
    DossierServeur(const DossierServeur&) = delete;
    DossierServeur& operator=(const DossierServeur&) = delete;

private:
    QString dossier_;
};

void ecrit(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

QByteArray lit(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A save of a folder on a server is an archive like any other: it restores into a folder of files
// and into a folder on a server, where the server's former tables are kept as files.
TEST(SauvegardeServeur, RestaureeEnFichiersEtSurUnServeurEnGardantLesAnciennesTables) {
    TempDir tmp;
    const QString demoFichiers = tmp.file(QStringLiteral("demo"));
    essai::creeDemo(demoFichiers);
    // The server folder's own files: a template of its own, and a table file left from before its
    // move to the server, which the save must not take for the server's table.
    const QString donnees = tmp.file(QStringLiteral("Data50"));
    DossierServeur surServeur(donnees, demoFichiers);
    ecrit(donnees + QStringLiteral("/perso.frf"), "modèle");
    {
        const QString perime = tmp.file(QStringLiteral("perime"));
        demo::creeDossier(perime);
        ASSERT_TRUE(QFile::copy(store::TableFile::find(perime, QStringLiteral("article50.db")),
                                donnees + QStringLiteral("/article50.db")));
    }
    const auto attendu = essai::contenu(donnees);
    ASSERT_EQ(attendu.value(QStringLiteral("article50.db")).size(), demo::kArticlesDemo);

    const QString archive = tmp.file(QStringLiteral("sauvegarde.zip"));
    const echange::ResultatSauvegarde s = echange::sauvegarde(donnees, archive, false);
    EXPECT_TRUE(QFileInfo::exists(s.chemin));

    // Into files.
    const QString enFichiers = tmp.file(QStringLiteral("restauree/Data50"));
    echange::restaureArchive(archive, enFichiers);
    EXPECT_FALSE(store::Serveur::onServer(enFichiers));
    EXPECT_TRUE(essai::memesContenus(essai::contenu(enFichiers), attendu));
    EXPECT_EQ(lit(enFichiers + QStringLiteral("/perso.frf")), QByteArray("modèle"));

    // Onto another server folder, whose tables hold other records.
    const QString autre = tmp.file(QStringLiteral("autre/Data50"));
    const QString vide = tmp.file(QStringLiteral("vide"));
    demo::creeDossier(vide);
    DossierServeur autreServeur(autre, vide);
    {
        store::Table t(*tables::byHandle(QStringLiteral("TableHistorique")));
        t.setFolder(autre);
        t.open();
        t.append();
        t.field(QStringLiteral("Code_article")).setAsString(QStringLiteral("ANCIEN"));
        t.post();
        t.close();
    }
    const auto ancien = essai::contenu(autre);
    const echange::ResultatRestauration r = echange::restaureArchive(archive, autre);
    EXPECT_TRUE(essai::memesContenus(essai::contenu(autre), attendu));
    EXPECT_EQ(lit(autre + QStringLiteral("/perso.frf")), QByteArray("modèle"));
    // The tables are on the server only; the former ones are kept as files beside.
    for (const auto& def : tables::all())
        EXPECT_FALSE(QFileInfo::exists(autre + QLatin1Char('/') + def.fileName))
            << def.fileName.toStdString();
    ASSERT_FALSE(r.ancienDossier.isEmpty());
    EXPECT_TRUE(QFileInfo(r.ancienDossier).fileName().startsWith(QStringLiteral("Data50_")));
    EXPECT_FALSE(store::Serveur::onServer(r.ancienDossier));
    EXPECT_TRUE(essai::memesContenus(essai::contenu(r.ancienDossier), ancien));
}

// The archive's last table cannot go onto the server (two records of one key, in a file whose
// key index was taken away): the tables written before it are undone with it, and the folder and
// the server are left as they were.
TEST(SauvegardeServeur, RestaurationQuiEchoueSurLeServeurNeChangeRien) {
    TempDir tmp;
    const QString casse = tmp.file(QStringLiteral("casse"));
    essai::creeDemo(casse);
    const store::TableDef& derniere = tables::all().back();
    ASSERT_TRUE(derniere.key.has_value());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store::TableFile::find(casse, derniere.fileName).toUtf8().constData(), &db),
                  SQLITE_OK);
        const QByteArray sql =
            QStringLiteral("DROP INDEX \"%1\"; INSERT INTO records (\"%2\") VALUES (20), (20);")
                .arg(derniere.key->name, derniere.key->fields.first())
                .toUtf8();
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    const QString archive = tmp.file(QStringLiteral("sauvegarde.zip"));
    echange::sauvegarde(casse, archive, false);

    const QString donnees = tmp.file(QStringLiteral("magasin/Data50"));
    const QString vide = tmp.file(QStringLiteral("vide"));
    demo::creeDossier(vide);
    DossierServeur surServeur(donnees, vide);
    ecrit(donnees + QStringLiteral("/perso.frf"), "le mien");
    const auto avant = essai::contenu(donnees);
    try {
        echange::restaureArchive(archive, donnees);
        FAIL() << "restauration faite avec une table fautive";
    } catch (const echange::ErreurSauvegarde& e) {
        // Refused by the server, not by the checks of the archive.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Violation de clé"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(derniere.fileName)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Rien n'a été restauré")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(essai::memesContenus(essai::contenu(donnees), avant));
    EXPECT_EQ(lit(donnees + QStringLiteral("/perso.frf")), QByteArray("le mien"));
    EXPECT_EQ(QDir(tmp.file(QStringLiteral("magasin")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Data50")});
}

// A restore onto a server folder whose tables another handle has open is refused, changing nothing.
TEST(SauvegardeServeur, RestaurationRefuseeTantQuUneTableEstOuverte) {
    TempDir tmp;
    const QString demoFichiers = tmp.file(QStringLiteral("demo"));
    essai::creeDemo(demoFichiers);
    const QString archive = tmp.file(QStringLiteral("sauvegarde.zip"));
    echange::sauvegarde(demoFichiers, archive, false);

    const QString donnees = tmp.file(QStringLiteral("Data50"));
    const QString vide = tmp.file(QStringLiteral("vide"));
    demo::creeDossier(vide);
    DossierServeur surServeur(donnees, vide);
    const auto avant = essai::contenu(donnees);
    store::Table ouverte(*tables::byHandle(QStringLiteral("TableClients")));
    ouverte.setFolder(donnees);
    ouverte.open();
    EXPECT_EQ(echange::tablesOuvertes(donnees), QStringList{QStringLiteral("Clients50.db")});
    try {
        echange::restaureArchive(archive, donnees);
        FAIL() << "restauration faite sur une table ouverte";
    } catch (const echange::ErreurSauvegarde& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Clients50.db"))) << e.message().toStdString();
    }
    ouverte.close();
    EXPECT_TRUE(essai::memesContenus(essai::contenu(donnees), avant));
    EXPECT_TRUE(echange::tablesOuvertes(donnees).isEmpty());
}

} // namespace
