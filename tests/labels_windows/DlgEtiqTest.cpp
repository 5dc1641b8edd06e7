// The label dialog: the articles chosen and their order, the numbers and their limits, the print
// to PDF, the insertion into the waiting list, the scanner, the recommendation keys, the other
// windows it opens and the rights.
#include "core/appearance/Apparence.h"
#include "tests/labels_windows/EtiquettesFixture.h"

#include <QMdiSubWindow>
#include <QProgressBar>
#include <QRegularExpression>
#include <QToolButton>

namespace {

using binding::DBNavigator;
using shell::Commande;

// Six articles are added in code order, along with three recommendations, before demarre opens the
// data module. The grid rows follow that order, so row 0 is A100, row 3 is C300 and row 5 is D400.
class DlgEtiq : public EtiquettesTest {
protected:
    DlgEtiq() {
        for (const char* c : {"A100", "B200", "B210", "C300", "C301", "D400"})
            article(QString::fromLatin1(c));
        for (const char* r : {"Fragile", "Ne pas mélanger", "Stock atelier"})
            recommandation(QString::fromUtf8(r));
    }
    TFormDlgEtiq* ouvreDialogue() { return ouvre<TFormDlgEtiq>(Commande::Etiquettes); }
    // This is the data module's current article, which the dialog's navigator, row clicks and
    // search all move.
    QString code() { return data->TableArticle.field("CODE_ARTICLE").asString(); }
    static void nombres(QWidget* w, const QString& qte, const QString& horiz, const QString& vert) {
        saisit(w, "MaskEditColorQteEtiq", qte);
        saisit(w, "MaskEditColorEtiqHoriz", horiz);
        saisit(w, "MaskEditColorEtiqVert", vert);
    }
    // The designations in the order they print: left to right, then down, page after page.
    static QStringList designations(const QString& texte) {
        QStringList out;
        // The capture is the code that article() appends to each designation; globalMatch yields
        // matches in text order, so the list follows the print order.
        static const QRegularExpression re(QStringLiteral("Designation ([A-Z0-9]+)"));
        for (auto it = re.globalMatch(texte); it.hasNext();)
            out << it.next().captured(1);
        return out;
    }
};

// A stored recommendation of 2 makes the dialog open on the second recommendation added, "Ne pas
// mélanger", shown read-only in its field.
TEST_F(DlgEtiq, OpensOnTheStoredRecommendationWithItsControlsAndMark) {
    settings::OptEtiq4 o;
    o.recommandation = 2;
    options(o);
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Etiquette(s)   (Format A4 de 21 étiquettes de 63,5 x 38,1.  L7160)"));
    EXPECT_EQ(enfant<QLineEdit>(w, "DBEditColorRecommandation")->text(), QStringLiteral("Ne pas mélanger"));
    EXPECT_TRUE(enfant<QLineEdit>(w, "DBEditColorRecommandation")->isReadOnly());
    EXPECT_FALSE(enfant<QProgressBar>(w, "ProgressBar1")->isVisible());
    EXPECT_EQ(enfant<QLineEdit>(w, "MaskEditColorQteEtiq")->text(), QStringLiteral("1"));
    EXPECT_EQ(enfant<QLineEdit>(w, "MaskEditColorEtiqHoriz")->text(), QStringLiteral("1"));
    EXPECT_EQ(enfant<QLineEdit>(w, "MaskEditColorEtiqVert")->text(), QStringLiteral("1"));
    auto* grille = enfant<TDBColorGrid>(w, "DBColorGrid1");
    EXPECT_EQ(grille->model()->rowCount(), 6);
    EXPECT_EQ(grille->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Désignation"));
    EXPECT_EQ(grille->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Référence"));
    EXPECT_EQ(grille->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(grille->editTriggers(), QAbstractItemView::NoEditTriggers);
    DBNavigator* nav = enfant<DBNavigator>(w, "DBNavigatorArticle");
    EXPECT_EQ(nav->nombreBoutonsVisibles(), 4);
    EXPECT_EQ(enfant<DBNavigator>(w, "DBNavigatorChoixRecom")->nombreBoutonsVisibles(), 2);
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Etiquettes));
    // A second command brings the same dialog forward.
    EXPECT_TRUE(shell::commandes().ouvre(Commande::Etiquettes));
    EXPECT_EQ(cadre->findChildren<TFormDlgEtiq*>().size(), 1);
    enfant<QPushButton>(w, "BitBtnAide")->click();
    // The help button opens exactly one URL, the label help page.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].toString().endsWith(QStringLiteral("help/html/etiq.htm")));
    enfant<QPushButton>(w, "BitBtnAnnuler")->click();
    // laisseFaire lets the cancel's close go through before the window's open state is checked.
    laisseFaire();
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Etiquettes));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(DlgEtiq, TheRowsChosenPrintInTheOrderChosenEachArticlesLabelsTogether) {
    SAUTE_SI_IMPRIMANTE();
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    choisitLignes(w, {3, 0, 4}); // C300, A100, C301
    EXPECT_EQ(w->codesChoisis(), QStringList({"C300", "A100", "C301"}));
    nombres(w, QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("1"));
    enfant<QPushButton>(w, "BitBtnImprime")->click();
    const QString t = seulPdf();
    // Four labels for each of the three articles make 12; this fits on one page, since a sheet
    // holds 3 across by 7 down, 21 labels.
    EXPECT_EQ(etiquettes(t), 12);
    EXPECT_EQ(designations(t), QStringList({"C300", "C300", "C300", "C300", "A100", "A100", "A100", "A100", "C301",
                                            "C301", "C301", "C301"}));
    EXPECT_EQ(pages(t), 1);
    // The PDF is announced; the print is over, the button back and the bar gone.
    ASSERT_EQ(presenter.texts().size(), 1) << presenter.texts().join(u'|').toStdString();
    // The single note is the info that starts "Aucune imprimante"; no error or question is shown
    // alongside it.
    EXPECT_TRUE(presenter.texts(QStringLiteral("info")).value(0).startsWith(QStringLiteral("Aucune imprimante")));
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    EXPECT_TRUE(enfant<QPushButton>(w, "BitBtnImprime")->isVisible());
    EXPECT_FALSE(enfant<QProgressBar>(w, "ProgressBar1")->isVisible());
    // The bar stays at its last value once hidden: five times the label count, 60 for these 12.
    EXPECT_EQ(enfant<QProgressBar>(w, "ProgressBar1")->value(), 5 * 12);
}

TEST_F(DlgEtiq, WithoutSelectionTheCurrentArticlePrintsFromTheStartCell) {
    SAUTE_SI_IMPRIMANTE();
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    // Last moves to D400, and with no row clicked that current article is the one chosen.
    ASSERT_TRUE(enfant<DBNavigator>(w, "DBNavigatorArticle")->clique(DBNavigator::Last));
    EXPECT_EQ(w->codesChoisis(), QStringList{"D400"});
    // From the last cell of the sheet: one label there, the next on a new sheet.
    nombres(w, QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("7"));
    enfant<QPushButton>(w, "BitBtnImprime")->click();
    const QString t = seulPdf();
    // Start cell 3 across and 7 down is the last cell of the 3 by 7 sheet. The first label fills
    // it and the second starts a new page, so 2 labels print over 2 pages.
    EXPECT_EQ(etiquettes(t), 2);
    EXPECT_EQ(pages(t), 2);
    // Printing leaves the current article where it was.
    EXPECT_EQ(code(), QStringLiteral("D400"));
}

// Each refused case holds the three field texts typed and the one message expected for them.
struct CasRefus {
    const char* qte;
    const char* horiz;
    const char* vert;
    const char* message;
};

class DlgEtiqRefus : public DlgEtiq, public ::testing::WithParamInterface<CasRefus> {};

TEST_P(DlgEtiqRefus, AValueOutOfItsRangeIsRefusedAndNothingIsPrintedOrListed) {
    const CasRefus& c = GetParam();
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    nombres(w, QString::fromLatin1(c.qte), QString::fromLatin1(c.horiz), QString::fromLatin1(c.vert));
    enfant<QPushButton>(w, "BitBtnImprime")->click();
    // Exactly one message is shown, the range message. No PDF is written and no print is left
    // running.
    EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    // A count out of range puts nothing into the list either, without a question.
    if (QString::fromUtf8(c.message).startsWith(QStringLiteral("Le nombre"))) {
        presenter.shown.clear();
        enfant<QPushButton>(w, "BitBtnListe")->click();
        EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(liste().isEmpty());
    }
}

// The limits are a count of 1 to 200, a horizontal start of 1 to 3 and a vertical start of 1 to 7.
// Each case lies just beyond a bound, and an empty field is refused like an out-of-range one.
INSTANTIATE_TEST_SUITE_P(
    Limites, DlgEtiqRefus,
    ::testing::Values(CasRefus{"0", "1", "1", "Le nombre d'étiquettes doit être compris entre 1 et 200."},
                      CasRefus{"201", "1", "1", "Le nombre d'étiquettes doit être compris entre 1 et 200."},
                      CasRefus{"", "1", "1", "Le nombre d'étiquettes doit être compris entre 1 et 200."},
                      CasRefus{"1", "4", "1", "L'étiquette horizontale de départ doit être comprise entre 1 et 3."},
                      CasRefus{"1", "0", "1", "L'étiquette horizontale de départ doit être comprise entre 1 et 3."},
                      CasRefus{"1", "1", "8", "L'étiquette verticale de départ doit être comprise entre 1 et 7."},
                      CasRefus{"1", "1", "", "L'étiquette verticale de départ doit être comprise entre 1 et 7."}));

TEST_F(DlgEtiq, TheArrowsAndKeysStepTheNumbersWithinTheirRange) {
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    auto* qte = enfant<QLineEdit>(w, "MaskEditColorQteEtiq");
    // From 199, three clicks on the up arrow stop at 200, the upper bound of the count.
    qte->setText(QStringLiteral("199"));
    for (int i = 0; i < 3; ++i)
        enfant<QToolButton>(w, "MaskEditColorQteEtiqHaut")->click();
    EXPECT_EQ(qte->text(), QStringLiteral("200"));
    auto* vert = enfant<QLineEdit>(w, "MaskEditColorEtiqVert");
    vert->setFocus();
    // The vertical field starts at 1, so nine Up presses would pass 7; the value stops at 7, and
    // one Down then gives 6.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(vert, Qt::Key_Up);
    EXPECT_EQ(vert->text(), QStringLiteral("7"));
    QTest::keyClick(vert, Qt::Key_Down);
    EXPECT_EQ(vert->text(), QStringLiteral("6"));
    auto* horiz = enfant<QLineEdit>(w, "MaskEditColorEtiqHoriz");
    // The down arrow at 1, the lower bound, leaves the horizontal start at 1.
    enfant<QToolButton>(w, "MaskEditColorEtiqHorizBas")->click();
    EXPECT_EQ(horiz->text(), QStringLiteral("1"));
    // Only digits are taken.
    horiz->setFocus();
    horiz->selectAll();
    // Typed over the selection, "x2-" keeps only its digit, 2.
    QTest::keyClicks(horiz, QStringLiteral("x2-"));
    EXPECT_EQ(horiz->text(), QStringLiteral("2"));
}

TEST_F(DlgEtiq, ACodeThatCannotBeABarcodeIsSaidAndNothingPrints) {
    SAUTE_SI_IMPRIMANTE();
    // É500 has a non-ASCII first letter. With the default barcode option, printing it gives one
    // error that names the code, and no PDF.
    article(QStringLiteral("É500"));
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    ASSERT_TRUE(data->ChercheArticle(QStringLiteral("É500")));
    enfant<QPushButton>(w, "BitBtnImprime")->click();
    ASSERT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur"))[0].contains(QStringLiteral("É500")));
    EXPECT_TRUE(pdfs().isEmpty());
    // Printed as text, the same code is fine.
    settings::OptEtiq4 o;
    o.codeBarre = false;
    // The options file is rewritten while the dialog stays open, and the next print follows it:
    // the same code now prints one label as text.
    options(o);
    enfant<QPushButton>(w, "BitBtnImprime")->click();
    EXPECT_EQ(etiquettes(seulPdf()), 1);
}

TEST_F(DlgEtiq, ListAddsOneEntryPerRowChosenWithTheRecommendationShown) {
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    // Right moves the recommendation from the first, Fragile, to the next, Ne pas mélanger.
    QTest::keyClick(enfant<QLineEdit>(w, "DBEditColorRecommandation"), Qt::Key_Right);
    ASSERT_EQ(enfant<QLineEdit>(w, "DBEditColorRecommandation")->text(), QStringLiteral("Ne pas mélanger"));
    // Rows 5, 1, 2, 0 are D400, B200, B210, A100. The list gains their entries in that order, each
    // with count 2 and the recommendation shown.
    choisitLignes(w, {5, 1, 2, 0});
    saisit(w, "MaskEditColorQteEtiq", QStringLiteral("2"));
    // The one question, of type "ouiannuler" and titled "Insertion dans la liste", is answered
    // yes.
    presenter.expectQuestion(true);
    enfant<QPushButton>(w, "BitBtnListe")->click();
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0], (ScriptedPresenter::Shown{"ouiannuler", "Insertion dans la liste"}));
    EXPECT_EQ(liste(), QStringList({"D400/2/Ne pas mélanger", "B200/2/Ne pas mélanger", "B210/2/Ne pas mélanger",
                                    "A100/2/Ne pas mélanger"}));
    // The dialog stays on its article; the rows stay chosen.
    EXPECT_EQ(code(), QStringLiteral("A100"));
    EXPECT_EQ(w->codesChoisis(), QStringList({"D400", "B200", "B210", "A100"}));
}

TEST_F(DlgEtiq, ListWithoutSelectionAddsTheCurrentArticleAndCancelAddsNothing) {
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    ASSERT_TRUE(data->ChercheArticle(QStringLiteral("C301")));
    // Answering no to the question adds nothing. Answering yes adds the current article C301 with
    // the default count 1 and the default recommendation Fragile.
    presenter.expectQuestion(false);
    enfant<QPushButton>(w, "BitBtnListe")->click();
    EXPECT_TRUE(liste().isEmpty());
    presenter.expectQuestion(true);
    enfant<QPushButton>(w, "BitBtnListe")->click();
    EXPECT_EQ(liste(), QStringList{"C301/1/Fragile"});
}

TEST_F(DlgEtiq, AScannedCodeFollowedByEnterFindsItsArticleAtOnce) {
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    // Two rows are chosen before the scan, to show that the scan replaces them.
    choisitLignes(w, {0, 1});
    auto* recherche = enfant<QLineEdit>(w, "EditColor1");
    recherche->setFocus();
    // What a USB scanner sends: the code's keys in quick succession, then Enter.
    QTest::keyClicks(recherche, QStringLiteral("c300"));
    QTest::keyClick(recherche, Qt::Key_Return);
    EXPECT_EQ(code(), QStringLiteral("C300"));
    // The field shows the code in capitals, although it was typed in lower case.
    EXPECT_EQ(recherche->text(), QStringLiteral("C300"));
    // The article scanned is the one printed, whatever rows were chosen before.
    EXPECT_EQ(w->codesChoisis(), QStringList{"C300"});
    // The next scan replaces the code read before.
    QTest::keyClicks(recherche, QStringLiteral("B210"));
    QTest::keyClick(recherche, Qt::Key_Enter);
    EXPECT_EQ(recherche->text(), QStringLiteral("B210"));
    EXPECT_EQ(code(), QStringLiteral("B210"));
    // A code no article has: the nearest following one.
    QTest::keyClicks(recherche, QStringLiteral("C3005"));
    QTest::keyClick(recherche, Qt::Key_Return);
    // C3005 sorts between C300 and C301, so the search lands on C301.
    EXPECT_EQ(code(), QStringLiteral("C301"));
    // Enter printed nothing and asked nothing.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(DlgEtiq, TypingMovesToTheFirstCodeNotBelowTheText) {
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    auto* recherche = enfant<QLineEdit>(w, "EditColor1");
    recherche->setFocus();
    // "B" lands on B200, the first code not below it. "B21" gives B210. "B219" sorts after B210,
    // so it moves to C300.
    QTest::keyClick(recherche, Qt::Key_B);
    EXPECT_EQ(code(), QStringLiteral("B200"));
    QTest::keyClicks(recherche, QStringLiteral("21"));
    EXPECT_EQ(code(), QStringLiteral("B210"));
    QTest::keyClicks(recherche, QStringLiteral("9"));
    EXPECT_EQ(code(), QStringLiteral("C300"));
}

TEST_F(DlgEtiq, TheArrowKeysChooseTheRecommendationWithinTheTable) {
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    auto* r = enfant<QLineEdit>(w, "DBEditColorRecommandation");
    r->setFocus();
    // The three recommendations are ordered Fragile, Ne pas mélanger, Stock atelier. Up and Right
    // step forward, Down and Left step back, and at either end the value stays put: Up on Stock
    // atelier and Left on Fragile change nothing.
    const std::vector<std::pair<Qt::Key, const char*>> pas{
        {Qt::Key_Up, "Ne pas mélanger"},  {Qt::Key_Right, "Stock atelier"}, {Qt::Key_Up, "Stock atelier"},
        {Qt::Key_Down, "Ne pas mélanger"}, {Qt::Key_Left, "Fragile"},       {Qt::Key_Left, "Fragile"}};
    for (const auto& [touche, attendu] : pas) {
        QTest::keyClick(r, touche);
        EXPECT_EQ(r->text(), QString::fromUtf8(attendu)) << touche;
    }
    // Stepping through the recommendations never leaves their table in edit mode.
    EXPECT_FALSE(data->TableRecommandation.isEditing());
}

TEST_F(DlgEtiq, SeeListOpensTheListOnceAndComesBackWhenItCloses) {
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    ASSERT_TRUE(data->ChercheArticle(QStringLiteral("B210")));
    auto* voir = enfant<QPushButton>(w, "BitBtnList");
    voir->click();
    laisseFaire();
    auto* liste = cadre->findChild<TFormListEtiq*>();
    ASSERT_NE(liste, nullptr);
    // While the list window is open, the dialog's button that opens it is greyed, and it comes
    // back when the list closes.
    EXPECT_FALSE(voir->isEnabled());
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::ListeEtiquettes));
    // The dialog left the front: the article window will come back to its article.
    EXPECT_EQ(shell::etat().dernierArticle, QStringLiteral("B210"));
    enfant<QPushButton>(liste, "BitBtnFermer")->click();
    laisseFaire();
    EXPECT_TRUE(voir->isEnabled());
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::ListeEtiquettes));
    // Opened from the main menu, the list greys the dialog's button too.
    ouvre<TFormListEtiq>(Commande::ListeEtiquettes);
    EXPECT_FALSE(voir->isEnabled());

    // Options opens its window the first time. A second click finds it open and does not make
    // another one.
    enfant<QPushButton>(w, "BitBtnOptions")->click();
    laisseFaire();
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::OptionsEtiquettes));
    enfant<QPushButton>(w, "BitBtnOptions")->click();
    EXPECT_EQ(cadre->findChildren<TFormOptionsEtiq*>().size(), 1);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(DlgEtiq, TheZoomScalesTheWindowWhoseSizeIsFixed) {
    demarre();
    // Each call builds a fresh dialog outside the frame, applies the current zoom and shows it,
    // then reads its width.
    auto largeur = [this] {
        TFormDlgEtiq d(*data);
        apparence::appliqueZoom(&d);
        d.show();
        QCoreApplication::processEvents();
        // The user cannot resize it: its layout holds it at its size.
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        return d.width();
    };
    const int normale = largeur();
    apparence::Apparence::instance().setZoom(120);
    const int agrandie = largeur();
    // The zoom goes back to 100 so that later dialogs and tests are not scaled.
    apparence::Apparence::instance().setZoom(100);
    // At 120 percent the width must land between 1.1 and 1.3 times the width at 100.
    EXPECT_GT(agrandie, normale * 1.1) << normale << " -> " << agrandie;
    EXPECT_LT(agrandie, normale * 1.3) << normale << " -> " << agrandie;
}

// Each case pairs the right refused with the name of the one button that must be greyed.
struct CasDroit {
    users::Droit droit;
    const char* grise;
};

class DlgEtiqDroits : public DlgEtiq, public ::testing::WithParamInterface<CasDroit> {};

TEST_P(DlgEtiqDroits, ARefusedRightGreysItsButtonForGood) {
    shell::etat().droits.setRefuse(GetParam().droit, true);
    demarre();
    TFormDlgEtiq* w = ouvreDialogue();
    for (const char* nom : {"BitBtnImprime", "BitBtnListe", "BitBtnList", "BitBtnOptions"})
        EXPECT_EQ(enfant<QPushButton>(w, nom)->isEnabled(), qstrcmp(nom, GetParam().grise) != 0) << nom;
    // Clicked anyway (a shortcut), it does nothing.
    enfant<QPushButton>(w, GetParam().grise)->click();
    // invokeMethod calls the click slot by name, which bypasses the disabled button. The print
    // right calls BitBtnImprimeClick and the options right calls BitBtnOptionsClick, and neither
    // may print or open the options.
    QMetaObject::invokeMethod(w, qstrcmp(GetParam().grise, "BitBtnImprime") == 0 ? "BitBtnImprimeClick"
                                                                                 : "BitBtnOptionsClick");
    laisseFaire();
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::OptionsEtiquettes));
    // Coming back to the dialog does not give it back.
    ouvre<TFormListEtiq>(Commande::ListeEtiquettes);
    // The list window takes the front, then the dialog's sub-window is activated again; coming
    // back this way must not re-enable the refused button.
    cadre->zone->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    EXPECT_FALSE(enfant<QPushButton>(w, GetParam().grise)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Droits, DlgEtiqDroits,
                         ::testing::Values(CasDroit{users::Droit::AdImpression, "BitBtnImprime"},
                                           CasDroit{users::Droit::AdOptions, "BitBtnOptions"}));

} // namespace
