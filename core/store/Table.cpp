/*
 * Gives a navigable, editable handle over the records table of one store file, with Field as a
 * typed accessor onto one field of the handle's current record. Opening checks the file against
 * any declared definition, takes a lock beside the file and prepares the SQL texts. The view is an
 * ordered list of row ids built from the order fields, range, master link, filter, LIKE condition
 * and optional record hook. Records are then read in blocks of row ids and shared through
 * shared_ptr. Until a move or a count needs the whole list, first() finds only the first row.
 * Editing copies the shown record into a buffer, post writes it with an UPDATE that compares the
 * row against what was read, moves and writes notify observers, and detail tables follow their
 * master through notifyDetails.
 */
#include "core/store/Table.h"

#include "core/store/Connection.h"
#include "core/store/FileLock.h"
#include "core/store/PgSession.h"
#include "core/store/PgTableFile.h"
#include "core/store/TableFile.h"
#include "core/store/UnitOfWork.h"
#include "shared/Regional.h"

#include <QDir>
#include <QFileInfo>


#include <algorithm>
#include <cmath>

namespace store {
namespace {

// Records fetched per block, and also the number of placeholders in blockSql; fetchBlock binds
// exactly this many and pads the unused ones with NULL, so one prepared text serves every block.
constexpr int kBlock = 128;

// Built once per open from selectSql_, which starts with a comma, so column 0 of the result is
// rowid and the stored columns follow from 1, in the order readRow expects.
QString blockSql(const QString& columns) {
    QString q = QStringLiteral("SELECT rowid%1 FROM records WHERE rowid IN (").arg(columns);
    for (int i = 0; i < kBlock; ++i)
        q += i ? QStringLiteral(",?") : QStringLiteral("?");
    return q + QLatin1Char(')');
}

// ISO dates by hand: the Qt conversions cost more than reading the whole row.
QString isoDate(const QDate& d) {
    // Each digit is taken by division and remainder and zero-padded to four, two and two places;
    // years outside 0..9999 cannot fit four digits and go through Qt instead.
    int y = 0, m = 0, dd = 0;
    d.getDate(&y, &m, &dd);
    if (y < 0 || y > 9999) return d.toString(Qt::ISODate);
    char b[10] = {char('0' + y / 1000),
                  char('0' + y / 100 % 10),
                  char('0' + y / 10 % 10),
                  char('0' + y % 10),
                  '-',
                  char('0' + m / 10),
                  char('0' + m % 10),
                  '-',
                  char('0' + dd / 10),
                  char('0' + dd % 10)};
    return QString::fromLatin1(b, 10);
}

// The fast path takes only exactly ten characters with dashes at offsets 4 and 7 and digits
// elsewhere; any other length or shape goes through Qt's ISO parser. The length test comes first,
// so a shorter buffer is never indexed past its end.
QDate parseIsoDate(const char* t, int n) {
    auto digit = [&](int i) { return t[i] >= '0' && t[i] <= '9'; };
    if (n == 10 && t[4] == '-' && t[7] == '-' && digit(0) && digit(1) && digit(2) && digit(3) && digit(5) &&
        digit(6) && digit(8) && digit(9))
        return QDate((t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0'),
                     (t[5] - '0') * 10 + (t[6] - '0'), (t[8] - '0') * 10 + (t[9] - '0'));
    return QDate::fromString(QString::fromUtf8(t, n), Qt::ISODate);
}

// Any type other than Text, Memo and Date is compared as a number, so the sort helpers treat
// integers, floats, currency and auto-increment values alike.
bool isNumeric(FieldType t) {
    return t != FieldType::Text && t != FieldType::Memo && t != FieldType::Date;
}

// The value of a field as the handle keeps it: QString, double, qlonglong (currency in
// ten-thousandths, integers), QDate; a null QVariant for no value.
QVariant toBuffer(const FieldDef& f, const QVariant& v) {
    // An invalid or null input stays null, whatever the field type.
    if (!v.isValid() || v.isNull()) return {};
    switch (f.type) {
    // An empty text is stored as null, so "no value" and "empty" are one value for the handle and
    // for searches; longer text is cut to the field's width.
    case FieldType::Text: {
        QString s = v.toString();
        if (s.isEmpty()) return {};
        if (s.size() > f.textWidth()) s.truncate(f.textWidth());
        return s;
    }
    case FieldType::Memo: {
        const QString s = v.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    // A QDate is kept only if valid; a blank string gives null; anything else is brought to its
    // storage form by storageValue and parsed back as ISO.
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QDate) return v.toDate().isValid() ? v : QVariant();
        if (v.toString().trimmed().isEmpty()) return {};
        return QDate::fromString(storageValue(f, v).toString(), Qt::ISODate);
    }
    default:
        // A blank string in a numeric field means no value rather than zero.
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return {};
        return storageValue(f, v);
    }
}

// Only dates change form for the file: they are written as ISO text by isoDate; every other
// buffered value is bound as it is.
QVariant toStorage(const FieldDef& f, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (f.type == FieldType::Date) return isoDate(v.toDate());
    return v;
}

// Null sorts before any value and two nulls are equal, as in an ascending SQLite ORDER BY; the
// result is always -1, 0 or 1.
int compareValues(const QVariant& a, const QVariant& b, bool numeric) {
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (numeric) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Dates compare as their ISO text, texts as SQLite's binary collation (code point order).
    const QString x = a.typeId() == QMetaType::QDate ? isoDate(a.toDate()) : a.toString();
    const QString y = b.typeId() == QMetaType::QDate ? isoDate(b.toDate()) : b.toString();
    const int c = x.compare(y, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Field

const FieldDef& Field::def() const {
    // Reads the definition of this field from its table by position.
    return t_->definition().fields[static_cast<size_t>(i_)];
}
bool Field::isNull() const {
    // valueAt returns a null value for an index out of range, so this is true there too.
    return t_->valueAt(i_).isNull();
}
QVariant Field::value() const {
    const QVariant& v = t_->valueAt(i_);
    // Currency is held as a raw integer in ten-thousandths; for example a raw 12345 comes back as
    // 1.2345.
    if (type() == FieldType::Currency && !v.isNull()) return Money::fromRaw(v.toLongLong()).toDouble();
    return v;
}

QString Field::asString() const {
    const QVariant& v = t_->valueAt(i_);
    if (v.isNull()) return {};
    switch (type()) {
    case FieldType::Text:
    case FieldType::Memo:
        return v.toString();
    case FieldType::Float:
        // Floats and currency use the regional locale with up to 15 significant digits; integer
        // types below use plain decimal digits without locale grouping.
        return regional::locale().toString(v.toDouble(), 'g', 15);
    case FieldType::Currency:
        return regional::locale().toString(Money::fromRaw(v.toLongLong()).toDouble(), 'g', 15);
    case FieldType::Date:
        return regional::formatDate(v.toDate());
    default:
        return QString::number(v.toLongLong());
    }
}

double Field::asFloat() const {
    const QVariant& v = t_->valueAt(i_);
    // A null value reads as 0; text is parsed with the regional number rules and a date always
    // raises InvalidValue.
    if (v.isNull()) return 0;
    switch (type()) {
    case FieldType::Text:
    case FieldType::Memo: {
        auto d = regional::parseNumber(v.toString());
        if (!d)
            throw StoreError(
                StoreError::Kind::InvalidValue,
                QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(v.toString()));
        return *d;
    }
    case FieldType::Currency:
        return Money::fromRaw(v.toLongLong()).toDouble();
    case FieldType::Date:
        throw StoreError(StoreError::Kind::InvalidValue,
                         QStringLiteral("Le champ '%1' n'est pas un nombre").arg(displayLabel()));
    default:
        return v.toDouble();
    }
}

Money Field::asMoney() const {
    const QVariant& v = t_->valueAt(i_);
    // Currency keeps its raw value exactly; every other type goes through asFloat, and fromDouble
    // yields nothing when the amount is out of range, which raises.
    if (v.isNull()) return {};
    if (type() == FieldType::Currency) return Money::fromRaw(v.toLongLong());
    auto m = Money::fromDouble(asFloat());
    if (!m)
        throw StoreError(
            StoreError::Kind::InvalidValue,
            QStringLiteral("Le champ '%1' dépasse la capacité d'un montant").arg(displayLabel()));
    return *m;
}

QDate Field::asDate() const {
    const QVariant& v = t_->valueAt(i_);
    if (v.isNull()) return {};
    if (type() == FieldType::Date) return v.toDate();
    // A non-date field is read as text and parsed with the regional date rules.
    return regional::parseDate(v.toString());
}

std::int64_t Field::asInteger() const {
    const QVariant& v = t_->valueAt(i_);
    if (v.isNull()) return 0;
    switch (type()) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        return v.toLongLong();
    default:
        // Non-integer types are rounded with llround, half away from zero: 2.5 gives 3 and -2.5
        // gives -3; text goes through asFloat and may raise.
        return static_cast<std::int64_t>(std::llround(asFloat()));
    }
}

void Field::setValue(const QVariant& v) {
    // Goes through setValueAt, so the value is converted by toBuffer (truncation, empty to null,
    // storage form).
    t_->setValueAt(i_, v);
}

void Field::setAsMoney(Money v) {
    // Currency takes the raw amount directly, skipping the double conversion and its rounding;
    // other types receive the amount as a double through the normal conversion.
    if (type() == FieldType::Currency)
        t_->setBufferAt(i_, static_cast<qlonglong>(v.raw()));
    else
        t_->setValueAt(i_, v.toDouble());
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

Table::Table() = default;
Table::Table(TableDef def) {
    // With a declared definition, open verifies every declared stored field against the file
    // instead of taking the file's description.
    setDefinition(std::move(def));
}

Table::~Table() {
    // Details lose their master pointer so they never call back into a destroyed table, and this
    // table leaves its master's list.
    for (Table* d : details_)
        d->master_ = nullptr;
    if (master_) std::erase(master_->details_, this);
    // A transaction left open on the connection is rolled back unless a unit of work owns it.
    if (conn_ && conn_->inTransaction() && !UnitOfWork::active()) conn_->rollback();
}

void Table::setDefinition(TableDef def) {
    def_ = std::move(def);
    hasExplicitDef_ = true;
    // The definition's file name is used only when no name was set before.
    if (fileName_.isEmpty()) fileName_ = def_.fileName;
}

QString Table::filePath() const {
    return TableFile::find(folder_, fileName_);
}

void Table::open() {
    // Opening an open table does nothing.
    if (isOpen()) return;
    const QString path = filePath();
    if (!TableFile::exists(folder_, fileName_))
        throw StoreError(StoreError::Kind::FileMissing,
                         QStringLiteral("La table \"%1\" n'existe pas.").arg(QDir::toNativeSeparators(path)));
    // The lock file sits beside the table file with a .lck suffix; exclusive access takes an
    // exclusive lock, any other access a shared one.
    auto lock = std::make_unique<FileLock>(path + QStringLiteral(".lck"),
                                           access_ == Access::Exclusive ? FileLock::Mode::Exclusive
                                                                        : FileLock::Mode::Shared,
                                           QFileInfo(path).fileName());
    auto conn = Connection::get(path, false);
    if (conn->onServer()) {
        // The aliasing shared_ptr shares ownership of the connection while pointing at its
        // session, so the session stays alive as long as the lock keeps it.
        lock->alsoOnServer(std::shared_ptr<PgSession>(conn, conn->session()), conn->serverTable());
        // The upgrade runs before describe, so the description below already reads the upgraded
        // table.
        if (hasExplicitDef_) PgTableFile::upgrade(*conn, def_);
    }
    TableDef onDisk = TableFile::describe(*conn);
    if (hasExplicitDef_) {
        // The declared fields must all be in the file with their types.
        for (const auto& f : def_.storedColumns()) {
            const FieldDef* d = onDisk.field(f.name);
            if (!d || d->type != f.type)
                throw StoreError(
                    StoreError::Kind::NotATable,
                    QStringLiteral("La table \"%1\" ne correspond pas à sa description : champ '%2' %3.")
                        .arg(QFileInfo(path).fileName(), f.name,
                             d ? QStringLiteral("de type %1").arg(fieldTypeName(d->type))
                               : QStringLiteral("absent")));
        }
        // Key and secondary indexes always come from the file, even with a declared definition.
        def_.key = onDisk.key;
        def_.indexes = onDisk.indexes;
    } else {
        def_ = onDisk;
    }
    // The connection and lock move into the handle only after every check passed; an exception
    // earlier releases both and leaves the table closed.
    conn_ = std::move(conn);
    lock_ = std::move(lock);
    loadDescription();
    state_ = State::Browse;
    indexName_.clear();
    range_.reset();
    resolveOrder();
    // These counters are the baselines that checkFileChanged, edit and refreshIndexes compare
    // against later.
    seenEpoch_ = conn_->epoch();
    seenDataVersion_ = conn_->dataVersion();
    indexVersion_ = seenDataVersion_;
    indexSchemaSeen_ = conn_->schemaChanges();
    // Starts on the first record through the lazy look-up when no record hook filters.
    restartView();
}

void Table::loadDescription() {
    // columnField_ maps each stored column to its field index, or -1 for a column without a field
    // or with a calculated one. Such a column still appears in the SELECT list, so column i of a
    // result is always at firstCol + i, but it is never inserted or compared.
    columns_ = def_.storedColumns();
    columnField_.clear();
    fieldByName_.clear();
    calcFields_.clear();
    quoted_.clear();
    for (size_t i = 0; i < def_.fields.size(); ++i) {
        // Lookup by lower-cased name; fieldByName_ is filled only here, so before open findField
        // falls back to the definition.
        fieldByName_.emplace(def_.fields[i].name.toLower(), static_cast<int>(i));
        if (def_.fields[i].calculated) calcFields_.push_back(static_cast<int>(i));
    }
    selectSql_.clear();
    QStringList insertCols, compare;
    for (const auto& c : columns_) {
        const int fi = def_.fieldIndex(c.name);
        columnField_.push_back(fi >= 0 && !def_.fields[static_cast<size_t>(fi)].calculated ? fi : -1);
        quoted_ << quoteIdentifier(c.name);
        selectSql_ += QLatin1Char(',') + quoted_.back();
        if (columnField_.back() >= 0) {
            // Auto-increment columns are left out of the insert so the store numbers them, but
            // they stay in the compare. For columns a (AutoInc) and b this gives an insert of b
            // alone and a compare "a IS ? AND b IS ?"; IS lets a null original match a null in the
            // file.
            if (c.type != FieldType::AutoInc) insertCols << quoted_.back();
            compare << quoted_.back() + QStringLiteral(" IS ?");
        }
    }
    blockSql_ = blockSql(selectSql_);
    QStringList marks;
    for (qsizetype i = 0; i < insertCols.size(); ++i)
        marks << QStringLiteral("?");
    // When no column may be inserted, DEFAULT VALUES keeps the statement valid.
    insertSql_ = insertCols.isEmpty()
                     ? QStringLiteral("INSERT INTO records DEFAULT VALUES")
                     : QStringLiteral("INSERT INTO records (%1) VALUES (%2)")
                           .arg(insertCols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    compareSql_ = compare.join(QStringLiteral(" AND "));
}

void Table::close() {
    if (!isOpen()) return;
    // A pending edit is cancelled, never posted, on close.
    if (state_ == State::Edit || state_ == State::Insert) cancel();
    state_ = State::Inactive;
    rows_.clear();
    // shrink_to_fit returns the memory of large views as soon as the table closes.
    rows_.shrink_to_fit();
    positionByRow_.clear();
    positionByRow_.shrink_to_fit();
    block_.reset();
    shown_.reset();
    current_.clear();
    buffered_ = false;
    pos_ = -1;
    bof_ = eof_ = true;
    // The lock goes before the connection, and both before the notifications.
    lock_.reset();
    conn_.reset();
    viewValid_ = false;
    lazyFirst_ = false;
    lazyPlaced_ = false;
    // Details are told last; a closed master makes their link inactive, so their view becomes
    // empty.
    notify(Event::DataSetChanged);
    notifyDetails();
}

void Table::requireOpen() const {
    if (!isOpen())
        throw StoreError(StoreError::Kind::NotOpen,
                         QStringLiteral("La table \"%1\" n'est pas ouverte.").arg(fileName_));
}

void Table::requireBrowse() {
    // checkBrowseMode posts a modified edit or cancels an unmodified one, so each method that
    // needs Browse ends a pending edit implicitly.
    requireOpen();
    checkBrowseMode();
}

void Table::requireWritable() const {
    if (access_ == Access::ReadOnly)
        throw StoreError(StoreError::Kind::ReadOnly,
                         QStringLiteral("La table \"%1\" est en lecture seule.").arg(fileName_));
}

void Table::writing(const std::function<void()>& work) {
    // Its own transaction, unless a unit of work holds one for this file.
    const bool own = conn_->beginWrite();
    try {
        work();
        if (own) conn_->commit();
    } catch (...) {
        if (own) conn_->rollback();
        // The original exception goes on after the rollback.
        throw;
    }
}

// rowid is always the last sort key, so rows with equal order keys keep a fixed order; compareKeys
// and placeAfterWrite use the same tie-break. With order fields Nom and Ville the clause is the
// quoted Nom, the quoted Ville, then rowid.
QString Table::orderByClause() const {
    QString order;
    for (const QString& f : orderFields_)
        order += quoteIdentifier(f) + QLatin1Char(',');
    return order + QStringLiteral("rowid");
}

void Table::resetCalculated() {
    // Stored slots of current_ are left as they are; they are read only while buffered_, and
    // onCalcFields then finds each calculated field at its default.
    if (current_.size() != def_.fields.size()) current_.assign(def_.fields.size(), QVariant());
    for (int i : calcFields_)
        current_[static_cast<size_t>(i)] = def_.fields[static_cast<size_t>(i)].defaultValue;
}

// ---------------------------------------------------------------------------------------------
// Fields

Field Table::field(const QString& name) {
    // Raises UnknownField where findField would return nothing.
    auto f = findField(name);
    if (!f)
        throw StoreError(StoreError::Kind::UnknownField,
                         QStringLiteral("Champ '%1' non trouvé dans la table \"%2\".").arg(name, fileName_));
    return *f;
}

std::optional<Field> Table::findField(const QString& name) {
    // Names are matched case-insensitively through the map; a name missing from it is looked up
    // once more through the definition.
    auto it = fieldByName_.find(name.toLower());
    if (it == fieldByName_.end()) {
        const int i = def_.fieldIndex(name);
        if (i < 0) return std::nullopt;
        return Field(*this, i);
    }
    return Field(*this, it->second);
}

const QVariant& Table::valueAt(int field) const {
    static const QVariant none;
    // A static null answers an index out of range or the absence of a record, so callers can hold
    // the reference.
    if (field < 0 || static_cast<size_t>(field) >= def_.fields.size()) return none;
    const auto i = static_cast<size_t>(field);
    // While editing or inserting, and for calculated fields, values come from the buffer current_;
    // in browse mode they come from the shared shown_ record inside the block, so browsing copies
    // nothing.
    if (buffered_ || def_.fields[i].calculated) return i < current_.size() ? current_[i] : none;
    return shown_ && i < shown_->size() ? (*shown_)[i] : none;
}

void Table::setValueAt(int field, const QVariant& v) {
    const FieldDef& f = def_.fields[static_cast<size_t>(field)];
    // Converts to the buffer form first, so setBufferAt always receives a converted value.
    setBufferAt(field, toBuffer(f, v));
}

void Table::setBufferAt(int field, const QVariant& v) {
    requireOpen();
    const FieldDef& f = def_.fields[static_cast<size_t>(field)];
    // Calculated fields may be set in any state, which is how onCalcFields writes them; stored
    // fields need Edit or Insert.
    if (!f.calculated && !buffered_)
        throw StoreError(
            StoreError::Kind::WrongState,
            QStringLiteral("La table \"%1\" n'est pas en mode édition ou insertion.").arg(fileName_));
    if (current_.size() != def_.fields.size()) current_.resize(def_.fields.size());
    current_[static_cast<size_t>(field)] = v;
    // Setting a calculated field neither marks the record modified nor recalculates, so
    // onCalcFields can write fields without calling itself again.
    if (f.calculated) return;
    modified_ = true;
    // Each stored change reruns onCalcFields when autoCalcFields is on, then tells observers.
    if (autoCalcFields) calculate(current_);
    notify(Event::RecordChanged);
}

const FieldDef* Table::storedField(const QString& name) const {
    // Case-insensitive linear search over the stored columns; the pointer stays valid until
    // loadDescription rebuilds columns_.
    for (const auto& c : columns_)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

void Table::readRow(Statement& st, int firstCol, Record& r) const {
    // The record is indexed by field, not by column; unmapped columns and SQL NULLs leave null
    // values.
    r.assign(def_.fields.size(), QVariant());
    for (size_t i = 0; i < columns_.size(); ++i) {
        const int fi = columnField_[i];
        if (fi < 0) continue;
        const int col = firstCol + static_cast<int>(i);
        if (st.isNull(col)) continue;
        QVariant& out = r[static_cast<size_t>(fi)];
        int n = 0;
        switch (columns_[i].type) {
        case FieldType::Text:
        case FieldType::Memo: {
            // Text and memo are decoded from UTF-8, floats read as double, dates parsed from ISO
            // text, and every other type (integers, raw currency, auto-increment) as a 64-bit
            // integer.
            const char* t = st.rawText(col, n);
            out = QString::fromUtf8(t, n);
            break;
        }
        case FieldType::Float:
            out = st.real(col);
            break;
        case FieldType::Date: {
            const char* t = st.rawText(col, n);
            out = parseIsoDate(t, n);
            break;
        }
        default:
            out = static_cast<qlonglong>(st.int64(col));
        }
    }
}

std::shared_ptr<const Table::Record> Table::readRecord(std::int64_t rowid) {
    Statement st(*conn_, QStringLiteral("SELECT rowid%1 FROM records WHERE rowid=?").arg(selectSql_));
    st.bind(1, rowid);
    // A row deleted meanwhile gives a null pointer.
    if (!st.step()) return nullptr;
    auto r = std::make_shared<Record>();
    readRow(st, 1, *r);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Order and indexes

void Table::resolveOrder() {
    // With no index name, the key's fields order the view, unless the key is one auto-increment
    // field; then orderFields_ stays empty and rowid alone orders it.
    orderFields_.clear();
    if (indexName_.isEmpty()) {
        if (def_.key) {
            const FieldDef* f = def_.field(def_.key->fields.value(0));
            if (!(def_.key->fields.size() == 1 && f && f->type == FieldType::AutoInc))
                orderFields_ = def_.key->fields;
        }
        return;
    }
    // A named index is matched first against the key, then against the secondary indexes; an
    // unknown name leaves the order empty.
    if (def_.key && def_.key->name.compare(indexName_, Qt::CaseInsensitive) == 0) {
        orderFields_ = def_.key->fields;
        return;
    }
    for (const auto& idx : def_.indexes)
        if (idx.name.compare(indexName_, Qt::CaseInsensitive) == 0) {
            orderFields_ = idx.fields;
            return;
        }
}

void Table::setIndexName(const QString& name) {
    requireBrowse();
    // An empty name returns to the default order.
    if (!name.isEmpty() && !hasIndex(name))
        throw StoreError(
            StoreError::Kind::UnknownIndex,
            QStringLiteral("L'index \"%1\" n'existe pas dans la table \"%2\".").arg(name, fileName_));
    indexName_ = name;
    // The range is dropped because its bounds belong to the old order fields.
    range_.reset();
    resolveOrder();
    restartView();
}

void Table::setIndexFieldNames(const QString& fields) {
    requireBrowse();
    QStringList cols;
    // Fields are separated by semicolons and trimmed, and each is stored under its declared
    // spelling; an unknown field raises before anything changes. An empty list returns to the
    // default order.
    for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const FieldDef* d = storedField(f.trimmed());
        if (!d)
            throw StoreError(
                StoreError::Kind::UnknownField,
                QStringLiteral("Champ '%1' non trouvé dans la table \"%2\".").arg(f.trimmed(), fileName_));
        cols << d->name;
    }
    indexName_.clear();
    range_.reset();
    if (cols.isEmpty())
        resolveOrder();
    else
        orderFields_ = cols;
    restartView();
}

void Table::refreshIndexes() {
    // Another program may have made or deleted an index: its commit changes the data version.
    const std::int64_t v = conn_->dataVersion();
    // The file is described again only when the data version or the connection's schema counter
    // moved since the last look.
    if (v == indexVersion_ && conn_->schemaChanges() == indexSchemaSeen_) return;
    indexVersion_ = v;
    indexSchemaSeen_ = conn_->schemaChanges();
    def_.indexes = TableFile::describe(*conn_).indexes;
}

QStringList Table::indexNames() {
    requireOpen();
    refreshIndexes();
    QStringList out;
    // Key name first, then the secondary indexes in description order.
    if (def_.key) out << def_.key->name;
    for (const auto& idx : def_.indexes)
        out << idx.name;
    return out;
}

bool Table::hasIndex(const QString& name) {
    requireOpen();
    return indexNames().contains(name, Qt::CaseInsensitive);
}

void Table::addIndex(const QString& name, const QString& fields) {
    requireBrowse();
    requireWritable();
    IndexDef idx;
    idx.name = name;
    // Every field is resolved before any check, so a bad name raises without touching the file.
    for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const FieldDef* d = storedField(f.trimmed());
        if (!d)
            throw StoreError(
                StoreError::Kind::UnknownField,
                QStringLiteral("Champ '%1' non trouvé dans la table \"%2\".").arg(f.trimmed(), fileName_));
        idx.fields << d->name;
    }
    auto sameName = [&](const IndexDef& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; };
    auto sameFields = [&](const IndexDef& d) {
        if (d.fields.size() != idx.fields.size()) return false;
        for (qsizetype i = 0; i < d.fields.size(); ++i)
            if (d.fields[i].compare(idx.fields[i], Qt::CaseInsensitive) != 0) return false;
        return true;
    };
    refreshIndexes();
    const bool isKey = def_.key && sameName(*def_.key);
    auto it = std::find_if(def_.indexes.begin(), def_.indexes.end(), sameName);
    // The key's name, or an existing name with other fields, is refused; the comparison of field
    // lists is case-insensitive and in order.
    if (isKey || (it != def_.indexes.end() && !sameFields(*it)))
        throw StoreError(
            StoreError::Kind::General,
            QStringLiteral("L'index \"%1\" existe déjà dans la table \"%2\".").arg(name, fileName_));
    // The same index made by another program serves as it is.
    if (it != def_.indexes.end()) return;
    // An ordinary write: other programs go on reading and writing the file meanwhile.
    writing([&] { TableFile::createIndex(*conn_, idx); });
    // The counter is recorded after this handle's own change, so refreshIndexes does not describe
    // the file again for it.
    conn_->noteSchemaChange();
    indexSchemaSeen_ = conn_->schemaChanges();
    def_.indexes.push_back(idx);
}

void Table::deleteIndex(const QString& name) {
    requireBrowse();
    requireWritable();
    refreshIndexes();
    auto it = std::find_if(def_.indexes.begin(), def_.indexes.end(),
                           [&](const IndexDef& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it == def_.indexes.end())
        throw StoreError(
            StoreError::Kind::UnknownIndex,
            QStringLiteral("L'index \"%1\" n'existe pas dans la table \"%2\".").arg(name, fileName_));
    // The name is copied because the erase below finds the entry again by name after the write.
    const QString indexName = it->name;
    writing([&] { TableFile::dropIndex(*conn_, indexName); });
    conn_->noteSchemaChange();
    indexSchemaSeen_ = conn_->schemaChanges();
    def_.indexes.erase(std::find_if(def_.indexes.begin(), def_.indexes.end(), [&](const IndexDef& d) {
        return d.name.compare(indexName, Qt::CaseInsensitive) == 0;
    }));
    // Dropping the index that orders the view returns to the default order and restarts the view.
    if (indexName_.compare(indexName, Qt::CaseInsensitive) == 0) setIndexName(QString());
}

// ---------------------------------------------------------------------------------------------
// The view

QString Table::viewConditions(QVariantList& params) const {
    // Parameters are appended in the same order as the placeholders written, so the result binds
    // with bindAll.
    QStringList conds;
    if (master_) {
        if (!linkActive_) {
            // An inactive link gives an empty view.
            conds << QStringLiteral("1=0");
        } else {
            // Link values match the first order fields by position, so a detail needs an index
            // whose leading fields are the link fields; a null value matches IS NULL.
            for (qsizetype i = 0; i < linkValues_.size() && i < orderFields_.size(); ++i) {
                const QString col = quoteIdentifier(orderFields_[i]);
                if (linkValues_[i].isNull()) {
                    conds << col + QStringLiteral(" IS NULL");
                } else {
                    conds << col + QStringLiteral(" = ?");
                    params << linkValues_[i];
                }
            }
        }
    }
    if (range_) {
        // A bound compares row values over as many fields as both the bound and the order have: a
        // two-field inclusive start gives "(a,b) >= (?,?)", one field "a >= ?". An empty bound
        // adds nothing.
        auto bound = [&](const QVariantList& values, bool lower, bool exclusive) {
            const qsizetype n = std::min(values.size(), orderFields_.size());
            if (n == 0) return;
            QStringList cols, marks;
            for (qsizetype i = 0; i < n; ++i) {
                cols << quoteIdentifier(orderFields_[i]);
                marks << QStringLiteral("?");
                const FieldDef* f = storedField(orderFields_[i]);
                params << (f ? storageValue(*f, values[i]) : values[i]);
            }
            const QString op = lower ? (exclusive ? QStringLiteral(">") : QStringLiteral(">="))
                                     : (exclusive ? QStringLiteral("<") : QStringLiteral("<="));
            if (n == 1)
                conds << cols[0] + QLatin1Char(' ') + op + QStringLiteral(" ?");
            else
                conds << QStringLiteral("(%1) %2 (%3)")
                             .arg(cols.join(QLatin1Char(',')), op, marks.join(QLatin1Char(',')));
        };
        bound(range_->start, true, range_->startExclusive);
        bound(range_->end, false, range_->endExclusive);
    }
    // The filter applies only while filtered_ is on, even when a filter text is set.
    if (filtered_ && filterSql_ && !filterSql_->where.isEmpty()) {
        conds << filterSql_->where;
        params += filterSql_->params;
    }
    if (!likeColumn_.isEmpty()) {
        const QString col = quoteIdentifier(likeColumn_);
        // bv_upper on both sides makes the match ignore case.
        if (likeUpper_)
            conds << QStringLiteral("bv_upper(%1) LIKE bv_upper(?)").arg(col);
        else
            conds << QStringLiteral("%1 LIKE ?").arg(col);
        params << likePattern_;
    }
    return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
}

void Table::restartView() {
    // first() then either finds the first record alone or builds the whole view when a record hook
    // filters.
    invalidateView();
    first();
    notify(Event::DataSetChanged);
}

void Table::invalidateView() {
    viewValid_ = false;
    positionMapValid_ = false;
    lazyFirst_ = false;
    lazyPlaced_ = false;
    block_.reset();
}

void Table::ensureView() {
    if (viewValid_) return;
    computeView();
}

void Table::checkFileChanged() {
    // A closed handle has no connection and nothing to check.
    if (!conn_) return;
    if (conn_->epoch() != seenEpoch_) {
        // A unit of work was rolled back: what this handle placed in its view may be gone.
        seenEpoch_ = conn_->epoch();
        // Only marks the view stale; the next ensureView or lazy first builds it again.
        invalidateView();
    }
}

void Table::computeView() {
    QVariantList params;
    const QString where = viewConditions(params);
    const QString order = orderByClause();
    const bool hook = filtered_ && onFilterRecord;
    // Without a record hook only row ids are read; with one, whole records for the hook.
    const QString sql = QStringLiteral("SELECT rowid%1 FROM records%2 ORDER BY %3")
                            .arg(hook ? selectSql_ : QString(), where, order);
    // Taken before anything changes: in the lazy state currentRow_ is the record the cursor stands
    // on, and its place is looked up once the list exists.
    const std::int64_t lazyRow = lazyFirst_ ? currentRow_ : 0;
    rows_.clear();
    {
        Statement st(*conn_, sql);
        st.bindAll(params);
        // Without a hook only row ids are read: one integer per row.
        if (!hook) {
            while (st.step())
                rows_.push_back(st.int64(0));
        } else {
            std::vector<std::pair<std::int64_t, Record>> candidates;
            Record r;
            while (st.step()) {
                readRow(st, 1, r);
                candidates.emplace_back(st.int64(0), r);
            }
            // The hook reads the candidate as the current record.
            Record saved = std::move(current_);
            const bool savedBuffered = buffered_;
            const std::int64_t savedRow = currentRow_;
            buffered_ = true;
            for (auto& [row, rec] : candidates) {
                current_ = std::move(rec);
                currentRow_ = row;
                calculate(current_);
                if (onFilterRecord(*this)) rows_.push_back(row);
            }
            current_ = std::move(saved);
            buffered_ = savedBuffered;
            currentRow_ = savedRow;
        }
    }
    viewValid_ = true;
    positionMapValid_ = false;
    block_.reset();
    // The epoch is recorded at build time, so a later rollback of a unit of work is noticed by
    // checkFileChanged.
    seenEpoch_ = conn_->epoch();
    if (lazyFirst_) {
        // The cursor was on one record, found alone: it keeps its record.
        lazyFirst_ = false;
        lazyPlaced_ = false;
        const int p = positionOf(lazyRow);
        // The cursor keeps its record when it is still in the view, otherwise it goes to the first
        // row, or to -1 for an empty view.
        pos_ = p >= 0 ? p : (rows_.empty() ? -1 : 0);
        // Not while editing: that would discard the buffer.
        if (p < 0 && !buffered_) loadCurrent();
    }
}

void Table::refresh() {
    requireBrowse();
    // The version is recorded before the rebuild, so edit does not re-read the record again
    // because of it.
    const std::int64_t v = conn_->dataVersion();
    const std::int64_t row = currentRow_;
    const int oldPos = pos_;
    // Re-read always: another handle of this program may have written too.
    seenDataVersion_ = v;
    invalidateView();
    ensureView();
    const int p = positionOf(row);
    // The cursor keeps its record if it is still in the view; otherwise it keeps its index,
    // bounded by the new count.
    setPosition(p >= 0 ? p : std::min(oldPos, static_cast<int>(rows_.size()) - 1), false);
    notify(Event::DataSetChanged);
}

int Table::positionOf(std::int64_t rowid) {
    // Calling this builds the view if needed.
    ensureView();
    if (!positionMapValid_) {
        // A map of (row id, position) pairs, sorted by row id and rebuilt only after the view
        // changed; for example rows {7,3,9} give {(3,1),(7,0),(9,2)}, and positionOf(9) returns 2.
        positionByRow_.resize(rows_.size());
        for (size_t i = 0; i < rows_.size(); ++i)
            positionByRow_[i] = {rows_[i], static_cast<int>(i)};
        std::sort(positionByRow_.begin(), positionByRow_.end());
        positionMapValid_ = true;
    }
    // -1 sorts below any real position, so lower_bound lands on the first pair of that row id.
    auto it = std::lower_bound(positionByRow_.begin(), positionByRow_.end(), std::make_pair(rowid, -1));
    return it != positionByRow_.end() && it->first == rowid ? it->second : -1;
}

void Table::fetchBlock(int start) {
    // recordAt passes multiples of kBlock; the last block may be shorter, for example 300 rows and
    // start 256 give n = 44, and the other 84 placeholders are bound to NULL, which matches no
    // row.
    const int n = std::min(kBlock, static_cast<int>(rows_.size()) - start);
    auto b = std::make_shared<Block>();
    b->start = start;
    // The connection's counters at fetch time decide later whether the block may still be used.
    b->changes = conn_->changes();
    b->txSerial = conn_->txSerial();
    b->records.resize(static_cast<size_t>(n));
    std::pair<std::int64_t, int> wanted[kBlock];
    Statement st(*conn_, blockSql_);
    for (int i = 0; i < kBlock; ++i) {
        if (i < n) {
            const std::int64_t row = rows_[static_cast<size_t>(start + i)];
            st.bind(i + 1, row);
            wanted[i] = {row, i};
        } else {
            st.bindNull(i + 1);
        }
    }
    // The store returns rows in its own order, so slots are found by binary search on row id; a
    // row deleted meanwhile leaves an empty record in its slot.
    std::sort(wanted, wanted + n);
    while (st.step()) {
        const std::int64_t row = st.int64(0);
        auto* w = std::lower_bound(wanted, wanted + n, std::make_pair(row, -1));
        // A row id appears once in a view; still fill every slot that names it.
        for (; w != wanted + n && w->first == row; ++w)
            readRow(st, 1, b->records[static_cast<size_t>(w->second)]);
    }
    block_ = std::move(b);
}

bool Table::blockHolds(int pos) const {
    // True only when a block is loaded and pos falls inside it.
    return block_ && pos >= block_->start && pos < block_->start + static_cast<int>(block_->records.size());
}

std::shared_ptr<const Table::Record> Table::recordAt(int pos) {
    // A position outside the view has no record.
    if (pos < 0 || pos >= static_cast<int>(rows_.size())) return nullptr;
    // The block is fetched again when pos lies outside it or the connection recorded a change
    // since; position 300 loads the block starting at 256.
    if (!blockHolds(pos) || block_->changes != conn_->changes()) fetchBlock(pos - pos % kBlock);
    // Shares the block: no copy of the record.
    return std::shared_ptr<const Record>(block_, &block_->records[static_cast<size_t>(pos - block_->start)]);
}

void Table::calculate(Record& r) {
    // Nothing runs without a hook or without calculated fields; callers pass current_, and the
    // hook reads and writes it through the handle itself.
    if (!onCalcFields || calcFields_.empty()) return;
    if (r.size() != def_.fields.size()) r.resize(def_.fields.size());
    const State saved = state_;
    // CalcFields state lasts only during the hook and is restored on exception as well.
    state_ = State::CalcFields;
    try {
        onCalcFields(*this);
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
}

void Table::loadCurrent() {
    buffered_ = false;
    // buffered_ is cleared first, so valueAt reads stored fields from the shared record.
    shown_ = recordAt(pos_);
    currentRow_ = shown_ ? rows_[static_cast<size_t>(pos_)] : 0;
    // currentRow_ keeps the row id even then.
    if (shown_ && shown_->empty()) shown_.reset(); // removed by another program meanwhile
    resetCalculated();
    // Calculated fields are worked out only when a record exists; otherwise they stay at their
    // defaults.
    if (shown_) calculate(current_);
}

void Table::reloadCurrent() {
    // With a built view the block is read again at the same position.
    if (viewValid_) {
        setPosition(pos_, false);
        return;
    }
    // Only the first record is known: read it again by itself.
    buffered_ = false;
    // In the lazy state there is no list, so the one record is read by its row id.
    shown_ = currentRow_ ? readRecord(currentRow_) : nullptr;
    resetCalculated();
    if (shown_) calculate(current_);
}

void Table::setPosition(int pos, bool fireScroll) {
    ensureView();
    const int n = static_cast<int>(rows_.size());
    // The position is clamped into the view: five rows and pos 9 give 4; an empty view gives -1.
    pos_ = n == 0 ? -1 : std::clamp(pos, 0, n - 1);
    loadCurrent();
    if (fireScroll) afterMove();
}

void Table::afterMove() {
    // Details follow after observers, so a chain of details each follows its master in turn.
    if (afterScroll) afterScroll(*this);
    notify(Event::Scrolled);
    notifyDetails();
}

// ---------------------------------------------------------------------------------------------
// Moves

void Table::first() {
    requireBrowse();
    checkFileChanged();
    if (beforeScroll) beforeScroll(*this);
    // The lazy path applies only while no view is built and no record hook filters, since the hook
    // needs every record.
    if (!viewValid_ && !(filtered_ && onFilterRecord)) {
        firstLazily();
    } else {
        ensureView();
        setPosition(0);
    }
    bof_ = true;
    // bof is always set; eof only when nothing was found.
    eof_ = pos_ < 0;
}

void Table::firstLazily() {
    // The first record alone: opening a table or changing its order or range costs one
    // indexed look-up; the row-id list is built when a move or a count needs it.
    QVariantList params;
    const QString where = viewConditions(params);
    const QString order = orderByClause();
    std::int64_t row = 0;
    {
        Statement st(*conn_,
                     QStringLiteral("SELECT rowid FROM records%1 ORDER BY %2 LIMIT 1").arg(where, order));
        st.bindAll(params);
        if (st.step()) row = st.int64(0);
    }
    rows_.clear();
    block_.reset();
    positionMapValid_ = false;
    seenEpoch_ = conn_->epoch();
    currentRow_ = row;
    // Row id 0 stands for no record here.
    pos_ = row ? 0 : -1;
    lazyFirst_ = row != 0;
    lazyPlaced_ = false;
    // Only an empty result is a complete view; otherwise lazyFirst_ marks position 0 as known
    // without a list.
    viewValid_ = row == 0; // an empty view is complete
    reloadCurrent();
    afterMove();
}

void Table::last() {
    requireBrowse();
    checkFileChanged();
    if (beforeScroll) beforeScroll(*this);
    // The last record needs the whole list.
    ensureView();
    setPosition(static_cast<int>(rows_.size()) - 1);
    eof_ = true;
    // eof is always set; bof only for an empty view, where the position is -1.
    bof_ = rows_.empty();
}

void Table::next() {
    moveBy(1);
}
void Table::prior() {
    moveBy(-1);
}

int Table::moveBy(int n) {
    requireBrowse();
    checkFileChanged();
    ensureView();
    const int count = static_cast<int>(rows_.size());
    // An empty view returns 0 without calling beforeScroll.
    if (count == 0) {
        bof_ = eof_ = true;
        return 0;
    }
    if (beforeScroll) beforeScroll(*this);
    const int target = pos_ + n;
    // Overshooting stops at an end and sets the flag of that end: ten rows at position 8 and
    // moveBy(5) give target 13, clamped to 9, one step moved and eof set.
    const int clamped = std::clamp(target, 0, count - 1);
    const int moved = clamped - pos_;
    bof_ = target < 0;
    eof_ = target >= count;
    // A zero move re-reads the current record; a move blocked at an end reads nothing.
    if (moved != 0 || n == 0) setPosition(clamped);
    return moved;
}

bool Table::isEmpty() {
    requireOpen();
    // In the lazy state a first record was found, so no list is needed.
    if (lazyFirst_) return false; // the first record was found
    return recordCount() == 0;
}

int Table::recordCount() {
    requireOpen();
    checkFileChanged();
    ensureView();
    return static_cast<int>(rows_.size());
}

int Table::recNo() {
    requireOpen();
    // A record being inserted has no number.
    if (state_ == State::Insert) return 0;
    // A lazily found first record is at position 0 and needs no list; a record placed after a
    // write (lazyPlaced_) holds 0 only as a placeholder, so the view is built to find its real
    // place.
    if (!lazyFirst_ || lazyPlaced_) ensureView();
    return pos_ < 0 ? 0 : pos_ + 1;
}

void Table::setRecNo(int n) {
    requireBrowse();
    ensureView();
    // An empty view leaves the position and flags as they are.
    if (rows_.empty()) return;
    if (beforeScroll) beforeScroll(*this);
    setPosition(n - 1);
    // Numbers are one-based and clamped into the view; a number past the count leaves the cursor
    // on the last record with eof set.
    bof_ = pos_ == 0 && n <= 1;
    eof_ = n > static_cast<int>(rows_.size());
}

Table::Bookmark Table::bookmark() const {
    // The row id of the current record; 0 means none.
    return currentRow_;
}

bool Table::bookmarkValid(Bookmark b) {
    requireOpen();
    // A bookmark is valid only while its row is in the current view.
    return b != 0 && positionOf(b) >= 0;
}

void Table::gotoBookmark(Bookmark b) {
    requireBrowse();
    const int p = b != 0 ? positionOf(b) : -1;
    // A row outside the view, filtered out or deleted, raises NoRecord.
    if (p < 0)
        throw StoreError(StoreError::Kind::NoRecord,
                         QStringLiteral("Enregistrement non trouvé dans la table \"%1\".").arg(fileName_));
    if (beforeScroll) beforeScroll(*this);
    setPosition(p);
    bof_ = eof_ = false;
}

void Table::refreshRecord() {
    requireOpen();
    // Nothing to re-read when there is no current record.
    if (pos_ < 0 || currentRow_ == 0) return;
    auto r = readRecord(currentRow_);
    if (!r)
        throw StoreError(StoreError::Kind::RecordChanged,
                         QStringLiteral("L'enregistrement a été supprimé par un autre utilisateur."));
    // The cached copy follows, so the next read agrees with the file.
    if (viewValid_ && blockHolds(pos_) && rows_[static_cast<size_t>(pos_)] == currentRow_) {
        auto& slot = block_->records[static_cast<size_t>(pos_ - block_->start)];
        slot = *r;
        r = std::shared_ptr<const Record>(block_, &slot);
    }
    // These counters become the compare base for the next post: this read is what the UPDATE will
    // check against.
    originTx_ = conn_->txSerial();
    originChanges_ = conn_->changes();
    if (buffered_) {
        // While editing, the fields already changed keep their new values and the rest follow
        // the file; the post then compares against what was read here.
        const bool editing = state_ == State::Edit;
        Record lu = current_;
        for (size_t i = 0; i < r->size(); ++i) {
            if (def_.fields[i].calculated) continue;
            lu[i] = (*r)[i];
            // While editing, a field the user changed (current differs from original) keeps the
            // edit and every other field takes the file's value; original_ becomes the file's
            // values so the post compares against them.
            if (!editing || current_[i] == original_[i]) current_[i] = (*r)[i];
        }
        if (editing) original_ = lu;
    } else {
        shown_ = r;
    }
    // Calculated fields follow the new values, and observers hear of the change.
    calculate(current_);
    notify(Event::RecordChanged);
}

// ---------------------------------------------------------------------------------------------
// Finding

std::vector<QVariant> Table::orderKeyOf(std::int64_t rowid) {
    std::vector<QVariant> key;
    // With no order fields, or with a row gone, the key is empty.
    if (orderFields_.isEmpty()) return key;
    QString cols;
    for (const QString& f : orderFields_)
        cols += (cols.isEmpty() ? QString() : QStringLiteral(",")) + quoteIdentifier(f);
    Statement st(*conn_, QStringLiteral("SELECT %1 FROM records WHERE rowid=?").arg(cols));
    st.bind(1, rowid);
    if (!st.step()) return key;
    for (qsizetype i = 0; i < orderFields_.size(); ++i) {
        const FieldDef* f = storedField(orderFields_[i]);
        const int c = static_cast<int>(i);
        // Null stays null, numeric types are read as double and the rest as text, so dates come
        // back as ISO text and compare as the index sorts them.
        if (st.isNull(c))
            key.emplace_back();
        else if (f && isNumeric(f->type))
            key.emplace_back(st.real(c));
        else
            key.emplace_back(st.text(c));
    }
    return key;
}

int Table::compareKeys(const std::vector<QVariant>& a, std::int64_t rowA, const std::vector<QVariant>& b,
                       std::int64_t rowB) const {
    // Only the common prefix is compared, which lets a shorter probe match on its leading fields.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const FieldDef* f = storedField(orderFields_[static_cast<qsizetype>(i)]);
        const int c = compareValues(a[i], b[i], f && isNumeric(f->type));
        if (c != 0) return c;
    }
    // Row ids break ties only when both are given: lowerBound passes 0 to compare keys alone,
    // placeAfterWrite passes real ids to follow the rowid at the end of ORDER BY.
    if (rowA == 0 || rowB == 0) return 0;
    return rowA < rowB ? -1 : (rowA > rowB ? 1 : 0);
}

std::vector<QVariant> Table::probeKey(const QVariantList& values) const {
    // A search needs order fields and at least one value.
    if (orderFields_.isEmpty() || values.isEmpty())
        throw StoreError(
            StoreError::Kind::UnknownIndex,
            QStringLiteral("La table \"%1\" n'a pas d'index pour cette recherche.").arg(fileName_));
    std::vector<QVariant> probe;
    // Values beyond the number of order fields are ignored.
    for (qsizetype i = 0; i < values.size() && i < orderFields_.size(); ++i) {
        const FieldDef* f = storedField(orderFields_[i]);
        QVariant v = f ? storageValue(*f, values[i]) : values[i];
        // Empty text becomes null, as toBuffer stores it, so a search for "" finds the records
        // whose field has no value.
        if (f && f->isText() && v.toString().isEmpty()) v = QVariant();
        probe.push_back(v);
    }
    return probe;
}

int Table::lowerBound(const std::vector<QVariant>& probe) {
    // Binary search over the view with one query per step, about 20 for a million rows; it relies
    // on rows_ being sorted by the order fields, which computeView's ORDER BY guarantees.
    int lo = 0, hi = static_cast<int>(rows_.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        auto key = orderKeyOf(rows_[static_cast<size_t>(mid)]);
        // Keys are cut to the probe's length, so a probe on the first field finds the first row
        // whose first field is at least that value.
        key.resize(probe.size());
        if (compareKeys(key, 0, probe, 0) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool Table::findKey(const QVariantList& values) {
    requireBrowse();
    ensureView();
    const auto probe = probeKey(values);
    const int p = lowerBound(probe);
    if (p >= static_cast<int>(rows_.size())) return false;
    auto key = orderKeyOf(rows_[static_cast<size_t>(p)]);
    key.resize(probe.size());
    // Only an exact match on the probe's fields moves the cursor; a miss leaves it in place and
    // returns false.
    if (compareKeys(key, 0, probe, 0) != 0) return false;
    if (beforeScroll) beforeScroll(*this);
    setPosition(p);
    bof_ = eof_ = false;
    return true;
}

void Table::findNearest(const QVariantList& values) {
    requireBrowse();
    ensureView();
    const int p = lowerBound(probeKey(values));
    if (beforeScroll) beforeScroll(*this);
    // The cursor always moves: when every key is smaller, p equals the count, setPosition clamps
    // to the last record and eof is set.
    setPosition(p);
    bof_ = false;
    eof_ = p >= static_cast<int>(rows_.size());
}

bool Table::locate(const QString& fields, const QVariantList& values, LocateOptions options) {
    requireBrowse();
    const int p = position(fields, values, options);
    if (p < 0) return false;
    if (beforeScroll) beforeScroll(*this);
    setPosition(p);
    bof_ = eof_ = false;
    return true;
}

int Table::position(const QString& fields, const QVariantList& values, LocateOptions options) {
    requireOpen();
    ensureView();
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Each field named needs one value, in the same order.
    if (names.size() != values.size())
        throw StoreError(StoreError::Kind::General,
                         QStringLiteral("Recherche : autant de valeurs que de champs."));
    QVariantList params;
    // The view's own conditions come first, with their parameters, so the search stays inside the
    // view.
    QString where = viewConditions(params);
    QStringList conds;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const FieldDef* f = storedField(names[i].trimmed());
        if (!f)
            throw StoreError(StoreError::Kind::UnknownField,
                             QStringLiteral("Champ '%1' non trouvé dans la table \"%2\".")
                                 .arg(names[i].trimmed(), fileName_));
        const QString col = quoteIdentifier(f->name);
        QVariant v = storageValue(*f, values[i]);
        // An empty or null text is looked for as null, the form in which empty text is stored.
        if (f->isText() && (v.isNull() || v.toString().isEmpty())) {
            conds << col + QStringLiteral(" IS NULL");
            continue;
        }
        if (v.isNull()) {
            conds << col + QStringLiteral(" IS NULL");
            continue;
        }
        if (f->isText() && (options.caseInsensitive || options.partialKey)) {
            QString lhs = options.caseInsensitive ? QStringLiteral("bv_upper(%1)").arg(col) : col;
            QString text = options.caseInsensitive ? v.toString().toUpper() : v.toString();
            // Case-sensitive prefix: "Dup" becomes the range from "Dup" to "Dup" followed by
            // U+10FFFF.
            if (options.partialKey && !options.caseInsensitive) {
                // A range rather than a function of the column, so that its index serves: every
                // text that begins with the prefix sorts between it and it followed by the last
                // character there is.
                conds << QStringLiteral("(%1 >= ? AND %1 < ?)").arg(col);
                params << text << text + QString::fromUcs4(U"\U0010FFFF", 1);
            } else if (options.partialKey) {
                conds << QStringLiteral("substr(%1,1,?) = ?").arg(lhs);
                params << static_cast<qlonglong>(text.size()) << text;
            } else {
                conds << lhs + QStringLiteral(" = ?");
                params << text;
            }
        } else {
            conds << col + QStringLiteral(" = ?");
            params << v;
        }
    }
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
             conds.join(QStringLiteral(" AND "));
    const QString order = orderByClause();
    // Hits come in view order.
    std::vector<std::int64_t> hits;
    {
        Statement st(*conn_, QStringLiteral("SELECT rowid FROM records%1 ORDER BY %2").arg(where, order));
        st.bindAll(params);
        while (st.step())
            hits.push_back(st.int64(0));
    }
    // The first hit present in the view wins; rows the record hook refused are not in rows_ and
    // are skipped.
    for (std::int64_t row : hits) {
        const int p = positionOf(row);
        if (p >= 0) return p; // otherwise refused by the record hook
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Range, filter, link, LIKE

void Table::setRange(const QVariantList& start, const QVariantList& end, bool startExclusive,
                     bool endExclusive) {
    requireBrowse();
    // A range needs order fields to compare against.
    if (orderFields_.isEmpty())
        throw StoreError(
            StoreError::Kind::UnknownIndex,
            QStringLiteral("La table \"%1\" n'a pas d'index pour cet intervalle.").arg(fileName_));
    Range r{start, end, startExclusive, endExclusive};
    // Convert now, so a bad bound raises here and leaves the previous range.
    for (const QVariantList* bound : {&start, &end})
        for (qsizetype i = 0; i < std::min(bound->size(), orderFields_.size()); ++i)
            if (const FieldDef* f = storedField(orderFields_[i])) storageValue(*f, (*bound)[i]);
    // A range with empty bounds adds no condition.
    range_ = r;
    restartView();
}

void Table::cancelRange() {
    requireBrowse();
    if (!range_) return;
    range_.reset();
    restartView();
}

void Table::setFilter(const QString& text) {
    requireOpen();
    // A blank text removes the filter.
    if (text.trimmed().isEmpty()) {
        filterText_.clear();
        filterSql_.reset();
    } else {
        // Parse or translation errors raise before anything changes; storedField resolves the
        // column names used in the expression.
        auto expr = FilterExpression::parse(text);
        auto sql = expr.toSql([this](const QString& n) { return storedField(n); });
        filterText_ = text;
        filterSql_ = std::move(sql);
    }
    // A filter set while filtering is off is kept and applies once setFiltered(true) is called.
    if (filtered_) {
        checkBrowseMode();
        restartView();
    }
}

void Table::setFiltered(bool on) {
    // Setting the same value does nothing.
    if (filtered_ == on) return;
    filtered_ = on;
    if (isOpen()) {
        checkBrowseMode();
        restartView();
    }
}

void Table::setMasterLink(Table* master, const QString& masterFields) {
    // The old master forgets this table before the new one learns of it.
    if (master_) std::erase(master_->details_, this);
    master_ = master;
    masterFields_ = masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    linkValues_.clear();
    // The link starts inactive; masterMoved works out its values from the master's current record.
    linkActive_ = false;
    if (master_) {
        master_->details_.push_back(this);
        if (isOpen()) masterMoved();
    } else if (isOpen()) {
        // Without a master the link conditions disappear and the view starts over.
        checkBrowseMode();
        restartView();
    }
}

void Table::masterMoved() {
    if (!isOpen() || !master_) return;
    QVariantList values;
    // The link is active when the master is open and stands on a record or is inserting one.
    bool active = master_->isOpen() && (master_->state_ == State::Insert || master_->pos_ >= 0);
    if (active) {
        for (const QString& mf : masterFields_) {
            auto f = master_->findField(mf);
            if (!f) {
                // A master field that does not exist makes the link inactive, so the detail view
                // is empty.
                active = false;
                break;
            }
            QVariant v = master_->valueAt(f->index());
            // Dates become ISO text, their storage form, and empty text becomes null, so the link
            // compares as the file holds values.
            if (f->type() == FieldType::Date && !v.isNull()) v = v.toDate().toString(Qt::ISODate);
            if (f->def().isText() && v.toString().isEmpty()) v = QVariant();
            values << v;
        }
    }
    // The view stays only when it is built and both the activity and the values are unchanged.
    if (viewValid_ && active == linkActive_ && values == linkValues_) {
        // The master moved to a record of the same key: the view stays, but the current record
        // is worked out again as a re-read would, so totals gathered by the calculated fields see
        // every move of the master (a report that starts on the record already shown).
        if (state_ == State::Browse && shown_ && onCalcFields && !calcFields_.empty()) {
            resetCalculated();
            calculate(current_);
        }
        return;
    }
    // A pending detail edit is cancelled, not posted, when its master moves to another key.
    if (state_ == State::Edit || state_ == State::Insert) cancel();
    linkActive_ = active;
    linkValues_ = values;
    invalidateView();
    // The view is built in full here, not lazily, and the cursor goes to its first record.
    ensureView();
    setPosition(0);
    bof_ = true;
    eof_ = rows_.empty();
    notify(Event::DataSetChanged);
}

void Table::notifyDetails() {
    // Iterates a copy, since a detail's reaction may change details_.
    const auto details = details_;
    for (Table* d : details)
        d->masterMoved();
}

void Table::setLikeCondition(const QString& column, const QString& pattern, bool upper) {
    requireBrowse();
    // An empty column name removes the condition.
    if (column.isEmpty()) {
        likeColumn_.clear();
    } else {
        const FieldDef* f = storedField(column);
        if (!f)
            throw StoreError(
                StoreError::Kind::UnknownField,
                QStringLiteral("Champ '%1' non trouvé dans la table \"%2\".").arg(column, fileName_));
        // The stored spelling of the column is kept; the pattern uses LIKE's wildcards.
        likeColumn_ = f->name;
        likePattern_ = pattern;
        likeUpper_ = upper;
    }
    restartView();
}

// ---------------------------------------------------------------------------------------------
// Editing

Table::Record Table::defaultRecord() const {
    // Calculated fields and fields without a default start null; defaults are converted as if
    // typed in.
    Record r(def_.fields.size());
    for (size_t i = 0; i < def_.fields.size(); ++i) {
        const FieldDef& f = def_.fields[i];
        if (!f.calculated && f.defaultValue.isValid()) r[i] = toBuffer(f, f.defaultValue);
    }
    return r;
}

void Table::applyMasterValues(Record& r) {
    // A new detail record gets the link values in its leading order fields, so after the post it
    // lies in the linked view.
    if (!master_ || !linkActive_) return;
    for (qsizetype i = 0; i < linkValues_.size() && i < orderFields_.size(); ++i) {
        const int fi = def_.fieldIndex(orderFields_[i]);
        // An order field with no field in the definition is skipped.
        if (fi >= 0)
            r[static_cast<size_t>(fi)] = toBuffer(def_.fields[static_cast<size_t>(fi)], linkValues_[i]);
    }
}

void Table::insert() {
    requireBrowse();
    requireWritable();
    if (beforeScroll) beforeScroll(*this);
    // No row exists in the file until post; pos_ is left as it was, so cancel returns to the same
    // record.
    current_ = defaultRecord();
    applyMasterValues(current_);
    buffered_ = true;
    state_ = State::Insert;
    modified_ = false;
    // Calculated fields are worked out from the defaults before observers hear of the new state.
    calculate(current_);
    notify(Event::StateChanged);
}

void Table::append() {
    insert();
}

void Table::edit() {
    requireOpen();
    // Editing while already editing or inserting does nothing.
    if (state_ == State::Edit || state_ == State::Insert) return;
    requireWritable();
    if (!lazyFirst_) ensureView();
    // An empty view turns edit into insert.
    if (pos_ < 0) {
        // Editing an empty table starts a new record, as the data-aware controls do.
        insert();
        return;
    }
    // Start from the record as it is in the file now, which the post compares against. The copy
    // in hand is good when nobody, here or in another program, wrote the file since it was read.
    const std::int64_t version = conn_->dataVersion();
    // Fresh means no other program committed (data version), the block covers this position, and
    // this connection wrote nothing since the block was read; in the lazy state there is no block,
    // so the record is always re-read.
    const bool fresh = shown_ && version == seenDataVersion_ && block_ && blockHolds(pos_) &&
                       block_->changes == conn_->changes();
    if (fresh) {
        // The compare base is the transaction in which the block was read.
        originTx_ = block_->txSerial;
        originChanges_ = conn_->changes();
    } else {
        seenDataVersion_ = version;
        // refreshRecord raises RecordChanged when the row was deleted, and edit then does not
        // start.
        refreshRecord();
    }
    const Record calc = current_;
    // Stored fields come from the record read; calculated fields keep what the hook computed.
    current_ = *shown_;
    for (int i : calcFields_)
        current_[static_cast<size_t>(i)] = calc[static_cast<size_t>(i)];
    // original_ is what post compares against and what decides which fields the UPDATE sets.
    original_ = current_;
    buffered_ = true;
    state_ = State::Edit;
    modified_ = false;
    notify(Event::StateChanged);
}

void Table::cancelQuietly() noexcept {
    // Never throws; any error of cancel is swallowed.
    try {
        if (isOpen()) cancel();
    } catch (...) {
    }
}

void Table::cancel() {
    requireOpen();
    // Cancelling outside Edit or Insert does nothing.
    if (state_ != State::Edit && state_ != State::Insert) return;
    state_ = State::Browse;
    modified_ = false;
    // The record is read again from the file, dropping the buffer.
    reloadCurrent();
    notify(Event::StateChanged);
    notify(Event::RecordChanged);
    notifyDetails();
}

void Table::checkBrowseMode() {
    if (state_ == State::Edit || state_ == State::Insert) {
        // An untouched record is cancelled rather than written; a failing post raises and leaves
        // the table in its editing state.
        if (modified_)
            post();
        else
            cancel();
    }
}

void Table::checkBeforePost(const Record& r) {
    for (size_t i = 0; i < def_.fields.size(); ++i) {
        const FieldDef& f = def_.fields[i];
        // Calculated and auto-increment fields are never checked.
        if (f.calculated || f.type == FieldType::AutoInc) continue;
        if (f.required && r[i].isNull())
            throw StoreError(StoreError::Kind::RequiredField,
                             QStringLiteral("Le champ '%s' doit avoir une valeur")
                                 .replace(QLatin1String("%s"), f.displayLabel()));
        // A non-null value equal to 0 is refused with the field's own message.
        if (!f.nonZeroMessage.isEmpty() && !r[i].isNull() && r[i].toDouble() == 0)
            throw StoreError(StoreError::Kind::Constraint, f.nonZeroMessage);
    }
}

std::int64_t Table::writeRecord() {
    std::int64_t rowid = currentRow_;
    writing([&] {
        // Values are bound in the order insertSql_ was built: mapped, non-auto columns in column
        // order.
        if (state_ == State::Insert) {
            Statement st(*conn_, insertSql_);
            int n = 1;
            for (size_t i = 0; i < columns_.size(); ++i) {
                const int fi = columnField_[i];
                if (fi < 0 || columns_[i].type == FieldType::AutoInc)
                    continue; // the store numbers new records, the program never does
                const FieldDef& f = def_.fields[static_cast<size_t>(fi)];
                st.bindVariant(n++, toStorage(f, current_[static_cast<size_t>(fi)]));
            }
            st.run();
            rowid = st.insertedRowid();
        } else {
            QString sets;
            std::vector<QVariant> params;
            for (size_t i = 0; i < columns_.size(); ++i) {
                const int fi = columnField_[i];
                if (fi < 0) continue;
                const auto k = static_cast<size_t>(fi);
                // Only changed fields go into SET; when nothing changed no statement runs.
                if (current_[k] == original_[k]) continue;
                sets += (sets.isEmpty() ? QString() : QStringLiteral(",")) +
                        quoted_[static_cast<qsizetype>(i)] + QStringLiteral("=?");
                params.push_back(toStorage(def_.fields[k], current_[k]));
            }
            if (!sets.isEmpty()) {
                // Compare on post: the record is written only if it is still what this handle read
                // when editing began. Read inside this very write transaction, with no write of this
                // program since, it cannot have changed: the compare is left out.
                const bool safe =
                    originTx_ != 0 && originTx_ == conn_->txSerial() && originChanges_ == conn_->changes();
                Statement st(*conn_,
                             QStringLiteral("UPDATE records SET %1 WHERE rowid=?%2")
                                 .arg(sets, safe ? QString() : QStringLiteral(" AND ") + compareSql_));
                // Parameters follow the placeholders: SET values, then the row id, then the
                // compare values.
                int n = 1;
                for (const auto& v : params)
                    st.bindVariant(n++, v);
                st.bind(n++, currentRow_);
                if (!safe)
                    for (size_t i = 0; i < columns_.size(); ++i)
                        if (const int fi = columnField_[i]; fi >= 0)
                            st.bindVariant(n++, toStorage(def_.fields[static_cast<size_t>(fi)],
                                                          original_[static_cast<size_t>(fi)]));
                st.run();
                // No row changed: a second query tells a deleted row from a modified one. The
                // exception leaves writing, which rolls back only a transaction it opened itself.
                if (st.changes() == 0) {
                    Statement ex(*conn_, QStringLiteral("SELECT 1 FROM records WHERE rowid=?"));
                    ex.bind(1, currentRow_);
                    if (!ex.step())
                        throw StoreError(
                            StoreError::Kind::RecordChanged,
                            QStringLiteral("L'enregistrement a été supprimé par un autre utilisateur ; "
                                           "vos modifications ne sont pas enregistrées."));
                    throw StoreError(
                        StoreError::Kind::RecordChanged,
                        QStringLiteral("L'enregistrement a été modifié par un autre utilisateur depuis "
                                       "que vous l'avez lu ; vos modifications ne sont pas "
                                       "enregistrées."));
                }
            }
        }
    });
    return rowid;
}

void Table::post() {
    requireOpen();
    if (state_ != State::Edit && state_ != State::Insert)
        throw StoreError(
            StoreError::Kind::WrongState,
            QStringLiteral("La table \"%1\" n'est pas en mode édition ou insertion.").arg(fileName_));
    // beforePost may raise to stop the post before any check.
    if (beforePost) beforePost(*this);
    const bool isNew = state_ == State::Insert;
    std::int64_t rowid = 0;
    try {
        checkBeforePost(current_);
        rowid = writeRecord();
    } catch (const StoreError& e) {
        // onPostError may turn the error into AbortError; otherwise the original error goes on and
        // the table stays in its editing state.
        if (onPostError && onPostError(*this, e) == PostErrorAction::Abort) throw AbortError();
        throw;
    }
    // Which view columns changed decides whether the record keeps its place.
    bool moved = isNew || (filtered_ && onFilterRecord);
    if (!moved) {
        // Otherwise the record moves when any order, filter or LIKE column changed.
        QStringList viewCols = orderFields_;
        if (filterSql_ && filtered_) viewCols += filterSql_->columns;
        if (!likeColumn_.isEmpty()) viewCols << likeColumn_;
        for (const QString& c : viewCols) {
            const int fi = def_.fieldIndex(c);
            if (fi >= 0 && current_[static_cast<size_t>(fi)] != original_[static_cast<size_t>(fi)]) {
                moved = true;
                break;
            }
        }
    }
    // Judged before noteChange; afterwards the block's counter is set to the connection's, so
    // recordAt keeps using the patched block.
    const bool blockWasFresh = block_ && block_->changes == conn_->changes();
    conn_->noteChange();
    state_ = State::Browse;
    modified_ = false;
    if (moved) {
        buffered_ = false;
        placeAfterWrite(rowid, isNew);
    } else {
        // Same place: the cached copy takes what was written, so the next read needs no query.
        if (blockWasFresh && viewValid_ && blockHolds(pos_) && rows_[static_cast<size_t>(pos_)] == rowid) {
            Record& cached = block_->records[static_cast<size_t>(pos_ - block_->start)];
            for (size_t i = 0; i < cached.size() && i < current_.size(); ++i)
                if (!def_.fields[i].calculated) cached[i] = current_[i];
            block_->changes = conn_->changes();
        }
        currentRow_ = rowid;
        reloadCurrent();
    }
    notify(Event::StateChanged);
    notify(Event::RecordChanged);
    notifyDetails();
}

bool Table::passesView(std::int64_t rowid) {
    QVariantList params;
    // The same conditions as the view, narrowed to one row id.
    QString where = viewConditions(params);
    where +=
        (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QStringLiteral("rowid=?");
    params << static_cast<qlonglong>(rowid);
    Statement st(*conn_, QStringLiteral("SELECT 1 FROM records%1").arg(where));
    st.bindAll(params);
    if (!st.step()) return false;
    // With a record hook, the record is also run through the hook as the current one, and the
    // handle's own state is restored after.
    if (filtered_ && onFilterRecord) {
        auto r = readRecord(rowid);
        if (!r) return false;
        Record saved = std::move(current_);
        const bool savedBuffered = buffered_;
        const std::int64_t savedRow = currentRow_;
        current_ = *r;
        buffered_ = true;
        currentRow_ = rowid;
        calculate(current_);
        const bool ok = onFilterRecord(*this);
        current_ = std::move(saved);
        buffered_ = savedBuffered;
        currentRow_ = savedRow;
        return ok;
    }
    return true;
}

void Table::placeAfterWrite(std::int64_t rowid, bool isNew) {
    // No view built and the record belongs: the handle stands on it without reading any list. pos_
    // 0 is only a placeholder and lazyPlaced_ tells recNo to build the view.
    if (!viewValid_ && passesView(rowid)) {
        // The handle stays on the record without building its view: a history that only receives
        // new records never reads its million row ids. The view, and the record's place in it,
        // are made by the first move that needs them.
        invalidateView();
        currentRow_ = rowid;
        pos_ = 0;
        lazyFirst_ = true;
        lazyPlaced_ = true;
        reloadCurrent();
        bof_ = eof_ = false;
        return;
    }
    // No view built and the record left it: the view is built now and the cursor goes to the
    // record or stays at its old index.
    if (!viewValid_) {
        // Built now, the view comes from the file, which already holds the record in its place.
        const int oldPos = pos_;
        lazyFirst_ = false;
        computeView();
        const int p = positionOf(rowid);
        setPosition(p >= 0 ? p : oldPos, false);
        bof_ = eof_ = rows_.empty();
        return;
    }
    const int old = isNew ? -1 : pos_;
    // The old entry is removed only when the slot still holds this row.
    if (old >= 0 && old < static_cast<int>(rows_.size()) && rows_[static_cast<size_t>(old)] == rowid)
        rows_.erase(rows_.begin() + old);
    int target;
    if (passesView(rowid)) {
        // Binary insert by order key with rowid as tie-break, the same order as the ORDER BY: keys
        // A, C, D and a new B give index 1. Each step is one query.
        const auto key = orderKeyOf(rowid);
        int lo = 0, hi = static_cast<int>(rows_.size());
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            const std::int64_t r = rows_[static_cast<size_t>(mid)];
            if (compareKeys(orderKeyOf(r), r, key, rowid) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        rows_.insert(rows_.begin() + lo, rowid);
        target = lo;
    } else {
        // The record left the view (filter, range or link): stay where it was.
        target = old >= 0 ? old : pos_;
    }
    positionMapValid_ = false;
    block_.reset();
    setPosition(target, false);
    bof_ = eof_ = rows_.empty();
}

void Table::deleteRecord() {
    requireOpen();
    // Deleting a record being inserted only discards it.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is cancelled, not posted, before the delete.
    if (state_ == State::Edit) cancel();
    requireWritable();
    ensureView();
    // An empty view raises NoRecord.
    if (pos_ < 0)
        throw StoreError(StoreError::Kind::NoRecord,
                         QStringLiteral("La table \"%1\" est vide : rien à supprimer.").arg(fileName_));
    if (beforeScroll) beforeScroll(*this);
    const std::int64_t rowid = rows_[static_cast<size_t>(pos_)];
    writing([&] {
        Statement st(*conn_, QStringLiteral("DELETE FROM records WHERE rowid=?"));
        st.bind(1, rowid);
        st.run();
    });
    conn_->noteChange();
    // The list is patched rather than rebuilt; the cursor keeps its index, which now holds the
    // next record, or the last one when the deleted record was last.
    rows_.erase(rows_.begin() + pos_);
    positionMapValid_ = false;
    block_.reset();
    setPosition(pos_, false);
    bof_ = pos_ <= 0;
    eof_ = rows_.empty();
    afterMove();
    notify(Event::DataSetChanged);
}

void Table::emptyTable() {
    requireBrowse();
    requireWritable();
    // Deletes every row of the file, whatever the view.
    writing([&] { conn_->exec(QStringLiteral("DELETE FROM records")); });
    conn_->noteChange();
    restartView();
}

int Table::deleteView() {
    requireBrowse();
    requireWritable();
    int n = 0;
    writing([&] {
        if (filtered_ && onFilterRecord) {
            // The hook's choice is known only through the computed view.
            checkFileChanged();
            ensureView();
            const std::vector<std::int64_t> rows = rows_;
            // Ids are deleted in lots of 500, so no statement carries more than 500 parameters.
            constexpr size_t kLot = 500;
            for (size_t i = 0; i < rows.size(); i += kLot) {
                const size_t fin = std::min(rows.size(), i + kLot);
                QStringList marks;
                QVariantList ids;
                for (size_t j = i; j < fin; ++j) {
                    marks << QStringLiteral("?");
                    ids << QVariant::fromValue<qlonglong>(rows[j]);
                }
                Statement st(*conn_, QStringLiteral("DELETE FROM records WHERE rowid IN (%1)")
                                         .arg(marks.join(QLatin1Char(','))));
                st.bindAll(ids);
                st.run();
                n += static_cast<int>(st.changes());
            }
        } else {
            QVariantList params;
            // Without a hook one DELETE with the view's conditions does it.
            const QString where = viewConditions(params);
            Statement st(*conn_, QStringLiteral("DELETE FROM records%1").arg(where));
            st.bindAll(params);
            st.run();
            n = static_cast<int>(st.changes());
        }
    });
    conn_->noteChange();
    restartView();
    // The count of rows deleted, as the store reports it.
    return n;
}

// ---------------------------------------------------------------------------------------------
// Reading the view without moving

QStringList Table::distinctTexts(const QString& field) {
    requireOpen();
    const FieldDef* d = storedField(field);
    if (!d)
        throw StoreError(StoreError::Kind::UnknownField,
                         QStringLiteral("Champ '%1' non trouvé dans la table \"%2\".").arg(field, fileName_));
    const QString col = quoteIdentifier(d->name);
    // Reads the whole file, not the view; nulls and empty strings are left out, and no order is
    // asked for.
    Statement st(*conn_, QStringLiteral("SELECT DISTINCT %1 FROM records WHERE %1 IS NOT NULL AND %1<>''").arg(col));
    QStringList textes;
    while (st.step()) textes << st.text(0);
    return textes;
}

std::vector<QVariant> Table::recordValuesAt(int pos) {
    requireOpen();
    checkFileChanged();
    ensureView();
    // A position outside the view gives an empty vector.
    if (pos < 0 || pos >= static_cast<int>(rows_.size())) return {};
    Record rec(def_.fields.size());
    // At the cursor (not inserting) the values are what valueAt gives, unsaved edits included.
    if (pos == pos_ && state_ != State::Insert) {
        for (size_t i = 0; i < rec.size(); ++i)
            rec[i] = valueAt(static_cast<int>(i));
        return rec;
    }
    const auto stored = recordAt(pos);
    // A vanished row, left empty in its block slot, gives an empty vector.
    if (!stored || stored->empty()) return {}; // removed by another program meanwhile
    rec = *stored;
    if (!onCalcFields || calcFields_.empty()) return rec;
    for (int i : calcFields_)
        rec[static_cast<size_t>(i)] = def_.fields[static_cast<size_t>(i)].defaultValue;
    // The hook reads the record as the current one; the handle's own comes back after.
    Record saved = std::move(current_);
    const bool savedBuffered = buffered_;
    const std::int64_t savedRow = currentRow_;
    auto restore = [&] {
        current_ = std::move(saved);
        buffered_ = savedBuffered;
        currentRow_ = savedRow;
    };
    current_ = std::move(rec);
    buffered_ = true;
    currentRow_ = rows_[static_cast<size_t>(pos)];
    try {
        calculate(current_);
    } catch (...) {
        restore();
        throw;
    }
    rec = std::move(current_);
    restore();
    return rec;
}

Table::Bookmark Table::bookmarkAt(int pos) {
    requireOpen();
    checkFileChanged();
    ensureView();
    // A position outside the view gives 0, no bookmark.
    if (pos < 0 || pos >= static_cast<int>(rows_.size())) return 0;
    return rows_[static_cast<size_t>(pos)];
}

// ---------------------------------------------------------------------------------------------
// Screen updates

void Table::disableControls() {
    // Calls nest; each disableControls needs its own enableControls.
    ++disabled_;
}

void Table::enableControls() {
    // When the count returns to zero, every event held back is delivered as one DataSetChanged.
    if (disabled_ > 0 && --disabled_ == 0 && pendingDataSetChanged_) {
        pendingDataSetChanged_ = false;
        notify(Event::DataSetChanged);
    }
}

int Table::addObserver(std::function<void(Event)> observer) {
    observers_.emplace_back(nextObserver_, std::move(observer));
    // Ids are handed out in increasing order, so removeObserver removes only the observer
    // registered under that id.
    return nextObserver_++;
}

void Table::removeObserver(int id) {
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void Table::notify(Event e) {
    if (disabled_ > 0) {
        // While disabled, any event kind is recorded only as a pending DataSetChanged.
        pendingDataSetChanged_ = true;
        return;
    }
    // Iterates a copy, so an observer may add or remove observers during the call.
    const auto observers = observers_;
    for (const auto& [id, fn] : observers)
        fn(e);
}

} // namespace store
