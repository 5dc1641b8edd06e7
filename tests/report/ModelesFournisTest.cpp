#include "tests/report/ImpressionFixture.h"

#include "core/report/Rendu.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QTemporaryDir>

namespace {

// The demonstration folder, made once: a year of movements, orders in every state.
const QString& dossierDemo() {
    static QTemporaryDir tmp;
    static const QString dir = [] {
        const QString d = tmp.filePath(QStringLiteral("demo"));
        demo::Contenu c;
        c.genre = demo::Contenu::Genre::Demo;
        c.aujourdhui = QDate(2026, 12, 16);
        demo::creeDossier(d, c);
        // The templates as this checkout ships them, whatever the build copied beside the tools.
        const QDir fournis(QStringLiteral(BRAMVALE_TEMPLATES_DIR));
        for (const QString& f : fournis.entryList({QStringLiteral("*.frf")}, QDir::Files)) {
            QFile::remove(d + QLatin1Char('/') + f);
            QFile::copy(fournis.filePath(f), d + QLatin1Char('/') + f);
        }
        return d;
    }();
    return dir;
}

} // namespace

// Every shipped template, printed as its window prints it, on the demonstration folder: it
// loads, builds without a message, and each page holds its page number.
TEST(ModelesFournis, EveryShippedTemplatePrintsOnTheDemoFolder) {
    TestFolders folders(false);
    folders.writeConfig(dossierDemo());
    report::Etat::fixeDossierModelesFournis(QStringLiteral(BRAMVALE_TEMPLATES_DIR));
    const QStringList modeles =
        QDir(QStringLiteral(BRAMVALE_TEMPLATES_DIR)).entryList({QStringLiteral("*.frf")}, QDir::Files, QDir::Name);
    ASSERT_EQ(modeles.size(), 69);
    for (const QString& nom : modeles) {
        SCOPED_TRACE(nom.toStdString());
        ScriptedPresenter presenter;
        TDataModuleBramVale data(folders.program);
        ASSERT_TRUE(data.tablesOuvertes());
        data.TableClients.first();
        data.TableFactures.first();
        reportsource::SourceBramvale source(data);
        report::Etat etat(source);
        contexte::prepare(data, contexte::Fenetre::Automatique, nom);
        ASSERT_TRUE(etat.charge(QLatin1Char('\\') + nom)) << presenter.texts().join('\n').toStdString();
        const auto pages = etat.prepare();
        ASSERT_TRUE(pages) << presenter.texts().join('\n').toStdString();
        ASSERT_FALSE(pages->pages.empty());
        // Pictures of articles without one fall back with a message; nothing else may be said.
        for (const QString& t : presenter.texts())
            EXPECT_TRUE(t.contains(QStringLiteral("PasImage.jpg"))) << t.toStdString();
        const QString dernier = QStringLiteral("Page %1 / %1").arg(pages->pages.size());
        EXPECT_TRUE(pages->texte().contains(dernier)) << "no \"" << dernier.toStdString() << "\"";
        // A page model that draws: the first page renders onto an image without a crash.
        EXPECT_FALSE(report::imagePage(*pages, 0, 50).isNull());
    }
}
