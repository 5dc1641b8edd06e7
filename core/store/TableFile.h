#pragma once

#include "core/store/Connection.h"
#include "core/store/TableDef.h"

#include <QString>
#include <QStringList>

namespace store {

// Table files on disk: one SQLite file per table holding the table "records", its indexes and
// a description of its fields, so any table file can be opened by name alone.
namespace TableFile {

// The path of the file named in folder, matched without regard to case; folder/name when none.
QString find(const QString& folder, const QString& name);
bool exists(const QString& folder, const QString& name);
// Creates the file with the table, its key and its indexes. Throws StoreError when it exists.
void create(const QString& folder, const TableDef& def);
// The stored columns, key and indexes the file describes (no calculated fields).
TableDef describe(Connection& c);
// What differs between the file and the definition; empty when it matches.
QStringList check(const QString& folder, const TableDef& def);
// Creates an index unless the file has one of that name already, inside the current write
// transaction (the file's own, or the unit's).
void createIndex(Connection& c, const IndexDef& index, Route route = Route::Current);
// Deletes an index if the file still has it.
void dropIndex(Connection& c, const QString& name);

} // namespace TableFile
} // namespace store
