// The reception window driven as the store keeper drives it: the sent lines by supplier, the
// quantity and the price received, the line brought forward or closed, the reference search (by
// hand and by a barcode scanner), the deletion of a waiting line, the rights and the preview.
#include "core/report/Etat.h"
#include "core/report/gui/TApercuEtat.h"
#include "core/reportsource/SourceBramvale.h"
#include "core/types/Money.h"
#include "tests/movements_arrivage/ArrivageFixture.h"
#include "tests/support/Paths.h"
#include "tests/support/Saisie.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>

namespace arrivage {
namespace {

// The fixture's lines: A100, B200 and C300 are sent and a fourth is still to send; A100, the first
// sent line, is current on opening.
TEST_F(ArrivageTest, OpensOnTheSentLinesOfEverySupplier) {
    ouvre();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Arrivage d'article(s)"));
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Reception));
    // The line still to send is no reception's business.
    EXPECT_EQ(grille(), (QStringList{"A100", "B200", "C300"}));
    // "(Tous)" heads the list, followed by the suppliers of the sent lines.
    EXPECT_EQ(listeFournisseurs(), (QStringList{"(Tous)", "OUTILLAGE SUD", "QUINCAILLE"}));
    EXPECT_EQ(fournisseurs()->currentItem()->text(), QStringLiteral("(Tous)"));
    EXPECT_EQ(w->fournisseurChoisi(), QStringLiteral("(Tous)"));
    // The article follows the line: its remaining quantity and its reference are shown.
    EXPECT_EQ(ligneCourante(), QStringLiteral("A100"));
    // 6 is what A100's line still awaits: 10 ordered less 4 already received.
    EXPECT_EQ(quantite()->text(), QStringLiteral("6"));
    EXPECT_EQ(reference(), QStringLiteral("VIS-M6-20"));
    EXPECT_EQ(data->TableArticle.field("CODE_ARTICLE").asString(), QStringLiteral("A100"));
    // All three buttons are usable while a line is current; another test shows them disabled once
    // nothing is left to receive.
    for (const char* b : {"BitBtnOui", "BitBtnVoirImp", "BitBtnEffacer"})
        EXPECT_TRUE(bouton(b)->isEnabled()) << b;
    EXPECT_TRUE(shell::etat().arrivage);
    EXPECT_EQ(enfant<QTabWidget>("PageControl")->currentIndex(), 0);
    // The quantity field accepts at most 10 characters.
    EXPECT_EQ(quantite()->maxLength(), 10);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(ArrivageTest, MovingInTheGridShowsTheLinesRemainingQuantityAndReference) {
    ouvre();
    vaSur(QStringLiteral("C300"));
    EXPECT_EQ(quantite()->text(), QStringLiteral("8"));
    EXPECT_EQ(reference(), QStringLiteral("CLE-13"));
    // The keys of the grid, as the user presses them.
    auto* grid = enfant<QWidget>("DBColorGridArrivage");
    grid->setFocus();
    // From C300 the Up key moves to B200, the line above it in the grid, and the quantity and
    // reference follow it.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(ligneCourante(), QStringLiteral("B200"));
    EXPECT_EQ(quantite()->text(), QStringLiteral("3"));
    EXPECT_EQ(reference(), QStringLiteral("FORET-8"));
}

// One reception of A100: the text typed, the line's received total when it stays open, whether the
// line is closed, and the information message expected afterwards.
struct CasReception {
    const char* saisie;
    double recu; // QteREcu of the line after, when it stays
    bool soldee;
    const char* info;
};

// Lets GoogleTest print a failing case by its typed quantity alone.
void PrintTo(const CasReception& c, std::ostream* os) {
    *os << c.saisie;
}

class ReceptionLigne : public ArrivageTest, public ::testing::WithParamInterface<CasReception> {};

// A line of 10 with 4 received: the remaining 6 closes it, 5 leaves it waiting with 9, more than
// the remaining closes it too.
TEST_P(ReceptionLigne, BringsTheLineForwardOrClosesIt) {
    const CasReception& cas = GetParam();
    ouvre();
    ASSERT_EQ(ligneCourante(), QStringLiteral("A100"));
    ASSERT_EQ(quantite()->text(), QStringLiteral("6"));
    // The typed text read as a number gives the stock and history amounts expected: "6" gives a
    // stock of 26 and one movement of 6.
    const double q = QString::fromLatin1(cas.saisie).toDouble();
    recoit(QString::fromLatin1(cas.saisie));
    EXPECT_EQ(presenter.texts(QStringLiteral("ouiannuler")),
              QStringList{kQuestion + QStringLiteral("SANS impression d'étiquette(s).")});
    EXPECT_EQ(presenter.texts(QStringLiteral("info")), QStringList{QString::fromUtf8(cas.info)});
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur")).isEmpty())
        << presenter.texts(QStringLiteral("erreur")).join(u'|').toStdString();
    // A100 holds 20 in stock before the reception, so the stock grows by exactly what was typed,
    // even past what the line awaited.
    EXPECT_EQ(fichiers.stock(QStringLiteral("A100")), 20.0 + q);
    EXPECT_EQ(fichiers.article(QStringLiteral("A100"), "DATE_RENTREE").toDate(), kAujourdhui);
    EXPECT_EQ(fichiers.historique(),
              (std::vector<Mouvement>{{QStringLiteral("A100"), QStringLiteral("Entrée"), QString(), q}}));
    // Cases 6 and 8 close the line: 8 is more than the remaining 6, and the line goes all the
    // same.
    if (cas.soldee) {
        EXPECT_FALSE(fichiers.ligne(QStringLiteral("A100")));
        EXPECT_EQ(grille(), (QStringList{"B200", "C300"}));
        // The supplier has nothing left to receive: the list no longer offers it.
        EXPECT_EQ(listeFournisseurs(), (QStringList{"(Tous)", "QUINCAILLE"}));
    } else {
        // Case 5: the 4 already received plus 5 gives 9 of 10, so 1 remains and is offered in the
        // quantity field.
        const auto l = fichiers.ligne(QStringLiteral("A100"));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->recu, cas.recu);
        EXPECT_EQ(l->commande, 10.0);
        EXPECT_EQ(l->dateRecu, kAujourdhui);
        EXPECT_EQ(l->etat, QStringLiteral("NON"));
        // Still on the line, which now offers what is left.
        EXPECT_EQ(ligneCourante(), QStringLiteral("A100"));
        EXPECT_EQ(quantite()->text(), QStringLiteral("1"));
    }
    EXPECT_TRUE(bouton("BitBtnOui")->isEnabled());
    EXPECT_TRUE(fichiers.listeEtiquettes().empty());
    EXPECT_FALSE(data->TableArticle.isEditing());
}

// Test names come from the typed quantity: Recu6, Recu5 and Recu8.
INSTANTIATE_TEST_SUITE_P(
    Quantites, ReceptionLigne,
    ::testing::Values(CasReception{"6", 0, true,
                                   "La quantité commandée est bien reçue, "
                                   "cette commande est soldée."},
                      CasReception{"5", 9, false, "La commande non soldée est toujours en attente."},
                      CasReception{"8", 0, true,
                                   "La quantité commandée est bien reçue, "
                                   "cette commande est soldée."}),
    [](const ::testing::TestParamInfo<CasReception>& cas) { return std::string("Recu") + cas.param.saisie; });

TEST_F(ArrivageTest, APriceTypedGoesIntoTheWeightedPriceOfTheReception) {
    ouvre();
    auto* prix = enfant<QLineEdit>("DBEditPrixAchat");
    prix->setFocus();
    prix->selectAll();
    testsupport::saisit(prix, QStringLiteral("5"));
    // Typing the price puts the article record in edit mode; the reception then posts it together
    // with the stock.
    EXPECT_TRUE(data->TableArticle.isEditing());
    recoit(QStringLiteral("6"));
    // 20 at 2.00 and 6 at 5.00: 70.00 over 26.
    EXPECT_EQ(fichiers.article(QStringLiteral("A100"), "PRIX_ACHAT").toDouble(), 5.0);
    // 70 / 26 is 2.69230..., so the weighted price is compared as kept to four decimals.
    EXPECT_EQ(fichiers.article(QStringLiteral("A100"), "PRIX_PONDERE").toDouble(), 2.6923);
    EXPECT_EQ(fichiers.stock(QStringLiteral("A100")), 26.0);
}

TEST_F(ArrivageTest, CancellingTheQuestionDropsThePriceTypedAndWritesNothing) {
    ouvre();
    auto* prix = enfant<QLineEdit>("DBEditPrixAchat");
    prix->setFocus();
    prix->selectAll();
    testsupport::saisit(prix, QStringLiteral("7,5"));
    // The false answers No to the confirmation; the typed 7,5 must then be dropped from the open
    // record as well as the file, back to 3.0.
    recoit(QStringLiteral("6"), false);
    EXPECT_FALSE(data->TableArticle.isEditing());
    EXPECT_EQ(data->TableArticle.field("PRIX_ACHAT").asFloat(), 3.0);
    EXPECT_EQ(fichiers.article(QStringLiteral("A100"), "PRIX_ACHAT").toDouble(), 3.0);
    EXPECT_EQ(fichiers.stock(QStringLiteral("A100")), 20.0);
    EXPECT_TRUE(fichiers.historique().empty());
    // The line still shows only its 4 received before.
    EXPECT_EQ(fichiers.ligne(QStringLiteral("A100"))->recu, 4.0);
    EXPECT_TRUE(presenter.texts(QStringLiteral("info")).isEmpty());
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur")).isEmpty());
}

TEST_F(ArrivageTest, LeavingTheQuantityWithNoNumberSaysSoAndPutsOneBack) {
    ouvre();
    auto* q = quantite();
    q->setFocus();
    q->selectAll();
    // "2x" is no number; moving the focus to the search field runs the check.
    testsupport::saisit(q, QStringLiteral("2x"));
    enfant<QLineEdit>("EditRecherche")->setFocus();
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("\" 2x \" n'est pas une valeur correcte, Refaites votre saisie")});
    // The field falls back to 1 with the cursor placed after it.
    EXPECT_EQ(q->text(), QStringLiteral("1"));
    EXPECT_EQ(q->cursorPosition(), 1);
}

// What "Oui" refuses, before any question: nothing is received, not even the 1 the field would
// fall back to.
TEST_F(ArrivageTest, OuiRefusesAQuantityThatIsNoPositiveNumber) {
    ouvre();
    // Empty text, letters, zero, a negative and a number too large to hold are each refused with
    // the same single message.
    for (const char* texte : {"", "abc", "0", "-2", "1e999"}) {
        // Cleared on each pass so each case is checked against its own messages alone.
        presenter.shown.clear();
        auto* q = quantite();
        q->setFocus();
        q->setText(QString::fromLatin1(texte));
        // The click takes the focus from the field first, as the mouse does.
        QTest::mouseClick(bouton("BitBtnOui"), Qt::LeftButton);
        EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Saisie de la quantité incorrect")}) << texte;
    }
    // After all five attempts the files are as they began: stock 20, no movement, 4 received on
    // the line.
    EXPECT_EQ(fichiers.stock(QStringLiteral("A100")), 20.0);
    EXPECT_TRUE(fichiers.historique().empty());
    EXPECT_EQ(fichiers.ligne(QStringLiteral("A100"))->recu, 4.0);
}

TEST_F(ArrivageTest, ChoosingASupplierShowsItsLinesOnly) {
    ouvre();
    recherche()->setText(QStringLiteral("VIS"));
    // Choosing the supplier clears the search typed before and moves to that supplier's first
    // line, B200 with 3 remaining.
    choisitFournisseur(QStringLiteral("QUINCAILLE"));
    EXPECT_EQ(grille(), (QStringList{"B200", "C300"}));
    EXPECT_EQ(w->fournisseurChoisi(), QStringLiteral("QUINCAILLE"));
    EXPECT_EQ(data->FournisseurChoisi, QStringLiteral("QUINCAILLE"));
    EXPECT_TRUE(recherche()->text().isEmpty());
    EXPECT_EQ(quantite()->text(), QStringLiteral("3"));
    EXPECT_EQ(reference(), QStringLiteral("FORET-8"));
    // "(Tous)" brings back every sent line.
    choisitFournisseur(QStringLiteral("(Tous)"));
    EXPECT_EQ(grille(), (QStringList{"A100", "B200", "C300"}));
}

// The last lines of a supplier received: the view of that supplier is empty, so the window goes
// back to every supplier; the last line of all: nothing is left to receive.
TEST_F(ArrivageTest, ReceivingTheLastLinesEmptiesTheViewAndClearsTheArrivalsFlag) {
    ouvre();
    // QUINCAILLE has B200 with 3 remaining and C300 with 8; receiving each remaining quantity
    // closes each line in turn.
    choisitFournisseur(QStringLiteral("QUINCAILLE"));
    recoit(QStringLiteral("3"));
    EXPECT_EQ(grille(), (QStringList{"C300"}));
    // With C300 gone the QUINCAILLE view is empty, so the window returns to every supplier and
    // drops QUINCAILLE from the list.
    recoit(QStringLiteral("8"));
    EXPECT_EQ(grille(), (QStringList{"A100"}));
    EXPECT_EQ(w->fournisseurChoisi(), QStringLiteral("(Tous)"));
    EXPECT_EQ(listeFournisseurs(), (QStringList{"(Tous)", "OUTILLAGE SUD"}));
    EXPECT_TRUE(bouton("BitBtnOui")->isEnabled());
    // The 6 remaining on A100 close the last sent line.
    recoit(QStringLiteral("6"));
    EXPECT_TRUE(grille().isEmpty());
    // Three closings give three identical messages.
    EXPECT_EQ(presenter.texts(QStringLiteral("info")), (QStringList{kSoldee, kSoldee, kSoldee}));
    for (const char* b : {"BitBtnOui", "BitBtnVoirImp", "BitBtnEffacer"})
        EXPECT_FALSE(bouton(b)->isEnabled()) << b;
    // With no line left the quantity field holds 1.
    EXPECT_EQ(quantite()->text(), QStringLiteral("1"));
    EXPECT_FALSE(shell::etat().arrivage);
    // Only the line still to send is left: after closing, the main window has nothing to receive.
    ferme();
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Reception));
    EXPECT_FALSE(data->Arrivage);
    EXPECT_FALSE(shell::etat().arrivage);
    EXPECT_FALSE(shell::commandeActive(shell::Commande::Reception, shell::etat(), shell::commandes(), {0}));
}

TEST_F(ArrivageTest, ClosingLeavesEveryLineInViewAndTheFlagOnWhileLinesWait) {
    ouvre();
    // Closing while sent lines still wait clears the window's filter, link and supplier list, but
    // keeps the arrivals flag and the command.
    ferme();
    EXPECT_TRUE(data->Arrivage);
    EXPECT_TRUE(shell::etat().arrivage);
    EXPECT_FALSE(data->TableEnCours.filtered());
    // With the filter off, 4 counts the three sent lines and the one still to send.
    EXPECT_EQ(data->TableEnCours.recordCount(), 4);
    EXPECT_EQ(data->TableArticle.master(), nullptr);
    EXPECT_TRUE(data->ListeFournisseurs.isEmpty());
    EXPECT_TRUE(shell::commandeActive(shell::Commande::Reception, shell::etat(), shell::commandes(), {0}));
}

TEST_F(ArrivageTest, AReferenceSearchFindsTheLineOrSaysItIsAbsent) {
    ouvre();
    // A supplier is chosen first to show that the search goes back to every supplier.
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    auto* r = recherche();
    r->setFocus();
    // Typed in small letters: the field writes capitals.
    QTest::keyClicks(r, QStringLiteral("foret"));
    EXPECT_EQ(r->text(), QStringLiteral("FORET"));
    // The search runs over every supplier.
    EXPECT_EQ(fournisseurs()->currentItem()->text(), QStringLiteral("(Tous)"));
    EXPECT_EQ(ligneCourante(), QStringLiteral("B200"));
    EXPECT_EQ(reference(), QStringLiteral("FORET-8"));
    EXPECT_EQ(quantite()->text(), QStringLiteral("3"));
    EXPECT_TRUE(bouton("BitBtnOui")->isEnabled());

    // A reference of an article whose line is not sent yet, then one of no article at all.
    for (const char* texte : {"GANT", "ZZ"}) {
        // GANT has an article whose line is not sent and ZZ matches no article: for each, the
        // absent marker shows and Oui is disabled.
        r->clear();
        QTest::keyClicks(r, QString::fromLatin1(texte));
        EXPECT_EQ(reference(), TFormArrivage::kAbsente) << texte;
        EXPECT_FALSE(bouton("BitBtnOui")->isEnabled()) << texte;
    }
    // Backspace takes the search back; moving in the grid makes "Oui" available again.
    QTest::keyClick(r, Qt::Key_Backspace);
    // After the backspace the reference is cleared and the article is linked to the line table
    // again.
    EXPECT_TRUE(reference().isEmpty());
    EXPECT_EQ(data->TableArticle.master(), &data->TableEnCours);
    // Oui was disabled by the failed search; moving to another line enables it again.
    vaSur(QStringLiteral("C300"));
    EXPECT_TRUE(bouton("BitBtnOui")->isEnabled());
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// A USB scanner types the code read from a label and Enter. The code is an article code, which
// wins over a reference that merely begins with it; a reference scanned finds its article too.
TEST_F(ArrivageTest, AScannedCodeFollowedByEnterFindsItsLineAtOnce) {
    // E500's reference begins with C300, so scanning C300 must pick the article code over that
    // reference; its line awaits 2 with none received.
    article("E500", {{"REFERENCE", "C300-ADAPT"}, {"FOURNISSEUR", "QUINCAILLE"}});
    ligne("E500", "QUINCAILLE", 2, 0);
    ouvre();
    auto* r = recherche();
    r->setFocus();
    QTest::keyClicks(r, QStringLiteral("C300"));
    // Return ends the scan the way the scanner sends it.
    QTest::keyClick(r, Qt::Key_Return);
    EXPECT_EQ(ligneCourante(), QStringLiteral("C300"));
    EXPECT_EQ(reference(), QStringLiteral("CLE-13"));
    EXPECT_EQ(quantite()->text(), QStringLiteral("8"));
    EXPECT_TRUE(bouton("BitBtnOui")->isEnabled());
    // The next scan replaces the code.
    EXPECT_EQ(r->selectedText(), QStringLiteral("C300"));

    // The previous scan is left selected, so these keys replace it; the keypad's Enter is accepted
    // like Return.
    QTest::keyClicks(r, QStringLiteral("VIS-M6-20"));
    QTest::keyClick(r, Qt::Key_Enter);
    EXPECT_EQ(r->text(), QStringLiteral("VIS-M6-20"));
    EXPECT_EQ(ligneCourante(), QStringLiteral("A100"));
    EXPECT_EQ(reference(), QStringLiteral("VIS-M6-20"));
    EXPECT_EQ(quantite()->text(), QStringLiteral("6"));

    // D400's line is still to send, so its scan finds nothing to receive.
    r->selectAll();
    QTest::keyClicks(r, QStringLiteral("D400"));
    QTest::keyClick(r, Qt::Key_Return);
    EXPECT_EQ(reference(), TFormArrivage::kAbsente);
    EXPECT_FALSE(bouton("BitBtnOui")->isEnabled());

    // Scanned and received straight away.
    r->selectAll();
    QTest::keyClicks(r, QStringLiteral("E500"));
    QTest::keyClick(r, Qt::Key_Return);
    // Received straight after the scan with the quantity the scan put in the field: the whole 2
    // closes E500's line.
    presenter.expectQuestion(true);
    bouton("BitBtnOui")->click();
    EXPECT_FALSE(fichiers.ligne(QStringLiteral("E500")));
    EXPECT_EQ(fichiers.historique(),
              (std::vector<Mouvement>{{QStringLiteral("E500"), QStringLiteral("Entrée"), QString(), 2.0}}));
}

TEST_F(ArrivageTest, TheTwoLabelChoicesShowTheSameItemAndWhatItNeeds) {
    ouvre();
    auto* nombre = enfant<QSpinBox>("SpinNbrEtiquettes");
    auto* horizontal = enfant<QSpinBox>("SpinHorizontal");
    auto* recommandation = enfant<QWidget>("DBEditRecommandation");
    enfant<QTabWidget>("PageControl")->setCurrentIndex(1);
    // Each label choice has a radio button on both pages, the second named with a 2; with no label
    // chosen the count, the position and the recommendation are hidden.
    EXPECT_TRUE(enfant<QRadioButton>("RadioButtonSansEtiquette2")->isChecked());
    EXPECT_FALSE(nombre->isVisible());
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(recommandation->isVisible());
    choisit("RadioButtonDansListe2");
    EXPECT_TRUE(enfant<QRadioButton>("RadioButtonDansListe")->isChecked());
    EXPECT_EQ(w->choixEtiquettes(), TFormArrivage::DansListe);
    // Checking one button checks its twin; in the list the count and the recommendation apply, but
    // not the sheet position.
    EXPECT_TRUE(nombre->isVisible());
    EXPECT_TRUE(recommandation->isVisible());
    EXPECT_FALSE(horizontal->isVisible());
    enfant<QTabWidget>("PageControl")->setCurrentIndex(0);
    choisit("RadioButtonAvecValidation");
    EXPECT_TRUE(enfant<QRadioButton>("RadioButtonAvecValidation2")->isChecked());
    enfant<QTabWidget>("PageControl")->setCurrentIndex(1);
    // Printing at once adds the start cell: 1 to 3 across, up to 7 down, and 1 to 200 labels.
    EXPECT_TRUE(horizontal->isVisible());
    EXPECT_EQ(horizontal->minimum(), 1);
    EXPECT_EQ(horizontal->maximum(), 3);
    EXPECT_EQ(enfant<QSpinBox>("SpinVertical")->maximum(), 7);
    EXPECT_EQ(nombre->minimum(), 1);
    EXPECT_EQ(nombre->maximum(), 200);
    // The recommendation moves with the arrow keys.
    EXPECT_EQ(data->TableRecommandation.field("Recommandation").asString(), QStringLiteral("Fragile"));
    recommandation->setFocus();
    QTest::keyClick(recommandation, Qt::Key_Up);
    EXPECT_EQ(data->TableRecommandation.field("Recommandation").asString(), QStringLiteral("Stocker au sec"));
    QTest::keyClick(recommandation, Qt::Key_Left);
    EXPECT_EQ(data->TableRecommandation.field("Recommandation").asString(), QStringLiteral("Fragile"));
    // The choice is kept for the next time.
    ferme();
    // The choice made last, AvecValidation, is the one saved on closing.
    EXPECT_EQ(settings::lire(folders.program, settings::opt::valeurCocheEtiq), TFormArrivage::AvecValidation);
}

TEST_F(ArrivageTest, TheQuantityIsCopiedIntoTheNumberOfLabelsWithinItsRange) {
    ouvre();
    auto* nombre = enfant<QSpinBox>("SpinNbrEtiquettes");
    // Rounded to the nearest whole and held within 1 to 200: 300 gives 200, 0,4 rounds to 0 and is
    // raised to 1, -5 gives 1, 2,6 gives 3.
    const std::pair<const char*, int> cas[] = {{"12", 12}, {"300", 200}, {"0,4", 1}, {"-5", 1}, {"2,6", 3}};
    for (const auto& [texte, attendu] : cas) {
        quantite()->setText(QString::fromLatin1(texte));
        EXPECT_EQ(nombre->value(), attendu) << texte;
    }
    // Text that is no number leaves the count as it was.
    quantite()->setText(QStringLiteral("abc"));
    // 3 is left from the last number, 2,6.
    EXPECT_EQ(nombre->value(), 3);
}

TEST_F(ArrivageTest, DeletingAWaitingLineLeavesTheStockAlone) {
    ouvre();
    vaSur(QStringLiteral("B200"));
    // The first click is answered No and leaves the line; the second, answered Yes, deletes it, so
    // the warning appears twice.
    presenter.expectQuestion(false);
    bouton("BitBtnEffacer")->click();
    EXPECT_TRUE(fichiers.ligne(QStringLiteral("B200")));
    presenter.expectQuestion(true);
    bouton("BitBtnEffacer")->click();
    EXPECT_EQ(
        presenter.texts(QStringLiteral("avertit")),
        QStringList(2, QStringLiteral("Voulez-vous réellement SUPPRIMER l'article en attente?\n\n"
                                      "La quantité de cet article dans le stock, ne sera pas modifiée.")));
    EXPECT_FALSE(fichiers.ligne(QStringLiteral("B200")));
    // B200's stock stays at 5 and no movement is written.
    EXPECT_EQ(fichiers.stock(QStringLiteral("B200")), 5.0);
    EXPECT_TRUE(fichiers.historique().empty());
    EXPECT_EQ(grille(), (QStringList{"A100", "C300"}));
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur")).isEmpty());
}

// Another workstation closed the line before the deletion: it says so and deletes nothing else.
TEST_F(ArrivageTest, DeletingALineAlreadyGoneSaysSo) {
    ouvre();
    vaSur(QStringLiteral("B200"));
    {
        // The line is deleted straight from the file, as another workstation would, while the
        // window still shows it.
        auto t = fichiers.table("TableEnCours");
        ASSERT_TRUE(t->locate("Article", {QStringLiteral("B200")}));
        t->deleteRecord();
    }
    presenter.expectQuestion(true);
    bouton("BitBtnEffacer")->click();
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("Problème pour effacer l'article en attente.")});
    // Three of the four lines remain; the window refreshes and no longer lists B200.
    EXPECT_EQ(fichiers.lignes().size(), 3u);
    EXPECT_EQ(grille(), (QStringList{"A100", "C300"}));
}

TEST_F(ArrivageTest, WithoutTheRightToModifyNothingIsDeleted) {
    // Refusing AdModif disables only the delete button.
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    ouvre();
    EXPECT_FALSE(bouton("BitBtnEffacer")->isEnabled());
    EXPECT_TRUE(bouton("BitBtnOui")->isEnabled());
    EXPECT_TRUE(bouton("BitBtnVoirImp")->isEnabled());
    // Calling the handler directly, past the disabled button, still deletes nothing: all 4 lines
    // remain.
    w->BitBtnEffacerClick();
    EXPECT_EQ(fichiers.lignes().size(), 4u);
}

TEST_F(ArrivageTest, WithoutTheRightToPrintNoLabelIsOfferedAndTheChoiceIsKept) {
    // DansListe is saved first, then AdImpression is refused.
    choixEtiquettes(TFormArrivage::DansListe);
    shell::etat().droits.setRefuse(users::Droit::AdImpression, true);
    ouvre();
    EXPECT_FALSE(bouton("BitBtnVoirImp")->isEnabled());
    EXPECT_TRUE(bouton("BitBtnEffacer")->isEnabled());
    // Without the print right the window falls back to no label and disables both label groups.
    EXPECT_EQ(w->choixEtiquettes(), TFormArrivage::SansEtiquette);
    EXPECT_TRUE(enfant<QRadioButton>("RadioButtonSansEtiquette2")->isChecked());
    EXPECT_FALSE(enfant<QGroupBox>("RadioGroupEtiquettes")->isEnabled());
    EXPECT_FALSE(enfant<QGroupBox>("RadioGroupEtiquettes2")->isEnabled());
    recoit(QStringLiteral("2"));
    EXPECT_EQ(presenter.texts(QStringLiteral("ouiannuler")),
              QStringList{kQuestion + QStringLiteral("SANS impression d'étiquette(s).")});
    EXPECT_TRUE(fichiers.listeEtiquettes().empty());
    ferme();
    // The saved choice is not overwritten by the one forced on screen.
    EXPECT_EQ(settings::lire(folders.program, settings::opt::valeurCocheEtiq), TFormArrivage::DansListe);
}

TEST_F(ArrivageTest, TheCommandOpensOneWindowOnlyAndF1OpensItsPage) {
    ouvre();
    EXPECT_TRUE(shell::commandes().disponible(shell::Commande::Reception));
    EXPECT_FALSE(shell::commandeActive(shell::Commande::Reception, shell::etat(), shell::commandes(), {1}));
    // Running the command again succeeds but leaves a single reception window.
    EXPECT_TRUE(shell::commandes().ouvre(shell::Commande::Reception));
    EXPECT_EQ(cadre->findChildren<TFormArrivage*>().size(), 1);
    // The help button and F1 in the quantity field each open the reception's help page.
    bouton("BitBtnAide")->click();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls.front().toString().endsWith(QStringLiteral("html/ArrivArt.htm")))
        << urls.front().toString().toStdString();
    QTest::keyClick(quantite(), Qt::Key_F1);
    EXPECT_EQ(urls.size(), 2u);
    EXPECT_TRUE(QFile::exists(shell::fichierAide(TFormArrivage::kPageAide)));
}

// The reception's steps that come after the stock change fail: none of it is written.
TEST_F(ArrivageTest, AFailureInsideTheReceptionWritesNothing) {
    ouvre();
    choisit("RadioButtonDansListe");
    // The line is posted last, after the stock, the history and the label list.
    data->TableEnCours.beforePost = [](store::Table&) {
        throw store::StoreError(store::StoreError::Kind::General, QStringLiteral("Disque plein."));
    };
    quantite()->setText(QStringLiteral("5"));
    // Set after the quantity, which the count follows.
    enfant<QSpinBox>("SpinNbrEtiquettes")->setValue(12);
    presenter.expectQuestion(true);
    bouton("BitBtnOui")->click();
    // Cleared right after the click so the retry below succeeds.
    data->TableEnCours.beforePost = {};
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    EXPECT_TRUE(std::any_of(erreurs.begin(), erreurs.end(), [](const QString& t) {
        return t.startsWith(kNonEnregistre);
    })) << erreurs.join(u'|').toStdString();
    EXPECT_TRUE(presenter.texts(QStringLiteral("info")).isEmpty());
    // Nothing of the attempt is kept: stock 20, weighted price 2.0, no entry date, no movement, no
    // label, 4 received.
    EXPECT_EQ(fichiers.stock(QStringLiteral("A100")), 20.0);
    EXPECT_EQ(fichiers.article(QStringLiteral("A100"), "PRIX_PONDERE").toDouble(), 2.0);
    EXPECT_TRUE(fichiers.article(QStringLiteral("A100"), "DATE_RENTREE").isNull());
    EXPECT_TRUE(fichiers.historique().empty());
    EXPECT_TRUE(fichiers.listeEtiquettes().empty());
    EXPECT_EQ(fichiers.ligne(QStringLiteral("A100"))->recu, 4.0);
    // The window shows the files as they are and may receive again.
    EXPECT_FALSE(data->TableArticle.isEditing());
    EXPECT_FALSE(data->TableEnCours.isEditing());
    EXPECT_EQ(data->TableArticle.field("QUANTITE").asFloat(), 20.0);
    EXPECT_EQ(ligneCourante(), QStringLiteral("A100"));
    EXPECT_TRUE(bouton("BitBtnOui")->isEnabled());
    presenter.shown.clear();
    quantite()->setText(QStringLiteral("5"));
    enfant<QSpinBox>("SpinNbrEtiquettes")->setValue(12);
    presenter.expectQuestion(true);
    bouton("BitBtnOui")->click();
    // 5 of the 6 remaining leaves the line waiting, and the 12 labels go to the list with the
    // current recommendation.
    EXPECT_EQ(presenter.texts(QStringLiteral("info")), QStringList{kEnAttente});
    EXPECT_EQ(fichiers.listeEtiquettes(),
              (std::vector<EntreeListe>{{QStringLiteral("A100"), 12, QStringLiteral("Fragile")}}));
}

// The list of the lines waiting, built from the shipped template; the window is back on its view
// of sent lines afterwards.
TEST_F(ArrivageTest, ThePreviewListsTheWaitingLinesAndTheViewStaysOnSentLines) {
    // The shipped template is copied into the data folder before the window opens.
    ASSERT_TRUE(QFile::copy(binDir() + QStringLiteral("/templates/ArrivageArticles.frf"),
                            folders.data + QStringLiteral("/ArrivageArticles.frf")));
    ouvre();
    reportsource::SourceBramvale source(*data);
    report::Etat etat(source);
    // The report engine is set for the click only and unset just after; the next test shows the
    // preview without one.
    report::Etat::fixeProgramme(&etat);
    vaSur(QStringLiteral("B200"));
    bouton("BitBtnVoirImp")->click();
    report::Etat::fixeProgramme(nullptr);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    auto* apercu = w->findChild<TApercuEtat*>();
    ASSERT_NE(apercu, nullptr);
    const QString texte = apercu->pages().texte();
    for (const char* attendu :
         {"A100", "B200", "C300", "VIS-M6-20", "FORET-8", "OUTILLAGE SUD", "QUINCAILLE"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu;
    // D400, still to send, is not among the waiting lines listed.
    EXPECT_FALSE(texte.contains(QStringLiteral("D400")));
    apercu->close();
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    // After the preview the grid is back on the sent lines and still on B200.
    EXPECT_EQ(grille(), (QStringList{"A100", "B200", "C300"}));
    EXPECT_EQ(ligneCourante(), QStringLiteral("B200"));
    EXPECT_EQ(data->TableArticle.field("CODE_ARTICLE").asString(), QStringLiteral("B200"));
}

TEST_F(ArrivageTest, WithoutAReportEngineThePreviewSaysSo) {
    ouvre();
    // No engine was set, so the preview shows one error and leaves the printing flag off.
    bouton("BitBtnVoirImp")->click();
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
}

// Another document window took the shared handles meanwhile: coming back sets them up again, on
// the line left.
TEST_F(ArrivageTest, ComingBackToTheWindowReturnsToTheLineLeft) {
    ouvre();
    vaSur(QStringLiteral("C300"));
    // Opening another child window takes the activation from the reception; C300 is recorded as
    // the last article.
    auto* autre = new shell::FenetreFille;
    cadre->ajouteFenetreFille(autre);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell::etat().dernierArticle, QStringLiteral("C300"));
    // The shared links and filter are undone by hand, as the other window would leave them.
    data->SupprimeTousLiens();
    data->SansFiltreCommandes();
    // Reactivating the reception's sub-window restores its view, its link and its line.
    cadre->zone->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QCoreApplication::processEvents();
    EXPECT_EQ(grille(), (QStringList{"A100", "B200", "C300"}));
    EXPECT_EQ(ligneCourante(), QStringLiteral("C300"));
    EXPECT_EQ(data->TableArticle.master(), &data->TableEnCours);
    EXPECT_EQ(quantite()->text(), QStringLiteral("8"));
    EXPECT_EQ(reference(), QStringLiteral("CLE-13"));
}

} // namespace
} // namespace arrivage
