#include "core/store/UnitOfWork.h"

#include "core/store/Connection.h"
#include "core/store/PgSession.h"
#include "core/store/ReadSnapshot.h"
#include "core/store/Table.h"
#include "core/store/UnitConnection.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace store {
namespace {

// Everything runs on the user-interface thread: one unit of work at a time.
struct State {
    int depth = 0;
    bool rollbackOnly = false;
    std::shared_ptr<UnitConnection> unit;
    std::vector<std::shared_ptr<Connection>> connections;
    // The server connections whose transaction the unit runs, when its tables are on a server.
    std::vector<std::shared_ptr<PgSession>> sessions;
    QStringList lockOrder; // lower-case file names
};

State& state() {
    static State s;
    return s;
}

// The place of a file in the lock order: its rank, then its name for files not listed.
std::pair<qsizetype, QString> rankOf(const Connection& c) {
    const QString name = c.fileName().toLower();
    const qsizetype i = state().lockOrder.indexOf(name);
    return {i >= 0 ? i : state().lockOrder.size(), name};
}

void endAll(bool rolledBack) {
    auto& s = state();
    for (auto& c : s.connections)
        c->leaveUnit(rolledBack);
    s.connections.clear();
    s.unit.reset();
    s.sessions.clear();
}

void rollbackAll() {
    auto& s = state();
    if (s.unit) s.unit->rollback();
    for (auto& session : s.sessions)
        session->rollback();
    endAll(true);
}

} // namespace

UnitOfWork::UnitOfWork() : outermost_(state().depth == 0) {
    auto& s = state();
    if (outermost_) s.rollbackOnly = false;
    ++s.depth;
}

UnitOfWork::~UnitOfWork() {
    if (done_) return;
    auto& s = state();
    --s.depth;
    if (outermost_)
        rollbackAll();
    else
        s.rollbackOnly = true;
}

bool UnitOfWork::active() {
    return state().depth > 0;
}

void UnitOfWork::setLockOrder(const QStringList& fileNames) {
    QStringList lower;
    for (const QString& n : fileNames)
        lower << n.toLower();
    state().lockOrder = lower;
}

void UnitOfWork::sortInLockOrder(std::vector<std::shared_ptr<Connection>>& connections) {
    std::sort(connections.begin(), connections.end(),
              [](const auto& a, const auto& b) { return rankOf(*a) < rankOf(*b); });
}

void UnitOfWork::enlist(const std::shared_ptr<Connection>& c) {
    auto& s = state();
    if (ReadSnapshot::active())
        throw StoreError(
            StoreError::Kind::WrongState,
            QStringLiteral("La table \"%1\" ne peut pas être modifiée pendant une lecture d'ensemble.")
                .arg(c->fileName()));
    const auto rank = rankOf(*c);
    // Waiting for a file ranked before one already held could wait on a program that waits on us.
    const bool inOrder =
        std::none_of(s.connections.begin(), s.connections.end(),
                     [&](const std::shared_ptr<Connection>& held) { return rank < rankOf(*held); });
    if (c->onServer()) {
        std::shared_ptr<PgSession> session(c, c->session());
        for (const auto& known : s.sessions)
            if (known.get() == c->session()) session = known;
        if (std::none_of(s.sessions.begin(), s.sessions.end(),
                         [&](const auto& known) { return known.get() == c->session(); }))
            s.sessions.push_back(session);
        c->joinServerUnit(inOrder);
        s.connections.push_back(c);
        return;
    }
    if (!s.unit) s.unit = UnitConnection::forFolder(QFileInfo(c->path()).absolutePath());
    c->joinUnit(s.unit, inOrder);
    s.connections.push_back(c);
}

void UnitOfWork::lock(Table& table) {
    auto c = table.connection();
    if (!c) throw StoreError(StoreError::Kind::NotOpen, QStringLiteral("La table n'est pas ouverte."));
    c->beginWrite();
}

void UnitOfWork::commit() {
    if (done_) return;
    done_ = true;
    // A finished unit no longer counts: one begun after it, while it is still in scope, is the
    // outermost of its own batch and commits it.
    auto& s = state();
    --s.depth;
    if (!outermost_) return;
    if (s.rollbackOnly) {
        rollbackAll();
        throw StoreError(
            StoreError::Kind::General,
            QStringLiteral("Le traitement a été interrompu, aucune modification n'a été enregistrée."));
    }
    if (!s.unit && s.sessions.empty()) return;
    // One COMMIT for every file; a failure leaves none of them changed.
    try {
        if (s.unit) s.unit->commit();
        for (auto& session : s.sessions) {
            QStringList names;
            for (const auto& c : s.connections)
                if (c->session() == session.get()) names << c->fileName();
            session->commit(names.join(QStringLiteral(", ")));
        }
    } catch (...) {
        rollbackAll();
        throw;
    }
    endAll(false);
}

} // namespace store
