#include "designer/DocumentConcepteurPresse.h"

#include "core/report/ErreurEtat.h"
#include "core/report/LecteurModele.h"

namespace concepteur::presse {

namespace {

// The band that carries the objects: one the reader accepts without a binding or condition.
constexpr report::TypeBande kBandePresse = report::TypeBande::Resume;

} // namespace

QByteArray ecritObjets(const std::vector<report::Objet>& objets) {
    report::Modele m;
    report::Bande b;
    b.type = kBandePresse;
    b.hauteur = 1;
    b.objets = objets;
    m.bandes.push_back(std::move(b));
    return report::ecritModele(m);
}

std::vector<report::Objet> lisObjets(const QByteArray& texte) {
    try {
        const report::Modele m = report::lisModeleTexte(texte, QString());
        if (m.bandes.size() != 1 || m.bandes.front().type != kBandePresse) return {};
        return m.bandes.front().objets;
    } catch (const report::ErreurEtat&) {
        return {};
    }
}

} // namespace concepteur::presse
