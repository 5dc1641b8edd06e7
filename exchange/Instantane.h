#pragma once

#include "core/store/Connection.h"
#include "exchange/Sauvegarde.h"

#include <QString>
#include <QStringList>

#include <vector>

// A consistent copy of a whole data folder, taken while other programs keep working on it.
namespace echange {

struct FichierInstantane {
    QString relatif; // path inside the folder, with "/"
    qint64 taille = 0;
};

struct Instantane {
    QStringList dossiers;                    // every sub-folder, parents before children
    std::vector<FichierInstantane> fichiers; // table files first, then the others
    qint64 octets = 0;
};

struct OptionsInstantane {
    ProgressionSauvegarde progression; // from `dejaFait` to `total` (the folder's bytes when 0)
    qint64 dejaFait = 0;
    qint64 total = 0;
    int delaiMs = store::kBusyWaitMs; // how long the locks are tried for
    bool durable = true;              // the copies reach the disk before it returns
};

// Copies the data folder, sub-folders and hidden files included, into `destination` (an existing,
// empty folder). The table files (the nineteen tables, and any other SQLite "*.db" file of the
// folder) are copied byte for byte while the write locks of all of them are held together: the
// copy holds each unit of work of every program whole or not at all. The locks are taken without
// waiting, in the order the units of work take them; when one is busy everything is released and
// taken again a moment later, for at most `delaiMs`. The other files are copied afterwards. Left
// out: the tables' journals and lock files and the store's own unit file. Throws ErreurSauvegarde.
Instantane prendInstantane(const QString& dossierDonnees, const QString& destination,
                           const OptionsInstantane& options = {});

// The bytes of the files prendInstantane would copy, for a progression over several steps.
qint64 tailleDossier(const QString& dossierDonnees);

} // namespace echange
