#pragma once

#include "core/report/Modele.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace report {

class SourceEtat;

// Reads a template file; raises ErreurEtat naming the file and the line and column (syntax,
// truncated file, unknown key or band type, bad value) or the band and object. Files larger
// than kTailleMax are refused.
Modele lisModele(const QString& chemin);
Modele lisModeleTexte(const QByteArray& texte, const QString& nomFichier);
constexpr qint64 kTailleMax = 8 * 1024 * 1024;

// Writes the template back in its file form (the designer saves through it); stable key order.
QByteArray ecritModele(const Modele& m);

// Checks every binding, field and variable the template names against the source, and every
// expression's syntax; raises ErreurEtat naming the template, the band and the object. The
// source is not const because looking a binding up is not.
void valideModele(const Modele& m, SourceEtat& source);

// One refusal of the checker: the band and object it concerns (objet -1: the band itself; both
// -1: the template as a whole) and the message, worded as valideModele raises it.
struct RefusModele {
    int bande = -1;
    int objet = -1;
    QString message;
};
// Every refusal, in the order of the template, instead of the first one: those of valideModele,
// and before them, band by band, what the reader would refuse in the file the model writes (a
// data band without its binding, a band taller than the page, a negative position...).
std::vector<RefusModele> verifieModele(const Modele& m, SourceEtat& source);
// Only what the reader would refuse; no source needed.
std::vector<RefusModele> verifieForme(const Modele& m);

} // namespace report
