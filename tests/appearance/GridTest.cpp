/*
 * Tests TDBColorGrid, the grid that paints odd records in a grid colour, and its ties to the
 * appearance settings and to a store table. Each check builds a model with lignes and shows it
 * with grille, then reads real pixels through couleurLigne or sends wheel events with roue. The
 * settings tests script the colour dialog through the fixture's presenter and read back
 * "color.ini" with contenu. They also reload with valeurs().charge to show what a restart sees.
 * The last test binds the grid to the demo article table through binding::TableModel and follows
 * the record handle both ways.
 */
#include "core/appearance/TDBColorGrid.h"
#include "tests/appearance/AppearanceFixture.h"
#include "tests/support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// Builds an n-row, two-column model. Column 0 holds the record number r + 1, so row 0 is record 1.
// Column 1 holds only "x", so the sampled point near its right end lands on background, not text.
// Each QStandardItem passed to setItem is owned by the model from then on.
std::unique_ptr<QStandardItemModel> lignes(int n) {
    auto m = std::make_unique<QStandardItemModel>(n, 2);
    for (int r = 0; r < n; ++r) {
        m->setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        m->setItem(r, 1, new QStandardItem(QStringLiteral("x")));
    }
    return m;
}

// A grid shown on its own, wide enough that a cell's right end holds no text.
std::unique_ptr<TDBColorGrid> grille(QAbstractItemModel* m) {
    auto g = std::make_unique<TDBColorGrid>();
    g->setModel(m);
    g->resize(320, 220);
    g->move(400, 400); // away from the pointer: no hover highlight
    // At 140 pixels per section, the second column leaves plenty of blank space to the right of
    // its single "x".
    g->horizontalHeader()->setDefaultSectionSize(140);
    g->show();
    // EXPECT, not ASSERT, because gtest's fatal assertions only compile in functions returning
    // void. Waiting for exposure makes the later grab paint the real rows.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(g.get()));
    return g;
}

// The colour painted in a row, near the right end of its second cell (the first holds the
// current cell, which the style marks).
QColor couleurLigne(TDBColorGrid& g, int row) {
    // grab renders the whole widget, frame and header included. visualRect is in viewport
    // coordinates, so the point is mapped to grid coordinates before the image is read.
    const QImage image = g.grab().toImage();
    const QRect cell = g.visualRect(g.model()->index(row, 1));
    const QPoint p = g.viewport()->mapTo(&g, QPoint(cell.right() - 8, cell.center().y()));
    return image.pixelColor(p);
}

void roue(QWidget* w, int delta) {
    const QPointF centre(w->width() / 2.0, w->height() / 2.0);
    // The angle delta is (0, delta): 120 is one standard notch, and a negative value turns towards
    // the user, scrolling down.
    QWheelEvent e(centre, w->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // The event goes synchronously to the scroll area's viewport, found by its object name, which
    // is where a real wheel turn over the rows would arrive.
    QApplication::sendEvent(testsupport::widget<QWidget>(w, QStringLiteral("qt_scrollarea_viewport")), &e);
}

} // namespace

using Grille = AppearanceTest;

TEST_F(Grille, OddRecordsTakeTheGridColourUnlessSelected) {
    const auto m = lignes(6);
    auto g = grille(m.get());
    const QColor fenetre = g->palette().color(QPalette::Base);
    const QColor defaut = rgb(0xD9FFD9);
    // Guards the loop below: if the window colour equalled the default grid colour, the
    // alternation check would pass whatever the grid painted.
    ASSERT_NE(fenetre, defaut);
    // Records 1, 3 and 5 (rows 0, 2, 4) in the grid colour; the others in the window colour.
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(couleurLigne(*g, row), row % 2 == 0 ? defaut : fenetre) << row;
    // Row 2 is record 3, an odd record. Once selected, it must show the selection colour instead
    // of the grid colour, while row 4, unselected, keeps it.
    g->selectRow(2);
    EXPECT_NE(couleurLigne(*g, 2), defaut);
    EXPECT_NE(couleurLigne(*g, 2), fenetre);
    EXPECT_EQ(couleurLigne(*g, 4), defaut);
}

TEST_F(Grille, CouleurLigneReachesEveryGridAndSurvivesARestart) {
    const auto m = lignes(4);
    // Two grids over one model: a colour chosen through g1 must reach g2 too, so the colour is a
    // shared setting, not per-grid state.
    auto g1 = grille(m.get());
    auto g2 = grille(m.get());
    ASSERT_EQ(g1->actionCouleurLigne()->text(), QStringLiteral("Couleur ligne"));

    // The scripted presenter answers the next colour dialog with 0x123456; presenter.initials
    // records the colour the dialog was opened with, which is the default grid colour.
    presenter.colours.push_back(0x123456);
    g1->actionCouleurLigne()->trigger();
    EXPECT_EQ(presenter.initials, std::vector<quint32>{0xD9FFD9});
    EXPECT_EQ(valeurs().couleurGrille(), rgb(0x123456));
    EXPECT_EQ(couleurLigne(*g2, 0), rgb(0x123456));
    EXPECT_EQ(couleurLigne(*g1, 2), rgb(0x123456));
    // Saved at once, as "$00BBGGRR".
    EXPECT_TRUE(contenu("color.ini").contains("ColorGrid=$00563412")) << contenu("color.ini").toStdString();
    EXPECT_TRUE(presenter.errors().isEmpty());

    // The next start reads it back.
    valeurs().setCouleurGrille(rgb(0xFFFFFF));
    valeurs().charge(folders.program);
    EXPECT_EQ(valeurs().couleurGrille(), rgb(0x123456));

    // Cancelled: nothing changes, nothing is written.
    const QByteArray avant = contenu("color.ini");
    presenter.colours.push_back(std::nullopt);
    // The slot is called directly on the second grid, with a nullopt answer standing for a
    // cancelled dialog.
    g2->CouleurLigneClick();
    EXPECT_EQ(valeurs().couleurGrille(), rgb(0x123456));
    EXPECT_EQ(contenu("color.ini"), avant);
}

TEST_F(Grille, ColourChoiceFailuresAreTold) {
    struct Cas {
        const char* nom;
        bool dialogueEnPanne;
        bool fichierEnDossier; // "color.ini" is a folder: the file cannot be opened
        bool grille;
        QString message;
    };
    // The expected messages are pinned exactly. The grid and focus versions differ in the accent
    // of "boîte" and in the case of the file name, so each path is checked on its own.
    const Cas cas[] = {
        {"grid dialog", true, false, true,
         QStringLiteral("Impossible de charger la boîte de dialogue de sélection de couleurs")},
        {"focus dialog", true, false, false,
         QStringLiteral("Impossible de charger la boite de dialogue de sélection de couleurs")},
        {"grid file", false, true, true,
         QStringLiteral("Erreur lors de l'ouverture du fichier \"Color.ini\"")},
        {"focus file", false, true, false,
         QStringLiteral("Erreur lors de l'ouverture du fichier \"color.ini\"")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case starts with no message shown, so errors() holds only this case's single
        // message.
        presenter.inner.shown.clear();
        presenter.dialogFails = c.dialogueEnPanne;
        if (c.fichierEnDossier) {
            // A folder is made where "color.ini" should be, so opening the file fails. A colour is
            // queued so the dialog succeeds and the failure comes from the save alone.
            ASSERT_TRUE(QDir().mkpath(fichier("color.ini")));
            presenter.colours.push_back(0x010203);
        }
        const QColor avant = c.grille ? valeurs().couleurGrille() : valeurs().couleurFocus();
        const bool ok = c.grille ? apparence::choisitCouleurGrille() : apparence::choisitCouleurFocus();
        EXPECT_FALSE(ok);
        EXPECT_EQ(presenter.errors(), QStringList{c.message});
        // Only a dialog failure promises an untouched value. After a file failure the in-memory
        // colour may already have changed, which is why charge reloads the settings at the end of
        // each case.
        if (c.dialogueEnPanne) {
            EXPECT_EQ(c.grille ? valeurs().couleurGrille() : valeurs().couleurFocus(), avant);
        }
        // The folder is removed and the dialog repaired so the next case fails only in its own
        // way.
        QDir(fichier("color.ini")).removeRecursively();
        presenter.dialogFails = false;
        valeurs().charge(folders.program);
    }
}

TEST_F(Grille, WheelScrollsOneLinePerNotch) {
    const auto m = lignes(100);
    auto g = grille(m.get());
    QScrollBar* barre = g->verticalScrollBar();
    // With 100 rows the bar's maximum is well above the few steps taken, so none of the expected
    // values below is clamped.
    ASSERT_GT(barre->maximum(), 10);
    // The scroll bar counts rows. Traced: -120 → 1, -240 → 3, +120 → 2, then two half notches of
    // -60 add up to one notch → 3.
    roue(g.get(), -120);
    EXPECT_EQ(barre->value(), 1);
    roue(g.get(), -240);
    EXPECT_EQ(barre->value(), 3);
    roue(g.get(), 120);
    EXPECT_EQ(barre->value(), 2);
    roue(g.get(), -60); // half a notch waits for the other half
    EXPECT_EQ(barre->value(), 2);
    roue(g.get(), -60);
    EXPECT_EQ(barre->value(), 3);
}

class GrilleDonnees : public DemoFolder {};

// recNo is 1-based and rows are 0-based: record 120 is row 119, and row 5 becomes record 6.
TEST_F(GrilleDonnees, CurrentRowFollowsTheHandleAndMovesIt) {
    store::Table& art = dm->TableArticle;
    art.first();
    binding::TableModel model(art,
                              QStringList{QStringLiteral("CODE_ARTICLE"), QStringLiteral("DESIGNATION")});
    TDBColorGrid g;
    g.setTableModel(&model);
    g.resize(400, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    EXPECT_EQ(g.currentIndex().row(), 0);

    art.setRecNo(120);
    EXPECT_EQ(g.currentIndex().row(), 119);
    g.setCurrentIndex(model.index(5, 1));
    EXPECT_EQ(art.recNo(), 6);

    // Several rows chosen by hand: their records, in row order; moving the handle keeps them.
    g.setSelectionMode(QAbstractItemView::ExtendedSelection);
    g.clearSelection();
    g.selectionModel()->select(model.index(40, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    g.selectionModel()->select(model.index(7, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    art.setRecNo(200);
    EXPECT_EQ(g.selectedBookmarks(),
              (QList<store::Table::Bookmark>{model.bookmarkAt(7), model.bookmarkAt(40)}));

    // A sample grid shows the view without moving the handle.
    g.setMovesHandle(false);
    g.setCurrentIndex(model.index(9, 0));
    EXPECT_EQ(art.recNo(), 200);
}
