/*
 * Presents a store handle as a Qt table model, with one row per record and one column per
 * configured field. Row values are read on demand through recordValuesAt and cached until a data,
 * state or record event. Between events, the row count stays in count_. The observer registered in
 * attach turns each handle event into a model reset, a dataChanged range or a currentRowChanged
 * signal. setData moves the handle to the edited row, starts an edit and writes the converted
 * value, so editing a cell edits the handle's current record.
 */
#include "core/binding/TableModel.h"

#include "core/binding/FieldText.h"
#include "core/types/Money.h"
#include "shared/Presenter.h"

#include <QFont>

namespace binding {

namespace {

// Rows kept read between two events of the handle; enough for a screen or two.
constexpr int kCacheRows = 256;

bool isNumeric(store::FieldType t) {
    // Every type other than text, memo and date counts as numeric, so it is right-aligned.
    return t != store::FieldType::Text && t != store::FieldType::Memo && t != store::FieldType::Date;
}

std::vector<Column> everyField(const store::Table& t) {
    std::vector<Column> cols;
    for (const auto& f : t.definition().fields)
        cols.push_back(Column{f.name, {}, false, false});
    return cols;
}

std::vector<Column> namedFields(const QStringList& fields) {
    std::vector<Column> cols;
    for (const QString& f : fields)
        cols.push_back(Column{f, {}, false, false});
    return cols;
}

} // namespace

TableModel::TableModel(store::Table& table, QObject* parent) : TableModel(table, everyField(table), parent) {}

TableModel::TableModel(store::Table& table, const QStringList& fields, QObject* parent)
    : TableModel(table, namedFields(fields), parent) {}

TableModel::TableModel(store::Table& table, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), table_(&table), columns_(std::move(columns)),
      alive_(std::make_shared<bool>(true)) {
    // Field indexes and digits are kept position for position with columns_; data and flags index
    // them by column.
    resolveColumns();
    attach();
}

TableModel::~TableModel() {
    *alive_ = false;
    table_->removeObserver(observer_);
}

void TableModel::attach() {
    // The handle copies its observers before calling them: a model destroyed by one of them
    // must not be reached through the copy.
    std::weak_ptr<bool> alive = alive_;
    observer_ = table_->addObserver([this, alive](store::Table::Event e) {
        if (auto a = alive.lock(); a && *a) onTableEvent(e);
    });
    // Starting count_ and lastRow_ in step with the handle lets the first event compare against
    // real values.
    count_ = countNow();
    lastRow_ = currentRow();
}

void TableModel::resolveColumns() {
    fieldIndexes_.clear();
    digits_.clear();
    const store::TableDef& def = table_->definition();
    for (const Column& c : columns_) {
        const int fi = def.fieldIndex(c.field);
        fieldIndexes_.push_back(fi);
        // An unknown field keeps index -1 and 0 digits; data and flags then treat the column as
        // empty and not editable.
        digits_.push_back(fi < 0 ? 0 : significantDigits(def, def.fields[static_cast<size_t>(fi)]));
    }
}

void TableModel::setColumns(std::vector<Column> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    resolveColumns();
    cache_.clear();
    count_ = countNow();
    endResetModel();
}

int TableModel::columnOf(const QString& field) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

QString TableModel::fieldName(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return {};
    return columns_[static_cast<size_t>(column)].field;
}

int TableModel::fieldIndexOf(int column) const {
    if (column < 0 || column >= static_cast<int>(fieldIndexes_.size())) return -1;
    return fieldIndexes_[static_cast<size_t>(column)];
}

int TableModel::countNow() const {
    if (!table_->isOpen()) return 0;
    try {
        return table_->recordCount();
    } catch (const store::StoreError&) {
        // A store error counts as no records, so views show an empty grid.
        return 0;
    }
}

int TableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

const std::vector<QVariant>* TableModel::recordOf(int row) const {
    if (row < 0 || row >= count_ || !table_->isOpen()) return nullptr;
    auto it = cache_.constFind(row);
    if (it == cache_.cend()) {
        std::vector<QVariant> values;
        try {
            values = table_->recordValuesAt(row);
        } catch (const store::StoreError&) {
            // Shown empty; the next event of the handle reads it again.
        }
        // When full, the whole cache is emptied rather than one row evicted: after rows 0 to 255
        // are cached, reading row 256 starts over with only that row.
        if (cache_.size() >= kCacheRows) cache_.clear();
        // A failed read is cached as an empty vector, so the row stays blank without a retry until
        // an event clears the cache.
        it = cache_.insert(row, std::move(values));
    }
    // An empty record gives nullptr, which every caller treats as no data.
    return it->empty() ? nullptr : &*it;
}

QString TableModel::displayText(const store::FieldDef& field, const QVariant& kept, int significantDigits) {
    return binding::displayText(field, kept, significantDigits);
}

QVariant TableModel::publicValue(const store::FieldDef& field, const QVariant& kept) {
    if (field.type == store::FieldType::Currency && !kept.isNull() && kept.isValid())
        return Money::fromRaw(kept.toLongLong()).toDouble();
    return kept;
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const int fi = fieldIndexOf(index.column());
    if (fi < 0) return {};
    const store::FieldDef& def = table_->definition().fields[static_cast<size_t>(fi)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case ValueRole: {
        const auto* rec = recordOf(index.row());
        // Also checked against the record's size, so a short or failed read is never indexed past
        // its end.
        if (!rec || fi >= static_cast<int>(rec->size())) return {};
        const QVariant& v = (*rec)[static_cast<size_t>(fi)];
        if (role == ValueRole) return publicValue(def, v);
        // The editor starts from the plain number, the view shows it as the table declares.
        if (role == Qt::EditRole) return editText(def, v);
        return displayText(def, v, digits_[static_cast<size_t>(index.column())]);
    }
    case RecNoRole:
        // Record numbers are 1-based: row 0 is record 1.
        return index.row() + 1;
    case Qt::TextAlignmentRole:
        return isNumeric(def.type) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (columns_[static_cast<size_t>(index.column())].bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Vertical headers number rows from 1.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= static_cast<int>(columns_.size())) return {};
    const Column& c = columns_[static_cast<size_t>(section)];
    // An explicit title wins, then the field's display label, and for an unknown field its raw
    // name.
    if (!c.title.isEmpty()) return c.title;
    const int fi = fieldIndexOf(section);
    if (fi < 0) return c.field;
    return table_->definition().fields[static_cast<size_t>(fi)].displayLabel();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const int fi = fieldIndexOf(index.column());
    // A cell is editable only when the model, the column, the field and the handle all allow it.
    const bool editable = !readOnly_ && fi >= 0 && !columns_[static_cast<size_t>(index.column())].readOnly &&
                          !table_->definition().fields[static_cast<size_t>(fi)].calculated &&
                          table_->access() != store::Table::Access::ReadOnly;
    if (editable) f |= Qt::ItemIsEditable;
    return f;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int fi = fieldIndexOf(index.column());
    // The handle moves to the row first, since edit() acts on its current record; a refused move
    // stops here.
    if (!setCurrentRow(index.row())) return false;
    try {
        table_->edit();
        const store::FieldDef& def = table_->definition().fields[static_cast<size_t>(fi)];
        table_->field(fi).setValue(typedValue(def, value));
    } catch (const store::StoreError& e) {
        MessageErreur(e.message());
        return false;
    } catch (const store::AbortError&) {
        return false;
    }
    return true;
}

int TableModel::currentRow() const {
    if (!table_->isOpen()) return -1;
    try {
        // recNo is 1-based, so record 1 maps to row 0; an error reads as no row, -1.
        return table_->recNo() - 1;
    } catch (const store::StoreError&) {
        return -1;
    }
}

bool TableModel::setCurrentRow(int row) {
    if (row < 0 || row >= count_ || !table_->isOpen()) return false;
    // A request for the current row skips setRecNo, except in insert state, where the move is
    // still made.
    if (row == currentRow() && table_->state() != store::Table::State::Insert) return true;
    try {
        table_->setRecNo(row + 1);
    } catch (const store::StoreError& e) {
        MessageErreur(e.message());
        backToHandle();
        return false;
    } catch (const store::AbortError&) {
        backToHandle();
        return false;
    }
    return true;
}

void TableModel::backToHandle() {
    // The views that asked for another row go back to the handle's.
    lastRow_ = currentRow();
    emit currentRowChanged(lastRow_);
}

store::Table::Bookmark TableModel::bookmarkAt(int row) const {
    // Out-of-range rows and store errors give bookmark 0.
    if (row < 0 || row >= count_ || !table_->isOpen()) return 0;
    try {
        return table_->bookmarkAt(row);
    } catch (const store::StoreError&) {
        return 0;
    }
}

QVariant TableModel::value(int row, const QString& field) const {
    const int fi = table_->definition().fieldIndex(field);
    const auto* rec = recordOf(row);
    if (fi < 0 || !rec || fi >= static_cast<int>(rec->size())) return {};
    return publicValue(table_->definition().fields[static_cast<size_t>(fi)], (*rec)[static_cast<size_t>(fi)]);
}

QString TableModel::text(int row, const QString& field) const {
    const int fi = table_->definition().fieldIndex(field);
    const auto* rec = recordOf(row);
    if (fi < 0 || !rec || fi >= static_cast<int>(rec->size())) return {};
    const store::TableDef& def = table_->definition();
    const store::FieldDef& f = def.fields[static_cast<size_t>(fi)];
    // Unlike data(), the digits are looked up on each call, since the field need not be one of the
    // columns.
    return displayText(f, (*rec)[static_cast<size_t>(fi)], significantDigits(def, f));
}

void TableModel::resetFromTable() {
    beginResetModel();
    cache_.clear();
    count_ = countNow();
    endResetModel();
    // Emitted unconditionally, unlike noteCurrentRow, so views follow the handle after every
    // reset.
    lastRow_ = currentRow();
    emit currentRowChanged(lastRow_);
}

void TableModel::noteCurrentRow() {
    const int row = currentRow();
    // Repeated notices for the same row are suppressed.
    if (row == lastRow_) return;
    lastRow_ = row;
    emit currentRowChanged(row);
}

void TableModel::onTableEvent(store::Table::Event e) {
    using E = store::Table::Event;
    switch (e) {
    case E::DataSetChanged:
        resetFromTable();
        return;
    case E::Scrolled:
        // A move changes no values, so the cache is kept and only the current row is reported.
        noteCurrentRow();
        return;
    case E::StateChanged:
    case E::RecordChanged: {
        // Values may have changed, so every cached row is dropped.
        cache_.clear();
        if (countNow() != count_) {
            // A post placed a new record, or moved one out of the view.
            resetFromTable();
            return;
        }
        const int row = currentRow();
        if (count_ > 0 && !columns_.empty()) {
            // During an edit only the current row can differ, so only its cells are refreshed.
            if (table_->isEditing() && row >= 0)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            else
                // A post may have moved the record to another place of the order.
                emit dataChanged(index(0, 0), index(count_ - 1, columnCount() - 1));
        }
        noteCurrentRow();
        return;
    }
    }
}

} // namespace binding
