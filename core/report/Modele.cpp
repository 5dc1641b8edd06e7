/*
 * Gives the page format its sheet size in millimetres and the band and object types the lowercase
 * names that messages use.
 */
#include "core/report/Modele.h"

namespace report {

QSizeF FormatPage::tailleMm() const {
    // A4 is the fallback for any size name other than A5 or Letter, compared case-insensitively.
    QSizeF s(210, 297);
    if (taille.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0) s = QSizeF(148, 210);
    else if (taille.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0) s = QSizeF(215.9, 279.4);
    // Landscape swaps width and height: "a5" in landscape gives 210 × 148.
    return paysage ? s.transposed() : s;
}

QString nomTypeBande(TypeBande t) {
    switch (t) {
    case TypeBande::Titre: return QStringLiteral("titre");
    case TypeBande::EntetePage: return QStringLiteral("entetePage");
    case TypeBande::EnteteColonnes: return QStringLiteral("enteteColonnes");
    case TypeBande::Donnees: return QStringLiteral("donnees");
    case TypeBande::Detail: return QStringLiteral("detail");
    case TypeBande::EnteteGroupe: return QStringLiteral("enteteGroupe");
    case TypeBande::PiedGroupe: return QStringLiteral("piedGroupe");
    case TypeBande::Resume: return QStringLiteral("resume");
    case TypeBande::PiedPage: return QStringLiteral("piedPage");
    }
    // Reached only by a value outside the enumeration, which gets an empty name.
    return QString();
}

QString nomTypeObjet(TypeObjet t) {
    switch (t) {
    case TypeObjet::Texte: return QStringLiteral("texte");
    case TypeObjet::Image: return QStringLiteral("image");
    case TypeObjet::Ligne: return QStringLiteral("ligne");
    case TypeObjet::Cadre: return QStringLiteral("cadre");
    case TypeObjet::CodeBarre: return QStringLiteral("codebarre");
    }
    // Same as for bands: a value outside the enumeration gets an empty name.
    return QString();
}

} // namespace report
