#include "core/report/ImageEtat.h"

// Placeholder until the picture cache lands.
namespace report {
namespace {
class ImageMemoire : public ImageEtat {
public:
    ImageMemoire(QImage i, QString d) : image_(std::move(i)), description_(std::move(d)) {}
    QImage image() const override { return image_; }
    QSize taille() const override { return image_.size(); }
    QString description() const override { return description_; }

private:
    QImage image_;
    QString description_;
};
} // namespace
std::shared_ptr<const ImageEtat> ImageEtat::depuisFichier(const QString& chemin) {
    return std::make_shared<ImageMemoire>(QImage(), chemin);
}
std::shared_ptr<const ImageEtat> ImageEtat::depuisImage(const QImage& image, const QString& description) {
    return std::make_shared<ImageMemoire>(image, description);
}
int ImageEtat::imagesDecodees() { return 0; }
} // namespace report
