/*
 * Checks the colour-aware edit and combo controls. Each of the nine cases, once focused, paints
 * its Base role with the program-wide focus colour held by Apparence, even when a colour of its
 * own was set. It follows a change of that colour while focused and returns to the window's base
 * colour when focus leaves. A second test turns the mouse wheel on the two data-bound combos and
 * checks that the selection moves and the bound record is edited.
 */
#include "core/appearance/TComboBoxColor.h"
#include "core/appearance/TDBComboBoxColor.h"
#include "core/appearance/TDBEditColor.h"
#include "core/appearance/TDBLookupComboBoxColor.h"
#include "core/appearance/TDBMemoEditColor.h"
#include "core/appearance/TEditColor.h"
#include "core/appearance/TMaskEditColor.h"
#include "core/appearance/TMemoEditColor.h"
#include "core/binding/DataSource.h"
#include "tests/appearance/AppearanceFixture.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

namespace {

// A name for SCOPED_TRACE and a factory, so that every case builds a fresh control inside its own
// parent window.
struct Controle {
    const char* nom;
    std::function<QWidget*()> cree;
};

const Controle kControles[] = {
    {"TEditColor", [] { return new TEditColor; }},
    {"TMaskEditColor",
     [] {
         auto* e = new TMaskEditColor;
         e->setInputMask(QStringLiteral("99/99/9999"));
         return e;
     }},
    {"TMemoEditColor", [] { return new TMemoEditColor; }},
    {"TDBEditColor", [] { return new TDBEditColor; }},
    {"TDBMemoEditColor", [] { return new TDBMemoEditColor; }},
    {"TComboBoxColor", [] { return new TComboBoxColor; }},
    {"TComboBoxColor editable",
     [] {
         auto* c = new TComboBoxColor;
         c->setEditable(true);
         return c;
     }},
    {"TDBComboBoxColor", [] { return new TDBComboBoxColor; }},
    {"TDBLookupComboBoxColor", [] { return new TDBLookupComboBoxColor; }},
};

QColor fond(QWidget* w) {
    return w->palette().color(QPalette::Base);
}

// Sends one vertical wheel event at the control's centre. 120 is one notch in Qt's eighths of a
// degree, and a negative delta turns towards the user.
void roue(QWidget* w, int delta) {
    const QPointF centre(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(centre, w->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

using ControlesCouleur = AppearanceTest;

TEST_F(ControlesCouleur, FocusedControlTakesTheProgramColourNotItsOwn) {
    const QColor programme = rgb(0x80C0FF);
    const QColor propre = rgb(0xFF0000);
    valeurs().setCouleurFocus(programme);
    const QColor fenetre = QApplication::palette().color(QPalette::Base);
    for (const Controle& c : kControles) {
        SCOPED_TRACE(c.nom);
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        QWidget* ctrl = c.cree();
        auto* autre = new TEditColor;
        layout->addWidget(ctrl);
        layout->addWidget(autre);
        // A colour of its own, as a window might set on one control.
        ASSERT_TRUE(ctrl->setProperty("couleurFocus", propre));
        EXPECT_EQ(ctrl->property("couleurFocus").value<QColor>(), propre);
        w.show();
        w.activateWindow();
        // Keyboard focus only takes effect in the active window, so the test waits for activation
        // before focusing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

        ctrl->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(ctrl->hasFocus());
        EXPECT_EQ(fond(ctrl), programme);
        // Taking focus overwrites the control's own colour property with the program colour.
        EXPECT_EQ(ctrl->property("couleurFocus").value<QColor>(), programme);

        // Changed while focused: painted at once.
        valeurs().setCouleurFocus(rgb(0x00FF00));
        EXPECT_EQ(fond(ctrl), rgb(0x00FF00));
        valeurs().setCouleurFocus(programme);

        autre->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Losing focus gives back the application palette's Base colour, not the colour set
        // earlier.
        EXPECT_EQ(fond(ctrl), fenetre);
        EXPECT_EQ(fond(autre), programme);
        // Not focused: a new program colour leaves it in the window colour.
        valeurs().setCouleurFocus(rgb(0x123456));
        EXPECT_EQ(fond(ctrl), fenetre);
        valeurs().setCouleurFocus(programme);
    }
}

class CombosDonnees : public DemoFolder {};

TEST_F(CombosDonnees, WheelMovesTheSelectionOfBothDataBoundCombos) {
    store::Table& art = dm->TableArticle;
    art.first();
    binding::DataSource source(&art);
    dm->TableLieu.first();

    // A two-item combo bound to TYPIQUE, and a lookup combo listing the Lieu codes of TableLieu
    // and showing their Designation, both editing the current article.
    TDBComboBoxColor typique;
    typique.addItems({QStringLiteral("True"), QStringLiteral("False")});
    typique.setDataSource(&source);
    typique.setDataField(QStringLiteral("TYPIQUE"));
    TDBLookupComboBoxColor lieu;
    lieu.setListSource(&dm->TableLieu, QStringLiteral("Lieu"), QStringLiteral("Designation"));
    lieu.setDataSource(&source);
    lieu.setDataField(QStringLiteral("LIEU"));

    // From index 0, a notch down selects 1 and a notch up returns to 0. A last notch down leaves
    // index 1 for the field checks after the loop.
    for (QComboBox* combo : {static_cast<QComboBox*>(&typique), static_cast<QComboBox*>(&lieu)}) {
        SCOPED_TRACE(combo->metaObject()->className());
        combo->setCurrentIndex(0);
        roue(combo, -120); // towards the user: down
        EXPECT_EQ(combo->currentIndex(), 1);
        roue(combo, 120); // away: up
        EXPECT_EQ(combo->currentIndex(), 0);
        roue(combo, -120);
    }
    // The wheel alone put the article table in Edit with both fields set from index 1. cancel
    // drops that edit.
    EXPECT_EQ(art.state(), store::Table::State::Edit);
    EXPECT_EQ(art.field("TYPIQUE").asString(), typique.itemText(1));
    EXPECT_EQ(art.field("LIEU").asString(), lieu.listModel()->text(1, QStringLiteral("Lieu")));
    art.cancel();
}
