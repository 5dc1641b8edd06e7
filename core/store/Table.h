#pragma once

#include "core/store/FilterExpression.h"
#include "core/store/StoreError.h"
#include "core/store/TableDef.h"
#include "core/types/Money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace store {

class Connection;
class FileLock;
class Table;

// One field of a handle's current record, as the windows and rules address it:
// table.field("QUANTITE").asFloat().
class Field {
public:
    Field(Table& t, int index) : t_(&t), i_(index) {}

    const FieldDef& def() const;
    const QString& name() const { return def().name; }
    FieldType type() const { return def().type; }
    QString displayLabel() const { return def().displayLabel(); }
    int index() const { return i_; }

    bool isNull() const;
    QVariant value() const;
    // Text as a store keeper reads it: numbers and dates in the regional format.
    QString asString() const;
    double asFloat() const;
    Money asMoney() const;
    QDate asDate() const;
    std::int64_t asInteger() const;

    // Assignments convert to the field's type (text is cut to the field's width; empty text
    // is no value) and raise StoreError (InvalidValue) for what does not convert.
    void setValue(const QVariant& v);
    void setAsString(const QString& v) { setValue(v); }
    void setAsFloat(double v) { setValue(v); }
    void setAsMoney(Money v);
    void setAsDate(const QDate& v) { setValue(v); }
    void setAsInteger(std::int64_t v) { setValue(static_cast<qlonglong>(v)); }
    void clear() { setValue(QVariant()); }

private:
    Table* t_;
    int i_;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// A handle on one table file: its own position, order, range, filter, master link and state.
// Its view (order + range + filter + link) is one list of row ids computed by one query, so
// moves, record numbers and counts cost nothing; records are read on demand in blocks.
class Table {
public:
    enum class State { Inactive, Browse, Edit, Insert, CalcFields };
    enum class Access { Shared, ReadOnly, Exclusive };
    enum class PostErrorAction { Fail, Abort };
    enum class Event { DataSetChanged, RecordChanged, Scrolled, StateChanged };
    using Bookmark = std::int64_t;

    Table();
    explicit Table(TableDef def);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // --- Opening ------------------------------------------------------------------------
    // The definition gives the handle's fields (with calculated ones) and is checked against
    // the file; without one the handle takes the file's own description.
    void setDefinition(TableDef def);
    void setFolder(const QString& folder) { folder_ = folder; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    const QString& folder() const { return folder_; }
    const QString& fileName() const { return fileName_; }
    void setAccess(Access a) { access_ = a; }
    Access access() const { return access_; }
    void open();
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    // Inserting or editing a record.
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    // Opens the file for shared use when the handle is closed; an open handle stays as it is.
    void openShared() {
        if (isOpen()) return;
        setAccess(Access::Shared);
        open();
    }
    State state() const { return state_; }
    const TableDef& definition() const { return def_; }
    // The file actually opened (case-insensitive match in the folder).
    QString filePath() const;
    std::shared_ptr<Connection> connection() const { return conn_; }

    // --- Fields ------------------------------------------------------------------------------
    int fieldCount() const { return static_cast<int>(def_.fields.size()); }
    Field field(int index) { return Field(*this, index); }
    // Throws StoreError (UnknownField) when the handle has no such field.
    Field field(const QString& name);
    std::optional<Field> findField(const QString& name);
    bool modified() const { return modified_; }

    // --- Order ---------------------------------------------------------------------------------
    // An index by name ("" = key order) or a field list separated by ';'. Cancels the range.
    void setIndexName(const QString& name);
    void setIndexFieldNames(const QString& fields);
    const QString& indexName() const { return indexName_; }
    QStringList indexFields() const { return orderFields_; }
    // Key first, then the other indexes by name.
    QStringList indexNames();
    bool hasIndex(const QString& name);
    // Ordinary writes: neither needs the table to itself. Adding an index that the file already
    // has on the same fields (made by another program) succeeds.
    void addIndex(const QString& name, const QString& fields);
    void deleteIndex(const QString& name);

    // --- Moves ---------------------------------------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int n);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty();
    int recordCount();
    // 1-based; 0 when there is no record.
    int recNo();
    void setRecNo(int n);
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b);
    void gotoBookmark(Bookmark b);
    // Re-reads the view when this or another program changed the file.
    void refresh();
    // Reads the current record again from the file (inside a unit of work: after lock()). While
    // editing, the fields already changed keep their new values and the post compares against
    // the record as read now.
    void refreshRecord();

    // --- Finding -------------------------------------------------------------------------------
    // Exact match on the leading fields of the current order; moves only when found.
    bool findKey(const QVariantList& values);
    // First record not below the values (the last one when none is).
    void findNearest(const QVariantList& values);
    // fields separated by ';', one value each; moves only when found.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    // The 0-based place in the view of the first record locate() would move to; -1 when none.
    // Nothing moves.
    int position(const QString& fields, const QVariantList& values, LocateOptions options = {});

    // --- Range -----------------------------------------------------------------------------------
    // On the leading fields of the current order; fewer values than fields compare that many.
    void setRange(const QVariantList& start, const QVariantList& end, bool startExclusive = false,
                  bool endExclusive = false);
    void cancelRange();
    bool hasRange() const { return range_.has_value(); }

    // --- Filter -----------------------------------------------------------------------------------
    // Parsed at once: a text that does not parse or names an unknown field raises StoreError
    // and the handle keeps its previous filter.
    void setFilter(const QString& text);
    const QString& filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    // The record hook's own test, applied while filtered.
    std::function<bool(Table&)> onFilterRecord;

    // --- Master link -----------------------------------------------------------------------------
    // This handle shows the records whose leading order fields equal the master's fields.
    void setMasterLink(Table* master, const QString& masterFields);
    void clearMasterLink() { setMasterLink(nullptr, QString()); }
    Table* master() const { return master_; }
    const QStringList& masterFields() const { return masterFields_; }

    // --- Read-only LIKE query -------------------------------------------------------------
    // Restricts the view to records whose column begins with prefix ('%' and '_' are the only
    // wildcards); with upper the comparison ignores case. An empty column removes it.
    void setLikeCondition(const QString& column, const QString& pattern, bool upper);

    // --- Editing ---------------------------------------------------------------------------------
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    // Drops a pending change after the work that made it failed, the failure being told already:
    // nothing more can go wrong or be reported here.
    void cancelQuietly() noexcept;
    void deleteRecord();
    void emptyTable();
    // Deletes every record of the view (link, range, filter and LIKE condition) in one write:
    // one statement, or the view's rows when a record hook filters it. Returns how many went.
    int deleteView();
    // Posts a pending change, or cancels it when nothing was changed.
    void checkBrowseMode();

    // --- Hooks ------------------------------------------------------------------------------------
    std::function<void(Table&)> beforePost;
    // Gets the failure of a post; Abort ends the post silently (AbortError).
    std::function<PostErrorAction(Table&, const StoreError&)> onPostError;
    std::function<void(Table&)> onCalcFields;
    // Also worked out after each field change while editing.
    bool autoCalcFields = false;
    std::function<void(Table&)> beforeScroll;
    std::function<void(Table&)> afterScroll;

    // --- Reading the view without moving (grids) -------------------------------------------
    // The kept values (as valueAt gives them) of the record at a 0-based position of the view,
    // calculated fields worked out; the current record gives its edit buffer while editing.
    // Nothing moves and no hook runs but the calculated fields'. Empty outside the view.
    std::vector<QVariant> recordValuesAt(int pos);
    // The bookmark of the record at a 0-based position of the view; 0 outside it.
    Bookmark bookmarkAt(int pos);
    // Every non-empty text a field holds in the whole file, each once (in no set order): one
    // query, without reading the records (a list of brands over a million articles).
    QStringList distinctTexts(const QString& field);

    // --- Screen updates ------------------------------------------------------------------------
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }
    int addObserver(std::function<void(Event)> observer);
    void removeObserver(int id);

    // --- Used by Field ---------------------------------------------------------------------
    const QVariant& valueAt(int field) const;
    void setValueAt(int field, const QVariant& v);
    // Sets the kept value as is (currency in ten-thousandths).
    void setBufferAt(int field, const QVariant& v);

private:
    struct Range {
        QVariantList start, end;
        bool startExclusive = false, endExclusive = false;
    };
    using Record = std::vector<QVariant>;
    // Records read together; the current record points into it and keeps it alive.
    struct Block {
        int start = -1;
        std::uint64_t changes = 0;   // the connection's writes when read
        std::uint64_t txSerial = 0;  // the write transaction it was read in, 0 for none
        std::vector<Record> records; // by position - start; empty record when gone
    };

    void requireOpen() const;
    void requireBrowse();
    void requireWritable() const;
    void writing(const std::function<void()>& work);
    QString orderByClause() const;
    void resetCalculated();
    void loadDescription();
    void resolveOrder();
    // Columns of the order, SQL of the view conditions and their parameters.
    QString viewConditions(QVariantList& params) const;
    void ensureView();
    void invalidateView();
    // The order, range, filter or link changed: the view starts again at its first record.
    void restartView();
    void computeView();
    std::shared_ptr<const Record> recordAt(int pos);
    void fetchBlock(int start);
    bool blockHolds(int pos) const;
    void firstLazily();
    void reloadCurrent();
    void setPosition(int pos, bool fireScroll = true);
    void afterMove();
    void loadCurrent();
    void calculate(Record& r);
    void notify(Event e);
    void notifyDetails();
    void masterMoved();
    Record defaultRecord() const;
    void applyMasterValues(Record& r);
    void checkBeforePost(const Record& r);
    std::int64_t writeRecord();
    void placeAfterWrite(std::int64_t rowid, bool isNew);
    bool passesView(std::int64_t rowid);
    std::vector<QVariant> orderKeyOf(std::int64_t rowid);
    int compareKeys(const std::vector<QVariant>& a, std::int64_t rowA, const std::vector<QVariant>& b,
                    std::int64_t rowB) const;
    // The values of a search on the current order, in storage form.
    std::vector<QVariant> probeKey(const QVariantList& values) const;
    int lowerBound(const std::vector<QVariant>& probe);
    int positionOf(std::int64_t rowid);
    const FieldDef* storedField(const QString& name) const;
    void readRow(class Statement& st, int firstCol, Record& r) const;
    std::shared_ptr<const Record> readRecord(std::int64_t rowid);
    void checkFileChanged();
    void refreshIndexes();

    TableDef def_;
    bool hasExplicitDef_ = false;
    QString folder_, fileName_;
    Access access_ = Access::Shared;
    State state_ = State::Inactive;
    std::shared_ptr<Connection> conn_;
    std::unique_ptr<FileLock> lock_;

    // stored column -> handle field index (-1 for hidden columns)
    std::vector<FieldDef> columns_;
    std::vector<int> columnField_;
    QStringList quoted_; // the stored columns as SQL names
    QString selectSql_;  // ",col1,col2..." of every stored column
    QString blockSql_, insertSql_, compareSql_;
    std::vector<int> calcFields_;
    std::unordered_map<QString, int> fieldByName_; // lower-case name -> field index

    QString indexName_;
    QStringList orderFields_; // the stored columns of the current order
    std::optional<Range> range_;
    QString filterText_;
    std::optional<FilterExpression::Sql> filterSql_;
    bool filtered_ = false;
    Table* master_ = nullptr;
    QStringList masterFields_;
    std::vector<Table*> details_;
    QVariantList linkValues_;
    bool linkActive_ = false;
    QString likeColumn_, likePattern_;
    bool likeUpper_ = false;

    bool viewValid_ = false;
    std::vector<std::int64_t> rows_;
    // (row id, position), sorted by row id: half the memory of a hash map.
    std::vector<std::pair<std::int64_t, int>> positionByRow_;
    bool positionMapValid_ = false;
    // Only the first record is known (a LIMIT 1 query): the row-id list waits for a real need.
    bool lazyFirst_ = false;
    bool lazyPlaced_ = false; // the record known alone is not the first: its place is unknown
    std::uint64_t seenEpoch_ = 0;
    std::int64_t seenDataVersion_ = 0;
    std::int64_t indexVersion_ = 0; // the data version the index list was read at
    std::uint64_t indexSchemaSeen_ = 0;
    std::shared_ptr<Block> block_;
    int pos_ = -1;
    bool bof_ = true, eof_ = true;

    // The current record: in browse, shown_ (shared with the block) and the calculated values
    // in current_; while editing or inserting, current_ holds the whole record.
    std::shared_ptr<const Record> shown_;
    Record current_;
    bool buffered_ = false;
    Record original_;            // as read when editing began, for the compare on post
    std::uint64_t originTx_ = 0; // the write transaction the original was read in
    std::uint64_t originChanges_ = 0;
    std::int64_t currentRow_ = 0;
    bool modified_ = false;
    int disabled_ = 0;
    bool pendingDataSetChanged_ = false;
    std::vector<std::pair<int, std::function<void(Event)>>> observers_;
    int nextObserver_ = 1;
};

// A handle's screen updates held back for a scope, whatever way it is left.
class ControlsDisabled {
public:
    explicit ControlsDisabled(Table& t) : t_(t) { t_.disableControls(); }
    ~ControlsDisabled() { t_.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    Table& t_;
};

} // namespace store
