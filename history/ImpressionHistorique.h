#pragma once

#include "core/data/TDataModuleBramVale.h"

#include <QFileInfo>
#include <QString>

// The history prints as the history window runs them: which of the 32 templates the sort column
// and the statistics box choose, and the state of the data module while one is built. Shared by
// the window and by the tools that print a history template outside it, so both print alike.
// Free of widgets on purpose: the command-line report tool includes it.
namespace historique {

struct ModeleColonne {
    const char* colonne; // the history field the view is sorted by
    const char* modele;  // the template's name without "Stat" and ".frf"
};

// The sorts that have templates of their own.
inline constexpr ModeleColonne kModeles[] = {
    {"Code_article", "HistCode_article"},     {"Lieu", "HistLieu"},
    {"Imputation", "HistImputation"},         {"Famille", "HistFamille"},
    {"Fournisseur", "HistFournisseur"},       {"Mouvement", "HistMouvement"},
    {"Date_Mouvement", "HistDate_Mouvement"}, {"Quantite", "HistQuantite"},
    {"Prix_Pondere", "HistPrix_Pondere"},     {"Joker", "HistJoker"},
    {"Reference", "HistReference"},           {"Subdivision", "HistSubdivision"},
    {"Coefficient", "HistCoefficient"},       {"Prix_achat", "HistPrix_achat"},
    {"Prix_standard", "HistPrix_Standard"},   {"Prix_HT", "HistPrix_HT"},
};

// "\HistLieuStat.frf" for a view sorted by Lieu, with statistics. A column without templates of
// its own (or none) prints the list by article code, without statistics.
inline QString modeleImpression(const QString& colonne, bool statistiques) {
    for (const ModeleColonne& m : kModeles)
        if (colonne.compare(QLatin1String(m.colonne), Qt::CaseInsensitive) == 0)
            return QStringLiteral("\\") + QLatin1String(m.modele) +
                   (statistiques ? QStringLiteral("Stat") : QString()) + QStringLiteral(".frf");
    return QStringLiteral("\\HistCode_article.frf");
}

// The sort column a history template is made for ("\HistPrix_achatStat.frf" -> "Prix_achat");
// empty for a name that is none of them.
inline QString colonneDuModele(const QString& nomModele) {
    const QString n =
        QFileInfo(QString(nomModele).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
    for (const ModeleColonne& m : kModeles) {
        const QString base = QLatin1String(m.modele);
        if (n.compare(base, Qt::CaseInsensitive) == 0 ||
            n.compare(base + QStringLiteral("Stat"), Qt::CaseInsensitive) == 0)
            return QLatin1String(m.colonne);
    }
    return {};
}

// Just before a history print: the history report variables answer, the group totals start from
// 0 and disarmed (the report's move to its first record is not counted), the rows are valued at
// the price type given (1 purchase, 2 weighted, 3 standard, 4 before VAT; another value means
// purchase).
inline void prepareImpression(TDataModuleBramVale& data, int typePrix) {
    data.FenetreHistoriqueOuverte = true;
    data.TypePrixHistorique = typePrix >= 1 && typePrix <= 4 ? typePrix : 1;
    data.RemiseAZeroTotauxHistorique();
}

} // namespace historique
