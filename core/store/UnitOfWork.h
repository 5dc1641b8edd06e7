#pragma once

#include <memory>
#include <vector>

namespace store {

class Connection;
class Table;

// A batch of writes that lands whole or not at all. The outermost unit begins and commits;
// nested units join it. commit() is explicit: a unit destroyed without it (an exception, an
// early return) rolls back everything the outermost unit covers.
class UnitOfWork {
public:
    UnitOfWork();
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    // Takes the write lock of a table now, so what is read next is what will be written over.
    void lock(Table& table);
    void commit();

    static bool active();
    // Called by the store when a connection begins a write inside the active unit.
    static void enlist(const std::shared_ptr<Connection>& c);

private:
    bool outermost_;
    bool done_ = false;
};

} // namespace store
