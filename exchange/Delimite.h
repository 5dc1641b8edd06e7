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

// One record line, without its line end. A line end inside a value (CR LF, CR or LF) is written
// as one space, since it would cut the record in two; spaces at the ends of a value are kept (they
// are inside the delimiters). A separator equal to the delimiter leaves the values bare.
QString ecritLigne(const QStringList& valeurs, const FormatDelimite& f);
// The line of field names: each name enclosed as a value and followed by the separator, the last
// one included.
QString ecritEntete(const QStringList& noms, const FormatDelimite& f);
// A line read back: split at each separator outside a delimited part, each piece trimmed, and a
// piece that begins with the delimiter loses its first and last characters and has each doubled
// delimiter made single. Never fails, whatever the line holds. A piece whose closing delimiter is
// missing keeps its last character; with a separator equal to the delimiter, the line is split
// at every separator. With two different characters, whatever values ecritLigne wrote (without
// line ends) come back as they were.
QStringList decoupeLigne(QStringView ligne, const FormatDelimite& f);

} // namespace echange
