#pragma once

#include "core/store/StoreError.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// One SQLite database file (one table), shared by every handle of this program on that file.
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
    sqlite3* db() const { return db_; }

    // A cached prepared statement; the caller resets it (Statement does).
    sqlite3_stmt* prepare(const QString& sql);
    void exec(const QString& sql);
    [[noreturn]] void fail(int rc, const QString& what) const;

    // Counts this program's writes and rollbacks, so handles know when to re-read.
    std::uint64_t changes() const { return changes_; }
    std::uint64_t epoch() const { return epoch_; }
    void noteChange() { ++changes_; }
    // Changes when another connection (another program) commits.
    std::int64_t dataVersion();

    bool inTransaction() const { return inTransaction_; }
    // Numbers each write transaction; 0 outside one.
    std::uint64_t txSerial() const { return inTransaction_ ? txSerial_ : 0; }
    // Starts a write transaction unless one is open (a unit of work's); true when the caller owns it.
    bool beginWrite();
    void commit();
    void rollback();

private:
    explicit Connection(QString path);
    QString path_;
    sqlite3* db_ = nullptr;
    std::unordered_map<QString, sqlite3_stmt*> statements_;
    std::uint64_t changes_ = 0;
    std::uint64_t epoch_ = 0;
    bool inTransaction_ = false;
    std::uint64_t txSerial_ = 0;
};

// Binds, steps and always resets a cached statement, so no read is left holding a lock.
class Statement {
public:
    Statement(Connection& c, const QString& sql);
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

    std::int64_t int64(int col) const;
    double real(int col) const;
    QString text(int col) const;
    // The UTF-8 bytes of a text column, valid until the next step.
    const char* rawText(int col, int& size) const;
    bool isNull(int col) const;

private:
    Connection& conn_;
    sqlite3_stmt* stmt_;
};

QString quoteIdentifier(const QString& name);

} // namespace store
