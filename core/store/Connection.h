#pragma once

#include "core/store/StoreError.h"
#include "core/store/UnitConnection.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

class PgRows;
class PgSession;

// Which SQLite connection a statement runs on.
enum class Route {
    Current, // the unit's shared connection while a unit of work or a snapshot has the file, else its own
    Own,     // always the file's own connection (opening settings, file creation)
};

// One table, shared by every handle of this program on it: a SQLite database file, or a table on
// the PostgreSQL server its folder is declared on (Serveur), reached through the program's one
// connection to that server.
//
// On SQLite:
// Outside a unit of work it reads and writes on a connection of its own; while a unit writes the
// file, every statement goes to the unit's shared connection, where the file is attached, so the
// handles see the unit's uncommitted changes and the unit commits every file at once.
// Internal to the store.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    // The connection of a file, opened on first use. Throws StoreError when the file is absent
    // (unless create) or is not a database.
    static std::shared_ptr<Connection> get(const QString& path, bool create);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return path_; }
    QString fileName() const;
    // The table is on a server: there is no SQLite connection (db() is null) and every statement
    // goes through Statement, which turns its SQL into the server's.
    bool onServer() const { return pg_ != nullptr; }
    PgSession* session() const { return pg_.get(); }
    // The server's name of the table, and the column that plays SQLite's row id.
    const QString& serverTable() const { return pgTable_; }
    const QString& rowidColumn() const { return rowidColumn_; }
    // The server's SQL of a statement written for SQLite (cached).
    const QString& serverSql(const QString& sql);
    // After records were written with explicit row ids: the server numbers new records past the
    // largest, and learns the table's new contents. Nothing to do on SQLite, which always does.
    void syncRowids();
    // The SQLite connection statements run on now.
    sqlite3* db() const;
    sqlite3* ownDb() const { return db_; }
    // "" on the file's own connection, the attached schema ("\"f3\".") on a unit's.
    QString schemaPrefix() const;
    // The schema the file has on the current connection: "main", or the attached one's name.
    QString schemaName() const;

    // A cached prepared statement; the caller resets it (Statement does). Statements name the
    // table "records": on a unit's connection the name is qualified with the file's schema.
    sqlite3_stmt* prepare(const QString& sql, Route route = Route::Current);
    void exec(const QString& sql, Route route = Route::Current);
    // Runs a statement as written, on the current connection (schema DDL built with schemaPrefix()).
    void execAsWritten(const QString& sql);
    [[noreturn]] void fail(int rc, const QString& what) const;

    // Counts this program's writes and rollbacks, so handles know when to re-read.
    std::uint64_t changes() const { return changes_; }
    std::uint64_t epoch() const { return epoch_; }
    void noteChange() { ++changes_; }
    // Counts this program's index creations and deletions, which the data version does not show
    // to the other handles of the same connection.
    std::uint64_t schemaChanges() const { return schemaChanges_; }
    void noteSchemaChange() { ++schemaChanges_; }
    // Changes when another connection (another program) commits.
    std::int64_t dataVersion();

    bool inTransaction() const { return inTransaction_; }
    // Numbers each write transaction; 0 outside one.
    std::uint64_t txSerial() const { return inTransaction_ ? txSerial_ : 0; }
    // Starts a write transaction unless one is open (a unit of work's); true when the caller owns it.
    // Inside a unit of work the file joins the unit instead and the unit owns the transaction.
    bool beginWrite();
    void commit();
    void rollback();

    // Used by UnitOfWork: the file is written on the unit's connection from now on.
    void joinUnit(const std::shared_ptr<UnitConnection>& unit, bool wait);
    // Used by ReadSnapshot: the file is read on the unit's connection, in its read transaction.
    void joinSnapshot(const std::shared_ptr<UnitConnection>& unit);
    // On a server: the table joins the unit's transaction, begun first, and takes the table's
    // write lock; without wait, a table another program writes fails at once (Busy).
    void joinServerUnit(bool wait);
    // On a server: the table is read in the snapshot's transaction, already begun.
    void joinServerSnapshot();
    // The unit committed or rolled back, or the snapshot ended: back to the file's own connection.
    void leaveUnit(bool rolledBack);

private:
    explicit Connection(QString path);
    static std::shared_ptr<Connection> onServerGet(const QString& key, const QString& conninfo, bool create);
    // Takes the table's write lock in the session's transaction and counts the change.
    void lockOnServer(bool wait);
    sqlite3_stmt* prepareOwn(const QString& sql);
    void run(sqlite3* db, const QString& sql) const;
    // Attaches the file to that unit connection, leaving the one it was attached to before.
    UnitConnection::Attachment& attachTo(const std::shared_ptr<UnitConnection>& unit);
    QString path_;
    sqlite3* db_ = nullptr;
    std::unordered_map<QString, sqlite3_stmt*> statements_;
    // The unit connection the file is attached to, kept between units; routed_ while a unit writes.
    std::shared_ptr<UnitConnection> unit_;
    UnitConnection::Attachment* routed_ = nullptr;
    // The data version when the unit or snapshot took the file: nobody else can commit it meanwhile.
    std::int64_t versionAtJoin_ = 0;
    bool snapshot_ = false; // routed_ for reading only
    std::uint64_t changes_ = 0;
    std::uint64_t epoch_ = 0;
    std::uint64_t schemaChanges_ = 0;
    bool inTransaction_ = false;
    std::uint64_t txSerial_ = 0;

    // On a server.
    std::shared_ptr<PgSession> pg_;
    QString pgTable_, rowidColumn_;
    std::unordered_map<QString, QString> serverSql_;
    bool serverRouted_ = false;     // in a unit's or a snapshot's transaction
    std::uint64_t ownBumps_ = 0;    // the table's changes this connection committed outside units
    std::uint64_t lastBump_ = 0;    // the change number of the running own write
    // Other tables written inside this table's own write (a hook posting elsewhere): they commit
    // with it.
    std::vector<std::shared_ptr<Connection>> guests_;
    std::weak_ptr<Connection> host_;
};

// Binds, steps and always resets a cached statement, so no read is left holding a lock.
class Statement {
public:
    Statement(Connection& c, const QString& sql, Route route = Route::Current);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    void bindNull(int i);
    void bind(int i, std::int64_t v);
    void bind(int i, double v);
    void bind(int i, const QString& v);
    // Bound as the column's storage: see Record.
    void bindVariant(int i, const class QVariant& v);
    // Binds values to ?1, ?2, ...
    void bindAll(const QList<QVariant>& values);
    // True while a row is available.
    bool step();
    void run(); // steps to the end
    // Records the last write touched.
    std::int64_t changes() const;
    // The row id of the record the last insert made.
    std::int64_t insertedRowid();

    std::int64_t int64(int col) const;
    double real(int col) const;
    QString text(int col) const;
    // The UTF-8 bytes of a text column, valid until the next step.
    const char* rawText(int col, int& size) const;
    bool isNull(int col) const;

private:
    std::vector<std::optional<QByteArray>>& serverParams(int i);
    Connection& conn_;
    sqlite3_stmt* stmt_ = nullptr;
    Route route_;
    // On a server: the statement's SQL, its values as text, and its rows once run.
    const QString* serverSql_ = nullptr;
    std::vector<std::optional<QByteArray>> params_;
    std::unique_ptr<PgRows> rows_;
    std::int64_t inserted_ = 0;
    bool ran_ = false;
};

QString quoteIdentifier(const QString& name);
// How long a connection waits for a file another program holds before reporting it busy.
inline constexpr int kBusyWaitMs = 10000;
// Makes the connection wait *waitMs (read at each wait, so a caller may shorten it for a moment).
void setBusyWait(sqlite3* db, const int* waitMs);
// The functions every connection of the store offers its statements (bv_upper).
void registerFunctions(sqlite3* db);
// Turns a SQLite failure on a table file into the StoreError the user reads.
[[noreturn]] void failOn(sqlite3* db, int rc, const QString& fileName, const QString& path,
                         const QString& what);

} // namespace store
