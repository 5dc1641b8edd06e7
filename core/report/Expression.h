#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The text of a report object, cut into plain text and bracketed expressions:
// "Total : [PrixTotauxAchat]", "[frDBDataSetArticle."PRIX_ACHAT"|monnaie]", "[[" for '['.
namespace report {

struct Segment {
    enum class Genre { Texte, Variable, Champ };
    Genre genre = Genre::Texte;
    QString texte;  // plain text, or the expression as written between the brackets
    QString nom;    // variable name, or the whole `source."CHAMP"` name
    QString source; // field: the binding or handle
    QString champ;  // field: the field name
    QString format; // after '|': "monnaie", "n0".."n4", "date", or empty
};

struct ErreurExpression {
    int colonne = 0; // 1-based, in the line analysed
    QString message;
};

// Cuts a line of text; nullopt-like failure is reported through erreur (returns an empty list
// and sets erreur->message) for an unclosed bracket, an empty name or an unknown format.
std::vector<Segment> analyseTexte(const QString& texte, ErreurExpression* erreur);

bool formatConnu(const QString& format);

// The variables the engine answers itself, after the program's: "PAGE#", "TOTALPAGES", "DATE",
// "HEURE", "LIGNE#", "TITRE", "GROUPE" (compared with regard to case).
const QStringList& variablesMoteur();

// The first lines of a text or picture object that mark it for the program ("[ImgLogo]",
// "[ImgArt]", "[DesigImput]", "[TexteEnTete]", "[TexteFin]"): not expressions.
const QStringList& marqueursObjet();

} // namespace report
