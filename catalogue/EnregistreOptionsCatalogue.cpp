#include "catalogue/EnregistreOptionsCatalogue.h"

#include "catalogue/TFormImage.h"
#include "catalogue/TFormInformations.h"
#include "catalogue/TFormModifPrixStd.h"
#include "catalogue/TFormOptionsGestion.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"

void enregistreOptionsCatalogue(TDataModuleBramVale& data) {
    using shell::Commande;
    // The main window has brought the article window forward first: its filter limits the revision.
    shell::commandes().enregistre(Commande::ModifPrixStandard,
                                  [&data] { shell::executeDialogue<TFormModifPrixStd>(data); });
    shell::commandes().enregistre(Commande::OptionsArticles,
                                  [&data] { shell::executeDialogue<TFormOptionsGestion>(data); });
    shell::commandes().enregistre(Commande::InformationsArticle,
                                  [&data] { shell::montreFenetreFille(new TFormInformations(data)); });
    // Only one picture window: the command does nothing while one is open.
    shell::commandes().enregistre(Commande::ImageArticle, [&data] {
        if (shell::etat().ouverte(shell::Fenetre::Image)) return;
        shell::montreFenetreFille(new TFormImage(data));
    });
}
