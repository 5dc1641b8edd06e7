// The article window over the demonstration folder: the preview of an article list with its stock
// totals, and a picture of the window.
#include "core/appearance/TDBDateEditColor.h"
#include "core/report/Etat.h"
#include "core/report/gui/TApercuEtat.h"
#include "core/reportsource/SourceBramvale.h"
#include "core/types/Money.h"
#include "tests/catalogue_articles/ArticlesFixture.h"
#include "tests/support/Captures.h"
#include "tests/support/Paths.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QCalendarWidget>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Builds a generated demonstration folder with a fixed current date and points the configuration
// at it, before any window opens.
class ArticlesDemo : public ArticlesTest {
protected:
    ArticlesDemo() {
        demoDir = racine.file(QStringLiteral("demo"));
        demo::Contenu c;
        c.genre = demo::Contenu::Genre::Demo;
        // A fixed date makes the generated content the same on every run.
        c.aujourdhui = QDate(2026, 12, 16);
        c.modeles = binDir() + QStringLiteral("/templates");
        demo::creeDossier(demoDir, c);
        folders.writeConfig(demoDir);
    }

    TempDir racine;
    QString demoDir;
};

TEST_F(ArticlesDemo, ThePreviewBuildsTheListWithTheStockTotalsOfEveryArticle) {
    // The totals the list must print, worked out straight from the file as the rule does.
    long double achat = 0;
    int articles = 0;
    {
        // A separate table object on the demonstration folder, scoped so it is closed before the
        // window opens its own.
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(demoDir);
        t.open();
        for (t.first(); !t.eof(); t.next(), ++articles) {
            const long double q = t.field("QUANTITE").asFloat();

            // Each line's purchase value goes through Money before being added. The total is then
            // formatted with TexteMonnaie and looked for in the page text.
            achat += Money::fromDouble(static_cast<double>(t.field("PRIX_ACHAT").asFloat() * q))->toDouble();
        }
    }
    ASSERT_GT(articles, 10);
    ouvre();
    reportsource::SourceBramvale source(*data);
    report::Etat etat(source);
    // Registers the report engine for the print click only; it is unregistered right after.
    report::Etat::fixeProgramme(&etat);
    // Moves off the first article, so checking that the window comes back to its article is a real
    // check.
    ASSERT_TRUE(clique(binding::DBNavigator::Next));
    // Code of the current article, compared after printing.
    const QString code = this->code();
    w->setChoixImpression(0);
    enfant<QCheckBox>("CheckBoxImg")->setChecked(false);
    enfant<QPushButton>("BitBtnVoirImp")->click();
    report::Etat::fixeProgramme(nullptr);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    auto* apercu = w->findChild<TApercuEtat*>();
    ASSERT_NE(apercu, nullptr);
    const report::PagesEtat& pages = apercu->pages();
    ASSERT_FALSE(pages.pages.empty());
    const QString texte = pages.texte();
    EXPECT_TRUE(texte.contains(code)) << code.toStdString();
    // The summary prints the purchase-value total of every article, each counted once.
    EXPECT_TRUE(texte.contains(TDataModuleBramVale::TexteMonnaie(static_cast<double>(achat))))
        << TDataModuleBramVale::TexteMonnaie(static_cast<double>(achat)).toStdString();
    // Printing is over: the totals stop growing, the window is back on its article.
    EXPECT_FALSE(data->TotauxActifs);
    // Calculated fields on the article table are switched off again once the report is done.
    EXPECT_FALSE(data->TableArticle.autoCalcFields);
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    EXPECT_EQ(this->code(), code);
    apercu->close();
}

// No report engine is registered here, so printing shows one error and leaves the printing flag
// down.
TEST_F(ArticlesDemo, WithoutAReportEngineThePrintSaysSo) {
    ouvre();
    enfant<QPushButton>("BitBtnPrint")->click();
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
}

TEST_F(ArticlesDemo, ScreenshotOfTheWindowOverTheDemoData) {
    // The type setting is written before the data module is built, so the module reads it.
    settings::ecrire(folders.program, settings::opt::radioType, 1);
    // Builds the data module and window directly rather than through ouvre, so the window can be
    // sized and grabbed.
    data = std::make_unique<TDataModuleBramVale>(folders.program);
    ASSERT_TRUE(data->tablesOuvertes());
    TFenetreArticles f(*data);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.resize(1280, 800);
    auto* navigateur = testsupport::widget<binding::DBNavigator>(&f, QStringLiteral("DBNavigatorArticles"));
    // Two moves forward, so the capture shows the third article.
    ASSERT_TRUE(navigateur->clique(binding::DBNavigator::Next));
    ASSERT_TRUE(navigateur->clique(binding::DBNavigator::Next));
    // Lets pending layout and paint events run before grabbing.
    QCoreApplication::processEvents();
    const QImage image = f.grab().toImage();
    EXPECT_EQ(image.size(), QSize(1280, 800));
    const QString dossier = testsupport::dossierCaptures();
    EXPECT_TRUE(image.save(dossier + QStringLiteral("/TFenetreArticles.png")));
    // Without the grid, at its own height.
    testsupport::widget<QPushButton>(&f, QStringLiteral("BitBtnGrille"))->click();
    QCoreApplication::processEvents();
    // Hiding the grid gives the window a height of 450, whatever the 800 set before.
    EXPECT_EQ(f.height(), 450);
    EXPECT_TRUE(f.grab().save(dossier + QStringLiteral("/TFenetreArticles-sans-grille.png")));

    // The dates page while the article is edited, the creation date's calendar open over it.
    testsupport::widget<QPushButton>(&f, QStringLiteral("BitBtnGrille"))->click();
    f.resize(1280, 800);
    testsupport::widget<QTabWidget>(&f, QStringLiteral("PageControl"))->setCurrentIndex(2);
    // Puts the article into edit mode before the calendar is opened.
    ASSERT_TRUE(navigateur->clique(binding::DBNavigator::Edit));
    auto* creation = testsupport::widget<TDBDateEditColor>(&f, QStringLiteral("DBDateEditDATE_CREATION"));
    creation->ouvreCalendrier();
    QCoreApplication::processEvents();
    ASSERT_NE(creation->fenetreCalendrier(), nullptr);
    // In the program's language, as the dates it shows.
    EXPECT_EQ(creation->calendrier()->locale().language(), QLocale::French);
    QImage dates = f.grab().toImage();
    {
        // The calendar is painted onto the window image at its screen position, mapped into the
        // window's coordinates, because the window's grab does not include it.
        QPainter p(&dates);
        QWidget* calendrier = creation->fenetreCalendrier();
        p.drawPixmap(f.mapFromGlobal(calendrier->mapToGlobal(QPoint(0, 0))), calendrier->grab());
    }
    EXPECT_TRUE(dates.save(dossier + QStringLiteral("/TDBDateEditColor.png")));
    creation->fenetreCalendrier()->close();
    // Cancels the edit so the dataset leaves edit mode before the window closes.
    ASSERT_TRUE(navigateur->clique(binding::DBNavigator::Cancel));
    f.close();
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
