#pragma once

#include <QString>

#include <sqlite3.h>

#include <stdexcept>
#include <vector>

namespace bench {

// The floor of a benchmark: a raw SQLite connection on a table file, set up as the store sets up
// its own (rollback journal, full durability), running plain prepared statements.
class Plancher {
public:
    Plancher(const Plancher&) = delete;
    Plancher& operator=(const Plancher&) = delete;
    explicit Plancher(const QString& path) {
        // Single-threaded like the store's connections, so neither pays for SQLite's mutexes.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA cache_size=-16000");
    }
    ~Plancher() {
        for (auto* st : statements_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_stmt* prepare(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        statements_.push_back(st);
        return st;
    }

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

} // namespace bench
