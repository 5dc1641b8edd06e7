// The page view of the template designer: the mouse and the keys select, move and resize objects
// and bands through the document, one undo step per gesture; and a picture of the invoice.
#include "designer/DocumentConcepteur.h"
#include "designer/VuePage.h"

#include "tests/support/Captures.h"
#include "tests/support/Paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUndoStack>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Places shown as figures in failure messages rather than as bytes.
static void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "QRectF(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
static void PrintTo(const QPointF& p, std::ostream* os) {
    *os << "QPointF(" << p.x() << ", " << p.y() << ")";
}

namespace {

using concepteur::DocumentConcepteur;
using concepteur::RefObjet;
using concepteur::VuePage;

report::Objet texte(double x, double y, double l, double h, const QString& t) {
    report::Objet o;
    o.type = report::TypeObjet::Texte;
    o.x = x;
    o.y = y;
    o.largeur = l;
    o.hauteur = h;
    o.lignes = QStringList{t};
    return o;
}

report::Objet objet(report::TypeObjet type, double x, double y, double l, double h) {
    report::Objet o = texte(x, y, l, h, QString());
    o.type = type;
    o.lignes.clear();
    return o;
}

// A4 with 10 mm margins (a 190 mm wide band), a title band holding two texts side by side and a
// line under them, then a data band holding a frame.
report::Modele modeleEssai() {
    report::Modele m;
    m.titre = QStringLiteral("Essai");
    m.page.margeGauche = m.page.margeHaut = m.page.margeDroite = m.page.margeBas = 10;
    report::Bande titre;
    titre.type = report::TypeBande::Titre;
    titre.hauteur = 30;
    titre.objets = {texte(10, 5, 40, 8, QStringLiteral("Liste [TITRE]")), texte(60, 5, 40, 8, QStringLiteral("Le [DATE]")),
                    objet(report::TypeObjet::Ligne, 0, 20, 100, 0)};
    report::Bande donnees;
    donnees.type = report::TypeBande::Donnees;
    donnees.liaison = QStringLiteral("frDBDataSetArticle");
    donnees.hauteur = 20;
    report::Objet cadre = objet(report::TypeObjet::Cadre, 5, 2, 50, 10);
    cadre.rayon = 2;
    donnees.objets = {cadre};
    m.bandes = {titre, donnees};
    return m;
}

constexpr RefObjet kA{0, 0}, kB{0, 1}, kLigne{0, 2}, kCadre{1, 0};

void souris(QWidget& w, QEvent::Type type, QPoint p, Qt::KeyboardModifiers touches = Qt::NoModifier) {
    const Qt::MouseButton bouton = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons enfonces = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), w.mapToGlobal(QPointF(p)), bouton, enfonces, touches);
    QApplication::sendEvent(&w, &e);
}

void doubleClic(QWidget& w, QPoint p) {
    souris(w, QEvent::MouseButtonPress, p);
    souris(w, QEvent::MouseButtonRelease, p);
    souris(w, QEvent::MouseButtonDblClick, p);
    souris(w, QEvent::MouseButtonRelease, p);
}

void clic(QWidget& w, QPoint p, Qt::KeyboardModifiers touches = Qt::NoModifier) {
    souris(w, QEvent::MouseButtonPress, p, touches);
    souris(w, QEvent::MouseButtonRelease, p, touches);
}

// Pressed at de, moved there in a few steps, released at vers.
void glisse(QWidget& w, QPoint de, QPoint vers, Qt::KeyboardModifiers touches = Qt::NoModifier) {
    souris(w, QEvent::MouseButtonPress, de, touches);
    for (int i = 1; i <= 4; ++i)
        souris(w, QEvent::MouseMove, de + (vers - de) * i / 4, touches);
    souris(w, QEvent::MouseButtonRelease, vers, touches);
}

class VuePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.ouvreModele(modeleEssai(), QDir::temp().filePath(QStringLiteral("essai.frf")));
        // Ten pixels a millimetre, so that a millimetre distance is a whole number of pixels.
        vue.setZoom(10.0 / (vue.logicalDpiX() / 25.4));
        vue.resize(vue.sizeHint());
        vue.setGrille(1, true);
    }
    // Where a point of a band is, from its place in millimetres.
    QPoint en(int bande, double x, double y) const { return vue.versEcran(bande, QPointF(x, y)); }
    QPoint ecart(double dxMm, double dyMm) const {
        return QPoint(int(std::lround(dxMm * vue.pixelsParMm())), int(std::lround(dyMm * vue.pixelsParMm())));
    }
    QRectF rect(RefObjet r) const {
        const report::Objet* o = doc.objet(r);
        return o ? QRectF(o->x, o->y, o->largeur, o->hauteur) : QRectF();
    }
    std::vector<RefObjet> selection() const { return doc.selection(); }

    DocumentConcepteur doc;
    VuePage vue{doc};
};

TEST_F(VuePageTest, SesMesuresSuiventLeZoom) {
    EXPECT_EQ(vue.objectName(), QStringLiteral("VuePage"));
    EXPECT_NEAR(vue.pixelsParMm(), 10.0, 1e-9);
    // The whole A4 sheet fits in the size it asks for, at any zoom.
    EXPECT_GE(vue.sizeHint().width(), 2100);
    EXPECT_GE(vue.sizeHint().height(), 2970);
    vue.setZoom(vue.zoom() / 2);
    EXPECT_GE(vue.sizeHint().width(), 1050);
    EXPECT_LT(vue.sizeHint().width(), 1300);
    // A millimetre apart on the page is pixelsParMm apart on the screen.
    EXPECT_NEAR(en(0, 100, 0).x() - en(0, 0, 0).x(), 100 * vue.pixelsParMm(), 1);
}

TEST_F(VuePageTest, VersEcranEtBandeEnSAccordent) {
    for (int b = 0; b < 2; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(vue.bandeEn(en(b, 1, 1)), b);
        EXPECT_EQ(vue.bandeEn(en(b, 189, doc.modele().bandes[size_t(b)].hauteur - 0.5)), b);
    }
    // The data band comes under the title band, after its caption.
    EXPECT_GT(en(1, 0, 0).y(), en(0, 0, 30).y());
    EXPECT_EQ(vue.bandeEn(en(1, 0, 0) - QPoint(0, 2)), 1) << "the caption strip belongs to its band";
    EXPECT_EQ(vue.bandeEn(en(0, -5, 5)), -1) << "the left margin";
    EXPECT_EQ(vue.bandeEn(en(1, 50, 40)), -1) << "under the last band";
    EXPECT_EQ(vue.bandeEn(QPoint(2, 2)), -1);
    EXPECT_EQ(vue.versEcran(7, QPointF(1, 1)), QPoint());
}

TEST_F(VuePageTest, UnClicChoisitLObjetEtSaBande) {
    clic(vue, en(1, 20, 5));
    EXPECT_EQ(selection(), std::vector<RefObjet>{kCadre});
    EXPECT_EQ(doc.bandeCourante(), 1);
    clic(vue, en(0, 30, 9));
    EXPECT_EQ(selection(), std::vector<RefObjet>{kA});
    EXPECT_EQ(doc.bandeCourante(), 0);
    // The line is taken a few pixels off.
    clic(vue, en(0, 50, 20) + QPoint(0, 2));
    EXPECT_EQ(selection(), std::vector<RefObjet>{kLigne});
    // A band's empty area: that band, and nothing selected.
    clic(vue, en(1, 150, 15));
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(doc.bandeCourante(), 1);
    EXPECT_EQ(doc.pile().count(), 0) << "selecting changes nothing";
}

TEST_F(VuePageTest, CtrlClicAjouteOuRetire) {
    clic(vue, en(0, 30, 9));
    clic(vue, en(0, 80, 9), Qt::ControlModifier);
    EXPECT_EQ(selection(), (std::vector<RefObjet>{kA, kB}));
    clic(vue, en(1, 20, 5), Qt::ControlModifier);
    EXPECT_EQ(selection(), (std::vector<RefObjet>{kA, kB, kCadre}));
    clic(vue, en(0, 30, 9), Qt::ControlModifier);
    EXPECT_EQ(selection(), (std::vector<RefObjet>{kB, kCadre}));
    // A plain click on one of several selects it alone.
    clic(vue, en(0, 80, 9));
    EXPECT_EQ(selection(), std::vector<RefObjet>{kB});
}

TEST_F(VuePageTest, UnRectangleTireChoisitCeQuIlTouche) {
    // Round both texts, above the line.
    glisse(vue, en(0, 2, 1), en(0, 120, 15));
    EXPECT_EQ(selection(), (std::vector<RefObjet>{kA, kB}));
    // Ctrl adds to what is selected: the level line is taken though it has no height.
    glisse(vue, en(0, 150, 18), en(0, 90, 22), Qt::ControlModifier);
    EXPECT_EQ(selection(), (std::vector<RefObjet>{kA, kB, kLigne}));
    // Without Ctrl it starts afresh.
    glisse(vue, en(1, 1, 1), en(1, 10, 5));
    EXPECT_EQ(selection(), std::vector<RefObjet>{kCadre});
    EXPECT_EQ(doc.pile().count(), 0);
}

struct CasGlisse {
    const char* nom;
    bool magnetisme;
    double pas;
    double dx, dy;        // how far the mouse goes, mm
    double x, y;          // where the first text lands
};

class GlisseObjet : public VuePageTest, public ::testing::WithParamInterface<CasGlisse> {};

TEST_P(GlisseObjet, DeplaceEnUnSeulPasAnnulable) {
    const CasGlisse c = GetParam();
    vue.setGrille(c.pas, c.magnetisme);
    const QPoint de = en(0, 25, 8); // inside the first text (10, 5, 40 x 8)
    glisse(vue, de, de + ecart(c.dx, c.dy));
    EXPECT_EQ(rect(kA), QRectF(c.x, c.y, 40, 8));
    EXPECT_EQ(rect(kB), QRectF(60, 5, 40, 8)) << "only the selected object moves";
    EXPECT_EQ(doc.pile().count(), 1);
    doc.pile().undo();
    EXPECT_EQ(rect(kA), QRectF(10, 5, 40, 8));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, GlisseObjet,
    ::testing::Values(CasGlisse{"aimant_1mm", true, 1, 12.3, 4.6, 22, 10}, CasGlisse{"aimant_5mm", true, 5, 12.3, 3.2, 20, 10},
                      CasGlisse{"aimant_vers_haut_gauche", true, 2, -7.4, -3.1, 2, 2},
                      CasGlisse{"sans_aimant", false, 5, 12.3, 4.6, 22.3, 9.6},
                      CasGlisse{"bute_au_bord_droit", true, 1, 300, 0, 150, 5},
                      CasGlisse{"bute_en_haut", false, 1, 0, -40, 10, 0}),
    [](const auto& cas) { return std::string(cas.param.nom); });

TEST_F(VuePageTest, PlusieursObjetsBougentEnsemble) {
    clic(vue, en(0, 30, 9));
    clic(vue, en(0, 80, 9), Qt::ControlModifier);
    const QPoint de = en(0, 80, 9);
    glisse(vue, de, de + ecart(5, 10));
    EXPECT_EQ(rect(kA), QRectF(15, 15, 40, 8));
    EXPECT_EQ(rect(kB), QRectF(65, 15, 40, 8));
    EXPECT_EQ(selection(), (std::vector<RefObjet>{kA, kB})) << "a drag keeps the selection";
    EXPECT_EQ(doc.pile().count(), 1);
    doc.pile().undo();
    EXPECT_EQ(rect(kA), QRectF(10, 5, 40, 8));
    EXPECT_EQ(rect(kB), QRectF(60, 5, 40, 8));
}

TEST_F(VuePageTest, UnGlissementTropCourtNeDeplaceRien) {
    const QPoint de = en(0, 25, 8);
    glisse(vue, de, de + QPoint(1, 1));
    EXPECT_EQ(rect(kA), QRectF(10, 5, 40, 8));
    EXPECT_EQ(doc.pile().count(), 0);
    EXPECT_EQ(selection(), std::vector<RefObjet>{kA});
}

TEST_F(VuePageTest, LesFlechesDeplacentDuPasDeLaGrille) {
    vue.setGrille(2, true);
    clic(vue, en(0, 30, 9));
    QTest::keyClick(&vue, Qt::Key_Right);
    EXPECT_EQ(rect(kA).topLeft(), QPointF(12, 5));
    QTest::keyClick(&vue, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(rect(kA).topLeft(), QPointF(12, 5.5));
    QTest::keyClick(&vue, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&vue, Qt::Key_Up);
    EXPECT_EQ(rect(kA).topLeft(), QPointF(11.5, 3.5));
    EXPECT_EQ(rect(kB).topLeft(), QPointF(60, 5));
    // Both selected: both move.
    clic(vue, en(0, 80, 9), Qt::ControlModifier);
    QTest::keyClick(&vue, Qt::Key_Right);
    EXPECT_EQ(rect(kA).topLeft(), QPointF(13.5, 3.5));
    EXPECT_EQ(rect(kB).topLeft(), QPointF(62, 5));
    while (doc.pile().canUndo())
        doc.pile().undo();
    EXPECT_EQ(doc.modele(), modeleEssai());
}

TEST_F(VuePageTest, SupprEffaceEtCopierCollerDuplique) {
    clic(vue, en(0, 30, 9));
    QTest::keyClick(&vue, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&vue, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc.modele().bandes[0].objets.size(), 4u);
    EXPECT_EQ(rect({0, 3}), QRectF(12, 7, 40, 8)) << "pasted beside the original";
    EXPECT_EQ(selection(), (std::vector<RefObjet>{RefObjet{0, 3}}));
    QTest::keyClick(&vue, Qt::Key_Delete);
    EXPECT_EQ(doc.modele().bandes[0].objets.size(), 3u);
    clic(vue, en(0, 30, 9));
    clic(vue, en(0, 80, 9), Qt::ControlModifier);
    QTest::keyClick(&vue, Qt::Key_Delete);
    ASSERT_EQ(doc.modele().bandes[0].objets.size(), 1u);
    EXPECT_EQ(doc.modele().bandes[0].objets[0].type, report::TypeObjet::Ligne);
    doc.pile().undo();
    EXPECT_EQ(doc.modele().bandes[0].objets.size(), 3u);
}

struct CasPoignee {
    const char* nom;
    double px, py; // the handle, mm in the band
    double dx, dy; // the drag, mm
    QRectF attendu;
};

class PoigneeObjet : public VuePageTest, public ::testing::WithParamInterface<CasPoignee> {};

TEST_P(PoigneeObjet, RedimensionneEnUnPas) {
    const CasPoignee c = GetParam();
    clic(vue, en(0, 30, 9));
    const QPoint de = en(0, c.px, c.py);
    glisse(vue, de, de + ecart(c.dx, c.dy));
    EXPECT_EQ(rect(kA), c.attendu);
    EXPECT_EQ(doc.pile().count(), 1);
    doc.pile().undo();
    EXPECT_EQ(rect(kA), QRectF(10, 5, 40, 8));
}

// The first text is at (10, 5), 40 x 8 mm; grid 1 mm with the magnet.
INSTANTIATE_TEST_SUITE_P(
    Cas, PoigneeObjet,
    ::testing::Values(CasPoignee{"coin_bas_droit", 50, 13, 5.3, 2.2, QRectF(10, 5, 45, 10)},
                      CasPoignee{"cote_gauche", 10, 9, -3.4, 6, QRectF(7, 5, 43, 8)},
                      CasPoignee{"haut", 30, 5, 7, -2.2, QRectF(10, 3, 40, 10)},
                      CasPoignee{"jamais_retourne", 50, 9, -60, 0, QRectF(10, 5, 0.5, 8)}),
    [](const auto& cas) { return std::string(cas.param.nom); });

TEST_F(VuePageTest, LeBoutDUneLigneLaRaccourcit) {
    clic(vue, en(0, 50, 20));
    ASSERT_EQ(selection(), std::vector<RefObjet>{kLigne});
    glisse(vue, en(0, 100, 20), en(0, 80, 20));
    EXPECT_EQ(rect(kLigne), QRectF(0, 20, 80, 0));
    // The start, pulled down and right: the line slants from there to its end.
    glisse(vue, en(0, 0, 20), en(0, 10, 25));
    EXPECT_EQ(rect(kLigne), QRectF(10, 25, 70, -5));
    EXPECT_EQ(doc.pile().count(), 2);
}

TEST_F(VuePageTest, LeBordDUneBandeChangeSaHauteur) {
    const int yDonnees = en(1, 0, 0).y();
    // Just under the title band's bottom edge, dragged down 7.4 mm: 37 mm on the 1 mm grid.
    const QPoint bord = en(0, 120, 30) + QPoint(0, 1);
    glisse(vue, bord, bord + ecart(0, 7.4));
    EXPECT_EQ(doc.modele().bandes[0].hauteur, 37);
    EXPECT_EQ(doc.modele().bandes[0].objets.size(), 3u);
    EXPECT_EQ(doc.pile().count(), 1);
    EXPECT_EQ(en(1, 0, 0).y(), yDonnees + ecart(0, 7).y()) << "the bands under it move down";
    // Never below a millimetre.
    glisse(vue, en(1, 120, 20) + QPoint(0, 1), en(1, 120, -50));
    EXPECT_EQ(doc.modele().bandes[1].hauteur, 1);
    // Never taller than the page's printable height (297 - 20 mm).
    glisse(vue, en(1, 120, 1) + QPoint(0, 1), en(1, 120, 400));
    EXPECT_EQ(doc.modele().bandes[1].hauteur, 277);
    doc.pile().undo();
    doc.pile().undo();
    doc.pile().undo();
    EXPECT_EQ(doc.modele(), modeleEssai());
}

TEST_F(VuePageTest, DoubleClicSurUnTexteOuUnTitreDeBande) {
    QSignalSpy textes(&vue, &VuePage::editeTexte);
    QSignalSpy bandes(&vue, &VuePage::editeBande);
    doubleClic(vue, en(0, 80, 9));
    ASSERT_EQ(textes.count(), 1);
    EXPECT_EQ(textes.at(0).at(0).toInt(), 0);
    EXPECT_EQ(textes.at(0).at(1).toInt(), 1);
    doubleClic(vue, en(1, 20, 5));
    EXPECT_EQ(textes.count(), 1) << "a frame has no text to edit";
    // The caption strip of the data band, just over its area.
    doubleClic(vue, en(1, 100, 0) - QPoint(0, 5));
    ASSERT_EQ(bandes.count(), 1);
    EXPECT_EQ(bandes.at(0).at(0).toInt(), 1);
    doubleClic(vue, en(1, 150, 15));
    EXPECT_EQ(bandes.count(), 1) << "the band's area is not its caption";
    EXPECT_EQ(doc.pile().count(), 0);
}

TEST_F(VuePageTest, EchapAbandonneLeGlissementEtCtrlAChoisitLaBande) {
    const QPoint de = en(0, 25, 8);
    souris(vue, QEvent::MouseButtonPress, de);
    souris(vue, QEvent::MouseMove, de + ecart(20, 5));
    QTest::keyClick(&vue, Qt::Key_Escape);
    souris(vue, QEvent::MouseButtonRelease, de + ecart(20, 5));
    EXPECT_EQ(rect(kA), QRectF(10, 5, 40, 8));
    EXPECT_EQ(doc.pile().count(), 0);
    QTest::keyClick(&vue, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selection(), (std::vector<RefObjet>{kA, kB, kLigne}));
}

TEST_F(VuePageTest, UnAnnulerPendantLeGlissementLeLaisseSansEffet) {
    // The model changes under a drag (undo from the keyboard): the drag is dropped.
    clic(vue, en(0, 30, 9));
    QTest::keyClick(&vue, Qt::Key_Right);
    const QPoint de = en(0, 26, 8);
    souris(vue, QEvent::MouseButtonPress, de);
    souris(vue, QEvent::MouseMove, de + ecart(10, 0));
    doc.pile().undo();
    souris(vue, QEvent::MouseButtonRelease, de + ecart(10, 0));
    EXPECT_EQ(rect(kA), QRectF(10, 5, 40, 8));
    EXPECT_EQ(doc.pile().index(), 0);
}

TEST(VuePageCapture, LaFactureCommeUnConcepteur) {
    QString chemin = binDir() + QStringLiteral("/templates/facture.frf");
    ASSERT_TRUE(QFile::exists(chemin)) << chemin.toStdString();
    DocumentConcepteur doc;
    doc.ouvre(chemin);
    QScrollArea zone;
    zone.setWidgetResizable(true);
    auto* vue = new VuePage(doc);
    zone.setWidget(vue);
    zone.resize(testsupport::kEcran);
    vue->setGrille(1, true);
    vue->setZoom(1.0);
    zone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&zone));
    // Two texts selected in the title band.
    doc.selectionne({RefObjet{1, 7}, RefObjet{1, 9}});
    ASSERT_EQ(doc.selection().size(), 2u);
    zone.verticalScrollBar()->setValue(vue->versEcran(0, QPointF(0, 0)).y() - 70);
    testsupport::captureEcran(zone, QStringLiteral("VuePage.png"));
    EXPECT_GT(vue->height(), zone.viewport()->height()) << "the sheet scrolls";
}

} // namespace
