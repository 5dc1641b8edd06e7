/*
 * A type-ahead search dialog over a read-only query view. Each tab holds an edit for one column;
 * every change of text reopens the view filtered by a LIKE pattern on that column and ordered on
 * it, then moves the caller's main table to the nearest record by key. The grid shows the view
 * through a read-only table model and a navigator, and a key release, a mouse release or a
 * navigator click in it also moves the main table. The Description given to the protected
 * constructor sets the pages, columns, view, main table and key. done() and the destructor close
 * the view once, tracked by ferme_, and showEvent searches again when the dialog comes back.
 */
#include "catalogue/TFormRecherche.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/FenetreFille.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

using store::StoreError;
using store::Table;

// The article search: code and reference are typed in capitals and matched as typed, while the
// designation keeps its case and is matched without case. Results come from QueryArticle, and
// TableArticle is moved on CODE_ARTICLE.
TFormRecherche::TFormRecherche(TDataModuleBramVale& donnees, QWidget* parent)
    : TFormRecherche(
          donnees,
          Description{
              QStringLiteral("FormRecherche"),
              QStringLiteral("Chercher article"),
              {Page{QStringLiteral("Code article"), QStringLiteral("EditCode"),
                    QStringLiteral("Entrez un code article"), true, 21, QStringLiteral("CODE_ARTICLE"),
                    false},
               Page{QStringLiteral("Référence"), QStringLiteral("EditReference"),
                    QStringLiteral("Entrez une référence"), true, 46, QStringLiteral("REFERENCE"), false},
               Page{QStringLiteral("Désignation"), QStringLiteral("EditDesignation"),
                    QStringLiteral("Mots séparés par des points virgules ; les différents mots"), false, 46,
                    QStringLiteral("DESIGNATION"), true}},
              {{QStringLiteral("CODE_ARTICLE"), QStringLiteral("Code article"), 150},
               {QStringLiteral("REFERENCE"), QStringLiteral("Référence"), 170},
               {QStringLiteral("DESIGNATION"), QStringLiteral("Désignation"), 0}},
              &donnees.QueryArticle,
              &donnees.TableArticle,
              QStringLiteral("CODE_ARTICLE"),
          },
          parent) {}

TFormRecherche::TFormRecherche(TDataModuleBramVale& donnees, const Description& description, QWidget* parent)
    : QDialog(parent), data_(donnees), description_(description) {
    setObjectName(description_.nomFenetre);
    setWindowTitle(description_.titre);

    PageControl_ = new QTabWidget(this);
    PageControl_->setObjectName(QStringLiteral("PageControl"));
    // pages and edits_ are both arrays of three, so the same index reaches a page and its edit.
    for (size_t i = 0; i < description_.pages.size(); ++i) {
        const Page& p = description_.pages[i];
        auto* feuille = new QWidget(PageControl_);
        // Tabs are named TabSheet1 to TabSheet3, counted from 1.
        feuille->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        auto* joker = new QLabel(kJoker, feuille);
        auto* edit = new TEditColor(feuille);
        edit->setObjectName(p.nomEdit);
        edit->setMaxLength(p.longueur);
        if (p.majuscules) majuscules(edit);
        indice(edit, p.indice);
        // The edit is as wide as what it may hold, within reason.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) *
                              std::min(p.longueur, 24));
        auto* disposition = new QVBoxLayout(feuille);
        disposition->addWidget(joker);
        auto* ligne = new QHBoxLayout;
        ligne->addWidget(edit);
        ligne->addStretch();
        disposition->addLayout(ligne);
        PageControl_->addTab(feuille, p.titre);
        edits_[i] = edit;
        // Every keystroke runs a new query and moves the main table.
        connect(edit, &QLineEdit::textChanged, this, &TFormRecherche::EditChange);
    }
    PageControl_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    std::vector<binding::Column> colonnes;
    for (const Colonne& c : description_.colonnes)
        colonnes.push_back(binding::Column{c.champ, c.titre, true, false});
    modele_ = new binding::TableModel(*description_.vue, std::move(colonnes), this);
    modele_->setReadOnly(true);
    DBGrid1_ = new TDBColorGrid(this);
    DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1_->setTableModel(modele_);
    DBGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1_->verticalHeader()->setVisible(false);
    DBGrid1_->horizontalHeader()->setStretchLastSection(true);
    // The last column is left to the stretch, which is why its width may be 0; c + 1 < size() also
    // runs no pass when there are no columns.
    for (size_t c = 0; c + 1 < description_.colonnes.size(); ++c)
        DBGrid1_->setColumnWidth(static_cast<int>(c), description_.colonnes[c].largeur);
    DBGrid1_->installEventFilter(this);
    // Key events reach the grid itself and mouse events its viewport, so both need the filter.
    DBGrid1_->viewport()->installEventFilter(this);

    DataSource1_ = new binding::DataSource(description_.vue, this);
    DataSource1_->setAutoEdit(false);
    DBNavigator1_ = new binding::DBNavigator(this);
    DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1_->setDataSource(DataSource1_);
    DBNavigator1_->setBoutonsVisibles({binding::DBNavigator::First, binding::DBNavigator::Prior,
                                       binding::DBNavigator::Next, binding::DBNavigator::Last});
    // A navigator click changes the view's current row, so the main table follows it.
    connect(DBNavigator1_, &binding::DBNavigator::clicked, this, [this] { DeplacePrincipal(); });

    BitBtnValider_ =
        bouton(this, "BitBtnValider", QStringLiteral("&Valider et fermer"), QStyle::SP_DialogApplyButton);
    indice(BitBtnValider_, QStringLiteral("Valide la saisie et ferme la fenêtre"));
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Valide et ferme cette fenêtre"));
    // Enter closes, as Esc does.
    BitBtnFermer_->setDefault(true);
    connect(BitBtnValider_, &QPushButton::clicked, this, &TFormRecherche::BitBtnValiderClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormRecherche::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormRecherche::BitBtnFermerClick);

    auto* barre = new QHBoxLayout;
    barre->addWidget(DBNavigator1_);
    barre->addStretch();
    barre->addWidget(BitBtnValider_);
    barre->addWidget(BitBtnAide_);
    barre->addWidget(BitBtnFermer_);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(PageControl_);
    principal->addWidget(DBGrid1_, 1);
    principal->addLayout(barre);
    resize(640, 460);

    shell::installeAide(this, kPageAide);
    // Changing tab only moves the focus; the search with the new page's column runs at the next
    // text change.
    connect(PageControl_, &QTabWidget::currentChanged, this, [this](int i) {
        if (i >= 0 && i < static_cast<int>(edits_.size())) edits_[static_cast<size_t>(i)]->setFocus();
    });
    FormCreate();
}

TFormRecherche::~TFormRecherche() {
    // ferme_ set by done() means the view is already closed and is not closed twice.
    if (!ferme_) fermeVue();
}

void TFormRecherche::FormCreate() {
    PageControl_->setCurrentIndex(0);
    edits_[0]->setFocus();
    // Every record at first, in the order of the first page; the caller's record stays.
    Recherche();
    // Scaling is applied only when a desktop exists.
    if (shell::bureau()) shell::bureau()->echelle(this);
}

void TFormRecherche::Recherche() {
    // currentIndex() is -1 with no tab shown; the clamp keeps the index within the three pages.
    const int i = std::clamp(PageControl_->currentIndex(), 0, static_cast<int>(edits_.size()) - 1);
    const Page& p = description_.pages[static_cast<size_t>(i)];
    // The text is the pattern's value, never part of a statement: only '%' and '_' are jokers.
    const QString motif = edits_[static_cast<size_t>(i)]->text() + QLatin1Char('%');
    Table& vue = *description_.vue;
    // disableControls is matched by enableControls on both the error path and the normal one.
    vue.disableControls();
    try {
        // Closing before opening drops the previous condition and order before the new ones are
        // set.
        vue.close();
        vue.open();
        vue.setIndexFieldNames(p.colonne);
        vue.setLikeCondition(p.colonne, motif, p.sansCasse);
    } catch (const StoreError& e) {
        vue.enableControls();
        // On an error the view keeps whatever state the failed step left, and the main table is
        // not moved.
        MessageErreur(e.message());
        return;
    }
    vue.enableControls();
}

void TFormRecherche::DeplacePrincipal() {
    Table& vue = *description_.vue;
    QString cle;
    try {
        // There is nothing to move when the view is closed or has no match; a failure reading the
        // key is ignored without a message.
        if (!vue.isOpen() || vue.isEmpty()) return;
        cle = vue.field(description_.cle).asString();
    } catch (const StoreError&) {
        return;
    }
    if (cle.isEmpty()) return;
    try {
        // Unlike the read failures above, a failure to move the main table is reported.
        description_.principal->findNearest({cle});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFormRecherche::EditChange() {
    Recherche();
    // The search comes first, so the row whose key is read belongs to the new result.
    DeplacePrincipal();
}

void TFormRecherche::BitBtnValiderClick() {
    // Searching once more makes the view match the final text before the dialog closes.
    Recherche();
    // accept() goes through done(), which closes the view.
    accept();
}

void TFormRecherche::BitBtnFermerClick() {
    reject();
}

void TFormRecherche::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}

bool TFormRecherche::eventFilter(QObject* objet, QEvent* e) {
    // After the grid has handled the key or the click: its row is the view's current record.
    if ((objet == DBGrid1_ && e->type() == QEvent::KeyRelease) ||
        (objet == DBGrid1_->viewport() && e->type() == QEvent::MouseButtonRelease))
        DeplacePrincipal();
    // The event is never consumed; the grid still handles it normally.
    return QDialog::eventFilter(objet, e);
}

void TFormRecherche::showEvent(QShowEvent* e) {
    // Shown again after a close: the view closed then is searched again.
    if (ferme_) {
        // The flag is cleared first so done() will close the view again next time.
        ferme_ = false;
        Recherche();
    }
    QDialog::showEvent(e);
}

void TFormRecherche::done(int r) {
    if (!ferme_) {
        ferme_ = true;
        // The view is closed once per opening, whichever way the dialog ends.
        fermeVue();
    }
    QDialog::done(r);
}

void TFormRecherche::fermeVue() {
    Table& vue = *description_.vue;
    try {
        // The condition is cleared before closing so a later open starts unfiltered; an error
        // while clearing is ignored and the close still happens.
        if (vue.isOpen()) vue.setLikeCondition(QString(), QString(), false);
    } catch (const StoreError&) {
    }
    vue.close();
}
