// The invoice window driven by its controls: its numbering, its modes and buttons, the unpaid
// filter, the rights, the deletions, its displayed number and totals.
#include "tests/invoicing/FactureFixture.h"

#include "tests/support/RelaisPresenter.h"
#include "tests/support/VeilleUnite.h"

#include <QMdiSubWindow>

namespace {

using namespace facture;
using store::Table;

// The number question as it is asked: its title, its prompt and the number proposed.
class QuestionNumero final : public RelaisPresenter {
public:
    using RelaisPresenter::RelaisPresenter;
    // Keep the last title, prompt and proposed value asked of the user, for the tests to inspect.
    QString titre, invite, propose;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override {
        titre = caption;
        invite = prompt;
        propose = initial;
        // The call is passed on to the relay, so the answer queued with expectInput is still
        // returned.
        return RelaisPresenter::inputText(caption, prompt, initial);
    }
};

// ---- Opening ---------------------------------------------------------------------------------

TEST_F(FactureTest, OpensByItsCommandWithItsControlsAndBrowseButtons) {
    // One invoice for C1 with one line: article A1, quantity 2, price 12.5, tax 20.
    facture(10, "C1", "DUPONT SA");
    ligne(10, "A1", 2, 12.5, 20);
    TFormFacture& f = ouvre();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Facture"));
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Factures));
    EXPECT_TRUE(data->FenetreFactureOuverte);
    // A second command brings the same window forward.
    EXPECT_TRUE(shell::commandes().ouvre(shell::Commande::SortiesFacture));
    EXPECT_EQ(cadre->findChildren<TFormFacture*>().size(), 1);

    // One expected button: its name, its text, its tooltip (an empty tooltip is not checked) and
    // whether it starts enabled. The line-editing buttons start disabled because the window opens
    // in browse mode.
    struct Attendu {
        const char* nom;
        const char* texte;
        const char* indice;
        bool actif;
    };
    for (const Attendu& a :
         {Attendu{"BitBtnAjouter", "&Ajouter...", "Référence à facturer", false},
          Attendu{"BitBtnSupprime", "&Supprimer", "Supprime la ligne de détail sélectionnée", false},
          Attendu{"BitBtnAbandon", "A&bandon", "Abandonner la modification", false},
          Attendu{"BitBtnNew", "&Nouvelle", "Créé une nouvelle facture", true},
          Attendu{"BitBtnSupFacture", "&Effacer", "Efface la facture en cours", true},
          Attendu{"BitBtnModifier", "&Modifier", "", true},
          Attendu{"BitBtnVoirImp", "&Voir imp", "Prévisualisation de l'impression ", true},
          Attendu{"BitBtnImprime", "&Imprimer", "Impression de la facrture", true},
          Attendu{"BitBtnAide", "F1 Aide ", "", true},
          Attendu{"BitBtnFermer", "&Fermer", "Ferme cette fenêtre", true}}) {
        QPushButton* b = bouton(a.nom);
        EXPECT_EQ(b->text(), QString::fromUtf8(a.texte)) << a.nom;
        // Testing the first character skips the tooltip check for entries given an empty string.
        if (*a.indice) {
            EXPECT_EQ(b->toolTip(), QString::fromUtf8(a.indice)) << a.nom;
        }
        EXPECT_EQ(b->isEnabled(), a.actif) << a.nom;
    }
    EXPECT_EQ(bouton("BitBtnOuvreClients")->toolTip(), QStringLiteral("Choix d'un client"));
    EXPECT_EQ(bouton("BitBtnChercheNumFacture")->toolTip(), QStringLiteral("Recherche un numéro de facture"));
    EXPECT_EQ(enfant<QCheckBox>("CheckBoxpasPaye")->text(), QStringLiteral("Impa&yées"));
    EXPECT_EQ(texte("Label1"), QStringLiteral("Transcodage du numéro de facture:"));
    EXPECT_EQ(texte("LabelTitreTVA"), QStringLiteral("Total TVA"));
    EXPECT_EQ(enfant<QLineEdit>("DBEditColorClient")->text(), QStringLiteral("DUPONT SA"));
    EXPECT_EQ(enfant<QLineEdit>("DBEditColorVille")->text(), QStringLiteral("DIJON"));
    enfant<QWidget>("DBMemoEditColorNote");
    enfant<QLineEdit>("DBEditColorMention");
    enfant<QWidget>("DBNavigatorClients");
    enfant<QWidget>("DBNavigatorFactures");
    enfant<QWidget>("GroupBoxClients");
    // The columns of both grids, the tax name over the rate.
    auto titres = [](TDBColorGrid* g) {
        QStringList l;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            l << g->model()->headerData(c, Qt::Horizontal).toString();
        return l;
    };
    EXPECT_EQ(titres(grilleFactures()), (QStringList{"Numéro", "Emission", "Vente", "Payement", "Remise"}));
    EXPECT_EQ(titres(grilleLignes()),
              (QStringList{"Réference", "Désignation", "Qté", "Prix HT", "TVA", "Montant HT"}));
    EXPECT_EQ(numerosAffiches(), QStringList{"10"});
    // The article table follows the current line.
    EXPECT_EQ(data->TableArticle.master(), &data->TableDetFactures);
    EXPECT_EQ(data->CodeCourant(), QStringLiteral("A1"));
    EXPECT_EQ(texte("LabelNumFact"), QStringLiteral("10"));

    // The button and F1 on the invoice grid each open the page, so two links are expected.
    bouton("BitBtnAide")->click();
    QTest::keyClick(grilleFactures(), Qt::Key_F1);
    ASSERT_EQ(urls.size(), 2u);
    for (const QUrl& u : urls)
        EXPECT_TRUE(u.toString().endsWith(QStringLiteral("html/Facture.htm"))) << u.toString().toStdString();

    bouton("BitBtnFermer")->click();
    // Pending events are processed so that the closed window is gone before w is checked.
    laisseFaire();
    EXPECT_FALSE(w);
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Factures));
    EXPECT_FALSE(data->FenetreFactureOuverte);
    // Closing also detaches the article table from the invoice lines.
    EXPECT_EQ(data->TableArticle.master(), nullptr);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// The frame and the window's registration are set up by hand rather than through ouvre. The
// command then runs with the invoicing right refused, and no window appears.
TEST_F(FactureTest, ARefusalOfInvoicingNeverOpensTheWindow) {
    shell::etat().droits.setRefuse(users::Droit::AdFacturation, true);
    ouvreModule();
    cadre = std::make_unique<CadreEssai>();
    enregistreFacture(*data);
    shell::commandes().ouvre(shell::Commande::SortiesFacture);
    EXPECT_EQ(cadre->findChild<TFormFacture*>(), nullptr);
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Factures));
}

// Last on the client navigator moves to MARTIN (C2), who has no invoice.
TEST_F(FactureTest, AClientWithoutInvoicesHasNothingToPrintDeleteOrEdit) {
    facture(10, "C1", "DUPONT SA");
    ouvre();
    // MARTIN, the last client by name, has none.
    enfant<binding::DBNavigator>("DBNavigatorClients")->clique(binding::DBNavigator::Last);
    laisseFaire();
    EXPECT_EQ(data->TableClients.field("CODE").asString(), QStringLiteral("C2"));
    for (const char* nom : {"BitBtnImprime", "BitBtnVoirImp", "BitBtnSupFacture", "BitBtnModifier",
                            "BitBtnSupprime", "BitBtnAbandon", "BitBtnAjouter"})
        EXPECT_FALSE(bouton(nom)->isEnabled()) << nom;
    EXPECT_TRUE(bouton("BitBtnNew")->isEnabled());
    // With no invoice current, the displayed number is empty.
    EXPECT_EQ(texte("LabelNumFact"), QString());
    EXPECT_TRUE(numerosAffiches().isEmpty());
}

// ---- Numbering ---------------------------------------------------------------------------------

TEST_F(FactureTest, TheFirstInvoiceEverAsksForTheLastNumberThenFollowsIt) {
    // No invoice and no last number yet. The first Nouvelle asks for a number, proposing "0" under
    // an error title, and keeps the answer as the last number.
    ouvre();
    QuestionNumero question(presenter);
    presenter.expectInput(QStringLiteral("100"));
    clique("BitBtnNew");
    EXPECT_EQ(question.titre, QStringLiteral("ERREUR,votre numéro de facture"));
    EXPECT_EQ(question.invite, QStringLiteral("Numéro de facture proposé:"));
    EXPECT_EQ(question.propose, QStringLiteral("0"));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{kDernierNumero});
    EXPECT_EQ(dernierNumero(), 100);
    // The answer is kept, no invoice is made.
    EXPECT_TRUE(factures().isEmpty());
    EXPECT_FALSE(w->modeEdition());

    // "Nouvelle" again: invoice 101 for the current client, then the line dialog.
    presenter.shown.clear();
    // The second Nouvelle makes invoice 101 (the kept 100 plus one) for the current client. The
    // invoice is dated today and marked unpaid, then the line dialog opens with a quantity of 1.
    const bool vu = avecDialogue<TFormChoixArticles>(
        [](TFormChoixArticles* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Choix articles"));
            EXPECT_EQ(testsupport::widget<QLineEdit>(d, QStringLiteral("EditColorQte"))->text(),
                      QStringLiteral("1"));
        },
        [&] { clique("BitBtnNew"); });
    EXPECT_TRUE(vu);
    EXPECT_EQ(factures(), QList<int>{101});
    const QVariantMap f = factureNumero(101);
    EXPECT_EQ(f.value("Client").toString(), QStringLiteral("DUPONT SA"));
    EXPECT_EQ(f.value("CodeClient").toString(), QStringLiteral("C1"));
    EXPECT_EQ(f.value("DateEmission").toDate(), presenter.fixedToday);
    EXPECT_EQ(f.value("ModePayement").toString(), QStringLiteral("Impayées"));
    // The last number follows the invoice just made.
    EXPECT_EQ(dernierNumero(), 101);
    // The dialog closed: the browse mode again, on the new invoice.
    EXPECT_FALSE(w->modeEdition());
    EXPECT_EQ(texte("LabelNumFact"), QStringLiteral("101"));
    EXPECT_TRUE(bouton("BitBtnModifier")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnAjouter")->isEnabled());
    // Once the dialog closes, the article table follows the invoice lines again.
    EXPECT_EQ(data->TableArticle.master(), &data->TableDetFactures);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// The proposal is 57, the largest of all invoices, even though the current client is C1 and has
// only invoice 12. Answering with nullopt cancels the question.
TEST_F(FactureTest, TheNumberProposedIsTheLargestOfAllInvoices) {
    facture(57, "C2", "MARTIN");
    facture(12, "C1", "DUPONT SA");
    ouvre();
    QuestionNumero question(presenter);
    presenter.expectInput(std::nullopt);
    clique("BitBtnNew");
    EXPECT_EQ(question.propose, QStringLiteral("57"));
    // Cancelled: nothing kept, nothing made.
    EXPECT_EQ(dernierNumero(), 0);
    EXPECT_EQ(factures(), (QList<int>{12, 57}));
    // The client's invoices are shown as before.
    EXPECT_EQ(numerosAffiches(), QStringList{"12"});
}

// One answer to the number question and the number expected to be kept.
struct CasReponse {
    const char* reponse;
    int garde; // the number kept, 0 when refused
};
// Lets the test framework print each case as its answer in quotes.
void PrintTo(const CasReponse& c, std::ostream* os) {
    *os << '"' << c.reponse << '"';
}
class ReponseNumero : public FactureTest, public ::testing::WithParamInterface<CasReponse> {};

// Only whole numbers from 1 up to 2147483646 are kept. Surrounding spaces are accepted, so " 250 "
// keeps 250. 2147483647, an overflowing value, empty text, "12,5", 0 and negatives all keep 0.
TEST_P(ReponseNumero, OnlyAWholeNumberAboveZeroAndBelowTheLargestIsKept) {
    const CasReponse c = GetParam();
    ouvre();
    presenter.expectInput(QString::fromUtf8(c.reponse));
    clique("BitBtnNew");
    // The last-number message is always shown. The invalid-answer message is added only when the
    // answer is refused.
    QStringList attendus{kDernierNumero};
    if (!c.garde) attendus << kNonValable;
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), attendus);
    EXPECT_EQ(dernierNumero(), c.garde);
    // No invoice is made in any case.
    EXPECT_TRUE(factures().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, ReponseNumero,
                         ::testing::Values(CasReponse{"abc", 0}, CasReponse{"0", 0}, CasReponse{"-5", 0},
                                           CasReponse{"2147483647", 0}, CasReponse{"99999999999999999999", 0},
                                           CasReponse{"", 0}, CasReponse{"12,5", 0}, CasReponse{"1", 1},
                                           CasReponse{" 250 ", 250}, CasReponse{"2147483646", 2147483646}));

// With 100 as the last number, the next would be 101, which MARTIN already has. The number is
// refused with its message and the last number is reset to 0.
TEST_F(FactureTest, ANumberThatExistsAlreadyIsRefusedAndForgotten) {
    facture(101, "C2", "MARTIN");
    dernierNumero(100);
    ouvre();
    clique("BitBtnNew");
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{kNumeroExistant});
    EXPECT_EQ(dernierNumero(), 0);
    EXPECT_EQ(factures(), QList<int>{101});
    // The line-edit mode stays until "Abandon".
    EXPECT_TRUE(w->modeEdition());
    EXPECT_TRUE(bouton("BitBtnAjouter")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnNew")->isEnabled());
    EXPECT_FALSE(enfant<QWidget>("DBNavigatorFactures")->isEnabled());
    EXPECT_FALSE(enfant<QCheckBox>("CheckBoxpasPaye")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnOuvreClients")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnChercheNumFacture")->isEnabled());
    EXPECT_EQ(data->TableArticle.master(), nullptr);
    clique("BitBtnAbandon");
    EXPECT_FALSE(w->modeEdition());
    EXPECT_FALSE(bouton("BitBtnAjouter")->isEnabled());
    EXPECT_TRUE(bouton("BitBtnNew")->isEnabled());
    // DUPONT SA has no invoice.
    EXPECT_FALSE(bouton("BitBtnModifier")->isEnabled());
    EXPECT_EQ(data->TableArticle.master(), &data->TableDetFactures);
}

// The displayed number is prefix, number plus offset, then suffix. With "F-", 1000 and "/A",
// invoice 101 shows "F-1101/A", and the same text lands in Transcodage.
TEST_F(FactureTest, TheDisplayedNumberTakesThePrefixTheOffsetAndTheSuffix) {
    numerotation(QStringLiteral("F-"), 1000, QStringLiteral("/A"));
    facture(101, "C1", "DUPONT SA");
    facture(102, "C1", "DUPONT SA");
    ouvre();
    EXPECT_EQ(texte("LabelNumFact"), QStringLiteral("F-1101/A"));
    EXPECT_EQ(data->Transcodage, QStringLiteral("F-1101/A"));
    // Next reaches 102, so the label shows F-1102/A.
    enfant<binding::DBNavigator>("DBNavigatorFactures")->clique(binding::DBNavigator::Next);
    laisseFaire();
    EXPECT_EQ(texte("LabelNumFact"), QStringLiteral("F-1102/A"));
    // The layout is read again at each activation.
    numerotation(QStringLiteral("N°"), 0, QString());
    // A second child window takes the activation away. Reactivating the invoice window then reads
    // the new layout, giving "N°102" with no offset or suffix.
    auto* autre = new QWidget;
    QMdiSubWindow* cadreAutre = cadre->ajouteFenetreFille(autre);
    laisseFaire();
    cadre->zone->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    laisseFaire();
    EXPECT_EQ(texte("LabelNumFact"), QStringLiteral("N°102"));
    cadreAutre->close();
}

// ---- Lines -----------------------------------------------------------------------------------------

TEST_F(FactureTest, ALineTakesTheStockOutWithItsHistoryAtTheArticlesPriceOrTheOneTyped) {
    // Modifier switches to edit mode and frees the article table for the line dialog.
    facture(101, "C1", "DUPONT SA");
    ouvre();
    clique("BitBtnModifier");
    EXPECT_TRUE(w->modeEdition());
    // The article table moves freely for the dialog.
    EXPECT_EQ(data->TableArticle.master(), nullptr);
    const bool vu = avecDialogue<TFormChoixArticles>(
        [this](TFormChoixArticles* d) {
            ajouteLigne(d, QStringLiteral("A1"), QStringLiteral("3"));
            // The code "B" ends on article B2 in the stored lines. The price is typed with a
            // decimal comma, 7,25.
            ajouteLigne(d, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("7,25"));
            // Ready for the next line.
            EXPECT_EQ(testsupport::widget<QLineEdit>(d, QStringLiteral("EditColorQte"))->text(),
                      QStringLiteral("1"));
            EXPECT_TRUE(
                testsupport::widget<QLineEdit>(d, QStringLiteral("EditColorAutrePrixHT"))->text().isEmpty());
        },
        [&] { clique("BitBtnAjouter"); });
    ASSERT_TRUE(vu);
    // A1 keeps its article price of 12.5 at tax 20, and B2 takes the typed 7.25 at 5.5. Stock
    // falls by the quantities sold: A1 to 7 and B2 to 3.
    EXPECT_EQ(lignes(101), (std::vector<Ligne>{{"A1", 3, 12.5, 20}, {"B2", 2, 7.25, 5.5}}));
    EXPECT_EQ(stock(QStringLiteral("A1")), 7.0);
    EXPECT_EQ(stock(QStringLiteral("B2")), 3.0);
    // One history record per line, each marked as an invoice exit and imputed to invoice 101 with
    // today's date.
    const auto h = historique();
    ASSERT_EQ(h.size(), 2u);
    for (const auto& r : h) {
        EXPECT_EQ(r.value("Mouvement").toString(), QStringLiteral("FSortie"));
        EXPECT_EQ(r.value("Imputation").toString(), QStringLiteral("101"));
        EXPECT_EQ(r.value("Date_Mouvement").toDate(), presenter.fixedToday);
    }
    EXPECT_EQ(h[0].value("Code_article").toString(), QStringLiteral("A1"));
    EXPECT_EQ(h[0].value("Quantite").toDouble(), 3.0);
    EXPECT_EQ(h[1].value("Code_article").toString(), QStringLiteral("B2"));
    // Back in the browse mode with the totals: 37.50 + 14.50, VAT 7.50 + 0.80.
    EXPECT_FALSE(w->modeEdition());
    EXPECT_EQ(colonne(grilleLignes(), 0), (QStringList{"A1", "B2"}));
    // Both sides go through TexteMonnaie, so the check does not depend on the money format.
    EXPECT_EQ(texte("LabelTotalHT"), TDataModuleBramVale::TexteMonnaie(52));
    EXPECT_EQ(texte("LabelValRemise"), TDataModuleBramVale::TexteMonnaie(0));
    EXPECT_EQ(texte("LabelValeurTVA"), TDataModuleBramVale::TexteMonnaie(8.3));
    EXPECT_EQ(texte("LabelTotalTTC"), TDataModuleBramVale::TexteMonnaie(60.3));
    EXPECT_EQ(data->TexteMontantTotalTTC, TDataModuleBramVale::TexteMonnaie(60.3));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// The letter is dropped with an information message, and an empty quantity brings the "no
// quantity" message. "1,,2" gets the input message as an error.
TEST_F(FactureTest, TheLineDialogRefusesWhatIsNoQuantity) {
    facture(101, "C1", "DUPONT SA");
    ouvre();
    clique("BitBtnModifier");
    avecDialogue<TFormChoixArticles>(
        [](TFormChoixArticles* d) {
            auto* qte = testsupport::widget<QLineEdit>(d, QStringLiteral("EditColorQte"));
            // A letter is dropped with its message.
            qte->setFocus();
            QTest::keyClicks(qte, QStringLiteral("x"));
            EXPECT_EQ(qte->text(), QStringLiteral("1"));
            qte->clear();
            testsupport::widget<QPushButton>(d, QStringLiteral("BitBtnValider"))->click();
            // Two separators make no number.
            qte->setText(QStringLiteral("1,,2"));
            testsupport::widget<QPushButton>(d, QStringLiteral("BitBtnValider"))->click();
        },
        [&] { clique("BitBtnAjouter"); });
    EXPECT_EQ(presenter.texts(QStringLiteral("info")),
              (QStringList{"Erreur de saisie, que des chiffres et séparateur décimal.",
                           "Vous n'avez pas saisie de quantité"}));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{"Erreur de saisie, que des chiffres et séparateur décimal."});
    // Nothing is written: no line, no stock change and no history.
    EXPECT_TRUE(lignes(101).empty());
    EXPECT_EQ(stock(QStringLiteral("A1")), 10.0);
    EXPECT_TRUE(historique().empty());
}

// Article S1 has 1 in stock, a safety stock of 5 and an order quantity of 10. Selling 3 would
// leave -2, so a number is asked for and 0 is answered.
TEST_F(FactureTest, TheStockQuestionsComeBeforeAndAfterTheLineNeverDuringIt) {
    article("S1", {{"QUANTITE", 1.0}, {"STOCK_SECU", 5.0}, {"QTE_CMD", 10.0}, {"PRIX_ACHAT", 2.0}});
    facture(101, "C1", "DUPONT SA");
    ouvre();
    VeilleUnite veille(presenter);
    presenter.expectInput(QStringLiteral("0")); // the stock would be -2: corrected to 0
    // The stock of 0 is below the safety stock of 5, so the reorder question is answered yes.
    presenter.expectQuestion(true);             // the safety stock is reached: order
    clique("BitBtnModifier");
    avecDialogue<TFormChoixArticles>(
        [](TFormChoixArticles* d) { ajouteLigne(d, QStringLiteral("S1"), QStringLiteral("3")); },
        [&] { clique("BitBtnAjouter"); });
    // VeilleUnite records any message shown inside a unit. It must stay empty, which shows that
    // both questions come outside the line's writes.
    EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();
    EXPECT_EQ(presenter.texts(QStringLiteral("ouiannuler")), QStringList{kStockSecurite});
    EXPECT_EQ(stock(QStringLiteral("S1")), 0.0);
    EXPECT_EQ(lignes(101), (std::vector<Ligne>{{"S1", 3, 2, 1}}));
    EXPECT_EQ(historique().size(), 1u);
    // The yes answer files one order line for S1, for the article's order quantity of 10.
    const auto commandes = fichier("TableEnCours");
    ASSERT_EQ(commandes.size(), 1u);
    EXPECT_EQ(commandes[0].value("Article").toString(), QStringLiteral("S1"));
    EXPECT_EQ(commandes[0].value("QteCmd").toDouble(), 10.0);
}

// One fault case: its name, the table whose post fails and the messages expected.
struct CasPanne {
    const char* nom;
    const char* table; // the handle whose post fails
    QStringList erreurs;
};
void PrintTo(const CasPanne& c, std::ostream* os) {
    *os << c.nom;
}
class PanneLigne : public FactureTest, public ::testing::WithParamInterface<CasPanne> {};

// A post refused at any step of a line leaves the invoice, the stock and the history as they were.
TEST_P(PanneLigne, LeavesTheLineTheStockAndTheHistoryAsTheyWere) {
    const CasPanne c = GetParam();
    facture(101, "C1", "DUPONT SA");
    ouvre();
    VeilleUnite veille(presenter);
    Table* t = data->table(QString::fromLatin1(c.table));
    ASSERT_NE(t, nullptr);
    // The existing beforePost hook is kept and still run before the thrown error, so only the
    // failure is added. It is put back inside the dialog and again after it, whatever the dialog
    // did.
    const auto avant = t->beforePost;
    t->beforePost = [avant](Table& table) {
        if (avant) avant(table);
        throw store::StoreError(store::StoreError::Kind::General, QStringLiteral("panne"));
    };
    clique("BitBtnModifier");
    avecDialogue<TFormChoixArticles>(
        [&](TFormChoixArticles* d) {
            ajouteLigne(d, QStringLiteral("A1"), QStringLiteral("3"));
            // A failed line write gives only the selection error. A failed stock write is preceded
            // by a check-quantity message, and a failed history write by its own message.
            EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), c.erreurs);
            // The handles show the files; nothing pending.
            for (const char* h : {"TableArticle", "TableHistorique", "TableDetFactures"})
                EXPECT_EQ(data->table(QString::fromLatin1(h))->state(), Table::State::Browse) << h;
            // Everything is rolled back: no line, the article's quantity back at 10 and the same
            // article current.
            EXPECT_TRUE(data->TableDetFactures.isEmpty());
            EXPECT_EQ(data->TableArticle.field("QUANTITE").asFloat(), 10.0);
            EXPECT_EQ(data->CodeCourant(), QStringLiteral("A1"));
            // Once the fault is gone the same line lands whole.
            t->beforePost = avant;
            ajouteLigne(d, QStringLiteral("A1"), QStringLiteral("3"));
        },
        [&] { clique("BitBtnAjouter"); });
    t->beforePost = avant;
    EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();
    // The retry without the fault writes exactly one line, one stock change and one history
    // record.
    EXPECT_EQ(lignes(101), (std::vector<Ligne>{{"A1", 3, 12.5, 20}}));
    EXPECT_EQ(stock(QStringLiteral("A1")), 7.0);
    EXPECT_EQ(historique().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, PanneLigne,
    ::testing::Values(CasPanne{"Ligne", "TableDetFactures", {kErreurChoix + QStringLiteral("\npanne")}},
                      CasPanne{"Stock",
                               "TableArticle",
                               {QStringLiteral("Vérifiez si la quantité restante est exacte"),
                                kErreurChoix + QStringLiteral("\npanne")}},
                      CasPanne{"Historique",
                               "TableHistorique",
                               {kHistoriqueNonEcrit, kErreurChoix + QStringLiteral("\npanne")}}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// ---- Deleting lines and invoices ---------------------------------------------------------------------

TEST_F(FactureTest, DeletingALinePutsTheQuantityBackOnlyWhenAsked) {
    // B2 also has an order line with 8 ordered and 3 received, which the last deletion reports.
    facture(101, "C1", "DUPONT SA");
    ligne(101, "A1", 4, 12.5, 20);
    ligne(101, "B2", 1, 4, 5.5);
    ligneCommande(QStringLiteral("B2"), 8, 3);
    ouvre();
    // Cancel at the first question: nothing.
    presenter.expectQuestion(false);
    clique("BitBtnModifier");
    clique("BitBtnSupprime");
    EXPECT_EQ(lignes(101).size(), 2u);
    EXPECT_EQ(presenter.texts(QStringLiteral("avertit")), QStringList{kEffacerLigne});
    EXPECT_TRUE(w->modeEdition());
    clique("BitBtnAbandon");

    // No to the stock question: the line goes, the stock stays.
    presenter.shown.clear();
    choisitFacture(101);
    ASSERT_TRUE(data->TableDetFactures.locate(QStringLiteral("Reference"), {QStringLiteral("A1")}));
    // Yes to deleting and no to the stock question: line A1 goes, A1's stock stays at 10 and
    // browse mode returns.
    presenter.expectQuestion(true);
    presenter.expectQuestion(false);
    clique("BitBtnModifier");
    clique("BitBtnSupprime");
    EXPECT_EQ(presenter.texts(QStringLiteral("ouiannuler")), QStringList{kReintegrer});
    EXPECT_EQ(lignes(101), (std::vector<Ligne>{{"B2", 1, 4, 5.5}}));
    EXPECT_EQ(stock(QStringLiteral("A1")), 10.0);
    EXPECT_FALSE(w->modeEdition());

    // Yes: the quantity goes back (no history record) and the order line is told.
    presenter.shown.clear();
    // Yes to both: B2's quantity of 1 goes back, taking its stock from 5 to 6, with no history
    // written. The message gives 8 − 3 = 5 still to receive.
    presenter.expectQuestion(true);
    presenter.expectQuestion(true);
    clique("BitBtnModifier");
    clique("BitBtnSupprime");
    EXPECT_TRUE(lignes(101).empty());
    EXPECT_EQ(stock(QStringLiteral("B2")), 6.0);
    EXPECT_TRUE(historique().empty());
    EXPECT_EQ(presenter.texts(QStringLiteral("info")),
              QStringList{QStringLiteral("Une commande est en cours sur l'article: \"B2\"\n"
                                         "Quantité:8   Qté Reçue:3   reste à recevoir:5\n"
                                         "du fournisseur: \"F0\"")});
    // The totals of an invoice without lines.
    EXPECT_EQ(texte("LabelTotalHT"), TDataModuleBramVale::TexteMonnaie(0));
    // The order table is left on its article index.
    EXPECT_EQ(data->TableEnCours.indexName(), QStringLiteral("CmdArticle"));
}

// A line whose quantity cannot go back to stock is kept. This happens first because the article
// ZZ9 is missing, then because writing the stock fails.
TEST_F(FactureTest, ALineWhoseQuantityCannotGoBackStays) {
    facture(101, "C1", "DUPONT SA");
    ligne(101, "ZZ9", 2, 5, 20);
    ligne(101, "A1", 4, 12.5, 20);
    ouvre();
    // An article that no longer exists.
    ASSERT_TRUE(data->TableDetFactures.locate(QStringLiteral("Reference"), {QStringLiteral("ZZ9")}));
    presenter.expectQuestion(true);
    presenter.expectQuestion(true);
    clique("BitBtnModifier");
    clique("BitBtnSupprime");
    EXPECT_EQ(
        presenter.texts(QStringLiteral("erreur")),
        QStringList{QStringLiteral("le code article \"ZZ9\" n'a pas été trouvé pour la remise à jour de la "
                                   "quantité\nLa ligne de la facture n'a pas été effacée.")});
    EXPECT_EQ(lignes(101).size(), 2u);

    // A stock that cannot be written.
    presenter.shown.clear();
    ASSERT_TRUE(data->TableDetFactures.locate(QStringLiteral("Reference"), {QStringLiteral("A1")}));
    const auto avant = data->TableArticle.beforePost;
    // Every stock write fails here. The hook is restored right after the deletion attempt.
    data->TableArticle.beforePost = [](Table&) {
        throw store::StoreError(store::StoreError::Kind::General, QStringLiteral("panne"));
    };
    presenter.expectQuestion(true);
    presenter.expectQuestion(true);
    clique("BitBtnModifier");
    clique("BitBtnSupprime");
    data->TableArticle.beforePost = avant;
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("panne\nLa ligne de la facture n'a pas été effacée.")});
    EXPECT_EQ(lignes(101).size(), 2u);
    EXPECT_EQ(stock(QStringLiteral("A1")), 10.0);
    // The failed write leaves the article table back in browse mode, with nothing pending.
    EXPECT_EQ(data->TableArticle.state(), Table::State::Browse);
}

TEST_F(FactureTest, DeletingAnInvoiceTakesItsLinesAndNothingElse) {
    // The last number is set to 102 so that the test can check it does not move.
    dernierNumero(102);
    facture(101, "C1", "DUPONT SA");
    facture(102, "C1", "DUPONT SA");
    ligne(101, "A1", 4, 12.5, 20);
    ligne(101, "B2", 1, 4, 5.5);
    ligne(102, "A1", 1, 12.5, 20);
    ouvre();
    // The first deletion is declined, so both invoices remain.
    presenter.expectQuestion(false);
    clique("BitBtnSupFacture");
    EXPECT_EQ(presenter.texts(QStringLiteral("avertit")), QStringList{kEffacerFacture});
    EXPECT_EQ(factures(), (QList<int>{101, 102}));

    presenter.expectQuestion(true);
    clique("BitBtnSupFacture");
    EXPECT_EQ(factures(), QList<int>{102});
    EXPECT_TRUE(lignes(101).empty());
    EXPECT_EQ(lignes(102).size(), 1u);
    // Neither the stock nor the last number move.
    EXPECT_EQ(stock(QStringLiteral("A1")), 10.0);
    EXPECT_EQ(dernierNumero(), 102);
    EXPECT_EQ(numerosAffiches(), QStringList{"102"});
    EXPECT_EQ(texte("LabelNumFact"), QStringLiteral("102"));
}

// ---- Filter, grid, rights -----------------------------------------------------------------------

TEST_F(FactureTest, TheUnpaidFilterShowsOnlyUnpaidInvoicesPickedOutInYellowAndRed) {
    // Invoices 10 and 13 use the helper's default payment mode, which the filter treats as unpaid.
    // Invoice 13 is MARTIN's and is not shown.
    facture(10, "C1", "DUPONT SA");
    facture(11, "C1", "DUPONT SA", QStringLiteral("Chèque"));
    facture(12, "C1", "DUPONT SA", QStringLiteral("Impayées"));
    facture(13, "C2", "MARTIN");
    ouvre();
    EXPECT_EQ(numerosAffiches(), (QStringList{"10", "11", "12"}));
    auto* m = grilleFactures()->model();
    // Invoice 10, the first row, is unpaid: yellow background and red text in column 1. Invoice
    // 11, paid by cheque, has no background.
    EXPECT_EQ(m->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_EQ(m->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(m->index(1, 1).data(Qt::BackgroundRole).isValid());
    auto* impayees = enfant<QCheckBox>("CheckBoxpasPaye");
    // Checking the box filters on the unpaid mode; unchecking removes the filter.
    impayees->click();
    laisseFaire();
    EXPECT_EQ(numerosAffiches(), (QStringList{"10", "12"}));
    EXPECT_EQ(data->TableFactures.filter(), QStringLiteral("ModePayement='Impayées'"));
    impayees->click();
    laisseFaire();
    EXPECT_EQ(numerosAffiches(), (QStringList{"10", "11", "12"}));
    EXPECT_FALSE(data->TableFactures.filtered());
}

// The lines come to 8 × 12.5 = 100 and 12.5 × 4 = 50, so 150 before tax, 30 of tax at 20 % and 180
// in all.
TEST_F(FactureTest, TheDiscountTypedInTheGridGivesTheTotalsAtOnce) {
    facture(101, "C1", "DUPONT SA");
    ligne(101, "A1", 8, 12.5, 20);
    ligne(101, "B2", 12.5, 4, 20);
    ouvre();
    EXPECT_EQ(texte("LabelTotalTTC"), TDataModuleBramVale::TexteMonnaie(180));
    auto* m = grilleFactures()->model();
    // The discount typed in column 4 is posted at once. The table is back in browse mode and the
    // stored discount is 10.
    ASSERT_TRUE(m->setData(m->index(0, 4), QStringLiteral("10")));
    laisseFaire();
    EXPECT_EQ(data->TableFactures.state(), Table::State::Browse);
    EXPECT_EQ(factureNumero(101).value("Remise").toDouble(), 10.0);
    // 100.00 and 50.00 at 20 % with 10 % off.
    EXPECT_EQ(texte("LabelValRemise"), TDataModuleBramVale::TexteMonnaie(15));
    EXPECT_EQ(texte("LabelTotalHT"), TDataModuleBramVale::TexteMonnaie(135));
    EXPECT_EQ(texte("LabelValeurTVA"), TDataModuleBramVale::TexteMonnaie(27));
    EXPECT_EQ(texte("LabelTotalTTC"), TDataModuleBramVale::TexteMonnaie(162));
    // The payment chosen in the grid's list.
    ASSERT_TRUE(m->setData(m->index(0, 3), QStringLiteral("CB")));
    EXPECT_EQ(factureNumero(101).value("ModePayement").toString(), QStringLiteral("CB"));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// One refused right: its name, the right, the buttons it must keep disabled and whether the totals
// stay visible.
struct CasDroit {
    const char* nom;
    users::Droit droit;
    QStringList eteints; // buttons kept disabled
    bool totauxVisibles;
};
void PrintTo(const CasDroit& c, std::ostream* os) {
    *os << c.nom;
}
class Droits : public FactureTest, public ::testing::WithParamInterface<CasDroit> {};

// Refusing AdPrix hides the totals panel and empties the price and amount of the first line.
// AdModif disables the three editing buttons, and AdImpression the two print buttons.
TEST_P(Droits, KeepTheirButtonsAndFiguresAway) {
    const CasDroit c = GetParam();
    shell::etat().droits.setRefuse(c.droit, true);
    facture(101, "C1", "DUPONT SA");
    ligne(101, "A1", 2, 12.5, 20);
    ouvre();
    const QStringList tous{"BitBtnNew", "BitBtnModifier", "BitBtnSupFacture", "BitBtnVoirImp",
                           "BitBtnImprime"};
    for (const QString& b : tous)
        EXPECT_EQ(bouton(b.toLatin1().constData())->isEnabled(), !c.eteints.contains(b)) << b.toStdString();
    // Another move among the clients keeps them so.
    enfant<binding::DBNavigator>("DBNavigatorClients")->clique(binding::DBNavigator::Next);
    // Next then Prior returns to C1, so the buttons are checked again after the state is refreshed
    // for a client move.
    enfant<binding::DBNavigator>("DBNavigatorClients")->clique(binding::DBNavigator::Prior);
    laisseFaire();
    for (const QString& b : tous)
        EXPECT_EQ(bouton(b.toLatin1().constData())->isEnabled(), !c.eteints.contains(b)) << b.toStdString();
    EXPECT_EQ(enfant<QWidget>("PanelTotaux")->isVisibleTo(w), c.totauxVisibles);
    const QModelIndex prix = grilleLignes()->model()->index(0, 3);
    const QModelIndex montant = grilleLignes()->model()->index(0, 5);
    EXPECT_EQ(prix.data().toString().isEmpty(), !c.totauxVisibles);
    EXPECT_EQ(montant.data().toString().isEmpty(), !c.totauxVisibles);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Droits,
    ::testing::Values(
        CasDroit{"AdPrix", users::Droit::AdPrix, {}, false},
        CasDroit{"AdModif", users::Droit::AdModif, {"BitBtnNew", "BitBtnModifier", "BitBtnSupFacture"}, true},
        CasDroit{"AdImpression", users::Droit::AdImpression, {"BitBtnVoirImp", "BitBtnImprime"}, true}),
    [](const auto& cas) { return std::string(cas.param.nom); });

} // namespace
