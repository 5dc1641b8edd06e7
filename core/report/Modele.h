#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

// A report template as the engine reads it: a page format and a list of bands holding objects.
// Lengths are millimetres; object positions are relative to their band's top-left corner.
// The file form of this model is described in docs/templates.md.
namespace report {

enum class TypeBande { Titre, EntetePage, EnteteColonnes, Donnees, Detail, EnteteGroupe, PiedGroupe, Resume, PiedPage };
enum class TypeObjet { Texte, Image, Ligne, Cadre, CodeBarre };
enum class Alignement { Gauche, Centre, Droite, Justifie };
enum class AlignementVertical { Haut, Milieu, Bas };

// Which sides of a text object get a line.
enum Bordure : unsigned { BordureAucune = 0, BordureGauche = 1, BordureHaut = 2, BordureDroite = 4, BordureBas = 8, BordureTout = 15 };

struct Police {
    QString nom = QStringLiteral("Arial");
    double taille = 10; // points
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    QColor couleur = QColor(0, 0, 0);
    bool operator==(const Police&) const = default;
};

struct Objet {
    TypeObjet type = TypeObjet::Texte;
    QString nom;
    double x = 0, y = 0, largeur = 0, hauteur = 0;
    // The text (memo) of the object; for a picture, its memo (a marker on the first line).
    QStringList lignes;
    Police police;
    Alignement alignement = Alignement::Gauche;
    AlignementVertical vertical = AlignementVertical::Haut;
    bool retour = true; // word wrap
    bool etire = false; // grows with its text
    unsigned bordures = BordureAucune;
    double epaisseur = 0.2;
    QColor couleurTrait = QColor(0, 0, 0);
    QColor fond; // invalid: transparent
    double rayon = 0;     // frame corners
    QString fichier;      // picture shown when the program supplies none
    bool proportions = true;
    bool lisible = true;  // barcode: the text under the bars
    int ligneSource = 0;  // line of the file, for messages (0 when built in code)
    // The same object wherever it was read from: ligneSource is left out.
    bool operator==(const Objet& o) const;
};

struct Bande {
    TypeBande type = TypeBande::Donnees;
    double hauteur = 0;
    std::vector<Objet> objets;
    QString liaison;   // data and detail bands
    QString condition; // group headers: an expression
    bool nouvellePage = false;
    bool surPremierePage = true; // page header and footer
    bool etire = false;
    int ligneSource = 0;
    // The same band wherever it was read from: ligneSource is left out.
    bool operator==(const Bande& o) const;
};

struct FormatPage {
    QString taille = QStringLiteral("A4"); // "A4", "A5", "Letter"
    bool paysage = false;
    double margeGauche = 10, margeHaut = 10, margeDroite = 10, margeBas = 10;
    // The sheet in millimetres, orientation applied; an unknown size gives A4.
    QSizeF tailleMm() const;
    bool operator==(const FormatPage&) const = default;
};

struct Modele {
    static constexpr int kVersion = 1;
    int version = kVersion;
    QString titre;
    FormatPage page;
    std::vector<Bande> bandes;
    QString fichier; // the file it was read from, for messages
    // The same template wherever it was read from: fichier is left out.
    bool operator==(const Modele& o) const {
        return version == o.version && titre == o.titre && page == o.page && bandes == o.bandes;
    }
};

inline bool Objet::operator==(const Objet& o) const {
    return type == o.type && nom == o.nom && x == o.x && y == o.y && largeur == o.largeur &&
           hauteur == o.hauteur && lignes == o.lignes && police == o.police && alignement == o.alignement &&
           vertical == o.vertical && retour == o.retour && etire == o.etire && bordures == o.bordures &&
           epaisseur == o.epaisseur && couleurTrait == o.couleurTrait && fond == o.fond && rayon == o.rayon &&
           fichier == o.fichier && proportions == o.proportions && lisible == o.lisible;
}

inline bool Bande::operator==(const Bande& o) const {
    return type == o.type && hauteur == o.hauteur && objets == o.objets && liaison == o.liaison &&
           condition == o.condition && nouvellePage == o.nouvellePage &&
           surPremierePage == o.surPremierePage && etire == o.etire;
}

// The band and object names used in messages ("bande 3 (donnees), objet 2").
QString nomTypeBande(TypeBande t);
QString nomTypeObjet(TypeObjet t);

} // namespace report
