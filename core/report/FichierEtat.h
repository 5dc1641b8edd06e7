#pragma once

#include "core/report/PageModele.h"

#include <QString>

#include <optional>

// A built report saved as it stands (".bvr"), so the preview can show it again later without the
// tables. A UTF-8 JSON document: "format" "bramvale-etat-prepare", a version, the title, the text
// styles, the pictures (a file picture by its path, a picture held in memory as PNG) and every
// primitive of every page. Written whole or not at all.
namespace report {

inline constexpr int kVersionFichierEtat = 1;
// Larger files are refused before they are read.
inline constexpr qint64 kTailleMaxFichierEtat = 256LL * 1024 * 1024;

// False with the reason in erreur (when given) when the file cannot be written; an existing file
// is left as it was then.
bool enregistrePages(const PagesEtat& pages, const QString& chemin, QString* erreur);
// nullopt with the reason in erreur (when given) for a file that cannot be read, is not a saved
// report, comes from a later version or is damaged.
std::optional<PagesEtat> lisPages(const QString& chemin, QString* erreur);

} // namespace report
