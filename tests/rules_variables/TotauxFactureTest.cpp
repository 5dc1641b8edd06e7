/*
 * Checks CalculeTotauxFacture on the current invoice. It must write each line's MontantHT into the
 * detail file, rebuild the per-rate breakdown in the program's own TableCalculTVA and set the
 * module's four totals. The fixture builds a client, invoices and lines through the module's
 * handles and leaves a stale breakdown row first. Both files are read back through separate Table
 * objects, so only what was written counts. Amounts are compared in whole ten-thousandths.
 */
#include "tests/rules_variables/VariablesFixture.h"

#include "core/data/TablesBramvale.h"

#include <cmath>
#include <vector>

using store::Table;

namespace {

struct Ligne {
    double qte, prixHT, tva;
};
struct RangTva {
    double tva, prixTotalHT, valTva, prixTTC;
};
struct Totaux {
    double ht, ttc, tva, remise;
};

// Rounds to whole ten-thousandths so amounts from doubles and Money compare exactly: 0.9999 gives
// 9999, and 1.12 gives 11200.
std::int64_t dixMilliemes(double v) {
    return std::llround(v * 10000);
}

class TotauxFacture : public VariablesTest {
protected:
    // A client and its invoice, current in the module's handles, with its lines.
    void facture(int numero, double remise, const std::vector<Ligne>& lignes) {
        Table& cl = dm->TableClients;
        // The client is created once, so several invoices share C1.
        if (!cl.locate(QStringLiteral("CODE"), {QStringLiteral("C1")})) {
            cl.insert();
            cl.field(QStringLiteral("NOM")).setAsString(QStringLiteral("Garage Martin"));
            cl.field(QStringLiteral("CODE")).setAsString(QStringLiteral("C1"));
            cl.post();
        }
        Table& f = dm->TableFactures;
        // Posted before its lines, which set no NumFacture themselves; the tests expect them filed
        // under this invoice.
        f.insert();
        f.field(QStringLiteral("NumFacture")).setAsInteger(numero);
        f.field(QStringLiteral("Remise")).setAsFloat(remise);
        f.post();
        Table& d = dm->TableDetFactures;
        for (const Ligne& l : lignes) {
            d.append();
            d.field(QStringLiteral("Reference")).setAsString(QStringLiteral("REF"));
            d.field(QStringLiteral("Qte")).setAsFloat(l.qte);
            d.field(QStringLiteral("PrixHT")).setAsMoney(Money::fromDoubleChecked(l.prixHT));
            d.field(QStringLiteral("Tva")).setAsFloat(l.tva);
            d.post();
        }
    }
    void vaFacture(int numero) {
        ASSERT_TRUE(dm->TableFactures.locate(QStringLiteral("NumFacture"), {numero}));
    }

    // The work table as written in its file, this program's own.
    std::vector<RangTva> rangs() {
        // A separate Table on the same schema and folder, so rows are read from the file rather
        // than from the module's handle.
        Table t(*tables::byHandle(QStringLiteral("TableCalculTVA")));
        t.setFolder(dm->TableCalculTVA.folder());
        t.open();
        std::vector<RangTva> r;
        for (t.first(); !t.eof(); t.next())
            r.push_back({t.field(QStringLiteral("TVA")).asFloat(),
                         t.field(QStringLiteral("PrixTotalHT")).asMoney().toDouble(),
                         t.field(QStringLiteral("ValTva")).asMoney().toDouble(),
                         t.field(QStringLiteral("PrixTTC")).asMoney().toDouble()});
        return r;
    }
    // The MontantHT of an invoice's lines as written in the file, in line order.
    std::vector<std::int64_t> montants(int numero) {
        Table t(*tables::byHandle(QStringLiteral("TableDetFactures")));
        t.setFolder(folders.data);
        t.open();
        std::vector<std::int64_t> m;
        for (t.first(); !t.eof(); t.next())
            if (t.field(QStringLiteral("NumFacture")).asInteger() == numero)
                m.push_back(t.field(QStringLiteral("MontantHT")).asMoney().raw());
        return m;
    }
    void attendsRangs(const std::vector<RangTva>& attendus) {
        const auto r = rangs();
        // Size first, so a missing or extra row stops the check before indexing.
        ASSERT_EQ(r.size(), attendus.size());
        for (size_t i = 0; i < r.size(); ++i) {
            SCOPED_TRACE(i);
            // The rate is compared exactly and the money columns after rounding.
            EXPECT_EQ(r[i].tva, attendus[i].tva);
            EXPECT_EQ(dixMilliemes(r[i].prixTotalHT), dixMilliemes(attendus[i].prixTotalHT));
            EXPECT_EQ(dixMilliemes(r[i].valTva), dixMilliemes(attendus[i].valTva));
            EXPECT_EQ(dixMilliemes(r[i].prixTTC), dixMilliemes(attendus[i].prixTTC));
        }
    }
    void attendsTotaux(const Totaux& t) {
        EXPECT_EQ(dixMilliemes(dm->MontantTotalHT), dixMilliemes(t.ht));
        EXPECT_EQ(dixMilliemes(dm->MontantTotalTTC), dixMilliemes(t.ttc));
        EXPECT_EQ(dixMilliemes(dm->MontantTVA), dixMilliemes(t.tva));
        EXPECT_EQ(dixMilliemes(dm->MontantRemise), dixMilliemes(t.remise));
    }
    // A breakdown row left by an earlier calculation.
    void ancienRang() {
        Table& t = dm->TableCalculTVA;
        // Rate 7 matches no case's lines, so a row with rate 7 after a calculation can only be
        // left over.
        t.append();
        t.field(QStringLiteral("TVA")).setAsFloat(7);
        t.field(QStringLiteral("PrixTotalHT")).setAsMoney(Money::fromDoubleChecked(1));
        t.post();
    }
};

struct CasFacture {
    const char* nom;
    double remise;
    std::vector<Ligne> lignes;
    std::vector<double> montantsHT;
    std::vector<RangTva> rangs; // by rate
    Totaux totaux;
};

class Calcul : public TotauxFacture, public ::testing::WithParamInterface<CasFacture> {};

TEST_P(Calcul, LinesBreakdownAndTotalsOfTheCurrentInvoice) {
    const CasFacture& c = GetParam();
    // The stale row must be gone afterwards, since no expected breakdown contains rate 7.
    ancienRang();
    // Another invoice of the same client, whose lines must not count.
    facture(1, 50, {{3, 99.99, 5.5}});
    facture(2, c.remise, c.lignes);
    // Invoice 2 is made current, and the calculation works on it alone.
    vaFacture(2);
    dm->CalculeTotauxFacture();
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(QLatin1Char('\n')).toStdString();
    std::vector<std::int64_t> attendus;
    for (double m : c.montantsHT)
        attendus.push_back(dixMilliemes(m));
    EXPECT_EQ(montants(2), attendus);
    // Invoice 1's line was never computed, so its MontantHT stays 0.
    EXPECT_EQ(montants(1), std::vector<std::int64_t>{0}) << "the other invoice is left alone";
    attendsRangs(c.rangs);
    attendsTotaux(c.totaux);
}

// Rows come by rate, lowest first, as TauxZero shows. In DeuxLignesRemise, 100 + 2 x 25 = 150,
// less a 15 discount, gives HT 135, VAT 27 and TTC 162. In LigneNegative, 100 less 10 % is 90 with
// VAT 18, and -30 then gives HT 60 and TTC 78.
INSTANTIATE_TEST_SUITE_P(
    Factures, Calcul,
    ::testing::Values(
        // 100.00 and 50.00 at 20 % with a 10 % discount.
        CasFacture{"DeuxLignesRemise",
                   10,
                   {{1, 100, 20}, {2, 25, 20}},
                   {100, 50},
                   {{20, 135, 27, 162}},
                   {135, 162, 27, 15}},
        CasFacture{"TauxZero",
                   0,
                   {{1, 100, 20}, {4, 10, 0}},
                   {100, 40},
                   {{0, 40, 0, 40}, {20, 100, 20, 120}},
                   {140, 160, 20, 0}},
        // A negative line takes neither discount nor VAT, and lowers its rate's amounts.
        CasFacture{"LigneNegative",
                   10,
                   {{1, 100, 20}, {-1, 30, 20}},
                   {100, -30},
                   {{20, 60, 18, 78}},
                   {60, 78, 18, 10}},
        // VAT per line, rounded to the cent each time: 2 x 0.56, not 1.11 on the sum.
        CasFacture{"TvaParLigne",
                   0,
                   {{1, 10.09, 5.5}, {1, 10.09, 5.5}},
                   {10.09, 10.09},
                   {{5.5, 20.18, 1.12, 21.30}},
                   {20.18, 21.30, 1.12, 0}},
        // The line amount is kept to the ten-thousandth.
        CasFacture{
            "DixMilliemes", 0, {{3, 0.3333, 0}}, {0.9999}, {{0, 0.9999, 0, 0.9999}}, {0.9999, 0.9999, 0, 0}},
        CasFacture{"SansLigne", 10, {}, {}, {}, {0, 0, 0, 0}}),
    [](const auto& cas) { return nomCas(cas.param.nom); });

// Without any invoice, the stale row is removed and totals preset to 5 return to 0.
TEST_F(TotauxFacture, NoInvoiceEmptiesTheBreakdownAndZeroesTheTotals) {
    ancienRang();
    dm->MontantTotalHT = dm->MontantTotalTTC = dm->MontantTVA = dm->MontantRemise = 5;
    dm->CalculeTotauxFacture();
    EXPECT_TRUE(presenter.shown.empty());
    attendsRangs({});
    attendsTotaux({0, 0, 0, 0});
}

// A 1e300 line cannot be stored as money. The calculation stops with one box, takes back the
// 100.00 already written for the first line and leaves the breakdown as it was.
TEST_F(TotauxFacture, AmountBeyondMoneyChangesNothingAndSaysSo) {
    ancienRang();
    facture(1, 0, {{1, 100, 20}, {1e300, 1, 20}});
    vaFacture(1);
    dm->CalculeTotauxFacture();
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("Une erreur de calcul est apparue, vérifiez le résultat")});
    EXPECT_EQ(montants(1), (std::vector<std::int64_t>{0, 0})) << "the first line's amount was rolled back";
    // The stale row survives unchanged: rate 7, PrixTotalHT 1, and 0 in the two money columns it
    // never had.
    attendsRangs({{7, 1, 0, 0}});
    attendsTotaux({0, 0, 0, 0});
    // The handles still work and the next calculation starts afresh.
    dm->TableDetFactures.last();
    dm->TableDetFactures.edit();
    dm->TableDetFactures.field(QStringLiteral("Qte")).setAsFloat(2);
    dm->TableDetFactures.post();
    dm->CalculeTotauxFacture();
    attendsRangs({{20, 102, 20.4, 122.4}});
    attendsTotaux({102, 122.4, 20.4, 0});
}

TEST_F(TotauxFacture, TheCurrentLineStaysCurrent) {
    facture(1, 0, {{1, 1, 20}, {1, 2, 20}, {1, 3, 20}});
    vaFacture(1);
    Table& d = dm->TableDetFactures;
    // The cursor is put on the second line, PrixHT 2, before calculating.
    d.first();
    d.next();
    dm->CalculeTotauxFacture();
    // Still on that line afterwards, now with its MontantHT 2 computed.
    EXPECT_EQ(d.field(QStringLiteral("PrixHT")).asMoney().toDouble(), 2.0);
    EXPECT_EQ(d.field(QStringLiteral("MontantHT")).asMoney().toDouble(), 2.0);
}

// Two workstations on one folder work out their breakdowns at the same moment: each prints its
// own, and neither leaves rows in the folder's shared file.
TEST_F(TotauxFacture, EachProgramKeepsItsOwnBreakdown) {
    facture(1, 0, {{1, 100, 20}});
    facture(2, 0, {{2, 10, 5.5}});
    // A second module on the same program folder, whose TableCalculTVA lies in another folder.
    TDataModuleBramVale autre(folders.program);
    ASSERT_TRUE(autre.tablesOuvertes());
    EXPECT_NE(autre.TableCalculTVA.folder(), dm->TableCalculTVA.folder());
    vaFacture(1);
    ASSERT_TRUE(autre.TableFactures.locate(QStringLiteral("NumFacture"), {2}));
    // Each module calculates on a different current invoice.
    dm->CalculeTotauxFacture();
    autre.CalculeTotauxFacture();
    // This module's rows hold only invoice 1, while the other's total is 2 x 10 = 20.
    attendsRangs({{20, 100, 20, 120}});
    EXPECT_EQ(dixMilliemes(autre.MontantTotalHT), dixMilliemes(20));
    // The data folder's own breakdown file must stay empty.
    Table partagee(*tables::byHandle(QStringLiteral("TableCalculTVA")));
    partagee.setFolder(folders.data);
    partagee.open();
    EXPECT_TRUE(partagee.isEmpty());
}

} // namespace
