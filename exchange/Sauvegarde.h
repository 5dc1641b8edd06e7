#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

// Saving the whole data folder, as a plain copy of the folder or as a zip archive, under a
// rotating number so that the last few saves are kept.
namespace echange {

// A save or a restore that failed; the message is French, meant for the user, and says why.
class ErreurSauvegarde : public std::runtime_error {
public:
    explicit ErreurSauvegarde(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The file being written or read, and how far the whole work has got (in bytes or files).
using ProgressionSauvegarde = std::function<void(const QString& fichier, qint64 fait, qint64 total)>;

// The number of the next save: one more than the last, back to 1 after maxIncrement, written
// with as many digits as maxIncrement has ("01" to "10" with 10).
struct NumeroSauvegarde {
    int numero = 1;
    QString texte;
};
NumeroSauvegarde numeroSuivant(int increment, int maxIncrement);
// The name of that save: "_" and the number after the name of a copy, or before the last four
// characters (".zip") of an archive's; an archive name that does not end with ".zip" gets
// "_", the number and ".zip" after it rather than losing its own last letters.
QString nomNumerote(const QString& nom, const QString& numero, bool copie);
// Reads zip, MaxIncrement and Increment of the program folder's options, writes the new
// Increment and gives the numbered name of the next save of this name.
QString prochainNom(const QString& programDir, const QString& nom);

struct ResultatSauvegarde {
    int fichiers = 0;   // files saved
    qint64 octets = 0;  // their size before compression
    QString chemin;     // the save written
};

// Saves the data folder, every file and sub-folder of it, to cible: a folder (copy) or a zip
// archive at the highest compression whose entries begin with the data folder's own name and "/".
// The table files are copied while their write locks are held together, so the save holds each
// unit of work of every program whole or not at all; other programs wait meanwhile, well within
// their busy wait. The save is written under a temporary name beside cible and renamed once
// complete: a failed save leaves an earlier save of that name as it was. Refused: a source folder
// missing or without tables, a target folder missing or not writable, a target inside the data
// folder, the data folder itself or a folder holding it, tables kept busy by other programs
// beyond the store's busy wait. Throws ErreurSauvegarde.
ResultatSauvegarde sauvegarde(const QString& dossierDonnees, const QString& cible, bool copie,
                              const ProgressionSauvegarde& progression = {});

} // namespace echange
