#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Writing a standard zip archive of a folder, at the highest compression.
namespace echange {

struct EntreeArchive {
    QString relatif; // inside the folder, with "/"
    qint64 taille = 0;
};

// How far the archive has got: the entry being written, and the bytes of the entries written
// so far (compressed or not) out of the bytes of all of them.
using ProgressionArchive = std::function<void(const QString& entree, qint64 fait, qint64 total)>;

// Writes the archive `archive` (replaced if it exists) of the files and folders of `dossier`,
// named "<racine>/<relative path>", folders as entries of their own ("<racine>/" first), files
// deflated at level 9. The archive is complete and on the disk when it returns; throws
// ErreurSauvegarde otherwise, having removed what it wrote.
void ecritArchive(const QString& archive, const QString& dossier, const QString& racine,
                  const QStringList& dossiers, const std::vector<EntreeArchive>& fichiers,
                  const ProgressionArchive& progression = {});

} // namespace echange
