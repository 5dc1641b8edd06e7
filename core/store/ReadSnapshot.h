#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

namespace store {

class Connection;
class PgSession;
class Table;
class UnitConnection;

// One consistent view of several table files: while it lives, the given handles read their files
// as they all stood at one moment, and no unit of work of another program lands on any of them
// in between. Other programs go on reading; their commits on these files wait for the end, so a
// snapshot is kept short (copying the files, reading linked tables for one page of work).
//
// The files are taken together or not at all: when a commit of another program is under way on
// one of them, everything taken is let go and taken again a moment later, so a snapshot and a
// unit never wait on each other. Neither a unit of work nor a write on these files may run while
// it lives; both are refused with a clear message.
class ReadSnapshot {
public:
    // Throws StoreError (Busy) when the files could not be taken together within the store's wait.
    explicit ReadSnapshot(std::initializer_list<Table*> tables) : ReadSnapshot(std::vector<Table*>(tables)) {}
    explicit ReadSnapshot(const std::vector<Table*>& tables);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    static bool active();

private:
    std::shared_ptr<UnitConnection> unit_;
    std::shared_ptr<PgSession> session_;
    std::vector<std::shared_ptr<Connection>> connections_;
};

} // namespace store
