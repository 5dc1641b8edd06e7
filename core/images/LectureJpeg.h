#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// JPEG pictures of articles and logos, read through libjpeg (LectureImage.h reads BMP as well).
// A file that is missing, too large, not a JPEG or damaged gives nullopt and the reason, never
// a crash.
namespace images {

constexpr qint64 kTailleFichierMax = 64 * 1024 * 1024; // bytes
constexpr qint64 kPixelsMax = 60'000'000;               // width x height

// Reads the header only: the picture's size in pixels.
std::optional<QSize> tailleJpeg(const QString& chemin, QString* erreur = nullptr);
// Decodes the whole picture (RGB32).
std::optional<QImage> lisJpeg(const QString& chemin, QString* erreur = nullptr);

} // namespace images
