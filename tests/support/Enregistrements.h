#pragma once

#include "core/data/TablesBramvale.h"
#include "core/store/Table.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <utility>
#include <vector>

// Records written straight into the table files of a test's data folder, and read back.
namespace essai {

using Valeurs = std::vector<std::pair<QString, QVariant>>;

// Writes one record straight into a table file, without the module's hooks.
inline void ajoute(const QString& dossier, const char* handle, const Valeurs& valeurs) {
    store::Table t(*tables::byHandle(QString::fromLatin1(handle)));
    t.setFolder(dossier);
    t.open();
    t.insert();
    for (const auto& [nom, v] : valeurs)
        t.field(nom).setValue(v);
    t.post();
}

// The record of a table file whose field `cle` holds `valeur`, read as a program opening the folder
// reads it: its stored fields by name (currency as a number). Empty when there is none.
inline QVariantMap fiche(const QString& dossier, const char* handle, const QString& cle,
                         const QVariant& valeur) {
    const store::TableDef& def = *tables::byHandle(QString::fromLatin1(handle));
    store::Table t(def);
    t.setFolder(dossier);
    t.setAccess(store::Table::Access::ReadOnly);
    t.open();
    QVariantMap m;
    if (!t.locate(cle, {valeur})) return m;
    for (int i = 0; i < t.fieldCount(); ++i)
        if (!def.fields[static_cast<std::size_t>(i)].calculated)
            m.insert(def.fields[static_cast<std::size_t>(i)].name, t.field(i).value());
    return m;
}

// The values given, each of `autres` replacing the one of its name or added after them.
inline Valeurs avec(Valeurs v, const Valeurs& autres) {
    for (const auto& [nom, x] : autres) {
        auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.first == nom; });
        if (it != v.end())
            it->second = x;
        else
            v.emplace_back(nom, x);
    }
    return v;
}

// An article with every required field filled; extra values replace the defaults.
inline Valeurs article(const QString& code, const Valeurs& autres = {}) {
    return avec({{"CODE_ARTICLE", code},
                 {"LIEU", "L0"},
                 {"UNITE_DEBIT", "U0"},
                 {"QUANTITE", 1.0},
                 {"DATE_CREATION", QDate(2024, 1, 2)},
                 {"REFERENCE", "R-" + code},
                 {"FOURNISSEUR", "F0"},
                 {"Famille", "FAM0"},
                 {"PRIX_STANDARD", 1.0},
                 {"PRIX_PONDERE", 1.0},
                 {"STOCK_SECU", 0.0},
                 {"TVA", 1.0}},
                autres);
}

} // namespace essai
