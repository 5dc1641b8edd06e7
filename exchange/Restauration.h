#pragma once

#include "exchange/Sauvegarde.h"

#include <QString>
#include <QStringList>

// Restoring a save of the data folder.
namespace echange {

// The table files of the folder that some program (or a handle of this one) has open, by file
// name; empty when none is. A restore is refused while this is not empty.
QStringList tablesOuvertes(const QString& dossierDonnees);
// The message that refuses a restore because of them, naming what to close.
QString messageTablesOuvertes(const QStringList& tables);

struct ResultatRestauration {
    int fichiers = 0;      // files restored
    QString ancienDossier; // where the replaced data folder was kept; empty when there was none
};

// Makes dossierDonnees the data folder held in the archive (its single top folder, whatever its
// name; "/" and "\" both accepted in entry names). dossierDonnees may be new, or an existing data
// folder, which is then kept beside it under a dated name. The archive is extracted to a
// temporary folder beside it and checked (every table file opens and passes its integrity check)
// before the swap. Refused, writing nothing outside the temporary folder and leaving the live data
// as they were: entries that would land outside the folder (".." parts, absolute paths, drive
// letters, links), a damaged, truncated or empty archive, one without table files, and tables
// still open. Throws ErreurSauvegarde.
ResultatRestauration restaureArchive(const QString& archive, const QString& dossierDonnees,
                                     const ProgressionSauvegarde& progression = {});

// The copy restore: copies the chosen save folder beside the data folder under the name
// "Data50_Restauration" and gives its path; the live data are never replaced by it. Throws
// ErreurSauvegarde with the window's message when that folder exists already or the copy fails.
QString restaureCopie(const QString& dossierChoisi, const QString& dossierDonnees);
// The refusal of the copy restore when "Data50_Restauration" is already beside the data folder.
QString messageCopieExiste(const QString& dossierDonnees);
// The information shown once the copy restore is made: how to put the copy in use by hand.
QString messageCopieRestauree(const QString& dossierDonnees);

} // namespace echange
