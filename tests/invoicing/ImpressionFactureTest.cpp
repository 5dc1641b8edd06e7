// The invoice printed from its template: the number as displayed, the letterhead, the client, the
// lines, the VAT breakdown and the totals, read back from the PDF written where there is no printer,
// and the preview.
#include "tests/invoicing/FactureFixture.h"

#include "core/report/gui/TApercuEtat.h"
#include "tests/support/Pdf.h"

namespace {

using namespace facture;

// Invoice 101 of DUPONT SA, 10 % off: 8 x 12.50 and 12.5 x 4.00, both at 20 %; numbers displayed
// with "F-", 1000 and "/A"; the company's own letterhead.
class ImpressionFacture : public FactureTest {
protected:
    ImpressionFacture() {
        numerotation(QStringLiteral("F-"), 1000, QStringLiteral("/A"));
        essai::ajoute(folders.data, "TableFactures",
                      {{"NumFacture", 101},
                       {"Client", "DUPONT SA"},
                       {"CodeClient", "C1"},
                       {"DateEmission", QDate(2026, 12, 1)},
                       {"ModePayement", "Impayées"},
                       {"Remise", 10.0},
                       {"Mention", "Payable à 30 jours"}});
        ligne(101, "A1", 8, 12.5, 20);
        ligne(101, "B2", 12.5, 4, 20);
        settings::OptCmd entete;
        entete.societe = QStringLiteral("OUTILLAGE DU NORD");
        settings::ecrireFichierBinaire(folders.data + QStringLiteral("/OptCmd.dta"),
                                       settings::encoderOptCmd(entete));
    }
    QStringList pdfs() const { return testsupport::pdfsImprimes(folders.data); }
};

TEST_F(ImpressionFacture, ThePrintCarriesTheDisplayedNumberTheLinesAndTheTotals) {
    SAUTE_SI_IMPRIMANTE();
    ouvre();
    clique("BitBtnImprime");
    // No printer: the invoice went to a PDF and the user was told where.
    ASSERT_EQ(presenter.shown.size(), 1u) << presenter.texts().join('|').toStdString();
    EXPECT_TRUE(presenter.shown[0].text.startsWith(QStringLiteral("Aucune imprimante")));
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    ASSERT_EQ(pdfs().size(), 1);
    const QString texte = plat(testsupport::textePdf(folders.data, pdfs().first()));
    for (const QString& attendu :
         {QStringLiteral("F-1101/A"), QStringLiteral("OUTILLAGE DU NORD"), QStringLiteral("DUPONT SA"),
          QStringLiteral("3 RUE DU PORT"), QStringLiteral("A1"), QStringLiteral("B2"),
          QStringLiteral("Désignation de A1"), QStringLiteral("Payable à 30 jours"),
          // Discount, net total, VAT and total to pay.
          QStringLiteral("Remise (10,00 %)"), plat(TDataModuleBramVale::TexteMonnaie(15)),
          plat(TDataModuleBramVale::TexteMonnaie(135)), plat(TDataModuleBramVale::TexteMonnaie(27)),
          plat(TDataModuleBramVale::TexteMonnaie(162)),
          // The two lines' amounts before discount.
          plat(TDataModuleBramVale::TexteMonnaie(100)), plat(TDataModuleBramVale::TexteMonnaie(50))})
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();
}

TEST_F(ImpressionFacture, ThePreviewShowsTheSameInvoice) {
    ouvre();
    clique("BitBtnVoirImp");
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join('|').toStdString();
    auto* apercu = w->findChild<TApercuEtat*>();
    ASSERT_NE(apercu, nullptr);
    EXPECT_EQ(apercu->pages().titre, QStringLiteral("Facture"));
    const QString texte = plat(apercu->pages().texte());
    for (const QString& attendu : {QStringLiteral("F-1101/A"), QStringLiteral("OUTILLAGE DU NORD"),
                                   plat(TDataModuleBramVale::TexteMonnaie(162))})
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();
    apercu->close();
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
}

} // namespace
