#include "core/report/CodeBarre.h"

// Placeholder until the zint encoder lands.
namespace codebarre {
std::optional<std::vector<int>> code128B(const QString&, QString* erreur) {
    if (erreur) *erreur = QStringLiteral("non disponible");
    return std::nullopt;
}
void dessine(QPainter&, const QRectF&, const QString&, bool, const QFont&) {}
} // namespace codebarre
