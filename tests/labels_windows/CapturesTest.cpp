// Pictures of the three label windows in the frame, over the demonstration data.
#include "tests/labels_windows/EtiquettesFixture.h"
#include "tests/support/Captures.h"
#include "tests/support/DossierDemo.h"

namespace {

using shell::Commande;

class CapturesEtiquettes : public EtiquettesTest {
protected:
    // The demonstration folder is built, the folders' config is pointed at it and it gets default
    // label options; presenter.shown is then cleared so nothing shown during this setup is counted
    // by the test's final empty check.
    CapturesEtiquettes() {
        demoDir = racine.file(QStringLiteral("demo"));
        testsupport::creeDossierDemo(demoDir);
        folders.writeConfig(demoDir);
        settings::ecrireOptEtiq4(demoDir, settings::OptEtiq4{});
        presenter.shown.clear();
    }

    // The frame at the size of the picture, the window alone in it.
    template <class W> W* fenetre(Commande c) {
        // Closing every open sub-window first leaves only the window about to be opened in the
        // picture; laisseFaire lets those closes finish before the resize.
        if (cadre) {
            cadre->zone->closeAllSubWindows();
            laisseFaire();
        }
        // A fixed 1280 by 800 frame gives every picture the same size.
        cadre->resize(1280, 800);
        QCoreApplication::processEvents();
        return ouvre<W>(c);
    }
    void capture(const char* nom) { testsupport::captureEcran(*cadre, QString::fromLatin1(nom)); }

    TempDir racine;
    QString demoDir;
};

TEST_F(CapturesEtiquettes, TheThreeWindowsOverTheDemoData) {
    demarre();
    {
        auto* w = fenetre<TFormOptionsEtiq>(Commande::OptionsEtiquettes);
        ASSERT_TRUE(enfant<binding::DBNavigator>(w, "DBNavigator1")->clique(binding::DBNavigator::Next));
        capture("TFormOptionsEtiq.png");
    }
    {
        auto* w = fenetre<TFormDlgEtiq>(Commande::Etiquettes);
        choisitLignes(w, {2, 5, 6});
        saisit(w, "MaskEditColorQteEtiq", QStringLiteral("3"));
        capture("TFormDlgEtiq.png");
    }
    {
        auto* w = fenetre<TFormListEtiq>(Commande::ListeEtiquettes);
        ASSERT_GE(enfant<TDBColorGrid>(w, "DBColorGrid1")->model()->rowCount(), 3);
        choisitLignes(w, {0, 2});
        saisit(w, "MaskEditColorEtiqVert", QStringLiteral("4"));
        capture("TFormListEtiq.png");
    }
    // Nothing may have been shown to the user while the three windows were set up; the joined
    // texts explain a failure.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
