/*
 * Makes the checks an image reader needs before decoding: the file must be present, be a regular
 * file, not be empty, not exceed kTailleFichierMax and open read-only, and the pixel count must
 * stay within kPixelsMax. Each failure writes a French message naming the path with native
 * separators through fixeErreur, which does nothing when erreur is null, and returns false.
 */
#include "core/images/FichierImage.h"

#include "core/images/LectureJpeg.h"

#include <QDir>
#include <QFileInfo>

namespace images::detail {

// On Windows, "C:/img/a.jpg" is shown as "C:\img\a.jpg".
QString nomAffiche(const QString& chemin) {
    return QDir::toNativeSeparators(chemin);
}

bool ouvre(QFile& fichier, const QString& chemin, QString* erreur) {
    const QFileInfo info(chemin);
    if (chemin.isEmpty() || !info.exists() || !info.isFile()) {
        fixeErreur(erreur, QStringLiteral("Le fichier \"%1\" est introuvable.").arg(nomAffiche(chemin)));
        return false;
    }
    if (info.size() == 0) {
        fixeErreur(erreur, QStringLiteral("Le fichier \"%1\" est vide.").arg(nomAffiche(chemin)));
        return false;
    }
    // The limit is shown in megabytes using integer division.
    if (info.size() > kTailleFichierMax) {
        fixeErreur(erreur,
                   QStringLiteral("Le fichier \"%1\" est trop volumineux pour une image (plus de %2 Mo).")
                       .arg(nomAffiche(chemin))
                       .arg(kTailleFichierMax / (1024 * 1024)));
        return false;
    }
    fichier.setFileName(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) {
        fixeErreur(erreur, QStringLiteral("Le fichier \"%1\" ne peut pas être lu : %2")
                               .arg(nomAffiche(chemin), fichier.errorString()));
        return false;
    }
    return true;
}

bool pixelsAcceptes(qint64 largeur, qint64 hauteur, const QString& chemin, QString* erreur) {
    // Width and height are multiplied as qint64, so 60000 x 60000 gives 3.6 billion without
    // wrapping.
    if (largeur * hauteur <= kPixelsMax) return true;
    fixeErreur(erreur,
               QStringLiteral("L'image \"%1\" est trop grande : %2 x %3 pixels (au plus %4 millions).")
                   .arg(nomAffiche(chemin))
                   .arg(largeur)
                   .arg(hauteur)
                   .arg(kPixelsMax / 1'000'000));
    return false;
}

} // namespace images::detail
