// Pictures of the reception window and of the new-entry dialog over the demonstration data.
#include "movements/TFormNewEntree.h"
#include "tests/movements_arrivage/ArrivageFixture.h"
#include "tests/support/Captures.h"
#include "tests/support/DossierDemo.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace arrivage {
namespace {

using testsupport::captureEcran;
using testsupport::enregistreCapture;

// Builds its own data module over the demonstration program folder; the destructor releases it in
// its body, before the DemoTest base is torn down.
class Captures : public DemoTest {
protected:
    Captures() { data = std::make_unique<TDataModuleBramVale>(folders.program); }
    ~Captures() override { data.reset(); }

    std::unique_ptr<TDataModuleBramVale> data;
};

TEST_F(Captures, ReceptionWindowOverTheDemoData) {
    // Both checks stop the test before any window is built when the demonstration tables did not
    // open or no sent line flags an arrival.
    ASSERT_TRUE(data->tablesOuvertes());
    ASSERT_TRUE(data->Arrivage) << "the demonstration data has no sent line";
    {
        // The window lives in this block so it is destroyed before the final check that no message
        // box appeared during either picture.
        TFormArrivage w(*data);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.resize(1280, 800);
        auto* nav = testsupport::widget<binding::DBNavigator>(&w, QStringLiteral("DBNavigator1"));
        // Moves off the first line; processing events lets the bound reference label fill before
        // its text is checked and the picture is taken.
        nav->clique(binding::DBNavigator::Next);
        QCoreApplication::processEvents();
        EXPECT_FALSE(testsupport::widget<QLabel>(&w, QStringLiteral("LabelReference"))->text().isEmpty());
        captureEcran(w, QStringLiteral("TFormArrivage.png"));
        // The labels page, labels printed at once.
        testsupport::widget<QRadioButton>(&w, QStringLiteral("RadioButtonAvecValidation"))->click();
        // Index 1 is the labels page; the radio button is clicked first so the picture shows the
        // print-at-once choice with its position fields.
        testsupport::widget<QTabWidget>(&w, QStringLiteral("PageControl"))->setCurrentIndex(1);
        QCoreApplication::processEvents();
        enregistreCapture(w.grab().toImage(), QStringLiteral("TFormArrivage-etiquettes.png"));
        w.close();
    }
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// The dialog over the frame, in front of the reception window it was opened from.
TEST_F(Captures, NewEntryDialogOverTheDemoData) {
    ASSERT_TRUE(data->tablesOuvertes());
    CadreEssai cadre;
    cadre.resize(testsupport::kEcran);
    ASSERT_TRUE(cadre.montre());
    // The reception window is opened first and maximized inside the frame, so the dialog is
    // pictured in front of it.
    auto* reception = new TFormArrivage(*data);
    cadre.ajouteFenetreFille(reception)->showMaximized();
    QCoreApplication::processEvents();
    // The dialog is opened on the article current in the data module; the combo check below
    // expects that same code back.
    const QString code = data->CodeCourant();
    ASSERT_FALSE(code.isEmpty());
    {
        data->SupprimeTousLiens();
        data->VueArticleSimple();
        TFormNewEntree d(*data, code, &cadre);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // A price with a decimal comma, as typed by hand, so the picture shows a filled price
        // field.
        testsupport::widget<QLineEdit>(&d, QStringLiteral("EditPrixAchat"))->setText(QStringLiteral("12,40"));
        QCoreApplication::processEvents();
        EXPECT_EQ(
            testsupport::widget<QComboBox>(&d, QStringLiteral("DBLookupComboBoxColorArt"))->currentText(),
            code);
        // The frame's grab is combined with the dialog so the picture shows both together.
        captureEcran(testsupport::avecDialogue(cadre.grab().toImage(), d),
                     QStringLiteral("TFormNewEntree.png"));
        // Rejected, and destroyed at the end of the block, before the reception window closes.
        d.reject();
    }
    reception->close();
    laisseFaire();
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
} // namespace arrivage
