// The two lookups of the invoice window: an invoice by number among the client's or among all
// invoices, a client by the beginning of its name or code.
#include "tests/invoicing/FactureFixture.h"

#include "core/binding/DBNavigator.h"

#include <QTabWidget>

namespace {

using store::Table;

// DUPONT SA (C1) has invoices 10 and 11, MARTIN (C2) 12 and 14.
class ChercheTest : public FactureTest {
protected:
    // The numbers 10, 11, 12 and 14 leave 13 unused, so a lookup of 13 can show the search landing
    // on the next existing number. DUPONT SA is C1 and MARTIN is C2, which the client checks below
    // rely on.
    ChercheTest() {
        facture(10, "C1", "DUPONT SA");
        facture(11, "C1", "DUPONT SA");
        facture(12, "C2", "MARTIN");
        facture(14, "C2", "MARTIN");
    }
    // Reads the invoice number at the current record of the invoice table. Each typed lookup is
    // checked by where this record lands, not by the text in the field.
    int factureCourante() { return static_cast<int>(data->TableFactures.field("NumFacture").asInteger()); }
    QString clientCourant() { return data->TableClients.field("CODE").asString(); }
    // Focuses and empties the named field before typing, so each call starts a fresh search
    // instead of adding digits to the last one. The text goes in key by key, the way a user would
    // enter it.
    static void tape(QWidget* d, const char* champ, const QString& texte) {
        auto* e = testsupport::widget<QLineEdit>(d, QString::fromLatin1(champ));
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texte);
    }
};

// The first tab searches only the current client's invoices. Switching to the second tab detaches
// the invoices from the clients so that all four are searchable. Coming back reattaches them, and
// the invoice found on the other tab stays current.
TEST_F(ChercheTest, ANumberAmongAllInvoicesBringsItsClient) {
    ouvre();
    EXPECT_EQ(clientCourant(), QStringLiteral("C1"));
    // avecDialogue runs the lambda while the dialog opened by the click is on screen. It returns
    // whether the dialog was seen at all, which the ASSERT after the block requires.
    const bool vu = avecDialogue<TFormChercheFacture>(
        [this](TFormChercheFacture* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Recherche facture"));
            auto* onglets = testsupport::widget<QTabWidget>(d, QStringLiteral("PageControl1"));
            EXPECT_EQ(onglets->currentIndex(), 0);
            EXPECT_EQ(onglets->tabText(0), QStringLiteral("Numéro du client en cours"));
            EXPECT_EQ(onglets->tabText(1), QStringLiteral("Numéro de tous les clients"));
            onglets->setCurrentIndex(1);
            // Every invoice, in number order.
            EXPECT_EQ(data->TableFactures.master(), nullptr);
            EXPECT_EQ(data->TableFactures.recordCount(), 4);
            // Reaching invoice 12 also moves the client table to its owner, C2.
            tape(d, "EditColorTousClients", QStringLiteral("12"));
            EXPECT_EQ(factureCourante(), 12);
            EXPECT_EQ(clientCourant(), QStringLiteral("C2"));
            // A number no invoice has: the next one.
            tape(d, "EditColorTousClients", QStringLiteral("13"));
            EXPECT_EQ(factureCourante(), 14);
            // Typed again so that leaving the tab is tested from invoice 12, which belongs to the
            // other client.
            tape(d, "EditColorTousClients", QStringLiteral("12"));
            // Leaving the tab: that invoice among its client's.
            onglets->setCurrentIndex(0);
            // Back on the first tab the invoice table is bound to the clients again, through the
            // IdxCodeNum index. The dialog also remembers 12 as its number.
            EXPECT_EQ(data->TableFactures.master(), &data->TableClients);
            EXPECT_EQ(data->TableFactures.indexName(), QStringLiteral("IdxCodeNum"));
            EXPECT_EQ(factureCourante(), 12);
            EXPECT_EQ(d->numeroMemorise(), 12);
        },
        [&] { clique("BitBtnChercheNumFacture"); });
    ASSERT_TRUE(vu);
    // After the dialog closes, the window follows the lookup: MARTIN's name, only his invoices 12
    // and 14, and 12 as the displayed number.
    EXPECT_EQ(clientCourant(), QStringLiteral("C2"));
    EXPECT_EQ(enfant<QLineEdit>("DBEditColorClient")->text(), QStringLiteral("MARTIN"));
    EXPECT_EQ(numerosAffiches(), (QStringList{"12", "14"}));
    EXPECT_EQ(texte("LabelNumFact"), QStringLiteral("12"));
    // No message may appear during the lookup; if one does, its texts are printed with the
    // failure.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// The dialog is built straight on the data module, without the invoice window. The current client
// stays C1, whose invoices are 10 and 11.
TEST_F(ChercheTest, ANumberAmongTheClientsInvoicesStaysWithTheClient) {
    ouvreModule();
    TFormChercheFacture d(*data);
    d.show();
    tape(&d, "EditColorClientEnCours", QStringLiteral("11"));
    EXPECT_EQ(factureCourante(), 11);
    // Beyond the client's last invoice: still one of the client's.
    tape(&d, "EditColorClientEnCours", QStringLiteral("12"));
    EXPECT_EQ(clientCourant(), QStringLiteral("C1"));
    EXPECT_EQ(factureCourante(), 11);
    // The navigator writes the number it reaches into the field of the tab.
    testsupport::widget<binding::DBNavigator>(&d, QStringLiteral("DBNavigator1"))
        ->clique(binding::DBNavigator::First);
    // First on the navigator reaches invoice 10, and that number is then found as text in the
    // first tab's field.
    EXPECT_EQ(testsupport::widget<QLineEdit>(&d, QStringLiteral("EditColorClientEnCours"))->text(),
              QStringLiteral("10"));
    d.close();
}

// A lookup made on the all-clients tab is undone only when the dialog is destroyed at the end of
// the inner block. The later checks show the invoices bound to the clients again.
TEST_F(ChercheTest, ClosingOnTheAllClientsTabGivesTheInvoicesBackToTheirClient) {
    ouvreModule();
    {
        TFormChercheFacture d(*data);
        d.show();
        testsupport::widget<QTabWidget>(&d, QStringLiteral("PageControl1"))->setCurrentIndex(1);
        // On the all-clients tab in number order, Prior from 14 reaches 12, because 13 does not
        // exist. The field shows the number reached.
        tape(&d, "EditColorTousClients", QStringLiteral("14"));
        testsupport::widget<binding::DBNavigator>(&d, QStringLiteral("DBNavigator1"))
            ->clique(binding::DBNavigator::Prior);
        EXPECT_EQ(testsupport::widget<QLineEdit>(&d, QStringLiteral("EditColorTousClients"))->text(),
                  QStringLiteral("12"));
        // Escape closes the dialog without a button.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(data->TableFactures.master(), &data->TableClients);
    EXPECT_EQ(clientCourant(), QStringLiteral("C2"));
    EXPECT_EQ(factureCourante(), 12);
    // Only MARTIN's invoices 12 and 14 remain visible once the binding is back.
    EXPECT_EQ(data->TableFactures.recordCount(), 2);
}

// Both number fields of the invoice lookup drop letters, minus signs and commas, so "1a2-,b"
// leaves "12". The client lookup's name field keeps letters, while its code field drops them, so
// "C2x5" leaves "25".
TEST_F(ChercheTest, NumberFieldsTakeNoLetters) {
    ouvreModule();
    TFormChercheFacture d(*data);
    d.show();
    // The same checks apply to the field of each tab.
    for (const char* champ : {"EditColorClientEnCours", "EditColorTousClients"}) {
        auto* e = testsupport::widget<QLineEdit>(&d, QString::fromLatin1(champ));
        EXPECT_EQ(e->toolTip(), QStringLiteral("Saisies numériques uniquement"));
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("1a2-,b"));
        EXPECT_EQ(e->text(), QStringLiteral("12")) << champ;
    }
    d.close();
    TFormChercheClient c(*data);
    c.show();
    auto* nom = testsupport::widget<QLineEdit>(&c, QStringLiteral("EditColorNom"));
    nom->setFocus();
    QTest::keyClicks(nom, QStringLiteral("Ma"));
    EXPECT_EQ(nom->text(), QStringLiteral("Ma"));
    testsupport::widget<QTabWidget>(&c, QStringLiteral("PageControl1"))->setCurrentIndex(1);
    auto* code = testsupport::widget<QLineEdit>(&c, QStringLiteral("EditColorCode"));
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("C2x5"));
    EXPECT_EQ(code->text(), QStringLiteral("25"));
    // Nothing was said about the letters.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// Two clients are added to the stored file before opening. In name order the clients then run
// BERNARD, DUPONT SA, MARCHAND, MARTIN.
TEST_F(ChercheTest, AClientIsFoundByTheBeginningOfItsNameOrCode) {
    essai::ajoute(folders.data, "TableClients", {{"NOM", "BERNARD"}, {"CODE", "205"}});
    essai::ajoute(folders.data, "TableClients", {{"NOM", "MARCHAND"}, {"CODE", "310"}});
    ouvre();
    const bool vu = avecDialogue<TFormChercheClient>(
        [this](TFormChercheClient* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Cherche un client"));
            // Opening the dialog sets the client table to its name index.
            EXPECT_EQ(data->TableClients.indexName(), QStringLiteral("idxNom"));
            tape(d, "EditColorNom", QStringLiteral("MART"));
            EXPECT_EQ(clientCourant(), QStringLiteral("C2"));
            // Not below the text, in name order.
            tape(d, "EditColorNom", QStringLiteral("MARB"));
            EXPECT_EQ(clientCourant(), QStringLiteral("310"));
            auto* onglets = testsupport::widget<QTabWidget>(d, QStringLiteral("PageControl1"));
            EXPECT_EQ(onglets->tabText(0), QStringLiteral("Nom client"));
            EXPECT_EQ(onglets->tabText(1), QStringLiteral("Code client"));
            onglets->setCurrentIndex(1);
            // By code, the table's key.
            EXPECT_TRUE(data->TableClients.indexName().isEmpty());
            // In key order, 205 is the first code at or after "2", and 310 the first at or after
            // "3".
            tape(d, "EditColorCode", QStringLiteral("2"));
            EXPECT_EQ(clientCourant(), QStringLiteral("205"));
            tape(d, "EditColorCode", QStringLiteral("3"));
            EXPECT_EQ(clientCourant(), QStringLiteral("310"));
            // The dialog is closed with its close button, not Escape.
            testsupport::widget<QPushButton>(d, QStringLiteral("BitBtnFermer"))->click();
        },
        [&] { clique("BitBtnOuvreClients"); });
    ASSERT_TRUE(vu);
    // The name index and the client found outlive the dialog.
    EXPECT_EQ(data->TableClients.indexName(), QStringLiteral("idxNom"));
    EXPECT_EQ(clientCourant(), QStringLiteral("310"));
    EXPECT_EQ(enfant<QLineEdit>("DBEditColorClient")->text(), QStringLiteral("MARCHAND"));
    // MARCHAND has no invoice.
    EXPECT_TRUE(numerosAffiches().isEmpty());
    // With no invoice current, editing is disabled.
    EXPECT_FALSE(bouton("BitBtnModifier")->isEnabled());
}

// For each dialog, the Help button and the F1 key each open one help link, so the two dialogs give
// four links in all. All of them go to the same page.
TEST_F(ChercheTest, BothLookupsOpenTheirHelpPage) {
    ouvreModule();
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<QDialog> d;
        if (i == 0)
            d = std::make_unique<TFormChercheFacture>(*data);
        else
            d = std::make_unique<TFormChercheClient>(*data);
        d->show();
        d->activateWindow();
        // The window must be active before the F1 keystroke, or the key would not reach the
        // dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        auto* aide = testsupport::widget<QPushButton>(d.get(), QStringLiteral("BitBtnAide"));
        EXPECT_EQ(aide->text(), QStringLiteral("F1 &Aide"));
        aide->click();
        QTest::keyClick(d.get(), Qt::Key_F1);
        d->close();
    }
    ASSERT_EQ(urls.size(), 4u);
    for (const QUrl& u : urls)
        EXPECT_TRUE(u.toString().endsWith(QStringLiteral("html/RechFactClient.htm")))
            << u.toString().toStdString();
}

} // namespace
