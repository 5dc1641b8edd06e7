#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

// Code 128 (set B) symbols, encoded by zint and drawn by us, module by module.
namespace codebarre {

// The quiet zone left each side of the symbol, in modules (the standard asks for ten), inside
// the zone dessine() fills.
inline constexpr int kMargeModules = 10;

// Widths in modules of the bars and spaces, alternating and starting with a bar, quiet zones
// left out. nullopt (with the reason in erreur) when the text cannot be encoded in set B
// (empty, too long, or a character outside printable ASCII).
std::optional<std::vector<int>> code128B(const QString& texte, QString* erreur = nullptr);

// Draws the symbol filling the width of zone (each module as wide as the zone allows, the
// symbol centred), with the text under it when lisible. Draws nothing when it cannot encode.
void dessine(QPainter& p, const QRectF& zone, const QString& texte, bool lisible, const QFont& police);

} // namespace codebarre
