/*
 * Turns a window name or a template file name into a Fenetre. prepare then sets the data module's
 * fields as that window would before printing the template. Automatique is first resolved from the
 * template name, and anything unrecognised becomes Aucune, which leaves the module unchanged.
 */
#include "tools/bramvale-report/ContexteImpression.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/reportsource/EtatStockImputation.h"
#include "core/settings/RecordFiles.h"
#include "history/ImpressionHistorique.h"

#include <QFileInfo>

namespace contexte {

// The match is exact and case-sensitive. An unknown name returns Aucune and sets *ok to false, and
// ok may be null.
Fenetre depuisNom(const QString& nom, bool* ok) {
    static const std::pair<const char*, Fenetre> noms[] = {
        {"aucune", Fenetre::Aucune},         {"historique", Fenetre::Historique},
        {"articles", Fenetre::Articles},     {"etatstock", Fenetre::EtatStock},
        {"imputation", Fenetre::Imputation}, {"commandes", Fenetre::Commandes},
        {"facture", Fenetre::Facture},       {"auto", Fenetre::Automatique},
        {"reception", Fenetre::Reception},
    };
    for (const auto& [n, f] : noms)
        if (nom == QLatin1String(n)) {
            if (ok) *ok = true;
            return f;
        }
    if (ok) *ok = false;
    return Fenetre::Aucune;
}

Fenetre depuisModele(const QString& nomModele) {
    // Backslashes are turned into slashes so that a Windows path yields its file name on any
    // platform. For example, "C:\\modeles\\HistPrix.frf" becomes "HistPrix.frf", which matches
    // Historique. The prefixes are compared case-insensitively, in the order listed.
    const QString n = QFileInfo(QString(nomModele).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    auto commence = [&](const char* p) { return n.startsWith(QLatin1String(p), Qt::CaseInsensitive); };
    if (commence("Hist")) return Fenetre::Historique;
    if (commence("ListArt")) return Fenetre::Articles;
    if (commence("EtatStk")) return Fenetre::EtatStock;
    if (commence("Imputation")) return Fenetre::Imputation;
    if (commence("Cde")) return Fenetre::Commandes;
    if (commence("facture")) return Fenetre::Facture;
    if (commence("ArrivageArticles")) return Fenetre::Reception;
    return Fenetre::Aucune;
}

void prepare(TDataModuleBramVale& data, Fenetre f, const QString& nomModele) {
    if (f == Fenetre::Automatique) f = depuisModele(nomModele);
    switch (f) {
    // depuisModele never returns Automatique, so these cases leave the module untouched.
    case Fenetre::Aucune:
    case Fenetre::Automatique:
        break;
    case Fenetre::Historique: {
        // Sorted by the column the template is made for, then as the history window prepares
        // its own prints.
        const QString colonne = historique::colonneDuModele(nomModele);
        // The sort is applied only when the template names a column and the history table has that
        // field.
        if (!colonne.isEmpty() && data.TableHistorique.findField(colonne)) data.TriHistorique(colonne);
        historique::prepareImpression(data, data.TypePrixHistorique);
        break;
    }
    case Fenetre::Articles:
        data.FenetreArticleOuverte = true;
        // Totals and the last account code are cleared so that the print computes them afresh.
        data.TotauxValeurStock = {};
        data.DernierCodeCompte.clear();
        data.TableArticle.autoCalcFields = true;
        data.TotauxActifs = true;
        break;
    case Fenetre::EtatStock:
        // As the window prepares its print, in the pair order the template is printed in, without
        // a query.
        reportsource::prepareEtatStock(data, reportsource::ordreEtatStock(nomModele), reportsource::kSansFiltre);
        break;
    case Fenetre::Imputation:
        data.FenetreImputationOuverte = true;
        break;
    case Fenetre::Commandes:
        data.FenetreCommandesActive = true;
        // The letterhead is read from the data folder's order options.
        data.EnTete = settings::lireOptCmd(data.dossierDonnees());
        data.LienArticleCommande();
        break;
    case Fenetre::Reception:
        // The reception list walks the order lines; the article follows each.
        data.LienArticleCommande();
        break;
    case Fenetre::Facture:
        data.FenetreFactureOuverte = true;
        data.EnTete = settings::lireOptCmd(data.dossierDonnees());
        data.LienArticleFacture();
        // The totals are computed before being formatted into their currency texts.
        data.CalculeTotauxFacture();
        data.TexteMontantTotalHT = TDataModuleBramVale::TexteMonnaie(data.MontantTotalHT);
        data.TexteMontantTotalTTC = TDataModuleBramVale::TexteMonnaie(data.MontantTotalTTC);
        data.TexteMontantTVA = TDataModuleBramVale::TexteMonnaie(data.MontantTVA);
        data.TexteMontantRemise = TDataModuleBramVale::TexteMonnaie(data.MontantRemise);
        break;
    }
}

} // namespace contexte
