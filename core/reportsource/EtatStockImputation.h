#pragma once

#include <QString>

class TDataModuleBramVale;

// The stock state by imputation as it is printed: the window "Etats des stocks par imputation"
// and the command-line printing tool put the data module in the same state before the report
// runs, so a template prints the same totals from both.
namespace reportsource {

// The pair orders with a template of their own; any other one (the default-pair column) prints
// the list of the pairs.
inline const QString kOrdreArticle = QStringLiteral("Article");
inline const QString kOrdreImputation = QStringLiteral("Imputation");
// What the filter label of the window shows while no query is in force.
inline const QString kSansFiltre = QStringLiteral("[Pas de filtre]");

// The template of the data folder printed in a pair order and a management type (RadioType).
QString modeleEtatStock(const QString& ordrePaires, int radioType);
// The pair order a template of this family is printed in, from its file name.
QString ordreEtatStock(const QString& nomModele);

// Sets the links of the pair order (by article, the pairs follow the article and the imputation
// the pair; by imputation, the pairs follow the imputation and the article the pair; otherwise
// the article follows the pair), puts the tables on their first records, then sets the stock
// totals and the history totals to 0, gives the report variable "Filtre" the text of the filter,
// raises the stock-by-imputation flag and switches the totals on: each article is counted once
// per run of its code, and in the imputation order the totals by imputation restart with each
// imputation, its first article included.
void prepareEtatStock(TDataModuleBramVale& data, const QString& ordrePaires, const QString& filtre);
// Switches the totals off and removes the links of the order and the article/pair link. The
// flag of the window stays as the window has it.
void termineEtatStock(TDataModuleBramVale& data, const QString& ordrePaires);

} // namespace reportsource
