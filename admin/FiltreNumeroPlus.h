#pragma once

#include <QChar>
#include <QString>

// What the "Numéro++" field of the administration tool accepts as the user types: the digits,
// the minus sign, Backspace, Ctrl+U and Ctrl+X. Returns an empty text when the key is accepted,
// otherwise the message to show; the key is then dropped.
namespace admin {

inline const QString kMessageNumeroPlus =
    QStringLiteral("Erreur de saisie, uniquement une saisie numérique de 0 à 9 et signe négatif");

QString filtreNumeroPlus(QChar key);

} // namespace admin
