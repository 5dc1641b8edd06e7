/*
 * Sets up the shared search window for clients and adds no behaviour of its own. One Description
 * gives TFormRecherche three search pages, each bound to an edit and to a client field (NOM, CODE,
 * VILLE), and three result columns over the same fields. It also gives the data module's client
 * query and client table, and CODE as the field that places the table on the chosen client.
 */
#include "catalogue/TFormRechercheClient.h"

#include "core/data/TDataModuleBramVale.h"

// The article search's hints are kept on the pages.
TFormRechercheClient::TFormRechercheClient(TDataModuleBramVale& donnees, QWidget* parent)
    : TFormRecherche(
          donnees,
          Description{
              QStringLiteral("FormRechercheClient"),
              QStringLiteral("Recherche client"),
              {Page{QStringLiteral("Nom client"), QStringLiteral("EditNom"),
                    QStringLiteral("Entrez un code article"), false, 21, QStringLiteral("NOM"), true},
               Page{QStringLiteral("Code client"), QStringLiteral("EditCode"),
                    QStringLiteral("Entrez une référence"), true, 46, QStringLiteral("CODE"), false},
               Page{QStringLiteral("Ville client"), QStringLiteral("EditVille"),
                    QStringLiteral("Mots séparés par des points virgules ; les différents mots"), false, 46,
                    QStringLiteral("VILLE"), true}},
              {{QStringLiteral("NOM"), QStringLiteral("Nom"), 260},
               {QStringLiteral("CODE"), QStringLiteral("Code"), 100},
               {QStringLiteral("VILLE"), QStringLiteral("Ville"), 0}},
              &donnees.QueryClient,
              &donnees.TableClients,
              QStringLiteral("CODE"),
          },
          parent) {}

TFormRechercheClient::~TFormRechercheClient() = default;
