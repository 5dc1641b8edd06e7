/*
 * Builds the history query dialog: the article dialog with its date box, yes/no choice and number
 * mode, given through the protected article constructor a variant of its own. That variant holds
 * the "Requête historique" caption, the data module's history query file and the history fields.
 * Subdivision and Coefficient are number fields here, so their values are appended without quotes.
 */
#include "history/TFormFiltreRequeteArtHistorique.h"

#include "core/data/TDataModuleBramVale.h"

TFormFiltreRequeteArtHistorique::TFormFiltreRequeteArtHistorique(TDataModuleBramVale& donnees,
                                                                 QWidget* parent)
    : TFormFiltreRequeteArt(donnees, varianteHistorique(donnees), parent) {
    setObjectName(QStringLiteral("FormFiltreRequeteArtHistorique"));
}

TFormFiltreRequete::Variante
TFormFiltreRequeteArtHistorique::varianteHistorique(const TDataModuleBramVale& donnees) {
    using G = Genre;
    // A single date field, Date_mouvement, and no yes/no field, so the yes/no choice is never
    // shown in this variant.
    return {QStringLiteral("Requête historique"),
            donnees.fichierReqHist(),
            {{QStringLiteral("Code_Article"), G::Majuscules},
             {QStringLiteral("Lieu"), G::Majuscules},
             {QStringLiteral("Imputation"), G::Texte},
             {QStringLiteral("Famille"), G::Majuscules},
             {QStringLiteral("Fournisseur"), G::Majuscules},
             {QStringLiteral("Mouvement"), G::Texte},
             {QStringLiteral("Date_mouvement"), G::Date},
             {QStringLiteral("Quantite"), G::Nombre},
             {QStringLiteral("Prix_Pondere"), G::Nombre},
             {QStringLiteral("Joker"), G::Texte},
             {QStringLiteral("Designation"), G::Texte},
             {QStringLiteral("Prix_Achat"), G::Nombre},
             {QStringLiteral("Prix_Standard"), G::Nombre},
             {QStringLiteral("Prix_HT"), G::Nombre},
             {QStringLiteral("Subdivision"), G::Nombre},
             {QStringLiteral("Coefficient"), G::Nombre},
             {QStringLiteral("Reference"), G::Majuscules}}};
}
