#pragma once

#include "core/store/Table.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace binding {

// One column of a grid: a field of the handle and how the grid shows it.
struct Column {
    QString field;
    QString title; // the field's display label when empty
    bool readOnly = false;
    bool bold = false;
};

// A table model over a handle's current view: one row per record of the view, in its order;
// one column per chosen field. Records are read when a view asks for them, without moving the
// handle. The model follows the handle: a new view (order, range, filter, link, refresh,
// deletion) resets it, changed values emit dataChanged. The record being edited shows its
// buffer; a record being inserted is not among the rows until it is posted.
// The display role shows a value as its table declares it (money in the regional currency
// format, some numbers with fewer significant digits); the edit role gives the plain number an
// editor starts from.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        // The field's value as Field::value() gives it (money as a number, dates as QDate).
        ValueRole = Qt::UserRole + 1,
        // The record number in the view (1-based).
        RecNoRole,
    };

    // Every field of the handle, in declaration order.
    explicit TableModel(store::Table& table, QObject* parent = nullptr);
    TableModel(store::Table& table, const QStringList& fields, QObject* parent = nullptr);
    TableModel(store::Table& table, std::vector<Column> columns, QObject* parent = nullptr);
    ~TableModel() override;

    store::Table& table() const { return *table_; }
    const std::vector<Column>& columns() const { return columns_; }
    void setColumns(std::vector<Column> columns);
    // The column showing a field (without regard to case); -1 when none does.
    int columnOf(const QString& field) const;
    QString fieldName(int column) const;
    // A read-only model never edits the handle.
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isReadOnly() const { return readOnly_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves the handle to the row, puts it in edit mode and assigns the text to the field (a
    // number with or without currency symbol and thousands separators); a refusal shows the
    // store's message and returns false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The row of the handle's current record; -1 when it has none.
    int currentRow() const;
    // Moves the handle to a row (a pending change is posted first). A failure shows the
    // store's message, leaves the handle where it was and returns false.
    bool setCurrentRow(int row);
    // The bookmark of a row's record, for the handle's gotoBookmark(); 0 for no record.
    store::Table::Bookmark bookmarkAt(int row) const;
    // The value (as ValueRole) and the text (as DisplayRole) of one field of a row.
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const;

    // A field's value as the grid shows it, from the value the handle keeps (see FieldText.h).
    static QString displayText(const store::FieldDef& field, const QVariant& kept, int significantDigits = 0);
    static QVariant publicValue(const store::FieldDef& field, const QVariant& kept);

signals:
    // The handle moved to another record (or the view changed under it).
    void currentRowChanged(int row);

private:
    void attach();
    void onTableEvent(store::Table::Event e);
    void resetFromTable();
    int countNow() const;
    // The kept values of a row's record; nullptr when it has none.
    const std::vector<QVariant>* recordOf(int row) const;
    int fieldIndexOf(int column) const;
    void resolveColumns();
    void noteCurrentRow();
    void backToHandle();

    store::Table* table_;
    std::vector<Column> columns_;
    std::vector<int> fieldIndexes_; // handle field index per column, -1 when unknown
    std::vector<int> digits_;       // significant digits the table declares per column, 0 for none
    bool readOnly_ = false;
    int count_ = 0;
    int lastRow_ = -1;
    int observer_ = 0;
    std::shared_ptr<bool> alive_;
    mutable QHash<int, std::vector<QVariant>> cache_;
};

} // namespace binding
