/*
 * Tests the main window built by the fixture's fenetre(): its menus, toolbar, hint bar, status
 * panels, background, help and about box, and how child windows are handled. Most tests follow the
 * same steps. They set rights, options or open-window marks in shell::etat(), or register
 * commands. Then they let the window re-apply its rules, through appliqueRegles(), FormActivate()
 * or a child window becoming active. Last, they check the enabled, visible and text states of
 * actions. Opened windows are counted with ouvertes(), opened URLs are collected in urls, and
 * messages are collected by presenter.
 */
#include "core/appearance/Apparence.h"
#include "core/settings/ColorIni.h"
#include "core/settings/VersionText.h"
#include "core/shell/ReglesActivation.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <QtTest/QTest>

#include <gtest/gtest.h>

using shell::Commande;
using shell::Fenetre;
using users::Droit;

namespace {

// Every item of the menus: its menu, object name, caption and key.
struct Item {
    // Name of the QMenu that should hold the item, as passed to w.menu().
    const char* menu;
    // Object name of the QAction.
    const char* nom;
    // Expected caption as UTF-8, including its & accelerator marker.
    const char* libelle;
    // Expected shortcut text; an empty string means the action has no shortcut.
    const char* touche;
};
// Items are checked one by one by menu and object name, so the order of this table does not matter
// to the test.
const Item kItems[] = {
    {"MenuEditions", "CreationArticles", "Création &articles...", "F3"},
    {"MenuEditions", "Fournisseurs", "&Fournisseurs...", ""},
    {"MenuEditions", "Clients", "Clients...", ""},
    {"MenuEditions", "Unites", "&Unités...", ""},
    {"MenuEditions", "Lieux", "&Lieux...", ""},
    {"MenuEditions", "Familles", "Fa&milles...", ""},
    {"MenuEditions", "Imputations", "&Imputations...", ""},
    {"MenuEditions", "Tva", "TVA...", ""},
    {"MenuEditions", "EtatsStocks", "Etats des &stocks par imputation...", "F10"},
    {"MenuGestionCommandes", "NouvelleCommande", "&Nouvelle commande...", ""},
    {"MenuGestionCommandes", "GestionCommandes", "&Gestion commandes...", "F9"},
    {"MenuEditions", "Quitter", "&Quitter", ""},
    {"MenuMouvements", "ReceptionArticles", "&Réception d'articles...", "F5"},
    {"MenuMouvements", "SortiesFacture", "Sorties d'articles avec facture...", "F7"},
    {"MenuMouvements", "SortiesImputation", "&Sorties d'articles avec imputation...", "F6"},
    {"MenuMouvements", "Historique", "&Historique...", ""},
    {"MenuMouvements", "EntreeNonCommandee", "Nouvelle entrée d'articles non commandé...", "F4"},
    {"MenuImpressions", "Etiquettes", "&Etiquette(s)...", "F8"},
    {"MenuImpressions", "ListeEtiquettes", "&Liste d'étiquette(s)...", ""},
    {"MenuImpressions", "ConfigurationImprimante", "&Configuration imprimante...", ""},
    {"MenuImpressions", "ModifierImpressions", "&Modifier les impressions ...", ""},
    {"MenuOptions", "OptionsEtiquettes", "&Etiquettes...", ""},
    {"MenuOptions", "CiviliteLogo", "&Civilité, logo...", ""},
    {"MenuOptions", "Apparence", "&Apparence...", ""},
    {"MenuOptions", "CalculAlerte", "&Calcul de l'alerte...", ""},
    {"MenuOptions", "OptionsGestionArticles", "Gestion des articles...", ""},
    {"MenuOptions", "OptionsSauvegardeAutomatique", "Sauvegarde automatique...", ""},
    {"MenuInventaire", "PlanComptage", "&Plan de comptage...", ""},
    {"MenuInventaire", "Comptage", "&Comptage...", ""},
    {"MenuInventaire", "MiseAJourStock", "&Mise à jour du stock...", ""},
    {"MenuUtilitaires", "Sauvegarde", "&Sauvegarde...", ""},
    {"MenuUtilitaires", "ImportExport", "Importation / Exportation des données", ""},
    {"MenuUtilitaires", "ModifPrixStandard", "&Modification prix standard...", ""},
    {"MenuFenetre", "Cascade", "&Cascade", ""},
    {"MenuFenetre", "Mosaique", "&Mosaïque", ""},
    {"MenuFenetre", "ReorganiserIcones", "&Réorganiser les icônes", ""},
    {"MenuFenetre", "ToutReduire", "&Tout réduire", ""},
    {"MenuFenetre", "Fermer", "&Fermer", ""},
    {"MenuFenetre", "ToutFermer", "To&ut fermer", ""},
    {"MenuFenetre", "InformationsArticle", "&Informations article", "F11"},
    {"MenuFenetre", "ImageArticle", "Affiche l'image de l'article", "F12"},
    {"MenuAide", "Sommaire", "&Sommaire...", ""},
    {"MenuAide", "APropos", "&A propos...", ""},
};

// The menu bar titles must match in order; Gestion commandes is not among them, and its menu is
// only checked by name and title.
TEST_F(MainWindowTest, HasEveryMenuItemWithItsCaptionAndKey) {
    TFormPrincipale& w = fenetre();
    QStringList titres;
    for (QAction* a : w.menuBar()->actions())
        titres << a->text();
    EXPECT_EQ(titres, QStringList({"&Editions", "&Mouvements", "&Impressions", "&Options", "In&ventaire",
                                   "&Utilitaires", QString::fromUtf8("Fe&nêtre"), "&Aide"}));
    // The title contains two spaces before &commandes.
    EXPECT_EQ(w.menu(QStringLiteral("MenuGestionCommandes"))->title(), QStringLiteral("Gestion  &commandes"));
    for (const Item& it : kItems) {
        QMenu* m = w.menu(QString::fromLatin1(it.menu));
        // ASSERT stops the test at the first unknown menu, because the checks below would
        // dereference a null menu.
        ASSERT_TRUE(m) << it.menu;
        QAction* a = testsupport::widget<QAction>(&w, QString::fromLatin1(it.nom));
        EXPECT_TRUE(m->actions().contains(a)) << it.nom;
        EXPECT_EQ(a->text(), QString::fromUtf8(it.libelle)) << it.nom;
        // An empty touche builds an empty QKeySequence, so any item without a key must also have
        // no shortcut.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(it.touche))) << it.nom;
    }
}

// Each toolbar action holds a short hint and a long hint. The short one is its tooltip, and the
// long one only appears in the hint bar when the button is hovered.
TEST_F(MainWindowTest, ToolBarHintsSplitIntoTooltipAndHintBarText) {
    struct Bouton {
        const char* nom;
        const char* court;
        const char* long_;
    };
    const Bouton boutons[] = {
        {"SpeedButtonArticles", "Création des articles \"F3\"",
         "Edition ou modification des données articles"},
        {"SpeedButtonEntree", "Nouvelle entrée d'article non commandé \"F4\"",
         "Nouvelle entrée d'article non commandé \"F4\""},
        {"SpeedButtonArrivage", "Arrivage d'articles commandés \"F5\"",
         "Pour l'activation de l'arrivage d'articles une commande doit être passée"},
        {"SpeedButtonSortie", "Sortie d'articles avec imputation \"F6\"",
         "Sortie d'article avec imputation dans le stock-outil."},
        {"SpeedButtonFacture", "Sortie avec facturation \"F7\"",
         "Sortie d'articles avec facturation dans le stock-outil."},
        {"SpeedButtonEtiquette", "Etiquette(s) d'article \"F8\"",
         "Imprime des étiquettes du code article en cours ou à choisir."},
        {"SpeedButtonCommandes", "Article(s) à commander\"F9\"", "Gestion des articles à commander"},
        {"SpeedButtonEtatsStocks", "Etats des stocks par imputation \"F10\"",
         "Etats des stocks par imputation \"F10\""},
        {"SpeedButtonInformations", "Ouvre la fenêtre d'informations article \"F11\"",
         "Ouvre la fenêtre d'informations article \"F11\""},
        {"SpeedButtonQuitter", "Quitter", "QUITTER   L '  APPLICATION"},
    };
    // Commands stay grey and hint kTexteIndisponible until they are registered (see
    // CommandsWithoutTheirWindowStayGreyAndSaySo), so registering them all first lets the long
    // hints show.
    enregistreTout();
    TFormPrincipale& w = fenetre();
    auto* barre = testsupport::widget<QToolBar>(&w, QStringLiteral("ToolBar1"));
    // The toolbar is expected docked on the left.
    EXPECT_EQ(w.toolBarArea(barre), Qt::LeftToolBarArea);
    QStringList ordre;
    for (QAction* a : barre->actions())
        if (!a->objectName().isEmpty()) ordre << a->objectName();
    QStringList attendu;
    for (const Bouton& b : boutons)
        attendu << QString::fromLatin1(b.nom);
    EXPECT_EQ(ordre, attendu);

    // Before any hint arrives, the hint bar shows the welcome text.
    EXPECT_EQ(w.texteIndice(), QStringLiteral("Bienvenue à Bramvale"));
    for (const Bouton& b : boutons) {
        auto* a = testsupport::widget<QAction>(&w, QString::fromLatin1(b.nom));
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(b.court)) << b.nom;
        // Hovering the button puts the long part in the hint bar.
        a->showStatusText(barre->widgetForAction(a));
        EXPECT_EQ(w.texteIndice(), QString::fromUtf8(b.long_)) << b.nom;
    }
}

// An empty status tip keeps the welcome text only while no real hint has yet been shown. Once one
// has, an empty tip clears the hint bar.
TEST_F(MainWindowTest, TheWelcomeStaysUntilTheFirstHint) {
    TFormPrincipale& w = fenetre();
    QStatusTipEvent vide{QString()};
    QApplication::sendEvent(&w, &vide);
    EXPECT_EQ(w.texteIndice(), QStringLiteral("Bienvenue à Bramvale"));
    QStatusTipEvent indice(QStringLiteral("Ferme toutes les fenêtres ouvertes"));
    QApplication::sendEvent(&w, &indice);
    EXPECT_EQ(w.texteIndice(), QStringLiteral("Ferme toutes les fenêtres ouvertes"));
    // The hint is shown in the window's own hint text and not as a QStatusBar message, which would
    // otherwise hide the panels.
    EXPECT_TRUE(w.statusBar()->currentMessage().isEmpty()); // the panels stay
    QApplication::sendEvent(&w, &vide);
    EXPECT_TRUE(w.texteIndice().isEmpty());
}

TEST_F(MainWindowTest, CaptionAndWindowStateFollowTheOptions) {
    // opt() is given INI text with CRLF line ends; maximise=1 makes montre() show the window
    // maximised.
    opt(QStringLiteral("[general]\r\nmaximise=1\r\n"));
    TFormPrincipale& w = fenetre();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Bramvale ") + settings::texteVersion());
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Bramvale Version ")));
    w.montre();
    EXPECT_TRUE(w.isMaximized());
    // The new options are only read when FormActivate() runs again, and maximise=0 then restores
    // the window to normal size.
    opt(QStringLiteral("[general]\r\nmaximise=0\r\n"));
    w.FormActivate();
    EXPECT_FALSE(w.isMaximized());
}

TEST_F(MainWindowTest, VatCaptionAndPriceRevisionFollowTheArticleOptions) {
    enregistreTout();
    // Texttva renames the VAT item and its hint. RadioType=1 hides the standard price revision
    // item.
    opt(QStringLiteral("[GesArt]\r\nTexttva=TPS\r\nRadioType=1\r\n"));
    TFormPrincipale& w = fenetre();
    EXPECT_EQ(w.action(Commande::Tva)->text(), QStringLiteral("TPS..."));
    EXPECT_EQ(w.action(Commande::Tva)->statusTip(), QStringLiteral("Gestion, création de la TPS"));
    EXPECT_FALSE(w.action(Commande::ModifPrixStandard)->isVisible());
    // A hidden command does nothing even when it is executed directly, so no window is counted as
    // opened.
    w.executeCommande(Commande::ModifPrixStandard);
    EXPECT_EQ(ouvertes(Commande::ModifPrixStandard), 0);

    // This options text has no Texttva, so the caption falls back to TVA once FormActivate()
    // re-reads the options.
    opt(QStringLiteral("[GesArt]\r\nRadioType=0\r\n"));
    w.FormActivate();
    EXPECT_TRUE(w.action(Commande::ModifPrixStandard)->isVisible());
    EXPECT_EQ(w.action(Commande::Tva)->text(), QStringLiteral("TVA..."));
}

// What each refusal greys in the window, menus and buttons, and that nothing else is greyed.
TEST_F(MainWindowTest, RightsGreyTheirMenusItemsAndButtons) {
    // One refused right and the object names expected grey because of it.
    struct Cas {
        Droit droit;
        QStringList grisees; // object names of menus, items and buttons
    };
    // The last three price rights all grey the same item. Refusing import or export alone greys
    // nothing, because ImportExport needs both refused (see
    // ImportExportNeedsOneOfItsRightsAndNoChildWindow).
    const std::vector<Cas> cas = {
        {Droit::AdImpression,
         {"MenuImpressions", "Etiquettes", "ListeEtiquettes", "ConfigurationImprimante",
          "ModifierImpressions", "SpeedButtonEtiquette"}},
        {Droit::AdOptions,
         {"MenuOptions", "OptionsEtiquettes", "CiviliteLogo", "Apparence", "CalculAlerte",
          "OptionsGestionArticles", "OptionsSauvegardeAutomatique"}},
        {Droit::AdInventaire, {"MenuInventaire", "PlanComptage", "Comptage", "MiseAJourStock"}},
        {Droit::AdGestStock, {"CreationArticles", "SpeedButtonArticles"}},
        {Droit::AdSortieArt, {"SortiesImputation", "SpeedButtonSortie"}},
        {Droit::AdFacturation, {"SortiesFacture", "SpeedButtonFacture"}},
        {Droit::AdCmdArrivage,
         {"ReceptionArticles", "SpeedButtonArrivage", "NouvelleCommande", "GestionCommandes",
          "SpeedButtonCommandes"}},
        {Droit::AdEntreeArt, {"EntreeNonCommandee", "SpeedButtonEntree"}},
        {Droit::AdHistorique, {"Historique"}},
        {Droit::AdEtatStock, {"EtatsStocks", "SpeedButtonEtatsStocks"}},
        {Droit::AdGestClients, {"Clients"}},
        {Droit::AdGestFourn, {"Fournisseurs"}},
        {Droit::AdGestTva, {"Tva"}},
        {Droit::AdModifPrint, {"ModifierImpressions"}},
        {Droit::AdSave, {"Sauvegarde"}},
        {Droit::AdModifStand, {"ModifPrixStandard"}},
        {Droit::AdPrix, {"ModifPrixStandard"}},
        {Droit::AdModif, {"ModifPrixStandard"}},
        {Droit::AdImport, {}},
        {Droit::AdExport, {}},
    };
    // Window-arrangement items depend only on open child windows, none of which exist here, so
    // they are left out of the comparison.
    const QStringList arrangement = {"Cascade",     "Mosaique", "ReorganiserIcones",
                                     "ToutReduire", "Fermer",   "ToutFermer"};
    enregistreTout();
    TFormPrincipale& w = fenetre();
    for (const Cas& c : cas) {
        // Rights are reset for each case so that only one refusal applies at a time.
        shell::etat().droits = {};
        shell::etat().droits.setRefuse(c.droit, true);
        // Without waiting arrivals Reception would be grey on its own, which would hide whether
        // the right greys it.
        data->Arrivage = true; // sent lines await reception
        w.appliqueRegles();
        for (QAction* a : w.findChildren<QAction*>()) {
            // An action that carries a submenu is checked under the menu's object name, so menus
            // and items are checked in the same loop.
            const QString nom = a->menu() ? a->menu()->objectName() : a->objectName();
            if (nom.isEmpty() || arrangement.contains(nom)) continue;
            EXPECT_EQ(a->isEnabled(), !c.grisees.contains(nom))
                << users::cleDroit(c.droit).toStdString() << ": " << nom.toStdString();
        }
    }
}

TEST_F(MainWindowTest, AGreyedMenuSilencesTheKeysOfItsItems) {
    enregistreTout();
    // The right is refused before fenetre() creates the window, so the menus are greyed from the
    // start.
    shell::etat().droits.setRefuse(Droit::AdImpression, true);
    TFormPrincipale& w = fenetre();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // F8 belongs to Etiquettes in the greyed Impressions menu, so nothing opens. F3 in Editions
    // still opens Articles, which shows that the key events do reach the window.
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(ouvertes(Commande::Etiquettes), 0);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(ouvertes(Commande::Articles), 1);
}

TEST_F(MainWindowTest, ImportExportNeedsOneOfItsRightsAndNoChildWindow) {
    enregistreTout();
    TFormPrincipale& w = fenetre();
    struct Cas {
        bool import, exportation, active;
    };
    // Only refusing both import and export greys ImportExport; each right alone leaves it enabled.
    for (const Cas& c :
         {Cas{false, false, true}, Cas{true, false, true}, Cas{false, true, true}, Cas{true, true, false}}) {
        shell::etat().droits.setRefuse(Droit::AdImport, c.import);
        shell::etat().droits.setRefuse(Droit::AdExport, c.exportation);
        w.appliqueRegles();
        EXPECT_EQ(w.action(Commande::ImportExport)->isEnabled(), c.active) << c.import << c.exportation;
    }
    shell::etat().droits = {};
    // A single child window greys ImportExport and Sauvegarde and enables the window-arrangement
    // items such as Cascade.
    w.ajouteFenetreFille(new QWidget);
    EXPECT_FALSE(w.action(Commande::ImportExport)->isEnabled());
    EXPECT_FALSE(w.action(Commande::Sauvegarde)->isEnabled());
    EXPECT_TRUE(w.action(Commande::Cascade)->isEnabled());
}

TEST_F(MainWindowTest, OpenWindowsAndArrivalsGreyTheirCommands) {
    enregistreTout();
    TFormPrincipale& w = fenetre();
    // Reception stays grey until data->Arrivage says that sent lines await reception.
    EXPECT_FALSE(w.action(Commande::Reception)->isEnabled()); // no order line sent yet
    EXPECT_FALSE(w.bouton(Commande::Reception)->isEnabled());
    data->Arrivage = true;
    // Marks the Etiquettes and Image windows as open, so their commands must grey once the rules
    // are applied again.
    shell::etat().marque(Fenetre::Etiquettes, true);
    shell::etat().marque(Fenetre::Image, true);
    // Any window becoming active applies the rules again.
    QWidget* fille = new QWidget;
    w.ajouteFenetreFille(fille);
    EXPECT_TRUE(w.action(Commande::Reception)->isEnabled());
    EXPECT_FALSE(w.action(Commande::Etiquettes)->isEnabled());
    EXPECT_FALSE(w.bouton(Commande::Etiquettes)->isEnabled());
    EXPECT_FALSE(w.action(Commande::ImageArticle)->isEnabled());
    // A command greyed by its open window does nothing from its key either.
    w.executeCommande(Commande::Etiquettes);
    EXPECT_EQ(ouvertes(Commande::Etiquettes), 0);
    shell::etat().marque(Fenetre::Etiquettes, false);
    // The child's parent widget is its MDI frame. Closing the frame and then flushing deferred
    // deletes removes it, which leaves no child, so Cascade greys again and the unmarked
    // Etiquettes becomes enabled.
    fille->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.action(Commande::Etiquettes)->isEnabled());
    EXPECT_FALSE(w.action(Commande::Cascade)->isEnabled());
}

// No command is registered here, so only the commands the main window handles itself are enabled.
TEST_F(MainWindowTest, CommandsWithoutTheirWindowStayGreyAndSaySo) {
    TFormPrincipale& w = fenetre();
    QAction* historique = w.action(Commande::Historique);
    EXPECT_FALSE(historique->isEnabled());
    // A greyed command's menu item and button both hint kTexteIndisponible, while the button keeps
    // its usual tooltip.
    EXPECT_EQ(historique->statusTip(), shell::kTexteIndisponible);
    EXPECT_EQ(w.bouton(Commande::Articles)->statusTip(), shell::kTexteIndisponible);
    EXPECT_EQ(w.bouton(Commande::Articles)->toolTip(), QStringLiteral("Création des articles \"F3\""));
    // What the main window does itself is there from the start.
    EXPECT_TRUE(w.action(Commande::Quitter)->isEnabled());
    EXPECT_TRUE(w.action(Commande::APropos)->isEnabled());
    EXPECT_TRUE(w.action(Commande::Comptage)->isEnabled());

    int ouverte = 0;
    // Registering through shell::commandes() updates the window at once, with no call to
    // appliqueRegles(). The action becomes enabled and the button gets back its long hint.
    shell::commandes().enregistre(Commande::Articles, [&ouverte] { ++ouverte; });
    EXPECT_TRUE(w.action(Commande::Articles)->isEnabled());
    EXPECT_EQ(w.bouton(Commande::Articles)->statusTip(),
              QStringLiteral("Edition ou modification des données articles"));
    w.bouton(Commande::Articles)->trigger();
    w.action(Commande::Articles)->trigger();
    // The button and the menu item both call the same registered function, so the counter reaches
    // 2.
    EXPECT_EQ(ouverte, 2);
}

TEST_F(MainWindowTest, HoveringAGreyedCommandSaysItIsNotAvailableYet) {
    TFormPrincipale& w = fenetre();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* barre = testsupport::widget<QToolBar>(&w, QStringLiteral("ToolBar1"));
    QWidget* bouton = barre->widgetForAction(w.bouton(Commande::Articles));
    ASSERT_FALSE(bouton->isEnabled());
    // Hovering a disabled button must still put kTexteIndisponible in the hint bar.
    QTest::mouseMove(bouton);
    EXPECT_EQ(w.texteIndice(), shell::kTexteIndisponible);

    // The hint is set to another text first, so the next check proves that hovering the menu item
    // set it again.
    QStatusTipEvent autre(QStringLiteral("autre"));
    QApplication::sendEvent(&w, &autre);
    QMenu* menu = w.menu(QStringLiteral("MenuMouvements"));
    menu->popup(w.mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QRect item = menu->actionGeometry(w.action(Commande::Historique));
    QTest::mouseMove(menu, item.center());
    EXPECT_EQ(w.texteIndice(), shell::kTexteIndisponible);
    menu->close();
}

TEST_F(MainWindowTest, StatusPanelsShareTheWidthOfTheWindow) {
    TFormPrincipale& w = fenetre();
    w.resize(1000, 600);
    w.show();
    QCoreApplication::processEvents();
    // The six panels split the width in twentieths. The parts add up to 20, so with a width of
    // 1000, u is 50 and the panels are 100, 300, 350, 100, 100 and 50 wide.
    const int u = w.width() / 20;
    const int parts[] = {2, 6, 7, 2, 2, 1};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(w.panneau(i)->width(), parts[i - 1] * u) << i;
}

TEST_F(MainWindowTest, ChildWindowsCloseMostRecentFirstAndOneThatRefusesStopsThem) {
    // A child window that records its number when it closes, or refuses to close by ignoring the
    // event.
    struct Fille : QWidget {
        std::vector<int>* ordre;
        int numero;
        bool refuse = false;
        Fille(std::vector<int>* o, int n) : ordre(o), numero(n) {}
        void closeEvent(QCloseEvent* e) override {
            if (refuse) {
                e->ignore();
                return;
            }
            ordre->push_back(numero);
        }
    };
    TFormPrincipale& w = fenetre();
    w.show();
    std::vector<int> ordre;
    auto* premiere = new Fille(&ordre, 1);
    w.ajouteFenetreFille(premiere);
    auto* deuxieme = new Fille(&ordre, 2);
    w.ajouteFenetreFille(deuxieme);
    w.ajouteFenetreFille(new Fille(&ordre, 3));
    deuxieme->refuse = true;
    // Closing starts with the most recent window, 3. Window 2 refuses, so closing stops there: the
    // call returns false and windows 1 and 2 stay open.
    EXPECT_FALSE(w.fermeFenetresFilles());
    EXPECT_EQ(ordre, std::vector<int>({3}));
    EXPECT_EQ(w.fillesOuvertes(), 2);
    deuxieme->refuse = false;
    // ToutFermer closes the rest in the same most-recent-first order, giving 3, 2, 1 overall.
    w.action(Commande::ToutFermer)->trigger();
    EXPECT_EQ(ordre, std::vector<int>({3, 2, 1}));
    EXPECT_EQ(w.fillesOuvertes(), 0);
}

TEST_F(MainWindowTest, AChildWindowThatClosesItselfLeavesTheFrame) {
    enregistreTout();
    TFormPrincipale& w = fenetre();
    w.show();
    auto* fille = new QWidget;
    // With WA_DeleteOnClose, closing the child deletes it. The frame must then go too, which the
    // QPointer shows by becoming null.
    fille->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> cadre = w.ajouteFenetreFille(fille);
    EXPECT_EQ(w.fillesOuvertes(), 1);
    EXPECT_FALSE(w.action(Commande::Sauvegarde)->isEnabled());
    fille->close();
    QCoreApplication::processEvents();
    // Deferred deletes are flushed so that the child and its frame are actually destroyed before
    // the count is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.fillesOuvertes(), 0);
    EXPECT_TRUE(cadre.isNull());
    // With no child left, Sauvegarde is enabled again.
    EXPECT_TRUE(w.action(Commande::Sauvegarde)->isEnabled());
}

TEST_F(MainWindowTest, HelpOpensTheContentsPageInTheBrowser) {
    TFormPrincipale& w = fenetre();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // F1 and the Sommaire item each open the contents page, so two URLs are recorded. Each must be
    // an existing local file, and no message may be shown.
    QTest::keyClick(&w, Qt::Key_F1);
    w.action(Commande::Sommaire)->trigger();
    ASSERT_EQ(urls.size(), 2u);
    for (const QUrl& url : urls) {
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_TRUE(url.toLocalFile().endsWith(QStringLiteral("/help/html/sommaire.htm")))
            << url.toString().toStdString();
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
    }
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(MainWindowTest, AMissingHelpPageIsReported) {
    // A page that does not exist and a path with .. parts are both refused. Each one reports an
    // error and opens no URL.
    EXPECT_FALSE(shell::ouvreAide(QStringLiteral("html/absente.htm")));
    EXPECT_FALSE(shell::ouvreAide(QStringLiteral("../../etc/passwd")));
    EXPECT_TRUE(urls.empty());
    ASSERT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 2);
    EXPECT_EQ(
        presenter.texts(QStringLiteral("erreur")).front(),
        QStringLiteral("La page \"html/absente.htm\" de l'aide \"bramvale.chm\" est introuvable dans le "
                       "dossier de Bramvale."));
}

// The about box is modal, so its checks run from a zero-delay timer that fires inside its event
// loop.
TEST_F(MainWindowTest, AboutBoxShowsTheNameAndVersion) {
    TFormPrincipale& w = fenetre();
    w.show();
    QString nom, version, fermer, aide;
    QTimer::singleShot(0, [&] {
        auto* boite = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT here only leaves the lambda. The checks after trigger() then fail on the
        // empty strings.
        ASSERT_TRUE(boite);
        nom = testsupport::widget<QLabel>(boite, QStringLiteral("ProductName"))->text();
        version = testsupport::widget<QLabel>(boite, QStringLiteral("Version"))->text();
        auto* bFermer = testsupport::widget<QPushButton>(boite, QStringLiteral("OKButton"));
        auto* bAide = testsupport::widget<QPushButton>(boite, QStringLiteral("BitBtnAide"));
        fermer = bFermer->text();
        aide = bAide->text();
        // Aide opens apropos.htm, which is the single URL checked below. Fermer closes the dialog,
        // so trigger() returns.
        bAide->click();
        bFermer->click();
    });
    w.action(Commande::APropos)->trigger();
    EXPECT_EQ(nom, QStringLiteral("BRAMVALE"));
    EXPECT_EQ(version, settings::texteVersion());
    EXPECT_EQ(fermer, QStringLiteral("Fermer"));
    EXPECT_EQ(aide, QStringLiteral("&Aide"));
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].toLocalFile().endsWith(QStringLiteral("/help/html/apropos.htm")));
}

TEST_F(MainWindowTest, BackgroundIsTheGradientOfColorIni) {
    // color.ini gives the top and bottom colours of the MDI area's vertical gradient.
    ecritFichier(folders.program + QStringLiteral("/color.ini"),
                 QStringLiteral("[CouleurDegrade]\r\nDegradeHaut=$000000FF\r\nDegradeBas=clNavy\r\n"));
    TFormPrincipale& w = fenetre();
    const QBrush fond = w.zoneDocuments()->background();
    ASSERT_TRUE(fond.gradient());
    const QGradient& g = *fond.gradient();
    EXPECT_EQ(g.type(), QGradient::LinearGradient);
    const auto& lineaire = static_cast<const QLinearGradient&>(g);
    EXPECT_EQ(lineaire.start().x(), lineaire.finalStop().x()); // vertical
    ASSERT_EQ(g.stops().size(), 2);
    EXPECT_EQ(g.stops()[0].second, QColor(255, 0, 0));
    EXPECT_EQ(g.stops()[1].second, QColor(0, 0, 128));

    // Default colours when the file is missing.
    QFile::remove(folders.program + QStringLiteral("/color.ini"));
    // Once the file is removed, FormActivate() reloads the colours and the top one falls back to
    // clMoneyGreen.
    w.FormActivate();
    EXPECT_EQ(w.zoneDocuments()->background().gradient()->stops()[0].second,
              QColor::fromRgb(*settings::couleurDepuisTexte(QStringLiteral("clMoneyGreen"))));
}

} // namespace

// The zoom of the appearance options reaches every child window opened afterwards, fonts
// included, and only once.
TEST_F(MainWindowTest, ZoomReachesEveryNewChildWindow) {
    // The zoom is a percentage on the shared Apparence instance. At 120 a child's minimum size of
    // 200 by 100 becomes 240 by 120, and its font size is multiplied by 1.2.
    TFormPrincipale& w = fenetre();
    apparence::Apparence::instance().setZoom(120);
    auto* fille = new QWidget;
    fille->setMinimumSize(200, 100);
    const double taille = fille->font().pointSizeF();
    w.ajouteFenetreFille(fille);
    EXPECT_EQ(fille->minimumSize(), QSize(240, 120));
    EXPECT_DOUBLE_EQ(fille->font().pointSizeF(), taille * 1.2);
    // The zoom is set back to 100 because the instance outlives this test.
    fille->parentWidget()->close();
    apparence::Apparence::instance().setZoom(100);
}
