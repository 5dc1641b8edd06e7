/*
 * Main window of the template designer. It opens a template into a document and shows the page
 * with the checker's refusals drawn over it and listed under it. Beside the page are a tabbed
 * panel for the selected object and for the band and page, and a picker of fields; menu and
 * toolbar actions feed edits to the document. The document's signals for model, selection,
 * modified flag and undo stack drive the title, the enabled actions and scrolling. Nearly every
 * action first commits the text being typed in the properties panel. Check, save and preview go
 * through a report source over the data module, and the preview uses a second data module on the
 * same folder.
 */
#include "designer/Concepteur.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/report/ErreurEtat.h"
#include "core/report/Etat.h"
#include "core/report/gui/ImpressionEtat.h"
#include "core/report/gui/TApercuEtat.h"
#include "core/reportsource/SourceBramvale.h"
#include "core/shell/Aide.h"
#include "core/shell/FenetreFille.h"
#include "core/store/StoreError.h"
#include "designer/ChoixChamps.h"
#include "designer/EditeurBande.h"
#include "designer/ProprietesObjet.h"
#include "designer/VuePage.h"
#include "shared/Presenter.h"
#include "shared/settings/ProgramFolder.h"
#include "tools/bramvale-report/ContexteImpression.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cmath>

namespace concepteur {

// The checker's refusals drawn over the page, each beside the object (or band) it concerns: a
// red frame and the refusal's number in the list below.
class MarquesRefus : public QWidget {
public:
    // Holds references, not copies, to the document, the view and the owner's refusal list, so it
    // must not outlive them; each repaint draws whatever the list holds at that moment, and the
    // owner calls update after changing it.
    MarquesRefus(const DocumentConcepteur& doc, const VuePage& vue, const std::vector<Refus>& refus,
                 QWidget* parent)
        : QWidget(parent), doc_(doc), vue_(vue), refus_(refus) {
        setObjectName(QStringLiteral("MarquesRefus"));
        // Mouse events pass through to the page beneath, so clicking and dragging objects still
        // work over the marks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // No background is filled, so the page drawn by the view stays visible under the frames.
        setAttribute(Qt::WA_NoSystemBackground);
    }

    // Where a refusal is drawn; empty when its object is gone.
    QRect zone(const Refus& r) const {
        // A refusal about a whole band has a negative object index; one about an object carries
        // both indexes.
        const RefObjet ou = r.ou;
        // A band index out of range gives an empty rect, which paintEvent and choisitRefus both
        // skip.
        if (ou.bande < 0 || ou.bande >= int(doc_.modele().bandes.size())) return {};
        if (ou.objet < 0) {
            const report::Bande& b = doc_.modele().bandes[size_t(ou.bande)];
            const QSizeF page = doc_.modele().page.tailleMm();
            // A band spans the page width inside the margins: a page 210 mm wide with 10 mm
            // margins on each side gives a frame from 0 to 190 mm across and from 0 to the band's
            // height down.
            const double largeur =
                page.width() - doc_.modele().page.margeGauche - doc_.modele().page.margeDroite;
            // versEcran maps band coordinates to view pixels; normalized keeps the rect valid
            // whichever way the two corners come out.
            return QRect(vue_.versEcran(ou.bande, {0, 0}), vue_.versEcran(ou.bande, {largeur, b.hauteur}))
                .normalized();
        }
        const report::Objet* o = doc_.objet(ou);
        // The reference may no longer name an object, for example one deleted since the check ran;
        // such a refusal gets no frame.
        if (!o) return {};
        return QRect(vue_.versEcran(ou.bande, {o->x, o->y}),
                     vue_.versEcran(ou.bande, {o->x + o->largeur, o->y + o->hauteur}))
            .normalized()
            .adjusted(-2, -2, 2, 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (refus_.empty()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont f = font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 0.85);
        p.setFont(f);
        const QColor rouge(200, 30, 30);
        // Badge numbers come from the position in the list, so i + 1 matches the "n." prefix that
        // montreRefus gives each list entry.
        for (size_t i = 0; i < refus_.size(); ++i) {
            const QRect z = zone(refus_[i]);
            // A refusal whose object or band is gone draws nothing but keeps its number, so the
            // other badges still match the list.
            if (z.isNull()) continue;
            p.setPen(QPen(rouge, 1.5, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(z);
            // The number sits just left of the object's top corner, outside the object.
            const QString n = QString::number(i + 1);
            // The badge is at least 16 pixels wide, or the text width plus 8 pixels of padding if
            // that is wider: a number whose text measures 14 pixels gets a badge 22 wide.
            const int d = qMax(16, p.fontMetrics().horizontalAdvance(n) + 8);
            // With a 2-pixel gap to the frame's left edge: for a frame whose left is at 100 and a
            // badge 16 wide, the badge spans x 82 to 97, its top 2 pixels above the frame's.
            const QRect pastille(z.left() - d - 2, z.top() - 2, d, 16);
            p.setPen(Qt::NoPen);
            p.setBrush(rouge);
            // A radius of 8 on a height of 16 gives the badge fully rounded ends.
            p.drawRoundedRect(pastille, 8, 8);
            p.setPen(Qt::white);
            p.drawText(pastille, Qt::AlignCenter, n);
        }
    }

private:
    const DocumentConcepteur& doc_;
    const VuePage& vue_;
    const std::vector<Refus>& refus_;
};

namespace {

// Start of every window title, followed by the file name; see actualiseTitre.
const QString kTitre = QStringLiteral("Concepteur d'états");

// Only the last path component, used in titles and messages, so long folders don't crowd them.
QString nomFichier(const QString& chemin) {
    return QFileInfo(chemin).fileName();
}

// A new object of a kind, of a size that shows at once.
report::Objet nouvelObjet(report::TypeObjet type, double hauteurBande) {
    // Fields not set below keep report::Objet's defaults, position included.
    report::Objet o;
    o.type = type;
    // Sizes are in the page's millimetres. Text and bar code get sample content, which ajouteObjet
    // selects so that typing replaces it.
    switch (type) {
    case report::TypeObjet::Texte:
        o.largeur = 40;
        o.hauteur = 5;
        o.lignes = {QStringLiteral("Texte")};
        break;
    case report::TypeObjet::Image:
        o.largeur = 30;
        o.hauteur = 20;
        break;
    case report::TypeObjet::Ligne:
        o.largeur = 50;
        // Zero height makes the line horizontal.
        o.hauteur = 0;
        break;
    case report::TypeObjet::Cadre:
        o.largeur = 50;
        o.hauteur = 10;
        break;
    case report::TypeObjet::CodeBarre:
        o.largeur = 50;
        o.hauteur = 15;
        o.lignes = {QStringLiteral("CODE")};
        break;
    }
    // Clamped to the band's height so it does not stick out: a 20-high image added to a band 12
    // high becomes 12 high. A band height of zero or less leaves the size as set above.
    if (hauteurBande > 0 && o.hauteur > hauteurBande) o.hauteur = hauteurBande;
    return o;
}

} // namespace

// doc_.ouvre may throw report::ErreurEtat; the static ouvre catches it and reports it. The report
// source is built once over the program's data module and reused by verifie and enregistre.
Concepteur::Concepteur(TDataModuleBramVale& donnees, const QString& chemin, QWidget* parent)
    : QMainWindow(parent), data_(donnees), source_(std::make_unique<reportsource::SourceBramvale>(donnees)) {
    setObjectName(QStringLiteral("Concepteur"));
    // Comes first, since every view built below reads the document.
    doc_.ouvre(chemin);

    // --- The page, the refusals under it ---
    vue_ = new VuePage(doc_);
    vue_->setObjectName(QStringLiteral("VuePage"));
    // The window sees the view's events before the view does; see eventFilter.
    vue_->installEventFilter(this);
    defilement_ = new QScrollArea;
    defilement_->setObjectName(QStringLiteral("DefilementPage"));
    defilement_->setWidget(vue_);
    defilement_->setWidgetResizable(true);
    defilement_->setBackgroundRole(QPalette::Dark);
    // The marks are a child of the view laid over it and read refus_ by reference; the Resize case
    // in eventFilter keeps their size equal to the view's.
    marques_ = new MarquesRefus(doc_, *vue_, refus_, vue_);
    marques_->setGeometry(vue_->rect());

    auto* zoneRefus = new QWidget;
    auto* libelleRefus =
        new QLabel(QStringLiteral("Erreurs du modèle (un clic montre l'objet) :"), zoneRefus);
    ListeRefus_ = new QListWidget(zoneRefus);
    ListeRefus_->setObjectName(QStringLiteral("ListeRefus"));
    ListeRefus_->setWordWrap(true);
    auto* colonneRefus = new QVBoxLayout(zoneRefus);
    colonneRefus->setContentsMargins(0, 2, 0, 0);
    colonneRefus->setSpacing(2);
    colonneRefus->addWidget(libelleRefus);
    colonneRefus->addWidget(ListeRefus_);

    auto* gauche = new QSplitter(Qt::Vertical);
    gauche->addWidget(defilement_);
    gauche->addWidget(zoneRefus);
    gauche->setStretchFactor(0, 1);
    gauche->setStretchFactor(1, 0);
    // Initial heights: the page takes nearly all, the refusal list a strip below it; the stretch
    // factors give later growth to the page only.
    gauche->setSizes({640, 110});

    // --- The properties panel, the band editor, the pickers ---
    proprietes_ = new ProprietesObjet(doc_, data_.dossierDonnees());
    editeurBande_ = new EditeurBande(doc_, reportsource::SourceBramvale::nomsLiaisons());
    choix_ = new ChoixChamps(data_);
    // Wraps a panel in a frameless scroll area that scrolls only vertically, so a tall panel fits
    // its tab while its width follows the tab.
    auto defile = [](QWidget* w) {
        auto* s = new QScrollArea;
        s->setWidget(w);
        s->setWidgetResizable(true);
        s->setFrameShape(QFrame::NoFrame);
        s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return s;
    };
    auto* onglets = new QTabWidget;
    onglets->setObjectName(QStringLiteral("OngletsConcepteur"));
    onglets->addTab(defile(proprietes_), QStringLiteral("&Objet"));
    onglets->addTab(defile(editeurBande_), QStringLiteral("Bande et &page"));
    auto* zoneChamps = new QWidget;
    auto* colonneChamps = new QVBoxLayout(zoneChamps);
    colonneChamps->setContentsMargins(0, 2, 0, 0);
    colonneChamps->setSpacing(2);
    colonneChamps->addWidget(new QLabel(QStringLiteral("Champs et variables :"), zoneChamps));
    colonneChamps->addWidget(choix_);
    auto* droite = new QSplitter(Qt::Vertical);
    droite->addWidget(onglets);
    droite->addWidget(zoneChamps);
    droite->setStretchFactor(0, 3);
    droite->setStretchFactor(1, 2);

    auto* centre = new QSplitter(Qt::Horizontal);
    centre->setObjectName(QStringLiteral("SeparationConcepteur"));
    centre->addWidget(gauche);
    centre->addWidget(droite);
    centre->setStretchFactor(0, 1);
    centre->setStretchFactor(1, 0);
    centre->setSizes({880, 380});
    setCentralWidget(centre);

    creeActions();

    // An inserted field switches to the Objet tab; focus moves to the text box only when
    // insereTexte reports that it inserted.
    connect(choix_, &ChoixChamps::insere, this, [this, onglets](const QString& e) {
        onglets->setCurrentIndex(0);
        if (proprietes_->insereTexte(e)) proprietes_->editTexte()->setFocus();
    });
    connect(vue_, &VuePage::editeTexte, this, [this, onglets](int bande, int objet) {
        const RefObjet r{bande, objet};
        if (!doc_.objet(r)) return;
        // Reselects only when the selection is not already exactly this object, so no selection
        // change is signalled for nothing.
        if (doc_.selection() != std::vector<RefObjet>{r}) doc_.selectionne({r});
        onglets->setCurrentIndex(0);
        proprietes_->editTexte()->setFocus();
        proprietes_->editTexte()->moveCursor(QTextCursor::End);
    });
    // Click and activation (Enter or double-click) both lead to the same refusal.
    connect(ListeRefus_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { choisitRefus(ListeRefus_->row(i)); });
    connect(ListeRefus_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* i) { choisitRefus(ListeRefus_->row(i)); });
    connect(&doc_, &DocumentConcepteur::modifieChange, this, &Concepteur::actualiseTitre);
    // The marks repaint on any model change, since the objects they frame may have moved or
    // resized.
    connect(&doc_, &DocumentConcepteur::modeleChange, this, [this] {
        marques_->update();
        actualiseActions();
        actualiseTitre();
    });
    connect(&doc_, &DocumentConcepteur::selectionChangee, this, [this] {
        actualiseActions();
        montreSelection();
    });
    // Undo and redo availability changes without a model change (for example after a save), so the
    // actions listen to the stack directly.
    connect(&doc_.pile(), &QUndoStack::canUndoChanged, this, &Concepteur::actualiseActions);
    connect(&doc_.pile(), &QUndoStack::canRedoChanged, this, &Concepteur::actualiseActions);

    shell::installeAide(this, kPageAide);
    statusBar()->showMessage(QDir::toNativeSeparators(doc_.chemin()));
    actualiseTitre();
    // Called once here so title and enabled actions are right before any signal fires.
    actualiseActions();
    // The arrow keys move the selection at once.
    vue_->setFocus();
}

// Null when no preview is held or when the held window is not a TApercuEtat.
TApercuEtat* Concepteur::apercu() const {
    return qobject_cast<TApercuEtat*>(apercu_.data());
}

// takeCentralWidget hands over the splitter holding the page, the marks and the panels, and it is
// deleted here while doc_ still exists; members, doc_ among them, are destroyed only after this
// body.
Concepteur::~Concepteur() {
    // The views read the document: they go before it.
    delete takeCentralWidget();
}

// Shows the error and returns null when opening the template throws ErreurEtat; other exceptions
// pass to the caller.
Concepteur* Concepteur::ouvre(TDataModuleBramVale& donnees, const QString& chemin, QWidget* parent) {
    Concepteur* c = nullptr;
    try {
        c = new Concepteur(donnees, chemin, parent);
    } catch (const report::ErreurEtat& e) {
        MessageErreur(e.message());
        return nullptr;
    }
    // The window deletes itself on close, so the caller must not keep the returned pointer past
    // that.
    c->setAttribute(Qt::WA_DeleteOnClose);
    // The program waits while its templates are being designed; the preview, a window of the
    // designer's, stays usable.
    c->setWindowModality(Qt::ApplicationModal);
    // The parent's screen, otherwise the primary screen, otherwise a fixed 1280 by 800 area.
    const QScreen* ecran = parent ? parent->screen() : QApplication::primaryScreen();
    const QRect libre = ecran ? ecran->availableGeometry() : QRect(0, 0, 1280, 800);
    // 90% of the free area, then centred in it: a 1920 by 1040 area gives a 1728 by 936 window.
    c->resize(libre.size() * 0.9);
    c->move(libre.center() - c->rect().center());
    c->show();
    c->raise();
    c->activateWindow();
    return c;
}

// Builds an action owned by the window. The object name lets it be found by name; the tooltip adds
// the shortcut in the platform's notation when there is one, while the status tip keeps the plain
// text.
QAction* Concepteur::action(const char* nom, const QString& texte, const QString& bulle,
                            const QKeySequence& touche) {
    auto* a = new QAction(texte, this);
    a->setObjectName(QLatin1String(nom));
    a->setToolTip(touche.isEmpty()
                      ? bulle
                      : QStringLiteral("%1 (%2)").arg(bulle, touche.toString(QKeySequence::NativeText)));
    a->setStatusTip(bulle);
    if (!touche.isEmpty()) a->setShortcut(touche);
    return a;
}

// Called once from the constructor, after vue_ exists, since the grid and zoom controls read and
// drive it.
void Concepteur::creeActions() {
    using report::TypeObjet;
    QStyle* s = style();
    ActionEnregistrer_ = action("ActionEnregistrer", QStringLiteral("&Enregistrer"),
                                QStringLiteral("Vérifie puis enregistre le modèle"), QKeySequence::Save);
    ActionEnregistrer_->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    ActionApercu_ = action(
        "ActionApercu", QStringLiteral("A&perçu"),
        QStringLiteral("Imprime le modèle tel qu'il est, sans l'enregistrer, sur les données du dossier"),
        QKeySequence(Qt::Key_F5));
    ActionApercu_->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    ActionVerifier_ =
        action("ActionVerifier", QStringLiteral("&Vérifier"),
               QStringLiteral("Cherche les champs, variables et expressions que l'impression refuserait"),
               QKeySequence(Qt::Key_F7));
    ActionVerifier_->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    ActionFermer_ = action("ActionFermer", QStringLiteral("&Fermer"), QStringLiteral("Ferme le concepteur"));
    ActionFermer_->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    ActionAide_ =
        action("ActionAide", QStringLiteral("&Aide"), QStringLiteral("L'aide du concepteur d'états (F1)"));

    ActionAnnuler_ = action("ActionAnnuler", QStringLiteral("&Annuler"),
                            QStringLiteral("Annule la dernière modification"), QKeySequence::Undo);
    ActionAnnuler_->setIcon(s->standardIcon(QStyle::SP_ArrowBack));
    ActionRetablir_ = action("ActionRetablir", QStringLiteral("&Rétablir"),
                             QStringLiteral("Refait la dernière modification annulée"), QKeySequence::Redo);
    ActionRetablir_->setIcon(s->standardIcon(QStyle::SP_ArrowForward));
    // Replaces the single Redo sequence set by action() with both Ctrl+Y and Ctrl+Shift+Z.
    ActionRetablir_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    ActionCopier_ = action("ActionCopier", QStringLiteral("&Copier"),
                           QStringLiteral("Copie les objets sélectionnés"), QKeySequence::Copy);
    ActionColler_ =
        action("ActionColler", QStringLiteral("C&oller"),
               QStringLiteral("Colle les objets copiés dans la bande choisie"), QKeySequence::Paste);
    ActionSupprimer_ = action("ActionSupprimer", QStringLiteral("&Supprimer"),
                              QStringLiteral("Supprime les objets sélectionnés"), QKeySequence::Delete);
    ActionSupprimer_->setIcon(s->standardIcon(QStyle::SP_TrashIcon));

    ActionTexte_ =
        action("ActionTexte", QStringLiteral("&Texte"), QStringLiteral("Ajoute un texte à la bande choisie"));
    ActionImage_ = action("ActionImage", QStringLiteral("&Image"),
                          QStringLiteral("Ajoute une image à la bande choisie"));
    ActionLigne_ = action("ActionLigne", QStringLiteral("&Ligne"),
                          QStringLiteral("Ajoute une ligne à la bande choisie"));
    ActionCadre_ =
        action("ActionCadre", QStringLiteral("&Cadre"), QStringLiteral("Ajoute un cadre à la bande choisie"));
    ActionCodeBarre_ = action("ActionCodeBarre", QStringLiteral("Code-&barre"),
                              QStringLiteral("Ajoute un code-barre à la bande choisie"));

    ActionAjouteBande_ = action("ActionAjouteBande", QStringLiteral("&Nouvelle bande"),
                                QStringLiteral("Ajoute une bande après la bande choisie"));
    auto* menuBandes = new QMenu(this);
    menuBandes->setObjectName(QStringLiteral("MenuTypesBande"));
    // One menu entry per band type, each adding a band of that type; its object name ends with the
    // type's name.
    for (report::TypeBande t : typesBande()) {
        QAction* a = menuBandes->addAction(libelleBande(t));
        a->setObjectName(QStringLiteral("ActionAjouteBande_") + report::nomTypeBande(t));
        connect(a, &QAction::triggered, this, [this, t] { ajouteBande(t); });
    }
    ActionAjouteBande_->setMenu(menuBandes);
    ActionSupprimeBande_ = action("ActionSupprimeBande", QStringLiteral("Supprimer la ban&de"),
                                  QStringLiteral("Supprime la bande choisie et ses objets"));
    ActionMonteBande_ = action("ActionMonteBande", QStringLiteral("&Monter"),
                               QStringLiteral("Remonte la bande choisie d'un rang"));
    ActionMonteBande_->setIcon(s->standardIcon(QStyle::SP_ArrowUp));
    ActionDescendBande_ = action("ActionDescendBande", QStringLiteral("D&escendre"),
                                 QStringLiteral("Descend la bande choisie d'un rang"));
    ActionDescendBande_->setIcon(s->standardIcon(QStyle::SP_ArrowDown));

    connect(ActionEnregistrer_, &QAction::triggered, this, [this] { enregistre(); });
    connect(ActionApercu_, &QAction::triggered, this, &Concepteur::montreApercu);
    // Only success gets a message; on refusals verifie has already listed them and set the status
    // bar.
    connect(ActionVerifier_, &QAction::triggered, this, [this] {
        if (verifie())
            MessageInfo(
                QStringLiteral("Le modèle \"%1\" ne contient aucune erreur.").arg(nomFichier(doc_.chemin())));
    });
    connect(ActionFermer_, &QAction::triggered, this, &QWidget::close);
    connect(ActionAide_, &QAction::triggered, this, [] { shell::ouvreAide(kPageAide); });
    connect(ActionAnnuler_, &QAction::triggered, this, &Concepteur::annule);
    connect(ActionRetablir_, &QAction::triggered, this, &Concepteur::retablit);
    connect(ActionCopier_, &QAction::triggered, this, [this] { doc_.copieSelection(); });
    connect(ActionColler_, &QAction::triggered, this, [this] {
        proprietes_->termineSaisie();
        // Pasting needs a chosen band; colle returning false means the clipboard held no template
        // objects.
        if (doc_.bandeCourante() < 0) {
            MessageInfo(QStringLiteral("Choisissez d'abord la bande où coller les objets."));
            return;
        }
        if (!doc_.colle())
            MessageInfo(QStringLiteral("Le presse-papiers ne contient aucun objet d'état à coller."));
    });
    connect(ActionSupprimer_, &QAction::triggered, this, [this] {
        proprietes_->termineSaisie();
        doc_.supprimeSelection();
    });
    // Pairs each insertion action with the object type it adds.
    const std::pair<QAction*, TypeObjet> objets[] = {{ActionTexte_, TypeObjet::Texte},
                                                     {ActionImage_, TypeObjet::Image},
                                                     {ActionLigne_, TypeObjet::Ligne},
                                                     {ActionCadre_, TypeObjet::Cadre},
                                                     {ActionCodeBarre_, TypeObjet::CodeBarre}};
    for (const auto& [a, t] : objets)
        connect(a, &QAction::triggered, this, [this, t = t] { ajouteObjet(t); });
    connect(ActionSupprimeBande_, &QAction::triggered, this, [this] {
        proprietes_->termineSaisie();
        if (doc_.bandeCourante() >= 0) doc_.supprimeBande(doc_.bandeCourante());
    });
    connect(ActionMonteBande_, &QAction::triggered, this, [this] {
        proprietes_->termineSaisie();
        const int b = doc_.bandeCourante();
        // Band 0 cannot go up and -1 means no band is chosen; after the move the choice follows
        // the band to its new row.
        if (b <= 0) return;
        doc_.deplaceBande(b, b - 1);
        doc_.choisitBande(b - 1);
    });
    connect(ActionDescendBande_, &QAction::triggered, this, [this] {
        proprietes_->termineSaisie();
        const int b = doc_.bandeCourante();
        // The last band, or no band, cannot go down.
        if (b < 0 || b + 1 >= int(doc_.modele().bandes.size())) return;
        doc_.deplaceBande(b, b + 1);
        doc_.choisitBande(b + 1);
    });

    // --- Grid and zoom ---
    SpinGrille_ = new QDoubleSpinBox;
    SpinGrille_->setObjectName(QStringLiteral("SpinGrille"));
    // Spacing from 0.5 to 20 mm in steps of 0.5; the same step drives the arrow keys on the page.
    SpinGrille_->setRange(0.5, 20);
    SpinGrille_->setDecimals(1);
    SpinGrille_->setSingleStep(0.5);
    SpinGrille_->setSuffix(QStringLiteral(" mm"));
    SpinGrille_->setValue(vue_->pasGrille());
    SpinGrille_->setToolTip(QStringLiteral("Pas de la grille, et des flèches du clavier"));
    CheckBoxMagnetisme_ = new QCheckBox(QStringLiteral("&Magnétisme"));
    CheckBoxMagnetisme_->setObjectName(QStringLiteral("CheckBoxMagnetisme"));
    CheckBoxMagnetisme_->setChecked(vue_->magnetisme());
    CheckBoxMagnetisme_->setToolTip(
        QStringLiteral("Les objets déplacés et redimensionnés s'alignent sur la grille"));
    // Both controls push spacing and magnetism together, so neither overwrites the other.
    auto grille = [this] { vue_->setGrille(SpinGrille_->value(), CheckBoxMagnetisme_->isChecked()); };
    connect(SpinGrille_, &QDoubleSpinBox::valueChanged, this, grille);
    connect(CheckBoxMagnetisme_, &QCheckBox::toggled, this, grille);
    ComboZoom_ = new QComboBox;
    ComboZoom_->setObjectName(QStringLiteral("ComboZoom"));
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        ComboZoom_->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // Starts on the 100 % entry.
    ComboZoom_->setCurrentIndex(ComboZoom_->findData(1.0));
    ComboZoom_->setToolTip(QStringLiteral("Zoom de la page"));
    // activated fires only on a user's choice, so setting the index from zoomChange below does not
    // loop back into setZoom.
    connect(ComboZoom_, &QComboBox::activated, this,
            [this](int i) { vue_->setZoom(ComboZoom_->itemData(i).toDouble()); });
    // Ctrl + wheel on the page: the box shows the new zoom.
    connect(vue_, &VuePage::zoomChange, this, [this](double z) {
        int i = -1;
        // Looks for an entry within 0.001 of the new factor; when there is none, one is appended,
        // so a wheel zoom of 1.1 adds a "110 %" entry and selects it.
        for (int k = 0; k < ComboZoom_->count() && i < 0; ++k)
            if (std::abs(ComboZoom_->itemData(k).toDouble() - z) < 1e-3) i = k;
        if (i < 0) {
            ComboZoom_->addItem(QStringLiteral("%1 %").arg(qRound(z * 100)), z);
            i = ComboZoom_->count() - 1;
        }
        ComboZoom_->setCurrentIndex(i);
    });
    // Applied after the connection above, so the view and the box start in agreement.
    vue_->setZoom(1.0);

    // --- Menus ---
    QMenu* fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    fichier->addActions({ActionEnregistrer_, ActionApercu_, ActionVerifier_});
    fichier->addSeparator();
    fichier->addAction(ActionFermer_);
    QMenu* edition = menuBar()->addMenu(QStringLiteral("&Edition"));
    edition->addActions({ActionAnnuler_, ActionRetablir_});
    edition->addSeparator();
    edition->addActions({ActionCopier_, ActionColler_, ActionSupprimer_});
    QMenu* insertion = menuBar()->addMenu(QStringLiteral("&Insertion"));
    insertion->addActions({ActionTexte_, ActionImage_, ActionLigne_, ActionCadre_, ActionCodeBarre_});
    QMenu* bandes = menuBar()->addMenu(QStringLiteral("&Bandes"));
    bandes->addAction(ActionAjouteBande_);
    bandes->addActions({ActionSupprimeBande_, ActionMonteBande_, ActionDescendBande_});
    QMenu* aide = menuBar()->addMenu(QStringLiteral("&?"));
    aide->addAction(ActionAide_);

    // --- Tool bars ---
    QToolBar* barre = addToolBar(QStringLiteral("Modèle"));
    barre->setObjectName(QStringLiteral("BarreModele"));
    barre->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barre->setMovable(false);
    barre->addActions({ActionEnregistrer_, ActionApercu_, ActionVerifier_});
    barre->addSeparator();
    barre->addActions({ActionAnnuler_, ActionRetablir_});
    barre->addSeparator();
    barre->addActions({ActionCopier_, ActionColler_, ActionSupprimer_});
    barre->addSeparator();
    barre->addWidget(new QLabel(QStringLiteral(" Grille ")));
    barre->addWidget(SpinGrille_);
    barre->addWidget(CheckBoxMagnetisme_);
    barre->addWidget(new QLabel(QStringLiteral("  Zoom ")));
    barre->addWidget(ComboZoom_);
    barre->addSeparator();
    barre->addActions({ActionAide_, ActionFermer_});
    // Puts the object and band bar on its own row under the first.
    addToolBarBreak();
    QToolBar* ajout = addToolBar(QStringLiteral("Objets et bandes"));
    ajout->setObjectName(QStringLiteral("BarreObjets"));
    ajout->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ajout->setMovable(false);
    ajout->addWidget(new QLabel(QStringLiteral(" Ajouter : ")));
    ajout->addActions({ActionTexte_, ActionImage_, ActionLigne_, ActionCadre_, ActionCodeBarre_});
    ajout->addSeparator();
    ajout->addAction(ActionAjouteBande_);
    // The band-type menu opens at once on click, since the action does nothing by itself.
    if (auto* b = qobject_cast<QToolButton*>(ajout->widgetForAction(ActionAjouteBande_)))
        b->setPopupMode(QToolButton::InstantPopup);
    ajout->addActions({ActionSupprimeBande_, ActionMonteBande_, ActionDescendBande_});
}

// File name followed by a star while the document is modified.
void Concepteur::actualiseTitre() {
    setWindowTitle(
        QStringLiteral("%1 - %2%3")
            .arg(kTitre, nomFichier(doc_.chemin()), doc_.modifie() ? QStringLiteral("*") : QString()));
}

// Insertion, paste and band removal need a band in range; moving up needs a band above, moving
// down one below; copy and delete need a selection. With 3 bands and band 2 chosen, Descendre is
// disabled.
void Concepteur::actualiseActions() {
    const int bande = doc_.bandeCourante();
    const int bandes = int(doc_.modele().bandes.size());
    const bool choisie = bande >= 0 && bande < bandes;
    const bool selection = !doc_.selection().empty();
    for (QAction* a :
         {ActionTexte_, ActionImage_, ActionLigne_, ActionCadre_, ActionCodeBarre_, ActionColler_})
        a->setEnabled(choisie);
    ActionSupprimeBande_->setEnabled(choisie);
    ActionMonteBande_->setEnabled(choisie && bande > 0);
    ActionDescendBande_->setEnabled(choisie && bande + 1 < bandes);
    ActionCopier_->setEnabled(selection);
    ActionSupprimer_->setEnabled(selection);
    QUndoStack& pile = doc_.pile();
    ActionAnnuler_->setEnabled(pile.canUndo());
    ActionRetablir_->setEnabled(pile.canRedo());
    // The status tip names the step undo or redo would apply, taken from the stack's text.
    ActionAnnuler_->setStatusTip(pile.canUndo() ? QStringLiteral("Annuler : %1").arg(pile.undoText())
                                                : QStringLiteral("Rien à annuler"));
    ActionRetablir_->setStatusTip(pile.canRedo() ? QStringLiteral("Rétablir : %1").arg(pile.redoText())
                                                 : QStringLiteral("Rien à rétablir"));
}

// Scrolls so the first selected object shows, with a 30-pixel margin around its centre.
void Concepteur::montreSelection() {
    // Not while the mouse is at work on the page: what it holds is in view already.
    if (QApplication::mouseButtons() != Qt::NoButton || doc_.selection().empty()) return;
    const RefObjet r = doc_.selection().front();
    const report::Objet* o = doc_.objet(r);
    // The selection may name an object that no longer exists.
    if (!o) return;
    const QRect z = QRect(vue_->versEcran(r.bande, {o->x, o->y}),
                          vue_->versEcran(r.bande, {o->x + o->largeur, o->y + o->hauteur}))
                        .normalized();
    defilement_->ensureVisible(z.center().x(), z.center().y(), z.width() / 2 + 30, z.height() / 2 + 30);
}

// Text being typed is committed before the stack moves, so the undo doesn't act on a stale panel.
void Concepteur::annule() {
    proprietes_->termineSaisie();
    doc_.pile().undo();
}

void Concepteur::retablit() {
    proprietes_->termineSaisie();
    // Same order as annule: commit the typing, then step.
    doc_.pile().redo();
}

// Adds an object of the chosen type to the chosen band, scrolls to the band and, for text and bar
// codes, hands focus to its text.
void Concepteur::ajouteObjet(report::TypeObjet type) {
    proprietes_->termineSaisie();
    const int b = doc_.bandeCourante();
    if (b < 0 || b >= int(doc_.modele().bandes.size())) {
        MessageInfo(QStringLiteral("Choisissez d'abord la bande où ajouter l'objet."));
        return;
    }
    const RefObjet r = doc_.ajouteObjet(b, nouvelObjet(type, doc_.modele().bandes[size_t(b)].hauteur));
    // An invalid reference means the document did not add the object; nothing more is done.
    if (!r.valide()) return;
    // Scrolls to the band's top-left corner with an 80-pixel margin, where the new object is
    // drawn.
    defilement_->ensureVisible(vue_->versEcran(r.bande, {0, 0}).x(), vue_->versEcran(r.bande, {0, 0}).y(), 80,
                               80);
    // A text is typed at once, over the sample.
    if (type == report::TypeObjet::Texte || type == report::TypeObjet::CodeBarre) {
        // The tab widget is found by the object name the constructor gave it.
        if (auto* onglets = findChild<QTabWidget*>(QStringLiteral("OngletsConcepteur")))
            onglets->setCurrentIndex(0);
        QPlainTextEdit* texte = proprietes_->editTexte();
        texte->setFocus();
        // Selecting the whole sample means the first keystroke replaces it.
        texte->selectAll();
    }
}

void Concepteur::ajouteBande(report::TypeBande type) {
    proprietes_->termineSaisie();
    const int courante = doc_.bandeCourante();
    // The new band goes after the chosen one; with none chosen, -1 leaves the place to the
    // document. A negative result means no band was added.
    const int n = doc_.ajouteBande(type, courante >= 0 ? courante + 1 : -1);
    if (n < 0) return;
    doc_.choisitBande(n);
    if (auto* onglets = findChild<QTabWidget*>(QStringLiteral("OngletsConcepteur")))
        onglets->setCurrentIndex(1);
}

// True only when the check ran and found nothing. A StoreError from the check is reported and
// leaves the previous refusals shown.
bool Concepteur::verifie() {
    proprietes_->termineSaisie();
    try {
        montreRefus(doc_.verifie(*source_));
    } catch (const store::StoreError& e) {
        MessageErreur(QStringLiteral("Le modèle \"%1\" ne peut pas être vérifié : %2")
                          .arg(nomFichier(doc_.chemin()), e.message()));
        return false;
    }
    statusBar()->showMessage(refus_.empty()
                                 ? QStringLiteral("Le modèle ne contient aucune erreur.")
                                 : QStringLiteral("%1 erreur(s) dans le modèle.").arg(refus_.size()));
    return refus_.empty();
}

// Saves through the document, which checks the template first; the list and marks are refreshed
// either way, and a message says why on failure.
bool Concepteur::enregistre() {
    proprietes_->termineSaisie();
    QString erreur;
    bool ok = false;
    try {
        ok = doc_.enregistre(source_.get(), &erreur);
        // Every refusal, beside its object; the message gives the reason.
        montreRefus(ok ? std::vector<Refus>{} : doc_.verifie(*source_));
    } catch (const store::StoreError& e) {
        erreur = e.message();
    }
    // The title is updated whether or not the save worked, as the modified flag may have changed.
    actualiseTitre();
    if (ok) {
        statusBar()->showMessage(
            QStringLiteral("Modèle enregistré : %1").arg(QDir::toNativeSeparators(doc_.chemin())));
        return true;
    }
    // The checker's refusals, beyond a few in the list under the page only; or why the file
    // could not be written.
    constexpr size_t kRefusMontres = 5;
    QStringList lignes;
    // The save's error text appears only when there are no refusals. With 8 refusals the message
    // shows the first 5 and "... et 3 autre(s) erreur(s)".
    if (refus_.empty()) lignes << erreur;
    for (size_t i = 0; i < refus_.size() && i < kRefusMontres; ++i)
        lignes << refus_[i].message;
    if (refus_.size() > kRefusMontres)
        lignes << QStringLiteral("... et %1 autre(s) erreur(s), listée(s) sous la page.")
                      .arg(refus_.size() - kRefusMontres);
    MessageErreur(QStringLiteral("Le modèle \"%1\" n'est pas enregistré.\n%2")
                      .arg(nomFichier(doc_.chemin()), lignes.join(QLatin1Char('\n'))));
    return false;
}

// Prints the template as it stands in the designer on the folder's data and opens a preview
// window, replacing any earlier one.
void Concepteur::montreApercu() {
    proprietes_->termineSaisie();
    const QString nom = nomFichier(doc_.chemin());
    // The wait cursor covers only the opening of the second data module, which may take a while.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A data module of its own on the same folder: the window state the template is printed in
    // (flags, sorts, links) must not touch the handles the program's windows stand on.
    TDataModuleBramVale autre(settings::programDir(), data_.dossierDonnees());
    QApplication::restoreOverrideCursor();
    if (!autre.tablesOuvertes()) {
        MessageErreur(QStringLiteral("L'aperçu est impossible : les tables de \"%1\" ne s'ouvrent pas.\n%2")
                          .arg(QDir::toNativeSeparators(data_.dossierDonnees()), autre.erreurOuverture()));
        return;
    }
    reportsource::SourceBramvale source(autre);
    report::Etat etat(source);
    try {
        // Prepares the print context for this template's name on the second module; a StoreError
        // stops the preview with a message.
        contexte::prepare(autre, contexte::depuisModele(nom), QLatin1Char('\\') + nom);
    } catch (const store::StoreError& e) {
        MessageErreur(QStringLiteral("L'aperçu de \"%1\" est impossible : %2").arg(nom, e.message()));
        return;
    }
    // The template as it stands in the designer, not as saved.
    report::Modele m = doc_.modele();
    // A template with no file of its own takes the designer's path.
    if (m.fichier.isEmpty()) m.fichier = doc_.chemin();
    // When loading fails there is no message here.
    if (!etat.charge(m)) return;
    // The earlier preview is closed before a new one is opened, so one preview is open at a time.
    if (apercu_) apercu_->close();
    // A build that failed has said why.
    apercu_ = report::voir(etat, this);
}

// Copies the list into refus_, which the marks read by reference, rebuilds the numbered list under
// the page and repaints the marks.
void Concepteur::montreRefus(const std::vector<Refus>& refus) {
    refus_ = refus;
    ListeRefus_->clear();
    for (size_t i = 0; i < refus_.size(); ++i) {
        auto* item =
            new QListWidgetItem(QStringLiteral("%1. %2").arg(i + 1).arg(refus_[i].message), ListeRefus_);
        item->setForeground(QColor(170, 20, 20));
    }
    marques_->update();
}

// Shows the refusal at a row of the list: chooses its band, selects its object if it still exists,
// scrolls to its frame with a 40-pixel margin and opens the matching tab.
void Concepteur::choisitRefus(int ligne) {
    if (ligne < 0 || ligne >= int(refus_.size())) return;
    const RefObjet ou = refus_[size_t(ligne)].ou;
    // A refusal whose band is gone does nothing.
    if (ou.bande < 0 || ou.bande >= int(doc_.modele().bandes.size())) return;
    doc_.choisitBande(ou.bande);
    // A band refusal, or one whose object is gone, clears the selection.
    doc_.selectionne(doc_.objet(ou) ? std::vector<RefObjet>{ou} : std::vector<RefObjet>{});
    const QRect z = marques_->zone(refus_[size_t(ligne)]);
    if (!z.isNull())
        defilement_->ensureVisible(z.center().x(), z.center().y(), z.width() / 2 + 40, z.height() / 2 + 40);
    if (auto* onglets = findChild<QTabWidget*>(QStringLiteral("OngletsConcepteur")))
        onglets->setCurrentIndex(doc_.objet(ou) ? 0 : 1);
}

// Only watches the page; the event always goes on, so the view still handles it.
bool Concepteur::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == vue_) {
        switch (evenement->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            // The text typed is written before the page changes anything.
            proprietes_->termineSaisie();
            break;
        case QEvent::Resize:
            // Keeps the marks covering the whole view as zoom and band changes resize it.
            marques_->setGeometry(vue_->rect());
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(objet, evenement);
}

// Unsaved changes ask first: saving may fail and keep the window, and leaving without saving needs
// a second yes.
void Concepteur::closeEvent(QCloseEvent* e) {
    proprietes_->termineSaisie();
    if (doc_.modifie()) {
        const QString nom = nomFichier(doc_.chemin());
        // Yes saves; No, then Yes, leaves the changes; No, then No, stays.
        if (DemandeOuiNon(
                QStringLiteral("Le modèle \"%1\" a été modifié.\nVoulez-vous enregistrer les modifications ?")
                    .arg(nom))) {
            // A failed save has shown its reason; the window stays open.
            if (!enregistre()) {
                e->ignore();
                return;
            }
        } else if (!AvertitOuiAnnuler(QStringLiteral("Les modifications du modèle \"%1\" seront "
                                                     "perdues.\nFermer sans les enregistrer ?")
                                          .arg(nom))) {
            e->ignore();
            return;
        }
    }
    // Reached with no changes, after a save that worked, or once losing the changes is confirmed.
    e->accept();
}

} // namespace concepteur
