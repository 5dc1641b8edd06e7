// Pictures of the invoice window, its line dialog and its two lookups over the demonstration data,
// for a look at their layouts. The demonstration has clients but no invoice: this test's own copy
// gets three for the first client by name.
#include "tests/support/Captures.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "invoicing/EnregistreFacture.h"
#include "invoicing/TFormChercheClient.h"
#include "invoicing/TFormChercheFacture.h"
#include "invoicing/TFormChoixArticles.h"
#include "invoicing/TFormFacture.h"
#include "tests/datafolder/FolderReaders.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/DossierDemo.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Fixture over the demonstration folder. Its constructor writes, into this test's copy of the
// data, three invoices for the client whose NOM sorts first, up to four lines on the first of them
// and the last-number option, all before any data module opens.
class CapturesFacture : public DemoTest {
protected:
    CapturesFacture() {
        auto clients = lecture::enregistrements(folders.data, "TableClients");
        EXPECT_FALSE(clients.empty());
        // With no clients, the failed expectation is recorded and nothing is written, so the test
        // runs over a folder without invoices.
        if (clients.empty()) return;
        // The client is picked by QString's operator<, which compares UTF-16 code units, so case
        // and accents count: "Zed" sorts before "abc".
        const auto premier =
            std::min_element(clients.begin(), clients.end(), [](const auto& a, const auto& b) {
                return a.value("NOM").toString() < b.value("NOM").toString();
            });
        const QString nom = premier->value("NOM").toString();
        const QString code = premier->value("CODE").toString();
        // Each row gives an invoice number, a payment mode and a discount percentage. Every other
        // field is the same for all three invoices.
        const struct {
            int numero;
            const char* mode;
            double remise;
        } factures[] = {{2026041, "Chèque", 0}, {2026057, "Impayées", 5}, {2026062, "Impayées", 0}};
        for (const auto& f : factures)
            essai::ajoute(folders.data, "TableFactures",
                          {{"NumFacture", f.numero},
                           {"Client", nom},
                           {"CodeClient", code},
                           {"DateEmission", QDate(2026, 12, 2)},
                           {"DateVente", QDate(2026, 12, 1)},
                           {"ModePayement", QString::fromUtf8(f.mode)},
                           {"Remise", f.remise},
                           {"Mention", "Payable à 30 jours fin de mois"}});
        const auto articles = lecture::enregistrements(folders.data, "TableArticle");
        const double quantites[] = {2, 5, 1, 12};
        // Every third article is used, at indices 0, 3, 6 and 9. The price before VAT is the
        // purchase price times 1.4, never below 1.0: 12.5 gives 17.5, and 0.5 gives 0.7, which is
        // raised to 1.0.
        for (size_t i = 0; i < 4 && i < articles.size(); ++i)
            essai::ajoute(folders.data, "TableDetFactures",
                          {{"NumFacture", 2026041},
                           {"Reference", articles[i * 3].value("CODE_ARTICLE")},
                           {"Designation", articles[i * 3].value("DESIGNATION")},
                           {"Qte", quantites[i]},
                           {"PrixHT", std::max(1.0, articles[i * 3].value("PRIX_ACHAT").toDouble() * 1.4)},
                           {"Tva", 20.0}});
        // The stored last number is set to the largest invoice number written above.
        settings::ecrire(folders.program, settings::opt::dernierNumFacture, 2026062);
    }
};

TEST_F(CapturesFacture, TheWindowsOverTheDemoData) {
    {
        // The module and the frame live in this inner block, so they are destroyed before the
        // final check on the presenter runs.
        TDataModuleBramVale data(folders.program);
        ASSERT_TRUE(data.tablesOuvertes());
        CadreEssai cadre;
        cadre.resize(testsupport::kEcran);
        ASSERT_TRUE(cadre.montre());
        enregistreFacture(data);
        auto* w = cadre.ouvre<TFormFacture>(shell::Commande::SortiesFacture);
        // If the window is hosted in an MDI subwindow, it is maximized so the capture shows it
        // across the whole frame.
        if (auto* sous = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sous->showMaximized();
        laisseFaire();
        ASSERT_EQ(testsupport::widget<QWidget>(w, QStringLiteral("RxDBGridFacture"))->isVisible(), true);
        // The first invoice, with its lines.
        data.TableFactures.first();
        laisseFaire();
        testsupport::widget<QPushButton>(w, QStringLiteral("BitBtnAbandon"))->click();
        laisseFaire();
        testsupport::captureEcran(cadre, QStringLiteral("TFormFacture.png"));
        // A still image of the frame, taken once. Each dialog capture is composed over this same
        // background.
        const QImage fond = cadre.grab().toImage();

        // The dialogs, each drawn over the window.
        auto dessine = [&fond](const QString& nom, const std::function<void()>& prepare) {
            // nom and prepare are copied because dessine returns before the timer fires. fond is
            // taken by reference, since the block that owns it outlives every modal loop.
            QTimer::singleShot(0, [&fond, nom, prepare] {
                QWidget* d = QApplication::activeModalWidget();
                // A failed ASSERT here returns only from this lambda, not from the test.
                ASSERT_NE(d, nullptr) << nom.toStdString();
                prepare();
                // Processes events so the typed text, and whatever the dialog does with it, are
                // painted before the capture.
                QCoreApplication::processEvents();
                testsupport::captureEcran(testsupport::avecDialogue(fond, *d), nom);
                // Closing the dialog ends its modal loop, which lets the click that opened it
                // return.
                d->close();
            });
        };
        testsupport::widget<QPushButton>(w, QStringLiteral("BitBtnModifier"))->click();
        dessine(QStringLiteral("TFormChoixArticles.png"), [] {
            QWidget* d = QApplication::activeModalWidget();
            auto* recherche = testsupport::widget<QLineEdit>(d, QStringLiteral("EditColorArticle"));
            recherche->setFocus();
            QTest::keyClicks(recherche, QStringLiteral("B"));
            auto* qte = testsupport::widget<QLineEdit>(d, QStringLiteral("EditColorQte"));
            qte->setFocus();
            // The current quantity is selected first, so the typed "3" replaces it instead of
            // being appended.
            qte->selectAll();
            QTest::keyClicks(qte, QStringLiteral("3"));
        });
        testsupport::widget<QPushButton>(w, QStringLiteral("BitBtnAjouter"))->click();
        laisseFaire();
        dessine(QStringLiteral("TFormChercheFacture.png"), [] {
            QWidget* d = QApplication::activeModalWidget();
            // Shows the second page of PageControl1, which holds the field typed into next.
            testsupport::widget<QTabWidget>(d, QStringLiteral("PageControl1"))->setCurrentIndex(1);
            auto* e = testsupport::widget<QLineEdit>(d, QStringLiteral("EditColorTousClients"));
            e->setFocus();
            QTest::keyClicks(e, QStringLiteral("202605"));
        });
        testsupport::widget<QPushButton>(w, QStringLiteral("BitBtnChercheNumFacture"))->click();
        laisseFaire();
        dessine(QStringLiteral("TFormChercheClient.png"), [] {
            QWidget* d = QApplication::activeModalWidget();
            auto* e = testsupport::widget<QLineEdit>(d, QStringLiteral("EditColorNom"));
            e->setFocus();
            QTest::keyClicks(e, QStringLiteral("Ga"));
        });
        testsupport::widget<QPushButton>(w, QStringLiteral("BitBtnOuvreClients"))->click();
        laisseFaire();
        w->close();
        laisseFaire();
    }
    // Runs once every module and window is gone. Any message the presenter received during the
    // captures fails the test, and the texts are listed joined by '|'.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
