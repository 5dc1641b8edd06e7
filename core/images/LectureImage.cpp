#include "core/images/LectureImage.h"

#include "core/images/FichierImage.h"
#include "core/images/LectureJpeg.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

namespace images {
namespace {

using detail::fixeErreur;
using detail::nomAffiche;

// The file header (14 bytes) and the largest information header a BMP carries (124 bytes).
constexpr qint64 kEnteteBmp = 14 + 124;

QString nonPrisEnCharge(const QString& chemin) {
    return QStringLiteral("Le fichier \"%1\" n'est ni une image JPEG ni une image BMP.")
        .arg(nomAffiche(chemin));
}

QString bmpEndommagee(const QString& chemin, const QString& raison) {
    return QStringLiteral("L'image BMP \"%1\" est endommagée (%2).").arg(nomAffiche(chemin), raison);
}

quint16 mot(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 motDouble(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
qint32 entier(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<qint32>(b.constData() + at);
}

// What the header of a BMP file says, once checked against the size of the file.
struct EnteteBmp {
    qint64 largeur = 0;
    qint64 hauteur = 0;
};

// Checks the header before any decoding: a picture Qt would read with missing rows, or that
// would take more memory than allowed, is refused here with its reason.
std::optional<EnteteBmp> litEnteteBmp(const QByteArray& debut, qint64 tailleFichier, const QString& chemin,
                                      QString* erreur) {
    if (debut.size() < 14 + 12) {
        fixeErreur(erreur, bmpEndommagee(chemin, QStringLiteral("en-tête incomplet")));
        return std::nullopt;
    }
    const quint32 debutPixels = motDouble(debut, 10);
    const quint32 tailleInfo = motDouble(debut, 14);
    EnteteBmp e;
    quint16 plans = 0, bits = 0;
    quint32 compression = 0;
    if (tailleInfo == 12) { // the old OS/2 header: sizes on 16 bits
        e.largeur = mot(debut, 18);
        e.hauteur = mot(debut, 20);
        plans = mot(debut, 22);
        bits = mot(debut, 24);
    } else if (tailleInfo >= 40 && tailleInfo <= 124) {
        if (debut.size() < 14 + 40) {
            fixeErreur(erreur, bmpEndommagee(chemin, QStringLiteral("en-tête incomplet")));
            return std::nullopt;
        }
        e.largeur = entier(debut, 18);
        e.hauteur = entier(debut, 22); // negative: rows from the top
        if (e.hauteur < 0) e.hauteur = -e.hauteur;
        plans = mot(debut, 26);
        bits = mot(debut, 28);
        compression = motDouble(debut, 30);
    } else {
        fixeErreur(erreur, bmpEndommagee(chemin, QStringLiteral("en-tête inconnu")));
        return std::nullopt;
    }
    if (plans != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        fixeErreur(erreur, bmpEndommagee(chemin, QStringLiteral("en-tête incorrect")));
        return std::nullopt;
    }
    if (e.largeur <= 0 || e.hauteur <= 0) {
        fixeErreur(erreur, bmpEndommagee(chemin, QStringLiteral("dimensions incorrectes")));
        return std::nullopt;
    }
    // 0 plain rows, 1 and 2 run lengths, 3 and 6 plain rows with colour masks; the others hold a
    // JPEG or PNG inside, which printers read but pictures on screen never use.
    if (compression > 3 && compression != 6) {
        fixeErreur(erreur, QStringLiteral("L'image BMP \"%1\" utilise une compression non prise en charge.")
                               .arg(nomAffiche(chemin)));
        return std::nullopt;
    }
    if (!detail::pixelsAcceptes(e.largeur, e.hauteur, chemin, erreur)) return std::nullopt;
    if (debutPixels < 14 + tailleInfo || debutPixels >= tailleFichier) {
        fixeErreur(erreur, bmpEndommagee(chemin, QStringLiteral("fichier incomplet")));
        return std::nullopt;
    }
    // Plain rows have a known length, each padded to four bytes: all of them must be there.
    if (compression != 1 && compression != 2) {
        const qint64 ligne = (e.largeur * bits + 31) / 32 * 4;
        if (qint64(debutPixels) + ligne * e.hauteur > tailleFichier) {
            fixeErreur(erreur, bmpEndommagee(chemin, QStringLiteral("fichier incomplet")));
            return std::nullopt;
        }
    }
    return e;
}

bool litDebut(QFile& fichier, QByteArray& octets, qint64 taille, const QString& chemin, QString* erreur) {
    octets = fichier.read(taille);
    if (octets.isEmpty() && fichier.error() != QFileDevice::NoError) {
        fixeErreur(erreur, QStringLiteral("Le fichier \"%1\" ne peut pas être lu : %2")
                               .arg(nomAffiche(chemin), fichier.errorString()));
        return false;
    }
    return true;
}

// Transparent parts become the white of the paper, as every other picture has no transparency.
QImage surBlanc(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    QImage fond(image.size(), QImage::Format_RGB32);
    if (fond.isNull()) return fond;
    fond.fill(Qt::white);
    QPainter p(&fond);
    p.drawImage(0, 0, image);
    p.end();
    return fond;
}

std::optional<QImage> decodeBmp(const QByteArray& octets, const QString& chemin, QString* erreur) {
    QBuffer tampon;
    tampon.setData(octets);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon, "bmp");
    lecteur.setDecideFormatFromContent(false);
    const QImage lue = lecteur.read();
    if (lue.isNull()) {
        fixeErreur(erreur, bmpEndommagee(chemin, lecteur.errorString()));
        return std::nullopt;
    }
    QImage image = surBlanc(lue);
    if (image.isNull()) {
        fixeErreur(
            erreur,
            QStringLiteral("Mémoire insuffisante pour décoder l'image \"%1\".").arg(nomAffiche(chemin)));
        return std::nullopt;
    }
    return image;
}

// Opens the file and tells its kind from its first bytes; nullopt after the reason when it cannot
// be read or is of no kind known here.
std::optional<Genre> ouvreEtReconnait(QFile& fichier, const QString& chemin, QString* erreur) {
    if (!detail::ouvre(fichier, chemin, erreur)) return std::nullopt;
    QByteArray debut;
    if (!litDebut(fichier, debut, 2, chemin, erreur)) return std::nullopt;
    const Genre g = genreImage(debut);
    if (g == Genre::Autre) {
        fixeErreur(erreur, nonPrisEnCharge(chemin));
        return std::nullopt;
    }
    fichier.seek(0);
    return g;
}

} // namespace

Genre genreImage(const QByteArray& debut) {
    if (debut.size() >= 2 && static_cast<unsigned char>(debut[0]) == 0xFF &&
        static_cast<unsigned char>(debut[1]) == 0xD8)
        return Genre::Jpeg;
    if (debut.startsWith("BM")) return Genre::Bmp;
    return Genre::Autre;
}

std::optional<QSize> tailleImage(const QString& chemin, QString* erreur) {
    QFile fichier;
    const auto genre = ouvreEtReconnait(fichier, chemin, erreur);
    if (!genre) return std::nullopt;
    if (*genre == Genre::Jpeg) {
        fichier.close();
        return tailleJpeg(chemin, erreur);
    }
    QByteArray debut;
    if (!litDebut(fichier, debut, kEnteteBmp, chemin, erreur)) return std::nullopt;
    const auto e = litEnteteBmp(debut, fichier.size(), chemin, erreur);
    if (!e) return std::nullopt;
    return QSize(int(e->largeur), int(e->hauteur));
}

std::optional<QImage> lisImage(const QString& chemin, QString* erreur) {
    QFile fichier;
    const auto genre = ouvreEtReconnait(fichier, chemin, erreur);
    if (!genre) return std::nullopt;
    if (*genre == Genre::Jpeg) {
        fichier.close();
        return lisJpeg(chemin, erreur);
    }
    QByteArray octets;
    if (!litDebut(fichier, octets, fichier.size(), chemin, erreur)) return std::nullopt;
    if (!litEnteteBmp(octets, octets.size(), chemin, erreur)) return std::nullopt;
    return decodeBmp(octets, chemin, erreur);
}

} // namespace images
