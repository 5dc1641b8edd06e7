/*
 * Feeds damaged color.ini and bramvale.opt files to Apparence::charge: binary noise,
 * multi-megabyte junk, values that are no colour, system colour names, embedded control characters
 * and keys outside any section. In every case each setting must come back to its default and no
 * error message may be shown. The file also checks that a zoom beyond the slider is clamped into
 * 80–120. It checks that a color.ini that exists but cannot be opened gives exactly one error
 * message and the defaults.
 */
#include "tests/appearance/AppearanceFixture.h"

namespace {

// The key is inserted at the byte midpoint, which may fall inside a line, and it belongs to no
// section, so it must not reach the focus colour.
QByteArray grand() {
    // Several megabytes of lines of no meaning, a valid-looking key lost in the middle.
    QByteArray b;
    for (int i = 0; i < 120000; ++i)
        b += "ligne sans signification " + QByteArray::number(i) + " =====[[[]]\r\n";
    b.insert(b.size() / 2, "ColorEdit=$000000FF\r\n");
    return b;
}

QByteArray binaire() {
    QByteArray b;
    for (int i = 0; i < 70000; ++i)
        b += char((i * 7919) % 256);
    return b;
}

} // namespace

using ColorIni = AppearanceTest;

TEST_F(ColorIni, DamagedFilesGiveTheDefaults) {
    struct Cas {
        const char* nom;
        QByteArray couleurs;
        QByteArray options;
    };
    const Cas cas[] = {
        {"binary bytes", binaire(), binaire()},
        {"huge", grand(), grand()},
        {"values of no colour",
         "[Edit]\r\nColorEdit=vert pâle\r\n[Grille]\r\nColorGrid=$GG00FF\r\n[CouleurDegrade]\r\n"
         "DegradeHaut=$0123456789\r\nDegradeBas=\r\n",
         "[general]\r\nzoom=abc\r\nmaximise=oui\r\nOptStylemenu=\r\n"},
        {"system colours", "[Edit]\r\nColorEdit=$FF000005\r\n[Grille]\r\nColorGrid=clBtnFace\r\n",
         "[general]\r\nzoom=12.5\r\n"},
        {"control characters",
         QByteArray("[Edit]\r\nColorEdit=$00\x01\x02\x00FF\r\n[Grille]\r\nColorGrid=\x7f\r\n", 52),
         QByteArray("[general]\r\nzoom=1\x00"
                    "20\r\n",
                    21)},
        {"no section", "ColorEdit=$000000FF\r\nColorGrid=clRed\r\n", "zoom=90\r\n"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ecrit("color.ini", c.couleurs);
        ecrit("bramvale.opt", c.options);
        // Values unlike any default are set first, so the checks below prove charge replaced them
        // rather than kept them.
        valeurs().setCouleurFocus(rgb(0x010101));
        valeurs().setCouleurGrille(rgb(0x010101));
        valeurs().setZoom(85);
        valeurs().charge(folders.program);
        EXPECT_EQ(valeurs().couleurFocus(), rgb(0xD9FFD9));
        EXPECT_EQ(valeurs().couleurGrille(), rgb(0xD9FFD9));
        EXPECT_EQ(valeurs().degradeHaut(), rgb(0xC0DCC0)); // clMoneyGreen
        EXPECT_EQ(valeurs().degradeBas(), rgb(0xA6CAF0));  // clSkyBlue
        // Junk zoom values such as "abc", "12.5" or one cut by a NUL fall back to 100, not to a
        // clamped bound.
        EXPECT_EQ(valeurs().zoom(), 100);
        EXPECT_FALSE(valeurs().maximise());
        EXPECT_TRUE(valeurs().menuStandard());
        EXPECT_TRUE(presenter.errors().isEmpty()) << presenter.errors().join('\n').toStdString();
    }
}

TEST_F(ColorIni, ZoomOutsideTheSliderIsKeptInItsRange) {
    struct Cas {
        const char* valeur;
        int zoom;
    };
    // Values below 80, even 0 or negative, become 80. Values above 120 become 120, so 5000 gives
    // 120. Values within the range are kept as written.
    const Cas cas[] = {{"95", 95}, {"80", 80}, {"120", 120}, {"5000", 120}, {"0", 80}, {"-3", 80}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.valeur);
        ecrit("bramvale.opt", QByteArray("[general]\r\nzoom=") + c.valeur + "\r\n");
        valeurs().charge(folders.program);
        EXPECT_EQ(valeurs().zoom(), c.zoom);
    }
}

TEST_F(ColorIni, UnreadableFileIsToldAndGivesTheDefaults) {
    // A directory made at the file's path makes the name exist but fail to open as a file.
    ASSERT_TRUE(QDir().mkpath(fichier("color.ini")));
    valeurs().charge(folders.program);
    EXPECT_EQ(presenter.errors(),
              QStringList{QStringLiteral("Erreur lors de l'ouverture du fichier \"color.ini\"")});
    EXPECT_EQ(valeurs().couleurFocus(), rgb(0xD9FFD9));
}
