#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace store {

class Connection;
class Table;

// A batch of writes that lands whole or not at all. The outermost unit begins and commits;
// nested units join it. commit() is explicit: a unit destroyed without it (an exception, an
// early return) rolls back everything the outermost unit covers. Every table file the unit
// writes commits at once, also when the program dies or the power fails in the middle.
//
// Write locks are taken in one fixed order (setLockOrder). A unit that needs a file ranked before
// one it already holds does not wait for it: it fails at once with a Busy error, which the
// operation that opened the outermost unit may try again, so two programs never wait on each other.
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

    // The order in which units take the files' write locks: file names, matched without regard to
    // case; files not named come after them, by name.
    static void setLockOrder(const QStringList& fileNames);
    // Puts connections in that order.
    static void sortInLockOrder(std::vector<std::shared_ptr<Connection>>& connections);

private:
    bool outermost_;
    bool done_ = false;
};

} // namespace store
