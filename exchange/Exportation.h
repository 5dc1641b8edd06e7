#pragma once

#include "exchange/Delimite.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace store {
class Field;
class Table;
} // namespace store

// Writing a table, as its handle shows it (order, range, filter), to a delimited text file.
namespace echange {

// A field as it is written: its plain text, numbers in their shortest decimal form with the
// regional decimal separator and no currency sign, dates in the regional short date format.
QString texteExport(const store::Field& champ);

struct ResultatExport {
    qint64 enregistrements = 0; // records written
    QString erreur;             // why the file could not be written whole; empty on success
    bool reussi() const { return erreur.isEmpty(); }
};

// Writes every record of the view from the first, in its order, with the named fields in that
// order (every stored field when the list is empty) and, when nomsChamps, the line of names first.
// Memo fields write their size in bytes in the line, their contents one after the other going to
// the ".mem" file of the same name. The file is written under a temporary name and takes its
// name only once whole, so a failure (disk full, a folder without write access) leaves no half
// file under the name, and an earlier file of that name as it was. The handle is left on its
// first record. progression(fait, total) is called as records are written.
ResultatExport exporteTable(store::Table& table, const QStringList& champs, const QString& chemin,
                            const FormatDelimite& format, bool nomsChamps,
                            const std::function<void(qint64 fait, qint64 total)>& progression = {});

// The name given with ".csv" added when it has no extension.
QString avecExtensionCsv(const QString& chemin);

} // namespace echange
