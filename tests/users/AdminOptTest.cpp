/*
 * Tests the admin.opt functions against throwaway program folders. Each case writes cp1252 bytes
 * through DossierProgramme, calls a users function, then checks three things: its result, the
 * error and info texts a ScriptedPresenter caught, and often that reading left the bytes as they
 * were. The read side covers the administration switch, the refused rights of a user, the user
 * list, the administrator's name, the invoice numbering, the default password and who may log in.
 * The write side covers enregistreSaisies, supprimeUtilisateur and ecritMotDePasseDefaut. Hashes
 * are masked by sansHaches so that the rest of a written file can be compared exactly.
 */
#include "shared/users/AdminOpt.h"
#include "shared/settings/IniFile.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/users/AdminOptFixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace users;

namespace {

// Starts from a default Droits and marks each listed right as refused. The MARTIN and INCONNU
// cases below show that the default is a user refused nothing.
Droits droits(std::initializer_list<Droit> refuses) {
    Droits d;
    for (Droit r : refuses)
        d.setRefuse(r, true);
    return d;
}

// Compares only refus, the member that setRefuse changes, so two values that refuse the same
// rights count as equal.
bool egaux(const Droits& a, const Droits& b) {
    return a.refus == b.refus;
}

} // namespace

// The switch is on for any nonzero whole number and off for 0 or text. Section and key names match
// without regard to case, and the same key in another section does not count.
TEST(AdminOpt, AdministrationSwitch) {
    struct Cas {
        const char* fichier; // nullptr: no file
        bool attendu;
    };
    const Cas cas[] = {
        {nullptr, false},
        {"", false},
        {"[Admin]\r\nBramvaleAdmin=1\r\n", true},
        {"[Admin]\r\nBramvaleAdmin=0\r\n", false},
        {"[Admin]\r\nBramvaleAdmin=2\r\n", true}, // any whole number other than 0
        {"[Admin]\r\nBramvaleAdmin=oui\r\n", false},
        {"[ADMIN]\r\nbramvaleadmin = 1\r\n", true},
        {"[Facture]\r\nBramvaleAdmin=1\r\n", false},
        {"[Admin]\nBramvaleAdmin=1", true}, // Linux line ends, no final one
    };
    for (const Cas& c : cas) {
        // A fresh folder per case, so that no case reads the file of the one before.
        DossierProgramme p;
        // A null entry leaves the folder with no admin.opt, which reads as off. An empty string
        // writes an empty file, which also reads as off.
        if (c.fichier) p.ecrit(QString::fromUtf8(c.fichier));
        EXPECT_EQ(administrationActive(p.dir), c.attendu) << (c.fichier ? c.fichier : "(none)");
    }
}

TEST(AdminOpt, FileNameWithoutRegardToCase) {
    DossierProgramme p;
    // The file is written as ADMIN.OPT. Finding it shows that the file name is looked up without
    // regard to case, not only the sections inside it.
    p.ecrit(QStringLiteral("[Admin]\r\nBramvaleAdmin=1\r\n"), QStringLiteral("ADMIN.OPT"));
    EXPECT_TRUE(administrationActive(p.dir));
}

TEST(AdminOpt, RightsOfAUser) {
    // Within DUPONT, AdImpression=1, AdSave=1 and adexport=5 refuse their rights, while AdPrix=0
    // and AdOptions=abc refuse nothing, and PassMot is no right. An ADMIN user reads section Admin
    // and gets its AdPrix=1. The nameless section's AdGestTva reaches no one, not even the empty
    // name.
    const QString fichier =
        QStringLiteral("[Admin]\r\nBramvaleAdmin=1\r\nAdPrix=1\r\n"
                       "[DUPONT]\r\nPassMot=x\r\nAdImpression=1\r\nAdPrix=0\r\nAdSave=1\r\n"
                       "adexport=5\r\nAdOptions=abc\r\n"
                       "[durand]\r\nAdModif=1\r\n"
                       "[MARTIN]\r\n"
                       "[]\r\nAdGestTva=1\r\n");
    struct Cas {
        QString nom;
        Droits attendu;
    };
    const Cas cas[] = {
        {QStringLiteral("DUPONT"), droits({Droit::AdImpression, Droit::AdSave, Droit::AdExport})},
        {QStringLiteral("dupont"), droits({Droit::AdImpression, Droit::AdSave, Droit::AdExport})},
        {QStringLiteral("DURAND"), droits({Droit::AdModif})},
        {QStringLiteral("MARTIN"), droits({})},  // section without keys
        {QStringLiteral("INCONNU"), droits({})}, // no section
        {QString(), droits({})},                 // never the nameless section
        {QStringLiteral("ADMIN"), droits({Droit::AdPrix})},
    };
    // One file serves every case, because reading it must never change it.
    DossierProgramme p;
    p.ecrit(fichier);
    for (const Cas& c : cas)
        EXPECT_TRUE(egaux(chargeDroits(p.dir, c.nom), c.attendu)) << c.nom.toStdString();
    // Reading never writes: the main program only reads this file.
    EXPECT_EQ(p.texte(), fichier);
}

TEST(AdminOpt, RightsOfEveryKey) {
    // Walks every Droit by its number, 0 to kNombreDroits-1. Each case writes only the key
    // cleDroit gives for that right, so a key that is not read back shows its number in the
    // failure.
    for (int i = 0; i < kNombreDroits; ++i) {
        const auto d = static_cast<Droit>(i);
        DossierProgramme p;
        p.ecrit(QStringLiteral("[DUPONT]\r\n") + cleDroit(d) + QStringLiteral("=1\r\n"));
        EXPECT_TRUE(egaux(chargeDroits(p.dir, QStringLiteral("DUPONT")), droits({d}))) << i;
    }
}

TEST(AdminOpt, UnreadableFileGivesNoRightsAndSaysSo) {
    DossierProgramme p;
    QDir().mkpath(p.adminOpt()); // a folder where the file should be
    // The presenter catches the error boxes. The first error text comes from an earlier read that
    // failed to open the file, while lisDroits adds, as the last one, the message it was handed.
    ScriptedPresenter s;
    EXPECT_FALSE(administrationActive(p.dir));
    EXPECT_TRUE(egaux(chargeDroits(p.dir, QStringLiteral("DUPONT")), droits({})));
    EXPECT_FALSE(lisDroits(p.dir, QStringLiteral("DUPONT"), QStringLiteral("lecture impossible")));
    EXPECT_EQ(s.texts(QStringLiteral("erreur")).last(), QStringLiteral("lecture impossible"));
    EXPECT_TRUE(
        s.texts(QStringLiteral("erreur")).first().startsWith(u"Erreur lors de l'ouverture du fichier "));
    // The door stays shut, even with the default password.
    EXPECT_FALSE(
        accesAutorise(p.dir, QStringLiteral("DUPONT"), QStringLiteral("quenotte"), ModeAcces::Programme));
}

TEST(AdminOpt, UsersAdministratorAndInvoiceLayout) {
    DossierProgramme p;
    // An empty folder gives no users, the administrator name bramvale, and a default-constructed
    // numbering.
    EXPECT_TRUE(listeUtilisateurs(p.dir).isEmpty());
    EXPECT_EQ(nomAdministrateur(p.dir), QStringLiteral("bramvale"));
    EXPECT_EQ(chargeNumerotation(p.dir), (NumerotationFacture{}));

    // Mixes user sections with Admin and FACTURE in other cases, DUPONT twice in two spellings, an
    // accented name, a blank section [ ], a second [admin] and a quoted suffix with a leading
    // space.
    p.ecrit(QStringLiteral("[martin]\r\n[Admin]\r\nNomAdmin=CHEF\r\n[FACTURE]\r\nprefixe=F-\r\n"
                           "ValeurPlus=-3\r\nsuffixe=\" /A\"\r\n[Dupont]\r\n[DUPONT]\r\n[Élodie]\r\n[ ]\r\n"
                           "[admin]\r\n[ADAM]\r\n"));
    // The list holds ADAM, Dupont, martin, Élodie: ordered without regard to case, with Élodie
    // last. Dupont keeps its first spelling, and Admin, FACTURE and the blank section are left
    // out.
    EXPECT_EQ(listeUtilisateurs(p.dir), (QStringList{QStringLiteral("ADAM"), QStringLiteral("Dupont"),
                                                     QStringLiteral("martin"), QStringLiteral("Élodie")}));
    EXPECT_EQ(nomAdministrateur(p.dir), QStringLiteral("CHEF"));
    // The quotes around " /A" are dropped but its leading space is kept, and a negative ValeurPlus
    // of -3 is accepted as written.
    EXPECT_EQ(chargeNumerotation(p.dir),
              (NumerotationFacture{QStringLiteral("F-"), -3, QStringLiteral(" /A")}));
    // lisContenu gathers in one read what the separate calls above return.
    const ContenuAdmin c = lisContenu(p.dir);
    EXPECT_EQ(c.utilisateurs, listeUtilisateurs(p.dir));
    EXPECT_EQ(c.nomAdmin, QStringLiteral("CHEF"));
    EXPECT_EQ(c.facture.valeurPlus, -3);

    // The file is rewritten with only a Facture section. ValeurPlus=douze is no number and reads
    // as 0.
    p.ecrit(QStringLiteral("[Facture]\r\nValeurPlus=douze\r\n"));
    EXPECT_EQ(chargeNumerotation(p.dir).valeurPlus, 0);
}

TEST(AdminOpt, DefaultPasswordIsASetting) {
    DossierProgramme p;
    // With no file the default password is quenotte. MotDePasseDefaut in section Admin replaces
    // it, and from then on the old default no longer opens for a user without a password.
    EXPECT_EQ(motDePasseDefaut(p.dir), QStringLiteral("quenotte"));
    p.ecrit(QStringLiteral("[Admin]\r\nMotDePasseDefaut=bienvenue\r\n"));
    EXPECT_EQ(motDePasseDefaut(p.dir), QStringLiteral("bienvenue"));
    const QString u = QStringLiteral("DUPONT");
    EXPECT_TRUE(accesAutorise(p.dir, u, QStringLiteral("bienvenue"), ModeAcces::Programme));
    EXPECT_FALSE(accesAutorise(p.dir, u, QStringLiteral("quenotte"), ModeAcces::Programme));

    // Stored hashed, as the tool writes it.
    {
        // The braces end the IniFile's life before the lines below read the file back, and those
        // lines expect the new value to be on disk by then.
        IniFile f(p.adminOpt());
        ecritMotDePasseDefaut(f, hache(QStringLiteral("portail")));
    }
    // Only the hash is in the file, yet the clear password opens, and the earlier default
    // bienvenue no longer does.
    EXPECT_FALSE(p.texte().contains(QStringLiteral("portail")));
    EXPECT_TRUE(accesAutorise(p.dir, u, QStringLiteral("portail"), ModeAcces::Programme));
    // With no NomAdmin the administrator is the default name, here given as BRAMVALE in capitals,
    // and the default password opens administration as well.
    EXPECT_TRUE(accesAutorise(p.dir, QStringLiteral("BRAMVALE"), QStringLiteral("portail"),
                              ModeAcces::Administration));
    EXPECT_FALSE(accesAutorise(p.dir, u, QStringLiteral("bienvenue"), ModeAcces::Programme));
}

TEST(AdminOpt, WhoMayLogIn) {
    // Section Admin holds the administrator's password under a key named like NomAdmin (CHEF,
    // hashed), plus a DUPONT key that must not count as a password. DURAND's PassMot is a hash,
    // and MARTIN has a section but no PassMot.
    const QString fichier = QStringLiteral("[Admin]\r\nBramvaleAdmin=1\r\nNomAdmin=CHEF\r\nCHEF=%1\r\n"
                                           "DUPONT=parlaporte\r\n"
                                           "[DUPONT]\r\nPassMot=secret\r\n"
                                           "[DURAND]\r\nPassMot=%2\r\n"
                                           "[CHEF]\r\nPassMot=commeunautre\r\n"
                                           "[MARTIN]\r\nAdPrix=1\r\n")
                                .arg(hache(QStringLiteral("motchef")), hache(QStringLiteral("haché")));
    struct Cas {
        const char* nom;
        const char* motDePasse;
        bool programme;
        bool administration;
    };
    const Cas cas[] = {
        {"DUPONT", "secret", true, false},
        {"dupont", "secret", true, false}, // the section is found without regard to case
        {"DUPONT", "Secret", false, false},
        // A user whose password was changed no longer opens with the default password, nor with
        // a stray key of section Admin named like them.
        {"DUPONT", "quenotte", false, false},
        {"DUPONT", "parlaporte", false, false},
        {"DURAND", "haché", true, false},
        {"DURAND", "hache", false, false},
        {"MARTIN", "quenotte", true, false},  // no password key: the default password
        {"INCONNU", "quenotte", true, false}, // no section at all: the default password
        {"INCONNU", "", false, false},
        {"", "quenotte", false, false},
        {"CHEF", "motchef", true, true},
        {"chef", "motchef", true, true},
        {"CHEF", "commeunautre", true, false}, // the administrator's own user section
        {"CHEF", "quenotte", false, false},
        // The other keys of section Admin are settings, never passwords.
        {"BRAMVALEADMIN", "1", false, false},
        {"NOMADMIN", "CHEF", false, false},
        {"ADMIN", "quenotte", false, false},
        {"FACTURE", "quenotte", false, false},
        {"DUP]ONT", "quenotte", false, false},
    };
    DossierProgramme p;
    p.ecrit(fichier);
    // Each case is checked in both modes: the program mode accepts any user's password, while
    // administration accepts only the name NomAdmin gives, with the Admin key's password.
    for (const Cas& c : cas) {
        // Both strings go through fromUtf8, so the accented password haché matches the one hashed
        // into the file. The plain spelling hache does not.
        const QString nom = QString::fromUtf8(c.nom), mdp = QString::fromUtf8(c.motDePasse);
        EXPECT_EQ(accesAutorise(p.dir, nom, mdp, ModeAcces::Programme), c.programme)
            << c.nom << "/" << c.motDePasse;
        EXPECT_EQ(accesAutorise(p.dir, nom, mdp, ModeAcces::Administration), c.administration)
            << c.nom << "/" << c.motDePasse;
    }
    // All thirty-odd logins read the file without writing a single byte.
    EXPECT_EQ(p.texte(), fichier);
}

TEST(AdminOpt, FreshFileAdministratorHasTheDefaultPassword) {
    DossierProgramme p;
    // On a fresh folder only the default administrator name opens administration, with the default
    // password. DUPONT is not the administrator even with that password, and checking creates no
    // file.
    EXPECT_TRUE(accesAutorise(p.dir, QStringLiteral("BRAMVALE"), QStringLiteral("quenotte"),
                              ModeAcces::Administration));
    EXPECT_FALSE(accesAutorise(p.dir, QStringLiteral("DUPONT"), QStringLiteral("quenotte"),
                               ModeAcces::Administration));
    EXPECT_FALSE(QFile::exists(p.adminOpt()));
}

namespace {

Saisies saisiesDupont() {
    // Names are given in lower case. The expected file in the next test shows both names written
    // in capitals, as CHEF and DUPONT.
    Saisies s;
    s.nom = QStringLiteral("dupont");
    s.motDePasse = QStringLiteral("secret");
    s.droits = droits({Droit::AdPrix, Droit::AdExport});
    s.nomAdmin = QStringLiteral("chef");
    s.motDePasseAdmin = QStringLiteral("motchef");
    s.facture = {QStringLiteral("F-"), 1000, QStringLiteral("/A")};
    return s;
}

// The file with every hash replaced by "#", to compare the rest exactly.
QString sansHaches(QString texte) {
    // Matches from $argon2id to the end of its line, so only the stored value is replaced and the
    // key before it stays to be compared.
    static const QRegularExpression h(QStringLiteral("\\$argon2id\\$[^\\r\\n]*"));
    return texte.replace(h, QStringLiteral("#"));
}

} // namespace

TEST(AdminOpt, ValidationWritesInOrderAndHashesPasswords) {
    DossierProgramme p;
    ScriptedPresenter s;
    // saisiesDupont leaves administrationActive as Saisies has it, and the expected
    // BramvaleAdmin=1 shows that value to be on.
    ASSERT_TRUE(enregistreSaisies(p.dir, saisiesDupont()));
    // A successful save shows no box at all.
    EXPECT_TRUE(s.shown.empty());
    // Section Admin comes first, then the user's PassMot followed by every right key in one fixed
    // order, each 0 or 1, and then Facture. Only AdPrix and AdExport are 1 here.
    EXPECT_EQ(sansHaches(p.texte()),
              QStringLiteral("[Admin]\r\nBramvaleAdmin=1\r\nNomAdmin=CHEF\r\nCHEF=#\r\n"
                             "[DUPONT]\r\nPassMot=#\r\nAdImpression=0\r\nAdPrix=1\r\n"
                             "AdOptions=0\r\nAdModif=0\r\nAdHistorique=0\r\n"
                             "AdEtatStock=0\r\nAdSortieArt=0\r\nAdCmdArrivage=0\r\n"
                             "AdEntreeArt=0\r\nAdSave=0\r\nAdInventaire=0\r\n"
                             "AdGestStock=0\r\nAdModifStand=0\r\nAdFacturation=0\r\n"
                             "AdGestClients=0\r\nAdGestFourn=0\r\nAdGestTva=0\r\n"
                             "AdModifPrint=0\r\nAdImport=0\r\nAdExport=1\r\n"
                             "[Facture]\r\nprefixe=F-\r\nValeurPlus=1000\r\nsuffixe=/A\r\n"));
    // Never in clear.
    EXPECT_FALSE(p.octets().contains("secret"));
    EXPECT_FALSE(p.octets().contains("motchef"));
    EXPECT_TRUE(administrationActive(p.dir));
    EXPECT_TRUE(
        egaux(chargeDroits(p.dir, QStringLiteral("DUPONT")), droits({Droit::AdPrix, Droit::AdExport})));
    EXPECT_TRUE(
        accesAutorise(p.dir, QStringLiteral("DUPONT"), QStringLiteral("secret"), ModeAcces::Programme));
    EXPECT_TRUE(
        accesAutorise(p.dir, QStringLiteral("CHEF"), QStringLiteral("motchef"), ModeAcces::Administration));
    EXPECT_EQ(chargeNumerotation(p.dir),
              (NumerotationFacture{QStringLiteral("F-"), 1000, QStringLiteral("/A")}));
}

TEST(AdminOpt, EmptyPasswordFieldsKeepTheStoredPasswords) {
    DossierProgramme p;
    ScriptedPresenter s;
    ASSERT_TRUE(enregistreSaisies(p.dir, saisiesDupont()));
    // Clearing both password fields means keep the stored ones. The same save changes rights to
    // AdSave only and turns administration off, while both old passwords still open.
    Saisies sans = saisiesDupont();
    sans.motDePasse.clear();
    sans.motDePasseAdmin.clear();
    sans.droits = droits({Droit::AdSave});
    sans.administrationActive = false;
    ASSERT_TRUE(enregistreSaisies(p.dir, sans));
    EXPECT_FALSE(administrationActive(p.dir));
    EXPECT_TRUE(egaux(chargeDroits(p.dir, QStringLiteral("DUPONT")), droits({Droit::AdSave})));
    EXPECT_TRUE(
        accesAutorise(p.dir, QStringLiteral("DUPONT"), QStringLiteral("secret"), ModeAcces::Programme));
    EXPECT_TRUE(
        accesAutorise(p.dir, QStringLiteral("CHEF"), QStringLiteral("motchef"), ModeAcces::Administration));
    // DUPONT's section is rewritten in place, not added a second time.
    EXPECT_EQ(p.texte().count(QStringLiteral("[DUPONT]")), 1);
}

TEST(AdminOpt, PlainPasswordsOfOlderFilesAreReplacedByHashesWhenChanged) {
    DossierProgramme p;
    p.ecrit(QStringLiteral("[Admin]\r\nNomAdmin=CHEF\r\nCHEF=ancien\r\n[DUPONT]\r\nPassMot=vieux\r\n"));
    ScriptedPresenter s;
    // A plain PassMot from an older file still opens before the save.
    ASSERT_TRUE(
        accesAutorise(p.dir, QStringLiteral("DUPONT"), QStringLiteral("vieux"), ModeAcces::Programme));
    // The save hashes the new passwords. The values vieux and ancien disappear from the bytes, and
    // neither opens afterwards.
    ASSERT_TRUE(enregistreSaisies(p.dir, saisiesDupont()));
    EXPECT_FALSE(p.octets().contains("vieux"));
    EXPECT_FALSE(p.octets().contains("ancien"));
    EXPECT_FALSE(
        accesAutorise(p.dir, QStringLiteral("DUPONT"), QStringLiteral("vieux"), ModeAcces::Programme));
    EXPECT_FALSE(
        accesAutorise(p.dir, QStringLiteral("CHEF"), QStringLiteral("ancien"), ModeAcces::Administration));
    EXPECT_TRUE(
        accesAutorise(p.dir, QStringLiteral("CHEF"), QStringLiteral("motchef"), ModeAcces::Administration));
}

TEST(AdminOpt, RenamedAdministratorKeepsThePassword) {
    // Runs once with the administrator's password stored plain and once stored as a hash.
    for (const QString& stocke : {QStringLiteral("ancien"), hache(QStringLiteral("ancien"))}) {
        DossierProgramme p;
        p.ecrit(QStringLiteral("[Admin]\r\nNomAdmin=CHEF\r\nCHEF=") + stocke + QStringLiteral("\r\n"));
        ScriptedPresenter s;
        Saisies r = saisiesDupont();
        r.nomAdmin = QStringLiteral("PATRON");
        r.motDePasseAdmin.clear();
        // Renaming to PATRON with an empty password field carries the stored password over to the
        // new name's key. The default password does not open for PATRON, and the old name CHEF no
        // longer counts.
        ASSERT_TRUE(enregistreSaisies(p.dir, r));
        EXPECT_TRUE(accesAutorise(p.dir, QStringLiteral("PATRON"), QStringLiteral("ancien"),
                                  ModeAcces::Administration));
        EXPECT_FALSE(accesAutorise(p.dir, QStringLiteral("PATRON"), QStringLiteral("quenotte"),
                                   ModeAcces::Administration));
        // The old name is no longer the administrator.
        EXPECT_FALSE(accesAutorise(p.dir, QStringLiteral("CHEF"), QStringLiteral("ancien"),
                                   ModeAcces::Administration));
        EXPECT_EQ(p.octets().count("ancien"), stocke == QStringLiteral("ancien") ? 1 : 0)
            << "the new key holds a hash; only the old plain key, as it was, may still hold clear text";
    }
}

TEST(AdminOpt, BadNamesWriteNothing) {
    const QString avant = QStringLiteral("[Admin]\r\nBramvaleAdmin=0\r\n");
    struct Cas {
        QString nom, nomAdmin;
    };
    // Covers section-breaking characters, a line break, Cyrillic letters, the reserved sections
    // admin and FACTURE, an empty user name, and administrator names that clash with Admin keys,
    // begin with a semicolon or are empty.
    const Cas cas[] = {
        {QStringLiteral("DUP]ONT"), QStringLiteral("CHEF")},
        {QStringLiteral("A=B"), QStringLiteral("CHEF")},
        {QStringLiteral("[X"), QStringLiteral("CHEF")},
        {QStringLiteral("L1\r\nL2"), QStringLiteral("CHEF")},
        {QStringLiteral("ДЮПОН"), QStringLiteral("CHEF")},
        {QStringLiteral("admin"), QStringLiteral("CHEF")},
        {QStringLiteral("FACTURE"), QStringLiteral("CHEF")},
        {QString(), QStringLiteral("CHEF")},
        {QStringLiteral("DUPONT"), QStringLiteral("NomAdmin")},
        {QStringLiteral("DUPONT"), QStringLiteral("BRAMVALEADMIN")},
        {QStringLiteral("DUPONT"), QStringLiteral(";CHEF")},
        {QStringLiteral("DUPONT"), QString()},
    };
    for (const Cas& c : cas) {
        DossierProgramme p;
        p.ecrit(avant);
        ScriptedPresenter s;
        Saisies x = saisiesDupont();
        x.nom = c.nom;
        x.nomAdmin = c.nomAdmin;
        // Every refusal shows exactly one error and leaves the file's text as it was before.
        EXPECT_FALSE(enregistreSaisies(p.dir, x)) << c.nom.toStdString() << " / " << c.nomAdmin.toStdString();
        EXPECT_EQ(s.texts(QStringLiteral("erreur")).size(), 1);
        EXPECT_EQ(p.texte(), avant);
    }
}

TEST(AdminOpt, UnwritableFolderIsReportedAndWritesNothing) {
    DossierProgramme p;
    const QString absent = p.dir + QStringLiteral("/absent");
    ScriptedPresenter s;
    // The missing folder makes the save fail with a closing error. The save does not create the
    // folder.
    EXPECT_FALSE(enregistreSaisies(absent, saisiesDupont()));
    ASSERT_EQ(s.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_TRUE(
        s.texts(QStringLiteral("erreur")).first().startsWith(u"Erreur lors de la fermeture du fichier "));
    EXPECT_FALSE(QDir(absent).exists());

    // A directory where admin.opt should be also fails, and it is left a directory.
    QDir().mkpath(p.adminOpt());
    ScriptedPresenter s2;
    EXPECT_FALSE(enregistreSaisies(p.dir, saisiesDupont()));
    EXPECT_TRUE(QFileInfo(p.adminOpt()).isDir());
}

TEST(AdminOpt, DeletingAUser) {
    DossierProgramme p;
    p.ecrit(QStringLiteral(
        "[Admin]\r\nBramvaleAdmin=1\r\n[DUPONT]\r\nPassMot=x\r\nAdPrix=1\r\n[DURAND]\r\nAdSave=1\r\n"
        "[Facture]\r\nprefixe=F\r\n"));
    ScriptedPresenter s;
    // The lower-case name finds [DUPONT], and its whole section with its keys goes. Every other
    // section stays in the same order and the same bytes.
    EXPECT_TRUE(supprimeUtilisateur(p.dir, QStringLiteral("dupont")));
    EXPECT_EQ(
        p.texte(),
        QStringLiteral("[Admin]\r\nBramvaleAdmin=1\r\n[DURAND]\r\nAdSave=1\r\n[Facture]\r\nprefixe=F\r\n"));
    // Deleting a user who has no section counts as success.
    EXPECT_TRUE(supprimeUtilisateur(p.dir, QStringLiteral("PERSONNE")));
    // The sections that are not users are never erased through here.
    for (const QString& reserve : {QStringLiteral("ADMIN"), QStringLiteral("Facture"), QString()}) {
        EXPECT_FALSE(supprimeUtilisateur(p.dir, reserve));
        EXPECT_EQ(s.texts(QStringLiteral("erreur")).last(),
                  QStringLiteral("Erreur en voulant supprimer le nom ") + reserve);
    }
    EXPECT_TRUE(administrationActive(p.dir));
    EXPECT_EQ(chargeNumerotation(p.dir).prefixe, QStringLiteral("F"));
    // Deleting shows no info box, whether it succeeds or not.
    EXPECT_TRUE(s.texts(QStringLiteral("info")).isEmpty());
}

TEST(AdminOpt, DeletingFromAnUnreadableFileSaysSo) {
    DossierProgramme p;
    QDir().mkpath(p.adminOpt());
    ScriptedPresenter s;
    EXPECT_FALSE(supprimeUtilisateur(p.dir, QStringLiteral("DUPONT")));
    // An unreadable file gives only the deletion error, with no separate opening error, unlike the
    // reads in UnreadableFileGivesNoRightsAndSaysSo.
    EXPECT_EQ(s.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("Erreur en voulant supprimer le nom DUPONT")});
}

TEST(AdminOpt, GarbageFileGivesDefaultsAndCanStillBeWritten) {
    QByteArray bruit(64 * 1024, '\0');
    // The global generator is seeded by the system, so every run tries a different 64 KiB of
    // bytes.
    auto* g = QRandomGenerator::global();
    for (char& c : bruit)
        c = char(g->bounded(256));
    DossierProgramme p;
    p.ecritOctets(bruit);
    ScriptedPresenter s;
    // Whatever it holds, nothing crashes and nothing is written by reading.
    administrationActive(p.dir);
    chargeDroits(p.dir, QStringLiteral("DUPONT"));
    lisContenu(p.dir);
    accesAutorise(p.dir, QStringLiteral("DUPONT"), QStringLiteral("x"), ModeAcces::Programme);
    // None of the four reads above wrote to the file, whatever the bytes held.
    EXPECT_EQ(p.octets(), bruit);
    // Saving over the noise yields a file that reads back DUPONT's password and rights.
    ASSERT_TRUE(enregistreSaisies(p.dir, saisiesDupont()));
    EXPECT_TRUE(
        accesAutorise(p.dir, QStringLiteral("DUPONT"), QStringLiteral("secret"), ModeAcces::Programme));
    EXPECT_TRUE(
        egaux(chargeDroits(p.dir, QStringLiteral("DUPONT")), droits({Droit::AdPrix, Droit::AdExport})));
}

TEST(AdminOpt, TruncatedFiles) {
    struct Cas {
        const char* fichier;
        bool active;
        bool dupontRefusePrix;
    };
    // A key without its value or a key cut in half reads as absent, and only a complete AdPrix=1
    // refuses the price right. The UTF-8 byte order mark does not hide [Admin]. A key before any
    // section, or a section with no closing bracket, counts for nothing.
    const Cas cas[] = {
        {"[Adm", false, false},
        {"[Admin]\r\nBramvaleAd", false, false},
        {"[Admin]\r\nBramvaleAdmin=", false, false},
        {"[Admin]\r\nBramvaleAdmin=1\r\n[DUPONT]\r\nAdPr", true, false},
        {"[Admin]\r\nBramvaleAdmin=1\r\n[DUPONT]\r\nAdPrix=1", true, true},
        {"\xEF\xBB\xBF[Admin]\r\nBramvaleAdmin=1\r\n", true, false}, // saved by a Linux editor
        {"BramvaleAdmin=1\r\n", false, false},                       // no section
        {"[Admin\r\nBramvaleAdmin=1\r\n", false, false},             // no closing bracket
    };
    for (const Cas& c : cas) {
        DossierProgramme p;
        p.ecritOctets(QByteArray(c.fichier));
        ScriptedPresenter s;
        EXPECT_EQ(administrationActive(p.dir), c.active) << c.fichier;
        EXPECT_EQ(chargeDroits(p.dir, QStringLiteral("DUPONT")).refuse(Droit::AdPrix), c.dupontRefusePrix)
            << c.fichier;
        // Cut files are read quietly: none of these cases shows a box.
        EXPECT_TRUE(s.shown.empty()) << c.fichier;
    }
}

TEST(AdminOpt, HugeSections) {
    // Section GROS has 200000 keys before its AdPrix and a plain PassMot of 1 MiB of x, and 2000
    // further sections U0 to U1999 follow.
    QByteArray texte = "[Admin]\r\nBramvaleAdmin=1\r\n[GROS]\r\n";
    for (int i = 0; i < 200000; ++i)
        texte += "Cle" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    texte += "AdPrix=1\r\nPassMot=" + QByteArray(1 << 20, 'x') + "\r\n";
    for (int i = 0; i < 2000; ++i)
        texte += "[U" + QByteArray::number(i) + "]\r\n";
    DossierProgramme p;
    p.ecritOctets(texte);
    ScriptedPresenter s;
    EXPECT_TRUE(administrationActive(p.dir));
    EXPECT_TRUE(chargeDroits(p.dir, QStringLiteral("GROS")).refuse(Droit::AdPrix));
    // The 2001 users are GROS plus the 2000 U sections, and Admin is left out.
    EXPECT_EQ(listeUtilisateurs(p.dir).size(), 2001);
    // The 1 MiB plain password compares whole, so a one-character x does not open.
    EXPECT_TRUE(accesAutorise(p.dir, QStringLiteral("GROS"), QString(1 << 20, u'x'), ModeAcces::Programme));
    EXPECT_FALSE(accesAutorise(p.dir, QStringLiteral("GROS"), QStringLiteral("x"), ModeAcces::Programme));
    EXPECT_TRUE(s.shown.empty());
}
