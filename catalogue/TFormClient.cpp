/*
 * Builds the clients window on the supplier reference window: the description gives the client
 * table, report template, help page, deletion checks and grid columns. The constructor asks the
 * base not to build its form, and FormCreate then builds it from the supplier fields, relabelled
 * for clients with a civility field added, before calling termine. Edits stay read-only until
 * Insert or Edit is pressed. Rights, closing and the search dialog all work on the client table in
 * the data module.
 */
#include "catalogue/TFormClient.h"

#include "catalogue/TFormRechercheClient.h"
#include "core/binding/DataSource.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/EtatProgramme.h"
#include "shared/Presenter.h"

using store::StoreError;
using store::Table;

namespace {

// The client description shares the supplier grid columns, and effacerCache is false.
FenetreReference::Description description() {
    FenetreReference::Description d;
    d.nomForme = QStringLiteral("FormClient");
    d.titreInitial = QStringLiteral("Clients");
    d.prefixeTitre = QStringLiteral("Gestion clients : ");
    d.table = &TDataModuleBramVale::TableClients;
    d.modele = QStringLiteral("\\clients.frf");
    d.indiceVoirImp = QStringLiteral("Visualise l'impression");
    d.pageAide = QStringLiteral("html/GestClients.htm");
    d.marque = shell::Fenetre::Clients;
    d.controleSuppression = &TDataModuleBramVale::ControleSuppressionClient;
    d.suppression = &TDataModuleBramVale::SupprimeClient;
    d.effacerCache = false;
    d.colonnes = TFormFournisseurs::colonnesGrille();
    return d;
}

} // namespace

TFormClient::TFormClient(TDataModuleBramVale& donnees, QWidget* parent)
    : TFormFournisseurs(donnees, description(), SansCreation{}, parent) {
    FormCreate();
}

void TFormClient::FormCreate() {
    auto S = [](const char* t) { return QString::fromUtf8(t); };
    std::vector<Champ> champs = champsFournisseur();
    for (Champ& c : champs) {
        // The name field is relabelled, and valideEnSortie is turned off for it; "&&" shows a
        // single "&" in the label.
        if (c.champ == QLatin1String("NOM")) {
            c.libelle = S("Pré&nom && Nom\nSociété");
            c.indice = S("Nom du  client ou de la socièté, les doublons ne sont pas permis");
            c.valideEnSortie = false;
        } else if (c.champ == QLatin1String("CODE")) {
            c.libelle = S("C&ode client");
        }
    }
    // The civility field goes at position 1, just after the first field of the supplier list.
    champs.insert(champs.begin() + 1, Champ{S("CIVILITE"), S("C&ivilité ou\nType"),
                                            S("Monsieur ou Madame ou nom de l'entreprise")});
    // Typing changes nothing until Insert or Edit is pressed; after the post the edits are
    // read-only again. Set before the edits are bound, which then start read-only.
    source_->setAutoEdit(false);
    // Each field's sort request goes to TriClient with the field name.
    construitFiche(champs, [this](const QString& champ) { data_.TriClient(champ); });
    termine();
}

void TFormClient::FormClose() {
    // An edit or insert still pending on the client table is cancelled on closing.
    annuleEnCours(data_.TableClients);
}

void TFormClient::ModifAdmin() {
    const users::Droits& d = shell::etat().droits;
    // Changes are refused when either the general or the client modification right is refused;
    // printing has its own right.
    appliqueDroits(d.refuse(users::Droit::AdModif) || d.refuse(users::Droit::AdGestClients),
                   d.refuse(users::Droit::AdImpression));
}

void TFormClient::AfficheTitre() {
    setWindowTitle(titreCompte(description_.prefixeTitre));
}

void TFormClient::BitBtnRechercheClick() {
    // A pending edit must post before the search opens; a failed post stops here.
    if (!source_->post()) return;
    TFormRechercheClient dlg(data_, this);
    dlg.exec();
    // The title is worked out again once the dialog is closed.
    AfficheTitre();
}
