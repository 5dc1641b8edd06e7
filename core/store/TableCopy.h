#pragma once

#include "core/store/TableDef.h"

#include <QString>

#include <functional>
#include <vector>

namespace store {

// Copies whole tables from one data folder to another, whatever engine each folder's tables are
// on (files or a server): the move of a folder to a server and back, and the server's backups.
namespace TableCopy {

struct Options {
    // Replaces destination tables that hold records; without it such a table stops the copy,
    // before anything is written, with a message naming it.
    bool replace = false;
    // Called after each table and every few thousand records: table file name, records copied
    // so far, records of that table.
    std::function<void(const QString&, qint64, qint64)> progress;
};

// Copies every table of defs from source to destination, record numbers (row ids) included, so
// auto-increment numbering goes on where it was. A missing destination table is created from its
// definition; an existing one must match it. The source is read as of one moment (one read
// transaction on a server) and each destination table is written in one transaction. Throws
// StoreError with a clear message; a table that failed is left as it was.
void copy(const QString& source, const QString& destination, const std::vector<TableDef>& defs,
          const Options& options = {});

// Records in a table, or -1 when the folder does not have it.
qint64 recordCount(const QString& folder, const TableDef& def);

} // namespace TableCopy
} // namespace store
