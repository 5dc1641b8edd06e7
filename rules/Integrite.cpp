// Reference-table integrity: a supplier, location, unit, VAT rate, family or client still used
// by an article or an invoice is not deleted, and a key typed twice is refused with a message of
// our own instead of the store's.
#include "core/data/TDataModuleBramVale.h"

#include "shared/Presenter.h"

using store::StoreError;
using store::Table;

namespace {

const QString kFinRefus = QStringLiteral(" enregistrements ou modifier l'orthographe");

// What one check compares: the value of the record about to be deleted, and where it may be used.
struct Reference {
    Table* recherche;   // read-only search handle over the table that may use the value
    QString index;      // an index of that handle led by the field, or empty for a walk
    QString champ;      // the field of that table holding the value
    QString valeur;     // the value, as the store shows it
    QString texteRefus; // the start of the refusal message
    QString texteEchec; // the message when the table cannot be read
};

// Counts the records whose field reads exactly as the value. A range on an index led by the
// field finds them without reading every record (texts compare by code point, with regard to
// case); an empty text (no value) and a number compared as shown need the walk.
int compteUtilisations(Table& h, const QString& index, const QString& champ, const QString& valeur) {
    h.setFiltered(false);
    if (!index.isEmpty() && !valeur.isEmpty()) {
        h.setIndexName(index);
        h.setRange({valeur}, {valeur});
        const int n = h.recordCount();
        h.cancelRange();
        return n;
    }
    int n = 0;
    h.cancelRange();
    h.first();
    while (!h.eof()) {
        if (h.field(champ).asString() == valeur) ++n;
        h.next();
    }
    return n;
}

// The check before a deletion; true when nothing uses the value.
bool controleSuppression(Table& reference, const Reference& r) {
    Table& h = *r.recherche;
    bool permis = true;
    h.disableControls();
    try {
        h.open();
        if (h.state() == Table::State::Browse) {
            const int n = compteUtilisations(h, r.index, r.champ, r.valeur);
            if (n >= 1) {
                MessageErreur(r.texteRefus + QString::number(n) + kFinRefus);
                reference.cancel();
                permis = false;
            }
        }
    } catch (const StoreError&) {
        // Refuse when the check itself could not be made: better a deletion asked twice than
        // an article left pointing at nothing.
        try {
            reference.cancel();
        } catch (const StoreError&) {
        }
        MessageErreur(r.texteEchec);
        permis = false;
    }
    h.enableControls();
    h.close();
    return permis;
}

// Asks, then deletes the current record on Yes.
void supprimeApresConfirmation(Table& t, const QString& question) {
    if (!DemandeOuiAnnuler(question)) return;
    try {
        t.deleteRecord();
    } catch (const StoreError& e) {
        try {
            t.cancel();
        } catch (const StoreError&) {
        }
        MessageErreur(e.message());
    }
}

QString texteDe(Table& t, const QString& champ) {
    try {
        if (!t.isOpen()) return {};
        return t.field(champ).asString();
    } catch (const StoreError&) {
        return {};
    }
}

} // namespace

// ---- Checks before deleting --------------------------------------------------------------

bool TDataModuleBramVale::ControleSuppressionFournisseur() {
    return controleSuppression(
        TableFournisseur,
        {&TableRechercheArticle, QStringLiteral("FOURNISSEUR"), QStringLiteral("FOURNISSEUR"),
         texteDe(TableFournisseur, QStringLiteral("NOM")),
         QStringLiteral("Ce fournisseur est utilisé dans la gestion des articles!\rModifier d'abord les "
                        "articles concernés\r"),
         QStringLiteral("Probléme avec le fichier articles")});
}

bool TDataModuleBramVale::ControleSuppressionLieu() {
    return controleSuppression(
        TableLieu,
        {&TableRechercheArticle, QStringLiteral("LIEU"), QStringLiteral("LIEU"),
         texteDe(TableLieu, QStringLiteral("Lieu")),
         QStringLiteral("Ce LIEU est utilisé dans la gestion des articles!\rModifier d'abord les articles "
                        "concernés\r"),
         QStringLiteral("probléme avec le fichier articles")});
}

bool TDataModuleBramVale::ControleSuppressionUnite() {
    // Only the purchase unit counts: a unit used as stock unit alone may go.
    return controleSuppression(
        TableUnit,
        {&TableRechercheArticle, QStringLiteral("UNITE_DEBIT"), QStringLiteral("UNITE_DEBIT"),
         texteDe(TableUnit, QStringLiteral("Unite")),
         QStringLiteral("Cette UNITE est utilisée dans la gestion des articles!\rModifier d'abord les "
                        "articles concernés\r"),
         QStringLiteral("probléme avec le fichier articles")});
}

bool TDataModuleBramVale::ControleSuppressionTva() {
    // Rates compare as the texts the store shows for them, hence the walk.
    return controleSuppression(
        TableTva,
        {&TableRechercheArticle, QString(), QStringLiteral("TVA"), texteDe(TableTva, QStringLiteral("TVA")),
         QStringLiteral("Cette TVA est utilisée dans la gestion des articles!\rModifier d'abord les "
                        "articles concernés\r"),
         QStringLiteral("probléme avec le fichier articles")});
}

bool TDataModuleBramVale::ControleSuppressionFamille() {
    return controleSuppression(
        TableFamille,
        {&TableRechercheArticle, QStringLiteral("FAMILLE"), QStringLiteral("Famille"),
         texteDe(TableFamille, QStringLiteral("Famille")),
         QStringLiteral("Cette FAMILLE est utilisée dans la gestion des articles!\rModifier d'abord les "
                        "articles concernés\r"),
         QStringLiteral("Probléme avec le fichier articles")});
}

bool TDataModuleBramVale::ControleSuppressionClient() {
    // Invoices name their client: the name is taken from the client's current invoice, which
    // the invoice table shows through its link on the client's code.
    return controleSuppression(
        TableClients,
        {&TableRechercheFactures, QStringLiteral("IdxClient"), QStringLiteral("Client"),
         texteDe(TableFactures, QStringLiteral("Client")),
         QStringLiteral("Ce client est utilisé dans les factures!\rModifier d'abord les factures "
                        "concernées\r"),
         QStringLiteral("Probléme avec le fichier factures")});
}

// ---- Confirm and delete ----------------------------------------------------------------------

void TDataModuleBramVale::SupprimeFournisseur() {
    supprimeApresConfirmation(TableFournisseur,
                              QStringLiteral("Voulez-vous réellement SUPPRIMER !! ce fournisseur?"));
}

void TDataModuleBramVale::SupprimeLieu() {
    supprimeApresConfirmation(TableLieu, QStringLiteral("Voulez-vous réellement SUPPRIMER !! ce LIEU?"));
}

void TDataModuleBramVale::SupprimeUnite() {
    supprimeApresConfirmation(TableUnit, QStringLiteral("Voulez-vous réellement SUPPRIMER !! cette UNITE?"));
}

void TDataModuleBramVale::SupprimeTva() {
    supprimeApresConfirmation(TableTva, QStringLiteral("Voulez-vous réellement SUPPRIMER !! cette TVA?"));
}

void TDataModuleBramVale::SupprimeFamille() {
    supprimeApresConfirmation(TableFamille,
                              QStringLiteral("Voulez-vous réellement SUPPRIMER !! cette FAMILLE?"));
}

void TDataModuleBramVale::SupprimeClient() {
    supprimeApresConfirmation(TableClients, QStringLiteral("Voulez-vous réellement SUPPRIMER !! ce client?"));
}

// ---- Duplicate keys on post ---------------------------------------------------------------------
// Only a key typed twice is ours to explain; any other failure goes back to the caller with the
// store's own message.

namespace {

bool cleEnDouble(const StoreError& e) {
    return e.kind() == StoreError::Kind::KeyViolation;
}

// The record typed is dropped and the table shows the one that already has the code.
Table::PostErrorAction montreExistant(Table& t, const QString& champ, const QString& message) {
    const QString tape = t.field(champ).asString();
    MessageErreur(message);
    t.cancel();
    try {
        t.findNearest({tape});
    } catch (const StoreError&) {
        // The record stays where the cancel left it.
    }
    return Table::PostErrorAction::Abort;
}

} // namespace

Table::PostErrorAction TDataModuleBramVale::TableFournisseurPostError(Table& t, const StoreError& e) {
    if (!cleEnDouble(e)) return Table::PostErrorAction::Fail;
    MessageErreur(QStringLiteral("Le fournisseur ou le code existe déja, ils sont uniques"));
    t.cancel();
    return Table::PostErrorAction::Abort;
}

Table::PostErrorAction TDataModuleBramVale::TableClientsPostError(Table& t, const StoreError& e) {
    if (!cleEnDouble(e)) return Table::PostErrorAction::Fail;
    MessageErreur(QStringLiteral("le code existe déja, il est unique"));
    t.cancel();
    return Table::PostErrorAction::Abort;
}

Table::PostErrorAction TDataModuleBramVale::TableLieuPostError(Table& t, const StoreError& e) {
    if (!cleEnDouble(e)) return Table::PostErrorAction::Fail;
    return montreExistant(t, QStringLiteral("Lieu"), QStringLiteral("CE LIEU EXISTE DEJA !!"));
}

Table::PostErrorAction TDataModuleBramVale::TableFamillePostError(Table& t, const StoreError& e) {
    if (!cleEnDouble(e)) return Table::PostErrorAction::Fail;
    return montreExistant(t, QStringLiteral("Famille"), QStringLiteral("CETTE FAMILLE EXISTE DEJA !!"));
}

Table::PostErrorAction TDataModuleBramVale::TableArtImputPostError(Table& t, const StoreError& e) {
    if (!cleEnDouble(e)) return Table::PostErrorAction::Fail;
    // The pair exists already, which is all that was wanted: no message.
    t.cancel();
    if (CacheSaisieEtatStock) CacheSaisieEtatStock();
    return Table::PostErrorAction::Abort;
}
