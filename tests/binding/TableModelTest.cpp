/*
 * Checks binding::TableModel against the demo folder's article handle. Each case builds a model
 * over that handle, moves or edits through either side, and compares rows, roles, flags and
 * signals with what the handle reads itself. Model rows are 0-based while the handle's record
 * numbers are 1-based, so row r always stands for record r + 1. Where a QAbstractItemModelTester
 * runs in Warning mode, a ModelFailures object is created before it, so every contract break it
 * logs is gathered and reported by the last expectation.
 */
#include "core/binding/TableModel.h"
#include "core/types/NumberFormat.h"
#include "tests/binding/BindingFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using binding::TableModel;
using store::Table;

namespace {

// Collects what the model tester reports, so that a broken contract fails the test with its text.
class ModelFailures {
public:
    // Clears the shared list before installing the handler, so messages left by an earlier case
    // are not counted; the handler it replaces is kept for the destructor.
    ModelFailures() {
        failures().clear();
        previous_ = qInstallMessageHandler(&ModelFailures::handler);
    }
    // Puts back whichever handler was installed when this object was built, so objects on the
    // stack unwind in the right order.
    ~ModelFailures() { qInstallMessageHandler(previous_); }
    // A function-local static gives the static handler, which has no instance, and every
    // ModelFailures object one shared list.
    static QStringList& failures() {
        static QStringList f;
        return f;
    }

private:
    // Keeps warnings and worse whose category begins with "qt.modeltest", the tester's category;
    // debug messages and every other category are dropped and are not passed on to the previous
    // handler.
    static void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
        if (type != QtDebugMsg && ctx.category && QByteArray(ctx.category).startsWith("qt.modeltest"))
            failures() << msg;
    }
    QtMessageHandler previous_;
};

// What the handle itself holds at a record number, read by moving it (and back), written as a
// grid shows it: money in the currency format.
QString parDeplacement(Table& t, int recNo, const QString& field) {
    // The record number is saved and restored, so building an expected value never moves the
    // handle that the model is being compared with.
    const int avant = t.recNo();
    t.setRecNo(recNo);
    const store::Field f = t.field(field);
    // Currency with a value goes through numberformat::money so the expected text matches the
    // grid's money text; a null currency field and every other type use asString.
    const QString s = f.type() == store::FieldType::Currency && !f.isNull() ? numberformat::money(f.asMoney())
                                                                            : f.asString();
    t.setRecNo(avant);
    return s;
}

// The order matters: column c in the cases reads kColonnes[c], so column 2 is QUANTITE, 3
// DATE_CREATION and 4 PRIX_ACHAT.
const QStringList kColonnes{QStringLiteral("CODE_ARTICLE"), QStringLiteral("DESIGNATION"),
                            QStringLiteral("QUANTITE"), QStringLiteral("DATE_CREATION"),
                            QStringLiteral("PRIX_ACHAT")};

} // namespace

class TableModelArticles : public DemoFolder {
protected:
    // The model and the direct reads share this one handle, so any move the model makes shows up
    // in recNo().
    Table& art() { return dm->TableArticle; }
};

TEST_F(TableModelArticles, ShowsTheViewWithoutMovingTheHandle) {
    ModelFailures failures;
    TableModel model(art(), kColonnes);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);

    art().first();
    ASSERT_EQ(model.rowCount(), art().recordCount());
    // The demo article table holds 300 records, and the sampled rows and the bounds checks below
    // depend on it.
    ASSERT_EQ(model.rowCount(), 300);
    EXPECT_EQ(model.columnCount(), 5);
    // Column 0 shows a display label while DESIGNATION shows the raw field name; the vertical
    // header is 1-based, so row 4 is titled "5".
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code article"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESIGNATION"));
    EXPECT_EQ(model.headerData(4, Qt::Vertical).toString(), QStringLiteral("5"));

    // The first, second, a middle and the last row are each compared with record row + 1, read by
    // moving the handle.
    for (int row : {0, 1, 37, 150, 299})
        for (int c = 0; c < model.columnCount(); ++c)
            EXPECT_EQ(model.data(model.index(row, c)).toString(),
                      parDeplacement(art(), row + 1, kColonnes[c]))
                << row << " " << c;
    // Reading the rows left the handle where it was.
    EXPECT_EQ(art().recNo(), 1);
    // currentRow mirrors the handle: record 1 is row 0.
    EXPECT_EQ(model.currentRow(), 0);
    // Numbers to the right, and the value role gives the field's value.
    EXPECT_EQ(model.data(model.index(3, 2), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    // The handle is put on record 4 so that the direct reads below match model row 3; ValueRole
    // returns the typed value (a double, a QDate) rather than display text.
    art().setRecNo(4);
    EXPECT_EQ(model.data(model.index(3, 4), TableModel::ValueRole).toDouble(),
              art().field("PRIX_ACHAT").asFloat());
    EXPECT_EQ(model.data(model.index(3, 3), TableModel::ValueRole).toDate(),
              art().field("DATE_CREATION").asDate());
    // On failure, prints the tester's collected messages one per line.
    EXPECT_TRUE(failures.failures().isEmpty()) << failures.failures().join('\n').toStdString();
}

TEST_F(TableModelArticles, CalculatedFieldsAreWorkedOutForEveryRow) {
    // Each row's own values, not the current record's, feed the hook.
    art().onCalcFields = [](Table& t) { t.field("PRIX_HT").setAsFloat(t.field("QUANTITE").asFloat() * 2); };
    // The hook doubles QUANTITE into PRIX_HT; with a QUANTITE of 7, the model must show 14 for
    // that row even though the handle sits on record 1.
    art().first();
    TableModel model(art(), QStringList{QStringLiteral("QUANTITE"), QStringLiteral("PRIX_HT")});
    for (int row : {0, 5, 299}) {
        const double q = model.value(row, QStringLiteral("QUANTITE")).toDouble();
        EXPECT_DOUBLE_EQ(model.value(row, QStringLiteral("PRIX_HT")).toDouble(), q * 2) << row;
    }
    // After reading other rows the handle is back on record 1, and its own calculated field still
    // matches its own quantity.
    EXPECT_EQ(art().recNo(), 1);
    EXPECT_DOUBLE_EQ(art().field("PRIX_HT").asFloat(), art().field("QUANTITE").asFloat() * 2);
    // The calculated column is never edited.
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(TableModelArticles, RangeAndFilterResetTheModelToTheNewView) {
    ModelFailures failures;
    TableModel model(art(), kColonnes);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // Counts modelReset, the signal by which the model takes up a new view of the table.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    art().setIndexName(QStringLiteral("LIEU"));
    art().first();
    const QString lieu = art().field("LIEU").asString();
    // Equal low and high bounds on the LIEU index keep only the first record's place; the asserts
    // below require this to be a non-empty strict subset of the 300 records.
    art().setRange({lieu}, {lieu});
    const int dansLieu = art().recordCount();
    ASSERT_GT(dansLieu, 0);
    ASSERT_LT(dansLieu, 300);
    EXPECT_EQ(model.rowCount(), dansLieu);
    // At least one reset, since the index change and the range may each reset the model.
    EXPECT_GE(resets.count(), 1);
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_EQ(model.text(r, QStringLiteral("LIEU")), lieu);

    art().cancelRange();
    // The filter compares QUANTITE with a quoted literal; the check below compares numerically
    // against 10.
    art().setFilter(QStringLiteral("QUANTITE > '10'"));
    art().setFiltered(true);
    // Cancelling the range and filtering both reach the model, whose row count follows the
    // handle's count each time.
    EXPECT_EQ(model.rowCount(), art().recordCount());
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_GT(model.value(r, QStringLiteral("QUANTITE")).toDouble(), 10);
    art().setFiltered(false);
    EXPECT_EQ(model.rowCount(), 300);

    // Screen updates suspended: one reset when they come back, none before.
    const int avant = resets.count();
    // With controls disabled, the filter change is held back and the model keeps its old rows
    // until enableControls.
    art().disableControls();
    art().setFilter(QStringLiteral("QUANTITE < '5'"));
    art().setFiltered(true);
    EXPECT_EQ(resets.count(), avant);
    art().enableControls();
    // Exactly one reset for all changes made while controls were disabled.
    EXPECT_EQ(resets.count(), avant + 1);
    EXPECT_EQ(model.rowCount(), art().recordCount());
    EXPECT_TRUE(failures.failures().isEmpty()) << failures.failures().join('\n').toStdString();
}

TEST_F(TableModelArticles, EditAndPostThroughTheModel) {
    ModelFailures failures;
    TableModel model(art(), kColonnes);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // currentRowChanged carries the new row, which is read as the signal's first argument.
    QSignalSpy rows(&model, &TableModel::currentRowChanged);
    art().first();

    const QModelIndex cell = model.index(5, 1);
    ASSERT_TRUE(model.flags(cell) & Qt::ItemIsEditable);
    const QString code = model.text(5, QStringLiteral("CODE_ARTICLE"));
    // Writing into row 5 moves the handle to record 6 and puts it in Edit, and the model announces
    // row 5 as current.
    ASSERT_TRUE(model.setData(cell, QStringLiteral("Tournevis d'essai")));
    EXPECT_EQ(art().state(), Table::State::Edit);
    EXPECT_EQ(art().recNo(), 6);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().at(0).toInt(), 5);
    // The buffer is shown before the post.
    EXPECT_EQ(model.data(cell).toString(), QStringLiteral("Tournevis d'essai"));
    bool ligneSignalee = false;
    for (const auto& args : changes)
        ligneSignalee |= args.at(0).toModelIndex().row() <= 5 && args.at(1).toModelIndex().row() >= 5;
    EXPECT_TRUE(ligneSignalee);

    art().post();
    EXPECT_EQ(model.data(cell).toString(), QStringLiteral("Tournevis d'essai"));
    // A second handle on the same folder reads the file, proving the post reached storage and not
    // only the buffer.
    Table autre(*tables::byHandle(QStringLiteral("TableArticle")));
    autre.setFolder(folders.data);
    autre.open();
    ASSERT_TRUE(autre.findKey({code}));
    EXPECT_EQ(autre.field("DESIGNATION").asString(), QStringLiteral("Tournevis d'essai"));

    // A change of the order's field moves the record: the model shows it at its new place and
    // its current row follows the handle.
    art().setIndexName(QStringLiteral("RefConstruc"));
    art().setRecNo(100);
    const QString deplace = art().field("CODE_ARTICLE").asString();
    art().edit();
    // Under the RefConstruc order a reference of "0000" is expected to sort first, so record 100
    // moves to record 1 after the post.
    art().field("REFERENCE").setAsString(QStringLiteral("0000"));
    art().post();
    EXPECT_EQ(art().recNo(), 1);
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(model.text(0, QStringLiteral("CODE_ARTICLE")), deplace);
    EXPECT_EQ(rows.last().at(0).toInt(), 0);

    // A deletion and a new record change the count.
    art().deleteRecord();
    // After one deletion, the model reports 299 rows.
    EXPECT_EQ(model.rowCount(), 299);
    EXPECT_TRUE(failures.failures().isEmpty()) << failures.failures().join('\n').toStdString();
}

TEST_F(TableModelArticles, CurrentRowAndHandleFollowEachOther) {
    TableModel model(art(), kColonnes);
    QSignalSpy rows(&model, &TableModel::currentRowChanged);
    art().first();
    // Row 10 moves the handle to record 11; next() then puts it on record 12, which the model
    // reports as row 11.
    ASSERT_TRUE(model.setCurrentRow(10));
    EXPECT_EQ(art().recNo(), 11);
    art().next();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().at(0).toInt(), 11);
    EXPECT_EQ(model.currentRow(), 11);
    EXPECT_EQ(model.bookmarkAt(11), art().bookmark());
    // Row 300 lies past the last row: bookmarkAt gives 0, and setCurrentRow refuses it just as it
    // refuses -1.
    EXPECT_EQ(model.bookmarkAt(300), 0);
    EXPECT_FALSE(model.setCurrentRow(300));
    EXPECT_FALSE(model.setCurrentRow(-1));
}

TEST_F(TableModelArticles, RefusedPostKeepsTheHandleAndTellsWhy) {
    TableModel model(art(), kColonnes);
    QSignalSpy rows(&model, &TableModel::currentRowChanged);
    art().setRecNo(3);
    art().edit();
    art().field("REFERENCE").clear(); // a required field
    rows.clear();
    // Leaving the record posts the pending edit first; with the required field empty the post
    // fails, so the move is refused and the handle keeps record 3 in Edit.
    EXPECT_FALSE(model.setCurrentRow(20));
    EXPECT_EQ(art().state(), Table::State::Edit);
    EXPECT_EQ(art().recNo(), 3);
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("Le champ 'REFERENCE' doit avoir une valeur")});
    // The views that asked for row 20 are told to go back to row 2.
    ASSERT_FALSE(rows.isEmpty());
    // Row 2 is record 3, where the handle stayed.
    EXPECT_EQ(rows.last().at(0).toInt(), 2);

    // A value that does not convert is refused with the store's message, the buffer unchanged.
    presenter.shown.clear();
    const double avant = art().field("QUANTITE").asFloat();
    // Column 2 is QUANTITE; "douze" does not convert, so setData fails with one error and the
    // buffer keeps its number.
    EXPECT_FALSE(model.setData(model.index(2, 2), QStringLiteral("douze")));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_EQ(art().field("QUANTITE").asFloat(), avant);
    // Drops the pending edit so the handle returns to Browse.
    art().cancel();
}

TEST_F(TableModelArticles, ClosedHandleAndReadOnlyModel) {
    TableModel model(art(), kColonnes);
    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("x")));
    EXPECT_EQ(art().state(), Table::State::Browse);
    // The spy is created after setReadOnly, so only the reset caused by close() is counted, and
    // exactly one is expected.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    art().close();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.currentRow(), -1);
    // A model destroyed before its handle leaves no observer behind.
    {
        TableModel court(dm->TableLieu);
        EXPECT_GT(court.rowCount(), 0);
    }
    // The handle is moved after court is gone; if court had still been registered as an observer,
    // this move would reach a destroyed model.
    dm->TableLieu.first();
}
