/*
 * Gives the report engine its tables, variables and per-object hook from the data module. A
 * binding name is looked up in a fixed table of pairs and turned into a handle name. Any other
 * name reaches a table only under the handle-name rule in liaison. Variable lookups, value
 * requests, object entry and the data folder are handed straight to the data module.
 */
#include "core/reportsource/SourceBramvale.h"

#include "core/data/TDataModuleBramVale.h"

#include <utility>

namespace reportsource {

namespace {

// Each pair is a binding name and the handle it reads. The order here is the order nomsLiaisons
// returns.
const std::pair<const char*, const char*> kLiaisons[] = {
    {"frDBDataSetArticle", "TableArticle"},
    {"frDBDataSetFourn", "TableFournisseur"},
    {"frDBDataSetLieu", "TableLieu"},
    {"frDBDataSetFamille", "TableFamille"},
    {"frDBDataSetUnite", "TableUnit"},
    {"frDBDataSetCmdEnCours", "TableEnCours"},
    {"frDBDataSetImput", "TableImputation"},
    {"frDBDataSetEtatStock", "TableArtImput"},
    {"frDBDataSetHistorique", "TableHistorique"},
    {"frDBDataSetArtLieu", "TableArtLieu"},
    {"frDBDataSetClients", "TableClients"},
    {"frDBDataSetDetailFactures", "TableDetFactures"},
    {"frDBDataSetCalculTva", "TableCalculTVA"},
};

} // namespace

QString SourceBramvale::tableDeLiaison(const QString& nom) {
    // A linear scan in which the first exact, case-sensitive match wins. A name that matches
    // nothing gives an empty string, which liaison takes as "not a binding".
    for (const auto& [liaison, table] : kLiaisons)
        if (nom == QLatin1String(liaison)) return QString::fromLatin1(table);
    return QString();
}

const QStringList& SourceBramvale::nomsLiaisons() {
    // Built once, on the first call, and shared by every later call.
    static const QStringList noms = [] {
        QStringList n;
        for (const auto& l : kLiaisons)
            n << QString::fromLatin1(l.first);
        return n;
    }();
    return noms;
}

// A binding goes to its handle: for example "frDBDataSetImput" becomes
// data_.table("TableImputation"). Any other name is passed on only when it starts with "Table".
store::Table* SourceBramvale::liaison(const QString& nom) {
    const QString table = tableDeLiaison(nom);
    if (!table.isEmpty()) return data_.table(table);
    // A handle by its own name reads its current record; the query views and search cursors
    // are not for reports.
    if (!nom.startsWith(QLatin1String("Table")) || nom.startsWith(QLatin1String("TableRecherche")))
        return nullptr;
    return data_.table(nom);
}

bool SourceBramvale::variableConnue(const QString& nom) const {
    return TDataModuleBramVale::NomsVariablesEtat().contains(nom);
}

bool SourceBramvale::valeur(const QString& nom, QVariant& valeur) {
    return data_.frReport1GetValue(nom, valeur);
}

// The data module gets the object's lines and the object itself, so it can change either before
// the object prints.
void SourceBramvale::entreObjet(report::ObjetImprime& objet) {
    data_.frReport1EnterRect(objet.lignes, objet);
}

QString SourceBramvale::dossierDonnees() const {
    return data_.dossierDonnees();
}

} // namespace reportsource
