// The backup options dialog: what it reads, the ".zip" rule of the two names, what "&Oui" writes.
#include "exchange/TFormOptSave.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ShellTest.h"
#include "tests/support/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using testsupport::widget;

namespace {

// The fixture holds a data module over the fresh program folder, and a dialog made on demand over
// that module.
class OptSave : public DossierTest {
protected:
    OptSave() { data = std::make_unique<TDataModuleBramVale>(folders.program); }
    // The dialog was built over *data, so it is destroyed first and never outlives the module.
    ~OptSave() override {
        dialogue.reset();
        data.reset();
    }

    // A true copie stores the zip key as true, which the dialog shows as "Non zipée".
    void ecrit(const QString& volontaire, const QString& automatique, bool copie) const {
        IniFile f(settings::cheminOptions(folders.program));
        settings::ecrire(f, settings::opt::fichiersData, volontaire);
        settings::ecrire(f, settings::opt::fichiersDataAuto, automatique);
        settings::ecrire(f, settings::opt::zip, copie);
    }
    // Each call replaces the previous dialog, so a test can rewrite the file and reopen to see the
    // options read afresh.
    TFormOptSave& ouvre() {
        dialogue = std::make_unique<TFormOptSave>(*data);
        dialogue->show();
        return *dialogue;
    }
    template <class T = QPushButton> T* controle(const char* nom) const {
        return widget<T>(dialogue.get(), QString::fromLatin1(nom));
    }
    QString volontaire() const { return controle<QLineEdit>("EditFichiersData")->text(); }
    QString automatique() const { return controle<QLineEdit>("EditFichiersDataAuto")->text(); }
    // This reads back from the options file itself, so the checks see what the dialog wrote, not
    // what it shows.
    template <class O> auto lu(const O& o) const { return settings::lire(folders.program, o); }

    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<TFormOptSave> dialogue;
};

TEST_F(OptSave, ShowsTheOptionsWithTheirRanges) {
    {
        IniFile f(settings::cheminOptions(folders.program));
        settings::ecrire(f, settings::opt::timerSave, 25);
        settings::ecrire(f, settings::opt::timerMsg, 7);
        settings::ecrire(f, settings::opt::maxIncrement, 100);
    }
    ecrit(QStringLiteral("/s/stock"), QStringLiteral("/s/auto"), true);
    ouvre();
    EXPECT_EQ(dialogue->windowTitle(), QStringLiteral("Options de sauvegarde automatique"));
    // The label shows the data folder of the module, not any name from the options file.
    EXPECT_EQ(controle<QLabel>("LabelCheminBase")->text(), data->dossierDonnees());
    struct Cas {
        const char* nom;
        int valeur, max;
    };
    // All three boxes start at 1, and the maxima are 120, 60 and 100; 100 for SpinEditMaxIncrement
    // sits exactly on its upper end and is kept.
    for (const Cas& c : {Cas{"SpinEditTimerSave", 25, 120}, Cas{"SpinEditTimerMsg", 7, 60},
                         Cas{"SpinEditMaxIncrement", 100, 100}}) {
        SCOPED_TRACE(c.nom);
        auto* s = controle<QSpinBox>(c.nom);
        EXPECT_EQ(s->value(), c.valeur);
        EXPECT_EQ(s->minimum(), 1);
        EXPECT_EQ(s->maximum(), c.max);
    }
    EXPECT_EQ(volontaire(), QStringLiteral("/s/stock"));
    EXPECT_EQ(automatique(), QStringLiteral("/s/auto"));
    // The zip key was written true, so "Non zipée" is the checked mode.
    EXPECT_TRUE(controle<QRadioButton>("RadioButtonNonZipee")->isChecked());
    EXPECT_EQ(controle<QRadioButton>("RadioButtonNonZipee")->text(), QStringLiteral("Non zipée"));
    EXPECT_EQ(controle<QRadioButton>("RadioButtonZipee")->text(), QStringLiteral("Zipée"));
    EXPECT_EQ(controle("BitBtnOui")->text(), QStringLiteral("&Oui"));
    EXPECT_EQ(controle("BitBtnOui")->toolTip(), QStringLiteral("Oui pour les options"));
    EXPECT_EQ(controle("BitBtnFermer")->text(), QStringLiteral("&Fermer"));
    EXPECT_EQ(controle("BitBtnFermer")->toolTip(), QStringLiteral("Ferme cette fenêtre sans valider les options"));
    // Reading them is no change of mode: the names stay as written.
    ecrit(QStringLiteral("/s/stock"), QStringLiteral("/s/auto"), false);
    ouvre();
    // Only a click on a mode adds or removes ".zip"; here the mode is archive, yet "/s/stock"
    // comes back without the suffix.
    EXPECT_TRUE(controle<QRadioButton>("RadioButtonZipee")->isChecked());
    EXPECT_EQ(volontaire(), QStringLiteral("/s/stock"));
}

// Out of range in the file, a value is shown and written back at the nearest end of its range.
TEST_F(OptSave, ValuesOutOfRangeComeBackWithin) {
    {
        IniFile f(settings::cheminOptions(folders.program));
        // Both values are written past their ends: 500 is above 120, and 0 is below 1.
        settings::ecrire(f, settings::opt::timerSave, 500);
        settings::ecrire(f, settings::opt::timerMsg, 0);
    }
    ouvre();
    // 500 is clamped to the top of 1..120, and 0 to the bottom of 1..60.
    EXPECT_EQ(controle<QSpinBox>("SpinEditTimerSave")->value(), 120);
    EXPECT_EQ(controle<QSpinBox>("SpinEditTimerMsg")->value(), 1);
}

// The key says whether saves are copies: its yes is "Non zipée".
TEST_F(OptSave, OuiWritesAllSixAndTheZipKeyMeansCopies) {
    for (bool zipee : {true, false}) {
        SCOPED_TRACE(zipee);
        ecrit(QString(), QString(), zipee);
        ouvre();
        controle<QSpinBox>("SpinEditTimerSave")->setValue(12);
        controle<QSpinBox>("SpinEditTimerMsg")->setValue(30);
        controle<QSpinBox>("SpinEditMaxIncrement")->setValue(5);
        // The mode is clicked before the names are typed, so the suffix rule of the click has
        // nothing to change in them, and the archive names already end in ".zip".
        controle<QRadioButton>(zipee ? "RadioButtonZipee" : "RadioButtonNonZipee")->click();
        controle<QLineEdit>("EditFichiersData")->setText(zipee ? QStringLiteral("/s/v.zip") : QStringLiteral("/s/v"));
        controle<QLineEdit>("EditFichiersDataAuto")->setText(zipee ? QStringLiteral("/s/a.zip") : QStringLiteral("/s/a"));
        controle("BitBtnOui")->click();
        EXPECT_EQ(dialogue->result(), QDialog::Accepted);
        EXPECT_FALSE(dialogue->isVisible());
        EXPECT_EQ(lu(settings::opt::timerSave), 12);
        EXPECT_EQ(lu(settings::opt::timerMsg), 30);
        EXPECT_EQ(lu(settings::opt::maxIncrement), 5);
        EXPECT_EQ(lu(settings::opt::fichiersData), zipee ? QStringLiteral("/s/v.zip") : QStringLiteral("/s/v"));
        EXPECT_EQ(lu(settings::opt::fichiersDataAuto), zipee ? QStringLiteral("/s/a.zip") : QStringLiteral("/s/a"));
        // The zip key is stored inverted: Zipée stores false, and Non zipée stores true.
        EXPECT_EQ(lu(settings::opt::zip), !zipee);
    }
}

TEST_F(OptSave, FermerWritesNothing) {
    ecrit(QStringLiteral("/s/v"), QString(), true);
    ouvre();
    controle<QSpinBox>("SpinEditTimerSave")->setValue(99);
    // Clicking Zipée would store zip false on "&Oui"; after Fermer, the file still says true.
    controle<QRadioButton>("RadioButtonZipee")->click();
    controle("BitBtnFermer")->click();
    EXPECT_EQ(dialogue->result(), QDialog::Rejected);
    EXPECT_EQ(lu(settings::opt::timerSave), 10);
    EXPECT_EQ(lu(settings::opt::fichiersData), QStringLiteral("/s/v"));
    EXPECT_TRUE(lu(settings::opt::zip));
}

// "Zipée" adds ".zip" to a name that lacks it, in any case; "Non zipée" takes a final one off.
TEST_F(OptSave, TheZipSuffixFollowsTheModeBothWays) {
    struct Cas {
        QString ecrit, zipe, nonZipe;
    };
    // The suffix check ignores case, so ".ZIP" and ".Zip" stay in archive mode and go away in copy
    // mode. "zip" inside a folder name is no suffix, so "/s/zip.d/stock" gains ".zip" at its end.
    const Cas cas[] = {
        {QStringLiteral("/s/stock"), QStringLiteral("/s/stock.zip"), QStringLiteral("/s/stock")},
        {QStringLiteral("/s/stock.ZIP"), QStringLiteral("/s/stock.ZIP"), QStringLiteral("/s/stock")},
        {QStringLiteral("/s/stock.Zip"), QStringLiteral("/s/stock.Zip"), QStringLiteral("/s/stock")},
        {QStringLiteral("/s/zip.d/stock"), QStringLiteral("/s/zip.d/stock.zip"), QStringLiteral("/s/zip.d/stock")},
        // An empty name is no name: it never becomes ".zip".
        {QString(), QString(), QString()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ecrit.toStdString());
        // Both names get the same value, and copy mode is the starting mode.
        ecrit(c.ecrit, c.ecrit, true);
        ouvre();
        controle<QRadioButton>("RadioButtonZipee")->click();
        EXPECT_EQ(volontaire(), c.zipe);
        EXPECT_EQ(automatique(), c.zipe);
        controle<QRadioButton>("RadioButtonNonZipee")->click();
        EXPECT_EQ(volontaire(), c.nonZipe);
        EXPECT_EQ(automatique(), c.nonZipe);
    }
}

// An archive name typed without ".zip" would get its number in the middle: "&Oui" completes it.
TEST_F(OptSave, OuiCompletesAnArchiveNameTypedWithoutItsSuffix) {
    // The zip key is false, so the dialog opens in archive mode.
    ecrit(QString(), QString(), false);
    ouvre();
    controle<QLineEdit>("EditFichiersData")->setText(QStringLiteral("/s/stock"));
    controle<QLineEdit>("EditFichiersDataAuto")->setText(QStringLiteral("/s/auto.ZIP"));
    controle("BitBtnOui")->click();
    // "/s/stock" gains ".zip", while "/s/auto.ZIP" already ends in the suffix in another case and
    // is kept as typed.
    EXPECT_EQ(lu(settings::opt::fichiersData), QStringLiteral("/s/stock.zip"));
    EXPECT_EQ(lu(settings::opt::fichiersDataAuto), QStringLiteral("/s/auto.ZIP"));
}

TEST_F(OptSave, TheChoosersFollowTheMode) {
    // The zip key is true, so the dialog opens in copy mode, where the choosers pick folders.
    ecrit(QStringLiteral("/s/v"), QStringLiteral("/s/a"), true);
    ouvre();
    // Copy mode: folders, as chosen.
    presenter.files << QStringLiteral("/sauve/dossier");
    controle("BitBtnChoixVolontaire")->click();
    EXPECT_EQ(volontaire(), QStringLiteral("/sauve/dossier"));
    // Archive mode: a file, ".zip" when the name has no extension.
    controle<QRadioButton>("RadioButtonZipee")->click();
    // The first answer goes to the Automatique chooser and lacks an extension, so it becomes
    // "/sauve/auto.zip"; the second goes to Volontaire and is kept as it is.
    presenter.files << QStringLiteral("/sauve/auto") << QStringLiteral("/sauve/v.zip");
    controle("BitBtnChoixAutomatique")->click();
    EXPECT_EQ(automatique(), QStringLiteral("/sauve/auto.zip"));
    controle("BitBtnChoixVolontaire")->click();
    EXPECT_EQ(volontaire(), QStringLiteral("/sauve/v.zip"));
    // Cancelled: the name stays.
    controle("BitBtnChoixVolontaire")->click();
    EXPECT_EQ(volontaire(), QStringLiteral("/sauve/v.zip"));
    // No message was shown through any of the choices.
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(OptSave, HelpButtonAndF1OpenThePage) {
    ouvre();
    controle("BitBtnAide")->click();
    // F1 reaches the spin box only once the dialog is the active window again after the help was
    // opened.
    dialogue->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialogue.get()));
    QTest::keyClick(controle<QSpinBox>("SpinEditTimerMsg"), Qt::Key_F1);
    // Each request opens the page once, so two requests give two URLs, both ending in the dialog's
    // help page.
    ASSERT_EQ(urls.size(), 2u);
    for (const QUrl& u : urls)
        EXPECT_TRUE(u.toString().endsWith(QStringLiteral("html/OptSaveAuto.htm"))) << u.toString().toStdString();
}

} // namespace
