#pragma once

#include <QByteArray>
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

// The floor of a unit of work over several table files: one connection whose main file is a real,
// never written file of the folder, the table files attached to it with the store's durability,
// so that one COMMIT lands them all through SQLite's super-journal, as the store's units do.
class PlancherUnite {
public:
    PlancherUnite(const PlancherUnite&) = delete;
    PlancherUnite& operator=(const PlancherUnite&) = delete;
    PlancherUnite(const QString& mainFile, const std::vector<QString>& tables) {
        if (sqlite3_open_v2(mainFile.toUtf8().constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        for (size_t i = 0; i < tables.size(); ++i) {
            const QByteArray nom = QByteArray("t") + QByteArray::number(static_cast<qulonglong>(i));
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db_, (QByteArray("ATTACH ? AS ") + nom).constData(), -1, &st, nullptr);
            const QByteArray chemin = tables[i].toUtf8();
            sqlite3_bind_text(st, 1, chemin.constData(), -1, SQLITE_TRANSIENT);
            const int rc = sqlite3_step(st);
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
            exec((QByteArray("PRAGMA ") + nom + ".journal_mode=DELETE").constData());
            exec((QByteArray("PRAGMA ") + nom + ".synchronous=FULL").constData());
            exec((QByteArray("PRAGMA ") + nom + ".cache_size=-4000").constData());
        }
    }
    ~PlancherUnite() {
        for (auto* st : statements_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    // Statements name the files t0, t1... in the order given.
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
