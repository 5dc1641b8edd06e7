/*
 * Registers three text styles with the report and keeps the indexes it returns; every text and
 * barcode primitive refers to a style by one of these indexes. A loop then builds the pages from a
 * table of two lines per page. Some values change with the page, so a round trip has to keep each
 * one: only page 2 has rounded frame corners, only page 3 has a fill, and only page 1 has just top
 * and bottom borders. The pictures and the barcode are added to the last page after the loop.
 */
#pragma once

#include "core/report/PageModele.h"

#include <QImage>

// A small built report for the preview, printing and file tests: three A4 pages, each with a
// heading, two lines of text, a frame and a rule; the last one also a picture held in memory, a
// file picture and a barcode.
inline report::PagesEtat pagesExemple() {
    using namespace report;
    PagesEtat e;
    e.titre = QStringLiteral("Liste des articles");
    StyleTexte normal;
    StyleTexte titre;
    titre.police.taille = 14;
    titre.police.gras = true;
    titre.police.couleur = QColor(0x20, 0x40, 0x80);
    titre.alignement = Alignement::Centre;
    titre.vertical = AlignementVertical::Milieu;
    StyleTexte note;
    note.police.nom = QStringLiteral("Courier");
    note.police.italique = true;
    note.police.souligne = true;
    note.alignement = Alignement::Droite;
    note.retour = false;
    // The style index, not a copy of the style, goes into each primitive, so the order of these
    // calls fixes which number each primitive carries.
    const int sNormal = e.style(normal);
    const int sTitre = e.style(titre);
    const int sNote = e.style(note);

    const QStringList lignes[3] = {
        {QStringLiteral("Marteau"), QStringLiteral("Tournevis")},
        {QStringLiteral("Clou de 40"), QStringLiteral("Clou de 60")},
        {QStringLiteral("Vis à bois"), QStringLiteral("Écrou \"papillon\"")},
    };
    for (int n = 0; n < 3; ++n) {
        Page p;
        p.taille = QSizeF(210, 297);
        p.primitives.push_back(
            PrimTexte{QRectF(15, 12, 180, 9), QStringLiteral("Liste des articles"), sTitre});
        p.primitives.push_back(PrimTrait{QLineF(15, 23, 195, 23), 0.5, QColor(0, 0, 0)});
        for (int i = 0; i < 2; ++i)
            p.primitives.push_back(PrimTexte{QRectF(20, 40 + 100 * i, 80, 6), lignes[n][i], sNormal});
        PrimCadre cadre;
        cadre.rect = QRectF(15, 30, 180, 230);
        cadre.rayon = n == 1 ? 3 : 0;
        cadre.epaisseur = 0.3;
        cadre.trait = QColor(0, 0, 0);
        // A default QColor is invalid and means no fill, so pages 1 and 2 are saved without a
        // background.
        cadre.fond = n == 2 ? QColor(250, 250, 200) : QColor();
        cadre.bordures = n == 0 ? (BordureHaut | BordureBas) : BordureTout;
        p.primitives.push_back(cadre);
        p.primitives.push_back(
            PrimTexte{QRectF(150, 280, 45, 5), QStringLiteral("Page %1 / 3").arg(n + 1), sNote});
        e.pages.push_back(std::move(p));
    }
    QImage rouge(4, 3, QImage::Format_ARGB32);
    rouge.fill(QColor(200, 20, 20));
    // One half-transparent blue pixel in a red picture, so a round trip that lost alpha or moved
    // pixels would fail.
    rouge.setPixelColor(0, 0, QColor(0, 0, 255, 128));
    Page& derniere = e.pages.back();
    derniere.primitives.push_back(
        PrimImage{QRectF(120, 40, 40, 30), ImageEtat::depuisImage(rouge, QString()), false});
    derniere.primitives.push_back(PrimImage{
        QRectF(120, 80, 40, 30), ImageEtat::depuisFichier(QStringLiteral("/donnees/logo.jpg")), true});
    derniere.primitives.push_back(
        PrimCodeBarre{QRectF(20, 200, 60, 15), QStringLiteral("ART-0042"), true, sNote});
    return e;
}
