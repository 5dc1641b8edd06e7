#include "orders/ImpressionCommandes.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/store/UnitOfWork.h"
#include "core/types/Money.h"
#include "shared/Presenter.h"

#include <map>
#include <stdexcept>
#include <utility>

using store::StoreError;
using store::Table;

namespace commandes {

namespace {

const QString kPrix = QStringLiteral("Prix");
const QString kTva = QStringLiteral("TVA");
const QString kPrixHT = QStringLiteral("PrixHT");
const QString kPrixTotalHT = QStringLiteral("PrixTotalHT");
const QString kPrixTTC = QStringLiteral("PrixTTC");
const QString kValTva = QStringLiteral("ValTva");
const QString kErreurCalcul = QStringLiteral("Une erreur de calcul est apparue, vérifiez le résultat");

// One rate of the breakdown while it is gathered.
struct Taux {
    Money prixHT;  // the purchase prices of the lines at that rate
    Money totalHT; // quantity times price, line by line
};

} // namespace

QString modeleCommande(Vue vue, bool adresse2SocieteVide, bool adresse2FournisseurVide) {
    // By view, then: company empty and supplier empty, company empty, supplier empty, both filled.
    static const char* const modeles[4][4] = {
        {"\\CdePasAdr2.frf", "\\CdeSociPasAdr2.frf", "\\CdeFourPasAdr2.frf", "\\CdeAvecAdr2.frf"},
        {"\\CdeToutesSociPasAdr2.frf", "\\CdeToutesSociPasAdr2.frf", "\\CdeToutesSociAvecAdr2.frf",
         "\\CdeToutesSociAvecAdr2.frf"},
        {"\\CdeArrivagePasAdr2.frf", "\\CdeArrivageSociPasAdr2.frf", "\\CdeArrivageFourPasAdr2.frf",
         "\\CdeArrivageAvecAdr2.frf"},
        {"\\CdeRestePasAdr2.frf", "\\CdeResteSociPasAdr2.frf", "\\CdeResteFourPasAdr2.frf",
         "\\CdeResteAvecAdr2.frf"},
    };
    const int v = std::clamp(static_cast<int>(vue), 0, 3);
    const int colonne = (adresse2SocieteVide ? 0 : 2) + (adresse2FournisseurVide ? 0 : 1);
    return QString::fromLatin1(modeles[v][colonne]);
}

std::optional<std::vector<Table::Bookmark>> prepareImpression(TDataModuleBramVale& data) {
    data.TotalAchatCommandes = 0;
    data.MontantTotalHT = data.MontantTotalTTC = data.MontantTVA = 0;
    Table& lignes = data.TableEnCours;
    Table& tva = data.TableCalculTVA;

    std::vector<Table::Bookmark> imprimees;
    std::map<double, Taux> parTaux;
    Money total;
    QString erreur;
    std::optional<Table::Bookmark> courante;
    lignes.disableControls();
    tva.disableControls();
    try {
        if (!tva.isOpen()) tva.open();
        if (!lignes.isEmpty()) courante = lignes.bookmark();
        // The articles as the file holds them, whatever link or order the shared handle has.
        Table articles(*tables::byHandle(QStringLiteral("TableArticle")));
        articles.setFolder(data.TableArticle.folder());
        articles.setAccess(Table::Access::ReadOnly);
        articles.open();
        articles.setIndexName(QString());

        store::UnitOfWork unite;
        unite.lock(lignes);
        unite.lock(tva);
        // The lines of the view as they are now, under the lock: those are the lines printed.
        lignes.refresh();
        for (lignes.first(); !lignes.eof(); lignes.next())
            imprimees.push_back(lignes.bookmark());
        std::vector<Table::Bookmark> prisees;
        for (Table::Bookmark b : imprimees) {
            if (!lignes.bookmarkValid(b)) continue;
            lignes.gotoBookmark(b);
            if (!articles.findKey({lignes.field(QStringLiteral("Article")).asString()})) continue;
            const Money prix = articles.field(QStringLiteral("PRIX_ACHAT")).asMoney();
            const double taux = articles.field(kTva).asFloat();
            const double quantite = lignes.field(QStringLiteral("QteCmd")).asFloat();
            lignes.edit();
            lignes.field(kPrix).setAsMoney(prix);
            lignes.post();
            // As the line's own PrixQuantite works it out.
            const Money montant = Money::fromDoubleChecked(
                static_cast<double>(static_cast<long double>(quantite) * prix.toDouble()));
            total = total + montant;
            Taux& t = parTaux[taux];
            t.prixHT = t.prixHT + prix;
            t.totalHT = t.totalHT + montant;
            prisees.push_back(b);
        }
        // The work table is this program's own: emptied and refilled in the same unit, a failure
        // brings the last breakdown back with the lines' prices.
        tva.emptyTable();
        Money totalHT, totalTTC, totalTVA;
        for (const auto& [taux, t] : parTaux) {
            const Money valeur = Money::fromDoubleChecked(PourcentageTaxe(taux, t.totalHT.toDouble()));
            tva.append();
            tva.field(kTva).setAsFloat(taux);
            tva.field(kPrixHT).setAsMoney(t.prixHT);
            tva.field(kPrixTotalHT).setAsMoney(t.totalHT);
            tva.field(kValTva).setAsMoney(valeur);
            tva.field(kPrixTTC).setAsMoney(t.totalHT + valeur);
            tva.post();
            totalHT = totalHT + t.totalHT;
            totalTVA = totalTVA + valeur;
            totalTTC = totalTTC + t.totalHT + valeur;
        }
        unite.commit();
        imprimees = std::move(prisees);
        data.TotalAchatCommandes = total.toDouble();
        data.MontantTotalHT = totalHT.toDouble();
        data.MontantTotalTTC = totalTTC.toDouble();
        data.MontantTVA = totalTVA.toDouble();
    } catch (const StoreError& e) {
        erreur = e.message();
    } catch (const std::exception&) {
        // Amounts beyond what money holds.
        erreur = kErreurCalcul;
    }
    if (!erreur.isEmpty()) {
        // The unit was rolled back: the handles show the files as they are again.
        data.TotalAchatCommandes = 0;
        data.MontantTotalHT = data.MontantTotalTTC = data.MontantTVA = 0;
        for (Table* t : {&lignes, &tva}) {
            t->cancelQuietly();
            try {
                if (t->isOpen()) t->refresh();
            } catch (const StoreError&) {
            }
        }
    }
    try {
        if (courante && lignes.bookmarkValid(*courante))
            lignes.gotoBookmark(*courante);
        else if (lignes.isOpen())
            lignes.first();
        if (tva.isOpen()) tva.first();
    } catch (const StoreError&) {
    }
    lignes.enableControls();
    tva.enableControls();
    if (!erreur.isEmpty()) {
        MessageErreur(erreur);
        return std::nullopt;
    }
    return imprimees;
}

Marquage marqueLignesEnvoyees(TDataModuleBramVale& data, const std::vector<Table::Bookmark>& lignes) {
    Marquage m;
    if (lignes.empty()) return m;
    Table& c = data.TableEnCours;
    c.disableControls();
    try {
        store::UnitOfWork unite;
        unite.lock(c);
        // The view as the file holds it under the lock: a line another program sent or received
        // meanwhile is no longer in it and stays as that program left it.
        c.refresh();
        for (Table::Bookmark b : lignes) {
            if (!c.bookmarkValid(b)) continue;
            try {
                c.gotoBookmark(b);
                c.edit();
                c.field(QStringLiteral("Cmd_a_Envoyer")).setAsString(QStringLiteral("NON"));
                c.post();
                ++m.marquees;
            } catch (const StoreError&) {
                c.cancelQuietly();
                ++m.refusees;
            } catch (const store::AbortError&) {
                c.cancelQuietly();
                ++m.refusees;
            }
        }
        unite.commit();
    } catch (const StoreError& e) {
        c.cancelQuietly();
        m = Marquage{};
        m.erreur = e.message();
    }
    try {
        c.refresh();
    } catch (const StoreError&) {
    }
    c.enableControls();
    return m;
}

} // namespace commandes
