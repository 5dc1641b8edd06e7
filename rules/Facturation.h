#pragma once

#include <QString>

#include <optional>

class TDataModuleBramVale;

// The invoices and their lines. Each user action is one unit of work: a line lands with its stock
// exit and its "FSortie" history record, or nothing does; a line goes with the quantity put back,
// or stays; an invoice goes with all its lines, or stays whole. Questions are asked before a unit
// opens or after it commits, never while it holds the files.
namespace regles {

inline const QString kErreurChoixArticle =
    QStringLiteral("Une erreur est apparue lors du choix d'un article");
inline const QString kDetailsNonEffaces = QStringLiteral("Les détails de la facture n'ont pu être effacés");
inline const QString kFactureNonEffacee = QStringLiteral("Problème en effaçant la facture");
inline const QString kLigneNonEffacee = QStringLiteral("La ligne de la facture n'a pas été effacée.");
inline const QString kImpayees = QStringLiteral("Impayées");

// The number answered to the invoice-number question: a whole number above 0 and below 2^31 - 1.
// nullopt when it is refused (any other text counts as 0).
std::optional<int> NumeroFactureSaisi(const QString& reponse);

// The largest NumFacture of all invoices, 0 when there is none. Read through a handle of its own:
// the invoice table keeps its link, order and place.
int PlusGrandNumeroFacture(TDataModuleBramVale& data);

enum class ResultatNouvelleFacture { Creee, NumeroExistant, Echec };
// A new unpaid invoice numbered `numero` for the current client, dated today and current once
// posted. NumeroExistant when an invoice holds that number already (nothing written, nothing
// shown); Echec after the store's message, or without one when there is no client.
ResultatNouvelleFacture CreeFacture(TDataModuleBramVale& data, int numero);

// A line of the current invoice for the current article: the quantity typed, the price typed or,
// when none is, the article's PRIX_HT. The line, the stock exit and its "FSortie" history record
// are one unit; the negative-stock question comes before it and the replenishment questions once
// it is committed. False when nothing was written (the reason was shown).
bool AjouteLigneFacture(TDataModuleBramVale& data, const QString& quantiteTexte, const QString& prixTexte);

// Deletes the current line of the current invoice. With remettreEnStock its quantity goes back to
// the article's stock in the same unit (no history record is written); when it cannot, the line
// stays and the message says so. Once deleted with its quantity put back, an order line of the
// article is shown as information. False when the line stays.
bool SupprimeLigneFacture(TDataModuleBramVale& data, bool remettreEnStock);

// Deletes the current invoice and every line of it, in one unit. False, after its message, when
// nothing was deleted.
bool SupprimeFacture(TDataModuleBramVale& data);

// The information shown after a quantity was put back in stock when the article has an order
// line; empty when it has none. The shared order table keeps its order and place.
QString InfoCommandeEnCours(TDataModuleBramVale& data, const QString& code);

} // namespace regles
