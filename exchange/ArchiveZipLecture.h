#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QFile;
struct zip;

// Reading the zip archives of the backup. Entries are only described and copied out as data:
// where a file lands, and whether it may, is for the caller to decide.
namespace echange {

struct EntreeZip {
    std::uint64_t index = 0;
    QString nom;           // as stored ("Data50/x.db", or "Data50\x.db" in older archives)
    qint64 taille = 0;     // announced size once extracted
    bool dossier = false;  // the name ends with a separator
    bool lien = false;     // a symbolic link (Unix mode of the entry)
    bool special = false;  // a device, pipe or socket
    bool chiffree = false; // encrypted: we have no password to give
};

class ArchiveZipLecture {
public:
    // Opens the archive for reading, its structure checked. Throws ErreurSauvegarde naming the
    // archive and why it cannot be read (missing, not a zip, damaged, truncated).
    explicit ArchiveZipLecture(const QString& chemin);
    ~ArchiveZipLecture();
    ArchiveZipLecture(const ArchiveZipLecture&) = delete;
    ArchiveZipLecture& operator=(const ArchiveZipLecture&) = delete;

    const QString& chemin() const { return chemin_; }
    const std::vector<EntreeZip>& entrees() const { return entrees_; }

    // Writes the data of the entry to fichier (open for writing), never more than its announced
    // size; avance gets the bytes written so far. A CRC error, damaged data or a size other than
    // the announced one throws ErreurSauvegarde.
    void extrait(const EntreeZip& entree, QFile& fichier,
                 const std::function<void(qint64)>& avance = {}) const;

private:
    QString chemin_;
    struct zip* zip_ = nullptr;
    std::vector<EntreeZip> entrees_;
};

// The parts of an entry's name, "/" and "\" both taken as separators, empty and "." parts left
// out. Returns why the name is refused, empty when it is not: an absolute path, a drive letter,
// a ".." part, would all land outside the folder the archive is extracted into.
QString decoupeNomEntree(const QString& nom, QStringList& parties);

} // namespace echange
