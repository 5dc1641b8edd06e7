#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// The connection on which a unit of work writes. Each table file it writes is attached to it, so
// one COMMIT lands every file or none: SQLite's super-journal, written beside the main file of
// this connection, decides at recovery whether a half-committed unit is rolled back. The main file
// is a real, never written file of the data folder, so that any program opening a hot journal sees
// the super-journal too. Files stay attached between units (up to SQLite's limit) and are detached
// when the program closes them. Internal to the store.
class UnitConnection {
public:
    // One per data folder, shared while some table file of the folder is open.
    static std::shared_ptr<UnitConnection> forFolder(const QString& folder);
    ~UnitConnection();
    UnitConnection(const UnitConnection&) = delete;
    UnitConnection& operator=(const UnitConnection&) = delete;

    // A table file as attached here: its schema name and the statements prepared on it.
    struct Attachment {
        QString path;
        QString schema;
        QString prefix; // "\"schema\"." for SQL
        std::unordered_map<QString, sqlite3_stmt*> statements;
        std::uint64_t lastUse = 0;
        bool locked = false; // written by the running unit, or read by the running snapshot
    };

    sqlite3* db() const { return db_; }
    const QString& folder() const { return folder_; }
    // Attaches the file when it is not, detaching an idle one when SQLite allows no more.
    Attachment& attach(const QString& path);
    // Forgets the file (its program handle closed); never while the running unit writes it.
    void detach(const QString& path);
    // Takes the file's write lock in the running unit, starting the unit's transaction first.
    // Without wait, a file held by another program fails at once (Busy) instead of waiting.
    void lock(Attachment& a, const QString& fileName, bool wait);
    // Takes the file's read lock in the running read transaction, started first, without waiting:
    // a file another program is committing fails at once (Busy).
    void share(Attachment& a, const QString& fileName);
    // A statement of the file's, written against "records"/"sqlite_master" and qualified here.
    sqlite3_stmt* prepare(Attachment& a, const QString& sql);
    bool inTransaction() const { return inTransaction_; }
    void commit();
    void rollback();

private:
    explicit UnitConnection(QString folder);
    void detachAttachment(std::map<QString, std::unique_ptr<Attachment>>::iterator it);
    void run(const QString& sql, const QString& fileName);
    // Takes a lock on the file by running the statement ("%1" is its schema prefix) in the running
    // transaction, started first.
    void take(Attachment& a, const QString& fileName, const QString& statement, bool wait,
              const QString& what);
    QString pragma(const QString& sql, const QString& fileName);

    QString folder_;
    sqlite3* db_ = nullptr;
    std::map<QString, std::unique_ptr<Attachment>> attached_;
    std::uint64_t uses_ = 0;
    std::uint64_t schemas_ = 0;
    bool inTransaction_ = false;
    int busyWaitMs_ = 10000;
};

// Qualifies the table names of a statement written for a file alone ("records", "sqlite_master",
// "bv_fields", "bv_meta") with the schema the file is attached under. Quoted names and literals
// are left alone.
QString qualifyStatement(const QString& sql, const QString& prefix);

} // namespace store
