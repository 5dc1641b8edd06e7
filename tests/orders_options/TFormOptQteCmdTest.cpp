/*
 * Checks the order-quantity options dialog, which reads the order mode from the program's option
 * file when it opens and applies it at once to the data module's RadioCalcul. A new choice is
 * written back only when Oui is clicked. The CalculAlerte fixture opens the module over a test
 * folder and gives each test a new dialog through ouvre, the radio items by index, and the mode
 * read back from the file. The tests cover opening on each mode, the missing key, saving, closing
 * without saving, the withheld modification right, an unknown mode and the help page.
 */
#include "orders/TFormOptQteCmd.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Aide.h"
#include "core/shell/EtatProgramme.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ShellTest.h"
#include "tests/support/Widgets.h"

#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::widget;

class CalculAlerte : public DossierTest {
protected:
    CalculAlerte() {
        data = std::make_unique<TDataModuleBramVale>(folders.program);
        EXPECT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
    }
    ~CalculAlerte() override {
        dialogue.reset();
        data.reset();
    }

    TFormOptQteCmd& ouvre() {
        dialogue = std::make_unique<TFormOptQteCmd>(*data);
        dialogue->show();
        return *dialogue;
    }
    // Items are found by the name RadioGroupCalcul followed by their index, 0 to 2.
    QRadioButton* item(int i) {
        return widget<QRadioButton>(dialogue.get(), QStringLiteral("RadioGroupCalcul%1").arg(i));
    }
    void clique(const char* nom) { widget<QPushButton>(dialogue.get(), QString::fromLatin1(nom))->click(); }
    // Reads the file rather than the module, so saving and applying are checked separately.
    int modeEcrit() const { return settings::lire(folders.program, settings::opt::radioCalcul); }

    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<TFormOptQteCmd> dialogue;
};

TEST_F(CalculAlerte, OpensOnTheModeOfTheOptionFileAndMakesItTheProgramsMode) {
    for (int mode : {0, 2, 1}) {
        settings::ecrire(folders.program, settings::opt::radioCalcul, mode);
        // 7 matches no mode, so the check below proves that opening overwrote it.
        data->RadioCalcul = 7;
        ouvre();
        EXPECT_EQ(dialogue->windowTitle(), QStringLiteral("Options calcul de commande"));
        EXPECT_TRUE(item(mode)->isChecked()) << mode;
        EXPECT_EQ(dialogue->choix(), mode);
        EXPECT_EQ(data->RadioCalcul, mode);
    }
    EXPECT_EQ(item(0)->text(),
              QStringLiteral("&Valeur prédéfinie du champ Qté de Cde, si Qté Stock <= au stock de sécurité"));
    EXPECT_EQ(item(1)->text(), QStringLiteral("&Stock de sécurité si Quantité en stock < stock de sécurité"));
    EXPECT_EQ(item(2)->text(),
              QStringLiteral("&Prendre le maximun entre Qté de Cde ou ( le Stock de sécu moins "
                             "la Qté en Stock ) si Qté < Stock sécu"));
    EXPECT_EQ(widget<QGroupBox>(dialogue.get(), QStringLiteral("RadioGroupCalcul"))->title(),
              QStringLiteral("Options de calcul pour la quantité de commande"));
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(CalculAlerte, WithoutTheKeyTheFirstItemIsChosen) {
    ouvre();
    EXPECT_TRUE(item(0)->isChecked());
    EXPECT_EQ(data->RadioCalcul, 0);
}

TEST_F(CalculAlerte, SecondItemSavedAndAppliedAtOnceWhileTheDialogStaysOpen) {
    ouvre();
    ASSERT_TRUE(widget<QPushButton>(dialogue.get(), QStringLiteral("BitBtnOui"))->isDefault());
    item(1)->click();
    EXPECT_EQ(data->RadioCalcul, 0) << "nothing before Oui";
    // Oui saves and applies the choice but leaves the dialog open.
    clique("BitBtnOui");
    EXPECT_EQ(modeEcrit(), 1);
    EXPECT_EQ(data->RadioCalcul, 1);
    EXPECT_TRUE(dialogue->isVisible());
    // The reorder test now asks the stock to be below the safety stock, no longer at it.
    EXPECT_FALSE(data->SousStockSecurite(5, 5));
    EXPECT_TRUE(data->SousStockSecurite(5, 4));
    // Read back by the next dialog.
    dialogue.reset();
    ouvre();
    EXPECT_TRUE(item(1)->isChecked());
}

TEST_F(CalculAlerte, FermerAndEscapeCloseWithoutSaving) {
    for (bool echap : {false, true}) {
        ouvre();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialogue.get()));
        EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::CalculAlerte));
        // A choice is made and then abandoned: both ways reject the dialog, the file still reads 0
        // and the module stays at 0.
        item(2)->click();
        if (echap)
            QTest::keyClick(dialogue.get(), Qt::Key_Escape);
        else
            clique("BitBtnFermer");
        EXPECT_FALSE(dialogue->isVisible());
        EXPECT_EQ(dialogue->result(), QDialog::Rejected);
        EXPECT_EQ(modeEcrit(), 0);
        EXPECT_EQ(data->RadioCalcul, 0);
        dialogue.reset();
        // The window is marked closed once the dialog is destroyed.
        EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::CalculAlerte));
    }
}

TEST_F(CalculAlerte, WithheldModificationRightGreysTheItems) {
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    settings::ecrire(folders.program, settings::opt::radioCalcul, 2);
    ouvre();
    // The group is greyed out, yet the file's mode is still shown and applied.
    EXPECT_FALSE(widget<QGroupBox>(dialogue.get(), QStringLiteral("RadioGroupCalcul"))->isEnabled());
    EXPECT_TRUE(item(2)->isChecked());
    EXPECT_EQ(data->RadioCalcul, 2);
}

TEST_F(CalculAlerte, UnknownModeInTheFileSelectsNothingAndOuiWritesNothing) {
    settings::ecrire(folders.program, settings::opt::radioCalcul, 5);
    ouvre();
    // Mode 5 matches no item, so choix is -1; the module still takes 5, and Oui, with nothing
    // chosen, leaves the file at 5.
    EXPECT_EQ(dialogue->choix(), -1);
    EXPECT_EQ(data->RadioCalcul, 5);
    clique("BitBtnOui");
    EXPECT_EQ(modeEcrit(), 5);
}

TEST_F(CalculAlerte, HelpButtonOpensItsPage) {
    ouvre();
    clique("BitBtnAide");
    // Exactly one URL is expected, ending in this dialog's help page.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls.front().toString().endsWith(QStringLiteral("html/CalAlerte.htm")))
        << urls.front().toString().toStdString();
}

} // namespace
