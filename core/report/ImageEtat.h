#pragma once

#include <QImage>
#include <QString>

#include <memory>

// A picture of a printed report. Pictures named by a file stay on disk and are decoded when a
// page is drawn, through a small cache of recently drawn pictures, so a long list with one
// picture per record never holds more than a few of them decoded at once.
namespace report {

class ImageEtat {
public:
    virtual ~ImageEtat() = default;
    // The decoded picture; a null image when it cannot be read (nothing is drawn then).
    virtual QImage image() const = 0;
    // Width and height in pixels, known without decoding; empty when unreadable.
    virtual QSize taille() const = 0;
    // For page-model dumps: the file, or "(image)".
    virtual QString description() const = 0;

    // A JPEG or BMP file, told apart by its content (only its header is read here). A file of
    // another kind, or whose header is damaged, has no size and draws nothing.
    static std::shared_ptr<const ImageEtat> depuisFichier(const QString& chemin);
    // A picture already in memory (the template's own).
    static std::shared_ptr<const ImageEtat> depuisImage(const QImage& image, const QString& description);
    // How many pictures the cache keeps decoded (tests and the benchmark read it).
    static int imagesDecodees();
    static constexpr int kCache = 8;
};

} // namespace report
