/*
 * Checks how colours pass between text and RGB values, and how colour keys are read from and
 * written to Color.ini in a folder. couleurDepuisTexte accepts a trimmed, case-insensitive cl
 * name, a $ hex form stored blue-green-red, or a decimal number, and gives nullopt for anything
 * else. texteDeCouleur writes the name when the colour has one and the $ form otherwise.
 * lireCouleur falls back to each key's default when the file, the key or its value is unusable.
 * ecrireCouleur adds keys into the existing text. The ScriptedPresenter records any message shown,
 * and none is expected here.
 */
#include "core/settings/ColorIni.h"

#include "tests/settings/FileBytes.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace settings;

namespace {

// The $ form is read as 00BBGGRR, so "$00FF8040" gives blue FF, green 80 and red 40, which is
// 0x4080FF. A six-digit "$ff8040" reads the same way. A decimal 255 is red alone. A nonzero top
// byte, nine digits, a sign or trailing letters all give nullopt.
TEST(ColorIni, BothWrittenFormsAreRead) {
    const struct {
        const char* text;
        std::optional<quint32> rgb;
    } cases[] = {
        {"clMoneyGreen", 0xC0DCC0},
        {"clSkyBlue", 0xA6CAF0},
        {"clred", 0xFF0000},
        {" clBlue ", 0x0000FF},
        {"clCream", 0xFFFBF0},
        {"clMedGray", 0xA0A0A4},
        {"$00D9FFD9", 0xD9FFD9},
        {"$000000FF", 0xFF0000}, // the file's order is blue, green, red
        {"$00FF8040", 0x4080FF},
        {"$ff8040", 0x4080FF},
        {"255", 0xFF0000},
        {"", std::nullopt},
        {"clNope", std::nullopt},
        {"clWindow", std::nullopt}, // a system colour has no fixed value
        {"$", std::nullopt},
        {"$GG000000", std::nullopt},
        {"$0100FF00", std::nullopt},
        {"$80000005", std::nullopt},
        {"$000000FF0", std::nullopt},
        {"-1", std::nullopt},
        {"12abc", std::nullopt},
    };
    // The streamed text names the failing case, because every case shares one source line.
    for (const auto& c : cases)
        EXPECT_EQ(couleurDepuisTexte(c.text), c.rgb) << c.text;
}

// Each named colour must come back under exactly the spelling it was read from, so no two names in
// the list can share one RGB value.
TEST(ColorIni, AColourIsWrittenByItsNameWhenItHasOne) {
    const char* names[] = {"clBlack",  "clMaroon",     "clGreen",   "clOlive",   "clNavy",
                           "clPurple", "clTeal",       "clGray",    "clSilver",  "clRed",
                           "clLime",   "clYellow",     "clBlue",    "clFuchsia", "clAqua",
                           "clWhite",  "clMoneyGreen", "clSkyBlue", "clCream",   "clMedGray"};
    for (const char* name : names) {
        const auto rgb = couleurDepuisTexte(name);
        ASSERT_TRUE(rgb) << name;
        EXPECT_EQ(texteDeCouleur(*rgb), name);
    }
    // With no name, the value is written as eight hex digits with the bytes reversed: 0x4080FF
    // becomes "$00FF8040".
    EXPECT_EQ(texteDeCouleur(0x4080FF), "$00FF8040");
    EXPECT_EQ(texteDeCouleur(0xD9FFD9), "$00D9FFD9");
}

// Each of the four keys has its own default, and reading from a folder with no Color.ini gives all
// four.
TEST(ColorIni, KeysGiveTheirDefaultsWhenMissingOrUnreadable) {
    TempDir dir;
    ScriptedPresenter p;
    EXPECT_EQ(lireCouleur(dir.path(), couleur::edit), 0xD9FFD9u);
    EXPECT_EQ(lireCouleur(dir.path(), couleur::grille), 0xD9FFD9u);
    EXPECT_EQ(lireCouleur(dir.path(), couleur::degradeHaut), 0xC0DCC0u);
    EXPECT_EQ(lireCouleur(dir.path(), couleur::degradeBas), 0xA6CAF0u);

    // "vert" is not a readable colour, so edit keeps its default, while the upper-case section and
    // lower-case key still match degradeHaut.
    writeBytes(dir.file("Color.ini"),
               "[edit]\r\ncoloredit=vert\r\n[COULEURDEGRADE]\r\ndegradehaut=clRed\r\n");
    EXPECT_EQ(lireCouleur(dir.path(), couleur::edit), 0xD9FFD9u);
    EXPECT_EQ(lireCouleur(dir.path(), couleur::degradeHaut), 0xFF0000u);

    // Writing keeps the existing lines untouched. DegradeBas is appended inside the existing
    // COULEURDEGRADE section, and the missing Grille section is added at the end, both in the
    // code's own spelling. 0x008000 has a name, so it is stored as clGreen.
    ecrireCouleur(dir.path(), couleur::grille, 0x4080FF);
    ecrireCouleur(dir.path(), couleur::degradeBas, 0x008000);
    EXPECT_EQ(bytesOf(dir.file("Color.ini")), QByteArray("[edit]\r\ncoloredit=vert\r\n[COULEURDEGRADE]\r\n"
                                                         "degradehaut=clRed\r\nDegradeBas=clGreen\r\n"
                                                         "[Grille]\r\nColorGrid=$00FF8040\r\n"));
    EXPECT_EQ(lireCouleur(dir.path(), couleur::grille), 0x4080FFu);
    EXPECT_TRUE(p.shown.empty());
}

} // namespace
