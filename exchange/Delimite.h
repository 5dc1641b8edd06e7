#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

// Delimited text files as the store keeper exchanges them with spreadsheets and other programs:
// cp1252, CR LF, one record per line, every value enclosed in the delimiter and followed, except
// the last, by the separator; a delimiter inside a value is doubled.
namespace echange {

struct FormatDelimite {
    QChar delimiteur = QLatin1Char('"');
    QChar separateur = QLatin1Char(';');
    // From the two settings: the first character of each; an empty setting gives '"' and ';', so a
    // first export opens in a spreadsheet as it is.
    static FormatDelimite depuis(const QString& delimiteur, const QString& separateur);
};

// One record line, without its line end.
QString ecritLigne(const QStringList& valeurs, const FormatDelimite& f);
// The line of field names: each name followed by the separator, the last one included.
QString ecritEntete(const QStringList& noms, const FormatDelimite& f);
// A line read back: split at each separator outside a delimited part, each piece trimmed, and a
// piece that begins with the delimiter loses its first and last characters and has each doubled
// delimiter made single. Never fails, whatever the line holds.
QStringList decoupeLigne(QStringView ligne, const FormatDelimite& f);

} // namespace echange
