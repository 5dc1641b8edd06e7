/*
 * Tests DBNavigator over TableLieu through a DataSource. One check follows which tool buttons,
 * found by object name, are enabled for each position and state. Others cover the avant hook, run
 * before each action, where a store::AbortError stops it, and the clicked signal emitted after a
 * completed action; a failed post that keeps the edit and shows the store's message; and the
 * delete question and hidden buttons. The last tests move to DBLookupComboBox with several list
 * columns and with a list long enough that the key is found through the store.
 */
#include "core/binding/DBControls.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/store/UnitOfWork.h"
#include "tests/binding/BindingFixture.h"
#include "tests/support/Widgets.h"

#include <QSignalSpy>
#include <QTest>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace binding;
using store::Table;

class Navigator : public DemoFolder {
protected:
    void SetUp() override {
        DemoFolder::SetUp();
        dm->TableLieu.first();
        source = std::make_unique<DataSource>(&dm->TableLieu);
        nav = std::make_unique<DBNavigator>();
        nav->setDataSource(source.get());
    }
    // The navigator refers to the source, so it is released first.
    void TearDown() override {
        nav.reset();
        source.reset();
        DemoFolder::TearDown();
    }
    Table& lieux() { return dm->TableLieu; }
    bool actif(const char* nom) { return testsupport::widget<QToolButton>(nav.get(), QString::fromLatin1(nom))->isEnabled(); }

    std::unique_ptr<DataSource> source;
    std::unique_ptr<DBNavigator> nav;
};

TEST_F(Navigator, ButtonsFollowThePositionAndTheState) {
    struct Cas {
        const char* ou;
        std::function<void(Table&)> place;
        bool first, next, post, edit;
    };
    // The first flag stands for First and Prior, next for Next and Last, and post for Post and
    // Cancel. Insert is enabled exactly when Post is not.
    const std::vector<Cas> cas = {
        {"first record", [](Table& t) { t.first(); }, false, true, false, true},
        {"middle", [](Table& t) { t.first(); t.next(); }, true, true, false, true},
        {"last record", [](Table& t) { t.last(); }, true, false, false, true},
        {"editing", [](Table& t) { t.first(); t.edit(); }, false, false, true, false},
        {"inserting", [](Table& t) { t.insert(); }, false, false, true, false},
    };
    // At least three records, so the middle case sits at neither end.
    ASSERT_GE(lieux().recordCount(), 3);
    for (const Cas& c : cas) {
        // Each case starts in browse mode, dropping the edit or insert the previous case left
        // open.
        if (source->isEditing()) source->cancel();
        c.place(lieux());
        EXPECT_EQ(actif("First"), c.first) << c.ou;
        EXPECT_EQ(actif("Prior"), c.first) << c.ou;
        EXPECT_EQ(actif("Next"), c.next) << c.ou;
        EXPECT_EQ(actif("Last"), c.next) << c.ou;
        EXPECT_EQ(actif("Post"), c.post) << c.ou;
        EXPECT_EQ(actif("Cancel"), c.post) << c.ou;
        EXPECT_EQ(actif("Edit"), c.edit) << c.ou;
        EXPECT_EQ(actif("Insert"), !c.post) << c.ou;
    }
}

TEST_F(Navigator, ActionsRunBetweenTheWindowsStepsAndAStopLeavesTheRecord) {
    std::vector<DBNavigator::Bouton> avant;
    QSignalSpy apres(nav.get(), &DBNavigator::clicked);
    // The hook records each button before its action. Throwing AbortError for Last stops that
    // action before it runs.
    nav->avant = [&](DBNavigator::Bouton b) {
        avant.push_back(b);
        if (b == DBNavigator::Last) throw store::AbortError();
    };
    testsupport::widget<QToolButton>(nav.get(), QStringLiteral("Next"))->click();
    // Next moves the handle from record 1 to record 2, then clicked is emitted once with Next.
    EXPECT_EQ(lieux().recNo(), 2);
    ASSERT_EQ(apres.count(), 1);
    EXPECT_EQ(apres.at(0).at(0).value<DBNavigator::Bouton>(), DBNavigator::Next);

    // Stopped before it ran: the handle stays and nothing is signalled.
    EXPECT_FALSE(nav->clique(DBNavigator::Last));
    EXPECT_EQ(lieux().recNo(), 2);
    EXPECT_EQ(apres.count(), 1);
    EXPECT_EQ(avant, (std::vector<DBNavigator::Bouton>{DBNavigator::Next, DBNavigator::Last}));
}

TEST_F(Navigator, AFailedPostKeepsTheEditAndShowsTheStoresMessage) {
    // Two units with the same key: the store refuses the second (the units have no hook of
    // their own that would answer the refusal).
    Table& unites = dm->TableUnit;
    unites.first();
    DataSource src(&unites);
    nav->setDataSource(&src);
    const QString premier = unites.field("Unite").asString();
    unites.next();
    ASSERT_TRUE(nav->clique(DBNavigator::Edit));
    // The second unit gets the first unit's key, so the store refuses the post.
    unites.field("Unite").setAsString(premier);
    QSignalSpy apres(nav.get(), &DBNavigator::clicked);
    EXPECT_FALSE(nav->clique(DBNavigator::Post));
    EXPECT_EQ(apres.count(), 0);
    EXPECT_EQ(unites.state(), Table::State::Edit);
    ASSERT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_TRUE(actif("Post"));
    // Moving away tries the post first and stays when it fails.
    EXPECT_FALSE(nav->clique(DBNavigator::Next));
    EXPECT_EQ(unites.state(), Table::State::Edit);
    EXPECT_TRUE(nav->clique(DBNavigator::Cancel));
    EXPECT_EQ(unites.state(), Table::State::Browse);
    EXPECT_NE(unites.field("Unite").asString(), premier);
    // The navigator is pointed back at the fixture's source before the local src goes out of
    // scope.
    nav->setDataSource(source.get());
}

TEST_F(Navigator, DeleteAsksItsQuestionAndHiddenButtonsAreCounted) {
    const int avant = lieux().recordCount();
    // With a confirmation text set, Delete asks the presenter. The scripted "no" leaves the count
    // unchanged, then "yes" removes one record.
    nav->setConfirmationSuppression(QStringLiteral("Supprimer ?"));
    presenter.expectQuestion(false);
    EXPECT_FALSE(nav->clique(DBNavigator::Delete));
    EXPECT_EQ(lieux().recordCount(), avant);
    presenter.expectQuestion(true);
    EXPECT_TRUE(nav->clique(DBNavigator::Delete));
    EXPECT_EQ(lieux().recordCount(), avant - 1);

    // Only the five listed buttons stay visible; the rest are hidden but still exist, so
    // bouton(Edit) can be queried.
    nav->setBoutonsVisibles({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last,
                             DBNavigator::Refresh});
    EXPECT_EQ(nav->nombreBoutonsVisibles(), 5);
    EXPECT_TRUE(nav->bouton(DBNavigator::Edit)->isHidden());
    EXPECT_FALSE(nav->bouton(DBNavigator::Refresh)->isHidden());
}


TEST_F(Navigator, LookupListOfSeveralColumnsShowsTheFirstAndWritesTheKey) {
    DataSource articles(&dm->TableArticle);
    dm->TableArticle.first();
    DBLookupComboBox lieu;
    // The list shows Lieu then Designation. The closed box shows the first column, here equal to
    // the article's key.
    lieu.setListSource(&lieux(), QStringLiteral("Lieu"), QStringList{QStringLiteral("Lieu"), QStringLiteral("Designation")});
    lieu.setDataSource(&articles);
    lieu.setDataField(QStringLiteral("LIEU"));
    ASSERT_GE(lieu.currentIndex(), 0);
    EXPECT_EQ(lieu.currentText(), dm->TableArticle.field("LIEU").asString());
    auto* vue = qobject_cast<QTableView*>(lieu.view());
    ASSERT_NE(vue, nullptr);
    EXPECT_FALSE(vue->isColumnHidden(1));

    // The other order of columns: the closed box shows the designation, the key is unchanged.
    lieu.setListFields({QStringLiteral("Designation"), QStringLiteral("Lieu")});
    EXPECT_EQ(lieu.currentText(), lieu.listModel()->text(lieu.currentIndex(), QStringLiteral("Designation")));
    EXPECT_EQ(lieu.keyValue().toString(), dm->TableArticle.field("LIEU").asString());
}

TEST_F(Navigator, LongLookupListFindsTheRecordThroughTheStoreWithoutMovingTheList) {
    // More locations than a list is read through for.
    {
        // The 1200 locations are added in one unit of work and committed once; keys run from Z0000
        // to Z1199, padded to four digits.
        store::UnitOfWork unite;
        for (int i = 0; i < 1200; ++i) {
            lieux().append();
            lieux().field("Lieu").setAsString(QStringLiteral("Z%1").arg(i, 4, 10, QLatin1Char('0')));
            lieux().field("Designation").setAsString(QStringLiteral("Rayon %1").arg(i));
            lieux().post();
        }
        unite.commit();
    }
    lieux().first();
    DataSource articles(&dm->TableArticle);
    dm->TableArticle.first();
    // The key is set through the article's source before the combo is bound, so binding has to
    // find Z1107 in the long list.
    ASSERT_TRUE(articles.setFieldValue(QStringLiteral("LIEU"), QStringLiteral("Z1107")));
    DBLookupComboBox lieu;
    lieu.setListSource(&lieux(), QStringLiteral("Lieu"), QStringList{QStringLiteral("Lieu"), QStringLiteral("Designation")});
    lieu.setDataSource(&articles);
    lieu.setDataField(QStringLiteral("LIEU"));
    EXPECT_EQ(lieu.sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ASSERT_GE(lieu.currentIndex(), 0);
    EXPECT_EQ(lieu.currentText(), QStringLiteral("Z1107"));
    EXPECT_EQ(lieu.keyValue().toString(), QStringLiteral("Z1107"));
    // Finding it left the list's handle where it was.
    EXPECT_EQ(lieux().recNo(), 1);
    // A key the list does not hold shows nothing.
    ASSERT_TRUE(articles.setFieldValue(QStringLiteral("LIEU"), QStringLiteral("ABSENT")));
    EXPECT_EQ(lieu.currentIndex(), -1);

    // Letters typed in one go make one beginning, found by the store, as typed or else whatever
    // the case; the record found is written into the field.
    QTest::keyClicks(&lieu, QStringLiteral("Z11"));
    EXPECT_EQ(lieu.currentText(), QStringLiteral("Z1100"));
    EXPECT_EQ(dm->TableArticle.field("LIEU").asString(), QStringLiteral("Z1100"));
    // Waiting longer than the keyboard input interval makes the next letters start a new prefix
    // instead of extending "Z11".
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // Lowercase "z05" finds Z0500 through the case-insensitive match, again without moving the
    // list's handle from record 1.
    QTest::keyClicks(&lieu, QStringLiteral("z05"));
    EXPECT_EQ(lieu.currentText(), QStringLiteral("Z0500"));
    EXPECT_EQ(lieux().recNo(), 1);
    articles.cancel();
}
