/*
 * Opens the units reference window, with no code of its own beyond its settings. A fixed
 * Description gives FenetreReference the unit table, two editable columns, an .frf print template
 * with its preview hint, the help page, and the data module's delete check and delete. After that,
 * the grid is built with no extra row and finished.
 */
#include "catalogue/TFormUnite.h"

#include "core/data/TDataModuleBramVale.h"

namespace {

FenetreReference::Description description() {
    FenetreReference::Description d;
    d.nomForme = QStringLiteral("FormUnite");
    d.titreInitial = QStringLiteral("Gestion unité");
    d.table = &TDataModuleBramVale::TableUnit;
    d.modele = QStringLiteral("\\unit.frf");
    d.indiceVoirImp = QStringLiteral("Visualise l'impression suivant le filtre");
    d.pageAide = QStringLiteral("html/unite.htm");
    d.marque = shell::Fenetre::Unites;
    d.controleSuppression = &TDataModuleBramVale::ControleSuppressionUnite;
    d.suppression = &TDataModuleBramVale::SupprimeUnite;
    d.effacerCache = true;
    d.colonnes = {{QStringLiteral("Unite"), QStringLiteral("Unité"), false},
                  {QStringLiteral("Designation"), QStringLiteral("Désignation"), false}};
    return d;
}

} // namespace

TFormUnite::TFormUnite(TDataModuleBramVale& donnees, QWidget* parent)
    : FenetreReference(donnees, description(), parent) {
    construitGrille();
    termine();
}
