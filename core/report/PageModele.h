#pragma once

#include "core/report/ImageEtat.h"
#include "core/report/Modele.h"

#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

// The pages of a built report: per page, the drawing primitives in millimetres from the
// sheet's top-left corner. Drawn by Rendu onto a preview, a printer or a PDF, and dumped as
// text for the expected-output tests.
namespace report {

struct StyleTexte {
    Police police;
    Alignement alignement = Alignement::Gauche;
    AlignementVertical vertical = AlignementVertical::Haut;
    bool retour = true;
    bool operator==(const StyleTexte&) const = default;
};

struct PrimTexte {
    QRectF rect;
    QString texte;
    int style = 0; // into PagesEtat::styles
};
struct PrimTrait {
    QLineF ligne;
    double epaisseur = 0.2;
    QColor couleur;
};
struct PrimCadre {
    QRectF rect;
    double rayon = 0;
    double epaisseur = 0.2;
    QColor trait;       // invalid: no outline
    QColor fond;        // invalid: transparent
    unsigned bordures = BordureTout;
};
struct PrimImage {
    QRectF rect;
    std::shared_ptr<const ImageEtat> image;
    bool proportions = true;
};
struct PrimCodeBarre {
    QRectF rect;
    QString donnees;
    bool lisible = true;
    int style = 0; // font of the text under the bars
};

using Primitive = std::variant<PrimTexte, PrimTrait, PrimCadre, PrimImage, PrimCodeBarre>;

struct Page {
    QSizeF taille; // mm
    std::vector<Primitive> primitives;
};

struct PagesEtat {
    QString titre;
    std::vector<StyleTexte> styles;
    std::vector<Page> pages;

    // The index of a style, added when new.
    int style(const StyleTexte& s);
    // One line per primitive ("page 1", "texte 10.0 20.0 50.0 5.0 \"Total\""), coordinates to
    // 0.1 mm: what the expected-output files hold.
    QString texte() const;
    // The text primitives of a page, top to bottom then left to right, as rows of cells: what
    // the comma-separated export writes.
    std::vector<QStringList> lignesTexte(int page) const;
};

} // namespace report
