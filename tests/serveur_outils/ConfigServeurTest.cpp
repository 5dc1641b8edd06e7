/*
 * Checks how the "Serveur" key of the program folder's Config.ini decides where the data module
 * opens its tables. With the key, the tables open on that server schema; without it, on the
 * folder's files; and when the server does not answer, the tables stay closed and the reason is
 * kept. The fixture tests write Config.ini through ecritConfig, build a TDataModuleBramVale on the
 * program folder, then inspect the store and the named connection "Bramvale520". A separate table
 * of cases checks that settings::serveurDuDossier hands out the server only for the folder that
 * DataSource names.
 */
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/store/NamedConnection.h"
#include "core/store/Serveur.h"
#include "core/store/TableCopy.h"
#include "tests/serveur_outils/ServeurOutils.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ScriptedPresenter.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

namespace nc = store::NamedConnection;

// The password put into connection strings; the tests then check that it is absent from what is
// recorded, written to disk or reported.
const QString kSecret = QStringLiteral("MotDePasseDeTest");

// Writes Config.ini with CRLF line ends; an empty serveur leaves the Serveur line out entirely,
// which is how the files-only case is set up.
void ecritConfig(const TestFolders& f, const QString& serveur) {
    QFile c(f.program + QStringLiteral("/Config.ini"));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write("[DIRECTORY]\r\nDataSource=" + f.data.toUtf8() + "\r\n");
    if (!serveur.isEmpty()) c.write("Serveur=" + serveur.toUtf8() + "\r\n");
}

// Gives an empty array when the file cannot be opened, so a missing configuration file reads as
// not containing the password.
QByteArray contenuFichier(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ConfigServeur : public ::testing::Test {
protected:
    ConfigServeur() : folders(false) {}
    // The destructor body runs before the members are destroyed, so folders.data still exists when
    // its server declaration is cleared for the next test.
    ~ConfigServeur() override { store::Serveur::declare(folders.data, QString()); }
    TestFolders folders;
    ScriptedPresenter presenter;
};

// "Serveur" in "Config.ini": the data module opens the tables on that server, and the named
// connection records it without its password.
TEST_F(ConfigServeur, LaCleServeurOuvreLesTablesSurLeServeur) {
    // A fresh schema on the shared tools server keeps this test's tables apart from every other
    // test.
    const QString schema = essai::serveurOutils().nouveauSchema();
    {
        // The demo tables reach the schema through a separate folder declared on it only for the
        // copy; clearing that declaration leaves the data folder undeclared, so only Config.ini
        // can put it on the server.
        const QString demoDossier = folders.root.file(QStringLiteral("demo"));
        essai::creeDemo(demoDossier);
        const QString amorce = folders.root.file(QStringLiteral("amorce"));
        QDir().mkpath(amorce);
        store::Serveur::declare(amorce, schema);
        store::TableCopy::copy(demoDossier, amorce, tables::all());
        store::Serveur::declare(amorce, QString());
    }
    // The connection string carries the password, which the module may use to connect but must not
    // keep.
    ecritConfig(folders, schema + QStringLiteral(" password=") + kSecret);
    {
        TDataModuleBramVale dm(folders.program);
        EXPECT_TRUE(dm.tablesOuvertes()) << dm.erreurOuverture().toStdString();
        // The data folder was never declared by the test, so onServer being true shows that the
        // module declared it from the Config.ini key.
        EXPECT_TRUE(store::Serveur::onServer(folders.data));
        EXPECT_EQ(dm.TableArticle.recordCount(), demo::kArticlesDemo);
    }
    // The folder holds no table file: they are on the server only.
    for (const auto& def : tables::all())
        EXPECT_FALSE(QFileInfo::exists(folders.data + QLatin1Char('/') + def.fileName))
            << def.fileName.toStdString();
    // The recorded string keeps search_path but loses the password, both in the value returned and
    // in the raw bytes of the named connection's config file.
    const QString enregistre = nc::serveur(QStringLiteral("Bramvale520"));
    EXPECT_FALSE(enregistre.isEmpty());
    EXPECT_FALSE(enregistre.contains(kSecret)) << enregistre.toStdString();
    EXPECT_FALSE(contenuFichier(nc::configFile()).contains(kSecret.toUtf8()));
    EXPECT_TRUE(enregistre.contains(QStringLiteral("search_path"))) << enregistre.toStdString();
}

// Without the key the tables are the folder's files again, and the connection forgets the server.
TEST_F(ConfigServeur, SansLaCleLesTablesSontLesFichiers) {
    // The empty table files and a server recorded beforehand on the named connection let the test
    // see both effects of a missing key: zero articles read from files, and the recorded server
    // cleared.
    for (const auto& def : tables::all())
        store::TableFile::create(folders.data, def);
    nc::create(QStringLiteral("Bramvale520"), QStringLiteral("PARADOX"), folders.data);
    nc::setServeur(QStringLiteral("Bramvale520"), essai::serveurOutils().nouveauSchema());
    ecritConfig(folders, QString());
    TDataModuleBramVale dm(folders.program);
    EXPECT_TRUE(dm.tablesOuvertes()) << dm.erreurOuverture().toStdString();
    EXPECT_FALSE(store::Serveur::onServer(folders.data));
    EXPECT_EQ(dm.TableArticle.recordCount(), 0);
    EXPECT_TRUE(nc::serveur(QStringLiteral("Bramvale520")).isEmpty());
}

// A server that does not answer: the tables stay closed and the reason is kept, never a password.
TEST_F(ConfigServeur, ServeurQuiNeRepondPas) {
    // The host is a folder under the test root where no server listens, and connect_timeout bounds
    // the wait; the password is included so its absence from erreurOuverture can be checked.
    ecritConfig(folders, QStringLiteral("host=%1 port=5432 dbname=postgres connect_timeout=2 password=%2")
                             .arg(folders.root.file(QStringLiteral("personne")), kSecret));
    TDataModuleBramVale dm(folders.program);
    EXPECT_FALSE(dm.tablesOuvertes());
    EXPECT_TRUE(dm.erreurOuverture().startsWith(QStringLiteral("Le serveur de données ne répond pas")))
        << dm.erreurOuverture().toStdString();
    EXPECT_FALSE(dm.erreurOuverture().contains(kSecret));
}

struct CasDossier {
    const char* dataSource;
    const char* serveur;
    const char* dossier;
    bool attendu;
};

// The tools take the server of "Config.ini" only for the folder its DataSource names.
TEST(ConfigIni, ServeurDuDossier) {
    // Cases, in order: the same path; a trailing slash against a "." component, which must still
    // match once normalised; another folder; an empty Serveur; an empty DataSource. The last two
    // give no server even though lireConfigIni returns the key as written.
    const CasDossier cas[] = {
        {"/srv/donnees", "host=/run/pg dbname=stock", "/srv/donnees", true},
        {"/srv/donnees/", "host=/run/pg dbname=stock", "/srv/./donnees", true},
        {"/srv/donnees", "host=/run/pg dbname=stock", "/srv/autres", false},
        {"/srv/donnees", "", "/srv/donnees", false},
        {"", "host=/run/pg dbname=stock", "/srv/donnees", false},
    };
    for (const auto& c : cas) {
        TempDir programme;
        QFile f(programme.file(QStringLiteral("Config.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[DIRECTORY]\r\nDataSource=") + c.dataSource + "\r\nServeur=" + c.serveur +
                "\r\n");
        f.close();
        // lireConfigIni returns the Serveur value exactly as written, including an empty one,
        // whatever folder is asked about.
        EXPECT_EQ(settings::lireConfigIni(programme.path()).serveur, QString::fromUtf8(c.serveur));
        EXPECT_EQ(settings::serveurDuDossier(programme.path(), QString::fromUtf8(c.dossier)),
                  c.attendu ? QString::fromUtf8(c.serveur) : QString())
            << c.dataSource << " / " << c.dossier;
    }
}

} // namespace
