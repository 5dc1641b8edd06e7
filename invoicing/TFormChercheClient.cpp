#include "invoicing/TFormChercheClient.h"

#include "core/appearance/TEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/FenetreFille.h"
#include "invoicing/TFormChercheFacture.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

const QString kIndexNom = QStringLiteral("idxNom");
const QString kSaisiesNumeriques = QStringLiteral("Saisies numériques uniquement");

} // namespace

TFormChercheClient::TFormChercheClient(TDataModuleBramVale& donnees, QWidget* parent)
    : QDialog(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormChercheClient"));
    setWindowTitle(QStringLiteral("Cherche un client"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    creeControles();
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    shell::installeAide(this, kPageAide);
    if (shell::bureau()) shell::bureau()->echelle(this);
}

TFormChercheClient::~TFormChercheClient() {
    if (!ferme_) ordonne(false);
}

void TFormChercheClient::creeControles() {
    DataSourceClients_ = new binding::DataSource(&data_.TableClients, this);
    DataSourceClients_->setAutoEdit(false);

    PageControl1_ = new QTabWidget(this);
    PageControl1_->setObjectName(QStringLiteral("PageControl1"));
    auto page = [this](const char* nomPage, const QString& titre, const QString& libelleTexte,
                       const char* nomEdit, TEditColor*& edit, QLabel*& label, const char* nomLabel,
                       int longueur) {
        auto* feuille = new QWidget(PageControl1_);
        feuille->setObjectName(QString::fromLatin1(nomPage));
        edit = new TEditColor(feuille);
        edit->setObjectName(QString::fromLatin1(nomEdit));
        edit->setMaxLength(longueur);
        edit->setMinimumWidth(220);
        indice(edit, kSaisiesNumeriques);
        label = libelle(libelleTexte, edit, feuille);
        label->setObjectName(QString::fromLatin1(nomLabel));
        auto* disposition = new QHBoxLayout(feuille);
        disposition->addWidget(label);
        disposition->addWidget(edit);
        disposition->addStretch();
        PageControl1_->addTab(feuille, titre);
        edit->installEventFilter(this);
    };
    page("TabSheetNom", QStringLiteral("Nom client"), QStringLiteral("&Nom approché"), "EditColorNom",
         EditColorNom_, LabelNom_, "LabelNom", 60);
    page("TabSheetCode", QStringLiteral("Code client"), QStringLiteral("&Code approché"), "EditColorCode",
         EditColorCode_, LabelCode_, "LabelCode", 10);
    // The name takes any key; the code digits only.
    filtreChiffresMuet(EditColorCode_);

    DBNavigator1_ = new DBNavigator(this);
    DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1_->setDataSource(DataSourceClients_);
    DBNavigator1_->setBoutonsVisibles(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});

    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 &Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Ferme cette fenêtre"));
    // Enter closes, as Esc does.
    BitBtnFermer_->setDefault(true);

    auto* bas = new QHBoxLayout;
    bas->addWidget(DBNavigator1_);
    bas->addStretch();
    bas->addWidget(BitBtnAide_);
    bas->addWidget(BitBtnFermer_);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(PageControl1_);
    principal->addLayout(bas);

    connect(PageControl1_, &QTabWidget::currentChanged, this, &TFormChercheClient::PageControl1Change);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormChercheClient::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormChercheClient::BitBtnFermerClick);
}

void TFormChercheClient::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ordonne(PageControl1_->currentIndex() == 1);
    (PageControl1_->currentIndex() == 1 ? EditColorCode_ : EditColorNom_)->setFocus();
}

bool TFormChercheClient::eventFilter(QObject* objet, QEvent* e) {
    if (e->type() == QEvent::KeyRelease) {
        if (objet == EditColorNom_)
            cherche(EditColorNom_);
        else if (objet == EditColorCode_)
            cherche(EditColorCode_);
    }
    return QDialog::eventFilter(objet, e);
}

void TFormChercheClient::PageControl1Change(int page) {
    ordonne(page == 1);
}

void TFormChercheClient::ordonne(bool parCode) {
    Table& c = data_.TableClients;
    try {
        if (!c.isOpen()) return;
        c.checkBrowseMode();
        const QString index = parCode ? QString() : kIndexNom;
        if (c.indexName().compare(index, Qt::CaseInsensitive) == 0) return;
        // The client shown stays current in the other order.
        const bool vide = c.isEmpty();
        const Table::Bookmark courant = vide ? 0 : c.bookmark();
        c.setIndexName(index);
        if (!vide && c.bookmarkValid(courant)) c.gotoBookmark(courant);
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFormChercheClient::cherche(TEditColor* edit) {
    const QString texte = edit->text();
    if (texte.isEmpty()) return;
    Table& c = data_.TableClients;
    try {
        ordonne(edit == EditColorCode_);
        if (c.isOpen()) c.findNearest({texte});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFormChercheClient::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}

void TFormChercheClient::BitBtnFermerClick() {
    close();
}

void TFormChercheClient::done(int r) {
    if (!ferme_) {
        ferme_ = true;
        ordonne(false);
    }
    QDialog::done(r);
}
