/*
 * Reads and writes the users' file "admin.opt" of the program folder through IniFile. Each reading
 * function opens its own read-only group, so it sees what the last closed group wrote. The writing
 * functions take an IniFile the caller opened, so several writes land in one save.
 * enregistreSaisies checks the names and hashes the passwords before opening one read-write group
 * for all the administration tool's entries; accesAutorise checks a login against the file.
 */
#include "shared/users/AdminOpt.h"

#include "shared/Presenter.h"
#include "shared/settings/IniFile.h"
#include "shared/settings/ProgramFolder.h"
#include "shared/users/MotDePasse.h"
#include "shared/users/Noms.h"

#include <algorithm>

namespace users {
namespace {

// The password of every user and administrator whose key is absent, until the administrator
// stores another one under `Admin`/`MotDePasseDefaut`.
const QString kMotDePasseInitial = QStringLiteral("quenotte");

using namespace cles;

QString defautLu(IniFile& f) {
    return f.readString(kSectionAdmin, kMotDePasseDefaut, kMotDePasseInitial);
}

// Trimmed, so blanks around the stored name do not keep the administrator out.
QString nomAdminLu(IniFile& f) {
    return f.readString(kSectionAdmin, kNomAdmin, kNomAdminDefaut).trimmed();
}

// Every section that is neither reserved nor empty is a user. Names differing only in case count
// once, and the list is sorted without regard to case.
QStringList utilisateursLus(const IniFile& f) {
    QStringList out;
    for (const QString& s : f.sections()) {
        const QString nom = s.trimmed();
        if (nom.isEmpty() || estSectionReservee(nom)) continue;
        if (!out.contains(nom, Qt::CaseInsensitive)) out << nom;
    }
    std::sort(out.begin(), out.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

NumerotationFacture numerotationLue(IniFile& f) {
    NumerotationFacture n;
    n.prefixe = f.readString(kSectionFacture, kPrefixe, QString());
    n.valeurPlus = f.readInteger(kSectionFacture, kValeurPlus, 0);
    n.suffixe = f.readString(kSectionFacture, kSuffixe, QString());
    return n;
}

// Each right is read under the user's own section; a missing key gives false, not refused, and an
// empty name gives the Droits default.
Droits droitsLus(IniFile& f, const QString& nom) {
    Droits d;
    if (nom.trimmed().isEmpty()) return d;
    for (int i = 0; i < kNombreDroits; ++i) {
        const auto droit = static_cast<Droit>(i);
        d.setRefuse(droit, f.readBool(nom, cleDroit(droit), false));
    }
    return d;
}

bool memeNom(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString cheminAdminOpt(const QString& programDir) {
    return settings::fileInFolder(programDir, QStringLiteral("admin.opt"));
}

bool administrationActive(const QString& programDir) {
    // A missing or unreadable file reads as inactive.
    IniFile f(cheminAdminOpt(programDir), IniFile::Access::ReadOnly);
    return f.readBool(kSectionAdmin, kAdministrationActive, false);
}

Droits chargeDroits(const QString& programDir, const QString& nom) {
    IniFile f(cheminAdminOpt(programDir), IniFile::Access::ReadOnly);
    return droitsLus(f, nom);
}

std::optional<Droits> lisDroits(const QString& programDir, const QString& nom, const QString& erreurLecture) {
    // Unlike chargeDroits, an unreadable file gives nullopt, after the caller's own message,
    // instead of rights with nothing refused.
    IniFile f(cheminAdminOpt(programDir), IniFile::Access::ReadOnly, {erreurLecture, {}});
    if (!f.isOpen()) return std::nullopt;
    return droitsLus(f, nom);
}

QString motDePasseDefaut(const QString& programDir) {
    IniFile f(cheminAdminOpt(programDir), IniFile::Access::ReadOnly);
    return defautLu(f);
}

ContenuAdmin lisContenu(const QString& programDir) {
    IniFile f(cheminAdminOpt(programDir), IniFile::Access::ReadOnly);
    ContenuAdmin c;
    c.utilisateurs = utilisateursLus(f);
    c.nomAdmin = nomAdminLu(f);
    c.facture = numerotationLue(f);
    return c;
}

QStringList listeUtilisateurs(const QString& programDir) {
    const IniFile f(cheminAdminOpt(programDir), IniFile::Access::ReadOnly);
    return utilisateursLus(f);
}

QString nomAdministrateur(const QString& programDir) {
    IniFile f(cheminAdminOpt(programDir), IniFile::Access::ReadOnly);
    return nomAdminLu(f);
}

NumerotationFacture chargeNumerotation(const QString& programDir) {
    IniFile f(cheminAdminOpt(programDir), IniFile::Access::ReadOnly);
    return numerotationLue(f);
}

bool accesAutorise(const QString& programDir, const QString& nom, const QString& motDePasse, ModeAcces mode) {
    const QString n = nom.trimmed();
    // Checked before the file is opened: an empty or invalid name, or an empty password, never
    // matches.
    if (n.isEmpty() || motDePasse.isEmpty() || !erreurNom(n).isEmpty()) return false;
    IniFile f(cheminAdminOpt(programDir), IniFile::Access::ReadOnly);
    // A file that is there but unreadable must not open the door with the default password.
    if (!f.isOpen()) return false;
    const QString defaut = defautLu(f);
    const QString admin = nomAdminLu(f);
    // The administrator's password is stored under kSectionAdmin with a key spelled like the
    // administrator's name, so that name must itself be a valid administrator name.
    if (memeNom(n, admin) && erreurNomAdministrateur(admin).isEmpty() &&
        motDePasseCorrespond(motDePasse, f.readString(kSectionAdmin, admin, defaut)))
        return true;
    // The administrator check failed: administration mode admits no one else, and a reserved
    // section name is no user. A name with no section reads the default password, like a user
    // whose key is absent.
    if (mode == ModeAcces::Administration || estSectionReservee(n)) return false;
    return motDePasseCorrespond(motDePasse, f.readString(n, kPassMot, defaut));
}

void ecritAdministrationActive(IniFile& f, bool active) {
    f.writeBool(kSectionAdmin, kAdministrationActive, active);
}

void ecritUtilisateur(IniFile& f, const QString& nom, const QString& passMotStocke, const Droits& droits) {
    const QString n = nom.trimmed();
    // An empty stored password leaves the current one; every right is written, refused or not.
    if (!passMotStocke.isEmpty()) f.writeString(n, kPassMot, passMotStocke);
    for (int i = 0; i < kNombreDroits; ++i) {
        const auto droit = static_cast<Droit>(i);
        f.writeBool(n, cleDroit(droit), droits.refuse(droit));
    }
}

void ecritAdministrateur(IniFile& f, const QString& nom, const QString& motDePasseStocke) {
    const QString n = nom.trimmed();
    f.writeString(kSectionAdmin, kNomAdmin, n);
    // The password key follows the new name; a key under an earlier name stays in the file.
    if (!motDePasseStocke.isEmpty()) f.writeString(kSectionAdmin, n, motDePasseStocke);
}

void ecritNumerotation(IniFile& f, const NumerotationFacture& n) {
    f.writeString(kSectionFacture, kPrefixe, n.prefixe);
    f.writeInteger(kSectionFacture, kValeurPlus, n.valeurPlus);
    f.writeString(kSectionFacture, kSuffixe, n.suffixe);
}

void ecritMotDePasseDefaut(IniFile& f, const QString& motDePasseStocke) {
    f.writeString(kSectionAdmin, kMotDePasseDefaut, motDePasseStocke);
}

bool enregistreSaisies(const QString& programDir, const Saisies& s) {
    const QString nom = enMajuscules(s.nom.trimmed());
    const QString nomAdmin = enMajuscules(s.nomAdmin.trimmed());
    // Names are upper-cased before the checks; the first error is shown and nothing is written.
    for (const QString& erreur : {erreurNomUtilisateur(nom), erreurNomAdministrateur(nomAdmin)})
        if (!erreur.isEmpty()) {
            MessageErreur(erreur);
            return false;
        }
    const QString chemin = cheminAdminOpt(programDir);

    // Hashes first: once the group below is open, closing it writes the file.
    const auto hache = [](const QString& clair) -> std::optional<QString> {
        // Empty means the stored password is kept; nullopt means hashing failed.
        if (clair.isEmpty()) return QString();
        return hacheMotDePasse(clair);
    };
    std::optional<QString> passMot = hache(s.motDePasse);
    std::optional<QString> passAdmin = hache(s.motDePasseAdmin);
    // Administrator CHEF is renamed PATRON with no new password, and PATRON has no key. CHEF's
    // stored value is then copied, hashed first if it was plain text, so PATRON keeps CHEF's
    // password.
    if (passAdmin && passAdmin->isEmpty()) {
        // Renamed without a new password: the old administrator's password follows the name.
        IniFile avant(chemin, IniFile::Access::ReadOnly);
        // The failed open has already shown its message; nothing is saved.
        if (!avant.isOpen()) return false;
        const QString ancien = nomAdminLu(avant);
        if (!memeNom(ancien, nomAdmin) && !avant.keyExists(kSectionAdmin, nomAdmin) &&
            erreurNomAdministrateur(ancien).isEmpty() && avant.keyExists(kSectionAdmin, ancien)) {
            const QString stocke = avant.readString(kSectionAdmin, ancien, QString());
            if (estHache(stocke))
                passAdmin = stocke;
            else if (!stocke.isEmpty())
                passAdmin = hacheMotDePasse(stocke);
        }
    }
    // Checked before the read-write group opens, so a failed hash leaves the file untouched.
    if (!passMot || !passAdmin) {
        MessageErreur(QStringLiteral("Le mot de passe n'a pas pu être chiffré, rien n'a été enregistré."));
        return false;
    }

    IniFile f(chemin);
    if (!f.isOpen()) return false;
    ecritAdministrationActive(f, s.administrationActive);
    ecritUtilisateur(f, nom, *passMot, s.droits);
    ecritAdministrateur(f, nomAdmin, *passAdmin);
    ecritNumerotation(f, s.facture);
    // The writes are saved only here; false when the file could not be written.
    return f.close();
}

bool supprimeUtilisateur(const QString& programDir, const QString& nom) {
    const QString message = QStringLiteral("Erreur en voulant supprimer le nom ") + nom;
    if (nom.trimmed().isEmpty() || estSectionReservee(nom)) {
        MessageErreur(message);
        return false;
    }
    // The same message serves a refused name and both file errors.
    IniFile f(cheminAdminOpt(programDir), IniFile::Access::ReadWrite, {message, message});
    if (!f.isOpen()) return false;
    // A name with no section changes nothing, and close() then returns true without writing.
    f.eraseSection(nom.trimmed());
    return f.close();
}

} // namespace users
