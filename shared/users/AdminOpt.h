#pragma once

#include "shared/users/Droits.h"

#include <QString>
#include <QStringList>

#include <optional>

class IniFile;

// "admin.opt" in the program folder: whether user administration is on, the administrator, the
// users with their passwords and refusals, and the layout of invoice numbers. The administration
// tool writes it; the main program only reads it. Every function opens the file, reads or
// writes one group of keys and closes it again, so each reader sees the last writer's values.
namespace users {

// Sections and keys of the file.
namespace cles {
inline const QString kSectionAdmin = QStringLiteral("Admin");
inline const QString kSectionFacture = QStringLiteral("Facture");
inline const QString kAdministrationActive = QStringLiteral("BramvaleAdmin");
inline const QString kNomAdmin = QStringLiteral("NomAdmin");
// The default password: the password of any user or administrator whose key is absent.
inline const QString kMotDePasseDefaut = QStringLiteral("MotDePasseDefaut");
inline const QString kPassMot = QStringLiteral("PassMot");
inline const QString kPrefixe = QStringLiteral("prefixe");
inline const QString kValeurPlus = QStringLiteral("ValeurPlus");
inline const QString kSuffixe = QStringLiteral("suffixe");
} // namespace cles

inline const QString kNomAdminDefaut = QStringLiteral("bramvale");

// The path of "admin.opt" in the program folder (whatever the case of its name on disk).
QString cheminAdminOpt(const QString& programDir);

// `Admin`/`BramvaleAdmin`, default no.
bool administrationActive(const QString& programDir);

// The twenty refusals of a user's section, each no when absent. Whether administration is on is
// the caller's business: without it nothing is refused.
Droits chargeDroits(const QString& programDir, const QString& nom);
// Same, but nullopt after showing erreurLecture when the file exists and cannot be read.
std::optional<Droits> lisDroits(const QString& programDir, const QString& nom, const QString& erreurLecture);

// The default password: `Admin`/`MotDePasseDefaut` when present (plain or hashed), otherwise the
// built-in initial value.
QString motDePasseDefaut(const QString& programDir);

struct NumerotationFacture {
    QString prefixe;
    int valeurPlus = 0;
    QString suffixe;
    bool operator==(const NumerotationFacture&) const = default;
};

// What the administration window shows when it opens.
struct ContenuAdmin {
    QStringList utilisateurs; // sorted without regard to case
    QString nomAdmin;         // `Admin`/`NomAdmin`, default "bramvale"
    NumerotationFacture facture;
};
ContenuAdmin lisContenu(const QString& programDir);

// Every section other than `Admin` and `Facture`, sorted without regard to case.
QStringList listeUtilisateurs(const QString& programDir);
QString nomAdministrateur(const QString& programDir);
NumerotationFacture chargeNumerotation(const QString& programDir);

// Who may log in.
enum class ModeAcces {
    Programme,      // the main program: a user's `PassMot` or the administrator's password
    Administration, // the administration tool: the administrator alone
};
// True when nom and motDePasse open the given mode. A user whose key is absent has the default
// password. The administrator's password (the key of section `Admin` named by `NomAdmin`) is
// accepted for the administrator's name only: the other keys of that section are settings.
// False when the file exists and cannot be read.
bool accesAutorise(const QString& programDir, const QString& nom, const QString& motDePasse, ModeAcces mode);

// Writes of one group, on an open file. Stored passwords are given already hashed (see
// MotDePasse.h): empty keeps the password that is stored.
void ecritAdministrationActive(IniFile& f, bool active);
void ecritUtilisateur(IniFile& f, const QString& nom, const QString& passMotStocke, const Droits& droits);
void ecritAdministrateur(IniFile& f, const QString& nom, const QString& motDePasseStocke);
void ecritNumerotation(IniFile& f, const NumerotationFacture& n);
void ecritMotDePasseDefaut(IniFile& f, const QString& motDePasseStocke);

// What "Valider" of the administration tool writes.
struct Saisies {
    bool administrationActive = true;
    QString nom;        // the user
    QString motDePasse; // typed; empty keeps the stored one
    Droits droits;
    QString nomAdmin;
    QString motDePasseAdmin; // typed; empty keeps the stored one
    NumerotationFacture facture;
};
// Writes, in this order: the administration switch; the user's password (hashed) and refusals;
// the administrator's name and password (hashed); the invoice number layout. Every password is
// hashed before anything is written, and the file is written whole or not at all. When the
// administrator is renamed without a new password, the password stored under the old name
// follows the new one, so that renaming never falls back to the default password. False, after
// a message, when nothing was written (a name the file cannot hold, a hash that could not be
// made, a file that could not be read or written).
bool enregistreSaisies(const QString& programDir, const Saisies& s);

// Erases a user's section. False, after "Erreur en voulant supprimer le nom " and the name,
// when the file could not be read or written back; a reserved section is never erased.
bool supprimeUtilisateur(const QString& programDir, const QString& nom);

} // namespace users
