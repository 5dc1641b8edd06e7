/*
 * Drives the Apparence dialog opened on colours and options that SetUp wrote to disk. It checks
 * captions, hints, the slider range, the current values and the help signal. Moving the slider
 * applies the zoom at once, and Oui saves the colours, the gradient and the options. Annuler or
 * Escape puts back and saves the focus and grid colours of the opening, while the gradient and
 * options stay unsaved. With demo data, the sample grid lists articles without moving the table's
 * current record.
 */
#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TFormApparence.h"
#include "core/settings/BramvaleOptions.h"
#include "tests/appearance/AppearanceFixture.h"
#include "tests/support/Widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

namespace {

// Finds a child of type T by object name, so a missing or renamed control gives a null pointer.
template <class T> T* controle(QWidget& w, const char* nom) {
    return testsupport::widget<T>(&w, QString::fromLatin1(nom));
}

void clique(QWidget& w, const char* nom) {
    controle<QPushButton>(w, nom)->click();
}

} // namespace

class FormApparence : public AppearanceTest {
protected:
    // The files are written before the base SetUp so that the Apparence instance loads them.
    void SetUp() override {
        // Colours and options as a former run left them.
        ecrit("color.ini", "[Edit]\r\nColorEdit=$00AABBCC\r\n[Grille]\r\nColorGrid=clCream\r\n"
                           "[CouleurDegrade]\r\nDegradeHaut=clWhite\r\nDegradeBas=$00102030\r\n");
        ecrit("bramvale.opt", "[general]\r\nzoom=110\r\nmaximise=1\r\nOptStylemenu=0\r\n");
        AppearanceTest::SetUp();
    }
    // Read-only access, to read back what the dialog wrote to the options file.
    IniFile options() { return IniFile(settings::cheminOptions(folders.program), IniFile::Access::ReadOnly); }
};

TEST_F(FormApparence, OpensOnTheCurrentValuesWithItsCaptionsAndHints) {
    TFormApparence f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Apparence"));
    EXPECT_TRUE(f.isModal());
    struct Texte {
        const char* nom;
        QString texte;
    };
    const Texte textes[] = {
        {"LabelNote1",
         QStringLiteral("Pour la couleur des autres formes, utilisez le panneau de configuration de "
                        "Windows")},
        {"LabelNote2", QStringLiteral("Idem pour changer la devise monétaire.")},
        {"PanelCouleur", QStringLiteral("Couleur de fond d'un champ sélectionné")},
        {"LabelZoom", QStringLiteral("Zoom de:")},
        {"LabelValeurZoom", QStringLiteral("110 %")},
    };
    for (const Texte& t : textes)
        EXPECT_EQ(controle<QLabel>(f, t.nom)->text(), t.texte) << t.nom;
    const Texte boutons[] = {
        {"BitBtnCouleurs", QStringLiteral("&Couleurs")},
        {"BitBtnCouleursGrille", QStringLiteral("C&ouleurs")},
        {"BitBtnHaut", QStringLiteral("&Haut")},
        {"BitBtnBas", QStringLiteral("&Bas")},
        {"BitBtnOui", QStringLiteral("&Oui")},
        {"BitBtnAide", QStringLiteral("F1 Aide")},
        {"BitBtnAnnuler", QStringLiteral("Annuler")},
        {"CheckBoxMaximise", QStringLiteral("Maximiser bramvale au démarrage")},
        {"CheckBoxStyleMenu", QStringLiteral("Style de menu standard")},
    };
    for (const Texte& t : boutons)
        EXPECT_EQ(controle<QAbstractButton>(f, t.nom)->text(), t.texte) << t.nom;
    const Texte groupes[] = {
        {"GroupBoxSaisie", QStringLiteral("Couleur zones de saisie")},
        {"GroupBoxTableaux", QStringLiteral("Couleur tableaux une ligne sur deux")},
        {"GroupBoxDegrade", QStringLiteral("Dégradé du bureau")},
    };
    for (const Texte& t : groupes)
        EXPECT_EQ(controle<QGroupBox>(f, t.nom)->title(), t.texte) << t.nom;
    const Texte bulles[] = {
        {"CheckBoxMaximise", QStringLiteral("Toute la surface de l'écran")},
        {"TrackBarZoom", QStringLiteral("zoomer Bramvale")},
        {"DBColorGridModele", QStringLiteral("Modèle")},
    };
    for (const Texte& t : bulles)
        EXPECT_EQ(controle<QWidget>(f, t.nom)->toolTip(), t.texte) << t.nom;

    auto* zoom = controle<QSlider>(f, "TrackBarZoom");
    EXPECT_EQ(zoom->minimum(), 80);
    EXPECT_EQ(zoom->maximum(), 120);
    EXPECT_EQ(zoom->tickInterval(), 5);
    EXPECT_EQ(zoom->value(), 110);
    EXPECT_TRUE(controle<QCheckBox>(f, "CheckBoxMaximise")->isChecked());
    EXPECT_FALSE(controle<QCheckBox>(f, "CheckBoxStyleMenu")->isChecked());
    // $00AABBCC from the file shows as 0xCCBBAA, clWhite as 0xFFFFFF and $00102030 as 0x302010.
    EXPECT_EQ(controle<QLabel>(f, "PanelCouleur")->palette().color(QPalette::Window), rgb(0xCCBBAA));
    EXPECT_EQ(f.degradeHaut(), rgb(0xFFFFFF));
    EXPECT_EQ(f.degradeBas(), rgb(0x302010));
    // No table: a fixed sample of designations.
    auto* grille = controle<TDBColorGrid>(f, "DBColorGridModele");
    ASSERT_NE(grille, nullptr);
    EXPECT_GT(grille->model()->rowCount(), 3);

    // The help button emits the page path instead of opening anything, so the test can catch it
    // with a spy.
    QSignalSpy aide(&f, &TFormApparence::aideDemandee);
    clique(f, "BitBtnAide");
    ASSERT_EQ(aide.count(), 1);
    EXPECT_EQ(aide.at(0).at(0).toString(), QStringLiteral("html/apparence.htm"));
}

TEST_F(FormApparence, SliderSetsTheZoomAtOnce) {
    TFormApparence f;
    auto* zoom = controle<QSlider>(f, "TrackBarZoom");
    // The slider's change applies the zoom and the label before any button is pressed.
    zoom->setValue(95);
    EXPECT_EQ(valeurs().zoom(), 95);
    EXPECT_EQ(controle<QLabel>(f, "LabelValeurZoom")->text(), QStringLiteral("95 %"));
}

TEST_F(FormApparence, OuiSavesColoursOptionsAndZoom) {
    TFormApparence f;
    // Three queued answers, taken in click order: focus colour, then Haut, then Bas.
    presenter.colours = {0x112233, 0x445566, 0x778899};
    clique(f, "BitBtnCouleurs");
    EXPECT_EQ(valeurs().couleurFocus(), rgb(0x112233));
    EXPECT_EQ(controle<QLabel>(f, "PanelCouleur")->palette().color(QPalette::Window), rgb(0x112233));
    clique(f, "BitBtnHaut");
    clique(f, "BitBtnBas");
    // Each dialog opened on the colour current at the time: the focus colour and the two gradient
    // ends from the files.
    EXPECT_EQ(presenter.initials, (std::vector<quint32>{0xCCBBAA, 0xFFFFFF, 0x302010}));
    // The gradient waits for "&Oui".
    EXPECT_EQ(valeurs().degradeHaut(), rgb(0xFFFFFF));
    controle<QCheckBox>(f, "CheckBoxMaximise")->setChecked(false);
    controle<QCheckBox>(f, "CheckBoxStyleMenu")->setChecked(true);
    controle<QSlider>(f, "TrackBarZoom")->setValue(90);

    clique(f, "BitBtnOui");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const QByteArray couleurs = contenu("color.ini");
    // 0x112233 is written as $00332211, the reverse channel order. The grid colour, never changed,
    // keeps its name clCream.
    EXPECT_TRUE(couleurs.contains("ColorEdit=$00332211")) << couleurs.toStdString();
    EXPECT_TRUE(couleurs.contains("DegradeHaut=$00665544")) << couleurs.toStdString();
    EXPECT_TRUE(couleurs.contains("DegradeBas=$00998877")) << couleurs.toStdString();
    EXPECT_TRUE(couleurs.contains("ColorGrid=clCream"));
    IniFile opt = options();
    EXPECT_FALSE(settings::lire(opt, settings::opt::maximise));
    EXPECT_TRUE(settings::lire(opt, settings::opt::optStylemenu));
    EXPECT_EQ(settings::lire(opt, settings::opt::zoom), 90);
    EXPECT_EQ(valeurs().zoom(), 90);
    EXPECT_FALSE(valeurs().maximise());
    EXPECT_TRUE(valeurs().menuStandard());
    EXPECT_EQ(valeurs().degradeHaut(), rgb(0x445566));
    EXPECT_EQ(valeurs().degradeBas(), rgb(0x778899));
    EXPECT_TRUE(presenter.errors().isEmpty());
}

TEST_F(FormApparence, ZoomKeyWrittenZoomOnAFreshFile) {
    // Without an options file the defaults load, and saving creates the key spelled "Zoom", unlike
    // the "zoom" of the file SetUp writes.
    QFile::remove(fichier("bramvale.opt"));
    valeurs().charge(folders.program);
    TFormApparence f;
    controle<QSlider>(f, "TrackBarZoom")->setValue(105);
    clique(f, "BitBtnOui");
    EXPECT_TRUE(contenu("bramvale.opt").contains("Zoom=105")) << contenu("bramvale.opt").toStdString();
}

TEST_F(FormApparence, AnnulerPutsBackAndSavesTheColoursOfTheOpening) {
    const QByteArray optionsAvant = contenu("bramvale.opt");
    // One pass clicks Annuler and the other calls reject() as the Escape key does. Both must give
    // the same result.
    for (bool parEchap : {false, true}) {
        SCOPED_TRACE(parEchap);
        TFormApparence f;
        // The third colour answers the Haut dialog, which changes the gradient without it ever
        // being saved.
        presenter.colours = {0x010101, 0x020202, 0x030303};
        clique(f, "BitBtnCouleurs");
        clique(f, "BitBtnCouleursGrille");
        // Both saved at once.
        EXPECT_TRUE(contenu("color.ini").contains("ColorEdit=$00010101"));
        EXPECT_TRUE(contenu("color.ini").contains("ColorGrid=$00020202"));
        clique(f, "BitBtnHaut");
        controle<QCheckBox>(f, "CheckBoxMaximise")->setChecked(false);
        controle<QSlider>(f, "TrackBarZoom")->setValue(115);

        if (parEchap)
            f.reject();
        else
            clique(f, "BitBtnAnnuler");
        EXPECT_EQ(f.result(), QDialog::Rejected);
        // The opening colours come back both in Apparence and in color.ini, where the grid keeps
        // the name clCream it was read with.
        EXPECT_EQ(valeurs().couleurFocus(), rgb(0xCCBBAA));
        EXPECT_EQ(valeurs().couleurGrille(), rgb(0xFFFBF0)); // clCream
        const QByteArray couleurs = contenu("color.ini");
        EXPECT_TRUE(couleurs.contains("ColorEdit=$00AABBCC")) << couleurs.toStdString();
        EXPECT_TRUE(couleurs.contains("ColorGrid=clCream")) << couleurs.toStdString();
        // Neither the gradient nor the options are saved; the zoom stays until the program ends.
        EXPECT_TRUE(couleurs.contains("DegradeHaut=clWhite"));
        EXPECT_EQ(valeurs().degradeHaut(), rgb(0xFFFFFF));
        EXPECT_EQ(contenu("bramvale.opt"), optionsAvant);
        EXPECT_EQ(valeurs().zoom(), 115);
        EXPECT_TRUE(valeurs().maximise());
        // Cancelling left the zoom at 115, so it is set back to the opening 110 before the second
        // pass opens a new dialog.
        valeurs().setZoom(110);
    }
}

class FormApparenceDonnees : public DemoFolder {};

TEST_F(FormApparenceDonnees, SampleGridShowsTheArticlesWithoutMovingThem) {
    apparence::Apparence::instance().charge(folders.program);
    // The current record is moved to 42 before the dialog opens. Record 7 is chosen afterwards to
    // check the order of the grid's rows.
    dm->TableArticle.setRecNo(42);
    TFormApparence f(dm.get());
    auto* grille = controle<TDBColorGrid>(f, "DBColorGridModele");
    ASSERT_NE(grille->tableModel(), nullptr);
    // One row for each article and a single column showing its designation.
    EXPECT_EQ(grille->model()->rowCount(), 300);
    EXPECT_EQ(grille->model()->columnCount(), 1);
    dm->TableArticle.setRecNo(7);
    const QString designation = dm->TableArticle.field("DESIGNATION").asString();
    // Row 6 shows record 7: grid rows count from 0, table records from 1.
    EXPECT_EQ(grille->model()->index(6, 0).data().toString(), designation);
    grille->setCurrentIndex(grille->model()->index(100, 0));
    // Selecting row 100 in the grid leaves the table's current record where it was.
    EXPECT_EQ(dm->TableArticle.recNo(), 7);
}
