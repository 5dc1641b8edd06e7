// A picture of the exit window inside the frame, over the demonstration data, for a look at its
// layout.
#include "tests/movements_sortie/SortieFixture.h"
#include "tests/support/Captures.h"
#include "tests/support/DossierDemo.h"

namespace {

using CaptureSortie = DemoTest;

TEST_F(CaptureSortie, WindowOverTheDemoData) {
    {
        TDataModuleBramVale data(folders.program);
        ASSERT_TRUE(data.tablesOuvertes());
        ASSERT_TRUE(data.TableArticle.isOpen() && !data.TableArticle.isEmpty());
        data.TableArticle.first();
        data.TableArticle.next();
        const QString code = data.CodeCourant();
        CadreEssai cadre;
        cadre.resize(testsupport::kEcran);
        ASSERT_TRUE(cadre.montre());
        enregistreSortie(data);
        auto* w = cadre.ouvre<TFormSortie>(shell::Commande::SortiesImputation);
        // The store keeper has typed the beginning of a code and chosen an imputation.
        auto* edit = testsupport::widget<QLineEdit>(w, QStringLiteral("EditCode"));
        edit->setFocus();
        QTest::keyClicks(edit, code.left(code.size() - 1));
        auto* liste = testsupport::widget<QComboBox>(w, QStringLiteral("DBLookupComboBoxImputation"));
        liste->setFocus(Qt::TabFocusReason);
        ASSERT_GT(liste->count(), 1);
        liste->setCurrentIndex(1);
        emit liste->activated(1);
        auto* quantite = testsupport::widget<QLineEdit>(w, QStringLiteral("EditQuantite"));
        quantite->setFocus();
        quantite->setText(QStringLiteral("2"));
        testsupport::captureEcran(cadre, QStringLiteral("TFormSortie.png"));
        w->close();
        laisseFaire();
    }
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
