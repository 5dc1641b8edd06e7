/*
 * Converts colours between the text forms of color.ini and 0x00RRGGBB. couleurDepuisTexte tries a
 * standard name first, then "$" hexadecimal, then decimal, and both numeric forms go through
 * fromFileValue, which rejects values above 0xFFFFFF and swaps red and blue. texteDeCouleur goes
 * the other way and prefers a name to the "$" form. lireCouleur falls back to the option's default
 * text when the stored text does not parse, and the programDir overloads open color.ini for that
 * one call.
 */
#include "core/settings/ColorIni.h"

#include "shared/settings/ProgramFolder.h"

#include <array>

namespace settings {

namespace {

// One standard colour name and its value in the file's blue-green-red order.
struct Named {
    const char* name;
    quint32 bgr; // as the file holds it: 0x00BBGGRR
};

// The standard colour names, in the order a colour with two names is written back by.
constexpr std::array<Named, 22> kNames{{
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},
}};

// Red and blue change places between the file's form and ours; the same swap goes both ways.
quint32 swapRedBlue(quint32 c) {
    // The low and high bytes trade places and the middle byte stays, so applying it twice gives
    // the value back: clRed's 0x0000FF becomes 0xFF0000, and 0xFF0000 becomes 0x0000FF again. Any
    // top byte is dropped.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Used to check each character, so a "$" text is accepted only when every character after the "$"
// is a hexadecimal digit.
bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Example: "$000000FF" gives v = 0xFF and returns 0xFF0000 (red). "$80000005" gives a value above
// 0xFFFFFF and returns nullopt.
std::optional<quint32> fromFileValue(quint64 v) {
    // A high byte other than 0 means a system or palette colour, which has no fixed value.
    if (v > 0xFFFFFF) return std::nullopt;
    return swapRedBlue(quint32(v));
}

} // namespace

QString cheminCouleurs(const QString& programDir) {
    return fileInFolder(programDir, QString::fromLatin1(kFichierCouleurs));
}

// Names are matched first and without regard to case, so "CLRED" gives 0xFF0000. Surrounding
// spaces are ignored.
std::optional<quint32> couleurDepuisTexte(const QString& texte) {
    const QString t = texte.trimmed();
    for (const Named& n : kNames)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return swapRedBlue(n.bgr);
    bool ok = false;
    if (t.startsWith(u'$')) {
        const QString digits = t.mid(1);
        // A lone "$", or more than eight digits, is rejected. Eight digits at most always fit in
        // 64 bits.
        if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
        for (QChar c : digits)
            if (!isHexDigit(c)) return std::nullopt;
        const quint64 v = digits.toULongLong(&ok, 16);
        return ok ? fromFileValue(v) : std::nullopt;
    }
    // An empty or all-space text matches none of the forms.
    if (t.isEmpty()) return std::nullopt;
    // Only the digits 0 to 9 are allowed, with no sign. For example, "255" reads as 0x0000FF in
    // file order and returns 0xFF0000.
    for (QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    // A decimal number too long for 64 bits leaves ok false and gives nullopt. Values above
    // 0xFFFFFF are then rejected by fromFileValue.
    const quint64 v = t.toULongLong(&ok, 10);
    return ok ? fromFileValue(v) : std::nullopt;
}

// The top byte of rgb is masked off first. Example: 0x123456 becomes bgr 0x563412, which has no
// name, so "$00563412" is returned.
QString texteDeCouleur(quint32 rgb) {
    const quint32 bgr = swapRedBlue(rgb & 0xFFFFFF);
    // The first match in kNames wins. 0xC0C0C0 is written as clSilver and never clLtGray, and
    // 0x808080 is written as clGray and never clDkGray.
    for (const Named& n : kNames)
        if (n.bgr == bgr) return QLatin1String(n.name);
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

// A missing key reads as the default text. Stored text that does not parse is replaced by the
// parsed default, which must itself be a valid colour text.
quint32 lireCouleur(IniFile& f, const ColourOption& o) {
    const QString texte = f.readString(s(o.section), s(o.key), s(o.defaut));
    if (const auto c = couleurDepuisTexte(texte)) return *c;
    return *couleurDepuisTexte(s(o.defaut));
}

void ecrireCouleur(IniFile& f, const ColourOption& o, quint32 rgb) {
    f.writeString(s(o.section), s(o.key), texteDeCouleur(rgb));
}

// Opens color.ini for this single read.
quint32 lireCouleur(const QString& programDir, const ColourOption& o) {
    IniFile f(cheminCouleurs(programDir));
    return lireCouleur(f, o);
}

// Opens color.ini for this single write.
void ecrireCouleur(const QString& programDir, const ColourOption& o, quint32 rgb) {
    IniFile f(cheminCouleurs(programDir));
    ecrireCouleur(f, o, rgb);
}

} // namespace settings
