// The status line follows the current article of the shared article table.
#include "core/data/TablesBramvale.h"
#include "tests/app/AppFixture.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QLabel>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

using shell::Fenetre;

namespace {

// The demonstration folder is written and its first article edited straight in the file. This all
// happens before fenetre() opens the data module, so the module reads the edited values.
class LigneEtatTest : public MainWindowTest {
protected:
    LigneEtatTest() : MainWindowTest(false) {
        demo::Contenu demonstration;
        demonstration.genre = demo::Contenu::Genre::Demo;
        demo::creeDossier(folders.data, demonstration);
        // The first article gets a quantity with decimals and is made obsolete.
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(folders.data);
        t.setFileName(t.definition().fileName);
        t.open();
        t.first();
        code = t.field(QStringLiteral("CODE_ARTICLE")).asString();
        reference = t.field(QStringLiteral("REFERENCE")).asString();
        designation = t.field(QStringLiteral("DESIGNATION")).asString();
        t.edit();
        // 12.5 must show as "12,5", with a comma for the decimals.
        t.field(QStringLiteral("QUANTITE")).setAsFloat(12.5);
        t.field(QStringLiteral("STOCK_SECU")).setAsFloat(3);
        t.field(QStringLiteral("OBSOLETE")).setAsString(QStringLiteral("True"));
        t.post();
        t.close();
    }

    QStringList panneaux() {
        QStringList p;
        for (int i = 1; i <= 6; ++i)
            p << window->panneau(i)->text();
        return p;
    }
    void surArticle(const QString& c) {
        // locate() moves the current record of the article table the main window shares. ASSERT
        // works here because the helper returns void.
        ASSERT_TRUE(data->TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {c}));
    }

    QString code, reference, designation;
};

TEST_F(LigneEtatTest, EmptyWithoutChildWindows) {
    TFormPrincipale& w = fenetre();
    ASSERT_TRUE(data->tablesOuvertes());
    surArticle(code);
    w.auRepos();
    // QStringList(6) is six empty strings: with no child window every panel stays blank, even with
    // an article current.
    EXPECT_EQ(panneaux(), QStringList(6));
}

TEST_F(LigneEtatTest, ShowsTheCurrentArticleWhileAChildWindowIsOpen) {
    TFormPrincipale& w = fenetre();
    surArticle(code);
    QWidget* fille = new QWidget;
    w.ajouteFenetreFille(fille);
    w.auRepos();
    EXPECT_EQ(panneaux(), QStringList({QStringLiteral("Art: ") + code, QStringLiteral("Ref:") + reference,
                                       designation, QStringLiteral("Qté: 12,5"), QStringLiteral("Scu: 3"),
                                       QStringLiteral("Obsolète")}));

    // Another article, not obsolete.
    data->TableArticle.next();
    const QString suivant = data->TableArticle.field(QStringLiteral("CODE_ARTICLE")).asString();
    ASSERT_NE(suivant, code);
    // The next article is not obsolete, so panel 6 must clear and not keep the earlier mark.
    ASSERT_NE(data->TableArticle.field(QStringLiteral("OBSOLETE")).asString(), QStringLiteral("True"));
    w.auRepos();
    EXPECT_EQ(w.panneau(1)->text(), QStringLiteral("Art: ") + suivant);
    EXPECT_TRUE(w.panneau(6)->text().isEmpty());

    // The widget's parent is its MDI frame. Closing the frame leaves no child window, so every
    // panel goes blank again.
    fille->parentWidget()->close();
    w.auRepos();
    EXPECT_EQ(panneaux(), QStringList(6));
}

TEST_F(LigneEtatTest, TheNewOrderDialogAloneShowsTheArticleToo) {
    TFormPrincipale& w = fenetre();
    surArticle(code);
    // With the new-order dialog marked open and no child window, the status line still shows the
    // article. Clearing the mark blanks it again.
    shell::etat().marque(Fenetre::NouvelleCommande, true);
    w.auRepos();
    EXPECT_EQ(w.panneau(1)->text(), QStringLiteral("Art: ") + code);
    shell::etat().marque(Fenetre::NouvelleCommande, false);
    w.auRepos();
    EXPECT_TRUE(w.panneau(1)->text().isEmpty());
}

// A data folder without its tables: the window opens all the same, without a message.
class SansTablesTest : public MainWindowTest {
protected:
    // false leaves the data folder without tables, and the demonstration folder is not written
    // here. The data module therefore finds no tables to open.
    SansTablesTest() : MainWindowTest(false) {}
};

TEST_F(SansTablesTest, TheWindowOpensWithEmptyPanels) {
    TFormPrincipale& w = fenetre();
    EXPECT_FALSE(data->tablesOuvertes());
    w.ajouteFenetreFille(new QWidget);
    w.auRepos();
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(w.panneau(i)->text().isEmpty()) << i;
    EXPECT_TRUE(presenter.shown.empty());
}

} // namespace
