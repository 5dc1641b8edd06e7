/*
 * Adds to the table model one trailing row that exists only while the handle is in insert state,
 * and gives such grids line-edit cell editors. The model's own observer, registered after the base
 * class's, adds or removes that row at index TableModel::rowCount(). data and setData send that
 * row to the handle's insert buffer and every other row to the base. The delegate leaves painting
 * to another delegate and tracks its open editor, so commit and abandon can close it from outside
 * the view.
 */
#include "core/binding/EditableGrid.h"

#include "core/binding/FieldText.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QLineEdit>

using store::StoreError;
using store::Table;

namespace binding {

InsertRowModel::InsertRowModel(Table& table, std::vector<Column> columns, QObject* parent)
    : TableModel(table, std::move(columns), parent) {
    // An insert already under way when the model is built shows its row at once.
    insertRow_ = inserting();
    std::weak_ptr<bool> alive = alive_;
    observer_ = table.addObserver([this, alive](Table::Event e) {
        if (auto a = alive.lock(); a && *a) followTable(e);
    });
}

InsertRowModel::~InsertRowModel() {
    *alive_ = false;
    table().removeObserver(observer_);
}

bool InsertRowModel::isUpperCase(int column) const {
    const auto c = static_cast<size_t>(column);
    return column >= 0 && c < upperCase_.size() && upperCase_[c];
}

int InsertRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : TableModel::rowCount() + (insertRow_ ? 1 : 0);
}

QVariant InsertRowModel::data(const QModelIndex& index, int role) const {
    if (!isInsertRow(index)) return TableModel::data(index, role);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != ValueRole)
        return TableModel::data(index, role);
    const int fi = fieldIndexAt(index.column());
    // Read from the handle's buffer, not from the row cache, which never holds the insert row.
    if (fi < 0 || table().state() != Table::State::Insert) return {};
    const store::FieldDef& def = table().definition().fields[static_cast<size_t>(fi)];
    const QVariant& v = table().valueAt(fi);
    if (role == ValueRole) return publicValue(def, v);
    if (role == Qt::EditRole) return editText(def, v);
    return displayText(def, v);
}

bool InsertRowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // Capitals are applied before the comparison, so "abc" typed over "ABC" counts as unchanged
    // and starts no edit.
    const QVariant v = isUpperCase(index.column()) ? QVariant(value.toString().toUpper()) : value;
    if (!isInsertRow(index)) {
        if (v.toString() == data(index, Qt::EditRole).toString()) return true;
        return TableModel::setData(index, v, role);
    }
    const int fi = fieldIndexAt(index.column());
    if (fi < 0 || table().state() != Table::State::Insert) return false;
    const store::FieldDef& def = table().definition().fields[static_cast<size_t>(fi)];
    try {
        // The handle is already inserting, so the value goes straight into its buffer with no row
        // move and no edit().
        table().field(fi).setValue(typedValue(def, v));
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        return false;
    }
    return true;
}

bool InsertRowModel::isInsertRow(const QModelIndex& index) const {
    // With a base count of 5, the insert row is row 5, the sixth.
    return insertRow_ && index.isValid() && index.row() == TableModel::rowCount();
}

bool InsertRowModel::inserting() const {
    return table().isOpen() && table().state() == Table::State::Insert;
}

int InsertRowModel::fieldIndexAt(int column) const {
    return table().definition().fieldIndex(fieldName(column));
}

void InsertRowModel::followTable(Table::Event e) {
    const bool insertion = inserting();
    const int row = TableModel::rowCount();
    if (insertion != insertRow_) {
        if (insertion) {
            beginInsertRows(QModelIndex(), row, row);
            insertRow_ = true;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), row, row);
            insertRow_ = false;
            endRemoveRows();
        }
        return;
    }
    // While inserting, a record change refreshes only the extra row's cells.
    if (insertion && e == Table::Event::RecordChanged && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

CellDelegate::CellDelegate(QAbstractItemDelegate* painter, const InsertRowModel& model, QObject* parent)
    : QStyledItemDelegate(parent), painter_(painter), model_(model) {}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    painter_->paint(painter, option, index);
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("EditeurCellule"));
    edit->setFrame(false);
    const store::FieldDef* def = model_.table().definition().field(model_.fieldName(index.column()));
    // Text fields cap typing at their declared width.
    if (def && def->type == store::FieldType::Text) edit->setMaxLength(def->textWidth());
    if (model_.isUpperCase(index.column())) majuscules(edit);
    // Kept in a QPointer, which clears itself if the view deletes the editor.
    editor_ = edit;
    return edit;
}

void CellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor == editor_) editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void CellDelegate::commit() {
    if (QWidget* e = editor_) {
        // commitData makes the view write the editor's text into the model before closeEditor
        // closes it.
        emit commitData(e);
        emit closeEditor(e, QAbstractItemDelegate::NoHint);
    }
}

void CellDelegate::abandon() {
    // RevertModelCache closes the editor without committing, so the typed text is dropped.
    if (QWidget* e = editor_) emit closeEditor(e, QAbstractItemDelegate::RevertModelCache);
}

} // namespace binding
