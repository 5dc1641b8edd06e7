/*
 * Checks name handling for the user file. enMajuscules upper-cases letter by letter but keeps any
 * letter whose capital cp1252 lacks or whose capital would be longer. The user and administrator
 * validators return an empty message for an accepted name and otherwise say why it is refused.
 * Each case lists the fragment each check's message must contain. In the cases below the two
 * checks agree except on reserved names, which are refused by one check and accepted by the other.
 */
#include "shared/users/Noms.h"

#include <gtest/gtest.h>

using namespace users;

TEST(Noms, UpperCaseKeepsWhatCp1252CannotHoldInCapitals) {
    // Each pair is input and expected output. ÿ becomes Ÿ because cp1252 holds that capital, while
    // µ and ß stay as they are.
    const std::pair<QString, QString> cas[] = {
        {QStringLiteral("dupont"), QStringLiteral("DUPONT")},
        {QStringLiteral("élodie d'arc"), QStringLiteral("ÉLODIE D'ARC")},
        {QStringLiteral("ÿves"), QStringLiteral("ŸVES")},     // Ÿ is byte 0x9F
        {QStringLiteral("µmax"), QStringLiteral("µMAX")},     // Greek capital mu is not in cp1252
        {QStringLiteral("straße"), QStringLiteral("STRAßE")}, // "SS" would change the length
        {QStringLiteral("œuvre 12"), QStringLiteral("ŒUVRE 12")},
    };
    for (const auto& [nom, attendu] : cas)
        EXPECT_EQ(enMajuscules(nom), attendu) << nom.toStdString();
}

TEST(Noms, NamesTheFileCannotHoldAreRefused) {
    struct Cas {
        QString nom;
        // Kept separately from erreurAdmin because a reserved name can be refused by one check and
        // accepted by the other.
        QString erreurUtilisateur; // a part of the message, empty when accepted
        QString erreurAdmin;
    };
    // Fragment shared by every refusal of a reserved name, whichever check makes it.
    const QString reserve = QStringLiteral("est réservé");
    // Refused by both checks: a leading '[' or ';', any ']' or '=', line breaks, other control
    // characters including NUL and U+0085, and characters outside cp1252 such as Cyrillic or an
    // emoji. ADMIN and facture are refused only as user names. BRAMVALEADMIN, NomAdmin and
    // MOTDEPASSEDEFAUT are refused only as administrator names.
    const Cas cas[] = {
        {QStringLiteral("DUPONT"), {}, {}},
        {QStringLiteral("JEAN-PIERRE L'HÔTE"), {}, {}},
        {QStringLiteral("  DUPONT  "), {}, {}}, // blanks around are not kept by the file
        {QStringLiteral("A[B"), {}, {}},        // only a leading '[' opens a section
        {QString(), QStringLiteral("Veuillez saisir un nom"), QStringLiteral("Veuillez saisir un nom")},
        {QStringLiteral("   "), QStringLiteral("Veuillez saisir un nom"),
         QStringLiteral("Veuillez saisir un nom")},
        {QStringLiteral("[DUPONT"), QStringLiteral("commencer par"), QStringLiteral("commencer par")},
        {QStringLiteral(";DUPONT"), QStringLiteral("commencer par"), QStringLiteral("commencer par")},
        {QStringLiteral("DUP]ONT"), QStringLiteral("\"]\""), QStringLiteral("\"]\"")},
        {QStringLiteral("DUP=ONT"), QStringLiteral("\"=\""), QStringLiteral("\"=\"")},
        {QStringLiteral("DUP\nONT"), QStringLiteral("retour à la ligne"),
         QStringLiteral("retour à la ligne")},
        {QStringLiteral("DUP\rONT"), QStringLiteral("retour à la ligne"),
         QStringLiteral("retour à la ligne")},
        {QStringLiteral("DUP\tONT"), QStringLiteral("caractère de contrôle"),
         QStringLiteral("caractère de contrôle")},
        {QStringLiteral("DUP") + QChar(0) + QStringLiteral("ONT"), QStringLiteral("contrôle"),
         QStringLiteral("contrôle")},
        {QStringLiteral("DUP\u0085ONT"), QStringLiteral("contrôle"), QStringLiteral("contrôle")},
        {QStringLiteral("ДЮПОН"), QStringLiteral("jeu de caractères"), QStringLiteral("jeu de caractères")},
        {QStringLiteral("DUPONT🔑"), QStringLiteral("jeu de caractères"), QStringLiteral("jeu de caractères")},
        {QStringLiteral("ADMIN"), reserve, {}},
        {QStringLiteral("facture"), reserve, {}},
        {QStringLiteral("BRAMVALEADMIN"), {}, reserve},
        {QStringLiteral("NomAdmin"), {}, reserve},
        {QStringLiteral("MOTDEPASSEDEFAUT"), {}, reserve},
    };
    for (const Cas& c : cas) {
        const QString u = erreurNomUtilisateur(c.nom);
        const QString a = erreurNomAdministrateur(c.nom);
        // An empty expectation means the name is accepted, which requires an empty message.
        // Otherwise only the fragment must appear, not the whole wording.
        if (c.erreurUtilisateur.isEmpty())
            EXPECT_TRUE(u.isEmpty()) << c.nom.toStdString() << ": " << u.toStdString();
        else
            EXPECT_TRUE(u.contains(c.erreurUtilisateur)) << c.nom.toStdString() << ": " << u.toStdString();
        // Same rule for the administrator check, read from its own column.
        if (c.erreurAdmin.isEmpty())
            EXPECT_TRUE(a.isEmpty()) << c.nom.toStdString() << ": " << a.toStdString();
        else
            EXPECT_TRUE(a.contains(c.erreurAdmin)) << c.nom.toStdString() << ": " << a.toStdString();
    }
}
