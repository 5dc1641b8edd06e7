#include "exchange/Delimite.h"

namespace echange {
namespace {

// A line holds no line end: a value that has one would cut its record in two when read back,
// so each CR LF, CR or LF of a value is written as one space.
void ajouteSansFinDeLigne(QString& ligne, QStringView valeur, QChar delimiteur, bool double_) {
    for (qsizetype i = 0; i < valeur.size(); ++i) {
        QChar c = valeur[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < valeur.size() && valeur[i + 1] == QLatin1Char('\n')) ++i;
            c = QLatin1Char(' ');
        }
        ligne += c;
        // The space that stands for a line end is doubled too when the delimiter is a space.
        if (double_ && c == delimiteur) ligne += c;
    }
}

// A separator equal to the delimiter leaves no way to tell one from the other: the values are
// then written bare and read back split at every separator.
bool sansDelimiteur(const FormatDelimite& f) {
    return f.delimiteur == f.separateur;
}

void ajouteValeur(QString& ligne, QStringView valeur, const FormatDelimite& f) {
    if (sansDelimiteur(f)) {
        ajouteSansFinDeLigne(ligne, valeur, f.delimiteur, false);
        return;
    }
    ligne += f.delimiteur;
    ajouteSansFinDeLigne(ligne, valeur, f.delimiteur, true);
    ligne += f.delimiteur;
}

qsizetype longueurPrevue(const QStringList& valeurs) {
    qsizetype n = 0;
    for (const QString& v : valeurs)
        n += v.size() + 3;
    return n;
}

// The spaces around a piece go, but never the delimiter itself, even when it is a blank.
QStringView sansEspaces(QStringView piece, QChar delimiteur) {
    qsizetype debut = 0, fin = piece.size();
    while (debut < fin && piece[debut].isSpace() && piece[debut] != delimiteur)
        ++debut;
    while (fin > debut && piece[fin - 1].isSpace() && piece[fin - 1] != delimiteur)
        --fin;
    return piece.sliced(debut, fin - debut);
}

QString valeurDe(QStringView brute, const FormatDelimite& f) {
    QStringView piece = sansEspaces(brute, f.delimiteur);
    if (sansDelimiteur(f) || piece.isEmpty() || piece.front() != f.delimiteur) return piece.toString();
    // The enclosing delimiters go. A piece whose closing delimiter is missing (an unbalanced
    // line) keeps its last character: it is data, not a delimiter.
    piece = piece.sliced(1);
    if (!piece.isEmpty() && piece.back() == f.delimiteur) piece.chop(1);
    QString valeur;
    valeur.reserve(piece.size());
    for (qsizetype i = 0; i < piece.size(); ++i) {
        valeur += piece[i];
        if (piece[i] == f.delimiteur && i + 1 < piece.size() && piece[i + 1] == f.delimiteur) ++i;
    }
    return valeur;
}

} // namespace

FormatDelimite FormatDelimite::depuis(const QString& delimiteur, const QString& separateur) {
    FormatDelimite f;
    if (!delimiteur.isEmpty()) f.delimiteur = delimiteur.front();
    if (!separateur.isEmpty()) f.separateur = separateur.front();
    return f;
}

QString ecritLigne(const QStringList& valeurs, const FormatDelimite& f) {
    QString ligne;
    ligne.reserve(longueurPrevue(valeurs));
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
        if (i > 0) ligne += f.separateur;
        ajouteValeur(ligne, valeurs[i], f);
    }
    return ligne;
}

QString ecritEntete(const QStringList& noms, const FormatDelimite& f) {
    QString ligne;
    ligne.reserve(longueurPrevue(noms));
    for (const QString& nom : noms) {
        ajouteValeur(ligne, nom, f);
        ligne += f.separateur;
    }
    return ligne;
}

QStringList decoupeLigne(QStringView ligne, const FormatDelimite& f) {
    QStringList pieces;
    const bool delimite = !sansDelimiteur(f);
    bool dedans = false;
    qsizetype debut = 0;
    for (qsizetype i = 0; i < ligne.size(); ++i) {
        const QChar c = ligne[i];
        if (delimite && c == f.delimiteur) {
            dedans = !dedans;
        } else if (c == f.separateur && !dedans) {
            pieces << valeurDe(ligne.sliced(debut, i - debut), f);
            debut = i + 1;
        }
    }
    pieces << valeurDe(ligne.sliced(debut), f);
    return pieces;
}

} // namespace echange
