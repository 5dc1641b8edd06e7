#pragma once

#include "core/store/TableDef.h"

#include <QString>
#include <QStringList>

#include <vector>

// The nineteen tables of the data folder, declared once: used to create, open, check, import
// and export them.
namespace tables {

// In the order the catalogue of tables is listed (article first, VAT breakdown last).
const std::vector<store::TableDef>& all();
// By handle name ("TableArticle") or file name ("article50.db"), without regard to case;
// nullptr when unknown.
const store::TableDef* byHandle(const QString& handleName);
const store::TableDef* byFile(const QString& fileName);

// The read-only cursors and query views on the same files, with the fields they show.
store::TableDef rechercheArticle();
store::TableDef rechercheFactures();
store::TableDef rechercheClients();
store::TableDef queryArticle();
store::TableDef queryFournisseur();
store::TableDef queryClient();

// One row of the article column table shared by filtering and sorting.
struct ColonneArticle {
    int numero;
    QString champ;
    QString libelle;
    QString index;
};
// Rows 1 to 26; the indexes of rows 1 to 9 live in the table file.
const std::vector<ColonneArticle>& colonnesArticle();
constexpr int kIndexArticlePermanents = 9;
// The three arrays of the column table, numbered 1 to 26 (element 0 unused).
QStringList champsArticle();
QStringList libellesArticle();
QStringList indexArticle();

} // namespace tables
