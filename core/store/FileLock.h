#pragma once

#include <QString>

#include <memory>

namespace store {

class PgSession;

// An advisory lock on a table's lock file, shared by every open handle and exclusive for the
// handle that creates or deletes indexes. Held per open file description, so two handles of
// one program exclude each other just as two programs do.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };
    // Throws StoreError (Locked) at once when the lock is held the other way.
    FileLock(const QString& path, Mode mode, const QString& tableName);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The table is on a server: the lock file guards this workstation's handles, and a session
    // lock of the server those of the other workstations. Throws as the constructor does.
    void alsoOnServer(const std::shared_ptr<PgSession>& session, const QString& table);

private:
    void refuse() const;
    int fd_ = -1;
    Mode mode_;
    QString tableName_;
    std::shared_ptr<PgSession> session_;
    QString serverTable_;
};

} // namespace store
