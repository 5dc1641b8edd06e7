// The catalogue windows as the running program opens them: each command of the main window
// lights up once the windows are registered and opens its window inside the frame, and the
// windows share the article table as the store keeper moves between them.
#include "catalogue/TFenetreArticles.h"
#include "core/app/Fenetres.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Captures.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <QtTest/QTest>

#include <gtest/gtest.h>

using shell::Commande;

namespace {

class CatalogueTest : public ShellTest {
protected:
    CatalogueTest() {
        qputenv("BRAMVALE_PROGRAM_DIR", folders.program.toLocal8Bit());
        demo::Contenu c;
        c.genre = demo::Contenu::Genre::Demo;
        demo::creeDossier(folders.data, c);
        data = std::make_unique<TDataModuleBramVale>(folders.program);
        enregistreFenetres(*data);
        window = std::make_unique<TFormPrincipale>(*data, folders.program);
        window->resize(1280, 800);
        window->show();
    }
    ~CatalogueTest() override {
        window.reset();
        data.reset();
    }
    QStringList titres() const {
        QStringList t;
        for (QMdiSubWindow* f : window->zoneDocuments()->subWindowList(QMdiArea::CreationOrder))
            if (!f->isHidden()) t << f->widget()->windowTitle();
        return t;
    }

    TestFolders folders{false};
    ScriptedPresenter presenter;
    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<TFormPrincipale> window;
};

TEST_F(CatalogueTest, EachCommandOpensItsWindowOnceInsideTheFrame) {
    ASSERT_TRUE(data->tablesOuvertes());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const struct {
        Commande commande;
        const char* debutTitre;
    } cas[] = {
        {Commande::Articles, "Gestion des articles: Article "},
        {Commande::Lieux, "GESTION LIEU : "},
        {Commande::Familles, "Gestion famille : "},
        {Commande::Unites, "Gestion unité"},
        {Commande::Tva, "TVA"},
        {Commande::Fournisseurs, "Gestion fournisseurs : "},
        {Commande::Clients, "Gestion clients : "},
        {Commande::InformationsArticle, "Informations sur l'article en cours"},
        {Commande::ImageArticle, "Image de l'article"},
    };
    int ouvertes = 0;
    for (const auto& c : cas) {
        QAction* a = window->action(c.commande);
        ASSERT_TRUE(a->isEnabled()) << a->text().toStdString();
        a->trigger();
        QCoreApplication::processEvents();
        ++ouvertes;
        const QStringList t = titres();
        ASSERT_EQ(t.size(), ouvertes) << a->text().toStdString();
        EXPECT_TRUE(t.back().startsWith(QString::fromUtf8(c.debutTitre))) << t.back().toStdString();
    }
    // The windows that may be open only once grey their command meanwhile.
    EXPECT_FALSE(window->action(Commande::Articles)->isEnabled());
    EXPECT_FALSE(window->action(Commande::Lieux)->isEnabled());
    EXPECT_FALSE(window->action(Commande::ImageArticle)->isEnabled());
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();

    const QString dossier = testsupport::dossierCaptures();
    window->zoneDocuments()->tileSubWindows();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(dossier + QStringLiteral("/main-window-catalogue.png")));

    EXPECT_TRUE(window->fermeFenetresFilles());
    // Closed windows go at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(titres().isEmpty());
    EXPECT_TRUE(window->action(Commande::Articles)->isEnabled());
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Articles));
}

TEST_F(CatalogueTest, TheArticleWindowComesBackToTheArticleAnotherWindowLeft) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->action(Commande::Articles)->trigger();
    QCoreApplication::processEvents();
    QMdiSubWindow* articles = window->zoneDocuments()->activeSubWindow();
    ASSERT_NE(articles, nullptr);
    ASSERT_NE(qobject_cast<TFenetreArticles*>(articles->widget()), nullptr);

    // The supplier window takes over: the article table has no filter of the article window left.
    window->action(Commande::Fournisseurs)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(data->TableEnCours.master(), nullptr);

    // Another window chose an article; back in the article window, it is the one shown.
    data->TableArticle.last();
    const QString dernier = data->CodeCourant();
    data->TableArticle.first();
    shell::etat().dernierArticle = dernier;
    window->zoneDocuments()->setActiveSubWindow(articles);
    QCoreApplication::processEvents();
    EXPECT_EQ(data->CodeCourant(), dernier);
    EXPECT_EQ(data->TableEnCours.master(), &data->TableArticle);
    EXPECT_TRUE(articles->widget()->windowTitle().endsWith(
        QStringLiteral(" / %1").arg(data->TableArticle.recordCount())));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
