#pragma once

#include <QFile>
#include <QString>

// What the picture readers share: the checks made before a byte is read, and the messages that
// name the file. Internal to core/images.
namespace images::detail {

// The path as the user knows it.
QString nomAffiche(const QString& chemin);

inline void fixeErreur(QString* erreur, const QString& texte) {
    if (erreur) *erreur = texte;
}

// Opens the file after the checks that need no reading: present, not empty, not too large.
bool ouvre(QFile& fichier, const QString& chemin, QString* erreur);

// "The picture is too large" for a picture of that size; false after the message when it is.
bool pixelsAcceptes(qint64 largeur, qint64 hauteur, const QString& chemin, QString* erreur);

} // namespace images::detail
