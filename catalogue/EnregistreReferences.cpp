/*
 * Binds six commands of the main window's registry, each to a lambda that opens one
 * reference-table window through a single template parameterised by the window class and its mark.
 * Before building anything, the template consults the frame and the program state, so a command is
 * a no-op while no frame exists or while a window with the same mark is already open.
 */
#include "catalogue/EnregistreReferences.h"

#include "catalogue/TFormClient.h"
#include "catalogue/TFormFamille.h"
#include "catalogue/TFormFournisseurs.h"
#include "catalogue/TFormLieu.h"
#include "catalogue/TFormTva.h"
#include "catalogue/TFormUnite.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"

namespace {

// The window goes into the frame, which owns it from then on; one of a kind at a time.
template <class Fenetre> void ouvre(TDataModuleBramVale& data, shell::Fenetre marque) {
    shell::Bureau* bureau = shell::bureau();
    // A null frame or an open window of this mark returns before construction, so no window is
    // built without a frame to hold it.
    if (!bureau || shell::etat().ouverte(marque)) return;
    bureau->ajouteFenetreFille(new Fenetre(data));
}

} // namespace

void enregistreReferences(TDataModuleBramVale& data) {
    using shell::Commande;
    using shell::Fenetre;
    // Every lambda captures data by reference, so the data module must outlive any later run of
    // these commands.
    shell::RegistreCommandes& r = shell::commandes();
    r.enregistre(Commande::Lieux, [&data] { ouvre<TFormLieu>(data, Fenetre::Lieux); });
    r.enregistre(Commande::Familles, [&data] { ouvre<TFormFamille>(data, Fenetre::Familles); });
    r.enregistre(Commande::Unites, [&data] { ouvre<TFormUnite>(data, Fenetre::Unites); });
    r.enregistre(Commande::Tva, [&data] { ouvre<TFormTva>(data, Fenetre::Tva); });
    r.enregistre(Commande::Fournisseurs, [&data] { ouvre<TFormFournisseurs>(data, Fenetre::Fournisseurs); });
    r.enregistre(Commande::Clients, [&data] { ouvre<TFormClient>(data, Fenetre::Clients); });
}
