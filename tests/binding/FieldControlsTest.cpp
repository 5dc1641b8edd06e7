/*
 * Tests the data-aware controls of DBControls bound to the demo article table through a
 * DataSource. The DBEdit cases cover display, writing on each keystroke, number conversion with a
 * message at the end of input, and read-only rules; the others cover memo, check box and combo
 * writes, and a lookup combo that lists another table but writes its key. They also cover wheel
 * stepping in combos, and the destruction of either the source or the control first. Messages are
 * checked through the fixture's presenter.
 */
#include "core/binding/DBControls.h"
#include "core/binding/DataSource.h"
#include "tests/binding/BindingFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace binding;
using store::Table;

namespace {

// Unlike the grid helper, the event goes to the widget itself: a combo box has no scroll viewport.
void roue(QWidget* w, int delta) {
    const QPointF centre(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(centre, w->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

class FieldControls : public DemoFolder {
protected:
    void SetUp() override {
        DemoFolder::SetUp();
        // The handle is placed on the first record before the DataSource exists, so every control
        // binds to a known record.
        art().first();
        source = std::make_unique<DataSource>(&art());
    }
    void TearDown() override {
        // The source refers to a table of the data module, so it goes before DemoFolder::TearDown
        // releases the module.
        source.reset();
        DemoFolder::TearDown();
    }
    Table& art() { return dm->TableArticle; }
    std::unique_ptr<DataSource> source;
};

TEST_F(FieldControls, EditShowsTheRecordAndWritesTheBuffer) {
    DBEdit edit;
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("DESIGNATION"));
    EXPECT_EQ(edit.text(), art().field("DESIGNATION").asString());
    EXPECT_FALSE(edit.isReadOnly());
    // The maximum length comes from the field's declared size.
    EXPECT_EQ(edit.maxLength(), 50);

    art().next();
    EXPECT_EQ(edit.text(), art().field("DESIGNATION").asString());

    edit.selectAll();
    // With auto edit on, the first keystroke puts the table in Edit, and each keystroke writes the
    // whole text into the record buffer.
    QTest::keyClicks(&edit, QStringLiteral("Pince coupante"));
    EXPECT_EQ(art().state(), Table::State::Edit);
    EXPECT_EQ(art().field("DESIGNATION").asString(), QStringLiteral("Pince coupante"));
    EXPECT_EQ(edit.text(), QStringLiteral("Pince coupante"));
    EXPECT_TRUE(source->post());
    EXPECT_EQ(art().state(), Table::State::Browse);
    EXPECT_EQ(art().field("DESIGNATION").asString(), QStringLiteral("Pince coupante"));

    // A cancelled edit shows the record again.
    QTest::keyClicks(&edit, QStringLiteral(" rouge"));
    EXPECT_EQ(art().state(), Table::State::Edit);
    source->cancel();
    EXPECT_EQ(edit.text(), QStringLiteral("Pince coupante"));
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(FieldControls, NumberIsWrittenWhenItConvertsAndRefusedWithAMessageOtherwise) {
    DBEdit edit;
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("QUANTITE"));
    const QString avant = edit.text();

    const double stock = art().field("QUANTITE").asFloat();
    edit.clear();
    // The French decimal comma: "12,5" converts, so the field holds 12.5 while typing, and ending
    // the input raises no message.
    QTest::keyClicks(&edit, QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(art().field("QUANTITE").asFloat(), 12.5);
    emit edit.editingFinished();
    EXPECT_TRUE(presenter.shown.empty());

    // Half typed values are quiet; the end of the input tells, and the part that converted along
    // the way is not left in the record: it holds what it held before this typing.
    edit.clear();
    // After "7,25" the field holds 7.25; the "x" does not convert but stays silent until
    // editingFinished. Then one error is shown, and both the field and the edit go back to 12.5,
    // the value from before this typing.
    QTest::keyClicks(&edit, QStringLiteral("7,25x"));
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_DOUBLE_EQ(art().field("QUANTITE").asFloat(), 7.25);
    emit edit.editingFinished();
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_DOUBLE_EQ(art().field("QUANTITE").asFloat(), 12.5);
    EXPECT_EQ(edit.text(), QStringLiteral("12,5"));
    source->cancel();
    // cancel then drops the edit entirely, back to the stock value read at the start.
    EXPECT_DOUBLE_EQ(art().field("QUANTITE").asFloat(), stock);
    EXPECT_EQ(edit.text(), avant);
}

TEST_F(FieldControls, ReadOnlyHandleOrFieldCannotBeTypedInto) {
    DBEdit edit;
    edit.setDataSource(source.get());
    edit.setDataField(QStringLiteral("DESIGNATION"));
    edit.setFieldReadOnly(true);
    EXPECT_TRUE(edit.isReadOnly());
    edit.setFieldReadOnly(false);
    EXPECT_FALSE(edit.isReadOnly());
    // With auto edit off, the edit stays read-only even when the field itself is not.
    source->setAutoEdit(false);
    source->setTable(&art()); // same table: nothing changes
    edit.setFieldReadOnly(false);
    EXPECT_TRUE(edit.isReadOnly());
    // A calculated field is never typed into.
    source->setAutoEdit(true);
    DBEdit calc;
    calc.setDataSource(source.get());
    calc.setDataField(QStringLiteral("PRIX_HT"));
    EXPECT_TRUE(calc.isReadOnly());
    // Without a data source, nothing is shown.
    DBEdit seul;
    seul.setDataField(QStringLiteral("DESIGNATION"));
    EXPECT_TRUE(seul.text().isEmpty());
    EXPECT_TRUE(seul.isReadOnly());
}

TEST_F(FieldControls, MemoCheckBoxAndComboWriteTheirFields) {
    DBMemo memo;
    memo.setDataSource(source.get());
    memo.setDataField(QStringLiteral("NOTE"));
    memo.setPlainText(QStringLiteral("ligne 1\nligne 2"));
    EXPECT_EQ(art().field("NOTE").asString(), QStringLiteral("ligne 1\nligne 2"));

    DBCheckBox obsolete;
    obsolete.setDataSource(source.get());
    obsolete.setDataField(QStringLiteral("OBSOLETE"));
    const bool etait = obsolete.isChecked();
    EXPECT_EQ(etait, art().field("OBSOLETE").asString() == QStringLiteral("True"));
    obsolete.click();
    EXPECT_EQ(art().field("OBSOLETE").asString(), etait ? QStringLiteral("False") : QStringLiteral("True"));

    // The combo writes on activated, which Qt emits only for user interaction, so the test emits
    // it by hand after setCurrentIndex.
    DBComboBox typique;
    typique.addItems({QStringLiteral("True"), QStringLiteral("False")});
    typique.setDataSource(source.get());
    typique.setDataField(QStringLiteral("TYPIQUE"));
    EXPECT_EQ(typique.currentText(), art().field("TYPIQUE").asString());
    const int autre = 1 - typique.currentIndex();
    typique.setCurrentIndex(autre);
    emit typique.activated(autre);
    EXPECT_EQ(art().field("TYPIQUE").asString(), typique.itemText(autre));
    EXPECT_TRUE(source->post());
}

TEST_F(FieldControls, LookupComboListsTheOtherTableAndWritesItsKey) {
    dm->TableLieu.first();
    DBLookupComboBox lieu;
    // The list comes from TableLieu, with "Lieu" as the key written into the article and
    // "Designation" as the text shown.
    lieu.setListSource(&dm->TableLieu, QStringLiteral("Lieu"), QStringLiteral("Designation"));
    lieu.setDataSource(source.get());
    lieu.setDataField(QStringLiteral("LIEU"));
    ASSERT_EQ(lieu.count(), dm->TableLieu.recordCount());
    ASSERT_GE(lieu.currentIndex(), 0);
    EXPECT_EQ(lieu.keyValue().toString(), art().field("LIEU").asString());
    EXPECT_EQ(lieu.currentText(), lieu.listModel()->text(lieu.currentIndex(), QStringLiteral("Designation")));

    // One notch towards the user is the down arrow: the next location, written as its key.
    const int avant = lieu.currentIndex();
    // The expected index stops at the last item, as a wheel turn past the end leaves the combo
    // where it is.
    const int attendu = avant + 1 < lieu.count() ? avant + 1 : avant;
    roue(&lieu, -120);
    EXPECT_EQ(lieu.currentIndex(), attendu);
    EXPECT_EQ(art().field("LIEU").asString(), lieu.listModel()->text(attendu, QStringLiteral("Lieu")));
    roue(&lieu, 120);
    EXPECT_EQ(lieu.currentIndex(), avant);

    // Another record shows its own location.
    source->post();
    art().last();
    EXPECT_EQ(lieu.keyValue().toString(), art().field("LIEU").asString());
}

TEST_F(FieldControls, WheelOnTheComboMovesOneItemPerNotch) {
    struct Cas {
        int depart;
        int delta;
        int attendu;
    };
    // With five items at indices 0 to 4: -360 from 1 is three notches down, 4. Steps stop at
    // either end, and a half notch is remembered but not applied.
    const Cas cas[] = {
        {0, -120, 1}, // towards the user: down
        {2, 120, 1},  // away: up
        {1, -360, 4}, // three notches
        {4, -120, 4}, // the last item stays
        {0, 120, 0},  // the first too
        {1, -60, 1},  // half a notch does nothing yet
    };
    for (const Cas& c : cas) {
        DBComboBox combo;
        combo.addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                        QStringLiteral("E")});
        combo.setDataSource(source.get());
        combo.setDataField(QStringLiteral("MARQUE"));
        combo.setCurrentIndex(c.depart);
        roue(&combo, c.delta);
        EXPECT_EQ(combo.currentIndex(), c.attendu) << c.depart << " " << c.delta;
        // The field is only checked when the index moved; an unmoved combo need not have written
        // anything.
        if (c.attendu != c.depart) {
            EXPECT_EQ(art().field("MARQUE").asString(), combo.itemText(c.attendu));
        }
        // Each case drops the edit the combo may have started, so the next case starts from the
        // same record.
        source->cancel();
    }
}

TEST_F(FieldControls, SourceDestroyedBeforeTheControlsAndControlsBeforeTheSource) {
    auto edit = std::make_unique<DBEdit>();
    edit->setDataSource(source.get());
    edit->setDataField(QStringLiteral("DESIGNATION"));
    // The source goes first: the edit must drop its pointer, and moving the table must no longer
    // reach it.
    source.reset();
    art().next(); // no source any more: nothing to reach
    EXPECT_EQ(edit->dataSource(), nullptr);
    source = std::make_unique<DataSource>(&art());
    edit->setDataSource(source.get());
    // Now the reverse: the control goes while the source lives, and a later move must not reach
    // the destroyed edit. No message may be shown either way.
    edit.reset();
    art().next();
    EXPECT_TRUE(presenter.shown.empty());
}
