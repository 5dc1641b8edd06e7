/*
 * Exercises the administration window end to end through its named child widgets. It covers
 * captions and hints, loading "admin.opt" into the fields, the Valider and Supprimer flows, the
 * invoice offset field with its key filter, and refusal of bad names before any question. Each
 * test builds its file with p.ecrit, opens the window, acts through the fixture helpers, then
 * checks both the widgets and the file, through the users functions or the raw bytes. Questions
 * are answered by the scripted presenter, and its messages are read back by kind ("ouinon",
 * "erreur").
 */
#include "admin/FiltreNumeroPlus.h"
#include "shared/users/AdminOpt.h"
#include "tests/admin/FormAdminFixture.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>

using namespace users;

TEST_F(FormAdminTest, CaptionsHintsAndRefusalBoxes) {
    ouvre();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("BrvAdmin"));
    EXPECT_EQ(w->statusBar()->currentMessage(), QStringLiteral("Bienvenue...."));
    // Each entry pairs a child's object name with its expected text and tool tip; an empty third
    // value means the control has no tool tip at all.
    const std::tuple<const char*, QString, QString> controles[] = {
        {"LabelTitre", QStringLiteral("Administrateur de Bramvale"),
         QStringLiteral("Pour la version de Bramvale")},
        {"LabelConsigne",
         QStringLiteral("Saisissez un nom, un mot de passe, faites vos choix et valider"),
         {}},
        {"LabelNomAdmin", QStringLiteral("Votre nom"), {}},
        {"LabelMotDePasseAdmin", QStringLiteral("Votre mot de passe"), {}},
        {"CheckBoxVoirAdmin", QStringLiteral("Voir / caché"),
         QStringLiteral("Voir ou cacher le mot de passe")},
        {"LabelNom", QStringLiteral("Nom &utilisateurs"), {}},
        {"LabelMotDePasse", QStringLiteral("&Mots de passe"), {}},
        {"CheckBoxVoir", QStringLiteral("Voir / caché"), QStringLiteral("Voir ou cacher le mot de passe")},
        {"LabelTranscodage",
         QStringLiteral("Transcodage du numéro de facture à rédiger suivant votre cas"),
         {}},
        {"LabelPrefixe", QStringLiteral("&Préfixe"),
         QStringLiteral("Avant le numéro théorique de la facture")},
        {"LabelNumero", QStringLiteral("&Numéro++"), QStringLiteral("Décalage du numéro facture")},
        {"LabelSuffixe", QStringLiteral("&Suffixe"), QStringLiteral("Après le numéro de facture")},
        {"BitBtnSupprimer", QStringLiteral("&Supprimer"), QStringLiteral("Supprimer cet utilisateur")},
        {"BitBtnValider", QStringLiteral("&Valider"), QStringLiteral("Valide les droits de cet utilisateur")},
        {"BitBtnFermer", QStringLiteral("&Fermer"), QStringLiteral("Ferme l'administrateur")},
        {"CheckBoxSupprimerAdmin", QStringLiteral("Supprimer l'administration à Bramvale"),
         QStringLiteral("Toutes les fonctions à Bramvale sont libres")},
    };
    for (const auto& [nom, texte, bulle] : controles) {
        QWidget* c = enfant(nom);
        const QString t = c->property(qobject_cast<QLabel*>(c) ? "text" : "text").toString();
        EXPECT_EQ(t, texte) << nom;
        EXPECT_EQ(c->toolTip(), bulle) << nom;
    }
    // These three fields only need some tool tip; its wording is not pinned here.
    for (const char* champ : {"EditPrefixe", "EditNumero", "EditSuffixe"})
        EXPECT_FALSE(enfant(champ)->toolTip().isEmpty()) << champ;
    auto* droits = enfant<QGroupBox>("GroupBoxDroits");
    EXPECT_EQ(droits->title(), QStringLiteral("Interdir l'accès aux utilisateurs"));
    EXPECT_EQ(droits->toolTip(), QStringLiteral("Ce qui est cochés ne fonctionne pas"));
    EXPECT_TRUE(enfant("CheckBoxSupprimerAdmin")->font().bold());

    const std::pair<const char*, QString> cases[] = {
        {"AdImpression", QStringLiteral("Aux impressions")},
        {"AdPrix", QStringLiteral("Modification aux prix")},
        {"AdOptions", QStringLiteral("Aux options")},
        {"AdModif", QStringLiteral("Aux modifications des données")},
        {"AdHistorique", QStringLiteral("A l'historique")},
        {"AdEtatStock", QStringLiteral("A l'états des stocks par imputation")},
        {"AdSortieArt", QStringLiteral("Aux sorties d'articles avec imputation")},
        {"AdCmdArrivage", QStringLiteral("Aux commandes et arrivages")},
        {"AdEntreeArt", QStringLiteral("Aux entrées d'articles")},
        {"AdSave", QStringLiteral("Aux sauvegardes des données")},
        {"AdInventaire", QStringLiteral("Gestion des inventaires")},
        {"AdGestStock", QStringLiteral(" A la gestion du stock")},
        {"AdModifStand", QStringLiteral("Utilitaire de modification du prix standard")},
        {"AdFacturation", QStringLiteral("A la facturation")},
        {"AdGestClients", QStringLiteral("Gestion des clients")},
        {"AdGestFourn", QStringLiteral("Gestion des fournisseurs")},
        {"AdGestTva", QStringLiteral("Gestion de la TVA")},
        {"AdModifPrint", QStringLiteral("Aux modifications des impressions")},
        {"AdImport", QStringLiteral("Importation des données")},
        {"AdExport", QStringLiteral("Exportation des données")},
    };
    // One entry per right is needed. The loop finds each box as "CheckBox" followed by the right's
    // key and checks its caption. It also checks that caseDroit with the same index returns that
    // very widget, so the boxes follow the order of Droit.
    ASSERT_EQ(std::size(cases), size_t(kNombreDroits));
    for (int i = 0; i < kNombreDroits; ++i) {
        auto* c = testsupport::widget<QCheckBox>(droits,
                                                 QStringLiteral("CheckBox") + QLatin1String(cases[i].first));
        EXPECT_EQ(c->text(), cases[i].second);
        EXPECT_EQ(c, w->caseDroit(static_cast<Droit>(i)));
    }
}

// An Enter event on a control makes the window show its long hint in the status bar. For
// CheckBoxSupprimerAdmin that hint differs from its tool tip; for the other two it is the same
// text.
TEST_F(FormAdminTest, StatusBarShowsTheLongPartOfEachHint) {
    ouvre();
    const std::pair<const char*, QString> survols[] = {
        {"CheckBoxSupprimerAdmin", QStringLiteral("Il n'y a plus de mot de passe pour l'accès à Bramvale")},
        {"BitBtnValider", QStringLiteral("Valide les droits de cet utilisateur")},
        {"EditNumero", QStringLiteral("Décalage du numéro facture")},
    };
    for (const auto& [nom, texte] : survols) {
        QEvent entre(QEvent::Enter);
        QApplication::sendEvent(enfant(nom), &entre);
        EXPECT_EQ(w->statusBar()->currentMessage(), texte) << nom;
    }
}

// A folder without "admin.opt" opens on defaults. There are no users and both buttons are
// disabled. The administrator name shows in capitals, the offset is 0, and the switch box is
// unchecked.
TEST_F(FormAdminTest, FreshFileThenFirstUser) {
    ouvre();
    EXPECT_EQ(noms()->count(), 0);
    EXPECT_TRUE(noms()->currentText().isEmpty());
    EXPECT_FALSE(enfant("BitBtnSupprimer")->isEnabled());
    EXPECT_FALSE(enfant("BitBtnValider")->isEnabled());
    EXPECT_EQ(enfant<QLineEdit>("EditNomAdmin")->text(), QStringLiteral("BRAMVALE"));
    EXPECT_EQ(enfant<QLineEdit>("EditNumero")->text(), QStringLiteral("0"));
    EXPECT_FALSE(enfant<QCheckBox>("CheckBoxSupprimerAdmin")->isChecked());

    // Typing a name upper-cases it and enables Valider. Supprimer stays disabled, because only a
    // write puts the user in the list.
    tapeNom(QStringLiteral("dupont"));
    EXPECT_EQ(noms()->currentText(), QStringLiteral("DUPONT"));
    EXPECT_TRUE(enfant("BitBtnValider")->isEnabled());
    EXPECT_FALSE(enfant("BitBtnSupprimer")->isEnabled());
    tape(enfant<QLineEdit>("EditMotDePasse"), QStringLiteral("secret"));
    tape(enfant<QLineEdit>("EditMotDePasseAdmin"), QStringLiteral("motchef"));
    w->caseDroit(Droit::AdPrix)->setChecked(true);
    w->caseDroit(Droit::AdSave)->setChecked(true);
    valide(true);

    // The write follows a single yes/no question and shows no error.
    EXPECT_EQ(presenter.texts(QStringLiteral("ouinon")),
              QStringList{QStringLiteral("Voulez-vous valider vos saisies?")});
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur")).isEmpty());
    EXPECT_TRUE(administrationActive(p.dir));
    // The administrator name was left as shown, so its capitals are what is written.
    EXPECT_EQ(nomAdministrateur(p.dir), QStringLiteral("BRAMVALE"));
    EXPECT_EQ(listeUtilisateurs(p.dir), QStringList{QStringLiteral("DUPONT")});
    // Exactly the two ticked boxes become refusals; every other right reads back as allowed.
    const Droits d = chargeDroits(p.dir, QStringLiteral("DUPONT"));
    for (int i = 0; i < kNombreDroits; ++i) {
        const auto droit = static_cast<Droit>(i);
        EXPECT_EQ(d.refuse(droit), droit == Droit::AdPrix || droit == Droit::AdSave) << i;
    }
    // Both typed passwords log in, yet neither appears in the file's bytes, because only their
    // hashes are stored.
    EXPECT_TRUE(
        accesAutorise(p.dir, QStringLiteral("DUPONT"), QStringLiteral("secret"), ModeAcces::Programme));
    EXPECT_TRUE(accesAutorise(p.dir, QStringLiteral("BRAMVALE"), QStringLiteral("motchef"),
                              ModeAcces::Administration));
    EXPECT_FALSE(p.octets().contains("secret"));
    EXPECT_FALSE(p.octets().contains("motchef"));

    // After a successful write the list is reloaded, so the new user appears and may now be
    // deleted.
    EXPECT_EQ(listeNoms(), QStringList{QStringLiteral("DUPONT")});
    EXPECT_TRUE(enfant("BitBtnSupprimer")->isEnabled());
    // What was typed is stored; nothing is left to show.
    EXPECT_TRUE(enfant<QLineEdit>("EditMotDePasse")->text().isEmpty());
    EXPECT_TRUE(enfant<QLineEdit>("EditMotDePasseAdmin")->text().isEmpty());
}

TEST_F(FormAdminTest, AnsweringNoWritesNothingAndDropsTheChanges) {
    // One user with AdPrix refused; opening selects that user and ticks the box.
    p.ecrit(QStringLiteral("[DUPONT]\r\nAdPrix=1\r\n"));
    const QByteArray avant = p.octets();
    ouvre();
    ASSERT_TRUE(w->caseDroit(Droit::AdPrix)->isChecked());
    w->caseDroit(Droit::AdPrix)->setChecked(false);
    w->caseDroit(Droit::AdExport)->setChecked(true);
    tape(enfant<QLineEdit>("EditMotDePasse"), QStringLiteral("secret"));
    // Answering no leaves the file byte for byte. It reloads the stored refusals, undoing both
    // ticks, and drops the typed password.
    valide(false);
    EXPECT_EQ(p.octets(), avant);
    EXPECT_TRUE(w->caseDroit(Droit::AdPrix)->isChecked());
    EXPECT_FALSE(w->caseDroit(Droit::AdExport)->isChecked());
    EXPECT_TRUE(enfant<QLineEdit>("EditMotDePasse")->text().isEmpty());

    // A fresh folder stays without a file.
    DossierProgramme vide;
    TFormAdmin w2(vide.dir);
    // w2 is not the fixture's window, so the name is typed straight into its combo box editor.
    QTest::keyClicks(testsupport::widget<QComboBox>(&w2, QStringLiteral("ComboBoxNom"))->lineEdit(),
                     QStringLiteral("DURAND"));
    presenter.expectQuestion(false);
    testsupport::widget<QPushButton>(&w2, QStringLiteral("BitBtnValider"))->click();
    // Declining must not create the file either.
    EXPECT_FALSE(QFile::exists(vide.adminOpt()));
}

TEST_F(FormAdminTest, SwitchBoxTurnsAdministrationOffAndIsNeverLoaded) {
    // The file says administration is on, yet the switch box opens unchecked.
    p.ecrit(QStringLiteral("[Admin]\r\nBramvaleAdmin=1\r\n[DUPONT]\r\nPassMot=x\r\n"));
    ouvre();
    EXPECT_FALSE(enfant<QCheckBox>("CheckBoxSupprimerAdmin")->isChecked());
    enfant<QCheckBox>("CheckBoxSupprimerAdmin")->setChecked(true);
    // Each Valider rewrites the switch from the box. Checked writes it off, and a later plain
    // Valider writes it on again.
    valide(true);
    EXPECT_FALSE(administrationActive(p.dir));
    // Reopened: unchecked again, and validating turns administration back on.
    ouvre();
    EXPECT_FALSE(enfant<QCheckBox>("CheckBoxSupprimerAdmin")->isChecked());
    valide(true);
    EXPECT_TRUE(administrationActive(p.dir));
}

TEST_F(FormAdminTest, ExistingUserIsNotListedTwice) {
    // Sections in mixed case and out of order, to see how names typed in another case are matched.
    p.ecrit(QStringLiteral("[DURAND]\r\n[DUPONT]\r\n[Martin]\r\n"));
    ouvre();
    // The list is sorted without regard to case and keeps each section's own spelling, and its
    // first entry is selected.
    EXPECT_EQ(listeNoms(),
              (QStringList{QStringLiteral("DUPONT"), QStringLiteral("DURAND"), QStringLiteral("Martin")}));
    EXPECT_EQ(noms()->currentText(), QStringLiteral("DUPONT"));
    valide(true);
    // A name typed in another case matches the existing section without regard to case. Valider
    // then updates that section instead of adding a second one.
    tapeNom(QStringLiteral("durand"));
    valide(true);
    tapeNom(QStringLiteral("martin")); // the file keeps the section's own spelling
    valide(true);
    tapeNom(QStringLiteral("bernard"));
    valide(true);
    EXPECT_EQ(listeNoms(), (QStringList{QStringLiteral("BERNARD"), QStringLiteral("DUPONT"),
                                        QStringLiteral("DURAND"), QStringLiteral("Martin")}));
    EXPECT_EQ(listeUtilisateurs(p.dir), listeNoms());
    // Counting without regard to case proves each user still has a single section.
    EXPECT_EQ(p.texte().count(QStringLiteral("[DURAND]"), Qt::CaseInsensitive), 1);
    EXPECT_EQ(p.texte().count(QStringLiteral("[MARTIN]"), Qt::CaseInsensitive), 1);
}

TEST_F(FormAdminTest, ChoosingAUserLoadsItsRefusalsAndClearsThePassword) {
    // The administrator, the invoice layout, and two users, one of them with a password, to check
    // what opening fills in.
    p.ecrit(QStringLiteral(
        "[Admin]\r\nNomAdmin=chef\r\n[Facture]\r\nprefixe=F-\r\nValeurPlus=1000\r\nsuffixe=/A\r\n"
        "[AAA]\r\nPassMot=secret\r\nAdImpression=1\r\n[BBB]\r\nAdExport=1\r\nAdGestTva=1\r\n"));
    ouvre();
    // The stored administrator name shows in capitals, while the invoice fields show the stored
    // text as it is.
    EXPECT_EQ(enfant<QLineEdit>("EditNomAdmin")->text(), QStringLiteral("CHEF"));
    EXPECT_EQ(enfant<QLineEdit>("EditPrefixe")->text(), QStringLiteral("F-"));
    EXPECT_EQ(enfant<QLineEdit>("EditNumero")->text(), QStringLiteral("1000"));
    EXPECT_EQ(enfant<QLineEdit>("EditSuffixe")->text(), QStringLiteral("/A"));
    EXPECT_TRUE(enfant("BitBtnSupprimer")->isEnabled());
    EXPECT_TRUE(enfant("BitBtnValider")->isEnabled());
    EXPECT_TRUE(w->caseDroit(Droit::AdImpression)->isChecked());
    // Stored passwords are never shown.
    EXPECT_TRUE(enfant<QLineEdit>("EditMotDePasse")->text().isEmpty());
    EXPECT_TRUE(enfant<QLineEdit>("EditMotDePasseAdmin")->text().isEmpty());

    // A password typed for AAA must not carry over to BBB.
    tape(enfant<QLineEdit>("EditMotDePasse"), QStringLiteral("tape"));
    // setCurrentIndex does not emit activated, so the test emits it to act as a user picking BBB.
    // The window then loads BBB's refusals and clears the password field.
    noms()->setCurrentIndex(1);
    emit noms()->activated(1);
    EXPECT_FALSE(w->caseDroit(Droit::AdImpression)->isChecked());
    EXPECT_TRUE(w->caseDroit(Droit::AdExport)->isChecked());
    EXPECT_TRUE(w->caseDroit(Droit::AdGestTva)->isChecked());
    EXPECT_TRUE(enfant<QLineEdit>("EditMotDePasse")->text().isEmpty());
}

TEST_F(FormAdminTest, ShowHideBoxesOnlyChangeTheEcho) {
    ouvre();
    // Each Voir box switches only its own field between hidden and shown echo, and the typed text
    // survives both clicks.
    for (const auto& [boite, champ] : {std::pair{"CheckBoxVoir", "EditMotDePasse"},
                                       std::pair{"CheckBoxVoirAdmin", "EditMotDePasseAdmin"}}) {
        auto* c = enfant<QLineEdit>(champ);
        EXPECT_EQ(c->echoMode(), QLineEdit::Password) << champ;
        tape(c, QStringLiteral("abc"));
        enfant<QCheckBox>(boite)->click();
        EXPECT_EQ(c->echoMode(), QLineEdit::Normal) << champ;
        EXPECT_EQ(c->text(), QStringLiteral("abc"));
        enfant<QCheckBox>(boite)->click();
        EXPECT_EQ(c->echoMode(), QLineEdit::Password) << champ;
    }
}

TEST_F(FormAdminTest, DeletingUsers) {
    // Two users; opening selects AAA, the first in sorted order.
    p.ecrit(QStringLiteral("[Admin]\r\nBramvaleAdmin=1\r\n[AAA]\r\nAdPrix=1\r\n[BBB]\r\nAdSave=1\r\n"));
    ouvre();
    // Answering no leaves both users in the file.
    presenter.expectQuestion(false);
    enfant<QPushButton>("BitBtnSupprimer")->click();
    EXPECT_EQ(presenter.texts(QStringLiteral("ouinon")).last(),
              QStringLiteral("Voulez-vous supprimer l'utilisateur \"AAA\""));
    EXPECT_EQ(listeUtilisateurs(p.dir).size(), 2);

    // Answering yes erases AAA. The window then selects BBB and loads its refusals: AdSave on,
    // AdPrix off.
    presenter.expectQuestion(true);
    enfant<QPushButton>("BitBtnSupprimer")->click();
    EXPECT_EQ(listeUtilisateurs(p.dir), QStringList{QStringLiteral("BBB")});
    EXPECT_EQ(listeNoms(), QStringList{QStringLiteral("BBB")});
    EXPECT_EQ(noms()->currentText(), QStringLiteral("BBB"));
    EXPECT_TRUE(w->caseDroit(Droit::AdSave)->isChecked());
    EXPECT_FALSE(w->caseDroit(Droit::AdPrix)->isChecked());

    // Deleting the last user empties the list, the password field and every box, and disables both
    // buttons. The administration switch stays as it was.
    tape(enfant<QLineEdit>("EditMotDePasse"), QStringLiteral("x"));
    presenter.expectQuestion(true);
    enfant<QPushButton>("BitBtnSupprimer")->click();
    EXPECT_TRUE(listeUtilisateurs(p.dir).isEmpty());
    EXPECT_TRUE(administrationActive(p.dir));
    EXPECT_EQ(noms()->count(), 0);
    EXPECT_TRUE(noms()->currentText().isEmpty());
    EXPECT_TRUE(enfant<QLineEdit>("EditMotDePasse")->text().isEmpty());
    EXPECT_FALSE(w->caseDroit(Droit::AdSave)->isChecked());
    EXPECT_FALSE(enfant("BitBtnSupprimer")->isEnabled());
    EXPECT_FALSE(enfant("BitBtnValider")->isEnabled());
}

TEST_F(FormAdminTest, NumeroPlusMinusThreeIsStored) {
    ouvre();
    tapeNom(QStringLiteral("DUPONT"));
    auto* n = enfant<QLineEdit>("EditNumero");
    n->clear();
    // A negative offset passes the key filter and is stored as a signed number under Facture, with
    // an empty suffix.
    tape(n, QStringLiteral("-3"));
    tape(enfant<QLineEdit>("EditPrefixe"), QStringLiteral("F-"));
    valide(true);
    EXPECT_EQ(chargeNumerotation(p.dir), (NumerotationFacture{QStringLiteral("F-"), -3, QString()}));
    EXPECT_TRUE(p.texte().contains(QStringLiteral("ValeurPlus=-3\r\n")));
}

TEST_F(FormAdminTest, NumeroPlusThatIsNoNumberIsSetToZero) {
    // Letters, a doubled minus sign, empty text and a value too large for an int all fail the
    // check made on Valider.
    for (const QString& texte :
         {QStringLiteral("12a"), QStringLiteral("--3"), QString(), QStringLiteral("99999999999")}) {
        ouvre();
        tapeNom(QStringLiteral("DUPONT"));
        enfant<QLineEdit>("EditNumero")->setText(texte); // pasted: the key filter never saw it
        // Clearing the presenter's record keeps each pass's messages apart.
        presenter.shown.clear();
        valide(true);
        EXPECT_EQ(
            presenter.texts(QStringLiteral("erreur")),
            QStringList{QStringLiteral("Erreur. Le Numéro++ est d'un type incompatible, il est mis à zéro")})
            << texte.toStdString();
        // The bad value becomes 0 in the field and in the file, and Valider goes on with its other
        // writes.
        EXPECT_EQ(enfant<QLineEdit>("EditNumero")->text(), QStringLiteral("0"));
        EXPECT_EQ(chargeNumerotation(p.dir).valeurPlus, 0);
        EXPECT_TRUE(administrationActive(p.dir)) << "the other writes still happen";
    }
}

TEST_F(FormAdminTest, NumeroPlusKeyFilter) {
    // Each character paired with whether filtreNumeroPlus lets it through, where an empty message
    // means accepted. Digits, the minus sign and three listed control codes pass; letters, plus,
    // separators, the blank and another control code are refused.
    const std::pair<char16_t, bool> touches[] = {
        {u'0', true},  {u'9', true},  {u'-', true},  {0x08, true},  {0x15, true},  {0x18, true},
        {u'a', false}, {u'+', false}, {u',', false}, {u'.', false}, {u' ', false}, {0x16, false},
    };
    for (const auto& [c, accepte] : touches)
        EXPECT_EQ(admin::filtreNumeroPlus(QChar(c)).isEmpty(), accepte) << int(c);

    ouvre();
    auto* n = enfant<QLineEdit>("EditNumero");
    n->clear();
    // Typing "1a-2" drops only the letter and shows a single error.
    tape(n, QStringLiteral("1a-2"));
    EXPECT_EQ(n->text(), QStringLiteral("1-2"));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral(
                  "Erreur de saisie, uniquement une saisie numérique de 0 à 9 et signe négatif")});
    QTest::keyClick(n, Qt::Key_Backspace);
    QTest::keyClick(n, Qt::Key_Left);
    QTest::keyClick(n, Qt::Key_Delete);
    // Backspace removes '2', Left moves the cursor before '-', and Delete removes it, leaving "1".
    // None of these keys raises another error.
    EXPECT_EQ(n->text(), QStringLiteral("1"));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
}

TEST_F(FormAdminTest, NamesTheFileCannotHoldAreRefusedBeforeAsking) {
    // Administration off in the file, so any rewrite of it would show in the bytes.
    p.ecrit(QStringLiteral("[Admin]\r\nBramvaleAdmin=0\r\n"));
    const QByteArray avant = p.octets();
    ouvre();
    // Pairs of user name and administrator name: an '=' in the user name, the reserved section
    // ADMIN, a leading '[', blanks only, a reserved key as administrator name, a ']' in it, and an
    // empty administrator name.
    const std::pair<QString, QString> cas[] = {
        {QStringLiteral("DUP=ONT"), QStringLiteral("BRAMVALE")},
        {QStringLiteral("ADMIN"), QStringLiteral("BRAMVALE")},
        {QStringLiteral("[DUPONT"), QStringLiteral("BRAMVALE")},
        {QStringLiteral("  "), QStringLiteral("BRAMVALE")},
        {QStringLiteral("DUPONT"), QStringLiteral("NOMADMIN")},
        {QStringLiteral("DUPONT"), QStringLiteral("CH]EF")},
        {QStringLiteral("DUPONT"), QString()},
    };
    // Each pair must give exactly one error and no question, because names are checked before
    // asking.
    for (const auto& [nom, admin] : cas) {
        presenter.shown.clear();
        tapeNom(nom);
        enfant<QLineEdit>("EditNomAdmin")->setText(admin);
        enfant<QPushButton>("BitBtnValider")->click(); // no question is expected
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1)
            << nom.toStdString() << "/" << admin.toStdString();
        EXPECT_TRUE(presenter.texts(QStringLiteral("ouinon")).isEmpty());
    }
    // Nothing was written, and no user was added to the list.
    EXPECT_EQ(p.octets(), avant);
    EXPECT_EQ(noms()->count(), 0);
}

TEST_F(FormAdminTest, UnwritableFileLeavesTheListAsItWas) {
    // A folder at the file's path makes every read and write of "admin.opt" fail.
    QDir().mkpath(p.adminOpt()); // a folder where the file should be
    ouvre();
    // Opening already reports the unreadable file once.
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    tapeNom(QStringLiteral("DUPONT"));
    valide(true);
    // The failed write adds nothing to the list and keeps Supprimer disabled.
    EXPECT_EQ(noms()->count(), 0);
    EXPECT_FALSE(enfant("BitBtnSupprimer")->isEnabled());
    // The folder is left where it was.
    EXPECT_TRUE(QFileInfo(p.adminOpt()).isDir());
}
