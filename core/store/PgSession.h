#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace store {

// The values of a statement's parameters as the server reads them: text, or no value.
using PgParams = std::vector<std::optional<QByteArray>>;

class PgSession;

// The rows of one statement: read one at a time from the server, or kept when another statement
// had to run before they were all read. Internal to the store.
class PgRows {
public:
    explicit PgRows(PgSession& session) : session_(session) {}
    ~PgRows();
    PgRows(const PgRows&) = delete;
    PgRows& operator=(const PgRows&) = delete;

    // Moves to the next row; false at the end.
    bool next();
    bool isNull(int col) const;
    const char* value(int col, int& size) const;
    // Rows a write touched ("UPDATE 3"), and the value of a RETURNING clause.
    std::int64_t affected() const { return affected_; }

private:
    friend class PgSession;
    void keepRest(); // another statement needs the connection: read the rest now
    PgSession& session_;
    QString fileName_;
    pg_result* current_ = nullptr;
    int row_ = 0;
    std::deque<pg_result*> kept_;
    bool streaming_ = false; // still reading from the connection
    std::int64_t affected_ = 0;
};

// One libpq connection to the server of a connection string, shared by every table of the
// folders declared on it in this program: one transaction covers every table a unit writes.
// Everything runs on the user-interface thread. Internal to the store.
class PgSession {
public:
    static std::shared_ptr<PgSession> forConninfo(const QString& conninfo);
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    // Runs SQL text without parameters (DDL, transaction control). fileName names the table in
    // messages.
    void exec(const QString& sql, const QString& fileName);
    // Runs a statement with parameters, prepared once per connection. Reads stream row by row.
    // Inside a transaction a write is guarded by a savepoint, so its failure leaves the rest of the
    // transaction as it was; without guard a failure ends the transaction (its caller gives the
    // unit up anyway).
    std::unique_ptr<PgRows> run(const QString& sql, const PgParams& params, const QString& fileName,
                                bool guard = true);
    // A single value of a statement's first row; nullopt when no row or a null.
    std::optional<QByteArray> value(const QString& sql, const PgParams& params, const QString& fileName,
                                    bool guard = true);

    // Transactions: a write transaction (READ COMMITTED) or a read-only snapshot (REPEATABLE READ).
    bool inTransaction() const { return inTransaction_; }
    bool inSnapshot() const { return inTransaction_ && snapshot_; }
    void begin();
    void beginSnapshot();
    void commit(const QString& fileNames);
    // Never throws: a connection that is gone has rolled back already.
    void rollback() noexcept;
    // Counts the connections made: a new one has none of the earlier one's prepared statements,
    // locks or transaction.
    std::uint64_t generation() const { return generation_; }

    // Session locks on a table's name, for exclusive use; true when taken.
    bool tryLock(const QString& table, bool exclusive);
    void unlock(const QString& table, bool exclusive) noexcept;

    // The catalog (bv_ tables) exists in the connection's schema, made on first use.
    void ensureCatalog();

    [[noreturn]] void fail(pg_result* r, const QString& fileName, const QString& what);

private:
    friend class PgRows;
    explicit PgSession(QString conninfo);
    pg_conn* conn();
    void connect();
    void settle(); // the connection is free for a new statement
    [[noreturn]] void lost(const QString& fileName);
    bool alive() const;
    QByteArray prepared(const QString& sql, const QString& fileName);

    QString conninfo_;
    pg_conn* conn_ = nullptr;
    std::uint64_t generation_ = 0;
    std::unordered_map<QString, QByteArray> statements_;
    PgRows* streaming_ = nullptr;
    bool inTransaction_ = false;
    bool snapshot_ = false;
    bool catalogReady_ = false;
    std::map<QString, std::pair<int, int>> locks_; // table -> shared and exclusive locks held
};

// SQL written for a SQLite table file ("records", "rowid", ?-parameters) made fit for the server
// table: qualified names, $n parameters, NULLs first in orders, IS NOT DISTINCT FROM for IS ?,
// LIKE without an escape character, RETURNING for inserts, and a row lock when asked.
QString pgStatement(const QString& sql, const QString& table, const QString& rowidColumn, bool forUpdate);
// The server table of a table file ("Article50.db" -> article50).
QString pgTableName(const QString& fileName);

} // namespace store
