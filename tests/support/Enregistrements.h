#pragma once

#include "core/data/TablesBramvale.h"
#include "core/store/Table.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <utility>
#include <vector>

// Records written straight into the table files of a test's data folder.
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

// An article with every required field filled; extra values replace the defaults.
inline Valeurs article(const QString& code, const Valeurs& autres = {}) {
    Valeurs v{{"CODE_ARTICLE", code},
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
              {"TVA", 1.0}};
    for (const auto& [nom, x] : autres) {
        auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.first == nom; });
        if (it != v.end())
            it->second = x;
        else
            v.emplace_back(nom, x);
    }
    return v;
}

} // namespace essai
