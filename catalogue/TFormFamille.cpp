/*
 * Builds the article family window as a location window on the family table. The description gives
 * the window its print model, help page, mark, delete check and deletion, and a grid of two
 * columns: the family code, then its designation.
 */
#include "catalogue/TFormFamille.h"

#include "core/data/TDataModuleBramVale.h"

namespace {

FenetreReference::Description description() {
    FenetreReference::Description d;
    d.nomForme = QStringLiteral("FormFamille");
    d.titreInitial = QStringLiteral("Gestion famille");
    d.prefixeTitre = QStringLiteral("Gestion famille : ");
    d.table = &TDataModuleBramVale::TableFamille;
    d.modele = QStringLiteral("\\famille.frf");
    d.indiceVoirImp = QStringLiteral("Visualise l'impression suivant le filtre");
    d.pageAide = QStringLiteral("html/Famille.htm");
    d.marque = shell::Fenetre::Familles;
    d.controleSuppression = &TDataModuleBramVale::ControleSuppressionFamille;
    d.suppression = &TDataModuleBramVale::SupprimeFamille;
    d.effacerCache = true;
    d.colonnes = {{QStringLiteral("Famille"), QStringLiteral("Famille"), true},
                  {QStringLiteral("Designation"), QStringLiteral("Désignation"), false}};
    return d;
}

} // namespace

// The description is built anew for each window and handed by value to the location window's
// protected constructor, which builds the grid and then calls termine.
TFormFamille::TFormFamille(TDataModuleBramVale& donnees, QWidget* parent)
    : TFormLieu(donnees, description(), parent) {}
