#pragma once

#include "core/types/Money.h"

#include <QString>

#include <functional>
#include <optional>

class TDataModuleBramVale;

// The revision of the standard price of every article the shared article table shows, by one of
// four rules. No widgets here: the dialog reads what was typed, asks, and shows what comes back.
namespace revision {

enum class Regle {
    PrixAchat = 1,               // standard price = purchase price
    AchatPlusPourcentage = 2,    // purchase price plus or minus p %
    StandardPlusPourcentage = 3, // standard price plus or minus p %
    StandardPlusMontant = 4,     // standard price plus or minus an amount
};

struct Consigne {
    Regle regle = Regle::PrixAchat;
    bool plus = true;
    double pourcentage = 0; // rules 2 and 3
    Money montant;          // rule 4
};

// What was typed for the chosen rule, checked before anything is touched: the consigne, or the
// message to show.
struct Saisie {
    std::optional<Consigne> consigne;
    QString erreur;
};
Saisie lisSaisie(Regle regle, bool plus, const QString& pourcentage, const QString& montant);

// The new standard price of one article. Throws std::overflow_error when it cannot be held.
Money nouveauPrix(const Consigne& c, Money prixAchat, Money prixStandard);

// "Problème N lors de la modification du prix".
QString messageProbleme(Regle r);

struct Bilan {
    bool reussi = false;
    int revises = 0; // articles written: all those shown, or none after a failure
    QString erreur;  // what to tell the user when it failed; nothing was changed then
};

// Told 0 once the article file is held for writing, then the count done after each article.
using Progression = std::function<void(int fait, int total)>;

// Revises the articles the shared article table shows (its filter, range and link limit the
// revision) as one unit of work: every price or none. The articles are read again under the
// file's write lock, so a change another program made just before is the one revised. The
// article table is refreshed afterwards. A file another program keeps busy is tried again a
// few times before giving up.
Bilan revise(TDataModuleBramVale& data, const Consigne& c, const Progression& progression = {});

} // namespace revision
