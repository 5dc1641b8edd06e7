/*
 * Takes a non-blocking flock on a table's lock file, shared or exclusive, and can add a server
 * session lock; the destructor releases both. Any refusal throws StoreError (Locked), worded by
 * the mode.
 */
#include "core/store/FileLock.h"

#include "core/store/PgSession.h"
#include "core/store/StoreError.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace store {

FileLock::FileLock(const QString& path, Mode mode, const QString& tableName)
    : mode_(mode), tableName_(tableName) {
    const QByteArray p = path.toLocal8Bit();
    fd_ = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // When the file cannot be opened for writing, a read-only descriptor can still carry a flock.
    if (fd_ < 0) fd_ = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        // A read-only medium without lock files: nobody can write there, nothing to guard.
        if (mode == Mode::Shared) return;
        throw StoreError(
            StoreError::Kind::Locked,
            QStringLiteral("Impossible de réserver la table \"%1\" : le fichier de verrou ne peut "
                           "pas être créé.")
                .arg(tableName));
    }
    if (::flock(fd_, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
        // The descriptor is closed before refuse() throws, because a constructor that throws never
        // runs the destructor.
        refuse();
    }
}

void FileLock::refuse() const {
    {
        if (mode_ == Mode::Exclusive)
            throw StoreError(
                StoreError::Kind::Locked,
                QStringLiteral("La table \"%1\" est ouverte par un autre utilisateur ou une autre "
                               "fenêtre : l'accès exclusif est impossible.")
                    .arg(tableName_));
        throw StoreError(
            StoreError::Kind::Locked,
            QStringLiteral("La table \"%1\" est réservée en accès exclusif par un autre utilisateur.")
                .arg(tableName_));
    }
}

void FileLock::alsoOnServer(const std::shared_ptr<PgSession>& session, const QString& table) {
    if (!session->tryLock(table, mode_ == Mode::Exclusive)) refuse();
    // Recorded only after tryLock succeeds, so the destructor releases only a lock this handle
    // holds.
    session_ = session;
    serverTable_ = table;
}

FileLock::~FileLock() {
    if (session_) session_->unlock(serverTable_, mode_ == Mode::Exclusive);
    // Closing the descriptor drops the flock.
    if (fd_ >= 0) ::close(fd_);
}

} // namespace store
