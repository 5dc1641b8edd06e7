// The label options window: it shows "OptEtiq4.dta", writes it back whole, keeps the
// recommendation chosen by its position, and edits the recommendation texts within the rights.
#include "tests/labels_windows/EtiquettesFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include "tests/support/Saisie.h"

namespace {

using binding::DBNavigator;
using shell::Commande;

// Three recommendations are stored in this order. The window stores the chosen one by its
// position, so Last means 3 and a new row means 4.
class OptionsEtiq : public EtiquettesTest {
protected:
    OptionsEtiq() {
        for (const char* r : {"Fragile", "Ne pas mélanger", "Stock atelier"})
            recommandation(QString::fromUtf8(r));
    }
    TFormOptionsEtiq* ouvreOptions() { return ouvre<TFormOptionsEtiq>(Commande::OptionsEtiquettes); }
    static DBNavigator* nav(QWidget* w) { return enfant<DBNavigator>(w, "DBNavigator1"); }
    // Opens a separate Table on the data folder and counts its records. The count is what reached
    // the file, not what the data module's own table holds in memory.
    int recommandations() {
        store::Table t(*tables::byHandle(QStringLiteral("TableRecommandation")));
        t.setFolder(folders.data);
        t.open();
        return t.recordCount();
    }
};

// The options from the file are put into every control. options() gives back the same values,
// except recommandation: it is the position of the current recommendation row, which is the first
// one, 1, when the window opens.
TEST_F(OptionsEtiq, ShowsTheStoredOptionsAndValidationWritesWhatTheControlsHold) {
    settings::OptEtiq4 lu;
    lu.decalageHorizontal = 3;
    lu.decalageVertical = -2;
    lu.codeBarre = false;
    lu.codeBarreLieu = false;
    lu.motPrix = true;
    lu.choixImpression = 3;
    lu.imprimerRecommandation = false;
    lu.hauteurCodeBarre = 60;
    lu.moduleCodeBarre = 3;
    lu.ratioCodeBarre = 3;
    options(lu);
    demarre();
    TFormOptionsEtiq* w = ouvreOptions();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Options étiquette"));
    EXPECT_EQ(texte(w, "LabelMsgEtiq"),
              QStringLiteral("Format étiquettes A4 de 21 étiquettes de 63.5 x 38.1 de code commercial L7160"));
    EXPECT_EQ(enfant<QSpinBox>(w, "SpinEditHoriz")->value(), 3);
    EXPECT_EQ(enfant<QSpinBox>(w, "SpinEditVert")->value(), -2);
    EXPECT_FALSE(enfant<QCheckBox>(w, "CheckBoxCodeBarres")->isChecked());
    EXPECT_FALSE(enfant<QCheckBox>(w, "CheckBoxCdBarreLieu")->isChecked());
    EXPECT_EQ(enfant<QSpinBox>(w, "SpinEditTailleVert")->value(), 60);
    EXPECT_EQ(enfant<QSpinBox>(w, "SpinEditEchelle")->value(), 3);
    EXPECT_EQ(enfant<QSpinBox>(w, "SpinEditProportion")->value(), 3);
    EXPECT_TRUE(enfant<QRadioButton>(w, "RadioGroupImprime3")->isChecked());
    EXPECT_EQ(enfant<QRadioButton>(w, "RadioGroupImprime3")->text(), QStringLiteral("Prix HT"));
    EXPECT_TRUE(enfant<QCheckBox>(w, "CheckBoxChoixTextPrix")->isChecked());
    EXPECT_FALSE(enfant<QCheckBox>(w, "CheckBoxMsg")->isChecked());
    // The expected value starts from lu, so every field the window shows must come back unchanged;
    // only the position is set by hand.
    EXPECT_EQ(w->options(), [&] {
        settings::OptEtiq4 o = lu;
        o.recommandation = 1;
        return o;
    }());

    // The shifts stay within -15..15 whatever is typed.
    enfant<QSpinBox>(w, "SpinEditHoriz")->setValue(40);
    // The spin box's maximum clamps the 40 to 15. The -7 typed next lies within -15..15 and is
    // kept as typed.
    EXPECT_EQ(enfant<QSpinBox>(w, "SpinEditHoriz")->value(), 15);
    enfant<QSpinBox>(w, "SpinEditVert")->setValue(-7);
    enfant<QCheckBox>(w, "CheckBoxCodeBarres")->setChecked(true);
    enfant<QRadioButton>(w, "RadioGroupImprime5")->click();
    enfant<QCheckBox>(w, "CheckBoxMsg")->setChecked(true);
    // The third recommendation is the one the label dialog will start on.
    ASSERT_TRUE(nav(w)->clique(DBNavigator::Last));
    EXPECT_EQ(enfant<QLineEdit>(w, "DBEditRecom")->text(), QStringLiteral("Stock atelier"));
    enfant<QPushButton>(w, "BitBtnOui")->click();

    // The expected record starts again from lu, so every field not touched here must be written
    // back unchanged. choixImpression 5 comes from RadioGroupImprime5, imprimerRecommandation from
    // CheckBoxMsg, and recommandation 3 from moving to the last of the three rows.
    settings::OptEtiq4 attendu = lu;
    attendu.decalageHorizontal = 15;
    attendu.decalageVertical = -7;
    attendu.codeBarre = true;
    attendu.choixImpression = 5;
    attendu.imprimerRecommandation = true;
    attendu.recommandation = 3;
    // Reads the file back, so the check is on what was written, not on the controls.
    EXPECT_EQ(settings::lireOptEtiq4(folders.data), attendu);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    // Validation leaves the window open, its mark up.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::OptionsEtiquettes));
}

TEST_F(OptionsEtiq, AMissingFileIsMadeWithTheDefaultsAndSaid) {
    // demarre(false) starts with no options file. Opening the window says so once and writes a
    // default-built OptEtiq4 whose position is 1.
    demarre(false);
    TFormOptionsEtiq* w = ouvreOptions();
    EXPECT_EQ(presenter.texts(QStringLiteral("info")),
              QStringList{QStringLiteral("Le fichier \\OptEtiq4.dta\" n'a pas été trouvé, il est recréé.")});
    settings::OptEtiq4 defauts;
    defauts.recommandation = 1;
    EXPECT_EQ(w->options(), defauts);
    EXPECT_TRUE(QFile::exists(folders.data + QStringLiteral("/OptEtiq4.dta")));
}

// A new row is inserted after the last one and typed into, but not posted. Validation must post it
// first and then store its position, which is recNo() of the new fourth row.
TEST_F(OptionsEtiq, ValidationPostsTheRecommendationBeingTypedAndPointsAtIt) {
    demarre();
    TFormOptionsEtiq* w = ouvreOptions();
    ASSERT_TRUE(nav(w)->clique(DBNavigator::Last));
    ASSERT_TRUE(nav(w)->clique(DBNavigator::Insert));
    auto* edit = enfant<QLineEdit>(w, "DBEditRecom");
    edit->setFocus();
    testsupport::saisit(edit, QStringLiteral("Rangez-moi"));
    enfant<QPushButton>(w, "BitBtnOui")->click();
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    EXPECT_EQ(recommandations(), 4);
    EXPECT_FALSE(data->TableRecommandation.isEditing());
    EXPECT_EQ(settings::lireOptEtiq4(folders.data).recommandation, data->TableRecommandation.recNo());
    EXPECT_EQ(data->TableRecommandation.field("Recommandation").asString(), QStringLiteral("Rangez-moi"));
}

// The inserted row has no text, so posting it fails. One error is shown, and the file still equals
// lu: choixImpression stays 2 although radio 4 was clicked, because nothing is written when the
// post fails.
TEST_F(OptionsEtiq, AnEmptyRecommandationIsRefusedAndNothingIsWritten) {
    settings::OptEtiq4 lu;
    lu.choixImpression = 2;
    options(lu);
    demarre();
    TFormOptionsEtiq* w = ouvreOptions();
    enfant<QRadioButton>(w, "RadioGroupImprime4")->click();
    ASSERT_TRUE(nav(w)->clique(DBNavigator::Insert));
    enfant<QPushButton>(w, "BitBtnOui")->click();
    // The store says why; the options keep what they were.
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1) << presenter.texts().join(u'|').toStdString();
    EXPECT_EQ(settings::lireOptEtiq4(folders.data), lu);
    EXPECT_EQ(recommandations(), 3);
}

// Escape closes the window while the first row is being edited. The edit is cancelled, not posted.
// refresh() and first() re-read the table, which shows the stored text is still "Fragile".
TEST_F(OptionsEtiq, ClosingDropsTheRecommendationBeingChangedAndTheMark) {
    demarre();
    TFormOptionsEtiq* w = ouvreOptions();
    auto* edit = enfant<QLineEdit>(w, "DBEditRecom");
    edit->setFocus();
    edit->selectAll();
    testsupport::saisit(edit, QStringLiteral("Autre"));
    ASSERT_TRUE(data->TableRecommandation.isEditing());
    QTest::keyClick(edit, Qt::Key_Escape);
    laisseFaire();
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::OptionsEtiquettes));
    EXPECT_FALSE(data->TableRecommandation.isEditing());
    data->TableRecommandation.refresh();
    data->TableRecommandation.first();
    EXPECT_EQ(data->TableRecommandation.field("Recommandation").asString(), QStringLiteral("Fragile"));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// With AdModif refused, the navigator keeps only the browsing buttons. Typing in the edit never
// puts the table into edit mode, yet "Oui" still validates the options without a message.
TEST_F(OptionsEtiq, ARefusedModificationOnlyBrowsesTheRecommendations) {
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    demarre();
    TFormOptionsEtiq* w = ouvreOptions();
    DBNavigator* n = nav(w);
    for (auto b : {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last, DBNavigator::Refresh})
        EXPECT_TRUE(n->boutonVisible(b)) << DBNavigator::nomBouton(b).toStdString();
    for (auto b : {DBNavigator::Insert, DBNavigator::Delete, DBNavigator::Edit, DBNavigator::Post, DBNavigator::Cancel})
        EXPECT_FALSE(n->boutonVisible(b)) << DBNavigator::nomBouton(b).toStdString();
    auto* edit = enfant<QLineEdit>(w, "DBEditRecom");
    edit->setFocus();
    testsupport::saisit(edit, QStringLiteral("x"));
    EXPECT_FALSE(data->TableRecommandation.isEditing());
    EXPECT_EQ(recommandations(), 3);
    // The options themselves may still be chosen.
    enfant<QPushButton>(w, "BitBtnOui")->click();
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// The help button opens a URL, which is recorded in urls; only its ending page path is checked.
TEST_F(OptionsEtiq, F1OpensItsPage) {
    demarre();
    TFormOptionsEtiq* w = ouvreOptions();
    enfant<QPushButton>(w, "BitBtnAide")->click();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].toString().endsWith(QStringLiteral("help/html/OptEtiq.htm"))) << urls[0].toString().toStdString();
}

} // namespace
