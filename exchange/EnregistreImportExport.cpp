#include "exchange/EnregistreImportExport.h"

#include "catalogue/TFenetreArticles.h"
#include "core/shell/Commandes.h"
#include "exchange/TFormImportExport.h"
#include "history/TFenetreHistorique.h"

void enregistreImportExport(TDataModuleBramVale& data) {
    // From the main menu, both pages; from the article and history windows, the export of their
    // own table alone.
    shell::commandes().enregistre(shell::Commande::ImportExport, [&data] { ouvreImportExport(data); });
    const auto exporte = [&data](const QString& appelant) { ouvreImportExport(data, appelant); };
    TFenetreArticles::EchangeDonnees = exporte;
    TFenetreHistorique::EchangeDonnees = exporte;
}
