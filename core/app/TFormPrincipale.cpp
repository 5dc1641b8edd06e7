/*
 * Builds and runs the main window: menus, a vertical tool bar of function-key buttons, a hint bar
 * and a row of status panels around a multi-document area holding the child windows. Every menu
 * item and button goes through executeCommande, which handles layout, help and a few special
 * commands itself and passes the rest to the command registry. appliqueRegles enables or greys
 * each action from the shared program state, the registry and the count of visible child windows.
 * An idle tracker, fed by key presses, plain left clicks, hints and idle moments, calls back
 * sauvegardeAutomatique, which clears dialogs and child windows before the backup opens.
 */
#include "core/app/TFormPrincipale.h"

#include "core/app/TAboutBox.h"
#include "core/appearance/Apparence.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/settings/ColorIni.h"
#include "core/settings/VersionText.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/EtatProgramme.h"
#include "core/shell/MinuterieQt.h"
#include "core/shell/ReglesActivation.h"
#include "core/store/StoreError.h"
#include "shared/Presenter.h"
#include "shared/gui/SingleInstance.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

using shell::Commande;
using shell::etat;

// Asked by modificationPrixStandard only when no child window is visible; answering no cancels the
// revision.
const QString TFormPrincipale::kQuestionPrixStandard =
    QStringLiteral("Des options vous seront proposées pour modifier tous les prix !!") +
    QStringLiteral("\n\n") + QStringLiteral("Par contre, si la fenêtre \"Gestion des articles\" est ") +
    QStringLiteral("en premier plan, vous pouvez appliquer un filtre et ") +
    QStringLiteral("ainsi, qu'une partie des données peuvent être modifiée");

namespace {

// Commands are used directly as array positions, so each Commande value names one slot in
// actions_, boutons_ and indices_.
size_t indice(Commande c) {
    return static_cast<size_t>(c);
}

// The short part of a hint is the tooltip, the long part (after '|') goes to the hint bar; a
// hint without '|' is both.
QString partieCourte(const QString& indice) {
    // For "Quitter|QUITTER   L '  APPLICATION" the short part is "Quitter" and the long part is
    // everything after the first '|'; for "Etats des stocks par imputation \"F10\"" both parts are
    // the whole text.
    return indice.section(QLatin1Char('|'), 0, 0);
}
QString partieLongue(const QString& indice) {
    return indice.contains(QLatin1Char('|')) ? indice.section(QLatin1Char('|'), 1) : indice;
}

// A tool button's picture: its function key on a coloured square.
QIcon glyphe(const QString& texte, const QColor& couleur) {
    // The 40 by 40 pixmap matches the tool bar's icon size; the square is inset by 2.5 pixels so
    // its darker outline is not clipped, and the key text is drawn white, bold and centred.
    QPixmap p(40, 40);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(couleur.darker(140));
    painter.setBrush(couleur);
    painter.drawRoundedRect(QRectF(2.5, 2.5, 35, 35), 6, 6);
    QFont f = painter.font();
    f.setBold(true);
    f.setPixelSize(15);
    painter.setFont(f);
    painter.setPen(Qt::white);
    painter.drawText(p.rect(), Qt::AlignCenter, texte);
    return QIcon(p);
}

// One tool button: the command it runs, the object name for the action and its button, the hint in
// short|long form, the key label painted on it and its colour as 0xRRGGBB.
struct DefBouton {
    Commande commande;
    const char* nom;
    const char* indice;
    const char* touche;
    QRgb couleur;
};

// Buttons appear top to bottom in this order; the function keys here are only labels, since the
// shortcuts belong to the matching menu items made in creeMenus.
const DefBouton kBoutons[] = {
    {Commande::Articles, "SpeedButtonArticles",
     "Création des articles \"F3\"|Edition ou modification des données articles", "F3", 0x2f6db5},
    {Commande::EntreeNonCommandee, "SpeedButtonEntree", "Nouvelle entrée d'article non commandé \"F4\"", "F4",
     0x2e8b57},
    {Commande::Reception, "SpeedButtonArrivage",
     "Arrivage d'articles commandés \"F5\"|Pour l'activation de l'arrivage d'articles une commande doit être "
     "passée",
     "F5", 0x2e8b57},
    {Commande::SortiesImputation, "SpeedButtonSortie",
     "Sortie d'articles avec imputation \"F6\"|Sortie d'article avec imputation dans le stock-outil.", "F6",
     0xb5482f},
    {Commande::SortiesFacture, "SpeedButtonFacture",
     "Sortie avec facturation \"F7\"|Sortie d'articles avec facturation dans le stock-outil.", "F7",
     0xb5482f},
    {Commande::Etiquettes, "SpeedButtonEtiquette",
     "Etiquette(s) d'article \"F8\"|Imprime des étiquettes du code article en cours ou à choisir.", "F8",
     0x7a4fa0},
    {Commande::GestionCommandes, "SpeedButtonCommandes",
     "Article(s) à commander\"F9\"|Gestion des articles à commander", "F9", 0xc07a12},
    {Commande::EtatsStocks, "SpeedButtonEtatsStocks", "Etats des stocks par imputation \"F10\"", "F10",
     0x2f6db5},
    {Commande::InformationsArticle, "SpeedButtonInformations",
     "Ouvre la fenêtre d'informations article \"F11\"", "F11", 0x4a7f8c},
};


} // namespace

TFormPrincipale::TFormPrincipale(TDataModuleBramVale& module, const QString& programDir,
                                 std::unique_ptr<shell::Minuterie> minuterie, QWidget* parent)
    : QMainWindow(parent), data_(module), programDir_(programDir), mdi_(new QMdiArea(this)),
      minuterie_(minuterie ? std::move(minuterie) : std::make_unique<shell::MinuterieQt>()) {
    setObjectName(QStringLiteral("FormPrincipale"));
    mdi_->setObjectName(QStringLiteral("ZoneDocuments"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);

    // The menus, buttons, hint bar and panels must exist before FormActivate and appliqueRegles
    // below reach into them.
    creeMenus();
    creeBarreOutils();
    creeLignesBas();

    // Created before the event filter and the dispatcher hook, which call it at once. Its three
    // rules read the shared state each time: whether AdSave is refused or a print is running, the
    // TimerSave setting, and the backup itself.
    inactivite_ = std::make_unique<shell::Inactivite>(
        *minuterie_,
        shell::Inactivite::Regles{
            [] { return etat().droits.refuse(users::Droit::AdSave) || etat().ImpressionEnCours; },
            [] { return etat().TimerSave; },
            [this] { sauvegardeAutomatique(); },
        });

    // Application hooks: keys and clicks for the idle count, idle moments, window changes.
    qApp->installEventFilter(this);
    if (auto* d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &TFormPrincipale::auRepos);
    connect(qApp, &QApplication::focusChanged, this, [this] { appliqueRegles(); });
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { appliqueRegles(); });
    // The handle is kept so that the destructor can stop the registry from calling this window.
    observateur_ = shell::commandes().observe([this] { appliqueRegles(); });
    // Makes this window reachable through shell::bureau(), which other windows use to find its
    // menu items; the destructor clears it only while it is still this window.
    shell::setBureau(this);

    {
        // Read before FormActivate, so that its first run sees no change of state and leaves the
        // showing to montre.
        IniFile f(settings::cheminOptions(programDir_));
        maximise_ = settings::lire(f, settings::opt::maximise);
    }
    resize(1024, 700);
    echelle(this);
    FormActivate();
    setWindowTitle(QStringLiteral("Bramvale ") + settings::texteVersion());
}

TFormPrincipale::~TFormPrincipale() {
    // The application outlives this window, so its filter and signal hooks are removed first;
    // otherwise they would call into a half-destroyed object.
    qApp->removeEventFilter(this);
    if (auto* d = QAbstractEventDispatcher::instance()) disconnect(d, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    // The child windows go with the base class: nothing of this class may answer their signals.
    disconnect(mdi_, nullptr, this, nullptr);
    // Closed frames not yet deleted are no longer listed by the area but still signal.
    for (QMdiSubWindow* f : mdi_->findChildren<QMdiSubWindow*>())
        disconnect(f, nullptr, this, nullptr);
    shell::commandes().oublie(observateur_);
    if (shell::bureau() == this) shell::setBureau(nullptr);
    // Destroyed here, ahead of every member, because it holds a reference to *minuterie_.
    inactivite_.reset();
}

void TFormPrincipale::montre() {
    // No stored option yet counts as not maximised.
    if (maximise_.value_or(false))
        showMaximized();
    else
        showNormal();
}

// ---- Building ------------------------------------------------------------------------------

QAction* TFormPrincipale::ajouteItem(QMenu* m, Commande c, const char* nom, const QString& libelle,
                                     int touche) {
    // Parented to the window, so findChild with FindDirectChildrenOnly finds it by object name.
    // Its slot in actions_ is how appliqueRegles and action() reach it, and a second item for the
    // same command would take that slot over; touche 0 leaves no shortcut.
    auto* a = new QAction(libelle, this);
    a->setObjectName(QString::fromLatin1(nom));
    if (touche) a->setShortcut(QKeySequence(touche));
    connect(a, &QAction::triggered, this, [this, c] { executeCommande(c); });
    m->addAction(a);
    actions_[indice(c)] = a;
    return a;
}

void TFormPrincipale::creeMenus() {
    auto menu = [this](const char* nom, const QString& titre) {
        QMenu* m = menuBar()->addMenu(titre);
        m->setObjectName(QString::fromLatin1(nom));
        // Each menu is listed so that eventFilter can explain greyed items in that menu and no
        // other.
        menus_ << m;
        return m;
    };
    // The literals are UTF-8, for the accented labels.
    auto S = [](const char* texte) { return QString::fromUtf8(texte); };

    QMenu* m = menu("MenuEditions", S("&Editions"));
    ajouteItem(m, Commande::Articles, "CreationArticles", S("Création &articles..."), Qt::Key_F3);
    ajouteItem(m, Commande::Fournisseurs, "Fournisseurs", S("&Fournisseurs..."));
    ajouteItem(m, Commande::Clients, "Clients", S("Clients..."));
    ajouteItem(m, Commande::Unites, "Unites", S("&Unités..."));
    ajouteItem(m, Commande::Lieux, "Lieux", S("&Lieux..."));
    ajouteItem(m, Commande::Familles, "Familles", S("Fa&milles..."));
    ajouteItem(m, Commande::Imputations, "Imputations", S("&Imputations..."));
    // The label "Tva..." is replaced by libelleTva with the symbol stored in the settings.
    ajouteItem(m, Commande::Tva, "Tva", S("Tva..."));
    m->addSeparator();
    ajouteItem(m, Commande::EtatsStocks, "EtatsStocks", S("Etats des &stocks par imputation..."),
               Qt::Key_F10);
    QMenu* commandes = m->addMenu(S("Gestion  &commandes"));
    commandes->setObjectName(QStringLiteral("MenuGestionCommandes"));
    menus_ << commandes;
    ajouteItem(commandes, Commande::NouvelleCommande, "NouvelleCommande", S("&Nouvelle commande..."));
    ajouteItem(commandes, Commande::GestionCommandes, "GestionCommandes", S("&Gestion commandes..."),
               Qt::Key_F9);
    m->addSeparator();
    ajouteItem(m, Commande::Quitter, "Quitter", S("&Quitter"));

    m = menu("MenuMouvements", S("&Mouvements"));
    ajouteItem(m, Commande::Reception, "ReceptionArticles", S("&Réception d'articles..."), Qt::Key_F5);
    ajouteItem(m, Commande::SortiesFacture, "SortiesFacture", S("Sorties d'articles avec facture..."),
               Qt::Key_F7);
    ajouteItem(m, Commande::SortiesImputation, "SortiesImputation",
               S("&Sorties d'articles avec imputation..."), Qt::Key_F6);
    ajouteItem(m, Commande::Historique, "Historique", S("&Historique..."));
    m->addSeparator();
    ajouteItem(m, Commande::EntreeNonCommandee, "EntreeNonCommandee",
               S("Nouvelle entrée d'articles non commandé..."), Qt::Key_F4);

    // Kept as members because appliqueRegles enables or greys these three menus as a whole.
    menuImpressions_ = m = menu("MenuImpressions", S("&Impressions"));
    ajouteItem(m, Commande::Etiquettes, "Etiquettes", S("&Etiquette(s)..."), Qt::Key_F8);
    ajouteItem(m, Commande::ListeEtiquettes, "ListeEtiquettes", S("&Liste d'étiquette(s)..."));
    m->addSeparator();
    ajouteItem(m, Commande::ConfigurationImprimante, "ConfigurationImprimante",
               S("&Configuration imprimante..."));
    ajouteItem(m, Commande::ModifierImpressions, "ModifierImpressions", S("&Modifier les impressions ..."));

    menuOptions_ = m = menu("MenuOptions", S("&Options"));
    ajouteItem(m, Commande::OptionsEtiquettes, "OptionsEtiquettes", S("&Etiquettes..."));
    ajouteItem(m, Commande::CiviliteLogo, "CiviliteLogo", S("&Civilité, logo..."));
    ajouteItem(m, Commande::Apparence, "Apparence", S("&Apparence..."));
    ajouteItem(m, Commande::CalculAlerte, "CalculAlerte", S("&Calcul de l'alerte..."));
    ajouteItem(m, Commande::OptionsArticles, "OptionsGestionArticles", S("Gestion des articles..."));
    ajouteItem(m, Commande::OptionsSauvegarde, "OptionsSauvegardeAutomatique",
               S("Sauvegarde automatique..."));

    menuInventaire_ = m = menu("MenuInventaire", S("In&ventaire"));
    ajouteItem(m, Commande::PlanComptage, "PlanComptage", S("&Plan de comptage..."));
    ajouteItem(m, Commande::Comptage, "Comptage", S("&Comptage..."));
    ajouteItem(m, Commande::MiseAJourStock, "MiseAJourStock", S("&Mise à jour du stock..."));

    m = menu("MenuUtilitaires", S("&Utilitaires"));
    ajouteItem(m, Commande::Sauvegarde, "Sauvegarde", S("&Sauvegarde..."));
    ajouteItem(m, Commande::ImportExport, "ImportExport", S("Importation / Exportation des données"));
    ajouteItem(m, Commande::ModifPrixStandard, "ModifPrixStandard", S("&Modification prix standard..."));

    m = menu("MenuFenetre", S("Fe&nêtre"));
    ajouteItem(m, Commande::Cascade, "Cascade", S("&Cascade"));
    ajouteItem(m, Commande::Mosaique, "Mosaique", S("&Mosaïque"));
    ajouteItem(m, Commande::ReorganiserIcones, "ReorganiserIcones", S("&Réorganiser les icônes"));
    ajouteItem(m, Commande::ToutReduire, "ToutReduire", S("&Tout réduire"));
    m->addSeparator();
    ajouteItem(m, Commande::Fermer, "Fermer", S("&Fermer"));
    ajouteItem(m, Commande::ToutFermer, "ToutFermer", S("To&ut fermer"));
    m->addSeparator();
    ajouteItem(m, Commande::InformationsArticle, "InformationsArticle", S("&Informations article"),
               Qt::Key_F11);
    ajouteItem(m, Commande::ImageArticle, "ImageArticle", S("Affiche l'image de l'article"), Qt::Key_F12);

    m = menu("MenuAide", S("&Aide"));
    ajouteItem(m, Commande::Sommaire, "Sommaire", S("&Sommaire..."));
    ajouteItem(m, Commande::APropos, "APropos", S("&A propos..."));

    // Menu-only commands otherwise keep an empty hint, apart from Tva, whose hint libelleTva
    // writes.
    indices_[indice(Commande::ToutFermer)] = S("Ferme toutes les fenêtres ouvertes");
}

void TFormPrincipale::creeBarreOutils() {
    auto* barre = new QToolBar(QStringLiteral("Outils"), this);
    barre->setObjectName(QStringLiteral("ToolBar1"));
    barre->setMovable(false);
    barre->setFloatable(false);
    barre->setOrientation(Qt::Vertical);
    barre->setIconSize(QSize(40, 40));
    barre->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // With the view action disabled, the bar cannot be hidden from the tool bar context menu.
    barre->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::LeftToolBarArea, barre);

    auto relie = [barre](QAction* a, const char* nom, const QString& texte) {
        a->setObjectName(QString::fromLatin1(nom));
        a->setToolTip(partieCourte(texte));
        a->setStatusTip(partieLongue(texte));
        barre->addAction(a);
        // The tool button widget gets the same object name as its action, so either can be found
        // by name.
        barre->widgetForAction(a)->setObjectName(QString::fromLatin1(nom));
    };
    // Each button is a second action for a command that may also have a menu item; appliqueRegles
    // enables both from the same rule.
    for (const DefBouton& b : kBoutons) {
        const QString texte = QString::fromUtf8(b.indice);
        auto* a = new QAction(glyphe(QString::fromLatin1(b.touche), QColor::fromRgb(b.couleur)),
                              partieCourte(texte), this);
        const Commande c = b.commande;
        connect(a, &QAction::triggered, this, [this, c] { executeCommande(c); });
        relie(a, b.nom, texte);
        boutons_[indice(c)] = a;
        // The menu item says the same in the hint bar.
        indices_[indice(c)] = partieLongue(texte);
    }
    // The exit button stands apart, lower down.
    auto* ressort = new QWidget(barre);
    ressort->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    barre->addWidget(ressort);
    // Not stored in boutons_, so appliqueRegles never greys it; bouton() returns it for Quitter.
    boutonQuitter_ =
        new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Quitter"), this);
    relie(boutonQuitter_, "SpeedButtonQuitter", QStringLiteral("Quitter|QUITTER   L '  APPLICATION"));
    connect(boutonQuitter_, &QAction::triggered, this, [this] {
        // Closes the children first and stops if one refuses; close() then runs closeEvent, which
        // finds no child left to close.
        if (fermeFenetresFilles()) close();
    });
}

void TFormPrincipale::creeLignesBas() {
    // The hint bar, full width above the status line.
    auto* barre = new QToolBar(QStringLiteral("Indices"), this);
    barre->setObjectName(QStringLiteral("BarreIndicesOutils"));
    barre->setMovable(false);
    barre->setFloatable(false);
    barre->toggleViewAction()->setEnabled(false);
    // The welcome text stays until the first non-empty hint arrives (see montreIndice).
    barreIndices_ = new QLabel(kBienvenue, barre);
    barreIndices_->setObjectName(QStringLiteral("BarreIndices"));
    barreIndices_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    barreIndices_->setContentsMargins(4, 1, 4, 1);
    barre->addWidget(barreIndices_);
    addToolBar(Qt::BottomToolBarArea, barre);

    QStatusBar* ligne = statusBar();
    ligne->setObjectName(QStringLiteral("StatusBar1"));
    ligne->setSizeGripEnabled(false);
    auto* panneaux = new QWidget(ligne);
    auto* disposition = new QHBoxLayout(panneaux);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    // One sunken label per slot of panneaux_, named Panneau1 upward; their widths are set later by
    // dimensionnePanneaux.
    for (size_t i = 0; i < panneaux_.size(); ++i) {
        auto* p = new QLabel(panneaux);
        p->setObjectName(QStringLiteral("Panneau%1").arg(i + 1));
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p->setContentsMargins(3, 0, 3, 0);
        p->setMinimumWidth(0);
        disposition->addWidget(p);
        panneaux_[i] = p;
    }
    disposition->addStretch(1);
    ligne->addWidget(panneaux, 1);
}

// ---- Access --------------------------------------------------------------------------------

QAction* TFormPrincipale::action(Commande c) const {
    // Null for a command no menu item was made for, such as SauvegardeAutomatique.
    return actions_[indice(c)];
}

QAction* TFormPrincipale::bouton(Commande c) const {
    return c == Commande::Quitter ? boutonQuitter_ : boutons_[indice(c)];
}

QMenu* TFormPrincipale::menu(const QString& objectName) const {
    return findChild<QMenu*>(objectName);
}

QLabel* TFormPrincipale::panneau(int numero) const {
    // Numbering starts at 1; any number outside 1 to 6 gives null.
    return numero >= 1 && numero <= 6 ? panneaux_[static_cast<size_t>(numero - 1)] : nullptr;
}

QString TFormPrincipale::texteIndice() const {
    return barreIndices_->text();
}

int TFormPrincipale::fillesOuvertes() const {
    int n = 0;
    // Hidden frames are not counted, so a closed frame awaiting deletion does not keep window
    // commands enabled.
    for (QMdiSubWindow* f : mdi_->subWindowList())
        if (!f->isHidden()) ++n;
    return n;
}

// ---- Child windows -------------------------------------------------------------------------

QMdiSubWindow* TFormPrincipale::ajouteFenetreFille(QWidget* fenetre) {
    // The zoom is applied before the window enters the area. With WA_DeleteOnClose set, closing
    // the frame frees both the frame and its window.
    echelle(fenetre);
    QMdiSubWindow* cadre = mdi_->addSubWindow(fenetre);
    cadre->setAttribute(Qt::WA_DeleteOnClose);
    shell::suitFermeture(cadre, fenetre);
    // Once the window is gone its open mark is down, and it may have changed the VAT symbol that
    // the menu shows (the VAT window). The frame signals before its window is deleted: the rules
    // are applied again after both.
    connect(cadre, &QObject::destroyed, this, [this] {
        // Queued with this window as context, so the call is dropped if the main window is gone
        // first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                majLibelleTva();
                appliqueRegles();
            },
            Qt::QueuedConnection);
    });
    fenetre->show();
    cadre->show();
    // Activated before the rules are applied, so the new count of open windows is already seen.
    mdi_->setActiveSubWindow(cadre);
    appliqueRegles();
    return cadre;
}

void TFormPrincipale::echelle(QWidget* fenetre) {
    // The one place where the zoom of the appearance options applies: to this window when it is
    // created and to every child window as it opens.
    apparence::appliqueZoom(fenetre);
}

bool TFormPrincipale::fermeFenetresFilles() {
    // Newest first. Returns true on an empty area, and true whenever every visible window closed.
    const QList<QMdiSubWindow*> fenetres = mdi_->subWindowList(QMdiArea::CreationOrder);
    for (auto it = fenetres.rbegin(); it != fenetres.rend(); ++it) {
        QMdiSubWindow* f = *it;
        if (f->isHidden()) continue;
        // A window that refuses to close (unsaved changes) stops the others from closing.
        if (!f->close()) return false;
    }
    return true;
}

// ---- Rules ---------------------------------------------------------------------------------

void TFormPrincipale::appliqueRegles() {
    // Whether sent order lines await reception is the order rules' to say.
    etat().arrivage = data_.Arrivage;
    const shell::EtatProgramme& e = etat();
    const shell::RegistreCommandes& r = shell::commandes();
    const shell::Situation s{fillesOuvertes()};
    // A command that is not internal and not registered shows kTexteIndisponible as its status
    // tip; eventFilter then shows that text over its greyed menu item.
    for (int i = 0; i < shell::kNombreCommandes; ++i) {
        const auto c = static_cast<Commande>(i);
        const bool active = shell::commandeActive(c, e, r, s);
        const bool absente = !shell::regleActivation(c).interne && !r.disponible(c);
        const QString statut = absente ? shell::kTexteIndisponible : indices_[indice(c)];
        // Slots without a menu item or button hold null and are skipped.
        if (QAction* a = actions_[indice(c)]) {
            a->setEnabled(active);
            a->setStatusTip(statut);
        }
        if (QAction* b = boutons_[indice(c)]) {
            b->setEnabled(active);
            b->setStatusTip(statut);
        }
    }
    menuImpressions_->menuAction()->setEnabled(shell::menuActif(shell::Menu::Impressions, e));
    menuOptions_->menuAction()->setEnabled(shell::menuActif(shell::Menu::Options, e));
    menuInventaire_->menuAction()->setEnabled(shell::menuActif(shell::Menu::Inventaire, e));
}

// Runs at construction and each time the main window becomes active, so options changed in other
// windows apply on return. All values are read through one IniFile.
void TFormPrincipale::FormActivate() {
    bool maximise = false, standard = true;
    QString texttva;
    int radioType = 0;
    {
        IniFile f(settings::cheminOptions(programDir_));
        maximise = settings::lire(f, settings::opt::maximise);
        standard = settings::lire(f, settings::opt::optStylemenu);
        texttva = settings::lire(f, settings::opt::texttva);
        radioType = settings::lire(f, settings::opt::radioType);
        etat().TimerSave = settings::lire(f, settings::opt::timerSave);
        etat().TimerMsg = settings::lire(f, settings::opt::timerMsg);
    }
    // The window state follows the option when the option changes, not at every activation:
    // a window the user resized stays as it is.
    if (maximise_ != maximise) {
        maximise_ = maximise;
        if (isVisible()) montre();
    }
    // The menu style is rebuilt only when the option differs from the one in use.
    if (menusStandard_ != standard) appliqueStyleMenus(standard);
    peintFond();
    // Activating the window counts as user activity for the backup timer.
    inactivite_->remetAZero();
    libelleTva(texttva);
    // Price revision is shown only when radioType is 0; executeCommande refuses an invisible
    // action even if it is called directly.
    action(Commande::ModifPrixStandard)->setVisible(radioType == 0);
    appliqueRegles();
}

void TFormPrincipale::majLibelleTva() {
    // Reads just the symbol, for use after a child window closes, when it may have changed.
    libelleTva(settings::lire(programDir_, settings::opt::texttva));
}

void TFormPrincipale::libelleTva(const QString& texttva) {
    // With "TVA" the item reads "TVA..." and its hint becomes "Gestion, création de la TVA"; the
    // hint reaches the status tip at the next appliqueRegles.
    action(Commande::Tva)->setText(texttva + QStringLiteral("..."));
    indices_[indice(Commande::Tva)] = QStringLiteral("Gestion, création de la ") + texttva;
}

void TFormPrincipale::relitDelais() {
    // Read again just before the backup, so that delays changed in the options are in force for
    // it.
    IniFile f(settings::cheminOptions(programDir_));
    etat().TimerSave = settings::lire(f, settings::opt::timerSave);
    etat().TimerMsg = settings::lire(f, settings::opt::timerMsg);
}

void TFormPrincipale::peintFond() {
    quint32 haut = 0, bas = 0;
    {
        IniFile f(settings::cheminCouleurs(programDir_));
        haut = settings::lireCouleur(f, settings::couleur::degradeHaut);
        bas = settings::lireCouleur(f, settings::couleur::degradeBas);
    }
    QLinearGradient degrade(0, 0, 0, 1);
    // In object mode, 0 and 1 span the area from top to bottom, whatever its size.
    degrade.setCoordinateMode(QGradient::ObjectMode);
    degrade.setColorAt(0, QColor::fromRgb(haut));
    degrade.setColorAt(1, QColor::fromRgb(bas));
    mdi_->setBackground(QBrush(degrade));
}

void TFormPrincipale::appliqueStyleMenus(bool standard) {
    menusStandard_ = standard;
    // Plain menus are the style's own; the modern ones are flat, with a plain highlight.
    menuBar()->setStyleSheet(
        standard
            ? QString()
            : QStringLiteral("QMenuBar { border: none; }"
                             "QMenu { border: 1px solid palette(mid); background: palette(base); }"
                             "QMenu::item { padding: 4px 24px 4px 20px; }"
                             "QMenu::item:selected { background: palette(highlight);"
                             " color: palette(highlighted-text); }"
                             "QMenu::item:disabled { color: palette(mid); }"
                             "QMenu::separator { height: 1px; background: palette(mid); margin: 3px 6px; }"));
}

// ---- Status line and hints -----------------------------------------------------------------

void TFormPrincipale::dimensionnePanneaux() {
    // The parts add up to 20. At a width of 1000, u is 50, giving widths 100, 300, 350, 100, 100
    // and 50; at 1019 the 19 spare pixels stay unused.
    static constexpr std::array<int, 6> parts{2, 6, 7, 2, 2, 1};
    const int u = width() / 20;
    for (size_t i = 0; i < panneaux_.size(); ++i)
        panneaux_[i]->setFixedWidth(parts[i] * u);
}

// Runs at each idle moment. It shows the current article only while the tables are open and a
// child window or the new order window is open; otherwise every panel is cleared.
void TFormPrincipale::majPanneaux() {
    std::array<QString, 6> textes;
    store::Table& t = data_.TableArticle;
    const bool suitArticle = fillesOuvertes() > 0 || etat().ouverte(shell::Fenetre::NouvelleCommande);
    if (data_.tablesOuvertes() && t.isOpen() && suitArticle) {
        try {
            auto texte = [&t](const char* champ) {
                const auto f = t.findField(QString::fromLatin1(champ));
                // A missing field gives an empty text, and a store error clears all panels rather
                // than leaving stale values.
                return f ? f->asString() : QString();
            };
            textes = {QStringLiteral("Art: ") + texte("CODE_ARTICLE"),
                      QStringLiteral("Ref:") + texte("REFERENCE"),
                      texte("DESIGNATION"),
                      QStringLiteral("Qté: ") + texte("QUANTITE"),
                      QStringLiteral("Scu: ") + texte("STOCK_SECU"),
                      texte("OBSOLETE") == QLatin1String("True") ? QStringLiteral("Obsolète") : QString()};
        } catch (const store::StoreError&) {
            textes = {};
        }
    }
    // Only labels whose text changed are set, since this runs every time the event loop goes idle.
    for (size_t i = 0; i < panneaux_.size(); ++i)
        if (panneaux_[i]->text() != textes[i]) panneaux_[i]->setText(textes[i]);
}

void TFormPrincipale::montreIndice(const QString& texte) {
    // Leaving a menu or a button clears the bar, but the welcome stays until the first hint.
    if (texte.isEmpty() && !premierIndice_) return;
    if (!texte.isEmpty()) {
        // A real hint counts as activity for the idle tracker, and it ends the welcome text's
        // protection against clearing.
        premierIndice_ = true;
        inactivite_->indice();
    }
    barreIndices_->setText(texte);
}

void TFormPrincipale::auRepos() {
    // Connected to the dispatcher's aboutToBlock, so it runs each time the event loop is about to
    // wait.
    inactivite_->repos();
    majPanneaux();
}

// ---- Events --------------------------------------------------------------------------------

bool TFormPrincipale::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        // Hints go to the hint bar; the status line keeps its panels.
        montreIndice(static_cast<QStatusTipEvent*>(e)->tip());
        // Accepting the event keeps QMainWindow from showing the tip as a temporary status bar
        // message over the panels.
        return true;
    }
    return QMainWindow::event(e);
}

bool TFormPrincipale::eventFilter(QObject* watched, QEvent* e) {
    // Installed on the whole application: every key press counts as activity, but only unmodified
    // left clicks do. Events are always passed on, never swallowed.
    switch (e->type()) {
    case QEvent::KeyPress:
        inactivite_->activite();
        break;
    case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton && m->modifiers() == Qt::NoModifier) inactivite_->activite();
        break;
    }
    case QEvent::MouseMove:
        // Menus tell nothing of a greyed item: say here why it is grey.
        if (auto* m = qobject_cast<QMenu*>(watched); m && menus_.contains(m)) {
            const QAction* a = m->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            // Submenu entries are skipped; only a greyed command item shows its status tip.
            if (a && !a->isEnabled() && !a->menu()) montreIndice(a->statusTip());
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TFormPrincipale::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QMainWindow::changeEvent(e);
}

void TFormPrincipale::keyPressEvent(QKeyEvent* e) {
    // F1 that no child window took for its own page.
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        shell::ouvreAide(shell::kPageSommaire);
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TFormPrincipale::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    dimensionnePanneaux();
}

void TFormPrincipale::closeEvent(QCloseEvent* e) {
    // Guards against re-entry: a close asked for while closing is in progress is ignored.
    if (fermeture_) {
        e->ignore();
        return;
    }
    fermeture_ = true;
    // Child windows first, so that none holds the tables while the backup runs.
    if (!fermeFenetresFilles()) {
        fermeture_ = false;
        e->ignore();
        return;
    }
    // Offered only when the backup window is part of the program.
    if (!etat().droits.refuse(users::Droit::AdSave) && shell::commandes().disponible(Commande::Sauvegarde) &&
        DemandeOuiNon(kQuestionSauvegarde))
        shell::commandes().ouvre(Commande::Sauvegarde);
    inactivite_->desarme();
    fermeture_ = false;
    e->accept();
}

// ---- Commands ------------------------------------------------------------------------------

void TFormPrincipale::executeCommande(Commande c) {
    const QAction* a = actions_[indice(c)];
    // The rules are checked again here, so a command never runs against them, whatever called this
    // method.
    if (a && !a->isVisible()) return;
    if (!shell::commandeActive(c, etat(), shell::commandes(), {fillesOuvertes()})) return;
    switch (c) {
    case Commande::Quitter:
        // Returns without applying the rules, since the window may now be closing.
        close();
        return;
    case Commande::Comptage:
        lanceComptage();
        break;
    case Commande::MiseAJourStock:
        miseAJourStock();
        break;
    case Commande::ModifPrixStandard:
        modificationPrixStandard();
        break;
    case Commande::Apparence:
        apparence();
        break;
    case Commande::Cascade:
        mdi_->cascadeSubWindows();
        break;
    case Commande::Mosaique:
        mdi_->tileSubWindows();
        break;
    case Commande::ReorganiserIcones: {
        // Minimised windows in a row along the bottom edge.
        int x = 0;
        // For example, two minimised frames 160 pixels wide are placed at x 0 and 160, both
        // resting on the bottom edge of the viewport.
        for (QMdiSubWindow* f : mdi_->subWindowList(QMdiArea::CreationOrder)) {
            if (f->isHidden() || !f->isMinimized()) continue;
            f->move(x, mdi_->viewport()->height() - f->height());
            x += f->width();
        }
        break;
    }
    case Commande::ToutReduire:
        for (QMdiSubWindow* f : mdi_->subWindowList())
            if (!f->isHidden()) f->showMinimized();
        break;
    case Commande::Fermer:
        mdi_->closeActiveSubWindow();
        break;
    case Commande::ToutFermer:
        fermeFenetresFilles();
        break;
    case Commande::Sommaire:
        shell::ouvreAide(shell::kPageSommaire);
        break;
    case Commande::APropos:
        aPropos();
        break;
    default:
        shell::commandes().ouvre(c);
        break;
    }
    appliqueRegles();
}

namespace {
// Returns an empty path when neither folder holds an executable file of that name.
QString cheminProgramme(const QString& programDir, const QString& nom) {
    // The program folder first; beside this program when the folder holds only the settings.
    for (const QString& dossier : {programDir, QCoreApplication::applicationDirPath()}) {
        const QFileInfo f(QDir(dossier).filePath(nom));
        if (f.isFile() && f.isExecutable()) return f.absoluteFilePath();
    }
    return {};
}
} // namespace

void TFormPrincipale::lanceComptage() {
    const QString programme = cheminProgramme(programDir_, kProgrammeComptage);
    if (programme.isEmpty()) {
        MessageErreur(QStringLiteral("Le programme de comptage \"") + kProgrammeComptage +
                      QStringLiteral("\" n'est pas dans le dossier de Bramvale."));
        return;
    }
    // Without arguments and without a shell; the two programs then run side by side.
    if (!QProcess::startDetached(programme, {}, QFileInfo(programme).absolutePath()))
        MessageErreur(QStringLiteral("Impossible de lancer le programme de comptage ") + programme);
}

void TFormPrincipale::miseAJourStock() {
    // The counting tool still writing its count files: it comes forward, nothing opens.
    if (InstanceUnique::demandePremierPlan(InstanceUnique::kTitreComptage, 0)) {
        MessageInfo(kFermezInventaire);
        return;
    }
    shell::commandes().ouvre(Commande::MiseAJourStock);
}

void TFormPrincipale::modificationPrixStandard() {
    if (fillesOuvertes() == 0) {
        if (!DemandeOuiNon(kQuestionPrixStandard)) return;
    } else {
        // The article window's filter limits the revision: bring it to the front.
        const QList<QMdiSubWindow*> fenetres = mdi_->subWindowList(QMdiArea::CreationOrder);
        // The newest visible window whose title starts with "Gestion des articles" is activated,
        // so that its filter limits the revision.
        for (auto it = fenetres.rbegin(); it != fenetres.rend(); ++it) {
            QMdiSubWindow* f = *it;
            if (!f->isHidden() && f->windowTitle().startsWith(QStringLiteral("Gestion des articles"))) {
                mdi_->setActiveSubWindow(f);
                break;
            }
        }
    }
    shell::commandes().ouvre(Commande::ModifPrixStandard);
}

void TFormPrincipale::apparence() {
    shell::commandes().ouvre(Commande::Apparence);
    // Repainted after the command returns, to pick up changed gradient colours.
    peintFond();
}

void TFormPrincipale::aPropos() {
    TAboutBox boite(this);
    echelle(&boite);
    boite.exec();
}

// ---- Automatic backup ----------------------------------------------------------------------

void TFormPrincipale::sauvegardeAutomatique() {
    // No second backup starts while one is running, nor while the backup window is already open.
    if (sauvegardeEnCours_ || etat().ouverte(shell::Fenetre::Sauvegarde)) return;
    // Without the backup window there is nothing to run: the user's windows stay as they are.
    if (!shell::commandes().disponible(Commande::SauvegardeAutomatique)) return;
    sauvegardeEnCours_ = true;
    // Disarmed before anything closes, so the timer cannot start another backup meanwhile.
    inactivite_->desarme();
    poursuitSauvegardeAutomatique(0);
}

void TFormPrincipale::poursuitSauvegardeAutomatique(int essais) {
    // Each pass closes the top modal window and tries again on the next loop turn. With two nested
    // dialogs, passes 0 and 1 close them and pass 2 goes on; a dialog still there at pass 5 ends
    // the attempt.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (essais >= 5) {
            // A dialog that will not go: the backup waits for the next period.
            sauvegardeEnCours_ = false;
            return;
        }
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
        // Its own event loop ends first, then the windows under it close.
        QTimer::singleShot(0, this, [this, essais] { poursuitSauvegardeAutomatique(essais + 1); });
        return;
    }
    // A window that keeps unsaved changes open is left alone, and so is the database.
    if (!fermeFenetresFilles()) {
        sauvegardeEnCours_ = false;
        return;
    }
    // Every path out of this method clears sauvegardeEnCours_; only this one, after the backup
    // window has opened, also re-applies the rules.
    relitDelais();
    shell::commandes().ouvre(Commande::SauvegardeAutomatique);
    sauvegardeEnCours_ = false;
    appliqueRegles();
}
