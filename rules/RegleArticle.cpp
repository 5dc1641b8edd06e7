/*
 * Hooks and look-ups for the article table. It fills the VAT rate before a post, and in its
 * calculated fields derives the before-VAT price, the VAT and the all-taxes price, plus stock
 * values and running totals that depend on the Radio settings and on which windows are open. It
 * filters on safety stock, passes the image path to a callback, and checks code and reference
 * uniqueness on the shared search handle TableRechercheArticle. It also recalculates every
 * before-VAT price in one unit of work and switches the article index.
 */
#include "core/data/TDataModuleBramVale.h"

#include "core/store/UnitOfWork.h"
#include "core/types/Money.h"
#include "shared/Presenter.h"

#include <cmath>

using store::StoreError;
using store::Table;

namespace {

// A currency field takes a floating-point result rounded to the ten-thousandth, ties to even;
// a result that cannot be held leaves the field empty.
void metMontant(Table& t, const char* champ, long double valeur) {
    auto f = t.field(QString::fromLatin1(champ));
    // Money::fromDouble gives nothing when the value cannot be held, and the field is then cleared
    // rather than left holding a stale amount.
    if (auto m = Money::fromDouble(static_cast<double>(valeur)))
        f.setAsMoney(*m);
    else
        f.clear();
}

double montant(Table& t, const char* champ) {
    return t.field(QString::fromLatin1(champ)).asFloat();
}

// The search handle is shared by several look-ups: each leaves it as it found it.
void ouvreSiFerme(Table& t) {
    // Opens only when closed. ControleCodeUnique closes the handle afterwards, while the reference
    // look-ups leave it open.
    if (!t.isOpen()) t.open();
}

} // namespace

void TDataModuleBramVale::TableArticleBeforePost(Table& t) {
    // Only RadioType 0 sets the rate: the first row of TableTva, or 0 when that table is closed or
    // empty.
    if (RadioType != 0) return;
    double taux = 0;
    if (TableTva.isOpen()) {
        TableTva.first();
        if (!TableTva.eof()) taux = TableTva.field(QStringLiteral("TVA")).asFloat();
    }
    t.field(QStringLiteral("TVA")).setAsFloat(taux);
}

void TDataModuleBramVale::TableArticleCalcFields(Table& t) {
    const long double sub = t.field(QStringLiteral("SUBDIVISION")).asFloat();
    const long double coef = t.field(QStringLiteral("COEFFICIENT")).asFloat();
    const double tva = t.field(QStringLiteral("TVA")).asFloat();
    auto prixHT = t.field(QStringLiteral("PRIX_HT"));
    // The file's own PRIX_HT column is never shown: the price is worked out here or stays empty.
    prixHT.clear();
    // Without a subdivision there is no price before VAT; the other rules still run.
    if (sub != 0) {
        // Modes 0 and 2 derive from the purchase price and mode 1 from the weighted price; any
        // other mode leaves it empty. Example: purchase price 12, subdivision 4, coefficient 1.5
        // gives 4.5.
        switch (RadioPrixHT) {
        case 0:
        case 2:
            metMontant(t, "PRIX_HT", montant(t, "PRIX_ACHAT") / sub * coef);
            break;
        case 1:
            metMontant(t, "PRIX_HT", montant(t, "PRIX_PONDERE") / sub * coef);
            break;
        default:
            break;
        }
        // Example: a before-VAT price of 4.5 at a rate of 20 gives VAT 0.9 and an all-taxes price
        // of 5.4. When mode 2 and RadioType 1 both apply, the PourcentageTaxe values are written
        // last.
        if (RadioPrixHT == 2 && !prixHT.isNull()) {
            const double ht = prixHT.asFloat();
            metMontant(t, "prixTTC", ht + tva * ht / 100);
            metMontant(t, "ValeurTVA", tva * ht / 100);
        }
        if (RadioType == 1 && !prixHT.isNull()) {
            const double ht = prixHT.asFloat();
            const double valeurTva = PourcentageTaxe(tva, ht);
            metMontant(t, "ValeurTVA", valeurTva);
            metMontant(t, "prixTTC", static_cast<long double>(ht) + valeurTva);
        }
    }
    // The stock values and totals below are computed only while TotauxActifs is set.
    if (!TotauxActifs) return;

    if (FenetreArticleOuverte && FenetreEtatStockOuverte) {
        MessageErreur(QStringLiteral("Veuillez fermer et réouvrir, si besoin:\n"
                                     " - la fenêtre \"Gestion des articles\"\n"
                                     " - la fenêtre \"Etats des stocks par imputation\"\n"
                                     "autrement les calculs sont faux"));
        // After the warning, automatic calculated fields are switched off on this table, but the
        // current record is still counted below.
        t.autoCalcFields = false;
    }
    const QString code = t.field(QStringLiteral("CODE_ARTICLE")).asString();
    // With only the stock-state window open a record is counted once however often it is read.
    const bool a = FenetreEtatStockOuverte && code != DernierCodeCompte;
    const bool b = FenetreArticleOuverte;
    // A record is counted only when exactly one of the two holds. With the article window alone,
    // every read counts. With the stock-state window alone, only a code different from the last
    // one counted is counted. With neither window open, nothing is counted.
    if (a == b) return;
    DernierCodeCompte = code;
    const long double q = t.field(QStringLiteral("QUANTITE")).asFloat();
    metMontant(t, "ValeurStockAchat", montant(t, "PRIX_ACHAT") * q);
    TotauxValeurStock.achat += montant(t, "ValeurStockAchat");
    metMontant(t, "ValeurStockPondere", montant(t, "PRIX_PONDERE") * q);
    TotauxValeurStock.pondere += montant(t, "ValeurStockPondere");
    // When the selected imputation differs from ImputationMemorisee, the totals for all taxes,
    // before VAT, VAT and standard start again from 0; the purchase and weighted totals carry on.
    if (FenetreEtatStockOuverte && TableImputation.isOpen() && !TableImputation.isEmpty() &&
        TableImputation.field(QStringLiteral("Imputation")).asString() != ImputationMemorisee) {
        TotauxValeurStock.ttc = TotauxValeurStock.ht = TotauxValeurStock.tva = TotauxValeurStock.standard = 0;
    }
    // RadioType 0 totals the standard value; RadioType 1 totals the all-taxes, before-VAT and VAT
    // values times the quantity.
    if (RadioType == 0) {
        metMontant(t, "ValeurStockStandard", montant(t, "PRIX_STANDARD") * q);
        TotauxValeurStock.standard += montant(t, "ValeurStockStandard");
    } else if (RadioType == 1) {
        const double qd = static_cast<double>(q);
        TotauxValeurStock.ttc += montant(t, "prixTTC") * qd;
        TotauxValeurStock.ht += montant(t, "PRIX_HT") * qd;
        TotauxValeurStock.tva += montant(t, "ValeurTVA") * qd;
    }
}

// With a safety stock of 5 and a quantity of 5, mode 0 answers true and modes 1 and 2 false. Any
// other mode always answers true.
bool TDataModuleBramVale::SousStockSecurite(double stockSecu, double quantite) const {
    switch (RadioCalcul) {
    case 0:
        return stockSecu >= quantite;
    case 1:
    case 2:
        return stockSecu > quantite;
    default:
        return true;
    }
}

bool TDataModuleBramVale::TableArticleFilterRecord(Table& t) {
    // With the filter off, every record passes.
    if (!FiltreStockSecurite) return true;
    return SousStockSecurite(t.field(QStringLiteral("STOCK_SECU")).asFloat(),
                             t.field(QStringLiteral("QUANTITE")).asFloat());
}

void TDataModuleBramVale::DataSourceArticleDataChange() {
    // Does nothing while LienImage is off or the table is closed. A read error leaves the path
    // empty, and the reload callback runs only if one is set.
    if (!LienImage || !TableArticle.isOpen()) return;
    try {
        CheminImage = TableArticle.field(QStringLiteral("FichierImage")).asString();
    } catch (const StoreError&) {
        CheminImage.clear();
    }
    if (RechargeImage) RechargeImage();
}

// Looks the code up on the primary index. When it exists, the article being typed is cancelled,
// the view is re-read and the existing record is shown if it can be found. The search handle is
// closed afterwards in every case.
bool TDataModuleBramVale::ControleCodeUnique(const QString& code) {
    Table& r = TableRechercheArticle;
    bool existe = false;
    try {
        ouvreSiFerme(r);
        r.setIndexName(QString());
        existe = r.findKey({code});
    } catch (const StoreError&) {
        existe = false; // not open for browsing: nothing to compare with
    }
    if (existe) {
        bool montre = false;
        try {
            // Drops the new or edited record that carries the duplicate code.
            TableArticle.cancel();
            // Another workstation may have just stored it: the view is read again to show it.
            TableArticle.refresh();
            montre = TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {code});
        } catch (const StoreError&) {
            montre = false;
        }
        if (montre)
            MessageErreur(QStringLiteral("CET ARTICLE \" ") + code +
                          QStringLiteral(" \" EXISTE DEJA !!, le code article est unique\n"
                                         "Cette modification est annulée. Voici l'existant"));
        else
            MessageErreur(QStringLiteral("CET ARTICLE \" ") + code +
                          QStringLiteral(" \" EXISTE DEJA !!\n(Impossible de le sélectionner)"));
    }
    r.close();
    return existe;
}

// Narrows the reference index to exactly this reference and counts the matches. More than one only
// informs the user and returns true; the duplicate is allowed. The handle's filter, range and
// index are restored, and then it is closed.
bool TDataModuleBramVale::ControleReferenceDoublon(const QString& reference) {
    Table& r = TableRechercheArticle;
    bool doublon = false;
    try {
        ouvreSiFerme(r);
        r.setIndexName(QStringLiteral("RefConstruc"));
        r.disableControls();
        r.setRange({reference}, {reference});
        r.enableControls();
        QString nombre;
        int n = 0;
        try {
            n = r.recordCount();
            nombre = QString::number(n);
        } catch (const StoreError&) {
            nombre = QStringLiteral("plus d'une");
            // A count that cannot be read is taken as 2, so the user is still told.
            n = 2;
        }
        if (n > 1) {
            MessageInfo(QStringLiteral("Cette référence \" ") + reference +
                        QStringLiteral(" \" existe déja ") + nombre +
                        QStringLiteral(" fois, mais c'est possible"));
            doublon = true;
        }
    } catch (const StoreError&) {
        MessageErreur(QStringLiteral("Erreur durant la recherche de doublons"));
    }
    // Re-enables until no disable is left, which also covers a throw between the disable and
    // enable calls above.
    while (r.controlsDisabled())
        r.enableControls();
    try {
        if (r.isOpen()) {
            r.setFiltered(false);
            r.cancelRange();
            r.setIndexName(QString());
        }
    } catch (const StoreError&) {
    }
    r.close();
    return doublon;
}

// Returns the code of the first reference at or after the text on the reference index, but only
// when it starts with that text: "AB1" finds "AB12", and returns empty when the nearest reference
// is "AC". The handle is left open, with its range and index reset.
QString TDataModuleBramVale::CodeDepuisReference(const QString& texte) {
    Table& r = TableRechercheArticle;
    QString code;
    try {
        ouvreSiFerme(r);
        r.setIndexName(QStringLiteral("RefConstruc"));
        r.disableControls();
        r.findNearest({texte});
        if (!r.eof() && !r.isEmpty() &&
            r.field(QStringLiteral("REFERENCE")).asString().left(texte.size()) == texte)
            code = r.field(QStringLiteral("CODE_ARTICLE")).asString();
    } catch (const StoreError&) {
        code.clear();
    }
    while (r.controlsDisabled())
        r.enableControls();
    try {
        if (r.isOpen()) {
            r.cancelRange();
            r.setIndexName(QString());
        }
    } catch (const StoreError&) {
    }
    return code;
}

// Removes every link, clears the filter, range and index, then walks all articles in one unit of
// work. Articles with a zero subdivision or coefficient are skipped. Mode 0 uses the purchase
// price and mode 1 the weighted price; any other mode posts each record without changing PRIX_HT.
// On a store error the current edit is cancelled, the message is shown and the unit is left
// without commit.
void TDataModuleBramVale::RecalculePrixHT(int mode) {
    Table& a = TableArticle;
    SupprimeTousLiens();
    try {
        a.setFiltered(false);
        a.cancelRange();
        a.setIndexName(QString());
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        return;
    }
    a.disableControls();
    try {
        // One batch: the walk lands whole or not at all.
        store::UnitOfWork lot;
        for (a.first(); !a.eof(); a.next()) {
            const long double sub = a.field(QStringLiteral("SUBDIVISION")).asFloat();
            const long double coef = a.field(QStringLiteral("COEFFICIENT")).asFloat();
            if (sub == 0 || coef == 0) continue;
            a.edit();
            if (mode == 0)
                metMontant(a, "PRIX_HT", montant(a, "PRIX_ACHAT") / sub * coef);
            else if (mode == 1)
                metMontant(a, "PRIX_HT", montant(a, "PRIX_PONDERE") / sub * coef);
            a.post();
        }
        lot.commit();
    } catch (const StoreError& e) {
        a.cancel();
        MessageErreur(e.message());
    }
    a.enableControls();
    // The view ends on the first article whether or not the walk succeeded.
    a.first();
}

void TDataModuleBramVale::IndexArticle(const QString& nomIndex) {
    TableArticle.disableControls();
    try {
        TableArticle.setIndexName(nomIndex);
    } catch (const StoreError&) {
        // An empty index name stands for the primary index in the message.
        MessageErreur(QStringLiteral("Probléme avec l'index ") +
                      (nomIndex.isEmpty() ? QStringLiteral("primaire") : nomIndex) +
                      QStringLiteral(" de la table Article"));
    }
    TableArticle.enableControls();
}
