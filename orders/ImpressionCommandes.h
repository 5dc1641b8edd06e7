#pragma once

#include "core/store/Table.h"

#include <QString>

#include <optional>
#include <vector>

class TDataModuleBramVale;

// What an order letter needs besides its template: the purchase price of every line of the
// orders window's view, the order total and the VAT breakdown; which template prints a view; and
// the marking of lines as sent once they left the program (printed or copied).
namespace commandes {

// The views of the orders window, in the order of its choice.
enum class Vue { AEnvoyer = 0, Toutes = 1, Arrivage = 2, ResteCde = 3 };

// The template of the data folder that prints a view ("\CdeFourPasAdr2.frf"), after whether the
// company's second address line and the supplier's are empty. The letters of every line
// ("Toutes") have no supplier block: only the company's line counts for them.
QString modeleCommande(Vue vue, bool adresse2SocieteVide, bool adresse2FournisseurVide);

// Prepares the letter of the lines the order table's view shows now: each line takes its
// article's purchase price into Prix, all lines in one unit of work; the order total and the VAT
// breakdown (one row per rate of the work table TableCalculTVA, with its three totals) become the
// data module's report values. The lines priced are returned, in the view's order; nullopt
// after the reason was shown, the lines, the breakdown and the totals then left as they were
// before (the totals at 0).
std::optional<std::vector<store::Table::Bookmark>> prepareImpression(TDataModuleBramVale& data);

// How a marking of copied lines went.
struct Marquage {
    int marquees = 0;
    int refusees = 0;  // lines the table refused: left as they were
    QString erreur;    // the whole unit failed: nothing was marked
};

// Marks the given lines of the order table sent ("NON"), those the view still shows (another
// program may have sent or received them meanwhile), in one unit of work. A line the table
// refuses is left and counted; the others are marked. Shows nothing.
Marquage marqueLignesEnvoyees(TDataModuleBramVale& data, const std::vector<store::Table::Bookmark>& lignes);

} // namespace commandes
