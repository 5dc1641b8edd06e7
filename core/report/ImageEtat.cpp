#include "core/report/ImageEtat.h"

#include "core/images/LectureImage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <list>

namespace report {
namespace {

// The pictures drawn last, most recent first. A picture is known by its file and the time the
// file was last written, so a file replaced on disk is decoded again.
class CacheImages {
public:
    QImage image(const QString& chemin) {
        const QFileInfo info(chemin);
        const Cle cle{info.absoluteFilePath(), info.lastModified().toMSecsSinceEpoch()};
        {
            QMutexLocker verrou(&mutex_);
            for (auto it = entrees_.begin(); it != entrees_.end(); ++it) {
                if (it->cle == cle) {
                    entrees_.splice(entrees_.begin(), entrees_, it);
                    return entrees_.front().image;
                }
            }
        }
        // Decoded outside the lock; a picture that cannot be read is not kept and gives a null
        // image each time it is asked for.
        const std::optional<QImage> lue = images::lisImage(chemin);
        if (!lue) return QImage();

        QMutexLocker verrou(&mutex_);
        for (auto it = entrees_.begin(); it != entrees_.end(); ++it) {
            if (it->cle == cle) { // decoded meanwhile by another thread
                entrees_.splice(entrees_.begin(), entrees_, it);
                return entrees_.front().image;
            }
        }
        entrees_.push_front(Entree{cle, *lue});
        while (entrees_.size() > std::size_t(ImageEtat::kCache))
            entrees_.pop_back();
        return *lue;
    }

    int taille() const {
        QMutexLocker verrou(&mutex_);
        return int(entrees_.size());
    }

private:
    struct Cle {
        QString chemin;
        qint64 modification;
        bool operator==(const Cle&) const = default;
    };
    struct Entree {
        Cle cle;
        QImage image;
    };

    mutable QMutex mutex_;
    std::list<Entree> entrees_;
};

CacheImages& cache() {
    static CacheImages instance;
    return instance;
}

class ImageFichier : public ImageEtat {
public:
    explicit ImageFichier(QString chemin) : chemin_(std::move(chemin)) {
        if (const auto taille = images::tailleImage(chemin_)) taille_ = *taille;
    }
    QImage image() const override { return taille_.isEmpty() ? QImage() : cache().image(chemin_); }
    QSize taille() const override { return taille_; }
    QString description() const override { return chemin_; }

private:
    QString chemin_;
    QSize taille_;
};

class ImageMemoire : public ImageEtat {
public:
    ImageMemoire(QImage i, QString d) : image_(std::move(i)), description_(std::move(d)) {}
    QImage image() const override { return image_; }
    QSize taille() const override { return image_.size(); }
    QString description() const override {
        return description_.isEmpty() ? QStringLiteral("(image)") : description_;
    }

private:
    QImage image_;
    QString description_;
};

} // namespace

std::shared_ptr<const ImageEtat> ImageEtat::depuisFichier(const QString& chemin) {
    return std::make_shared<ImageFichier>(chemin);
}

std::shared_ptr<const ImageEtat> ImageEtat::depuisImage(const QImage& image, const QString& description) {
    return std::make_shared<ImageMemoire>(image, description);
}

int ImageEtat::imagesDecodees() {
    return cache().taille();
}

} // namespace report
