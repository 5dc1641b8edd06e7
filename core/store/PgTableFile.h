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
// The server's name of an index of a table: index names are per table in a SQLite file, per
// schema on the server.
QString indexName(const QString& table, const QString& name);

} // namespace PgTableFile
} // namespace store
