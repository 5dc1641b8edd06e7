#pragma once

#include "core/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <iterator>
#include <vector>

// The invented workshop catalogue that demonstration and benchmark folders are filled from.
// Everything is drawn from fixed seeds, so a folder made twice (on the same day) is the same.
namespace demo {

// splitmix64: tiny, and unlike the standard distributions it gives the same numbers everywhere.
class Alea {
public:
    explicit Alea(std::uint64_t graine) : etat_(graine) {}
    std::uint64_t suivant();
    // lo..hi, both included.
    int entre(int lo, int hi);
    // [0, 1)
    double reel();
    bool chance(double p) { return reel() < p; }
    template <class C> const auto& parmi(const C& c) {
        return c[static_cast<std::size_t>(entre(0, static_cast<int>(std::size(c)) - 1))];
    }

private:
    std::uint64_t etat_;
};

struct CodeLibelle {
    QString code;
    QString designation;
};

struct Taux {
    double taux;
    QString designation;
};

// A supplier or a client.
struct Tiers {
    QString nom, code, civilite, contact, adresse, adresse2, codePostal, ville, tel, fax, mobile, email, site;
};

const std::vector<CodeLibelle>& lieux();
const std::vector<CodeLibelle>& familles();
const std::vector<CodeLibelle>& unites();
const std::vector<Taux>& tauxTva();
const std::vector<CodeLibelle>& imputations();
const std::vector<Tiers>& fournisseurs();
const std::vector<Tiers>& clients();
const QStringList& typesCommande();
const QStringList& recommandations();

// One generated article, with the values of every stored field.
struct Article {
    QString code, lieu, designation, uniteDebit, uniteStock, reference, marque, fournisseur, famille,
        imputation, joker;
    double quantite = 0, stockSecu = 0, qteCmd = 0, tva = 20, subdivision = 1, coefficient = 1;
    Money prixAchat, prixPondere, prixStandard;
    QDate creation, inventaire;
    bool obsolete = false, typique = false;
    // The imputations of its family; the default one first.
    QStringList imputationsPossibles;

    // Price before VAT per stock unit, from the purchase price (the default price mode).
    Money prixHT() const;
};

// Article number n (from 0) of a catalogue whose codes carry `chiffres` digits. It depends on n
// and the date only, so history records can copy the values of any article without keeping them.
Article article(std::int64_t n, int chiffres, const QDate& aujourdhui);

// Digits of the article codes of a catalogue of that many articles (at least 5).
int chiffresCode(std::int64_t articles);

// Money from a number of cents.
inline Money centimes(std::int64_t c) {
    return Money::fromRaw(c * 100);
}

} // namespace demo
