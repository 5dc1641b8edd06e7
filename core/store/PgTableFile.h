#pragma once

#include "core/store/TableDef.h"

#include <QString>

namespace store {

class Connection;

// The tables of a folder declared on a server: each is a table of the server's schema, described
// in the catalog (bv_tables, bv_fields, bv_indexes) as a SQLite table file describes itself.
// Internal to the store; TableFile calls it for such folders.
namespace PgTableFile {

bool exists(const QString& folder, const QString& fileName);
void create(const QString& folder, const TableDef& def);
TableDef describe(Connection& c);
void createIndex(Connection& c, const IndexDef& index);
void dropIndex(Connection& c, const QString& name);
// Adds to the server's table the stored fields the definition declares and the table lacks, with
// no value in the records it holds: a later version of the program adds a field to a server that
// already holds data. Done in one transaction under the table's write lock; left for the next
// opening when a unit is running.
void upgrade(Connection& c, const TableDef& def);
// The server's name of an index of a table: index names are per table in a SQLite file, per
// schema on the server.
QString indexName(const QString& table, const QString& name);

} // namespace PgTableFile
} // namespace store
