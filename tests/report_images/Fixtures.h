#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

// JPEG files built by the tests themselves.
namespace fixtures {

// Left half one colour, right half another (quality 95, so colours survive within a few units).
QByteArray jpegCouleur(QSize taille, QColor gauche, QColor droite);
// One-component (grayscale) JPEG of a single level.
QByteArray jpegGris(QSize taille, int niveau);
// Four-component CMYK JPEG, bytes as Adobe writes them (inverted: 255 is no ink).
QByteArray jpegCmjn(QSize taille, int c, int m, int j, int k);

// Offset of the frame header (SOF0..SOF2 marker), -1 when there is none.
qsizetype positionSof(const QByteArray& jpeg);
// The same file with its frame header announcing another size.
QByteArray avecDimensions(QByteArray jpeg, int largeur, int hauteur);
// The same file with comment segments after the start marker, at least `octets` bytes of them.
QByteArray avecCommentaires(const QByteArray& jpeg, int octets);

bool ecrit(const QString& chemin, const QByteArray& contenu);

} // namespace fixtures
