// Pictures of the two windows inside the frame, over the demonstration data, for a look at their
// layouts.
#include "tests/movements_imputations/ImputationsFixture.h"
#include "tests/support/Captures.h"
#include "tests/support/DossierDemo.h"

namespace {

using CapturesImputations = DemoTest;

TEST_F(CapturesImputations, WindowsOverTheDemoData) {
    {
        // The data module and the frame live in this block, so both are destroyed before the final
        // check of messages.
        TDataModuleBramVale data(folders.program);
        ASSERT_TRUE(data.tablesOuvertes());
        ASSERT_FALSE(data.TableArtImput.isEmpty());
        CadreEssai cadre;
        // The frame takes the fixed screen size so the pictures have the same dimensions.
        cadre.resize(testsupport::kEcran);
        ASSERT_TRUE(cadre.montre());
        enregistreImputations(data);

        auto* imputations = cadre.ouvre<TFormImputation>(shell::Commande::Imputations);
        auto* navigateur = testsupport::widget<binding::DBNavigator>(imputations, QStringLiteral("DBNavigator1"));
        // Two steps forward, so the picture shows a record other than the first.
        ASSERT_TRUE(navigateur->clique(binding::DBNavigator::Next));
        ASSERT_TRUE(navigateur->clique(binding::DBNavigator::Next));
        testsupport::captureEcran(cadre, QStringLiteral("TFormImputation.png"));
        imputations->close();
        laisseFaire();

        auto* etats = cadre.ouvre<TFormEtatsImputation>(shell::Commande::EtatsStocks);
        // A new pair being chosen: the entry group over the grid.
        auto* paires = testsupport::widget<binding::DBNavigator>(etats, QStringLiteral("DBNavigator1"));
        ASSERT_TRUE(paires->clique(binding::DBNavigator::Next));
        // Insert opens the entry group for a new pair; choosing the second imputation fills it for
        // the picture.
        ASSERT_TRUE(paires->clique(binding::DBNavigator::Insert));
        auto* liste = testsupport::widget<QComboBox>(etats, QStringLiteral("DBLookupComboBoxImputation"));
        ASSERT_GT(liste->count(), 1);
        liste->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so it is emitted as if the user had picked the
        // entry.
        emit liste->activated(1);
        testsupport::captureEcran(cadre, QStringLiteral("TFormEtatsImputation.png"));
        // Cancel drops the pair being entered, so nothing is written.
        ASSERT_TRUE(paires->clique(binding::DBNavigator::Cancel));
        etats->close();
        laisseFaire();
    }
    // Neither window showed any message while it was open.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
