// The imputation window: its caption counts the records, a deletion is refused while pairs use
// the imputation (whatever view another window keeps on the pairs), the memo edits the
// description, the rights and the preview of the list.
#include "core/appearance/TDBMemoEditColor.h"
#include "tests/movements_imputations/ImputationsFixture.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSplitter>

namespace {

using namespace imputations;
using binding::DBNavigator;

// Adds shortcuts to the imputation window's navigator. The bool that clique returns is what the
// tests check: true when the button's action went through, false when a delete was refused or
// declined.
class FenetreImputation : public ImputationsTest {
protected:
    // Looked up again on every call, so it always follows the window that imputations_ holds now.
    DBNavigator* navigateur() { return dans<DBNavigator>(imputations_, "DBNavigator1"); }
    bool clique(DBNavigator::Bouton b) { return navigateur()->clique(b); }
};

TEST_F(FenetreImputation, TheCaptionCountsTheRecordsAfterTheNavigatorAndTheKeysOfTheGrid) {
    // The zero padding gives IMP01 to IMP12, so text order matches number order (IMP10 after
    // IMP09); that is why the fourth record is IMP04.
    for (int i = 1; i <= 12; ++i)
        imputation(QStringLiteral("IMP%1").arg(i, 2, 10, QLatin1Char('0')));
    TFormImputation& w = ouvreImputations();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Imputation : 1 / 12"));
    // Two Next moves from record 1 should give "3 / 12".
    ASSERT_TRUE(clique(DBNavigator::Next));
    ASSERT_TRUE(clique(DBNavigator::Next));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Imputation : 3 / 12"));
    auto* grille = dans<TDBColorGrid>(&w, "DBGrid1");
    grille->setFocus();
    // A Down key in the grid moves the same cursor as the navigator: both the data module's
    // current imputation and the caption follow it.
    QTest::keyClick(grille, Qt::Key_Down);
    EXPECT_EQ(data->ImputationCourante(), QStringLiteral("IMP04"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Imputation : 4 / 12"));
    ASSERT_TRUE(clique(DBNavigator::Last));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Imputation : 12 / 12"));
    // Nothing may be shown; on failure, the texts that were shown are printed joined by '|'.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// The pair that uses the imputation is in the file; another window's query on the shared pairs
// may hide it, which must not let the imputation go.
struct CasRelation {
    // Used as the generated test's name through PrintTo and the name lambda.
    const char* nom;
    const char* filtreAutreFenetre; // empty: the pairs unfiltered
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const CasRelation& c, std::ostream* os) {
    *os << c.nom;
}

class SuppressionRefusee : public FenetreImputation, public ::testing::WithParamInterface<CasRelation> {};

TEST_P(SuppressionRefusee, WhilePairsUseTheImputation) {
    imputation(QStringLiteral("ATELIER"));
    imputation(QStringLiteral("BUREAU"));
    article(QStringLiteral("A1"));
    paire(QStringLiteral("A1"), QStringLiteral("ATELIER"));
    donnees();
    // An empty filter starts with '\0', so the visible-pairs case sets no filter at all.
    if (*GetParam().filtreAutreFenetre) {
        // The filter keeps only BUREAU pairs, so the shared TableArtImput no longer shows
        // A1/ATELIER; the refusal must not depend on what this handle shows.
        data->TableArtImput.setFilter(QString::fromLatin1(GetParam().filtreAutreFenetre));
        data->TableArtImput.setFiltered(true);
    }
    ouvreImputations();
    ASSERT_EQ(data->ImputationCourante(), QStringLiteral("ATELIER"));
    // The refused delete must show exactly one "erreur" box with kEnRelation, keep both
    // imputations in the file, and leave the cursor and the caption at "1 / 2".
    EXPECT_FALSE(clique(DBNavigator::Delete));
    EXPECT_EQ(presenter.shown, (std::vector<ScriptedPresenter::Shown>{{"erreur", kEnRelation}}));
    EXPECT_EQ(imputationsFichier(), (QStringList{"ATELIER", "BUREAU"}));
    EXPECT_EQ(data->ImputationCourante(), QStringLiteral("ATELIER"));
    EXPECT_EQ(imputations_->windowTitle(), QStringLiteral("Imputation : 1 / 2"));
}

// Two cases: the pairs left unfiltered, and the pairs hidden by another window's filter.
INSTANTIATE_TEST_SUITE_P(Cas, SuppressionRefusee,
                         ::testing::Values(CasRelation{"PairesVisibles", ""},
                                           CasRelation{"PairesCacheesParUneRequete", "Imputation = 'BUREAU'"}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

// BUREAU has no pair, so it can be deleted, but only after a Yes.
TEST_F(FenetreImputation, AnUnusedImputationGoesOnlyOnYes) {
    imputation(QStringLiteral("ATELIER"));
    imputation(QStringLiteral("BUREAU"));
    article(QStringLiteral("A1"));
    paire(QStringLiteral("A1"), QStringLiteral("ATELIER"));
    TFormImputation& w = ouvreImputations();
    ASSERT_TRUE(clique(DBNavigator::Next));
    ASSERT_EQ(data->ImputationCourante(), QStringLiteral("BUREAU"));

    // The scripted answer No makes the delete return false and leaves the file as it was; the
    // scripted Yes that follows removes BUREAU.
    presenter.expectQuestion(false);
    EXPECT_FALSE(clique(DBNavigator::Delete));
    EXPECT_EQ(imputationsFichier(), (QStringList{"ATELIER", "BUREAU"}));

    presenter.expectQuestion(true);
    EXPECT_TRUE(clique(DBNavigator::Delete));
    EXPECT_EQ(imputationsFichier(), QStringList{"ATELIER"});
    // One question each time, the window's own: the navigator asks nothing more.
    EXPECT_EQ(presenter.shown, (std::vector<ScriptedPresenter::Shown>{{"ouiannuler", kQuestion},
                                                                       {"ouiannuler", kQuestion}}));
    // With BUREAU gone, one record remains and the caption reads "1 / 1".
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Imputation : 1 / 1"));
    // The pairs of the other imputation are untouched.
    EXPECT_EQ(paires(), QStringList{"A1/ATELIER/Non"});
}

TEST_F(FenetreImputation, TheMemoBesideTheGridEditsTheCurrentDescription) {
    imputation(QStringLiteral("ATELIER"), QStringLiteral("Atelier de mécanique"));
    imputation(QStringLiteral("BUREAU"), QStringLiteral("Bureau d'études"));
    TFormImputation& w = ouvreImputations();
    auto* memo = dans<TDBMemoEditColor>(&w, "DBMemoDesignation");
    auto* separateur = dans<QSplitter>(&w, "Splitter1");
    // The splitter holds the grid first (index 0) and the memo second (index 1).
    EXPECT_EQ(separateur->indexOf(dans<TDBColorGrid>(&w, "DBGrid1")), 0);
    EXPECT_EQ(separateur->indexOf(memo), 1);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Atelier de mécanique"));
    ASSERT_TRUE(clique(DBNavigator::Next));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Bureau d'études"));
    memo->setFocus();
    memo->selectAll();
    // Typing after selectAll replaces the whole description; Post then writes it, and the loop
    // reads the stored records back.
    QTest::keyClicks(memo, "Bureau des achats");
    ASSERT_TRUE(clique(DBNavigator::Post));
    for (const auto& r : lecture::enregistrements(folders.data, "TableImputation")) {
        if (r.value("Imputation").toString() == QLatin1String("BUREAU")) {
            EXPECT_EQ(r.value("Designation").toString(), QStringLiteral("Bureau des achats"));
        }
    }
    // The title row stands over the grid and the memo.
    EXPECT_EQ(dans<QLabel>(&w, "LabelImputation")->text(), QStringLiteral("       Imputation"));
    EXPECT_EQ(dans<QLabel>(&w, "LabelDesignation")->text(), QStringLiteral("Désignation       "));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// Insert puts the focus on an editor inside the grid, so the keystrokes land in the new row's
// code; after Post, CHANTIER sorts after ATELIER, which gives "2 / 2".
TEST_F(FenetreImputation, ANewImputationIsTypedIntoTheGrid) {
    imputation(QStringLiteral("ATELIER"));
    TFormImputation& w = ouvreImputations();
    ASSERT_TRUE(clique(DBNavigator::Insert));
    auto* grille = dans<TDBColorGrid>(&w, "DBGrid1");
    QWidget* editeur = QApplication::focusWidget();
    ASSERT_NE(editeur, nullptr);
    ASSERT_TRUE(grille->isAncestorOf(editeur));
    QTest::keyClicks(editeur, "CHANTIER");
    ASSERT_TRUE(clique(DBNavigator::Post));
    EXPECT_EQ(imputationsFichier(), (QStringList{"ATELIER", "CHANTIER"}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Imputation : 2 / 2"));
}

TEST_F(FenetreImputation, TheOpenFlagTheHelpPageAndClosingWithAChangePending) {
    imputation(QStringLiteral("ATELIER"), QStringLiteral("avant"));
    TFormImputation& w = ouvreImputations();
    EXPECT_TRUE(data->FenetreImputationOuverte);
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Imputations));
    dans<QPushButton>(&w, "BitBtnAide")->click();
    ASSERT_EQ(urls.size(), 1u);
    // One help click gives exactly one URL, ending in help/html/imput.htm.
    EXPECT_TRUE(urls[0].toString().endsWith(QStringLiteral("help/html/imput.htm"))) << urls[0].toString().toStdString();
    auto* memo = dans<TDBMemoEditColor>(&w, "DBMemoDesignation");
    memo->setFocus();
    // A single keystroke in the memo is enough to put TableImputation into editing.
    QTest::keyClicks(memo, "x");
    ASSERT_TRUE(data->TableImputation.isEditing());
    dans<QPushButton>(&w, "BitBtnFermer")->click();
    // After laisseFaire, imputations_ must read false, meaning the window is gone.
    laisseFaire();
    EXPECT_FALSE(imputations_);
    // The change is dropped, the flags are down.
    EXPECT_FALSE(data->TableImputation.isEditing());
    EXPECT_FALSE(data->FenetreImputationOuverte);
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Imputations));
    // The stored description is still "avant": closing with a change pending cancels it and does
    // not post it.
    EXPECT_EQ(lecture::enregistrements(folders.data, "TableImputation").at(0).value("Designation").toString(),
              QStringLiteral("avant"));
}

TEST_F(FenetreImputation, RefusedChangesLeaveTheMovesAndRefusedPrintingGreysThePreview) {
    imputation(QStringLiteral("ATELIER"));
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    shell::etat().droits.setRefuse(users::Droit::AdImpression, true);
    TFormImputation& w = ouvreImputations();
    // With AdModif refused, only the five moving buttons stay: First, Prior, Next, Last and
    // Refresh.
    EXPECT_EQ(navigateur()->nombreBoutonsVisibles(), 5);
    for (auto b : {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last, DBNavigator::Refresh})
        EXPECT_TRUE(navigateur()->boutonVisible(b));
    // With AdImpression refused, the preview button is greyed.
    EXPECT_FALSE(dans<QPushButton>(&w, "BitBtnVoirImp")->isEnabled());
    // Typing into the memo starts no change.
    auto* memo = dans<TDBMemoEditColor>(&w, "DBMemoDesignation");
    memo->setFocus();
    QTest::keyClicks(memo, "x");
    EXPECT_FALSE(data->TableImputation.isEditing());
}

TEST_F(FenetreImputation, ThePreviewListsTheImputationsWithTheirDescriptions) {
    imputation(QStringLiteral("ATELIER"), QStringLiteral("Atelier de mécanique"));
    imputation(QStringLiteral("BUREAU"), QStringLiteral("Bureau d'études"));
    TFormImputation& w = ouvreImputations();
    dans<QPushButton>(&w, "BitBtnVoirImp")->click();
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    // The preview opens as a TApercuEtat child of the window, built from the Imputation.frf report
    // file.
    auto* apercu = w.findChild<TApercuEtat*>();
    ASSERT_NE(apercu, nullptr);
    EXPECT_EQ(QFileInfo(etat->etat.modele().fichier).fileName(), QStringLiteral("Imputation.frf"));
    const QString texte = apercu->pages().texte();
    for (const char* t : {"ATELIER", "BUREAU", "Atelier de mécanique", "Bureau d'études"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(t))) << t;
    // After the preview, the printing flag is down again and the table's controls are enabled
    // again.
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    EXPECT_FALSE(data->TableImputation.controlsDisabled());
    apercu->close();
}

} // namespace
