/*
 * Builds the label dialog and the small controls it uses. The helpers in etiquettes::controles
 * track the order in which grid rows are chosen, add arrow stepping to numeric edits, and hide the
 * print button behind a progress bar while a run lasts. TFormDlgEtiq opens the data module's
 * article and recommendation tables and lays out its controls. On Print it checks the count and
 * start cell, then passes the chosen codes, in selection order, to ImprimeEtiquettes and on to
 * imprime. On List it writes one list entry per chosen article inside a single unit of work. A
 * static QPointer, set in FormCreate and cleared in closeEvent, records the one open dialog.
 */
#include "labels/TFormDlgEtiq.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TDBEditColor.h"
#include "core/appearance/TEditColor.h"
#include "core/appearance/TMaskEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/UnitOfWork.h"
#include "labels/Etiquettes.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace etiquettes::controles {

// Parented to the grid, so it is deleted with it. ordre_ holds row numbers in the order they were
// first selected, which a selection model alone does not keep.
OrdreSelection::OrdreSelection(QAbstractItemView* grille) : QObject(grille), grille_(grille) {
    QItemSelectionModel* sm = grille->selectionModel();
    // Example: click row 5, then ctrl-click row 2, and ordre_ becomes [5, 2]. A deselected row is
    // dropped only once none of its cells is still selected, and a range is appended top to bottom
    // with rows already listed skipped.
    connect(sm, &QItemSelectionModel::selectionChanged, this,
            [this, sm](const QItemSelection& choisies, const QItemSelection& quittees) {
                // indexes() gives one entry per cell, so the same row can be checked several
                // times; removeAll makes the repeats harmless.
                for (const QModelIndex& i : quittees.indexes())
                    if (!sm->isRowSelected(i.row())) ordre_.removeAll(i.row());
                for (const QItemSelectionRange& plage : choisies)
                    for (int r = plage.top(); r <= plage.bottom(); ++r)
                        if (!ordre_.contains(r)) ordre_.append(r);
                emit changee();
            });
    // Rows that come and go take the selection with them, without a word from the selection model.
    auto oublie = [this] {
        // After a reset, insert or remove, the stored row numbers may point at other records, so
        // the whole order is dropped rather than shifted.
        ordre_.clear();
        emit changee();
    };
    // The model and selection model are taken as they are now; the grid must already have its
    // model when this is built.
    QAbstractItemModel* m = grille->model();
    connect(m, &QAbstractItemModel::modelReset, this, oublie);
    connect(m, &QAbstractItemModel::rowsInserted, this, oublie);
    connect(m, &QAbstractItemModel::rowsRemoved, this, oublie);
}

QList<int> OrdreSelection::lignes() const {
    QItemSelectionModel* sm = grille_->selectionModel();
    QList<int> out;
    // Rows kept in ordre_ but no longer selected are left out here, so a stale entry never reaches
    // a print.
    for (int r : ordre_)
        if (sm->isRowSelected(r)) out << r;
    // Rows selected without a signal seen here (none in practice) come last, in row order.
    QList<int> autres;
    // selectedRows() lists only rows whose every column is selected; a row listed already or twice
    // is added once.
    for (const QModelIndex& i : sm->selectedRows())
        if (!out.contains(i.row()) && !autres.contains(i.row())) autres << i.row();
    std::sort(autres.begin(), autres.end());
    return out + autres;
}

// Trims the text before parsing it. Empty or non-numeric text gives null, which callers turn into
// 0 with value_or so the range checks refuse it.
std::optional<int> nombreSaisi(const QLineEdit* edit) {
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

namespace {

// Steps the edit's number within its range; an edit holding no number starts from the bound.
class Fleches : public QObject {
public:
    // Parented to the edit and installed as its event filter, so it lives exactly as long as the
    // edit.
    Fleches(QLineEdit* edit, int min, int max) : QObject(edit), edit_(edit), min_(min), max_(max) {
        edit->installEventFilter(this);
    }

    void pas(int delta) {
        const auto n = nombreSaisi(edit_);
        // Example with 1 to 200: "199" + 1 gives 200, and "200" + 1 clamps to 200. An empty edit
        // goes to 1 on Up and to 200 on Down.
        int v = n ? *n + delta : (delta > 0 ? min_ : max_);
        v = std::clamp(v, min_, max_);
        edit_->setText(QString::number(v));
        // The whole number is selected so the next digit typed replaces it.
        edit_->selectAll();
    }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (objet == edit_ && e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            // Keypad arrows arrive with KeypadModifier, so they are accepted as well. Shifted or
            // ctrl arrows go on to the edit.
            if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
                if (k->key() == Qt::Key_Up) {
                    pas(1);
                    // Returning true consumes the key, so the line edit does not also move its
                    // cursor.
                    return true;
                }
                if (k->key() == Qt::Key_Down) {
                    pas(-1);
                    return true;
                }
            }
        }
        return QObject::eventFilter(objet, e);
    }

private:
    QLineEdit* edit_;
    int min_, max_;
};

} // namespace

// Reparents the edit into a new block with two arrow buttons; the caller must lay out the returned
// block, not the edit. The validator lets through 0 to 999 or nothing, so the real range is
// enforced by Fleches and by the verifie functions.
QWidget* avecFleches(TMaskEditColor* edit, int min, int max) {
    auto* bloc = new QWidget(edit->parentWidget());
    auto* rang = new QHBoxLayout(bloc);
    rang->setContentsMargins(0, 0, 0, 0);
    rang->setSpacing(1);
    edit->setParent(bloc);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), edit));
    edit->setMaxLength(3);
    edit->setAlignment(Qt::AlignRight);
    // Wide enough for four zeros plus room for the frame.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    rang->addWidget(edit);
    auto* fleches = new Fleches(edit, min, max);
    auto* colonne = new QVBoxLayout;
    colonne->setSpacing(0);
    // Each button is half the edit's height, so the two stacked buttons match it.
    const int h = edit->sizeHint().height() / 2;
    for (const bool haut : {true, false}) {
        auto* b = new QToolButton(bloc);
        b->setObjectName(edit->objectName() + (haut ? QStringLiteral("Haut") : QStringLiteral("Bas")));
        b->setArrowType(haut ? Qt::UpArrow : Qt::DownArrow);
        // Auto-repeat steps while the button is held, and NoFocus keeps the keyboard in the edit.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(18, h);
        // The edit is the connection's context, so the connection goes away with the edit and its
        // Fleches.
        QObject::connect(b, &QToolButton::clicked, edit, [fleches, haut] { fleches->pas(haut ? 1 : -1); });
        colonne->addWidget(b);
    }
    rang->addLayout(colonne);
    rang->addStretch(1);
    return bloc;
}

TDBColorGrid* grilleChoix(QWidget* parent, binding::TableModel* modele, int largeur0, int largeur1,
                          QSize minimum) {
    auto* grille = new TDBColorGrid(parent);
    grille->setObjectName(QStringLiteral("DBColorGrid1"));
    grille->setTableModel(modele);
    // Extended selection allows shift- and ctrl-clicks over many rows, which OrdreSelection
    // orders.
    grille->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille->verticalHeader()->hide();
    grille->horizontalHeader()->setStretchLastSection(true);
    grille->horizontalHeader()->setHighlightSections(false);
    grille->setColumnWidth(0, largeur0);
    grille->setColumnWidth(1, largeur1);
    grille->setMinimumSize(minimum);
    return grille;
}

TMaskEditColor* editDepart(QWidget* parent, Qt::Orientation sens) {
    const bool horizontal = sens == Qt::Horizontal;
    auto* edit = new TMaskEditColor(parent);
    edit->setObjectName(horizontal ? QStringLiteral("MaskEditColorEtiqHoriz")
                                   : QStringLiteral("MaskEditColorEtiqVert"));
    indice(edit, horizontal ? QStringLiteral("Départ de l'impression à l'horizontale.")
                            : QStringLiteral("Départ de l'impression à la verticale."));
    // Starts on the first column or row, the top-left cell.
    edit->setText(QStringLiteral("1"));
    return edit;
}

QProgressBar* barreProgression(QWidget* parent) {
    auto* barre = new QProgressBar(parent);
    barre->setObjectName(QStringLiteral("ProgressBar1"));
    QSizePolicy garde = barre->sizePolicy();
    // Keeping its space while hidden stops the fixed-size window from changing size when the bar
    // shows and hides.
    garde.setRetainSizeWhenHidden(true);
    barre->setSizePolicy(garde);
    return barre;
}

// A scope guard for a run: the button is hidden so it cannot be clicked again, and the destructor
// restores it even when the run throws.
PendantImpression::PendantImpression(QPushButton* bouton, QProgressBar* barre, int maximum)
    : bouton_(bouton), barre_(barre) {
    // The range is at least 1 because a 0-to-0 range would turn the bar into a busy indicator.
    barre_->setRange(0, std::max(maximum, 1));
    barre_->setValue(0);
    barre_->show();
    if (bouton_) bouton_->hide();
}

PendantImpression::~PendantImpression() {
    barre_->hide();
    if (bouton_) bouton_->show();
}

} // namespace etiquettes::controles

using etiquettes::controles::avecFleches;
using etiquettes::controles::nombreSaisi;

namespace {

// The model's key column, also read back in codesChoisis to get each row's code.
const QString kCode = QStringLiteral("CODE_ARTICLE");

QPointer<TFormDlgEtiq>& dialogueOuvert() {
    // A QPointer becomes null by itself when the dialog is destroyed, so ouverte() never returns a
    // dangling pointer.
    static QPointer<TFormDlgEtiq> d;
    return d;
}

} // namespace

TFormDlgEtiq::TFormDlgEtiq(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormDlgEtiq"));
    setWindowTitle(QStringLiteral("Etiquette(s)   (Format A4 de 21 étiquettes de 63,5 x 38,1.  L7160)"));
    setPageAide(kPageAide);
    FormCreate();
}

TFormDlgEtiq::~TFormDlgEtiq() = default;

TFormDlgEtiq* TFormDlgEtiq::ouverte() {
    return dialogueOuvert().data();
}

// Registers the dialog before opening tables. An open error is shown, but the controls are still
// built so the window stays usable.
void TFormDlgEtiq::FormCreate() {
    setMarque(shell::Fenetre::Etiquettes);
    dialogueOuvert() = this;
    try {
        data_.TableArticle.openShared();
        if (!data_.TableRecommandation.isOpen()) data_.TableRecommandation.open();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    creeControles();

    // The dialog starts on the recommendation chosen last in the options.
    const int enregistrement = etiquettes::LitOptionsEtiq(data_.dossierDonnees()).record.recommandation;
    try {
        Table& r = data_.TableRecommandation;
        // Moving happens only in Browse, so an edit in progress on the shared table is not
        // disturbed.
        if (r.isOpen() && r.state() == Table::State::Browse) {
            r.first();
            if (enregistrement > 1) r.moveBy(enregistrement - 1);
        }
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    // The bar shows only during a print, through PendantImpression.
    ProgressBar1_->hide();
    // Called after creeControles because it disables buttons that must already exist.
    ModifAdmin();
}

void TFormDlgEtiq::creeControles() {
    DataSourceArticle_ = new binding::DataSource(&data_.TableArticle, this);
    // With auto-edit off, the bound controls never put the shared tables into edit mode.
    DataSourceArticle_->setAutoEdit(false);
    DataSourceRecom_ = new binding::DataSource(&data_.TableRecommandation, this);
    DataSourceRecom_->setAutoEdit(false);

    // The article table, several rows selectable, nothing editable.
    ModeleArticles_ = new binding::TableModel(
        data_.TableArticle,
        std::vector<binding::Column>{{kCode, {}, true, false},
                                     {QStringLiteral("DESIGNATION"), QStringLiteral("Désignation"), true, false},
                                     {QStringLiteral("REFERENCE"), QStringLiteral("Référence"), true, false}},
        this);
    ModeleArticles_->setReadOnly(true);
    DBColorGrid1_ = etiquettes::controles::grilleChoix(this, ModeleArticles_, 150, 280, QSize(600, 330));
    // Must follow grilleChoix, because OrdreSelection connects to the grid's model and selection
    // model when it is constructed.
    selection_ = new etiquettes::controles::OrdreSelection(DBColorGrid1_);

    DBNavigatorArticle_ = new DBNavigator(this);
    DBNavigatorArticle_->setObjectName(QStringLiteral("DBNavigatorArticle"));
    DBNavigatorArticle_->setDataSource(DataSourceArticle_);
    DBNavigatorArticle_->setBoutonsVisibles({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                             DBNavigator::Last});
    // Moving by hand chooses the article the navigator shows, not the rows chosen before.
    connect(DBNavigatorArticle_, &DBNavigator::clicked, this, [this] { DBColorGrid1_->clearSelection(); });

    EditColor1_ = new TEditColor(this);
    EditColor1_->setObjectName(QStringLiteral("EditColor1"));
    indice(EditColor1_, QStringLiteral("Saisie incrémentale pour la recherche d'un article"));
    majuscules(EditColor1_);
    EditColor1_->setMaxLength(20);
    // The filter catches Enter, so a scanned code is taken without going on to the window.
    EditColor1_->installEventFilter(this);
    connect(EditColor1_, &QLineEdit::textChanged, this, &TFormDlgEtiq::EditColor1Change);

    MaskEditColorQteEtiq_ = new TMaskEditColor(this);
    MaskEditColorQteEtiq_->setObjectName(QStringLiteral("MaskEditColorQteEtiq"));
    indice(MaskEditColorQteEtiq_, QStringLiteral("Nombre d'étiquettes"));
    MaskEditColorQteEtiq_->setText(QStringLiteral("1"));
    MaskEditColorEtiqHoriz_ = etiquettes::controles::editDepart(this, Qt::Horizontal);
    MaskEditColorEtiqVert_ = etiquettes::controles::editDepart(this, Qt::Vertical);

    DBEditColorRecommandation_ = new TDBEditColor(this);
    DBEditColorRecommandation_->setObjectName(QStringLiteral("DBEditColorRecommandation"));
    indice(DBEditColorRecommandation_, QStringLiteral("Message imprimé en bas de l'étiquette."));
    DBEditColorRecommandation_->setDataSource(DataSourceRecom_);
    DBEditColorRecommandation_->setDataField(QStringLiteral("Recommandation"));
    // The text cannot be typed into; it changes only through the navigator or the arrow keys
    // handled in eventFilter.
    DBEditColorRecommandation_->setFieldReadOnly(true);
    DBEditColorRecommandation_->setReadOnly(true);
    DBEditColorRecommandation_->installEventFilter(this);
    DBNavigatorChoixRecom_ = new DBNavigator(this);
    DBNavigatorChoixRecom_->setObjectName(QStringLiteral("DBNavigatorChoixRecom"));
    DBNavigatorChoixRecom_->setDataSource(DataSourceRecom_);
    DBNavigatorChoixRecom_->setBoutonsVisibles({DBNavigator::Prior, DBNavigator::Next});

    ProgressBar1_ = etiquettes::controles::barreProgression(this);

    BitBtnImprime_ = bouton(this, "BitBtnImprime", QStringLiteral("&Imprimer"), QStyle::SP_DialogApplyButton);
    indice(BitBtnImprime_, QStringLiteral("Impression des étiquettes."));
    QSizePolicy gardeBouton = BitBtnImprime_->sizePolicy();
    gardeBouton.setRetainSizeWhenHidden(true);
    // The print button keeps its space while PendantImpression hides it, so the layout does not
    // jump.
    BitBtnImprime_->setSizePolicy(gardeBouton);
    BitBtnListe_ = bouton(this, "BitBtnListe", QStringLiteral("&Liste"), QStyle::SP_FileDialogListView);
    indice(BitBtnListe_, QStringLiteral("Insertion dans la liste d'étiquette(s)."));
    BitBtnList_ = bouton(this, "BitBtnList", QStringLiteral("&Voir liste"), QStyle::SP_FileDialogDetailedView);
    indice(BitBtnList_, QStringLiteral("Ouvre la fenêtre liste étiquette(s)"));
    BitBtnOptions_ = bouton(this, "BitBtnOptions", QStringLiteral("&Options"), QStyle::SP_FileDialogInfoView);
    indice(BitBtnOptions_, QStringLiteral("Options pour décalage, à l'impression des étiquettes."));
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    BitBtnAnnuler_ = bouton(this, "BitBtnAnnuler", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnAnnuler_, QStringLiteral("Quitte cette fenêtre."));
    connect(BitBtnImprime_, &QPushButton::clicked, this, &TFormDlgEtiq::BitBtnImprimeClick);
    connect(BitBtnListe_, &QPushButton::clicked, this, &TFormDlgEtiq::BitBtnListeClick);
    connect(BitBtnList_, &QPushButton::clicked, this, &TFormDlgEtiq::BitBtnListClick);
    connect(BitBtnOptions_, &QPushButton::clicked, this, &TFormDlgEtiq::BitBtnOptionsClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormDlgEtiq::BitBtnAideClick);
    connect(BitBtnAnnuler_, &QPushButton::clicked, this, &TFormDlgEtiq::BitBtnAnnulerClick);
    connect(toucheEchap(this), &QShortcut::activated, this, &TFormDlgEtiq::BitBtnAnnulerClick);

    // Layout: the search and the grid on the left, the numbers and the buttons on the right, the
    // recommendation and the progress of a print below.
    auto* gauche = new QVBoxLayout;
    auto* recherche = new QHBoxLayout;
    recherche->addWidget(libelle(QStringLiteral("&Recherche article"), EditColor1_, this));
    recherche->addWidget(EditColor1_, 1);
    gauche->addLayout(recherche);
    gauche->addWidget(DBColorGrid1_, 1);
    gauche->addWidget(DBNavigatorArticle_, 0, Qt::AlignLeft);

    auto* nombres = new QGroupBox(QStringLiteral("Etiquettes"), this);
    nombres->setObjectName(QStringLiteral("GroupBoxNombres"));
    auto* grilleNombres = new QGridLayout(nombres);
    // The arrows keep the count within 1 to 200, the column within 1 to 3 and the row within 1 to
    // 7.
    QWidget* qte = avecFleches(MaskEditColorQteEtiq_, 1, etiquettes::kMaxEtiquettes);
    QWidget* horiz = avecFleches(MaskEditColorEtiqHoriz_, 1, etiquettes::kColonnes);
    QWidget* vert = avecFleches(MaskEditColorEtiqVert_, 1, etiquettes::kRangs);
    grilleNombres->addWidget(libelle(QStringLiteral("N&br d'étiquette(s)"), MaskEditColorQteEtiq_, nombres), 0, 0);
    grilleNombres->addWidget(qte, 0, 1);
    grilleNombres->addWidget(libelle(QStringLiteral("Etiquette hori&zontale"), MaskEditColorEtiqHoriz_, nombres),
                             1, 0);
    grilleNombres->addWidget(horiz, 1, 1);
    grilleNombres->addWidget(libelle(QStringLiteral("Etiquette v&erticale"), MaskEditColorEtiqVert_, nombres), 2,
                             0);
    grilleNombres->addWidget(vert, 2, 1);

    auto* droite = new QVBoxLayout;
    droite->addWidget(nombres);
    droite->addSpacing(8);
    for (QPushButton* b : {BitBtnImprime_, BitBtnListe_, BitBtnList_, BitBtnOptions_})
        droite->addWidget(b);
    droite->addStretch(1);
    droite->addWidget(BitBtnAide_);
    droite->addWidget(BitBtnAnnuler_);

    auto* haut = new QHBoxLayout;
    haut->addLayout(gauche, 1);
    haut->addLayout(droite);

    auto* bas = new QHBoxLayout;
    bas->addWidget(libelle(QStringLiteral("Re&commandation"), DBEditColorRecommandation_, this));
    bas->addWidget(DBEditColorRecommandation_, 1);
    bas->addWidget(DBNavigatorChoixRecom_);

    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(haut, 1);
    colonne->addLayout(bas);
    colonne->addWidget(ProgressBar1_);
    // A window of fixed size, as its frame shows it.
    colonne->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormDlgEtiq::ModifAdmin() {
    const users::Droits& d = shell::etat().droits;
    // Buttons are only ever disabled here, never enabled again. The click handlers also check
    // isEnabled, so a refused right is not bypassed by a direct call.
    if (d.refuse(users::Droit::AdImpression)) BitBtnImprime_->setEnabled(false);
    if (d.refuse(users::Droit::AdOptions)) BitBtnOptions_->setEnabled(false);
}

// ---- Activation -------------------------------------------------------------------------------

void TFormDlgEtiq::FormActivate() {
    // The plain view of the article table, read again, on the article it was on.
    const QString code = codeCourant();
    // The code is read before the data module's view is rebuilt, then sought again so the table
    // returns to the same article. With no current article nothing is sought.
    data_.SupprimeTousLiens();
    data_.VueArticleSimple();
    if (!code.isEmpty()) data_.ChercheArticle(code);
    // The show-list button is enabled only while the list window is not open.
    listeOuverte(shell::etat().ouverte(shell::Fenetre::ListeEtiquettes));
}

void TFormDlgEtiq::FormDeactivate() {
    // Once the dialog is closing, its article no longer replaces the one the program last
    // remembered.
    if (ferme_) return;
    const QString code = codeCourant();
    if (!code.isEmpty()) shell::etat().dernierArticle = code;
}

void TFormDlgEtiq::listeOuverte(bool ouverte) {
    BitBtnList_->setEnabled(!ouverte);
}

QString TFormDlgEtiq::codeCourant() const {
    const Table& a = data_.TableArticle;
    // An empty code also means "no article", and both callers skip empty codes.
    if (!a.isOpen()) return {};
    return data_.CodeCourant();
}

// ---- Search -------------------------------------------------------------------------------------

void TFormDlgEtiq::EditColor1Change(const QString& texte) {
    Table& a = data_.TableArticle;
    if (!a.isOpen()) return;
    // The article searched for is the one printed: the rows chosen before are let go.
    DBColorGrid1_->clearSelection();
    try {
        a.findNearest({texte});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFormDlgEtiq::EditColor1Valide() {
    Table& a = data_.TableArticle;
    if (!a.isOpen()) return;
    const QString texte = EditColor1_->text();
    DBColorGrid1_->clearSelection();
    try {
        // An exact key first; failing that, the nearest one, so a partial or unknown code still
        // lands nearby.
        if (!a.findKey({texte})) a.findNearest({texte});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    // The next code scanned replaces this one.
    EditColor1_->selectAll();
}

void TFormDlgEtiq::DBEditColorRecommandationKeyDown(int touche) {
    Table& r = data_.TableRecommandation;
    try {
        if (!r.isOpen() || r.state() != Table::State::Browse) return;
        // Up and Right go to the next recommendation, Down and Left to the previous one. Outside
        // Browse nothing moves.
        if (touche == Qt::Key_Up || touche == Qt::Key_Right)
            r.next();
        else
            r.prior();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

bool TFormDlgEtiq::eventFilter(QObject* objet, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const int touche = k->key();
        if (objet == EditColor1_ && (touche == Qt::Key_Return || touche == Qt::Key_Enter)) {
            // A scanner ends each code with Enter: the code is taken at once and the key goes
            // no further.
            EditColor1Valide();
            return true;
        }
        if (objet == DBEditColorRecommandation_ &&
            (touche == Qt::Key_Up || touche == Qt::Key_Right || touche == Qt::Key_Down || touche == Qt::Key_Left)) {
            DBEditColorRecommandationKeyDown(touche);
            return true;
        }
    }
    return shell::FenetreFille::eventFilter(objet, e);
}

// ---- The articles chosen ------------------------------------------------------------------------

QList<Table::Bookmark> TFormDlgEtiq::articlesChoisis() const {
    // Bookmarks in selection order; a row without one is skipped. With nothing selected, the
    // current record is used when there is one.
    QList<Table::Bookmark> out;
    for (int r : selection_->lignes())
        if (const auto b = ModeleArticles_->bookmarkAt(r)) out << b;
    if (out.isEmpty() && DataSourceArticle_->hasRecord()) out << data_.TableArticle.bookmark();
    return out;
}

QStringList TFormDlgEtiq::codesChoisis() const {
    QStringList out;
    // Codes in selection order, read from the model's key column. The fallback to the current
    // article mirrors articlesChoisis.
    for (int r : selection_->lignes())
        out << ModeleArticles_->value(r, kCode).toString();
    if (out.isEmpty() && DataSourceArticle_->hasRecord()) out << codeCourant();
    return out;
}

// ---- Buttons ------------------------------------------------------------------------------------------

void TFormDlgEtiq::BitBtnImprimeClick() {
    // The button is hidden during a run, so a second press through its mnemonic or a direct call
    // cannot start another run.
    if (!BitBtnImprime_->isEnabled() || BitBtnImprime_->isHidden()) return;
    const auto n = nombreSaisi(MaskEditColorQteEtiq_);
    const auto colonne = nombreSaisi(MaskEditColorEtiqHoriz_);
    const auto rang = nombreSaisi(MaskEditColorEtiqVert_);
    // The count is checked before the start cell, so only one message shows. An empty edit counts
    // as 0 and is refused.
    if (const auto refus = etiquettes::verifieNombre(n.value_or(0))) {
        MessageErreur(*refus);
        return;
    }
    if (const auto refus = etiquettes::verifieDepart(colonne.value_or(0), rang.value_or(0))) {
        MessageErreur(*refus);
        return;
    }
    const QStringList codes = codesChoisis();
    // Empty only when nothing is selected and the table has no record; nothing is shown then.
    if (codes.isEmpty()) return;

    // The run checks the barcodes before it draws anything and says what cannot be printed.
    shell::ImpressionOccupee occupee;
    // Each label reports five parts, so the bar's end is 5 × n × codes. Example: 3 labels of 2
    // articles gives 30.
    etiquettes::controles::PendantImpression pendant(BitBtnImprime_, ProgressBar1_, 5 * *n * static_cast<int>(codes.size()));
    const report::PagesEtat pages = etiquettes::ImprimeEtiquettes(
        data_, *colonne, *rang, *n, codes, [this](int k) { ProgressBar1_->setValue(k); });
    // The result is ignored because imprime shows its own message when nothing is printed. The
    // guards above end after it returns, restoring the button and the busy flag.
    etiquettes::imprime(pages, this, data_.dossierDonnees());
}

void TFormDlgEtiq::BitBtnListeClick() {
    const auto n = nombreSaisi(MaskEditColorQteEtiq_);
    if (const auto refus = etiquettes::verifieNombre(n.value_or(0))) {
        MessageErreur(*refus);
        return;
    }
    const QList<Table::Bookmark> choisis = articlesChoisis();
    if (choisis.isEmpty()) return;
    // Nothing is written unless the user confirms.
    if (!DemandeOuiAnnuler(QStringLiteral("Insertion dans la liste"))) return;

    Table& a = data_.TableArticle;
    Table& liste = data_.TableListEtiq;
    // The article table is moved to each chosen record, so its place is saved to put it back
    // afterwards.
    const Table::Bookmark avant = a.bookmark();
    // Every line of the request is written, or none.
    bool ecrit = false;
    try {
        if (!liste.isOpen()) liste.open();
        store::UnitOfWork unite;
        bool toutes = true;
        for (const Table::Bookmark b : choisis) {
            a.gotoBookmark(b);
            // AjouteListeEtiq works on the current article, which is why gotoBookmark comes first.
            // The first failure stops the loop.
            if (!data_.AjouteListeEtiq(*n)) {
                toutes = false;
                break;
            }
        }
        if (toutes) {
            // ecrit stays false when any entry failed or an error was thrown.
            unite.commit();
            ecrit = true;
        }
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    try {
        if (!ecrit && liste.isOpen()) {
            // On failure the list table's pending edit is dropped and it is read again, so it
            // shows only what is stored.
            liste.cancelQuietly();
            liste.refresh();
        }
        // The table returns to its old article only if it moved and that bookmark still points at
        // a record.
        if (avant && a.bookmark() != avant && a.bookmarkValid(avant)) a.gotoBookmark(avant);
    } catch (const StoreError&) {
    }
}

void TFormDlgEtiq::BitBtnListClick() {
    shell::commandes().ouvre(shell::Commande::ListeEtiquettes);
    // The list window may now be open, so the show-list button is updated.
    listeOuverte(shell::etat().ouverte(shell::Fenetre::ListeEtiquettes));
}

void TFormDlgEtiq::BitBtnOptionsClick() {
    if (!BitBtnOptions_->isEnabled()) return;
    shell::commandes().ouvre(shell::Commande::OptionsEtiquettes);
}

void TFormDlgEtiq::BitBtnAideClick() {
    aide();
}

void TFormDlgEtiq::BitBtnAnnulerClick() {
    close();
}

void TFormDlgEtiq::closeEvent(QCloseEvent* e) {
    // ferme_ makes the clean-up run once, even if several close events arrive.
    if (!ferme_) {
        ferme_ = true;
        // The frame is deleted later: the mark goes down now, so what is activated meanwhile
        // already sees the window closed.
        shell::etat().marque(shell::Fenetre::Etiquettes, false);
        Table& liste = data_.TableListEtiq;
        // An unfinished edit of the list table is dropped, not saved, when the dialog closes.
        if (liste.isOpen() && liste.isEditing()) liste.cancelQuietly();
        // Another dialog may have registered since, so the pointer is cleared only if it still
        // names this one.
        if (dialogueOuvert() == this) dialogueOuvert() = nullptr;
    }
    e->accept();
    shell::FenetreFille::closeEvent(e);
}
