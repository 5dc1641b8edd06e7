/*
 * Helpers for the designer-document tests: builders that fill a text object, a shape or a band and
 * leave every other field at its default, a three-band sample model, raw reads and writes of a
 * file, and a data folder whose report source the checker is given. A test writes the sample
 * model's bytes with ecrit, opens them in a document, and then compares contenu before and after a
 * save. Donnees builds its members in declaration order: the folders first, then the data module
 * on those folders, then the source on that module.
 */
#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "core/report/LecteurModele.h"
#include "core/report/Modele.h"
#include "core/reportsource/SourceBramvale.h"
#include "designer/DocumentConcepteur.h"
#include "tests/support/DataFolder.h"
#include "tests/support/PrintQString.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

// Bytes and dates shown as text in failure messages.
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << b.toStdString() << '"';
}
// Shown to the millisecond, so two dates that differ by less than a second still print differently
// in a failure.
inline void PrintTo(const QDateTime& d, std::ostream* os) {
    *os << d.toString(Qt::ISODateWithMs).toStdString();
}

namespace essai {

// A single line of text; the type keeps the default that report::Objet gives it.
inline report::Objet texte(double x, double y, double l, double h, const QString& t) {
    report::Objet o;
    o.x = x;
    o.y = y;
    o.largeur = l;
    o.hauteur = h;
    o.lignes = {t};
    return o;
}

// A shape has no lines, only a type and a box in millimetres.
inline report::Objet forme(report::TypeObjet type, double x, double y, double l, double h) {
    report::Objet o;
    o.type = type;
    o.x = x;
    o.y = y;
    o.largeur = l;
    o.hauteur = h;
    return o;
}

// The binding defaults to an empty string, which the three-band model uses for every band except
// its data band.
inline report::Bande bande(report::TypeBande type, double hauteur, std::vector<report::Objet> objets,
                           const QString& liaison = QString()) {
    report::Bande b;
    b.type = type;
    b.hauteur = hauteur;
    b.objets = std::move(objets);
    b.liaison = liaison;
    return b;
}

// A small list of suppliers on A4 portrait with 10 mm margins: bands 190 mm wide.
inline report::Modele modele() {
    using report::TypeBande;
    using report::TypeObjet;
    // The page keeps its defaults; the title line is 190 mm wide, which is the 210 mm A4 width
    // less two 10 mm margins.
    report::Modele m;
    m.titre = QStringLiteral("Fournisseurs");
    m.bandes = {
        bande(TypeBande::Titre, 20,
              {texte(10, 2, 50, 8, QStringLiteral("Fournisseurs de [Societe]")),
               forme(TypeObjet::Ligne, 0, 15, 190, 0)}),
        bande(TypeBande::Donnees, 6,
              {texte(1, 0, 60, 5, QStringLiteral("[frDBDataSetFourn.\"NOM\"]")),
               forme(TypeObjet::Cadre, 70, 0, 20, 5)},
              QStringLiteral("frDBDataSetFourn")),
        bande(TypeBande::Resume, 10, {texte(0, 0, 30, 5, QStringLiteral("Page [PAGE#]"))}),
    };
    return m;
}

// An unreadable or missing file gives empty bytes, so it compares equal to an empty file.
inline QByteArray contenu(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT returns only from this helper when the open fails; the test itself goes on, and a
// later comparison then shows the failure.
inline void ecrit(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

// A data folder with its tables, the data module and the report source the checker asks.
struct Donnees {
    // Declared first because dm is built from folders.program and folders.data.
    TestFolders folders;
    TDataModuleBramVale dm{folders.program, folders.data};
    // Holds dm, which is declared before it, so the module is built before the source and
    // destroyed after it.
    reportsource::SourceBramvale source{dm};
};

} // namespace essai
