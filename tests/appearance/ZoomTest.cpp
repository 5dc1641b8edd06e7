/*
 * Tests apparence::appliqueZoom, which scales a window's size, child geometry, fixed widths and
 * fonts by facteurZoom(), the zoom setting divided by 100. Fenetre builds a window like the forms:
 * positioned children, one label with its own font, and a laid-out panel holding a fixed-width
 * field. A second application must add nothing. The last test builds TFormApparence at zoom 100
 * and at 120 and compares the two.
 */
#include "core/appearance/TFormApparence.h"
#include "tests/appearance/AppearanceFixture.h"
#include "tests/support/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// A window as the forms are made: placed children, one with a font of its own, and a panel
// whose children a layout places, one of fixed width.
struct Fenetre {
    // The unique_ptr owns the top window. Children created with it as parent are deleted with it,
    // so the raw pointers below are non-owning.
    std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
    QLabel* titre;
    QPushButton* bouton;
    QWidget* panneau;
    QLineEdit* champ;

    // The window font is 10 pt and inherited by bouton and champ. titre gets its own 8 pt bold
    // font, to check that an explicitly set font is scaled once and keeps its weight.
    Fenetre() {
        QFont f = w->font();
        f.setPointSizeF(10);
        w->setFont(f);
        w->resize(400, 300);
        titre = new QLabel(QStringLiteral("Titre"), w.get());
        QFont gras;
        gras.setPointSizeF(8);
        gras.setBold(true);
        titre->setFont(gras);
        titre->setGeometry(10, 20, 100, 30);
        bouton = new QPushButton(QStringLiteral("&Oui"), w.get());
        bouton->setGeometry(50, 60, 80, 25);
        panneau = new QWidget(w.get());
        panneau->setGeometry(0, 100, 400, 100);
        auto* l = new QVBoxLayout(panneau);
        // Created without a parent; addWidget on the panel's layout reparents it into panneau.
        champ = new QLineEdit;
        champ->setFixedWidth(100);
        l->addWidget(champ);
    }
};

} // namespace

using Zoom = AppearanceTest;

TEST_F(Zoom, NewWindowsAreScaledFontsIncluded) {
    // The zoom is set absolutely before each fresh window. 100 checks that the identity leaves
    // everything as built, and 80 checks shrinking.
    const int zooms[] = {120, 80, 100, 115};
    for (int zoom : zooms) {
        SCOPED_TRACE(zoom);
        valeurs().setZoom(zoom);
        const double f = zoom / 100.0;
        EXPECT_DOUBLE_EQ(apparence::facteurZoom(), f);
        Fenetre fen;
        apparence::appliqueZoom(fen.w.get());
        // At zoom 120: 400×300 becomes 480×360, and the 8 pt title font about 9.6 pt. Sizes go
        // through lround, as in the code under test.
        EXPECT_EQ(fen.w->size(), QSize(std::lround(400 * f), std::lround(300 * f)));
        EXPECT_NEAR(fen.w->font().pointSizeF(), 10 * f, 0.01);
        // The child without a font of its own follows the window's.
        EXPECT_NEAR(fen.bouton->font().pointSizeF(), 10 * f, 0.01);
        EXPECT_NEAR(fen.champ->font().pointSizeF(), 10 * f, 0.01);
        // A font of its own is scaled once, and keeps its weight.
        EXPECT_NEAR(fen.titre->font().pointSizeF(), 8 * f, 0.01);
        EXPECT_TRUE(fen.titre->font().bold());
        EXPECT_EQ(fen.titre->geometry(),
                  QRect(std::lround(10 * f), std::lround(20 * f), std::lround(100 * f), std::lround(30 * f)));
        EXPECT_EQ(fen.bouton->geometry(),
                  QRect(std::lround(50 * f), std::lround(60 * f), std::lround(80 * f), std::lround(25 * f)));
        // setFixedWidth set both bounds, so both must scale together.
        EXPECT_EQ(fen.champ->minimumWidth(), std::lround(100 * f));
        EXPECT_EQ(fen.champ->maximumWidth(), std::lround(100 * f));

        // Applied again: nothing more.
        apparence::appliqueZoom(fen.w.get());
        EXPECT_EQ(fen.w->size(), QSize(std::lround(400 * f), std::lround(300 * f)));
        EXPECT_NEAR(fen.titre->font().pointSizeF(), 8 * f, 0.01);
    }
}

TEST_F(Zoom, AnAppearanceDialogOpenedAtZoom120IsOneFifthLarger) {
    valeurs().setZoom(100);
    // The zoom is set before each dialog is constructed, so each dialog takes the zoom current
    // when it was built.
    TFormApparence normal;
    valeurs().setZoom(120);
    TFormApparence grand;
    EXPECT_EQ(grand.width(), std::lround(normal.width() * 1.2));
    EXPECT_EQ(grand.height(), std::lround(normal.height() * 1.2));
    EXPECT_NEAR(grand.font().pointSizeF(), normal.font().pointSizeF() * 1.2, 0.01);
    // The "Oui" button is found by its object name. It has no font of its own in the check, so it
    // must follow the dialog's scaled font.
    auto* oui = testsupport::widget<QPushButton>(&grand, QStringLiteral("BitBtnOui"));
    EXPECT_NEAR(oui->font().pointSizeF(), normal.font().pointSizeF() * 1.2, 0.01);
}
