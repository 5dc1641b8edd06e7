/*
 * Parses the text of a template element into literal and bracketed segments, and lists the
 * formats, engine variables and object markers that templates may name. analyseTexte scans the
 * text once: plain characters accumulate until a '[' opens an expression, "[[" stands for a
 * literal '[', and an expression may end in "|format" checked by formatConnu. decoupeChamp then
 * tells a quoted field reference from a variable. On the first fault the result is an empty vector
 * and erreur gets the one-based column of the opening '[' and a message; on success erreur is
 * reset.
 */
#include "core/report/Expression.h"

#include <QStringList>

namespace report {

// Exact, case-sensitive match: "N2" is unknown, though analyseTexte trims spaces around the format
// before asking.
bool formatConnu(const QString& format) {
    static const QStringList connus = {QStringLiteral("monnaie"), QStringLiteral("n0"), QStringLiteral("n1"),
                                       QStringLiteral("n2"),      QStringLiteral("n3"), QStringLiteral("n4"),
                                       QStringLiteral("date")};
    return connus.contains(format);
}

// Each of these lists is one static built on first use and returned by reference.
const QStringList& variablesMoteur() {
    static const QStringList noms = {QStringLiteral("PAGE#"),  QStringLiteral("TOTALPAGES"),
                                     QStringLiteral("DATE"),   QStringLiteral("HEURE"),
                                     QStringLiteral("LIGNE#"), QStringLiteral("TITRE"),
                                     QStringLiteral("GROUPE")};
    return noms;
}

const QStringList& marqueursObjet() {
    static const QStringList marqueurs = {QStringLiteral("[ImgLogo]"), QStringLiteral("[ImgArt]"),
                                          QStringLiteral("[DesigImput]"), QStringLiteral("[TexteEnTete]"),
                                          QStringLiteral("[TexteFin]")};
    return marqueurs;
}

namespace {

// `source."CHAMP"` or a plain name. A name with a dot but no quoted field is a variable
// ("PAGE#" has none; "Societe" neither).
bool decoupeChamp(const QString& nom, QString& source, QString& champ) {
    const int point = nom.indexOf(QStringLiteral(".\""));
    // point must be above zero so a source precedes the dot, and the size test leaves at least one
    // character between the quotes: for Art."PRIX" point is 3 and size 10, so source is "Art" and
    // champ is mid(5, 4), "PRIX".
    if (point <= 0 || !nom.endsWith(QLatin1Char('"')) || nom.size() < point + 4) return false;
    source = nom.left(point).trimmed();
    champ = nom.mid(point + 2, nom.size() - point - 3);
    // A quote inside the field, as in A."B"C", makes the whole name a variable instead.
    return !source.isEmpty() && !champ.isEmpty() && !champ.contains(QLatin1Char('"'));
}

} // namespace

std::vector<Segment> analyseTexte(const QString& texte, ErreurExpression* erreur) {
    std::vector<Segment> segments;
    QString courant;
    // Any fault discards the segments gathered so far; since an empty text also yields an empty
    // vector, only erreur tells the two apart.
    auto fail = [&](int colonne, const QString& message) {
        if (erreur) *erreur = {colonne, message};
        return std::vector<Segment>{};
    };
    // Flushes the pending literal as a segment with only texte set; called before each expression
    // and at the end so literals keep their order among expressions.
    auto ferme = [&] {
        if (courant.isEmpty()) return;
        Segment s;
        s.texte = courant;
        segments.push_back(std::move(s));
        courant.clear();
    };
    for (int i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (c != QLatin1Char('[')) {
            courant += c;
            continue;
        }
        // A doubled bracket is one literal '[': "a[[b" yields the single literal "a[b".
        if (i + 1 < texte.size() && texte.at(i + 1) == QLatin1Char('[')) {
            courant += c;
            ++i;
            continue;
        }
        // Quotes may hold a ']' in a field name no table has, so the first ']' outside quotes
        // closes the expression.
        int fin = -1;
        bool entreGuillemets = false;
        for (int j = i + 1; j < texte.size(); ++j) {
            const QChar d = texte.at(j);
            // An unmatched quote keeps every later ']' inside quotes, so the text ends up reported
            // as an unclosed bracket.
            if (d == QLatin1Char('"')) entreGuillemets = !entreGuillemets;
            else if (d == QLatin1Char(']') && !entreGuillemets) {
                fin = j;
                break;
            }
        }
        if (fin < 0) return fail(i + 1, QStringLiteral("crochet non fermé"));
        const QString dedans = texte.mid(i + 1, fin - i - 1);
        QString nom = dedans;
        QString format;
        // Only the last '|' counts, and only when no quote follows it: [Art."PRIX"|n2] splits into
        // Art."PRIX" and n2, while [Art."A|B"] keeps the whole as the name.
        const int barre = dedans.lastIndexOf(QLatin1Char('|'));
        if (barre >= 0 && dedans.indexOf(QLatin1Char('"'), barre) < 0) {
            nom = dedans.left(barre);
            format = dedans.mid(barre + 1).trimmed();
            if (!formatConnu(format))
                return fail(i + 1, QStringLiteral("format inconnu \"%1\"").arg(format));
        }
        nom = nom.trimmed();
        if (nom.isEmpty()) return fail(i + 1, QStringLiteral("expression vide"));
        ferme();
        Segment s;
        // texte keeps the bracket's raw content, format included, while nom is trimmed and without
        // the format.
        s.texte = dedans;
        s.nom = nom;
        s.format = format;
        s.genre = decoupeChamp(nom, s.source, s.champ) ? Segment::Genre::Champ : Segment::Genre::Variable;
        segments.push_back(std::move(s));
        // Jumps to the closing ']'; the loop's increment resumes just after it.
        i = fin;
    }
    ferme();
    if (erreur) *erreur = {};
    return segments;
}

} // namespace report
