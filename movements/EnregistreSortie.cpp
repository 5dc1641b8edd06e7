#include "movements/EnregistreSortie.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "movements/TFormSortie.h"

#include <QPointer>

void enregistreSortie(TDataModuleBramVale& data) {
    shell::commandes().enregistre(shell::Commande::SortiesImputation, [&data] {
        // A user refused the exits never reaches the window, whatever path the command took.
        if (shell::etat().droits.refuse(users::Droit::AdSortieArt)) return;
        // At most one exit window: a second command brings it forward.
        static QPointer<TFormSortie> ouverte;
        shell::ouvreUnique(ouverte, [&data] { return new TFormSortie(data); });
    });
}
