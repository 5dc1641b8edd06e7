#pragma once

#include <QString>

class TDataModuleBramVale;

// Puts the data module in the state the window that prints a template would: its window flags,
// its sort and totals, the letterhead. Lets a template be printed outside its window, from the
// command line, the tests and the benchmark.
namespace contexte {

enum class Fenetre { Aucune, Historique, Articles, EtatStock, Imputation, Commandes, Reception, Facture, Automatique };

// "historique", "articles", "etatstock", "imputation", "commandes", "reception", "facture",
// "aucune", "auto";
// nullopt-like Aucune with ok false for an unknown name.
Fenetre depuisNom(const QString& nom, bool* ok);
// The window whose family the template belongs to, from its file name.
Fenetre depuisModele(const QString& nomModele);

// Sets the flags and the values the window would; for the history, the sort and the price type
// follow the template's name.
void prepare(TDataModuleBramVale& data, Fenetre f, const QString& nomModele);

} // namespace contexte
