#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Pictures that may be JPEG or BMP, such as the letterhead logo. The kind is told by the first
// bytes of the file, never by its extension: JPEG goes through libjpeg (LectureJpeg.h), BMP
// through Qt's own reader after its header was checked against the file's size. A file of
// another kind, missing, too large or damaged gives nullopt and the reason, never a crash.
namespace images {

enum class Genre { Jpeg, Bmp, Autre };

// The kind of picture these first bytes start (a few bytes are enough).
Genre genreImage(const QByteArray& debut);

// Reads the header only: the picture's size in pixels.
std::optional<QSize> tailleImage(const QString& chemin, QString* erreur = nullptr);
// Decodes the whole picture (RGB32).
std::optional<QImage> lisImage(const QString& chemin, QString* erreur = nullptr);

} // namespace images
