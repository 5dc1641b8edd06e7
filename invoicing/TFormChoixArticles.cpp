/*
 * Builds the article picking dialog of the invoice window. It has a read-only grid over
 * TableArticle with a navigator, and a search field that moves the table to the nearest article
 * each time a key is released. It also has quantity and other-price fields that Valider passes to
 * regles::AjouteLigneFacture. Prices are masked, and Valider is disabled, for users whose rights
 * refuse them. Closing by done() or by the destructor runs FormClose() once, guarded by ferme_.
 * FormClose() cancels anything pending on TableDetFactures and TableFactures.
 */
#include "invoicing/TFormChoixArticles.h"

#include "core/appearance/FiltreSaisie.h"
#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/EtatProgramme.h"
#include "invoicing/TFormFactureModeles.h"
#include "rules/Facturation.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

TFormChoixArticles::TFormChoixArticles(TDataModuleBramVale& donnees, QWidget* parent)
    : QDialog(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormChoixArticles"));
    setWindowTitle(QStringLiteral("Choix articles"));
    // A fixed border: the dialog keeps its size.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    creeControles();
    // The dialog is at least 760 by 520, larger if the laid-out controls need it, and then keeps
    // that size.
    setFixedSize(sizeHint().expandedTo(QSize(760, 520)));
    // Scaling comes after the size is fixed, and only when there is a desktop.
    if (shell::bureau()) shell::bureau()->echelle(this);
    // The dialog opens on the quantity, which is preset to 1 and selected, so typing replaces it.
    EditColorQte_->setFocus();
    EditColorQte_->selectAll();
}

TFormChoixArticles::~TFormChoixArticles() {
    // Destroyed without being closed: nothing pending may outlive it on the shared handles.
    if (!ferme_) FormClose();
}

void TFormChoixArticles::creeControles() {
    DataSourceArticle_ = new binding::DataSource(&data_.TableArticle, this);
    DataSourceArticle_->setObjectName(QStringLiteral("DataSourceArticle"));
    // AutoEdit is switched off on the article source; the dialog only moves through the articles.
    DataSourceArticle_->setAutoEdit(false);

    // Five columns in this order. The widths set below use indices 0 to 3, and TVA, the last
    // column, stretches to the edge.
    auto* modele = new facturation::ModelePrixMasques(
        data_.TableArticle,
        std::vector<binding::Column>{
            {QStringLiteral("CODE_ARTICLE"), QString(), true, true},
            {QStringLiteral("DESIGNATION"), QStringLiteral("Désignation"), true, false},
            {QStringLiteral("QUANTITE"), QStringLiteral("Qté Stock"), true, false},
            {QStringLiteral("PRIX_HT"), QStringLiteral("Prix HT"), true, false},
            {QStringLiteral("TVA"), QString(), true, false}},
        this);
    // A user refused the prices sees none here either.
    if (shell::etat().droits.refuse(users::Droit::AdPrix))
        modele->setPrixMasques({QStringLiteral("PRIX_HT")});
    // The model is read-only and the grid has no edit triggers, so articles cannot be changed from
    // here.
    modele->setReadOnly(true);
    ModeleArticles_ = modele;
    DBColorGrid1_ = new TDBColorGrid(this);
    DBColorGrid1_->setObjectName(QStringLiteral("DBColorGrid1"));
    DBColorGrid1_->setTableModel(ModeleArticles_);
    DBColorGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBColorGrid1_->verticalHeader()->setVisible(false);
    DBColorGrid1_->setColumnWidth(0, 150);
    DBColorGrid1_->setColumnWidth(1, 280);
    DBColorGrid1_->setColumnWidth(2, 90);
    DBColorGrid1_->setColumnWidth(3, 100);
    DBColorGrid1_->horizontalHeader()->setStretchLastSection(true);

    DBNavigator1_ = new DBNavigator(this);
    DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1_->setDataSource(DataSourceArticle_);
    DBNavigator1_->setBoutonsVisibles(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last, DBNavigator::Refresh});

    EditColorArticle_ = new TEditColor(this);
    EditColorArticle_->setObjectName(QStringLiteral("EditColorArticle"));
    // Length caps: 20 for the article search, 12 for the quantity and 18 for the other price.
    EditColorArticle_->setMaxLength(20);
    indice(EditColorArticle_, QStringLiteral("Choix d'un article"));
    LabelArticle_ = libelle(QStringLiteral("Recherche &Article"), EditColorArticle_, this);
    LabelArticle_->setObjectName(QStringLiteral("LabelArticle"));

    EditColorQte_ = new TEditColor(this);
    EditColorQte_->setObjectName(QStringLiteral("EditColorQte"));
    // The quantity starts at 1 and is reset to 1 after each Valider.
    EditColorQte_->setText(QStringLiteral("1"));
    EditColorQte_->setMaxLength(12);
    indice(EditColorQte_, QStringLiteral("Quantité à facturer"));
    LabelQte_ = libelle(QStringLiteral("&Qté"), EditColorQte_, this);
    LabelQte_->setObjectName(QStringLiteral("LabelQte"));

    EditColorAutrePrixHT_ = new TEditColor(this);
    EditColorAutrePrixHT_->setObjectName(QStringLiteral("EditColorAutrePrixHT"));
    EditColorAutrePrixHT_->setMaxLength(18);
    indice(EditColorAutrePrixHT_, QStringLiteral("Si champ vide = Prix HT"));
    LabelAutrePrixHT_ = libelle(QStringLiteral("Autre &prix de facturation HT"), EditColorAutrePrixHT_, this);
    LabelAutrePrixHT_->setObjectName(QStringLiteral("LabelAutrePrixHT"));

    // Digits and the decimal separator only, the others refused with their message.
    apparence::filtreChiffres(EditColorQte_);
    apparence::filtreChiffres(EditColorAutrePrixHT_);

    BitBtnValider_ = bouton(this, "BitBtnValider", QStringLiteral("&Valider"), QStyle::SP_DialogApplyButton);
    indice(BitBtnValider_, QStringLiteral("Ajouter à la facture"));
    // Valider is the default button, so Enter in the quantity or price fields adds the line.
    BitBtnValider_->setDefault(true);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Ferme cette fenêtre"));
    // Users refused modifications get Valider disabled. BitBtnValiderClick also checks isEnabled,
    // so a call that bypasses the button does nothing either.
    if (shell::etat().droits.refuse(users::Droit::AdModif)) BitBtnValider_->setEnabled(false);

    auto* saisie = new QGridLayout;
    saisie->addWidget(LabelArticle_, 0, 0);
    saisie->addWidget(EditColorArticle_, 1, 0);
    saisie->addWidget(LabelQte_, 0, 1);
    saisie->addWidget(EditColorQte_, 1, 1);
    saisie->addWidget(LabelAutrePrixHT_, 0, 2);
    saisie->addWidget(EditColorAutrePrixHT_, 1, 2);
    // The three input columns share the width 3:1:2 between article, quantity and other price.
    saisie->setColumnStretch(0, 3);
    saisie->setColumnStretch(1, 1);
    saisie->setColumnStretch(2, 2);

    auto* bas = new QHBoxLayout;
    bas->addWidget(DBNavigator1_);
    bas->addStretch();
    bas->addWidget(BitBtnValider_);
    bas->addWidget(BitBtnFermer_);

    auto* principal = new QVBoxLayout(this);
    // The grid takes all the spare height.
    principal->addWidget(DBColorGrid1_, 1);
    principal->addLayout(saisie);
    principal->addLayout(bas);

    // Tab order runs quantity, other price, Valider, Fermer, article search, then grid, starting
    // from the field focused at opening.
    setTabOrder(EditColorQte_, EditColorAutrePrixHT_);
    setTabOrder(EditColorAutrePrixHT_, BitBtnValider_);
    setTabOrder(BitBtnValider_, BitBtnFermer_);
    setTabOrder(BitBtnFermer_, EditColorArticle_);
    setTabOrder(EditColorArticle_, DBColorGrid1_);

    // Only the article search field is filtered; its key releases drive the nearest-article
    // search.
    EditColorArticle_->installEventFilter(this);
    connect(BitBtnValider_, &QPushButton::clicked, this, &TFormChoixArticles::BitBtnValiderClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormChoixArticles::BitBtnFermerClick);
}

bool TFormChoixArticles::eventFilter(QObject* objet, QEvent* e) {
    if (objet == EditColorArticle_ && e->type() == QEvent::KeyRelease) EditColorArticleKeyUp();
    return QDialog::eventFilter(objet, e);
}

void TFormChoixArticles::EditColorArticleKeyUp() {
    const QString texte = EditColorArticle_->text();
    // Empty text leaves the grid where it is; otherwise findNearest moves the article table to the
    // entry nearest the text.
    if (texte.isEmpty()) return;
    Table& a = data_.TableArticle;
    try {
        if (a.isOpen()) a.findNearest({texte});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFormChoixArticles::BitBtnValiderClick() {
    // enValidation_ stops a second validation from starting while one is still running.
    if (enValidation_ || !BitBtnValider_->isEnabled()) return;
    enValidation_ = true;
    // The guard's destructor clears the flag on every way out of this method: the early return,
    // the normal end, and an exception from AjouteLigneFacture.
    struct Fin {
        bool& drapeau;
        ~Fin() { drapeau = false; }
    } fin{enValidation_};

    // An empty quantity stops here with a message. Any other text goes on as typed, limited only
    // by the digit filter.
    if (EditColorQte_->text().isEmpty()) {
        MessageInfo(QStringLiteral("Vous n'avez pas saisie de quantité"));
        EditColorQte_->setFocus();
        return;
    }
    // Both texts are passed as typed, and the other price may be empty.
    regles::AjouteLigneFacture(data_, EditColorQte_->text(), EditColorAutrePrixHT_->text());
    // Whatever came of it, ready for the next line.
    EditColorQte_->setText(QStringLiteral("1"));
    EditColorAutrePrixHT_->clear();
    EditColorQte_->setFocus();
    EditColorQte_->selectAll();
}

void TFormChoixArticles::BitBtnFermerClick() {
    close();
}

void TFormChoixArticles::done(int r) {
    // FormClose() runs once, before QDialog::done() hides the dialog, for Fermer, Esc or any other
    // ending.
    if (!ferme_) FormClose();
    QDialog::done(r);
}

void TFormChoixArticles::FormClose() {
    // ferme_ is set first, so the destructor does not cancel a second time.
    ferme_ = true;
    // Anything pending in the invoice lines, then in the invoices, is cancelled, so nothing
    // unsaved stays on the shared tables after the dialog.
    data_.TableDetFactures.cancelQuietly();
    data_.TableFactures.cancelQuietly();
}
