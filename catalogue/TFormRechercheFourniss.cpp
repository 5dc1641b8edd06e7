/*
 * Sets up the shared search window for suppliers and adds no behaviour of its own. One Description
 * gives TFormRecherche three pages on NOM, CODE and VILLE, the same three result columns, and the
 * data module's supplier query and supplier table. It differs from the client search in two
 * values: the code page's fourth value is false, and NOM rather than CODE is the field that places
 * the table on the chosen supplier.
 */
#include "catalogue/TFormRechercheFourniss.h"

#include "core/data/TDataModuleBramVale.h"

// The article search's hints are kept on the pages.
TFormRechercheFourniss::TFormRechercheFourniss(TDataModuleBramVale& donnees, QWidget* parent)
    : TFormRecherche(
          donnees,
          Description{
              QStringLiteral("FormRechercheFourniss"),
              QStringLiteral("Chercher fournisseur"),
              {Page{QStringLiteral("Nom fournisseur"), QStringLiteral("EditNom"),
                    QStringLiteral("Entrez un code article"), false, 21, QStringLiteral("NOM"), true},
               Page{QStringLiteral("Code fournisseur"), QStringLiteral("EditCode"),
                    QStringLiteral("Entrez une référence"), false, 46, QStringLiteral("CODE"), false},
               Page{QStringLiteral("Ville fournisseur"), QStringLiteral("EditVille"),
                    QStringLiteral("Mots séparés par des points virgules ; les différents mots"), false, 46,
                    QStringLiteral("VILLE"), true}},
              {{QStringLiteral("NOM"), QStringLiteral("Nom"), 260},
               {QStringLiteral("CODE"), QStringLiteral("Code"), 100},
               {QStringLiteral("VILLE"), QStringLiteral("Ville"), 0}},
              &donnees.QueryFournisseur,
              &donnees.TableFournisseur,
              QStringLiteral("NOM"),
          },
          parent) {}

TFormRechercheFourniss::~TFormRechercheFourniss() = default;
