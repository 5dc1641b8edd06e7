/*
 * Builds the imputation pair query on the base dialog, whose value box has no number mode, so
 * every value is appended between quotes.
 */
#include "history/TFormFiltreRequeteImput.h"

#include "core/data/TDataModuleBramVale.h"

TFormFiltreRequeteImput::TFormFiltreRequeteImput(TDataModuleBramVale& donnees, QWidget* parent)
    : TFormFiltreRequete(donnees, varianteImputations(donnees), parent) {
    setObjectName(QStringLiteral("FormFiltreRequeteImput"));
}

TFormFiltreRequete::Variante
TFormFiltreRequeteImput::varianteImputations(const TDataModuleBramVale& donnees) {
    return {QStringLiteral("Requête imputations"),
            donnees.fichierReqImp(),
            {{QStringLiteral("Article"), Genre::Majuscules},
             {QStringLiteral("Imputation"), Genre::Texte},
             {QStringLiteral("ParDefaut"), Genre::CasseInchangee}}};
}
