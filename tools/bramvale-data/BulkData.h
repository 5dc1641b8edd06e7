#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

// Large data folders for the benchmarks, written straight into the table files.
namespace demo {

// Adds `articles` articles and `historique` history records to the empty article and history
// tables of dir (made by the table store), with plain SQLite statements: the store's handles
// are made for one record at a time, not for millions.
void ecritVolume(const QString& dir, std::int64_t articles, std::int64_t historique, const QDate& aujourdhui);

} // namespace demo
