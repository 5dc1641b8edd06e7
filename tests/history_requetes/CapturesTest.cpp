// Pictures of the article query and of the range dialog over the frame, on the demonstration data.
#include "tests/support/Captures.h"
#include "core/data/TDataModuleBramVale.h"
#include "history/TFiltreBool.h"
#include "history/TFormFiltreDate.h"
#include "history/TFormFiltreRequeteArt.h"
#include "history/TFormFiltreRequeteArtHistorique.h"
#include "history/TFormFiltreRequeteImput.h"
#include "history/TFormeFiltre.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/DossierDemo.h"
#include "tests/support/Widgets.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::captureEcran;
using testsupport::widget;

// Builds the data module on the demonstration program folder for each test, and the destructor
// body releases it before the base fixture is torn down.
class CapturesRequetes : public DemoTest {
protected:
    CapturesRequetes() { data = std::make_unique<TDataModuleBramVale>(folders.program); }
    ~CapturesRequetes() override { data.reset(); }
    std::unique_ptr<TDataModuleBramVale> data;
};

// Composes the help example in the article query by the same gestures a user makes, then pictures
// the dialog and the range dialog standing over the frame.
TEST_F(CapturesRequetes, ArticleQueryAndRangeDialogOverTheFrame) {
    ASSERT_TRUE(data->tablesOuvertes());
    {
        // Three saved queries, CRLF separated, are written to the article query file before the
        // dialog opens; the combo count of 3 checked below comes from them.
        QFile f(data->fichierReqArt());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Famille = 'OUTILS'\r\nQuantite < 0\r\nTypique = 'True' AND Obsolete = 'False'\r\n");
    }
    // The frame stands behind every dialog so that each picture shows the dialog over it; the test
    // stops if it cannot be shown.
    CadreEssai cadre;
    cadre.resize(testsupport::kEcran);
    ASSERT_TRUE(cadre.montre());
    {
        TFormFiltreRequeteArt d(*data, &cadre);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        auto* liste = widget<QListWidget>(&d, QStringLiteral("ListBoxChamps"));
        // Selects the named field, then clicks and double-clicks at its centre, since the view
        // takes a double-click only on the item it was pressed on. The ASSERT inside returns from
        // the lambda only, not from the test.
        const auto champ = [&](const QString& nom) {
            QListWidgetItem* item = liste->findItems(nom, Qt::MatchExactly).value(0);
            ASSERT_NE(item, nullptr);
            liste->setCurrentItem(item);
            const QPoint centre = liste->visualItemRect(item).center();
            QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, centre);
        };
        auto* valeur = widget<QLineEdit>(&d, QStringLiteral("EditVariable"));
        champ(QStringLiteral("Quantite"));
        widget<QToolButton>(&d, QStringLiteral("SpeedButtonSupEgal"))->click();
        // Typing the value and then double-clicking the box appends it to the query text.
        QTest::keyClicks(valeur, QStringLiteral("5"));
        QTest::mouseDClick(valeur, Qt::LeftButton);
        widget<QToolButton>(&d, QStringLiteral("SpeedButtonEt"))->click();
        champ(QStringLiteral("Lieu"));
        widget<QToolButton>(&d, QStringLiteral("SpeedButtonEgal"))->click();
        valeur->clear();
        // Typed in lower case; the expected text holds 'A12', so a Lieu value is put in capitals.
        QTest::keyClicks(valeur, QStringLiteral("a12"));
        QTest::mouseDClick(valeur, Qt::LeftButton);
        // Each gesture is appended in order: field, " >= ", 5, " AND ", field, " = ", then the
        // quoted value.
        EXPECT_EQ(d.texteRequete(), QStringLiteral("Quantite >= 5 AND Lieu = 'A12'"));
        EXPECT_EQ(widget<QComboBox>(&d, QStringLiteral("ComboBoxRequete"))->count(), 3);
        // Lets pending repaints land before the frame is grabbed.
        QCoreApplication::processEvents();
        // The frame's grab and the dialog are combined into one image, saved under the dialog's
        // name.
        captureEcran(testsupport::avecDialogue(cadre.grab().toImage(), d),
                     QStringLiteral("TFormFiltreRequeteArt.png"));
        // Closed without accepting, so no saved query is written by this picture.
        d.reject();
    }
    {
        // The range dialog with its bounds typed straight into both boxes; nothing is handed over
        // since it is rejected.
        TFormeFiltre d(*data, &cadre);
        d.setTitre(QStringLiteral("Filtre lieu"));
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        widget<QLineEdit>(&d, QStringLiteral("EditDe"))->setText(QStringLiteral("A"));
        widget<QLineEdit>(&d, QStringLiteral("EditA"))->setText(QStringLiteral("C99"));
        QCoreApplication::processEvents();
        captureEcran(testsupport::avecDialogue(cadre.grab().toImage(), d),
                     QStringLiteral("TFormeFiltre.png"));
        d.reject();
    }
    // Neither dialog may have raised a message.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// The other dialogs as the windows open them. The pair query has the builder's own layout, with
// no date or yes/no input: it is also the picture of the base builder.
TEST_F(CapturesRequetes, TheOtherQueryAndFilterDialogsOverTheFrame) {
    // Pictures the history, pair, yes/no and date dialogs over the frame, each with a sample
    // entry.
    ASSERT_TRUE(data->tablesOuvertes());
    CadreEssai cadre;
    cadre.resize(testsupport::kEcran);
    ASSERT_TRUE(cadre.montre());
    // Shows the dialog, waits for it, composes it over the frame, saves the one image under every
    // name given, then rejects it. An ASSERT failure returns from this lambda only, so the next
    // dialog is still pictured.
    const auto capture = [&](QDialog& d, const QStringList& noms) {
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QCoreApplication::processEvents();
        const QImage image = testsupport::avecDialogue(cadre.grab().toImage(), d);
        for (const QString& nom : noms) captureEcran(image, nom);
        d.reject();
    };
    {
        TFormFiltreRequeteArtHistorique d(*data, &cadre);
        // Only the edit text is set; no gesture builds it.
        widget<QComboBox>(&d, QStringLiteral("ComboBoxRequete"))
            ->setEditText(QStringLiteral("Mouvement = 'Sortie' AND Quantite > 2"));
        capture(d, {QStringLiteral("TFormFiltreRequeteArtHistorique.png")});
    }
    {
        TFormFiltreRequeteImput d(*data, &cadre);
        widget<QComboBox>(&d, QStringLiteral("ComboBoxRequete"))->setEditText(QStringLiteral("ParDefaut = 'Oui'"));
        // One image saved under two names.
        capture(d, {QStringLiteral("TFormFiltreRequeteImput.png"), QStringLiteral("TFormFiltreRequete.png")});
    }
    {
        TFiltreBool d(*data, &cadre);
        // The title set here is shown in the yes/no dialog's label.
        d.setTitre(QStringLiteral("Filtre Typique"));
        capture(d, {QStringLiteral("TFiltreBool.png")});
    }
    {
        TFormFiltreDate d(*data, &cadre);
        d.setTitre(QStringLiteral("Filtre Date de dernière sortie"));
        capture(d, {QStringLiteral("TFormFiltreDate.png")});
    }
    // None of the four dialogs may have raised a message.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
