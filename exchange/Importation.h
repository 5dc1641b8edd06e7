#pragma once

#include "exchange/Delimite.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

class TDataModuleBramVale;

namespace store {
class Table;
} // namespace store

// Reading delimited text files into the reference and article tables, one table per step, in a
// fixed order so that an article never names a location, family... that is not there yet.
namespace echange {

// A file or table that cannot be read; the message is French and meant for the user.
class ErreurImport : public std::runtime_error {
public:
    explicit ErreurImport(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

inline constexpr int kEtapesImport = 8;
// The table file of each step, 1 to 8: "LIEU50.DB" ... "ARTICLE50.DB".
QString fichierEtape(int etape);

// A delimited text file read into rows of cells (cp1252, any line end). Throws ErreurImport with a
// clear message when the file cannot be read or is not text.
// A file marked as UTF-8 or UTF-16, or valid UTF-8 with characters beyond ASCII, is read as such;
// NUL bytes make a file binary. Absurd files are refused before they exhaust the memory: more
// than 1024 columns on a line, more than 5,000,000 cells, more than 64 MiB. Rows may have
// different lengths.
struct FichierDelimite {
    std::vector<QStringList> lignes; // the file's lines, split
    int colonnes = 0;                // the most cells of a line
};
FichierDelimite lisFichierDelimite(const QString& chemin, const FormatDelimite& format);

struct OptionsImport {
    bool sansDonnees = false;   // "Pas de données pour ce fichier": only the default record
    bool doublons = true;       // "Enregistrer les doublons"
    QString fichierDoublons;    // where the duplicate lines go; a bare name is taken in the table's
                                // folder, none at all gives "Dbl_" + the table + ".txt" there
    FormatDelimite format;
};

struct ResultatImport {
    int importes = 0;        // records added (the default record not counted)
    int doublons = 0;        // rows whose key was there already
    int ecartes = 0;         // rows dropped on the user's answer
    bool abandonne = false;  // the user ended the import
    QString erreur;          // why nothing was written (the unit failed); empty otherwise
    QString erreurDoublons;  // the records landed, but the duplicates file could not be written
};

// One import step into table, which is open on the step's table file. grille holds the rows of
// the import grid: row 0 names the field each column feeds (a column whose text is no field name
// of the table feeds nothing), data rows run from premiereLigne to the end, and a row's index is
// its number where a number stands in for a missing code. The step is one unit of work: either
// the default record and every accepted row land, or none; the questions about a refused row are
// asked outside the unit. progression(fait, total) is called after each row.
// A row that needs the user's answer rolls the unit back; the question is asked with no unit open
// and the step runs again from its start with the answers known (progression starts again too).
// The handle's onPostError hook is not called while the step runs. The file is read as fast as
// the store allows on a handle freshly opened on it.
ResultatImport importeEtape(int etape, store::Table& table, const std::vector<QStringList>& grille, int premiereLigne,
                            const OptionsImport& options,
                            const std::function<void(qint64 fait, qint64 total)>& progression = {});

} // namespace echange
