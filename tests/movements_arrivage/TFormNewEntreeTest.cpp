// The entry of goods that were not ordered: the new-order dialog with a purchase price, whose
// validation moves the stock instead of writing an order line.
#include "movements/TFormNewEntree.h"
#include "movements/EnregistreArrivage.h"
#include "tests/movements_arrivage/ArrivageFixture.h"
#include "tests/support/Saisie.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTimer>

namespace arrivage {
namespace {

// The text the presenter shows as "info" when a character other than a digit or the decimal
// separator is typed into the price; the price test expects exactly one such message.
const QString kChiffres = QStringLiteral("Erreur de saisie, que des chiffres et séparateur décimal.");

// Fixture data: A100 has stock 10, weighted price 2, purchase price 3 and ordered quantity 12.
// B200 gives only an ordered quantity of 4, and the stock test below expects it to start at 1. It
// adds two imputations, then opens the data module over the program folder.
class NouvelleEntree : public DossierTest {
protected:
    // fichiers reads the data folder directly, so the assertions check what validation wrote to
    // disk rather than what the tables hold in memory.
    NouvelleEntree() : fichiers(folders.data) {
        essai::ajoute(folders.data, "TableArticle",
                      essai::article("A100", {{"QUANTITE", 10.0},
                                              {"PRIX_PONDERE", 2.0},
                                              {"PRIX_ACHAT", 3.0},
                                              {"QTE_CMD", 12.0},
                                              {"REFERENCE", "VIS-M6-20"}}));
        essai::ajoute(folders.data, "TableArticle", essai::article("B200", {{"QTE_CMD", 4.0}}));
        essai::ajoute(folders.data, "TableImputation", {{"Imputation", "ATELIER"}});
        essai::ajoute(folders.data, "TableImputation", {{"Imputation", "BUREAU"}});
        // The data module is built only after the rows are written, so it opens tables that
        // already contain them.
        data = std::make_unique<TDataModuleBramVale>(folders.program);
        EXPECT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
        data->RadioCalcul = 1;
    }
    // The dialog is built over *data, so it is destroyed first, while the data module it works on
    // still exists.
    ~NouvelleEntree() override {
        dialogue.reset();
        data.reset();
    }

    // Clears every table link and sets the simple article view before building the dialog. The
    // preset code becomes the selected article (A100 in the caption test), and the quantity starts
    // at "1".
    TFormNewEntree& ouvre(const QString& preset = {}) {
        data->SupprimeTousLiens();
        data->VueArticleSimple();
        dialogue = std::make_unique<TFormNewEntree>(*data, preset);
        dialogue->show();
        return *dialogue;
    }
    // Looks up a child of the open dialog by object name; all the helpers below go through it, so
    // they need ouvre() to have run.
    template <class T> T* enfant(const char* nom) {
        return testsupport::widget<T>(dialogue.get(), QString::fromLatin1(nom));
    }
    QComboBox* articles() { return enfant<QComboBox>("DBLookupComboBoxColorArt"); }
    QComboBox* imputations() { return enfant<QComboBox>("DBLookupComboBoxColor1"); }
    QLineEdit* quantite() { return enfant<QLineEdit>("EditColor1"); }
    QLineEdit* prix() { return enfant<QLineEdit>("EditPrixAchat"); }
    void clique(const char* nom) { enfant<QPushButton>(nom)->click(); }
    // Typing the code into the article list selects it; selecting A100 replaces the quantity with
    // its ordered quantity, 12.
    void choisitArticle(const QString& code) {
        articles()->setFocus();
        QTest::keyClicks(articles(), code);
    }
    void choisitImputation(const QString& imputation) {
        ASSERT_TRUE(testsupport::choisitDansListe(imputations(), imputation)) << imputation.toStdString();
    }
    // Selecting all first makes the typed keys replace the old price, and each key goes through
    // the dialog's character filter.
    void tapePrix(const QString& texte) {
        prix()->setFocus();
        prix()->selectAll();
        QTest::keyClicks(prix(), texte);
    }
    // The state left after an entry is saved or refused: "Autre" enabled and "Valider" disabled.
    // The no-article test shows that a refusal ends in the same state.
    bool enregistre() {
        return enfant<QPushButton>("BitBtnAutre")->isEnabled() &&
               !enfant<QPushButton>("BitBtnValider")->isEnabled();
    }

    Fichiers fichiers;
    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<TFormNewEntree> dialogue;
};

TEST_F(NouvelleEntree, IsTheNewOrderDialogWithItsOwnCaptionsAndMark) {
    ouvre(QStringLiteral("A100"));
    EXPECT_EQ(dialogue->windowTitle(), QStringLiteral("Nouvelle Entrée"));
    EXPECT_EQ(enfant<QGroupBox>("GroupBoxCommande")->title(), QStringLiteral("Entrée article"));
    EXPECT_EQ(enfant<QLabel>("LabelQuantite")->text(), QStringLiteral("&Quantité à rentrer"));
    EXPECT_EQ(enfant<QLabel>("LabelPrixAchat")->text(), QStringLiteral("Prix &d'achat"));
    EXPECT_EQ(enfant<QPushButton>("BitBtnValider")->toolTip(), QStringLiteral("Valide la nouvelle entrée"));
    EXPECT_EQ(enfant<QPushButton>("BitBtnAutre")->toolTip(), QStringLiteral("Une autre nouvelle entrée"));
    EXPECT_EQ(prix()->toolTip(),
              QStringLiteral("Modifier le prix si nécessaire, vide le prix ne changera pas"));
    // The dialog is counted as the window for entries that were not ordered, not as the new-order
    // window, even though it is the same dialog.
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::EntreesNonCommandees));
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::NouvelleCommande));
    EXPECT_EQ(articles()->currentText(), QStringLiteral("A100"));
    EXPECT_EQ(quantite()->text(), QStringLiteral("1"));
    EXPECT_TRUE(prix()->text().isEmpty());
    // The pair alone is pending: no order line.
    EXPECT_EQ(data->TableArtImput.state(), store::Table::State::Insert);
    EXPECT_EQ(data->TableEnCours.state(), store::Table::State::Browse);
    // The shortcut acts in the active window.
    dialogue->activateWindow();
    // F1 is only received by the active window, so the test waits for activation before pressing
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialogue.get()));
    // F1 opens the help page; urls collects every address that was opened, and exactly one is
    // expected.
    QTest::keyClick(dialogue.get(), Qt::Key_F1);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls.front().toString().endsWith(QStringLiteral("html/NewEntree.htm")))
        << urls.front().toString().toStdString();
    // Closing clears the open-window mark and takes the pending pair insert back to browse.
    dialogue->close();
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::EntreesNonCommandees));
    EXPECT_EQ(data->TableArtImput.state(), store::Table::State::Browse);
}

TEST_F(NouvelleEntree, ThePriceTakesDigitsAndTheDecimalSeparatorOnly) {
    ouvre();
    // In "3a,5" only the "a" is refused: the text keeps "3,5" and one info message is shown.
    tapePrix(QStringLiteral("3a,5"));
    EXPECT_EQ(prix()->text(), QStringLiteral("3,5"));
    EXPECT_EQ(presenter.shown, (std::vector<ScriptedPresenter::Shown>{{QStringLiteral("info"), kChiffres}}));
    // Backspace, Ctrl+U and Ctrl+X pass.
    QTest::keyClick(prix(), Qt::Key_Backspace);
    // Backspace removes the last character and raises no new message, so the count stays at 1.
    EXPECT_EQ(prix()->text(), QStringLiteral("3,"));
    EXPECT_EQ(presenter.shown.size(), 1u);
}

TEST_F(NouvelleEntree, WithoutAPriceOnlyTheStockAndTheDateMove) {
    ouvre();
    choisitArticle(QStringLiteral("A100"));
    // Choosing the article proposes its ordered quantity, 12, which the test then overrides with
    // 4.
    EXPECT_EQ(quantite()->text(), QStringLiteral("12"));
    quantite()->setText(QStringLiteral("4"));
    clique("BitBtnValider");
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    // 10 in stock + 4 entered = 14.
    EXPECT_EQ(fichiers.stock(QStringLiteral("A100")), 14.0);
    EXPECT_EQ(fichiers.article(QStringLiteral("A100"), "DATE_RENTREE").toDate(), kAujourdhui);
    // With an empty price, the purchase price 3 and weighted price 2 stay as they were.
    EXPECT_EQ(fichiers.article(QStringLiteral("A100"), "PRIX_ACHAT").toDouble(), 3.0);
    EXPECT_EQ(fichiers.article(QStringLiteral("A100"), "PRIX_PONDERE").toDouble(), 2.0);
    EXPECT_EQ(fichiers.historique(),
              (std::vector<Mouvement>{{QStringLiteral("A100"), QStringLiteral("+Entrée"), QString(), 4.0}}));
    // No order line and no article/imputation pair is written when no imputation is chosen.
    EXPECT_TRUE(fichiers.lignes().empty());
    EXPECT_TRUE(fichiers.paires().isEmpty());
    EXPECT_TRUE(enregistre());
    // Nothing questions the predefined quantity of an entry.
    quantite()->setText(QStringLiteral("40"));
    clique("BitBtnAutre");
    EXPECT_TRUE(articles()->currentText().isEmpty());
    // Chosen in the drop-down this time: typed at once after "A100", the letters would make one
    // search with it.
    const int b200 = articles()->findText(QStringLiteral("B200"));
    ASSERT_GE(b200, 0);
    articles()->setCurrentIndex(b200);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to act like
    // a choice made in the list.
    emit articles()->activated(b200);
    // The quantity is set after the choice, because choosing an article replaces it.
    quantite()->setText(QStringLiteral("40"));
    EXPECT_EQ(articles()->currentText(), QStringLiteral("B200"));
    clique("BitBtnValider");
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    // B200 starts at 1: 1 + 40 = 41.
    EXPECT_EQ(fichiers.stock(QStringLiteral("B200")), 41.0);
}

// 10 at 2.00 and 5 at 3.50: 37.50 over 15.
TEST_F(NouvelleEntree, APriceAndAnImputationGoIntoThePricesThePairAndTheHistory) {
    ouvre();
    choisitArticle(QStringLiteral("A100"));
    choisitImputation(QStringLiteral("BUREAU"));
    tapePrix(QStringLiteral("3,5"));
    quantite()->setText(QStringLiteral("5"));
    clique("BitBtnValider");
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    // 10 in stock + 5 entered = 15.
    EXPECT_EQ(fichiers.stock(QStringLiteral("A100")), 15.0);
    // The typed price becomes the article's purchase price.
    EXPECT_EQ(fichiers.article(QStringLiteral("A100"), "PRIX_ACHAT").toDouble(), 3.5);
    EXPECT_EQ(fichiers.article(QStringLiteral("A100"), "PRIX_PONDERE").toDouble(), 2.5);
    // One pair is written, shown as article/imputation.
    EXPECT_EQ(fichiers.paires(), QStringList{QStringLiteral("A100/BUREAU")});
    EXPECT_EQ(fichiers.historique(),
              (std::vector<Mouvement>{
                  {QStringLiteral("A100"), QStringLiteral("+Entrée"), QStringLiteral("BUREAU"), 5.0}}));
    // The lists show the entry made.
    EXPECT_EQ(articles()->currentText(), QStringLiteral("A100"));
    EXPECT_TRUE(enregistre());
    // "Autre": the price typed was for that entry.
    clique("BitBtnAutre");
    EXPECT_TRUE(prix()->text().isEmpty());
    // Only the price is cleared; the quantity 5 stays for the next entry.
    EXPECT_EQ(quantite()->text(), QStringLiteral("5"));
}

// Del in the imputation list takes the imputation away and keeps the article.
TEST_F(NouvelleEntree, DelInTheImputationListKeepsTheArticle) {
    ouvre();
    choisitArticle(QStringLiteral("A100"));
    choisitImputation(QStringLiteral("ATELIER"));
    // Delete in the imputation list clears its selection, which leaves an index of -1.
    QTest::keyClick(imputations(), Qt::Key_Delete);
    EXPECT_EQ(articles()->currentText(), QStringLiteral("A100"));
    EXPECT_EQ(imputations()->currentIndex(), -1);
    quantite()->setText(QStringLiteral("2"));
    clique("BitBtnValider");
    // With the imputation removed, the movement is recorded with an empty imputation and no pair
    // is written.
    EXPECT_EQ(fichiers.historique(),
              (std::vector<Mouvement>{{QStringLiteral("A100"), QStringLiteral("+Entrée"), QString(), 2.0}}));
    EXPECT_TRUE(fichiers.paires().isEmpty());
}

TEST_F(NouvelleEntree, CancellingOrClosingWithoutValidatingWritesNothing) {
    ouvre();
    choisitArticle(QStringLiteral("A100"));
    tapePrix(QStringLiteral("9"));
    // Cancelling clears the article and the price, yet the pair insert stays pending (Insert
    // state).
    clique("BitBtnAnnuler");
    EXPECT_TRUE(articles()->currentText().isEmpty());
    EXPECT_TRUE(prix()->text().isEmpty());
    EXPECT_EQ(data->TableArtImput.state(), store::Table::State::Insert);
    choisitArticle(QStringLiteral("B200"));
    // The presenter will answer No to the question asked when closing with an unsaved entry.
    presenter.expectQuestion(false);
    clique("BitBtnFermer");
    EXPECT_EQ(presenter.texts(QStringLiteral("ouinon")),
              QStringList{QStringLiteral("Voulez-vous valider cette saisie ?")});
    EXPECT_FALSE(dialogue->isVisible());
    EXPECT_EQ(fichiers.stock(QStringLiteral("A100")), 10.0);
    // B200 keeps its starting stock of 1, since nothing was validated.
    EXPECT_EQ(fichiers.stock(QStringLiteral("B200")), 1.0);
    EXPECT_TRUE(fichiers.historique().empty());
    EXPECT_TRUE(fichiers.paires().isEmpty());
    // Closing ends the pending pair insert and leaves the article table out of edit mode.
    EXPECT_EQ(data->TableArtImput.state(), store::Table::State::Browse);
    EXPECT_FALSE(data->TableArticle.isEditing());
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::EntreesNonCommandees));
}

TEST_F(NouvelleEntree, WithoutAnArticleTheEntryIsRefused) {
    ouvre();
    // Validating with no article chosen shows an error, writes nothing, and leaves the buttons as
    // after a save.
    clique("BitBtnValider");
    EXPECT_EQ(
        presenter.texts(QStringLiteral("erreur")),
        QStringList{QStringLiteral("Vous n'avez pas fait, le choix d'un article \nL'entrée est annulée.")});
    EXPECT_TRUE(fichiers.historique().empty());
    EXPECT_TRUE(enregistre());
}

TEST_F(NouvelleEntree, WithoutTheRightToModifyNothingCanBeEntered) {
    // With the modify right refused, the dialog disables both buttons that could write an entry.
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    ouvre(QStringLiteral("A100"));
    EXPECT_FALSE(enfant<QPushButton>("BitBtnValider")->isEnabled());
    EXPECT_FALSE(enfant<QPushButton>("BitBtnAutre")->isEnabled());
    clique("BitBtnFermer");
    EXPECT_TRUE(fichiers.historique().empty());
}

// The command of the main window opens the dialog on the current article; the reception window
// open behind it finds its view, its line and its links again afterwards.
TEST_F(NouvelleEntree, TheCommandOpensTheDialogAndTheReceptionWindowKeepsItsView) {
    // Two order lines, so the reception window has a second record to move to.
    for (const char* code : {"A100", "B200"})
        essai::ajoute(folders.data, "TableEnCours",
                      {{"Article", code},
                       {"Fournisseur", "F0"},
                       {"QteCmd", 3.0},
                       {"QteREcu", 0.0},
                       {"Cmd_a_Envoyer", "NON"}});
    // The data module is rebuilt so that it opens with the new order lines.
    data = std::make_unique<TDataModuleBramVale>(folders.program);
    CadreEssai cadre;
    cadre.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cadre));
    enregistreArrivage(*data);
    ASSERT_TRUE(shell::commandes().ouvre(shell::Commande::Reception));
    QCoreApplication::processEvents();
    auto* reception = cadre.findChild<TFormArrivage*>();
    ASSERT_NE(reception, nullptr);
    // Next moves the reception window from A100 to B200.
    ASSERT_TRUE(testsupport::widget<binding::DBNavigator>(reception, "DBNavigator1")
                    ->clique(binding::DBNavigator::Next));
    ASSERT_EQ(data->TableEnCours.field("Article").asString(), QStringLiteral("B200"));
    bool vu = false;
    // The command below opens the dialog modally and blocks until it closes. This zero-delay timer
    // therefore runs inside the dialog's event loop: it checks that B200 is shown and then closes
    // the dialog.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFormNewEntree*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        vu = true;
        EXPECT_EQ(testsupport::widget<QComboBox>(d, "DBLookupComboBoxColorArt")->currentText(),
                  QStringLiteral("B200"));
        testsupport::widget<QPushButton>(d, "BitBtnFermer")->click();
    });
    presenter.expectQuestion(false);
    ASSERT_TRUE(shell::commandes().ouvre(shell::Commande::EntreeNonCommandee));
    // vu shows that the timer ran, so the dialog really opened.
    EXPECT_TRUE(vu);
    // After the dialog closes, the article table is linked to the order lines again and still sits
    // on B200.
    EXPECT_EQ(data->TableArticle.master(), &data->TableEnCours);
    EXPECT_EQ(data->TableEnCours.recordCount(), 2);
    EXPECT_EQ(data->TableEnCours.field("Article").asString(), QStringLiteral("B200"));
    EXPECT_EQ(data->CodeCourant(), QStringLiteral("B200"));
    reception->close();
    // The rounds of event processing let the closed window's deferred deletion run before the
    // fixture is torn down.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace arrivage
