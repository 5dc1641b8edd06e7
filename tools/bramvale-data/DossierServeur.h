#pragma once

#include "tools/bramvale-data/DataFolder.h"

#include <QString>

#include <functional>

// Data folders whose tables live on a PostgreSQL server: making one, and moving a folder's tables
// to a server and back. The connection strings given may hold a password for this run; nothing
// written or shown ever does.
namespace demo {

// Called after each table copied: its file name and its records.
using SuiviCopie = std::function<void(const QString& fichier, qint64 enregistrements)>;

// Makes dir (with its small files and the shipped templates) and the nineteen tables on the
// server, filled as asked: everything is made first in a temporary folder of files, then the
// tables go to the server in one unit. Refuses a server that already has tables of Bramvale and
// a folder that holds table files; when anything fails, the server and the disk are left as they
// were. Raises ErreurDossier.
void creeSurServeur(const QString& dir, const QString& conninfo, const Contenu& contenu = {});

// Copies the nineteen tables of the folder dir to the server, row numbers included, in one unit.
// Tables of the server that hold records are replaced only with remplace; otherwise nothing is
// written. The folder's files are left as they are. Raises ErreurDossier.
void copieVersServeur(const QString& dir, const QString& conninfo, bool remplace,
                      const SuiviCopie& suivi = {});

// Copies the nineteen tables of the server into the folder dir (made when missing) as files, as
// they stood at one moment. Table files of dir that hold records are replaced only with remplace.
void copieDepuisServeur(const QString& conninfo, const QString& dir, bool remplace,
                        const SuiviCopie& suivi = {});

// Writes DataSource and Serveur (without its password) in section DIRECTORY of "Config.ini" of
// programDir, keeping its other lines. Raises ErreurDossier when it cannot be written.
void ecritConfigServeur(const QString& programDir, const QString& dir, const QString& conninfo);

} // namespace demo
