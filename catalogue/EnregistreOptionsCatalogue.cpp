#include "catalogue/EnregistreOptionsCatalogue.h"

#include "catalogue/TFormImage.h"
#include "catalogue/TFormInformations.h"
#include "catalogue/TFormModifPrixStd.h"
#include "catalogue/TFormOptionsGestion.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"

namespace {

QWidget* parentModal() {
    return shell::bureau() ? shell::bureau()->cadre() : nullptr;
}

void ouvreFille(QWidget* fenetre) {
    if (shell::bureau()) {
        shell::bureau()->ajouteFenetreFille(fenetre);
        return;
    }
    // Without a frame (tools, tests) the window stands alone and goes when closed.
    fenetre->setAttribute(Qt::WA_DeleteOnClose);
    fenetre->show();
}

} // namespace

void enregistreOptionsCatalogue(TDataModuleBramVale& data) {
    using shell::Commande;
    // The main window has brought the article window forward first: its filter limits the revision.
    shell::commandes().enregistre(Commande::ModifPrixStandard, [&data] {
        TFormModifPrixStd dialogue(data, parentModal());
        if (shell::bureau()) shell::bureau()->echelle(&dialogue);
        dialogue.exec();
    });
    shell::commandes().enregistre(Commande::OptionsArticles, [&data] {
        TFormOptionsGestion dialogue(data, parentModal());
        if (shell::bureau()) shell::bureau()->echelle(&dialogue);
        dialogue.exec();
    });
    shell::commandes().enregistre(Commande::InformationsArticle,
                                  [&data] { ouvreFille(new TFormInformations(data)); });
    // Only one picture window: the command does nothing while one is open.
    shell::commandes().enregistre(Commande::ImageArticle, [&data] {
        if (shell::etat().ouverte(shell::Fenetre::Image)) return;
        ouvreFille(new TFormImage(data));
    });
}
