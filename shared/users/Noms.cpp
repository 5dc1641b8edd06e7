/*
 * Checks and normalises the names that become sections or keys of "admin.opt". erreurNom refuses
 * what the INI layout or the cp1252 encoding cannot carry, and the two specialised checks add the
 * reserved sections or keys on top of it. Each check returns a message for the caller to show, and
 * an empty result means the name may be written.
 */
#include "shared/users/Noms.h"

#include "shared/Cp1252.h"
#include "shared/users/AdminOpt.h"

namespace users {
namespace {

bool estControle(char16_t c) {
    // Covers the C0 controls, DEL and the C1 range; a line break inside a name would split its
    // section or key line in two.
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

QString reserve(const QString& nom) {
    return QStringLiteral("Le nom \"%1\" est réservé, choisissez-en un autre.").arg(nom);
}

} // namespace

QString enMajuscules(const QString& nom) {
    QString out = nom;
    for (QChar& c : out) {
        const QString haut = QString(c).toUpper();
        // toUpper may give several characters, or a capital cp1252 lacks. The letter is replaced
        // only by a single capital with a cp1252 byte, so the name never changes length and stays
        // writable.
        if (haut.size() == 1 && cp1252::byteOf(haut[0]) >= 0) c = haut[0];
    }
    return out;
}

QString erreurNom(const QString& nom) {
    const QString n = nom.trimmed();
    if (n.isEmpty()) return QStringLiteral("Veuillez saisir un nom.");
    // In an INI file a line starting with '[' reads as a section header, and one starting with ';'
    // reads as a comment.
    if (n.front() == u'[' || n.front() == u';')
        return QStringLiteral("Un nom ne peut pas commencer par \"[\" ni par \";\".");
    for (QChar c : n) {
        if (estControle(c.unicode()))
            return QStringLiteral("Un nom ne peut contenir ni retour à la ligne ni caractère de contrôle.");
        // ']' would end a section header early, and '=' would split a key from its value.
        if (c == u']' || c == u'=')
            return QStringLiteral("Le caractère \"%1\" n'est pas autorisé dans un nom.").arg(c);
        if (cp1252::byteOf(c) < 0)
            return QStringLiteral("Le caractère \"%1\" n'est pas autorisé dans un nom : il n'existe pas dans "
                                  "le jeu de caractères de Windows.")
                .arg(c.isSurrogate() ? QStringLiteral("?") : QString(c));
    }
    return {};
}

QString erreurNomUtilisateur(const QString& nom) {
    const QString e = erreurNom(nom);
    if (!e.isEmpty()) return e;
    // The message quotes the trimmed name, as the file would keep it.
    return estSectionReservee(nom) ? reserve(nom.trimmed()) : QString();
}

QString erreurNomAdministrateur(const QString& nom) {
    const QString e = erreurNom(nom);
    if (!e.isEmpty()) return e;
    return estCleReservee(nom) ? reserve(nom.trimmed()) : QString();
}

bool estSectionReservee(const QString& nom) {
    const QString n = nom.trimmed();
    return n.compare(cles::kSectionAdmin, Qt::CaseInsensitive) == 0 ||
           n.compare(cles::kSectionFacture, Qt::CaseInsensitive) == 0;
}

bool estCleReservee(const QString& nom) {
    const QString n = nom.trimmed();
    for (const QString& cle : {cles::kAdministrationActive, cles::kNomAdmin, cles::kMotDePasseDefaut})
        if (n.compare(cle, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace users
