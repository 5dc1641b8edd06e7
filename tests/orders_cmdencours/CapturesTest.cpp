// A picture of the orders window over the demonstration data, for a look at its layout.
#include "core/appearance/TDBColorGrid.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/EtatProgramme.h"
#include "orders/TFormCmdEnCours.h"
#include "tests/support/Captures.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DossierDemo.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Widgets.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QRadioButton>

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// The static TFormCmdEnCours::VueMemorisee is set to 0 on construction and again on destruction,
// so a value left by another test does not reach this one and this one leaves none behind.
class CapturesCommandes : public DemoTest {
protected:
    CapturesCommandes() { TFormCmdEnCours::VueMemorisee = 0; }
    ~CapturesCommandes() override { TFormCmdEnCours::VueMemorisee = 0; }
};

TEST_F(CapturesCommandes, TheWindowOverTheDemoData) {
    TDataModuleBramVale data(folders.program);
    ASSERT_TRUE(data.tablesOuvertes());
    {
        TFormCmdEnCours f(data);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.resize(1280, 800);
        // Every line, then the supplier with the most of them.
        testsupport::widget<QRadioButton>(&f, QStringLiteral("RadioButtonToutes"))->click();
        auto* liste = testsupport::widget<QListWidget>(&f, QStringLiteral("ListBoxFourniCmd"));
        ASSERT_GT(liste->count(), 1);
        // Row 0 is skipped and lignes starts at -1, so the first row checked always becomes the
        // best; the strict > keeps the earlier row on ties. With counts 3, 7, 7 on rows 1 to 3,
        // meilleur ends at 2.
        int meilleur = 1, lignes = -1;
        for (int i = 1; i < liste->count(); ++i) {
            liste->setCurrentRow(i);
            // The count is read right after each row change, so it measures what data.TableEnCours
            // holds once the window has reacted to that selection.
            const int n = data.TableEnCours.recordCount();
            if (n > lignes) {
                lignes = n;
                meilleur = i;
            }
        }
        // The loop left the last row current, so the best one is selected again before the
        // picture.
        liste->setCurrentRow(meilleur);
        ASSERT_GT(lignes, 0);
        auto* grille = testsupport::widget<TDBColorGrid>(&f, QStringLiteral("DBColorGridCommande"));
        // Selecting the whole first row makes the picture show the grid's selection colours.
        grille->selectionModel()->select(grille->model()->index(0, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        testsupport::captureEcran(f, QStringLiteral("TFormCmdEnCours.png"));
        f.close();
    }
    // Any message shown during the run fails the test, with every text joined by "|" as the
    // failure note.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
