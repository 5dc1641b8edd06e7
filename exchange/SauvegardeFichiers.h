#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

// Writing the files of a save: every failure (a full disk above all) is an ErreurSauvegarde naming
// the file, and what is written reaches the disk before the save is said to be done.
namespace echange {

// A file of the save being written. One left unfinished is removed.
class FichierEcrit {
public:
    explicit FichierEcrit(const QString& chemin);
    ~FichierEcrit();
    FichierEcrit(const FichierEcrit&) = delete;
    FichierEcrit& operator=(const FichierEcrit&) = delete;

    void ecrit(const char* donnees, qint64 n);
    // Closed, with the modification time given when it is valid; durable: on the disk first.
    void termine(const QDateTime& modification = {}, bool durable = true);

private:
    [[noreturn]] void echoue();
    QFile fichier_;
    bool fini_ = false;
};

// Copies one file, keeping its permissions and modification time; gives its size.
qint64 copieFichier(const QString& de, const QString& vers, bool durable = true);

// Makes a file written earlier reach the disk.
void synchroniseFichier(const QString& chemin);

// Makes a folder and what it holds reach the disk (its entries, after a rename into it).
void synchroniseDossier(const QString& dossier);

} // namespace echange
