/*
 * Drives the new-order dialog through its widgets, found by object name, over a data folder
 * holding three articles and two imputations, and checks what reaches the order-line and
 * article-imputation tables on disk. The NouvelleCommande fixture fills the folder, opens the data
 * module in order mode 1, counts calls of the dialog's CommandesModifiees hook and offers helpers
 * that type, click and read back state. Each test builds the dialog through ouvre, with or without
 * a preset article code, and scripts the presenter's answer before any click that raises a
 * question. The last test stands alone over the demonstration data and saves a picture of the
 * dialog.
 */
#include "orders/TFormNewCmd.h"
#include "orders/EnregistreNouvelleCommande.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Aide.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "tests/support/Captures.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/Saisie.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ShellTest.h"
#include "tests/support/Widgets.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::widget;

// Messages are compared word for word with what the presenter records, so any change in the
// dialog's wording must also be made here.
const QString kPasDeQuantite = QStringLiteral("Vous n'avez pas saisi de quantité");
const QString kPasNumerique = QStringLiteral("Saisisser une valeur numérique");
const QString kQuestionPredefinie =
    QStringLiteral("Voulez-vous commander plus que la quantité prédéfinie dans la gestion des articles?");

// One order line as read from the file; the defaulted equality lets whole vectors of lines be
// compared, and PrintTo lets gtest print a failing line in readable form.
struct Ligne {
    QString article;
    double quantite = 0;
    QString fournisseur, etat;
    bool operator==(const Ligne&) const = default;
};

void PrintTo(const Ligne& l, std::ostream* os) {
    *os << l.article.toStdString() << " x" << l.quantite << " " << l.fournisseur.toStdString() << " "
        << l.etat.toStdString();
}

// Three articles and two imputations; each test opens the dialog as its opener would.
class NouvelleCommande : public DossierTest {
protected:
    // Fixture data: A100 has a predefined order quantity of 12 and a safety stock of 2.5, B200 has
    // a predefined quantity of 0.5, and C300 has 20 but no supplier. The hook is set before any
    // dialog exists, so every notification is counted.
    NouvelleCommande() {
        TFormNewCmd::CommandesModifiees = [this] { ++commandesModifiees; };
        using essai::article;
        essai::ajoute(folders.data, "TableArticle",
                      article("A100", {{"QTE_CMD", 12.0},
                                       {"STOCK_SECU", 2.5},
                                       {"REFERENCE", "ZZ-900"},
                                       {"FOURNISSEUR", "OUTILLAGE SUD"}}));
        essai::ajoute(
            folders.data, "TableArticle",
            article("B200", {{"QTE_CMD", 0.5}, {"REFERENCE", "AA-100"}, {"FOURNISSEUR", "QUINCAILLE"}}));
        essai::ajoute(folders.data, "TableArticle",
                      article("C300", {{"QTE_CMD", 20.0}, {"REFERENCE", "MM-500"}}));
        essai::ajoute(folders.data, "TableImputation", {{"Imputation", "ATELIER"}});
        essai::ajoute(folders.data, "TableImputation", {{"Imputation", "BUREAU"}});
        // The module is opened only after the rows are added, and it is put in order mode 1 unless
        // a test changes that.
        data = std::make_unique<TDataModuleBramVale>(folders.program);
        EXPECT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
        data->RadioCalcul = 1;
    }
    // The dialog is built over *data, so it is destroyed first; the hook is cleared because its
    // lambda captures this fixture.
    ~NouvelleCommande() override {
        dialogue.reset();
        data.reset();
        TFormNewCmd::CommandesModifiees = {};
    }

    // Replaces any earlier dialog; an empty preset opens with no article chosen.
    TFormNewCmd& ouvre(const QString& preset = {}) {
        dialogue = std::make_unique<TFormNewCmd>(*data, preset);
        dialogue->show();
        return *dialogue;
    }
    QComboBox* articles() { return widget<QComboBox>(dialogue.get(), "DBLookupComboBoxColorArt"); }
    QComboBox* imputations() { return widget<QComboBox>(dialogue.get(), "DBLookupComboBoxColor1"); }
    QLineEdit* quantite() { return widget<QLineEdit>(dialogue.get(), "EditColor1"); }
    QPushButton* bouton(const char* nom) {
        return widget<QPushButton>(dialogue.get(), QString::fromLatin1(nom));
    }
    void clique(const char* nom) { bouton(nom)->click(); }
    // As the user does: the code typed into the closed list, which finds it by its first column.
    void choisitArticle(const QString& code) {
        // Focus comes first so that the key clicks reach the list.
        articles()->setFocus();
        QTest::keyClicks(articles(), code);
    }
    void choisitImputation(const QString& imputation) {
        // An ASSERT inside a void helper returns only from the helper, so the calling test carries
        // on after a failed choice.
        ASSERT_TRUE(testsupport::choisitDansListe(imputations(), imputation)) << imputation.toStdString();
    }
    // setText skips the field's per-key filtering, so letters reach the field unchanged; the
    // key-by-key path has its own test.
    void tape(const QString& texte) { quantite()->setText(texte); }
    // Recorded: "Autre" alone writes on; entering: "Valider" and the lists.
    bool enregistre() {
        // Each state is checked as a whole, so a half-enabled mix matches neither, which catches a
        // dialog stuck between recorded and entering.
        return bouton("BitBtnAutre")->isEnabled() && !bouton("BitBtnValider")->isEnabled() &&
               !articles()->isEnabled() && !imputations()->isEnabled();
    }
    bool enSaisie() {
        return !bouton("BitBtnAutre")->isEnabled() && bouton("BitBtnValider")->isEnabled() &&
               articles()->isEnabled() && imputations()->isEnabled();
    }

    // The order lines as the file holds them.
    std::vector<Ligne> lignes() const {
        // A new table over the data folder, separate from the module's cursor, so only what was
        // written to the file is seen.
        store::Table t(*tables::byHandle(QStringLiteral("TableEnCours")));
        t.setFolder(folders.data);
        t.open();
        std::vector<Ligne> r;
        for (t.first(); !t.eof(); t.next())
            r.push_back({t.field("Article").asString(), t.field("QteCmd").asFloat(),
                         t.field("Fournisseur").asString(), t.field("Cmd_a_Envoyer").asString()});
        return r;
    }
    // Each pair is read as "article/imputation", in file order.
    QStringList paires() const {
        store::Table t(*tables::byHandle(QStringLiteral("TableArtImput")));
        t.setFolder(folders.data);
        t.open();
        QStringList r;
        for (t.first(); !t.eof(); t.next())
            r << t.field("Article").asString() + "/" + t.field("Imputation").asString();
        return r;
    }
    // Browse on both module tables means no insert or edit is left open.
    bool rienEnAttente() const {
        return data->TableEnCours.state() == store::Table::State::Browse &&
               data->TableArtImput.state() == store::Table::State::Browse;
    }

    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<TFormNewCmd> dialogue;
    int commandesModifiees = 0;
};

// A100's predefined 12 is above the opening quantity 1, so no question is asked and the line goes
// straight in with the article's supplier. No imputation was chosen, so no pair is written.
TEST_F(NouvelleCommande, OpensOnThePresetArticleWithOneAndWritesItsLine) {
    ouvre(QStringLiteral("A100"));
    EXPECT_EQ(dialogue->windowTitle(), "Nouvelle commande");
    EXPECT_EQ(articles()->currentText(), "A100");
    EXPECT_EQ(quantite()->text(), "1");
    EXPECT_TRUE(enSaisie());
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::NouvelleCommande));
    // Opening the dialog already starts an insert on the order-line table.
    EXPECT_EQ(data->TableEnCours.state(), store::Table::State::Insert);

    clique("BitBtnValider");
    EXPECT_EQ(lignes(), (std::vector<Ligne>{{"A100", 1, "OUTILLAGE SUD", "OUI"}}));
    EXPECT_TRUE(paires().isEmpty());
    EXPECT_TRUE(enregistre());
    EXPECT_TRUE(presenter.shown.empty());

    clique("BitBtnFermer"); // nothing pending: no question
    EXPECT_FALSE(dialogue->isVisible());
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::NouvelleCommande));
    EXPECT_EQ(shell::etat().dernierArticle, "A100");
    // After the close, the hook has been called once for the whole sitting.
    EXPECT_EQ(commandesModifiees, 1);
    EXPECT_TRUE(rienEnAttente());
}

// A quantity above the article's predefined one asks first; anything but Yes writes nothing,
// leaves nothing pending, and a second "Valider" then ends in the rule's message.
TEST_F(NouvelleCommande, AboveThePredefinedQuantityOnlyYesWrites) {
    struct Cas {
        bool oui;
        std::vector<Ligne> attendu;
    };
    // Quantity 1 is above B200's predefined 0.5, so Valider asks first; each case empties the
    // order lines and opens a new dialog.
    for (const Cas& c : {Cas{true, {{"B200", 1, "QUINCAILLE", "OUI"}}}, Cas{false, {}}}) {
        SCOPED_TRACE(c.oui);
        data->TableEnCours.emptyTable();
        presenter.shown.clear();
        ouvre(QStringLiteral("B200"));
        // The scripted answer must be set before the click that raises the question.
        presenter.expectQuestion(c.oui);
        clique("BitBtnValider");
        EXPECT_EQ(presenter.texts("ouiannuler"), QStringList{kQuestionPredefinie});
        EXPECT_EQ(lignes(), c.attendu);
        if (c.oui) {
            EXPECT_TRUE(enregistre());
            continue;
        }
        EXPECT_TRUE(rienEnAttente());
        EXPECT_TRUE(enSaisie());
        // The dialog is back in entry, yet this Valider is refused with the no-article message and
        // switches the dialog to recorded.
        clique("BitBtnValider");
        EXPECT_EQ(presenter.texts("erreur"),
                  QStringList{"Vous n'avez pas fait, le choix d'un article \nLa commande est annulée."});
        EXPECT_TRUE(lignes().empty());
        EXPECT_TRUE(enregistre());
        clique("BitBtnAutre");
        choisitArticle("C300");
        tape("4");
        clique("BitBtnValider");
        // C300 has no supplier in the fixture, and its line carries F0; 4 is below its predefined
        // 20, so no question is asked.
        EXPECT_EQ(lignes(), (std::vector<Ligne>{{"C300", 4, "F0", "OUI"}}));
    }
}

// For A100 (predefined 12, safety stock 2.5), the preset quantity for modes 0 to 4 is 0, 12, 12,
// 2,5 and 0, with a decimal comma. The opening value is 1 whatever the mode.
TEST_F(NouvelleCommande, ChoosingAnArticlePresetsTheQuantityByTheOrderMode) {
    struct Cas {
        int mode;
        QString attendu;
    };
    for (const Cas& c : {Cas{0, "0"}, Cas{1, "12"}, Cas{2, "12"}, Cas{3, "2,5"}, Cas{4, "0"}}) {
        SCOPED_TRACE(c.mode);
        data->RadioCalcul = c.mode;
        ouvre();
        EXPECT_EQ(quantite()->text(), "1");
        choisitArticle("A100");
        EXPECT_EQ(articles()->currentText(), "A100");
        EXPECT_EQ(data->CodeCourant(), "A100");
        EXPECT_EQ(quantite()->text(), c.attendu);
        dialogue.reset();
    }
    // In mode 0 the "0" shown is refused as it stands.
    data->RadioCalcul = 0;
    ouvre();
    choisitArticle("A100");
    clique("BitBtnValider");
    // texts() with no kind gathers every message, so exactly one message was shown.
    EXPECT_EQ(presenter.texts(), QStringList{kPasDeQuantite});
    EXPECT_TRUE(lignes().empty());
    EXPECT_TRUE(enSaisie());
}

TEST_F(NouvelleCommande, AQuantityThatIsNoPositiveNumberIsRefusedAndTheEntryStaysPending) {
    struct Cas {
        QString texte, message;
    };
    // The cases are blank, non-numeric, multi-comma, zero, negative, overflowing (1e400 and a
    // 41-digit number) and nan texts. Blank, zero and negative texts give the no-quantity message;
    // all the others give the numeric one.
    for (const Cas& c : {Cas{"", kPasDeQuantite}, Cas{"  ", kPasDeQuantite}, Cas{"abc", kPasNumerique},
                         Cas{"3,5,1", kPasNumerique}, Cas{"0", kPasDeQuantite}, Cas{"0,0", kPasDeQuantite},
                         Cas{"-3", kPasDeQuantite}, Cas{"1e400", kPasNumerique}, Cas{"nan", kPasNumerique},
                         Cas{"1" + QString(40, '0'), kPasNumerique}}) {
        SCOPED_TRACE(c.texte.toStdString());
        presenter.shown.clear();
        ouvre(QStringLiteral("A100"));
        tape(c.texte);
        clique("BitBtnValider");
        // Exactly one error is shown, and the insert stays open for another try.
        EXPECT_EQ(presenter.shown, (std::vector<ScriptedPresenter::Shown>{{"erreur", c.message}}));
        EXPECT_TRUE(lignes().empty());
        EXPECT_EQ(data->TableEnCours.state(), store::Table::State::Insert);
        EXPECT_TRUE(enSaisie());
        dialogue.reset();
    }
    // A decimal quantity in the regional form goes through.
    ouvre(QStringLiteral("A100"));
    tape("2,5");
    clique("BitBtnValider");
    EXPECT_EQ(lignes(), (std::vector<Ligne>{{"A100", 2.5, "OUTILLAGE SUD", "OUI"}}));
}

TEST_F(NouvelleCommande, ALetterTypedInTheQuantityIsDroppedWithTheNumericMessage) {
    ouvre();
    quantite()->setFocus();
    quantite()->selectAll();
    // Real key presses go through the field's filtering: the letter is dropped as it is typed, an
    // info message is shown, and 25 is left.
    QTest::keyClicks(quantite(), "2a5");
    EXPECT_EQ(quantite()->text(), "25");
    EXPECT_EQ(presenter.shown, (std::vector<ScriptedPresenter::Shown>{
                                   {"info", "Erreur de saisie, que des chiffres et séparateur décimal."}}));
}

// With no article the rule refuses, the dialog moves to recorded and nothing is left pending, so
// Autre can start again.
TEST_F(NouvelleCommande, WithoutAnArticleTheRuleRefusesAndTheDialogStillGoesOn) {
    ouvre();
    clique("BitBtnValider");
    EXPECT_EQ(presenter.texts("erreur"),
              QStringList{"Vous n'avez pas fait, le choix d'un article \nLa commande est annulée."});
    EXPECT_TRUE(lignes().empty());
    EXPECT_TRUE(enregistre());
    EXPECT_TRUE(rienEnAttente());
}

// Several lines in one sitting, the second with its imputation; "Autre" keeps the quantity.
TEST_F(NouvelleCommande, AutreWritesAnotherLineAndAnImputationChosenIsLinked) {
    ouvre(QStringLiteral("A100"));
    tape("3");
    clique("BitBtnValider");
    clique("BitBtnAutre");
    EXPECT_TRUE(enSaisie());
    EXPECT_EQ(quantite()->text(), "3");
    choisitArticle("C300");
    choisitImputation("BUREAU");
    tape("7");
    clique("BitBtnValider");
    EXPECT_TRUE(presenter.shown.empty());
    // Only the second line has a pair; 7 is below C300's 20, so no question is shown.
    EXPECT_EQ(lignes(), (std::vector<Ligne>{{"A100", 3, "OUTILLAGE SUD", "OUI"}, {"C300", 7, "F0", "OUI"}}));
    EXPECT_EQ(paires(), QStringList{"C300/BUREAU"});
}

TEST_F(NouvelleCommande, DelInTheImputationListDropsThePendingImputation) {
    ouvre(QStringLiteral("A100"));
    choisitImputation("ATELIER");
    EXPECT_EQ(imputations()->currentText(), "ATELIER");
    // Delete clears the choice and also empties the list.
    QTest::keyClick(imputations(), Qt::Key_Delete);
    EXPECT_EQ(imputations()->currentIndex(), -1);
    EXPECT_EQ(imputations()->count(), 0);
    clique("BitBtnValider");
    EXPECT_EQ(lignes(), (std::vector<Ligne>{{"A100", 1, "OUTILLAGE SUD", "OUI"}}));
    EXPECT_TRUE(paires().isEmpty());

    // Entering the list again shows its imputations and a new choice is linked.
    clique("BitBtnAutre");
    // The list is emptied again, and a focus-in event sent straight to it refills it with both
    // imputations, with no real change of focus needed.
    QTest::keyClick(imputations(), Qt::Key_Delete);
    QFocusEvent entree(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(imputations(), &entree);
    EXPECT_EQ(imputations()->count(), 2);
    choisitArticle("B200");
    choisitImputation("ATELIER");
    tape("2");
    // 2 is above B200's predefined 0.5, so the question is scripted to Yes.
    presenter.expectQuestion(true);
    clique("BitBtnValider");
    EXPECT_EQ(paires(), QStringList{"B200/ATELIER"});
}

TEST_F(NouvelleCommande, FermerAsksToValidateAPendingEntry) {
    // C300, opened with quantity 1, is pending, so Fermer asks. Yes writes the line and No drops
    // it; either way the dialog closes with nothing pending.
    for (const bool oui : {true, false}) {
        SCOPED_TRACE(oui);
        data->TableEnCours.emptyTable();
        ouvre(QStringLiteral("C300"));
        presenter.expectQuestion(oui);
        clique("BitBtnFermer");
        EXPECT_EQ(presenter.texts("ouinon").last(), "Voulez-vous valider cette saisie ?");
        EXPECT_FALSE(dialogue->isVisible());
        EXPECT_EQ(lignes().size(), oui ? 1u : 0u);
        EXPECT_TRUE(rienEnAttente());
    }
    // The hook was called once for each of the two closings, whatever the answer.
    EXPECT_EQ(commandesModifiees, 2);
}

TEST_F(NouvelleCommande, EscCancelsTheEntryAndKeepsTheDialog) {
    ouvre(QStringLiteral("A100"));
    // Escape clears the article, but the dialog stays shown and the insert stays open.
    QTest::keyClick(dialogue.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialogue->isVisible());
    EXPECT_EQ(articles()->currentIndex(), -1);
    EXPECT_EQ(data->TableEnCours.state(), store::Table::State::Insert);
    EXPECT_TRUE(enSaisie());
}

TEST_F(NouvelleCommande, WithAdModifWithheldNothingCanBeWritten) {
    // Withholding AdModif in the shared program state disables both writing buttons.
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    ouvre(QStringLiteral("A100"));
    EXPECT_FALSE(bouton("BitBtnValider")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnAutre")->isEnabled());
    // Clicking a disabled button does nothing, so neither click can write anything or ask a
    // question.
    clique("BitBtnValider");
    clique("BitBtnAnnuler");
    EXPECT_TRUE(bouton("BitBtnAnnuler")->isEnabled());
    clique("BitBtnAide");
    // The shortcut acts in the active window.
    dialogue->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialogue.get()));
    QTest::keyClick(dialogue.get(), Qt::Key_F1);
    // Two help openings are expected: one from the button and one from F1.
    EXPECT_EQ(urls.size(), 2u);
    EXPECT_TRUE(urls.front().toString().endsWith("html/NewCmd.htm")) << urls.front().toString().toStdString();
    clique("BitBtnFermer"); // no question: nothing may be validated
    EXPECT_FALSE(dialogue->isVisible());
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_TRUE(lignes().empty());
    EXPECT_TRUE(rienEnAttente());
}

TEST_F(NouvelleCommande, ChoixReferencesListsAndOrdersByReference) {
    ouvre();
    // Ordering by reference changes the label, sets the article index to RefConstruc and puts
    // AA-100, B200's reference, first in the list.
    widget<QRadioButton>(dialogue.get(), "RadioButtonReferences")->click();
    EXPECT_EQ(widget<QLabel>(dialogue.get(), "LabelArticle")->text(), "Référe&nce");
    EXPECT_EQ(data->TableArticle.indexName(), "RefConstruc");
    EXPECT_EQ(articles()->itemText(0), "AA-100");
    // Typing MM matches the reference MM-500, which selects C300 and presets its predefined 20 in
    // mode 1.
    choisitArticle("MM");
    EXPECT_EQ(data->CodeCourant(), "C300");
    EXPECT_EQ(quantite()->text(), "20");
    // Back to codes, the index name is empty and the selection stays on C300.
    widget<QRadioButton>(dialogue.get(), "RadioButtonArticles")->click();
    EXPECT_EQ(widget<QLabel>(dialogue.get(), "LabelArticle")->text(), "&Code article");
    EXPECT_EQ(data->TableArticle.indexName(), "");
    EXPECT_EQ(articles()->itemText(0), "A100");
    EXPECT_EQ(articles()->currentText(), "C300");
    EXPECT_EQ(data->CodeCourant(), "C300");
}

// The main window's command and the data module's hook open the dialog modally on the current
// article, the article table freed of its range first.
TEST_F(NouvelleCommande, TheCommandAndTheHookOpenTheDialogOnTheCurrentArticle) {
    // Registers the command and sets the module's hook; both are checked before use.
    enregistreNouvelleCommande(*data);
    ASSERT_TRUE(shell::commandes().disponible(shell::Commande::NouvelleCommande));
    ASSERT_TRUE(data->OuvreNouvelleCommande);
    for (int fois = 0; fois < 2; ++fois) {
        SCOPED_TRACE(fois);
        // A range from B200 to C300 is set, with the current article on B200. The dialog must list
        // all three articles, which shows that the range was freed.
        data->FiltreTexteArticle("B200", "C300", 1);
        ASSERT_TRUE(data->ChercheArticle("B200"));
        QString montre;
        int nombre = -1;
        bool marque = false;
        // The opening call runs the dialog modally and blocks, so this zero-delay timer fires
        // inside the dialog's event loop. It records what the dialog shows, then closes it with No
        // scripted as the answer.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFormNewCmd*>(QApplication::activeModalWidget());
            if (!d) return;
            auto* liste = d->findChild<QComboBox*>("DBLookupComboBoxColorArt");
            montre = liste ? liste->currentText() : QString();
            nombre = liste ? liste->count() : -1;
            marque = shell::etat().ouverte(shell::Fenetre::NouvelleCommande);
            presenter.expectQuestion(false);
            if (auto* fermer = d->findChild<QPushButton*>("BitBtnFermer")) fermer->click();
        });
        if (fois == 0)
            shell::commandes().ouvre(shell::Commande::NouvelleCommande);
        else
            data->OuvreNouvelleCommande();
        EXPECT_EQ(montre, "B200");
        EXPECT_EQ(nombre, 3);
        EXPECT_TRUE(marque);
        EXPECT_FALSE(data->TableArticle.hasRange());
        EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::NouvelleCommande));
        EXPECT_TRUE(lignes().empty());
    }
}

// Runs without the fixture: it builds its own folders, points the program directory variable at
// them, and resets the shared program state before and after so nothing leaks into other tests.
TEST(NouvelleCommandeDemo, ScreenshotOverTheDemoData) {
    TestFolders folders(false);
    qputenv("BRAMVALE_PROGRAM_DIR", folders.program.toLocal8Bit());
    shell::etat() = {};
    demo::Contenu demonstration;
    demonstration.genre = demo::Contenu::Genre::Demo;
    demo::creeDossier(folders.data, demonstration);
    ScriptedPresenter presenter;
    TDataModuleBramVale data(folders.program);
    ASSERT_TRUE(data.tablesOuvertes());
    data.RadioCalcul = 1;
    // The first article of the demo data becomes the preset, in mode 1.
    data.TableArticle.first();
    const QString code = data.CodeCourant();
    ASSERT_FALSE(code.isEmpty());
    {
        TFormNewCmd dialogue(data, code);
        dialogue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogue));
        EXPECT_EQ(widget<QComboBox>(&dialogue, "DBLookupComboBoxColorArt")->currentText(), code);
        // Saved only after the window is exposed, so the picture shows it drawn.
        testsupport::enregistreCapture(dialogue.grab().toImage(), QStringLiteral("TFormNewCmd.png"));
    }
    EXPECT_TRUE(presenter.shown.empty());
    shell::etat() = {};
}

} // namespace
