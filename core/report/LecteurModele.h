#pragma once

#include "core/report/Modele.h"

#include <QByteArray>
#include <QString>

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

} // namespace report
