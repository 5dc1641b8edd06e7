#pragma once

#include <QChar>
#include <QString>

// What an edit field accepts as the user types. Each check returns an empty text when the key
// is accepted, otherwise the message to show; the key is then dropped.
namespace keyfilters {

// Control keys the filters let through as the platform did.
constexpr char16_t kBackspace = 0x08;
constexpr char16_t kCtrlU = 0x15;
constexpr char16_t kCtrlX = 0x18;

// Digits, the regional decimal separator, Backspace, Ctrl+U and Ctrl+X.
QString chiffres(QChar key);
// 0-9, A-Z, a-z, space, '.' and Backspace.
QString codes(QChar key);
// Code 128 B check of the code and location fields: bytes 33 to 43 and 45 to 126 of cp1252,
// byte 180, Backspace, Ctrl+U, Ctrl+X and the regional decimal separator.
QString code128b(QChar key);

inline const QString kMessageChiffres =
    QStringLiteral("Erreur de saisie, que des chiffres et séparateur décimal.");
inline const QString kMessageCodes =
    QStringLiteral("Désolé, ce caractère n'est pas autorisé, uniquement de 0..9, a..z, A..Z et l'espace");

inline const QString kMessageCode128b =
    QStringLiteral("Erreur de saisie, caractère ne faisant pas partie du code à barres 128b");

} // namespace keyfilters
