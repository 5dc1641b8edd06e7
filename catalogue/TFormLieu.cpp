/*
 * Builds the location window, and lets other windows reuse it on another table through the
 * protected constructor, which takes their description. Both constructors build the grid and then
 * call termine. The title is a stored prefix, changeable through setTitreFenetre, passed to
 * titreCompte.
 */
#include "catalogue/TFormLieu.h"

#include "core/data/TDataModuleBramVale.h"

namespace {

FenetreReference::Description description() {
    FenetreReference::Description d;
    d.nomForme = QStringLiteral("FormLieu");
    d.titreInitial = QStringLiteral("GESTION  Lieu");
    d.prefixeTitre = QStringLiteral("GESTION LIEU : ");
    d.table = &TDataModuleBramVale::TableLieu;
    d.modele = QStringLiteral("\\lieu.frf");
    d.indiceVoirImp = QStringLiteral("Visualise l'impression suivant le filtre");
    d.pageAide = QStringLiteral("html/lieu.htm");
    d.marque = shell::Fenetre::Lieux;
    d.controleSuppression = &TDataModuleBramVale::ControleSuppressionLieu;
    d.suppression = &TDataModuleBramVale::SupprimeLieu;
    d.effacerCache = true;
    d.colonnes = {{QStringLiteral("Lieu"), QStringLiteral("Lieu"), true},
                  {QStringLiteral("Designation"), QStringLiteral("Désignation"), false}};
    return d;
}

} // namespace

TFormLieu::TFormLieu(TDataModuleBramVale& donnees, QWidget* parent)
    : TFormLieu(donnees, description(), parent) {}

TFormLieu::TFormLieu(TDataModuleBramVale& donnees, Description d, QWidget* parent)
    : FenetreReference(donnees, std::move(d), parent), titreFenetre_(description_.prefixeTitre) {
    construitGrille();
    termine();
}

void TFormLieu::setTitreFenetre(const QString& titre) {
    // A new title shows at once, with the record position after it.
    titreFenetre_ = titre;
    AfficheTitre();
}

void TFormLieu::AfficheTitre() {
    setWindowTitle(titreCompte(titreFenetre_));
}
