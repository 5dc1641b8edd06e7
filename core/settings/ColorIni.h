#pragma once

#include "shared/settings/IniFile.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The colours of "color.ini" in the program folder. The file holds a colour either as a name
// ("clMoneyGreen") or as "$00BBGGRR" (blue, green, red); the program works with 0x00RRGGBB.
namespace settings {

inline constexpr const char* kFichierCouleurs = "color.ini";

struct ColourOption {
    const char* section;
    const char* key;
    const char* defaut; // as written in the file
};

namespace couleur {
inline constexpr ColourOption edit{"Edit", "ColorEdit", "$00D9FFD9"};     // focused input field
inline constexpr ColourOption grille{"Grille", "ColorGrid", "$00D9FFD9"}; // one grid line in two
inline constexpr ColourOption degradeHaut{"CouleurDegrade", "DegradeHaut", "clMoneyGreen"};
inline constexpr ColourOption degradeBas{"CouleurDegrade", "DegradeBas", "clSkyBlue"};
} // namespace couleur

// "color.ini" of a program folder, its name matched without regard to case.
QString cheminCouleurs(const QString& programDir);

// 0x00RRGGBB from a colour name (without regard to case), "$" and up to eight hexadecimal
// digits BBGGRR, or a decimal number; nullopt for anything else, system colours included.
std::optional<quint32> couleurDepuisTexte(const QString& texte);
// The colour's name when it has one, else "$00BBGGRR".
QString texteDeCouleur(quint32 rgb);

// A missing or unreadable colour gives the default.
quint32 lireCouleur(IniFile& f, const ColourOption& o);
void ecrireCouleur(IniFile& f, const ColourOption& o, quint32 rgb);

// One group of its own on "color.ini" of programDir.
quint32 lireCouleur(const QString& programDir, const ColourOption& o);
void ecrireCouleur(const QString& programDir, const ColourOption& o, quint32 rgb);

} // namespace settings
