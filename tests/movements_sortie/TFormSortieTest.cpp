// The exit window driven by its controls: finding the article in the three entry modes, the
// question and what follows it, the quantity and imputation fields, scanners, rights, the search
// dialog, activation and closing.
#include "tests/movements_sortie/SortieFixture.h"

#include "core/binding/DBNavigator.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

using namespace sortie;
using store::Table;

// ---- Opening, help, options, closing ----------------------------------------------------------

TEST_F(SortieTest, OpensOnceAndKeepsItsEntryModeInTheOptions) {
    article("A1");
    // Mode 1 is the exact mode, so its radio button starts checked.
    TFormSortie& f = ouvre(1);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Sortie article"));
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Sorties));
    EXPECT_TRUE(f.estActive());
    EXPECT_EQ(f.modeSaisie(), 1);
    EXPECT_TRUE(enfant<QRadioButton>("RadioSaisie1")->isChecked());
    // The order lines follow the article while the window is active.
    EXPECT_EQ(data->TableEnCours.master(), &data->TableArticle);
    // The quantity field starts at "1", takes 7 characters and is bold; the code field takes 20
    // characters and has the focus.
    EXPECT_EQ(editQuantite()->text(), QStringLiteral("1"));
    EXPECT_EQ(editQuantite()->maxLength(), 7);
    EXPECT_TRUE(editQuantite()->font().bold());
    EXPECT_EQ(editCode()->maxLength(), 20);
    EXPECT_TRUE(editCode()->hasFocus());

    // A second command brings the same window forward.
    EXPECT_TRUE(shell::commandes().ouvre(shell::Commande::SortiesImputation));
    EXPECT_EQ(cadre->findChildren<TFormSortie*>().size(), 1);

    enfant<QPushButton>("BitBtnAide")->click();
    // F1 in the code field opens the same help page as the button, which makes two URLs.
    QTest::keyClick(editCode(), Qt::Key_F1);
    ASSERT_EQ(urls.size(), 2u);
    for (const QUrl& u : urls)
        EXPECT_TRUE(u.toString().endsWith(QStringLiteral("html/sortie.htm"))) << u.toString().toStdString();

    // The mode chosen by the radio button is what closing writes back to the options: "2".
    enfant<QRadioButton>("RadioSaisie2")->click();
    enfant<QPushButton>("BitBtnFermer")->click();
    laisseFaire();
    EXPECT_FALSE(w);
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Sorties));
    EXPECT_EQ(settings::lire(folders.program, settings::opt::choixSaisie), QStringLiteral("2"));
    EXPECT_EQ(data->TableEnCours.master(), nullptr);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// Another document window taking the activity, then giving it back.
TEST_F(SortieTest, ComesBackToTheArticleLastUsedAndReadsItsModeAgain) {
    article("A1");
    article("B2");
    article("C3");
    TFormSortie& f = ouvre(0);
    // In the incremental mode, "B" already selects B2, the first code starting with it.
    tapeCode(QStringLiteral("B"));
    EXPECT_EQ(data->CodeCourant(), QStringLiteral("B2"));
    choisitImputation(QStringLiteral("ATELIER"));
    EXPECT_TRUE(f.imputationChoisie());
    // Choosing an imputation leaves a pending pair in insert mode on the shared handle.
    EXPECT_EQ(data->TableArtImput.state(), Table::State::Insert);

    // A new child window takes the activity; on losing it, the window stores B2 as the last
    // article, writes its mode 0, cancels the pending pair and unlinks the order lines.
    auto* autre = new shell::FenetreFille;
    autre->setWindowTitle(QStringLiteral("Autre"));
    cadre->ajouteFenetreFille(autre);
    QCoreApplication::processEvents();
    ASSERT_FALSE(f.estActive());
    EXPECT_EQ(shell::etat().dernierArticle, QStringLiteral("B2"));
    EXPECT_EQ(settings::lire(folders.program, settings::opt::choixSaisie), QStringLiteral("0"));
    // Nothing of the window stays on the shared handles.
    EXPECT_EQ(data->TableArtImput.state(), Table::State::Browse);
    EXPECT_EQ(data->TableEnCours.master(), nullptr);

    // Meanwhile another window chose C3 and the options say mode 1.
    shell::etat().dernierArticle = QStringLiteral("C3");
    data->ChercheArticle(QStringLiteral("A1"));
    mode(1);
    // Reactivated, the window goes to the last article C3 rather than where the table stands,
    // reads mode 1 again and has dropped its imputation choice.
    cadre->zone->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f.parentWidget()));
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.estActive());
    EXPECT_EQ(data->CodeCourant(), QStringLiteral("C3"));
    EXPECT_EQ(f.modeSaisie(), 1);
    EXPECT_FALSE(f.imputationChoisie());
    // The imputation list shows nothing until it is entered again.
    EXPECT_EQ(imputations()->count(), 0);
    EXPECT_EQ(editCode()->text(), QStringLiteral("C3"));
    EXPECT_EQ(labelCode()->text(), QStringLiteral("C3"));
    EXPECT_EQ(data->TableEnCours.master(), &data->TableArticle);
}

// ---- Finding the article ------------------------------------------------------------------------

TEST_F(SortieTest, TheRedCodeShowsAsEachModeWants) {
    // In text order AB12 comes before AB3, which decides what "AB" matches.
    for (const char* c : {"AA9", "AB12", "AB3", "AC1"})
        article(QString::fromLatin1(c));
    TFormSortie& f = ouvre(0);
    // Incremental: always the current article.
    EXPECT_TRUE(labelVisible());
    EXPECT_EQ(labelCode()->text(), QStringLiteral("AA9"));
    // The typed "ab" shows as "AB" and matches AB12, the first code that starts with it.
    tapeCode(QStringLiteral("ab"));
    EXPECT_EQ(editCode()->text(), QStringLiteral("AB"));
    EXPECT_EQ(labelCode()->text(), QStringLiteral("AB12"));
    // The navigator moves it, and the code field follows.
    ASSERT_TRUE(enfant<binding::DBNavigator>("DBNavigatorArticle")->clique(binding::DBNavigator::Next));
    EXPECT_EQ(labelCode()->text(), QStringLiteral("AB3"));
    EXPECT_EQ(editCode()->text(), QStringLiteral("AB3"));

    // Exact modes: hidden until the code typed exists.
    enfant<QRadioButton>("RadioSaisie1")->click();
    EXPECT_TRUE(editCode()->hasFocus());
    EXPECT_TRUE(labelVisible());
    // In the exact mode, "AB" and "AB1" match no code exactly, so the red code stays hidden; only
    // "AB12" shows it and makes AB12 current.
    tapeCode(QStringLiteral("AB"));
    EXPECT_FALSE(labelVisible());
    QTest::keyClicks(editCode(), QStringLiteral("1"));
    EXPECT_FALSE(labelVisible());
    QTest::keyClicks(editCode(), QStringLiteral("2"));
    EXPECT_TRUE(labelVisible());
    EXPECT_EQ(labelCode()->text(), QStringLiteral("AB12"));
    EXPECT_EQ(data->CodeCourant(), QStringLiteral("AB12"));
    enfant<QRadioButton>("RadioSaisie2")->click();
    EXPECT_TRUE(labelVisible());
    tapeCode(QStringLiteral("ZZ"));
    EXPECT_FALSE(labelVisible());
    // Back in the incremental mode the current article shows again, even after an unknown code.
    enfant<QRadioButton>("RadioSaisie0")->click();
    EXPECT_TRUE(labelVisible());
    EXPECT_EQ(f.modeSaisie(), 0);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// The exit goes to AB12 only (10 becomes 9) while AB3 keeps 10, and the history's imputation is
// empty because none was chosen.
TEST_F(SortieTest, IncrementalModeTakesOutTheFirstCodeThatStartsWithTheText) {
    for (const char* c : {"AA9", "AB12", "AB3", "AC1"})
        article(QString::fromLatin1(c), {{"QUANTITE", 10.0}});
    ouvre(0);
    tapeCode(QStringLiteral("AB"));
    presenter.expectQuestion(true);
    oui()->click();
    ASSERT_EQ(presenter.texts(QStringLiteral("ouiannuler")), QStringList{kConfirmer});
    EXPECT_EQ(stock(QStringLiteral("AB12")), 9.0);
    EXPECT_EQ(stock(QStringLiteral("AB3")), 10.0);
    const auto h = historique();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].value("Code_article").toString(), QStringLiteral("AB12"));
    EXPECT_EQ(h[0].value("Mouvement").toString(), QStringLiteral("Sortie"));
    EXPECT_EQ(h[0].value("Imputation").toString(), QString());
    // Ready for the next exit.
    EXPECT_EQ(editCode()->text(), QString());
    EXPECT_EQ(editQuantite()->text(), QStringLiteral("1"));
    EXPECT_TRUE(editCode()->hasFocus());
    EXPECT_TRUE(oui()->isEnabled());
}

TEST_F(SortieTest, AnUnknownCodeInTheExactModesWritesNothingAndKeepsTheFields) {
    article("AB12", {{"QUANTITE", 10.0}});
    // Both exact modes are checked in turn; ferme closes the window so that the next round reopens
    // it in the other mode.
    for (int m : {1, 2}) {
        SCOPED_TRACE(m);
        ouvre(m);
        tapeCode(QStringLiteral("AB1"));
        tapeQuantite(QStringLiteral("3"));
        oui()->click();
        // "AB1" is only the start of AB12, and an exact mode refuses it: a single "info" box, both
        // fields kept, and nothing written.
        EXPECT_EQ(presenter.texts(), QStringList{absent(QStringLiteral("AB1"))});
        EXPECT_EQ(presenter.shown.front().kind, QStringLiteral("info"));
        EXPECT_EQ(editCode()->text(), QStringLiteral("AB1"));
        EXPECT_EQ(editQuantite()->text(), QStringLiteral("3"));
        EXPECT_EQ(stock(QStringLiteral("AB12")), 10.0);
        EXPECT_TRUE(historique().empty());
        EXPECT_TRUE(oui()->isEnabled());
        ferme();
        presenter.shown.clear();
    }
}

// ---- The question and what follows the exit -----------------------------------------------------

struct CasQuestion {
    const char* nom;
    int mode;
    // When set, the article already has an order line of 10 before the exit.
    bool ligneExistante;
    double qteCmd;
    QStringList questions; // asked in order, each answered Yes
    // The stored order lines expected after the exit, written as lignes() writes them.
    QStringList lignesApres;
};

void PrintTo(const CasQuestion& c, std::ostream* os) {
    *os << c.nom;
}

class Question : public SortieTest, public ::testing::WithParamInterface<CasQuestion> {};

// Stock 6, safety stock 5: the exit of 1 reaches the reorder point.
TEST_P(Question, FollowsTheModeAndTheOrderLine) {
    const CasQuestion c = GetParam();
    article("P1", {{"QUANTITE", 6.0}, {"STOCK_SECU", 5.0}, {"QTE_CMD", c.qteCmd}});
    if (c.ligneExistante) ligne(QStringLiteral("P1"));
    VeilleUnite veille(presenter);
    ouvre(c.mode);
    tapeCode(QStringLiteral("P1"));
    // One Yes is scripted for each expected question; the check that answers is empty afterwards
    // then fails if fewer questions were asked.
    for (int i = 0; i < c.questions.size(); ++i)
        presenter.expectQuestion(true);
    oui()->click();
    QStringList questions;
    // Only the question kinds are kept, so the info and error boxes are checked apart.
    for (const auto& s : presenter.shown)
        if (s.kind == QStringLiteral("ouiannuler") || s.kind == QStringLiteral("ouinon")) questions << s.text;
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(presenter.texts(QStringLiteral("info")), QStringList{});
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{});
    // Whatever the mode, the exit of 1 takes the stock from 6 to 5 and writes one history record.
    EXPECT_EQ(stock(QStringLiteral("P1")), 5.0);
    EXPECT_EQ(historique().size(), 1u);
    EXPECT_EQ(lignes(), c.lignesApres);
    EXPECT_TRUE(presenter.answers.empty());
    EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();
}

// With an existing line, the lines stay at "P1 x10": no second line is added. In the direct mode
// nothing is asked, and with no order quantity no line is written.
INSTANTIATE_TEST_SUITE_P(
    Cas, Question,
    ::testing::Values(CasQuestion{"Incrementale", 0, false, 20, {kConfirmer, kStockSecurite}, {"P1 x20"}},
                      CasQuestion{"Exacte", 1, false, 20, {kConfirmer, kStockSecurite}, {"P1 x20"}},
                      // No order quantity, with questions: "Oui" keeps to ordering nothing.
                      CasQuestion{
                          "IncrementaleSansQuantite", 0, false, 0, {kConfirmer, kSansQuantiteCommande}, {}},
                      // Already on order: the question says so, and no safety-stock question follows.
                      CasQuestion{"IncrementaleEnCommande", 0, true, 20, {kEnCommande}, {"P1 x10"}},
                      CasQuestion{"ExacteEnCommande", 1, true, 20, {kEnCommande}, {"P1 x10"}},
                      // Direct: the order line is written at once, without a word.
                      CasQuestion{"Directe", 2, false, 20, {}, {"P1 x20"}},
                      // No order quantity: no line and no question.
                      CasQuestion{"DirecteSansQuantite", 2, false, 0, {}, {}},
                      CasQuestion{"DirecteEnCommande", 2, true, 20, {}, {"P1 x10"}}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// "Non" to ordering an article without order quantity opens the new-order dialog; the window's
// view of the shared handles comes back after it.
TEST_F(SortieTest, AskedToOrderAnywayTheNewOrderDialogOpensAndTheViewComesBack) {
    // P0 has 2 in stock against a safety stock of 5 and no order quantity, so after the exit the
    // question about ordering with no quantity is asked.
    article("P0", {{"QUANTITE", 2.0}, {"STOCK_SECU", 5.0}, {"QTE_CMD", 0.0}});
    article("P9", {{"QUANTITE", 20.0}});
    ouvre(1);
    int ouvertures = 0;
    // The dialog is replaced by a lambda that counts its openings, checks that P0 is current and
    // moves the table to P9, as a dialog might.
    data->OuvreNouvelleCommande = [&] {
        ++ouvertures;
        EXPECT_EQ(data->CodeCourant(), QStringLiteral("P0"));
        // The dialog moves the article table as it likes.
        data->TableArticle.last();
    };
    tapeCode(QStringLiteral("P0"));
    // Yes confirms the exit and No asks for an order anyway, which opens the dialog once.
    presenter.expectQuestion(true);
    presenter.expectQuestion(false);
    oui()->click();
    data->OuvreNouvelleCommande = {};
    EXPECT_EQ(presenter.texts(), (QStringList{kConfirmer, kSansQuantiteCommande}));
    EXPECT_EQ(ouvertures, 1);
    EXPECT_EQ(stock(QStringLiteral("P0")), 1.0);
    // After the dialog, P0 is current again and the order lines are linked to the article again.
    EXPECT_EQ(data->CodeCourant(), QStringLiteral("P0"));
    EXPECT_EQ(data->TableEnCours.master(), &data->TableArticle);
}

TEST_F(SortieTest, CancelDropsTheImputationAndLeavesTheArticle) {
    article("C1", {{"QUANTITE", 10.0}, {"NOTE", "avant"}});
    TFormSortie& f = ouvre(1);
    tapeCode(QStringLiteral("C1"));
    tapeQuantite(QStringLiteral("4"));
    choisitImputation(QStringLiteral("BUREAU"));
    EXPECT_TRUE(f.imputationChoisie());
    // A note typed and not yet stored goes with the cancelled exit.
    auto* note = enfant<QPlainTextEdit>("DBMemoNote");
    note->setFocus();
    note->selectAll();
    // Typing a note puts the article table into editing before the exit is answered.
    testsupport::saisit(note, QStringLiteral("après"));
    ASSERT_EQ(data->TableArticle.state(), Table::State::Edit);
    // No to the confirmation drops the imputation and the note, leaves both handles browsing,
    // keeps stock and history unchanged, and clears the fields for the next exit.
    presenter.expectQuestion(false);
    oui()->click();
    EXPECT_EQ(presenter.texts(), QStringList{kConfirmer});
    EXPECT_FALSE(f.imputationChoisie());
    EXPECT_EQ(imputations()->count(), 0);
    EXPECT_EQ(data->TableArtImput.state(), Table::State::Browse);
    EXPECT_EQ(data->TableArticle.state(), Table::State::Browse);
    EXPECT_EQ(note->toPlainText(), QStringLiteral("avant"));
    EXPECT_EQ(stock(QStringLiteral("C1")), 10.0);
    EXPECT_TRUE(historique().empty());
    EXPECT_TRUE(paires().isEmpty());
    EXPECT_EQ(editCode()->text(), QString());
    EXPECT_EQ(editQuantite()->text(), QStringLiteral("1"));
    EXPECT_TRUE(oui()->isEnabled());
    auto noteStockee = [&] {
        for (const auto& a : fichier("TableArticle"))
            if (a.value("CODE_ARTICLE").toString() == QStringLiteral("C1")) return a.value("NOTE").toString();
        return QString();
    };
    EXPECT_EQ(noteStockee(), QStringLiteral("avant"));

    // Confirmed, the note typed lands with the exit.
    tapeCode(QStringLiteral("C1"));
    note->setFocus();
    note->selectAll();
    testsupport::saisit(note, QStringLiteral("après"));
    presenter.expectQuestion(true);
    oui()->click();
    EXPECT_EQ(stock(QStringLiteral("C1")), 9.0);
    EXPECT_EQ(noteStockee(), QStringLiteral("après"));
    EXPECT_EQ(data->TableArticle.state(), Table::State::Browse);
}

// ---- Quantity ---------------------------------------------------------------------------------------

TEST_F(SortieTest, QuantityIsReadInTheRegionalFormatAndANonNumberBecomesZero) {
    article("Q1", {{"QUANTITE", 10.0}});
    ouvre(2);
    tapeCode(QStringLiteral("Q1"));
    // "2,5" is read with a decimal comma, so the exit is 2.5 and the stock goes from 10 to 7.5.
    tapeQuantite(QStringLiteral("2,5"));
    EXPECT_TRUE(presenter.shown.empty());
    oui()->click();
    EXPECT_EQ(stock(QStringLiteral("Q1")), 7.5);

    tapeCode(QStringLiteral("Q1"));
    // "abc" is refused when the field loses the focus: an "erreur" box, the field set to "0" and
    // the cursor placed after it.
    tapeQuantite(QStringLiteral("abc"));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("\" abc \" n'est pas une valeur correcte, Refaites votre saisie")});
    EXPECT_EQ(editQuantite()->text(), QStringLiteral("0"));
    EXPECT_EQ(editQuantite()->cursorPosition(), 1);
    // An exit of 0 is still an exit: its history record is written.
    oui()->click();
    EXPECT_EQ(stock(QStringLiteral("Q1")), 7.5);
    const auto h = historique();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].value("Quantite").toDouble(), 2.5);
    EXPECT_EQ(h[1].value("Quantite").toDouble(), 0.0);
    // The direct mode asks nothing, so the only box shown is the "abc" error.
    EXPECT_EQ(presenter.shown.size(), 1u);
}

TEST_F(SortieTest, AQuantityNoExitCanTakeIsRefusedBeforeAnyQuestion) {
    article("Q1", {{"QUANTITE", 10.0}});
    ouvre(1);
    // Both values are refused by the same message before the confirmation question, and the field
    // keeps what was typed.
    for (const char* q : {"-2", "2000000"}) {
        presenter.shown.clear();
        tapeCode(QStringLiteral("Q1"));
        tapeQuantite(QString::fromLatin1(q));
        oui()->click();
        EXPECT_EQ(presenter.texts(),
                  QStringList{QStringLiteral("Erreur de saisie, que des chiffres et séparateur décimal.")})
            << q;
        EXPECT_EQ(editQuantite()->text(), QString::fromLatin1(q));
    }
    EXPECT_EQ(stock(QStringLiteral("Q1")), 10.0);
    EXPECT_TRUE(historique().empty());
}

// The negative-stock question comes before the unit of work, and its answer is what lands.
TEST_F(SortieTest, TheNegativeStockQuestionIsAskedOutsideTheUnit) {
    article("N1", {{"QUANTITE", 2.0}});
    VeilleUnite veille(presenter);
    ouvre(2);
    tapeCode(QStringLiteral("N1"));
    tapeQuantite(QStringLiteral("5"));
    // Taking 5 from a stock of 2 triggers the negative-stock input; the answer "1" becomes the
    // stored stock, while the history keeps 5 as the exit's quantity.
    presenter.expectInput(QStringLiteral("1"));
    choisitImputation(QStringLiteral("ATELIER"));
    oui()->click();
    EXPECT_EQ(presenter.texts(QStringLiteral("saisie")),
              QStringList{QStringLiteral("Votre stock est négatif,Voulez-vous le corriger?")});
    EXPECT_EQ(stock(QStringLiteral("N1")), 1.0);
    ASSERT_EQ(historique().size(), 1u);
    EXPECT_EQ(historique()[0].value("Quantite").toDouble(), 5.0);
    EXPECT_EQ(paires(), QStringList{QStringLiteral("N1/ATELIER/Non")});
    EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();
}

// ---- Imputation -------------------------------------------------------------------------------------

TEST_F(SortieTest, AnImputationChosenWritesThePairAndTheHistorysImputation) {
    article("I1", {{"QUANTITE", 10.0}});
    // I1 already has an ATELIER pair marked "Oui", so the test can tell whether an existing pair
    // is changed.
    essai::ajoute(folders.data, "TableArtImput",
                  {{"Article", "I1"}, {"Imputation", "ATELIER"}, {"ParDefaut", "Oui"}});
    TFormSortie& f = ouvre(2);
    // Entering the list prepares the pending pair.
    EXPECT_EQ(imputations()->count(), 0);
    tapeCode(QStringLiteral("I1"));
    choisitImputation(QStringLiteral("BUREAU"));
    EXPECT_GT(imputations()->count(), 0);
    EXPECT_TRUE(f.imputationChoisie());
    oui()->click();
    EXPECT_EQ(paires(), (QStringList{QStringLiteral("I1/ATELIER/Oui"), QStringLiteral("I1/BUREAU/Non")}));
    ASSERT_EQ(historique().size(), 1u);
    EXPECT_EQ(historique()[0].value("Imputation").toString(), QStringLiteral("BUREAU"));

    // A pair that exists already is left as it is, without a word.
    tapeCode(QStringLiteral("I1"));
    choisitImputation(QStringLiteral("ATELIER"));
    oui()->click();
    EXPECT_EQ(paires(), (QStringList{QStringLiteral("I1/ATELIER/Oui"), QStringLiteral("I1/BUREAU/Non")}));
    ASSERT_EQ(historique().size(), 2u);
    EXPECT_EQ(historique()[1].value("Imputation").toString(), QStringLiteral("ATELIER"));

    // Delete drops the choice: the list goes blank, the focus back to the code.
    tapeCode(QStringLiteral("I1"));
    choisitImputation(QStringLiteral("BUREAU"));
    // The Delete key drops the choice, so the third exit's history has no imputation; three exits
    // of 1 leave 7.
    QTest::keyClick(imputations(), Qt::Key_Delete);
    EXPECT_FALSE(f.imputationChoisie());
    EXPECT_EQ(imputations()->count(), 0);
    EXPECT_EQ(data->TableArtImput.state(), Table::State::Browse);
    EXPECT_TRUE(editCode()->hasFocus());
    oui()->click();
    ASSERT_EQ(historique().size(), 3u);
    EXPECT_EQ(historique()[2].value("Imputation").toString(), QString());
    EXPECT_EQ(stock(QStringLiteral("I1")), 7.0);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// ---- Scanners ---------------------------------------------------------------------------------------

// A scanner types the code and Enter in one burst; the quantity is next, and Enter there makes the
// exit, so a store keeper goes scan, quantity, Enter, scan...
TEST_F(SortieTest, AScanAndEnterGoStraightToTheQuantity) {
    // SCAN1 is a prefix of SCAN12, and the direct mode's exact match must not mistake one for the
    // other.
    article("SCAN1", {{"QUANTITE", 10.0}});
    article("SCAN12", {{"QUANTITE", 10.0}});
    ouvre(2);
    editCode()->setFocus();
    QTest::keyClicks(editCode(), QStringLiteral("SCAN12"));
    // Return after the code moves to the quantity with its "1" selected, so typing 3 replaces it;
    // Return there makes the exit, and 10 becomes 7.
    QTest::keyClick(editCode(), Qt::Key_Return);
    EXPECT_TRUE(editQuantite()->hasFocus());
    EXPECT_EQ(editQuantite()->selectedText(), QStringLiteral("1"));
    EXPECT_TRUE(labelVisible());
    EXPECT_EQ(labelCode()->text(), QStringLiteral("SCAN12"));
    QTest::keyClicks(editQuantite(), QStringLiteral("3"));
    QTest::keyClick(editQuantite(), Qt::Key_Return);
    EXPECT_EQ(stock(QStringLiteral("SCAN12")), 7.0);
    EXPECT_EQ(stock(QStringLiteral("SCAN1")), 10.0);
    EXPECT_TRUE(editCode()->hasFocus());
    EXPECT_EQ(editCode()->text(), QString());

    // With confirmation the question comes after the quantity's Enter.
    w->setModeSaisie(1);
    QTest::keyClicks(editCode(), QStringLiteral("SCAN1"));
    QTest::keyClick(editCode(), Qt::Key_Return);
    ASSERT_TRUE(editQuantite()->hasFocus());
    QTest::keyClicks(editQuantite(), QStringLiteral("2"));
    presenter.expectQuestion(true);
    QTest::keyClick(editQuantite(), Qt::Key_Return);
    EXPECT_EQ(stock(QStringLiteral("SCAN1")), 8.0);
    EXPECT_EQ(presenter.texts(), QStringList{kConfirmer});

    // A code the base does not know: the box, and the code selected for the next scan.
    presenter.shown.clear();
    // An unknown scan shows the info box and leaves the code selected, so the next scan overwrites
    // it; the history still has 2 records.
    QTest::keyClicks(editCode(), QStringLiteral("SCAN9"));
    QTest::keyClick(editCode(), Qt::Key_Return);
    EXPECT_EQ(presenter.texts(QStringLiteral("info")), QStringList{absent(QStringLiteral("SCAN9"))});
    EXPECT_TRUE(editCode()->hasFocus());
    EXPECT_EQ(editCode()->selectedText(), QStringLiteral("SCAN9"));
    EXPECT_EQ(historique().size(), 2u);
}

// ---- Rights -----------------------------------------------------------------------------------------

TEST_F(SortieTest, ARefusalOfChangesKeepsTheYesButtonGreyedWhateverHappens) {
    article("R1", {{"QUANTITE", 10.0}});
    // With AdModif refused, Yes starts greyed and the note is read only.
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    ouvre(2);
    EXPECT_FALSE(oui()->isEnabled());
    EXPECT_TRUE(enfant<QPlainTextEdit>("DBMemoNote")->isReadOnly());
    tapeCode(QStringLiteral("R1"));
    // None of these actions enables Yes again: the Return keys, an imputation choice, a mode
    // change or a navigator move.
    QTest::keyClick(editCode(), Qt::Key_Return);
    QTest::keyClick(editQuantite(), Qt::Key_Return);
    choisitImputation(QStringLiteral("ATELIER"));
    enfant<QRadioButton>("RadioSaisie0")->click();
    ASSERT_TRUE(enfant<binding::DBNavigator>("DBNavigatorArticle")->clique(binding::DBNavigator::First));
    EXPECT_FALSE(oui()->isEnabled());
    // click() does nothing on a disabled button, and choosing the imputation started no pending
    // pair.
    oui()->click();
    EXPECT_EQ(data->TableArtImput.state(), Table::State::Browse);
    EXPECT_EQ(stock(QStringLiteral("R1")), 10.0);
    EXPECT_TRUE(historique().empty());
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(SortieTest, ARefusalOfExitsNeverOpensTheWindow) {
    // The module and frame are built by hand and the command is sent directly, so the test sees
    // the command's own refusal: no window, and the open flag stays down.
    shell::etat().droits.setRefuse(users::Droit::AdSortieArt, true);
    data = std::make_unique<TDataModuleBramVale>(folders.program);
    cadre = std::make_unique<CadreEssai>();
    enregistreSortie(*data);
    shell::commandes().ouvre(shell::Commande::SortiesImputation);
    EXPECT_EQ(cadre->findChild<TFormSortie*>(), nullptr);
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Sorties));
}

// ---- Search dialog ----------------------------------------------------------------------------------

TEST_F(SortieTest, TheArticleTheSearchLeavesIsTheOneTakenOut) {
    article("AA1", {{"QUANTITE", 10.0}});
    article("MM5", {{"QUANTITE", 10.0}});
    ouvre(1);
    QString ouvert;
    // The click runs the modal search dialog, so this timer drives it from inside: it records the
    // dialog's class, types "MM" in its code field and closes it.
    QTimer::singleShot(50, [&ouvert] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d) return;
        ouvert = QString::fromLatin1(d->metaObject()->className());
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("EditCode"));
        if (edit) QTest::keyClicks(edit, QStringLiteral("MM"));
        d->close();
    });
    enfant<QPushButton>("BitBtnChercher")->click();
    EXPECT_EQ(ouvert, QStringLiteral("TFormRecherche"));
    // The offscreen platform gives the frame its activity back only when asked.
    cadre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cadre.get()));
    // The article the search left, MM5, becomes current, its code fills the field with the red
    // code shown, and the focus goes to the quantity; the exit then takes MM5 from 10 to 9.
    EXPECT_EQ(data->CodeCourant(), QStringLiteral("MM5"));
    // In an exact mode too, the field names the article found.
    EXPECT_EQ(editCode()->text(), QStringLiteral("MM5"));
    EXPECT_TRUE(labelVisible());
    EXPECT_TRUE(editQuantite()->hasFocus());
    presenter.expectQuestion(true);
    oui()->click();
    EXPECT_EQ(stock(QStringLiteral("MM5")), 9.0);
    EXPECT_EQ(stock(QStringLiteral("AA1")), 10.0);
}

} // namespace
