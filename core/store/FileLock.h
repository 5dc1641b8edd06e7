#pragma once

#include <QString>

namespace store {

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

private:
    int fd_ = -1;
};

} // namespace store
