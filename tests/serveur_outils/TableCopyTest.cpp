#include "core/store/TableCopy.h"
#include "core/store/Serveur.h"
#include "core/store/StoreError.h"
#include "core/store/TableFile.h"
#include "tests/serveur_outils/ServeurOutils.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <map>

namespace {

using store::TableCopy::copy;
using store::TableCopy::recordCount;

const store::TableDef& def(const char* handle) {
    return *tables::byHandle(QString::fromLatin1(handle));
}

// A folder for the tables of a case: files in it, or, declared on a fresh schema of the test
// server, tables there.
QString dossier(const TempDir& tmp, const QString& nom, bool surServeur) {
    const QString d = tmp.file(nom);
    QDir().mkpath(d);
    if (surServeur) store::Serveur::declare(d, essai::serveurOutils().nouveauSchema());
    return d;
}

// Appends a movement to the history and gives the number the table gave it.
qint64 ajouteMouvement(const QString& d) {
    store::Table t(def("TableHistorique"));
    t.setFolder(d);
    t.open();
    t.append();
    t.field(QStringLiteral("Code_article")).setAsString(QStringLiteral("NOUVEAU"));
    t.post();
    t.last();
    const qint64 n = t.field(QStringLiteral("HistoriqueIndex")).asInteger();
    t.close();
    return n;
}

qint64 dernierMouvement(const QString& d) {
    qint64 n = 0;
    for (const QString& l : essai::lignes(d, def("TableHistorique")))
        n = std::max(n, l.section(QLatin1Char(':'), 0, 0).toLongLong());
    return n;
}

// The folder's tables to a server and back: every record of every table, numbered as before, and
// new records numbered after the last one on either engine.
TEST(CopieTables, AllerRetourParLeServeurGardeChaqueEnregistrementEtLaNumerotation) {
    TempDir tmp;
    const QString source = tmp.file(QStringLiteral("source"));
    essai::creeDemo(source);
    const QString serveur = dossier(tmp, QStringLiteral("serveur"), true);
    const QString retour = tmp.file(QStringLiteral("retour/donnees"));
    const auto avant = essai::contenu(source);

    std::map<QString, qint64> suivi;
    store::TableCopy::Options options;
    options.progress = [&](const QString& fichier, qint64 fait, qint64 total) {
        EXPECT_LE(fait, total) << fichier.toStdString();
        suivi[fichier] = fait;
    };
    copy(source, serveur, tables::all(), options);
    EXPECT_TRUE(essai::memesContenus(essai::contenu(serveur), avant));
    ASSERT_EQ(suivi.size(), tables::all().size());
    for (const auto& d : tables::all())
        EXPECT_EQ(suivi[d.fileName], avant.value(d.fileName).size()) << d.fileName.toStdString();
    EXPECT_GT(avant.value(QStringLiteral("Historique50.db")).size(), 100);

    copy(serveur, retour, tables::all());
    EXPECT_TRUE(essai::memesContenus(essai::contenu(retour), avant));
    for (const auto& d : tables::all())
        EXPECT_TRUE(store::TableFile::check(retour, d).isEmpty()) << d.fileName.toStdString();

    const qint64 dernier = dernierMouvement(source);
    EXPECT_EQ(ajouteMouvement(serveur), dernier + 1);
    EXPECT_EQ(ajouteMouvement(retour), dernier + 1);
}

// Another workstation writes while the server's tables are being copied: the copy holds the
// tables as they were when it began, every one of them.
TEST(CopieTables, LeServeurEstLuCommeAUnSeulInstant) {
    TempDir tmp;
    const QString source = tmp.file(QStringLiteral("source"));
    essai::creeDemo(source);
    const QString serveur = dossier(tmp, QStringLiteral("serveur"), true);
    copy(source, serveur, tables::all());
    const auto avant = essai::contenu(serveur);

    PGconn* autre = PQconnectdb(store::Serveur::of(serveur).toUtf8().constData());
    ASSERT_EQ(PQstatus(autre), CONNECTION_OK) << PQerrorMessage(autre);
    int ecritures = 0;
    store::TableCopy::Options options;
    options.progress = [&](const QString& fichier, qint64, qint64) {
        if (ecritures > 0 || fichier != tables::all().front().fileName) return;
        // Once the first table is copied: a new movement and changed clients, in tables not read
        // yet, and articles deleted from the table read already.
        for (const char* sql :
             {"INSERT INTO historique50 (\"Code_article\") VALUES ('PENDANT')",
              "UPDATE clients50 SET \"VILLE\" = 'AILLEURS'",
              "DELETE FROM article50 WHERE \"CODE_ARTICLE\" IN (SELECT \"CODE_ARTICLE\" FROM "
              "article50 LIMIT 5)"}) {
            PGresult* r = PQexec(autre, sql);
            EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << sql << ": " << PQerrorMessage(autre);
            PQclear(r);
            ++ecritures;
        }
    };
    const QString copie = tmp.file(QStringLiteral("copie"));
    copy(serveur, copie, tables::all(), options);
    PQfinish(autre);
    ASSERT_EQ(ecritures, 3);
    EXPECT_TRUE(essai::memesContenus(essai::contenu(copie), avant));
    EXPECT_FALSE(essai::memesContenus(essai::contenu(serveur), avant));
}

class CopieVers : public ::testing::TestWithParam<bool> {};

// A destination table that holds records stops the copy before anything is written, however late
// it comes in the list; with the replacement the destination becomes the source.
TEST_P(CopieVers, RefusSansRemplacementNeToucheRienPuisRemplace) {
    TempDir tmp;
    const QString source = tmp.file(QStringLiteral("source"));
    essai::creeDemo(source);
    const QString cible = dossier(tmp, QStringLiteral("cible"), GetParam());
    // Every table empty, but the last one of the list.
    const store::TableDef& derniere = tables::all().back();
    const QString vide = tmp.file(QStringLiteral("vide"));
    demo::creeDossier(vide);
    copy(vide, cible, tables::all());
    {
        store::Table t(derniere);
        t.setFolder(cible);
        t.open();
        t.append();
        t.field(0).setAsFloat(5.5);
        t.post();
        t.close();
    }
    const auto avant = essai::contenu(cible);
    ASSERT_EQ(avant.value(derniere.fileName).size(), 1);
    ASSERT_TRUE(avant.value(QStringLiteral("article50.db")).isEmpty());

    try {
        copy(source, cible, tables::all());
        FAIL() << "copie faite sur une table qui contient des enregistrements";
    } catch (const store::StoreError& e) {
        EXPECT_TRUE(e.message().contains(derniere.fileName)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("rien n'a été copié"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("article50.db"))) << e.message().toStdString();
    }
    EXPECT_TRUE(essai::memesContenus(essai::contenu(cible), avant));

    store::TableCopy::Options remplace;
    remplace.replace = true;
    copy(source, cible, tables::all(), remplace);
    EXPECT_TRUE(essai::memesContenus(essai::contenu(cible), essai::contenu(source)));
}

// A table missing from the source stops the copy before the destination gets anything.
TEST_P(CopieVers, TableAbsenteDeLaSourceNeCreeRien) {
    TempDir tmp;
    const QString source = tmp.file(QStringLiteral("source"));
    essai::creeDemo(source);
    ASSERT_TRUE(QFile::remove(store::TableFile::find(source, QStringLiteral("Clients50.db"))));
    const QString cible =
        GetParam() ? dossier(tmp, QStringLiteral("cible"), true) : tmp.file(QStringLiteral("cible"));
    try {
        copy(source, cible, tables::all());
        FAIL() << "copie faite sans la table des clients";
    } catch (const store::StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Clients50.db"))) << e.message().toStdString();
    }
    if (GetParam()) {
        for (const auto& d : tables::all())
            EXPECT_FALSE(store::TableFile::exists(cible, d.fileName)) << d.fileName.toStdString();
    } else {
        EXPECT_FALSE(QFileInfo::exists(cible));
    }
}

TEST_P(CopieVers, NombreEnregistrements) {
    TempDir tmp;
    const QString source = tmp.file(QStringLiteral("source"));
    essai::creeDemo(source);
    const QString cible = dossier(tmp, QStringLiteral("cible"), GetParam());
    EXPECT_EQ(recordCount(cible, def("TableArticle")), -1);
    copy(source, cible, {def("TableArticle"), def("TableFactures")});
    EXPECT_EQ(recordCount(cible, def("TableArticle")), demo::kArticlesDemo);
    EXPECT_EQ(recordCount(cible, def("TableFactures")), recordCount(source, def("TableFactures")));
    EXPECT_EQ(recordCount(cible, def("TableHistorique")), -1);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, CopieVers, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& cas) {
                             return cas.param ? "Serveur" : "Fichiers";
                         });

TEST(CopieTables, DUnServeurAUnAutreOuSurElleMemeRefusee) {
    TempDir tmp;
    const QString a = dossier(tmp, QStringLiteral("a"), true);
    const QString b = dossier(tmp, QStringLiteral("b"), true);
    EXPECT_THROW(copy(a, b, tables::all()), store::StoreError);
    const QString c = tmp.file(QStringLiteral("c"));
    essai::creeDemo(c);
    EXPECT_THROW(copy(c, c + QStringLiteral("/"), tables::all()), store::StoreError);
    EXPECT_EQ(recordCount(c, def("TableArticle")), demo::kArticlesDemo);
}

} // namespace
