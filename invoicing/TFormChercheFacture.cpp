#include "invoicing/TFormChercheFacture.h"

#include "core/appearance/TEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/FenetreFille.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

const QString kNumFacture = QStringLiteral("NumFacture");
const QString kCodeClient = QStringLiteral("CodeClient");
const QString kIndexClientNumero = QStringLiteral("IdxCodeNum");
const QString kIndexNumero = QStringLiteral("idNumFacture");
const QString kSaisiesNumeriques = QStringLiteral("Saisies numériques uniquement");

} // namespace

void filtreChiffresMuet(QLineEdit* champ) {
    champ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), champ));
}

TFormChercheFacture::TFormChercheFacture(TDataModuleBramVale& donnees, QWidget* parent)
    : QDialog(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormChercheFacture"));
    setWindowTitle(QStringLiteral("Recherche facture"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    creeControles();
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    shell::installeAide(this, kPageAide);
    if (shell::bureau()) shell::bureau()->echelle(this);
}

TFormChercheFacture::~TFormChercheFacture() {
    // However it went, the invoices follow their client again.
    if (!ferme_) quitteTousClients();
}

void TFormChercheFacture::creeControles() {
    DataSourceFactures_ = new binding::DataSource(&data_.TableFactures, this);
    DataSourceFactures_->setAutoEdit(false);

    PageControl1_ = new QTabWidget(this);
    PageControl1_->setObjectName(QStringLiteral("PageControl1"));
    auto page = [this](const char* nomPage, const QString& titre, const char* nomEdit, TEditColor*& edit,
                       QLabel*& label, const char* nomLabel) {
        auto* feuille = new QWidget(PageControl1_);
        feuille->setObjectName(QString::fromLatin1(nomPage));
        edit = new TEditColor(feuille);
        edit->setObjectName(QString::fromLatin1(nomEdit));
        edit->setMaxLength(10);
        indice(edit, kSaisiesNumeriques);
        filtreChiffresMuet(edit);
        label = libelle(QStringLiteral("&Numéro approché"), edit, feuille);
        label->setObjectName(QString::fromLatin1(nomLabel));
        auto* disposition = new QHBoxLayout(feuille);
        disposition->addWidget(label);
        disposition->addWidget(edit);
        disposition->addStretch();
        PageControl1_->addTab(feuille, titre);
        edit->installEventFilter(this);
    };
    page("TabSheetClientEnCours", QStringLiteral("Numéro du client en cours"), "EditColorClientEnCours",
         EditColorClientEnCours_, LabelClientEnCours_, "LabelClientEnCours");
    page("TabSheetTousClients", QStringLiteral("Numéro de tous les clients"), "EditColorTousClients",
         EditColorTousClients_, LabelTousClients_, "LabelTousClients");

    DBNavigator1_ = new DBNavigator(this);
    DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1_->setDataSource(DataSourceFactures_);
    DBNavigator1_->setBoutonsVisibles(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});

    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 &Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Ferme cette fenêtre"));
    // Enter closes, as Esc does.
    BitBtnFermer_->setDefault(true);
    BitBtnFermer_->installEventFilter(this);

    auto* bas = new QHBoxLayout;
    bas->addWidget(DBNavigator1_);
    bas->addStretch();
    bas->addWidget(BitBtnAide_);
    bas->addWidget(BitBtnFermer_);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(PageControl1_);
    principal->addLayout(bas);

    connect(PageControl1_, &QTabWidget::currentChanged, this, &TFormChercheFacture::PageControl1Change);
    connect(DBNavigator1_, &DBNavigator::clicked, this, [this] { DBNavigator1Click(); });
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormChercheFacture::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormChercheFacture::BitBtnFermerClick);
}

void TFormChercheFacture::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A new activation: the navigator writes into the current client's field until the other tab
    // is entered.
    ecritTousClients_ = PageControl1_->currentIndex() == 1;
    (PageControl1_->currentIndex() == 1 ? EditColorTousClients_ : EditColorClientEnCours_)->setFocus();
}

bool TFormChercheFacture::eventFilter(QObject* objet, QEvent* e) {
    if (e->type() == QEvent::KeyRelease) {
        if (objet == EditColorClientEnCours_)
            EditColorClientEnCoursKeyUp();
        else if (objet == EditColorTousClients_)
            EditColorTousClientsKeyUp();
    } else if (objet == BitBtnFermer_ && e->type() == QEvent::FocusIn) {
        quitteTousClients();
    }
    return QDialog::eventFilter(objet, e);
}

bool TFormChercheFacture::litNumero(TEditColor* edit) {
    const QString texte = edit->text();
    if (texte.isEmpty()) return false;
    bool ok = false;
    const int n = texte.toInt(&ok);
    if (!ok) {
        edit->clear();
        return false;
    }
    numero_ = n;
    return true;
}

void TFormChercheFacture::EditColorClientEnCoursKeyUp() {
    if (!litNumero(EditColorClientEnCours_)) return;
    Table& f = data_.TableFactures;
    Table& c = data_.TableClients;
    try {
        if (tousClients_) quitteTousClients();
        if (!f.isOpen() || c.isEmpty()) return;
        f.findNearest({c.field(QStringLiteral("CODE")).asString(), numero_});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFormChercheFacture::EditColorTousClientsKeyUp() {
    if (!litNumero(EditColorTousClients_)) return;
    Table& f = data_.TableFactures;
    try {
        // Come back from "Fermer": the invoices of every client again.
        if (!tousClients_) entreTousClients();
        if (!f.isOpen()) return;
        numeroTousClients_ = true;
        f.findNearest({numero_});
        suitClientDeLaFacture();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFormChercheFacture::suitClientDeLaFacture() {
    Table& f = data_.TableFactures;
    Table& c = data_.TableClients;
    if (f.isEmpty() || !c.isOpen()) return;
    c.locate(QStringLiteral("CODE"), {f.field(kCodeClient).asString()});
}

void TFormChercheFacture::PageControl1Change(int page) {
    if (page == 1) {
        ecritTousClients_ = true;
        entreTousClients();
    } else {
        ecritTousClients_ = false;
        quitteTousClients();
    }
}

void TFormChercheFacture::entreTousClients() {
    if (tousClients_) return;
    Table& f = data_.TableFactures;
    try {
        f.checkBrowseMode();
        const bool vide = f.isEmpty();
        const Table::Bookmark courante = vide ? 0 : f.bookmark();
        tousClients_ = true;
        f.clearMasterLink();
        f.setIndexName(kIndexNumero);
        // The invoice shown stays current among all of them.
        if (!vide && f.bookmarkValid(courante)) f.gotoBookmark(courante);
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFormChercheFacture::quitteTousClients() {
    if (!tousClients_) return;
    tousClients_ = false;
    Table& f = data_.TableFactures;
    Table& c = data_.TableClients;
    try {
        // The number typed on this tab, exactly, when there is one; otherwise the invoice reached
        // stays.
        if (numeroTousClients_) f.locate(kNumFacture, {numero_});
        numeroTousClients_ = false;
        QString code;
        qint64 numero = 0;
        const bool facture = !f.isEmpty();
        if (facture) {
            code = f.field(kCodeClient).asString();
            numero = f.field(kNumFacture).asInteger();
            suitClientDeLaFacture();
        }
        f.setIndexName(kIndexClientNumero);
        f.setMasterLink(&c, QStringLiteral("CODE"));
        if (facture) f.findKey({code, numero});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        // Whatever failed, the invoices follow their client.
        try {
            f.setIndexName(kIndexClientNumero);
            f.setMasterLink(&c, QStringLiteral("CODE"));
        } catch (const StoreError&) {
        }
    }
}

void TFormChercheFacture::DBNavigator1Click() {
    QString texte;
    Table& f = data_.TableFactures;
    try {
        if (!f.isEmpty()) {
            const qint64 n = f.field(kNumFacture).asInteger();
            texte = QString::number(n);
            numero_ = static_cast<int>(n);
            numeroTousClients_ = tousClients_;
        }
    } catch (const StoreError&) {
        texte.clear();
    }
    (ecritTousClients_ ? EditColorTousClients_ : EditColorClientEnCours_)->setText(texte);
}

void TFormChercheFacture::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}

void TFormChercheFacture::BitBtnFermerClick() {
    close();
}

void TFormChercheFacture::done(int r) {
    if (!ferme_) {
        ferme_ = true;
        quitteTousClients();
    }
    QDialog::done(r);
}
