/*
 * Registers the command handlers of every window module, then three handled here: the appearance
 * dialog, the printer setup and the report template editor. Each handler captures the data module
 * by reference, so the module has to outlive every later call made through the registry.
 */
#include "core/app/Fenetres.h"

#include "catalogue/EnregistreArticles.h"
#include "catalogue/EnregistreOptionsCatalogue.h"
#include "catalogue/EnregistreReferences.h"
#include "core/appearance/TFormApparence.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Concepteur.h"
#include "core/report/ErreurEtat.h"
#include "core/report/LecteurModele.h"
#include "core/report/gui/ImpressionEtat.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "designer/EnregistreConcepteur.h"
#include "exchange/EnregistreImportExport.h"
#include "exchange/EnregistreSauvegarde.h"
#include "history/EnregistreHistorique.h"
#include "inventory/EnregistreAjoursInv.h"
#include "inventory/EnregistrePlanInv.h"
#include "invoicing/EnregistreFacture.h"
#include "labels/EnregistreEtiquettes.h"
#include "movements/EnregistreArrivage.h"
#include "movements/EnregistreImputations.h"
#include "movements/EnregistreSortie.h"
#include "orders/EnregistreCommandes.h"
#include "orders/EnregistreNouvelleCommande.h"
#include "orders/EnregistreOptionsCommande.h"
#include "shared/Presenter.h"

#include <QDir>

// Each window module registers its commands here, one line each; the main window lights a
// command up as soon as it is registered.
void enregistreFenetres(TDataModuleBramVale& data) {
    using shell::Commande;
    // The modules' own commands are registered first, each module receiving the same data module.
    enregistreArticles(data);
    enregistreReferences(data);
    enregistreOptionsCatalogue(data);
    enregistreNouvelleCommande(data);
    enregistreCommandes(data);
    enregistreOptionsCommande(data);
    enregistreArrivage(data);
    enregistreSortie(data);
    enregistreEtiquettes(data);
    enregistreHistorique(data);
    enregistreImputations(data);
    enregistreFacture(data);
    enregistrePlanInv(data);
    enregistreAjoursInv(data);
    enregistreConcepteur(data);
    enregistreImportExport(data);
    enregistreSauvegarde(data);
    shell::commandes().enregistre(Commande::Apparence, [&data] {
        // A modal dialog on the stack, parented to shell::parentModal(); its help requests open
        // the named help page.
        TFormApparence dialogue(&data, shell::parentModal());
        QObject::connect(&dialogue, &TFormApparence::aideDemandee,
                         [](const QString& page) { shell::ouvreAide(page); });
        dialogue.exec();
    });
    shell::commandes().enregistre(Commande::ConfigurationImprimante, [] {
        report::configureImprimante(shell::parentModal());
    });
    // The template is read first, so a damaged one is reported before any designer opens it.
    shell::commandes().enregistre(Commande::ModifierImpressions, [&data] {
        // The open dialog starts in the data folder and lists only .frf files; an empty path means
        // the user cancelled, and nothing happens.
        const QString chemin =
            presenter().chooseOpenFile(QStringLiteral("Fichiers des impressions"),
                                       filtreFichiers(QStringLiteral("Fichiers d'états|*.frf")), data.dossierDonnees());
        if (chemin.isEmpty()) return;
        try {
            // Only the exception matters here: a template that fails to read shows the error's
            // message, and no editor opens.
            report::lisModele(chemin);
        } catch (const report::ErreurEtat& e) {
            MessageErreur(e.message());
            return;
        }
        // The designer is a registered hook that may be empty; without it the user is told the
        // template's path in native form, to edit it as text.
        if (const report::OuvreConcepteur& ouvre = report::concepteur())
            ouvre(chemin, shell::parentModal());
        else
            MessageInfo(
                QStringLiteral("Le concepteur d'états n'est pas encore disponible : le modèle peut être "
                               "modifié comme un fichier texte.\n%1")
                    .arg(QDir::toNativeSeparators(chemin)));
    });
}
