#pragma once

#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"

#include <optional>
#include <vector>

// When each command of the main window may be used: the user's refusals, the windows that may be
// open only once, the child windows open, the arrivals flag and whether the command's window is
// part of the program. Written as a table so that each rule reads as one line.
namespace shell {

enum class Menu { Editions, Mouvements, Impressions, Options, Inventaire, Utilitaires, Fenetre, Aide };

// The refusal that greys a whole menu, if any.
std::optional<users::Droit> droitMenu(Menu m);
Menu menuDe(Commande c);

struct RegleActivation {
    enum class Filles { Indifferent, Aucune, AuMoinsUne };

    std::vector<users::Droit> refus; // greyed when one of them is refused...
    bool refusEnsemble = false;      // ...or, when set, only when all of them are
    std::optional<Fenetre> unique;   // greyed while that window is open
    Filles filles = Filles::Indifferent;
    bool arrivage = false; // needs sent order lines awaiting reception
    bool interne = false;  // the main window does it itself: no registered window needed
};

const RegleActivation& regleActivation(Commande c);

// What the rules look at besides the program-wide state.
struct Situation {
    int fillesOuvertes = 0;
};

// Whether the command can be used now (its menu's refusal included).
bool commandeActive(Commande c, const EtatProgramme& e, const RegistreCommandes& r, const Situation& s);
// Whether the menu itself can be opened.
bool menuActif(Menu m, const EtatProgramme& e);

} // namespace shell
