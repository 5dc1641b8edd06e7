/*
 * Fills the shared search dialog with a client name field and a digits-only client code field,
 * both searching TableClients. Showing the dialog, switching tabs and each search first set the
 * table's index to match the tab, and keep the current client in place. termine() puts the name
 * order back when the dialog ends.
 */
#include "invoicing/TFormChercheClient.h"

#include "core/appearance/TEditColor.h"
#include "core/data/TDataModuleBramVale.h"
#include "shared/Presenter.h"

using store::StoreError;
using store::Table;

namespace {

const QString kIndexNom = QStringLiteral("idxNom");
// Tab indices, in the order the two Onglet values are passed to the base constructor.
enum { kPageNom, kPageCode };

} // namespace

TFormChercheClient::TFormChercheClient(TDataModuleBramVale& donnees, QWidget* parent)
    : DialogueCherche(donnees, donnees.TableClients, "FormChercheClient", QStringLiteral("Cherche un client"),
                      kPageAide,
                      {"TabSheetNom", QStringLiteral("Nom client"), QStringLiteral("&Nom approché"),
                       "EditColorNom", "LabelNom", 60, 220, false},
                      // The name takes any key; the code digits only.
                      {"TabSheetCode", QStringLiteral("Code client"), QStringLiteral("&Code approché"),
                       "EditColorCode", "LabelCode", 10, 220, true},
                      parent) {}

TFormChercheClient::~TFormChercheClient() {
    // finit() is called here because the base destructor could no longer reach this termine()
    // override; when done() has already run, finit() does nothing.
    finit();
}

void TFormChercheClient::showEvent(QShowEvent* e) {
    DialogueCherche::showEvent(e);
    ordonne(page() == kPageCode);
    champ(page())->setFocus();
}

void TFormChercheClient::PageControl1Change(int p) {
    ordonne(p == kPageCode);
}

void TFormChercheClient::ordonne(bool parCode) {
    Table& c = data_.TableClients;
    try {
        // A closed table is left as it is, and no message is shown.
        if (!c.isOpen()) return;
        c.checkBrowseMode();
        // The empty index name selects the code order. The comparison ignores case, so nothing
        // changes when the table is already in the wanted order.
        const QString index = parCode ? QString() : kIndexNom;
        if (c.indexName().compare(index, Qt::CaseInsensitive) == 0) return;
        // The client shown stays current in the other order.
        const bool vide = c.isEmpty();
        // The 0 is only a placeholder for an empty table, and is never used in that case.
        const Table::Bookmark courant = vide ? 0 : c.bookmark();
        c.setIndexName(index);
        // The bookmark is checked before the table moves back to it.
        if (!vide && c.bookmarkValid(courant)) c.gotoBookmark(courant);
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFormChercheClient::cherche(int p) {
    const QString texte = champ(p)->text();
    // An empty field leaves the table where it is.
    if (texte.isEmpty()) return;
    Table& c = data_.TableClients;
    try {
        // The order is set first so that findNearest searches the column the tab names. For
        // example, typing 12 on the code tab goes to the first code not below 12.
        ordonne(p == kPageCode);
        if (c.isOpen()) c.findNearest({texte});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}
