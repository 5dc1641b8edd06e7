/*
 * Builds JPEG byte arrays in memory for the image tests and alters them in ways readers must cope
 * with. Colour and grayscale files go through Qt's JPEG writer at quality 95, while CMYK files are
 * written directly with libjpeg because Qt does not write them. The other helpers work on finished
 * files: finding the frame header, rewriting the size it announces, inserting comment segments,
 * and writing bytes to disk.
 */
#include "tests/report_images/Fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace fixtures {

namespace {
// Returns an empty array when Qt cannot save a JPEG, which callers see as a file with no content.
QByteArray enJpeg(const QImage& image) {
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    if (!image.save(&tampon, "JPEG", 95)) return {};
    return octets;
}
} // namespace

QByteArray jpegCouleur(QSize taille, QColor gauche, QColor droite) {
    QImage image(taille, QImage::Format_RGB32);
    // Columns below width / 2 take the left colour: for width 5, columns 0 and 1 are left and 2 to
    // 4 are right.
    const int milieu = taille.width() / 2;
    for (int y = 0; y < taille.height(); ++y)
        for (int x = 0; x < taille.width(); ++x)
            image.setPixel(x, y, (x < milieu ? gauche : droite).rgb());
    return enJpeg(image);
}

// A Grayscale8 image is saved with one component, which the grayscale reader test checks in the
// frame header.
QByteArray jpegGris(QSize taille, int niveau) {
    QImage image(taille, QImage::Format_Grayscale8);
    image.fill(QColor(niveau, niveau, niveau));
    return enJpeg(image);
}

QByteArray jpegCmjn(QSize taille, int c, int m, int j, int k) {
    jpeg_compress_struct info{};
    jpeg_error_mgr erreurs{};
    info.err = jpeg_std_error(&erreurs);
    jpeg_create_compress(&info);
    unsigned char* sortie = nullptr;
    unsigned long tailleSortie = 0;
    // libjpeg allocates the output buffer itself and sets sortie and tailleSortie when compression
    // finishes. The bytes are copied into the QByteArray below and the buffer is released with
    // std::free.
    jpeg_mem_dest(&info, &sortie, &tailleSortie);
    info.image_width = JDIMENSION(taille.width());
    info.image_height = JDIMENSION(taille.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row of identical CMYK pixels is reused for every scanline, giving a uniform picture.
    std::vector<unsigned char> ligne(std::size_t(taille.width()) * 4);
    for (int x = 0; x < taille.width(); ++x) {
        ligne[4 * x] = static_cast<unsigned char>(c);
        ligne[4 * x + 1] = static_cast<unsigned char>(m);
        ligne[4 * x + 2] = static_cast<unsigned char>(j);
        ligne[4 * x + 3] = static_cast<unsigned char>(k);
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rangee = ligne.data();
        jpeg_write_scanlines(&info, &rangee, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray octets(reinterpret_cast<const char*>(sortie), qsizetype(tailleSortie));
    std::free(sortie);
    return octets;
}

qsizetype positionSof(const QByteArray& jpeg) {
    // The scan starts after the two-byte start-of-image marker and returns the first FF C0, FF C1
    // or FF C2 pair.
    for (qsizetype i = 2; i + 1 < jpeg.size(); ++i) {
        const auto marqueur = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && marqueur >= 0xC0 && marqueur <= 0xC2) return i;
    }
    return -1;
}

QByteArray avecDimensions(QByteArray jpeg, int largeur, int hauteur) {
    // FF Cn, length (2), precision (1), height (2), width (2)
    const qsizetype sof = positionSof(jpeg);
    if (sof < 0) return {};
    // Sizes are stored big-endian in two bytes each, so values above 65535 lose their high bits.
    jpeg[sof + 5] = char(hauteur >> 8);
    jpeg[sof + 6] = char(hauteur & 0xFF);
    jpeg[sof + 7] = char(largeur >> 8);
    jpeg[sof + 8] = char(largeur & 0xFF);
    return jpeg;
}

QByteArray avecCommentaires(const QByteArray& jpeg, int octets) {
    QByteArray segments;
    constexpr int kContenu = 60000; // a segment holds at most 65533 bytes
    // Whole segments of 60000 bytes are written, so the count rounds up: 180000 gives three
    // segments, 1 gives one and 0 gives none.
    for (int ecrits = 0; ecrits < octets; ecrits += kContenu) {
        // The length field counts its own two bytes as well as the content.
        const int longueur = kContenu + 2;
        segments.append(char(0xFF)).append(char(0xFE));
        segments.append(char(longueur >> 8)).append(char(longueur & 0xFF));
        segments.append(QByteArray(kContenu, 'c'));
    }
    // The segments go right after the start-of-image marker, ahead of every other segment, so the
    // frame header moves by their total size.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

// True only when the file opens, is truncated and takes every byte.
bool ecrit(const QString& chemin, const QByteArray& contenu) {
    QFile fichier(chemin);
    return fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           fichier.write(contenu) == contenu.size();
}

} // namespace fixtures
