#pragma once

#include <QDate>
#include <QString>

// Filling the empty tables of a new data folder through the table store.
namespace demo {

// The reference tables: locations, families, units, VAT rates, imputations, suppliers, clients,
// order types and label recommendations.
void ecritReferences(const QString& dir);

// The demonstration catalogue over those references: 300 articles with their imputations,
// order lines in every state, labels waiting to be printed, and a year of history.
void ecritCatalogueDemo(const QString& dir, const QDate& aujourdhui);

inline constexpr int kArticlesDemo = 300;

} // namespace demo
