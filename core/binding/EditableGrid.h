#pragma once

#include "core/binding/TableModel.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

class QLineEdit;

// What a grid that is typed into, rather than a form, needs from the binding layer: a model whose
// last row is the record being inserted, and cell editors that the window can write into the
// record or drop from outside the grid.
namespace binding {

// The handle's view, plus one row at the end for the record being inserted, which the plain model
// leaves out until it is posted. Letters typed into the capital columns become capitals.
class InsertRowModel : public TableModel {
public:
    InsertRowModel(store::Table& table, std::vector<Column> columns, QObject* parent = nullptr);
    ~InsertRowModel() override;

    // One flag per column, in order; the columns left out keep what is typed.
    void setUpperCase(std::vector<bool> columns) { upperCase_ = std::move(columns); }
    bool isUpperCase(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A cell left as it was starts no edit of the record; the insert row writes into the buffer of
    // the record being inserted (a refusal shows the store's message).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

protected:
    bool isInsertRow(const QModelIndex& index) const;

private:
    bool inserting() const;
    int fieldIndexAt(int column) const;
    // Runs after the plain model has followed the same event: the extra row comes and goes with
    // the insert state.
    void followTable(store::Table::Event e);

    std::vector<bool> upperCase_;
    bool insertRow_ = false;
    int observer_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The editors of the cells of such a grid: no longer than their text field allows, capitals where
// the model wants them. The rows are painted by the grid's own delegate, as every coloured grid
// paints them. The editor open may be written into the record or dropped from outside the grid:
// the navigator takes no focus from it.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(QAbstractItemDelegate* painter, const InsertRowModel& model, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    bool editorOpen() const { return editor_ != nullptr; }
    // What the open editor holds goes into the record; the editor closes.
    void commit();
    // The open editor closes, what it held dropped.
    void abandon();

private:
    QAbstractItemDelegate* painter_;
    const InsertRowModel& model_;
    mutable QPointer<QWidget> editor_;
};

} // namespace binding
