/*
 * Gives several tables one shared read view, either as one server snapshot or as one SQLite unit
 * over all their files. The constructor gathers each table's connection once; the first connection
 * picks the path. Server tables join a repeatable-read transaction on that connection's session.
 * File tables are sorted into lock order and joined to the unit of the first file's folder,
 * retrying while another program is committing. The file-level counter refuses a snapshot during a
 * unit or another snapshot, and the destructor undoes whichever path was taken.
 */
#include "core/store/ReadSnapshot.h"

#include "core/store/Connection.h"
#include "core/store/PgSession.h"
#include "core/store/Table.h"
#include "core/store/UnitConnection.h"
#include "core/store/UnitOfWork.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace store {
namespace {

// Snapshots alive in this program; active() reads it and the constructor refuses to start while it
// is above zero.
int actives = 0;

} // namespace

ReadSnapshot::ReadSnapshot(const std::vector<Table*>& tables) {
    if (UnitOfWork::active() || actives > 0)
        throw StoreError(StoreError::Kind::WrongState,
                         QStringLiteral("Une lecture d'ensemble ne peut pas commencer pendant un autre "
                                        "traitement des tables."));
    for (Table* t : tables) {
        auto c = t->connection();
        if (!c)
            throw StoreError(StoreError::Kind::NotOpen,
                             QStringLiteral("La table \"%1\" n'est pas ouverte.").arg(t->fileName()));
        // Two tables on one connection join it once.
        if (std::find(connections_.begin(), connections_.end(), c) == connections_.end())
            connections_.push_back(c);
    }
    if (connections_.empty()) return;
    if (connections_.front()->onServer()) {
        // One repeatable-read transaction: every table as it stood at its first read, and the
        // other programs' commits never wait for it.
        session_ = std::shared_ptr<PgSession>(connections_.front(), connections_.front()->session());
        session_->beginSnapshot();
        for (auto& c : connections_)
            c->joinServerSnapshot();
        ++actives;
        return;
    }
    // A fixed lock order keeps two programs taking the same files from waiting on each other.
    UnitOfWork::sortInLockOrder(connections_);
    unit_ = UnitConnection::forFolder(QFileInfo(connections_.front()->path()).absolutePath());
    QElapsedTimer temps;
    temps.start();
    for (int essai = 0;; ++essai) {
        try {
            for (auto& c : connections_)
                c->joinSnapshot(unit_);
            break;
        } catch (const StoreError& e) {
            for (auto& c : connections_)
                c->leaveUnit(false);
            unit_->rollback();
            // Any other error, or Busy after kBusyWaitMs, ends the attempt.
            if (e.kind() != StoreError::Kind::Busy || temps.elapsed() >= kBusyWaitMs) throw;
            // Holding nothing, wait for the other program's commit to end.
            sqlite3_sleep(2 + essai % 5);
        }
    }
    ++actives;
}

ReadSnapshot::~ReadSnapshot() {
    if (session_) {
        for (auto& c : connections_)
            c->leaveUnit(false);
        session_->rollback();
        --actives;
        return;
    }
    // A snapshot of no tables took nothing and never raised the counter.
    if (!unit_) return;
    for (auto& c : connections_)
        c->leaveUnit(false);
    unit_->rollback();
    --actives;
}

bool ReadSnapshot::active() {
    return actives > 0;
}

} // namespace store
