/*
 * Gives the shared search dialog two digits-only invoice number fields. The first searches
 * TableFactures while the table follows the current client. The second frees the table from its
 * client, searches every invoice by number, then moves TableClients to the client of the invoice
 * found. tousClients_ records which of these two states the invoice table is in;
 * entreTousClients() and quitteTousClients() set it, and termine() links the invoices back to
 * their client. Each navigator click writes the current invoice number into one of the fields, and
 * focusing Fermer leaves the all-clients state.
 */
#include "invoicing/TFormChercheFacture.h"

#include "core/appearance/TEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/data/TDataModuleBramVale.h"
#include "shared/Presenter.h"

#include <QEvent>
#include <QPushButton>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

const QString kNumFacture = QStringLiteral("NumFacture");
const QString kCodeClient = QStringLiteral("CodeClient");
const QString kIndexClientNumero = QStringLiteral("IdxCodeNum");
const QString kIndexNumero = QStringLiteral("idNumFacture");
// Tab indices, in the order the Onglet values are passed to the base constructor.
enum { kPageClientEnCours, kPageTousClients };

} // namespace

TFormChercheFacture::TFormChercheFacture(TDataModuleBramVale& donnees, QWidget* parent)
    : DialogueCherche(
          donnees, donnees.TableFactures, "FormChercheFacture", QStringLiteral("Recherche facture"),
          kPageAide,
          {"TabSheetClientEnCours", QStringLiteral("Numéro du client en cours"),
           QStringLiteral("&Numéro approché"), "EditColorClientEnCours", "LabelClientEnCours", 10, 0, true},
          {"TabSheetTousClients", QStringLiteral("Numéro de tous les clients"),
           QStringLiteral("&Numéro approché"), "EditColorTousClients", "LabelTousClients", 10, 0, true},
          parent) {
    // Fermer is filtered so that moving the focus to it already links the invoices back to their
    // client, before any click.
    BitBtnFermer_->installEventFilter(this);
    // Each navigator click copies the invoice it reached into a field.
    connect(DBNavigator1_, &DBNavigator::clicked, this, [this] { DBNavigator1Click(); });
}

TFormChercheFacture::~TFormChercheFacture() {
    // Links the invoices back to their client when the dialog is destroyed without done(); the
    // base destructor could no longer reach this termine() override.
    finit();
}

void TFormChercheFacture::showEvent(QShowEvent* e) {
    DialogueCherche::showEvent(e);
    // A new activation: the navigator writes into the current client's field until the other tab
    // is entered.
    ecritTousClients_ = page() == kPageTousClients;
    champ(page())->setFocus();
}

bool TFormChercheFacture::eventFilter(QObject* objet, QEvent* e) {
    // The event still goes on to the base filter, which turns key releases in the fields into
    // searches.
    if (objet == BitBtnFermer_ && e->type() == QEvent::FocusIn) quitteTousClients();
    return DialogueCherche::eventFilter(objet, e);
}

void TFormChercheFacture::cherche(int p) {
    if (p == kPageClientEnCours)
        EditColorClientEnCoursKeyUp();
    else
        EditColorTousClientsKeyUp();
}

bool TFormChercheFacture::litNumero(TEditColor* edit) {
    const QString texte = edit->text();
    // With empty text there is no search, and numero_ keeps its value.
    if (texte.isEmpty()) return false;
    bool ok = false;
    const int n = texte.toInt(&ok);
    // The field takes digits only, but toInt can still fail. For example, "9999999999" fits the
    // 10-character limit but not an int. The field is then emptied and numero_ keeps its value.
    if (!ok) {
        edit->clear();
        return false;
    }
    numero_ = n;
    return true;
}

void TFormChercheFacture::EditColorClientEnCoursKeyUp() {
    if (!litNumero(champ(kPageClientEnCours))) return;
    Table& f = data_.TableFactures;
    Table& c = data_.TableClients;
    try {
        // Leaving the all-clients state first puts the invoices back under their client, so the
        // search key becomes client code plus number.
        if (tousClients_) quitteTousClients();
        if (!f.isOpen() || c.isEmpty()) return;
        // The key pairs the current client's CODE with the typed number, reaching that client's
        // first invoice whose number is not below it.
        f.findNearest({c.field(QStringLiteral("CODE")).asString(), numero_});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFormChercheFacture::EditColorTousClientsKeyUp() {
    if (!litNumero(champ(kPageTousClients))) return;
    Table& f = data_.TableFactures;
    try {
        // Come back from "Fermer": the invoices of every client again.
        if (!tousClients_) entreTousClients();
        if (!f.isOpen()) return;
        // This is recorded so that quitteTousClients() later locates this exact number.
        numeroTousClients_ = true;
        f.findNearest({numero_});
        // The client table follows the invoice reached.
        suitClientDeLaFacture();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFormChercheFacture::suitClientDeLaFacture() {
    Table& f = data_.TableFactures;
    Table& c = data_.TableClients;
    // With no invoice or a closed client table, the clients stay where they are.
    if (f.isEmpty() || !c.isOpen()) return;
    c.locate(QStringLiteral("CODE"), {f.field(kCodeClient).asString()});
}

void TFormChercheFacture::PageControl1Change(int p) {
    if (p == kPageTousClients) {
        // ecritTousClients_ follows the tab entered, so the navigator writes into the field of the
        // visible tab.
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
        // The table is put in browse mode before its bookmark is taken and its index changed.
        f.checkBrowseMode();
        const bool vide = f.isEmpty();
        const Table::Bookmark courante = vide ? 0 : f.bookmark();
        // The flag is set before the table changes, so if a later step throws, quitteTousClients()
        // still sees this state and links the invoices back.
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
    // The flag is cleared first; the catch below does the linking back on its own if a step fails.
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
        // Code and number are read before the master link narrows the table, so the same invoice
        // can be found again among the linked rows.
        const bool facture = !f.isEmpty();
        if (facture) {
            code = f.field(kCodeClient).asString();
            numero = f.field(kNumFacture).asInteger();
            suitClientDeLaFacture();
        }
        // This index is on client code then number, matching the two-value keys passed to findKey
        // below and to findNearest on the current-client tab.
        f.setIndexName(kIndexClientNumero);
        f.setMasterLink(&c, QStringLiteral("CODE"));
        // suitClientDeLaFacture() has already moved the clients to this invoice's client, so the
        // exact pair lies within the linked rows.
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
        // On an empty table the field is given empty text.
        if (!f.isEmpty()) {
            const qint64 n = f.field(kNumFacture).asInteger();
            texte = QString::number(n);
            numero_ = static_cast<int>(n);
            // A number taken from the navigator counts as an all-clients number only while the
            // table is in that state.
            numeroTousClients_ = tousClients_;
        }
    } catch (const StoreError&) {
        // A failed read also writes empty text.
        texte.clear();
    }
    // setText sends no key release, so writing the number here starts no search.
    champ(ecritTousClients_ ? kPageTousClients : kPageClientEnCours)->setText(texte);
}
