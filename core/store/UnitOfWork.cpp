#include "core/store/UnitOfWork.h"

#include "core/store/Connection.h"
#include "core/store/Table.h"

namespace store {
namespace {

// Everything runs on the user-interface thread: one unit of work at a time.
struct State {
    int depth = 0;
    bool rollbackOnly = false;
    std::vector<std::shared_ptr<Connection>> connections;
};

State& state() {
    static State s;
    return s;
}

void rollbackAll() {
    auto& s = state();
    for (auto& c : s.connections)
        c->rollback();
    s.connections.clear();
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

void UnitOfWork::enlist(const std::shared_ptr<Connection>& c) {
    state().connections.push_back(c);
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
    // Commit file by file; the first failure rolls back the files not yet committed.
    try {
        while (!s.connections.empty()) {
            s.connections.front()->commit();
            s.connections.erase(s.connections.begin());
        }
    } catch (...) {
        rollbackAll();
        throw;
    }
}

} // namespace store
