#include "core/images/LectureJpeg.h"

#include "core/images/FichierImage.h"

#include <QByteArray>
#include <QFile>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE declared first

#include <jerror.h>
#include <jpeglib.h>

namespace images {
namespace {

using detail::fixeErreur;
using detail::nomAffiche;
using detail::ouvre;

// A header rarely needs more than a few kilobytes; EXIF thumbnails and ICC profiles can push
// it further, so the prefix read for it grows until the header fits.
constexpr qint64 kPrefixeEntete = 64 * 1024;

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to the
// setjmp of the protected function that made the call. Those functions hold no C++ object
// with a destructor, so the jump skips nothing that needs cleaning up.
struct Erreurs {
    jpeg_error_mgr base;
    std::jmp_buf retour;
    char message[JMSG_LENGTH_MAX];
    bool finPrematuree;
};

void sortieSurErreur(j_common_ptr info) {
    auto* erreurs = reinterpret_cast<Erreurs*>(info->err);
    (*info->err->format_message)(info, erreurs->message);
    std::longjmp(erreurs->retour, 1);
}

// Warnings (corrupt or missing data that libjpeg works around) are counted, never printed.
void noteMessage(j_common_ptr info, int niveau) {
    if (niveau >= 0) return; // trace messages
    auto* erreurs = reinterpret_cast<Erreurs*>(info->err);
    if (info->err->msg_code == JWRN_JPEG_EOF) erreurs->finPrematuree = true;
    ++info->err->num_warnings;
}

struct Decodeur {
    jpeg_decompress_struct info{};
    Erreurs erreurs{};

    Decodeur() {
        info.err = jpeg_std_error(&erreurs.base);
        erreurs.base.error_exit = sortieSurErreur;
        erreurs.base.emit_message = noteMessage;
    }
    ~Decodeur() { jpeg_destroy_decompress(&info); } // harmless when never created
    Decodeur(const Decodeur&) = delete;
    Decodeur& operator=(const Decodeur&) = delete;
};

bool litEntete(Decodeur& d, const unsigned char* octets, qint64 taille) {
    if (setjmp(d.erreurs.retour)) return false;
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, octets, static_cast<unsigned long>(taille));
    jpeg_read_header(&d.info, TRUE);
    return true;
}

// Adobe writes CMYK inverted (0 = full ink); other writers store it plainly. Converted in place:
// a CMYK pixel and an RGB32 pixel both take four bytes.
void cmjnVersRgb(unsigned char* ligne, JDIMENSION largeur, bool inverse) {
    auto* sortie = reinterpret_cast<QRgb*>(ligne);
    for (JDIMENSION x = 0; x < largeur; ++x) {
        const unsigned char* e = ligne + 4 * x;
        int c = e[0], m = e[1], j = e[2], k = e[3];
        if (!inverse) {
            c = 255 - c;
            m = 255 - m;
            j = 255 - j;
            k = 255 - k;
        }
        sortie[x] = qRgb(c * k / 255, m * k / 255, j * k / 255);
    }
}

bool decode(Decodeur& d, unsigned char* bits, qsizetype octetsParLigne, bool cmjn) {
    if (setjmp(d.erreurs.retour)) return false;
    jpeg_start_decompress(&d.info);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW ligne = bits + octetsParLigne * d.info.output_scanline;
        if (jpeg_read_scanlines(&d.info, &ligne, 1) != 1) return false;
        if (cmjn) cmjnVersRgb(ligne, d.info.output_width, d.info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

// Reads up to `jusqua` bytes in all, appending to what was already read.
bool completeLecture(QFile& fichier, QByteArray& octets, qint64 jusqua, const QString& chemin,
                     QString* erreur) {
    const qint64 manque = jusqua - octets.size();
    if (manque > 0) {
        const QByteArray suite = fichier.read(manque);
        if (suite.isEmpty() && fichier.error() != QFileDevice::NoError) {
            fixeErreur(erreur, QStringLiteral("Le fichier \"%1\" ne peut pas être lu : %2")
                                   .arg(nomAffiche(chemin), fichier.errorString()));
            return false;
        }
        octets.append(suite);
    }
    if (octets.size() < 2 || static_cast<unsigned char>(octets[0]) != 0xFF ||
        static_cast<unsigned char>(octets[1]) != 0xD8) {
        fixeErreur(erreur,
                   QStringLiteral("Le fichier \"%1\" n'est pas une image JPEG.").arg(nomAffiche(chemin)));
        return false;
    }
    return true;
}

QString raisonLibjpeg(const Decodeur& d, const QString& chemin) {
    if (d.erreurs.base.msg_code == JERR_NO_SOI)
        return QStringLiteral("Le fichier \"%1\" n'est pas une image JPEG.").arg(nomAffiche(chemin));
    if (d.erreurs.message[0] == '\0')
        return QStringLiteral("L'image JPEG \"%1\" est endommagée.").arg(nomAffiche(chemin));
    return QStringLiteral("L'image JPEG \"%1\" est endommagée (%2).")
        .arg(nomAffiche(chemin), QString::fromLocal8Bit(d.erreurs.message));
}

bool tailleAcceptee(const Decodeur& d, const QString& chemin, QString* erreur) {
    return detail::pixelsAcceptes(qint64(d.info.image_width), qint64(d.info.image_height), chemin, erreur);
}

const unsigned char* donnees(const QByteArray& octets) {
    return reinterpret_cast<const unsigned char*>(octets.constData());
}

} // namespace

std::optional<QSize> tailleJpeg(const QString& chemin, QString* erreur) {
    QFile fichier;
    if (!ouvre(fichier, chemin, erreur)) return std::nullopt;
    const qint64 tailleFichier = fichier.size();
    QByteArray octets;
    for (qint64 prefixe = kPrefixeEntete;; prefixe *= 2) {
        prefixe = qMin(prefixe, tailleFichier);
        if (!completeLecture(fichier, octets, prefixe, chemin, erreur)) return std::nullopt;
        Decodeur d;
        const bool lu = litEntete(d, donnees(octets), octets.size());
        // Running out of the prefix makes libjpeg read an invented end marker: whatever it
        // concluded, read more and try again while the file has more.
        if (d.erreurs.finPrematuree && octets.size() == prefixe && prefixe < tailleFichier) continue;
        if (!lu) {
            fixeErreur(erreur, raisonLibjpeg(d, chemin));
            return std::nullopt;
        }
        if (!tailleAcceptee(d, chemin, erreur)) return std::nullopt;
        return QSize(int(d.info.image_width), int(d.info.image_height));
    }
}

std::optional<QImage> lisJpeg(const QString& chemin, QString* erreur) {
    QFile fichier;
    if (!ouvre(fichier, chemin, erreur)) return std::nullopt;
    QByteArray octets;
    if (!completeLecture(fichier, octets, fichier.size(), chemin, erreur)) return std::nullopt;

    Decodeur d;
    if (!litEntete(d, donnees(octets), octets.size())) {
        fixeErreur(erreur, raisonLibjpeg(d, chemin));
        return std::nullopt;
    }
    if (!tailleAcceptee(d, chemin, erreur)) return std::nullopt;

    bool cmjn = false;
    switch (d.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_RGB:
    case JCS_YCbCr:
        // The byte order of QImage::Format_RGB32 in memory; the A variants fill the fourth byte
        // with 0xFF, which RGB32 requires (the X variants leave it undefined).
        d.info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        d.info.out_color_space = JCS_CMYK;
        cmjn = true;
        break;
    default:
        fixeErreur(erreur, QStringLiteral("L'image \"%1\" utilise un codage des couleurs non pris en charge.")
                               .arg(nomAffiche(chemin)));
        return std::nullopt;
    }

    QImage image(int(d.info.image_width), int(d.info.image_height), QImage::Format_RGB32);
    if (image.isNull()) {
        fixeErreur(
            erreur,
            QStringLiteral("Mémoire insuffisante pour décoder l'image \"%1\".").arg(nomAffiche(chemin)));
        return std::nullopt;
    }
    // A body cut short decodes with warnings: libjpeg fills the missing part, which is accepted.
    if (!decode(d, image.bits(), image.bytesPerLine(), cmjn)) {
        fixeErreur(erreur, raisonLibjpeg(d, chemin));
        return std::nullopt;
    }
    return image;
}

} // namespace images
