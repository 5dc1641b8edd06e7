#include "core/images/LectureJpeg.h"

// Placeholder until the libjpeg reader lands.
namespace images {
std::optional<QSize> tailleJpeg(const QString&, QString* erreur) {
    if (erreur) *erreur = QStringLiteral("non disponible");
    return std::nullopt;
}
std::optional<QImage> lisJpeg(const QString&, QString* erreur) {
    if (erreur) *erreur = QStringLiteral("non disponible");
    return std::nullopt;
}
} // namespace images
