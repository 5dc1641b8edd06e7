#pragma once

#include <QString>

// Names of users and of the administrator. A user's name is a section of "admin.opt" and the
// administrator's name a key of its section `Admin`: a name that the file cannot hold as such
// would corrupt it, so it is refused before anything is written.
namespace users {

// Letters turned to upper case, as typed in the name fields; a letter whose capital has no
// cp1252 byte ('µ', 'ß') stays as it is, so that the name can still be written.
QString enMajuscules(const QString& nom);

// The message to show when a name cannot be written to "admin.opt" (empty, a leading '[' or
// ';', a ']' or '=', a control character, a character outside cp1252), or an empty text. The
// name is taken without its surrounding blanks, as the file keeps it.
QString erreurNom(const QString& nom);
// Same, and the sections that are not users (`Admin`, `Facture`) are refused.
QString erreurNomUtilisateur(const QString& nom);
// Same, and the keys of section `Admin` that are not passwords are refused.
QString erreurNomAdministrateur(const QString& nom);

// True for `Admin` and `Facture`, the sections that are not users.
bool estSectionReservee(const QString& nom);
// True for the keys of section `Admin` that are settings, not an administrator's password.
bool estCleReservee(const QString& nom);

} // namespace users
