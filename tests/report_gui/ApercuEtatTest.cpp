// The preview window: its controls, page navigation, zoom, finding text, saving and opening.
#include "core/report/FichierEtat.h"
#include "core/report/gui/TApercuEtat.h"
#include "tests/report_gui/PagesExemple.h"
#include "tests/support/Captures.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempDir.h"
#include "tests/support/Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using report::FeuillesApercu;

class ApercuTest : public ::testing::Test {
protected:
    ScriptedPresenter presenter;
    TempDir tmp;
    QPointer<TApercuEtat> w;

    // The window is shown and the test waits until it is exposed, so the viewport size, the fits
    // and the scroll bar ranges that the tests measure are the real ones.
    ApercuTest() {
        w = new TApercuEtat(pagesExemple());
        w->resize(1000, 900);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    // A close with WA_DeleteOnClose can destroy the window first; the QPointer is then null, and
    // deleting null does nothing.
    ~ApercuTest() override { delete w; }

    // Looks up the window's child by object name and type; every control name in these tests goes
    // through it.
    template <class T> T* enfant(const char* nom) {
        return testsupport::widget<T>(w, QString::fromLatin1(nom));
    }
    void clique(const char* nom) { enfant<QToolButton>(nom)->click(); }
    QString label() { return enfant<QLabel>("LabelPage")->text(); }
    FeuillesApercu* f() { return w->feuilles(); }
    // The sheet's width in pixels at a zoom.
    int largeurA(double zoom) { return qRound(210.0 * zoom / 100.0 * f()->logicalDpiX() / 25.4); }
};

TEST_F(ApercuTest, OpensAsAWindowOfItsOwnWithItsControls) {
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Liste des articles"));
    // Every control is there with its type: a missing one fails the test.
    for (const char* nom :
         {"BoutonPageEntiere", "BoutonLargeurPage", "Bouton100", "BoutonZoomPlus", "BoutonZoomMoins",
          "BoutonPremiere", "BoutonPrecedente", "BoutonSuivante", "BoutonDerniere", "BoutonOuvrir",
          "BoutonEnregistrer", "BoutonImprimer", "BoutonRechercher", "BoutonFermer"})
        enfant<QToolButton>(nom);
    enfant<QComboBox>("ComboZoom");
    enfant<QLineEdit>("EditRecherche");
    // The spin box runs from 1 to the page count, and pagesExemple has three pages.
    EXPECT_EQ(enfant<QSpinBox>("SpinPage")->minimum(), 1);
    EXPECT_EQ(enfant<QSpinBox>("SpinPage")->maximum(), 3);
    EXPECT_EQ(label(), QStringLiteral("Page 1 / 3"));
    EXPECT_EQ(enfant<FeuillesApercu>("FeuillesApercu"), f());

    // Fermer closes the window, and with WA_DeleteOnClose the widget is deleted later. Flushing
    // the deferred deletes makes that happen now, so the QPointer can be checked for null.
    clique("BoutonFermer");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// One navigation step: a label for failure messages, the action run on the window, and the page
// expected afterwards.
struct Pas {
    const char* quoi;
    std::function<void(ApercuTest&, TApercuEtat&)> fait;
    int page; // 1-based, as the label shows it
};

// Each parameter is a whole path of steps run on one window. Each expected page therefore depends
// on the steps before it in the same vector.
class NavigationTest : public ApercuTest, public ::testing::WithParamInterface<std::vector<Pas>> {};

TEST_P(NavigationTest, GoesToThePageAndSaysWhichOne) {
    clique("Bouton100"); // sheets taller than the view: each page has its own scroll position
    for (const Pas& pas : GetParam()) {
        pas.fait(*this, *w);
        // The label and spin box count from 1, while pageCourante counts from 0, hence the
        // pas.page - 1 below.
        EXPECT_EQ(label(), QStringLiteral("Page %1 / 3").arg(pas.page)) << pas.quoi;
        EXPECT_EQ(enfant<QSpinBox>("SpinPage")->value(), pas.page) << pas.quoi;
        EXPECT_EQ(f()->pageCourante(), pas.page - 1) << pas.quoi;
    }
}

// The lambda keeps only the button name and finds the button on the window it is given when the
// step runs.
Pas clic(const char* nom, int page) {
    return Pas{nom,
               [nom](ApercuTest&, TApercuEtat& w) {
                   testsupport::widget<QToolButton>(&w, QString::fromLatin1(nom))->click();
               },
               page};
}

// The key goes straight to the sheets widget, so it is handled there whatever widget has focus.
Pas touche(const char* quoi, Qt::Key k, int page) {
    return Pas{quoi, [k](ApercuTest&, TApercuEtat& w) { QTest::keyClick(w.feuilles(), k); }, page};
}

// The button path also checks the ends: Suivante on page 3 stays on 3, and Precedente on page 1
// stays on 1.
INSTANTIATE_TEST_SUITE_P(Chemins, NavigationTest,
                         ::
                             testing::Values(std::vector<Pas>{clic("BoutonSuivante", 2),
                                                              clic("BoutonSuivante", 3),
                                                              clic("BoutonSuivante", 3),
                                                              clic("BoutonPrecedente", 2),
                                                              clic("BoutonPremiere", 1),
                                                              clic("BoutonPrecedente", 1),
                                                              clic("BoutonDerniere", 3)},
                                             std::vector<Pas>{touche("PageDown", Qt::Key_PageDown, 2),
                                                              touche("End", Qt::Key_End, 3),
                                                              touche("PageUp", Qt::Key_PageUp, 2),
                                                              touche("Home", Qt::Key_Home, 1)},
                                             std::vector<Pas>{Pas{"numéro tapé",
                                                                  [](ApercuTest&, TApercuEtat& w) {
                                                                      // Setting the spin box's value alone must move the
                                                                      // view and the label to page 3.
                                                                      testsupport::widget<QSpinBox>(
                                                                          &w, QStringLiteral("SpinPage"))
                                                                          ->setValue(3);
                                                                  },
                                                                  3},
                                                              // Scrolling by hand into the second sheet makes
                                                              // it the current page.
                                                              Pas{"défilement",
                                                                  [](ApercuTest&, TApercuEtat& w) {
                                                                      // This goes past the first sheet and the two 12 px
                                                                      // gaps around it, then 50 px into the second sheet.
                                                                      // If the first sheet is 1000 px tall, the bar goes
                                                                      // to 1074.
                                                                      const int haut = w.feuilles()
                                                                                           ->tailleFeuille(0)
                                                                                           .height() +
                                                                                       2 * 12 + 50;
                                                                      w.feuilles()
                                                                          ->verticalScrollBar()
                                                                          ->setValue(haut);
                                                                  },
                                                                  2},
                                                              Pas{"défilement au début",
                                                                  [](ApercuTest&, TApercuEtat& w) {
                                                                      w.feuilles()
                                                                          ->verticalScrollBar()
                                                                          ->setValue(0);
                                                                  },
                                                                  1}}),
                         [](const ::testing::TestParamInfo<std::vector<Pas>>& cas) {
                             // The names follow the order of the three vectors in Values above.
                             return std::string(cas.index == 0   ? "Boutons"
                                                : cas.index == 1 ? "Touches"
                                                                 : "NumeroEtDefilement");
                         });

TEST_F(ApercuTest, GoingToAPageScrollsItIntoView) {
    clique("Bouton100");
    QScrollBar* barre = f()->verticalScrollBar();
    clique("BoutonSuivante");
    const int page2 = barre->value();
    // Page 2's scroll position must be past half the first sheet, so the view has really moved
    // down to the second sheet.
    EXPECT_GT(page2, f()->tailleFeuille(0).height() / 2);
    clique("BoutonSuivante");
    EXPECT_GT(barre->value(), page2);
    clique("BoutonPremiere");
    // Going back to the first page puts the scroll bar at its top, not just somewhere on page 1.
    EXPECT_EQ(barre->value(), 0);
}

TEST_F(ApercuTest, ZoomChangesTheSheetSize) {
    clique("Bouton100");
    EXPECT_EQ(f()->zoom(), 100);
    EXPECT_EQ(f()->tailleFeuille(0).width(), largeurA(100));
    EXPECT_EQ(enfant<QComboBox>("ComboZoom")->currentText(), QStringLiteral("100 %"));

    // One step up from 100 gives 125; two steps down from there give 80, through 100.
    clique("BoutonZoomPlus");
    EXPECT_EQ(f()->zoom(), 125);
    EXPECT_EQ(f()->tailleFeuille(0).width(), largeurA(125));
    clique("BoutonZoomMoins");
    clique("BoutonZoomMoins");
    EXPECT_EQ(f()->zoom(), 80);
    // The sheet checked is the third one, so the zoom applies to every sheet, not only the first.
    EXPECT_EQ(f()->tailleFeuille(2).width(), largeurA(80));

    // Typed into the combo, with or without the sign; kept within the limits.
    QComboBox* combo = enfant<QComboBox>("ComboZoom");
    // 1000 is clamped to 500. The text "abc" cannot be read as a number, so the zoom stays at the
    // 500 just set and the combo shows "500 %".
    for (const auto& [tape, attendu] :
         std::vector<std::pair<QString, double>>{{QStringLiteral("50"), 50},
                                                 {QStringLiteral("150 %"), 150},
                                                 {QStringLiteral("1000"), 500},
                                                 {QStringLiteral("abc"), 500}}) {
        combo->setEditText(tape);
        // The typed text only takes effect once Return is pressed in the combo's line edit.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(f()->zoom(), attendu) << tape.toStdString();
        EXPECT_EQ(combo->currentText(), QStringLiteral("%1 %").arg(attendu));
    }
    EXPECT_EQ(f()->tailleFeuille(0).width(), largeurA(500));
}

TEST_F(ApercuTest, FittingFollowsTheWindow) {
    const QSize vue = f()->viewport()->size();
    clique("BoutonPageEntiere");
    QSize s = f()->tailleFeuille(0);
    // Fitting the whole page sizes the sheet by height: the viewport height less a 12 px gap above
    // and below, within 1 px of rounding.
    EXPECT_LE(s.height(), vue.height() - 2 * 12 + 1);
    EXPECT_GE(s.height(), vue.height() - 2 * 12 - 1);
    EXPECT_LT(s.width(), vue.width());

    // Fitting the width makes the sheet as wide as the viewport less both side gaps, so its height
    // then overflows the view.
    clique("BoutonLargeurPage");
    EXPECT_NEAR(f()->tailleFeuille(0).width(), vue.width() - 2 * 12, 1);
    EXPECT_GT(f()->tailleFeuille(0).height(), vue.height());

    // The fit holds as the window changes size; a chosen zoom does not.
    w->resize(600, 900);
    // Letting the resize events through is what makes the fitted width follow the new viewport.
    QCoreApplication::processEvents();
    EXPECT_NEAR(f()->tailleFeuille(0).width(), f()->viewport()->width() - 2 * 12, 1);
    // Choosing 100 drops the fit, so the next resize leaves the sheet at its 100 % width.
    clique("Bouton100");
    w->resize(700, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(f()->tailleFeuille(0).width(), largeurA(100));
}

TEST_F(ApercuTest, FindGoesToTheTextFromTheCurrentPage) {
    QLineEdit* edit = enfant<QLineEdit>("EditRecherche");
    edit->setText(QStringLiteral("clou"));
    clique("BoutonRechercher");
    // The search starts on page 1, the page in view, and the first "clou" is on page 2. The window
    // goes to that page and highlights it: page index 1, at the rectangle given in page
    // coordinates.
    EXPECT_EQ(label(), QStringLiteral("Page 2 / 3"));
    EXPECT_EQ(f()->pageSurlignee(), 1);
    EXPECT_EQ(f()->rectSurligne(), QRectF(20, 40, 80, 6));
    // Enter finds the next one.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(f()->pageSurlignee(), 1);
    EXPECT_EQ(f()->rectSurligne(), QRectF(20, 140, 80, 6));
    // Both searches found something, so no message may have been shown yet.
    EXPECT_TRUE(presenter.shown.empty());
    clique("BoutonRechercher");
    // A third search finds nothing more after the second match. It says so once, and the highlight
    // is cleared to page -1.
    EXPECT_EQ(presenter.texts(QStringLiteral("info")), QStringList{QStringLiteral("Texte introuvable.")});
    EXPECT_EQ(f()->pageSurlignee(), -1);

    // The heading of every page: found on the page in view first.
    presenter.shown.clear();
    clique("BoutonDerniere");
    edit->setText(QStringLiteral("LISTE DES"));
    clique("BoutonRechercher");
    // The heading is found on page 3, the page in view, because the search starts there rather
    // than on page 1.
    EXPECT_EQ(f()->pageSurlignee(), 2);
    EXPECT_EQ(f()->rectSurligne(), QRectF(15, 12, 180, 9));
    clique("BoutonPremiere");
    edit->setText(QStringLiteral("vis à"));
    clique("BoutonRechercher");
    // From page 1 the search moves on page by page and reaches page 3 without saying anything.
    EXPECT_EQ(label(), QStringLiteral("Page 3 / 3"));
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(ApercuTest, TextThatIsNowhereIsSaid) {
    clique("BoutonSuivante");
    enfant<QLineEdit>("EditRecherche")->setText(QStringLiteral("Perceuse"));
    clique("BoutonRechercher");
    EXPECT_EQ(presenter.texts(QStringLiteral("info")), QStringList{QStringLiteral("Texte introuvable.")});
    // A failed search leaves the view on the page it was on.
    EXPECT_EQ(label(), QStringLiteral("Page 2 / 3"));
    // Texts before the current page are not looked at.
    presenter.shown.clear();
    enfant<QLineEdit>("EditRecherche")->setText(QStringLiteral("Marteau"));
    clique("BoutonRechercher");
    EXPECT_EQ(presenter.texts(QStringLiteral("info")), QStringList{QStringLiteral("Texte introuvable.")});
}

TEST_F(ApercuTest, ASavedPreparedReportOpensAgainAsItWas) {
    const QString chemin = tmp.file(QStringLiteral("articles.bvr"));
    // The file dialog's answers are queued in presenter.files, one for each dialog in the order
    // they are asked.
    presenter.files << chemin;
    clique("BoutonEnregistrer");
    ASSERT_TRUE(QFile::exists(chemin));
    EXPECT_TRUE(presenter.shown.empty());

    // An empty prepared report gives an empty window, showing "Page 0 / 0" before anything is
    // opened.
    QPointer<TApercuEtat> autre = new TApercuEtat(report::PagesEtat{});
    autre->show();
    EXPECT_EQ(testsupport::widget<QLabel>(autre, QStringLiteral("LabelPage"))->text(),
              QStringLiteral("Page 0 / 0"));
    presenter.files << chemin;
    // The slot is called directly rather than through the child button.
    autre->BoutonOuvrirClick();
    // The reopened pages must have the same text as the pages saved, and the title must come back
    // from the file.
    EXPECT_EQ(autre->pages().texte(), pagesExemple().texte());
    EXPECT_EQ(autre->windowTitle(), QStringLiteral("Liste des articles"));
    EXPECT_EQ(testsupport::widget<QLabel>(autre, QStringLiteral("LabelPage"))->text(),
              QStringLiteral("Page 1 / 3"));
    EXPECT_TRUE(presenter.shown.empty());
    delete autre;
}

TEST_F(ApercuTest, ADamagedPreparedReportIsSaidAndTheShownOneStays) {
    const QString chemin = tmp.file(QStringLiteral("abime.bvr"));
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"format":"bramvale-etat-prepare","version":1,"titre":"X","pages":[{"taille":[210,)");
    }
    clique("BoutonSuivante");
    presenter.files << chemin;
    clique("BoutonOuvrir");
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].startsWith(
        QStringLiteral("Le fichier \"%1\" est endommagé").arg(QDir::toNativeSeparators(chemin))))
        << erreurs[0].toStdString();
    // After the error the old pages and the page in view (2) stay as they were.
    EXPECT_EQ(w->pages().texte(), pagesExemple().texte());
    EXPECT_EQ(label(), QStringLiteral("Page 2 / 3"));
}

// One export case: the name chosen in the dialog, the file expected on disk, and a marker looked
// for in its first 4096 bytes.
struct Export {
    const char* nom;
    const char* fichier;  // as chosen
    const char* ecrit;    // the file written, or "" for none
    const char* contient; // in its first bytes
};

class ExportTest : public ApercuTest, public ::testing::WithParamInterface<Export> {};

TEST_P(ExportTest, TheExtensionChoosesTheForm) {
    const Export& e = GetParam();
    presenter.files << tmp.file(QString::fromUtf8(e.fichier));
    clique("BoutonEnregistrer");
    // An empty expected file means the extension is refused: exactly one error is shown and
    // nothing is written in the folder.
    if (*e.ecrit == '\0') {
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1u);
        EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
        return;
    }
    EXPECT_TRUE(presenter.shown.empty());
    QFile f(tmp.file(QString::fromUtf8(e.ecrit)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the first 4096 bytes are read, enough to hold a header such as "%PDF" or the format
    // name of a prepared report.
    EXPECT_TRUE(f.read(4096).contains(e.contient));
}

INSTANTIATE_TEST_SUITE_P(
    Formes, ExportTest,
    ::testing::Values(Export{"Pdf", "liste.pdf", "liste.pdf", "%PDF"},
                      Export{"PdfMajuscules", "LISTE.PDF", "LISTE.PDF", "%PDF"},
                      Export{"SansExtension", "liste", "liste.pdf", "%PDF"},
                      Export{"Csv", "liste.csv", "liste.csv", "Marteau"},
                      Export{"EtatPrepare", "liste.bvr", "liste.bvr", "bramvale-etat-prepare"},
                      Export{"AutreExtension", "liste.txt", "", ""}),
    [](const ::testing::TestParamInfo<Export>& cas) { return std::string(cas.param.nom); });

TEST_F(ApercuTest, CancellingTheFileDialogsDoesNothing) {
    // Two empty answers, one for the save dialog and one for the open dialog, stand for cancelling
    // both.
    presenter.files << QString() << QString();
    clique("BoutonEnregistrer");
    clique("BoutonOuvrir");
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
    // Cancelling the open dialog keeps the three pages already shown.
    EXPECT_EQ(w->pages().pages.size(), 3u);
}

TEST_F(ApercuTest, Screenshot) {
    clique("BoutonLargeurPage");
    enfant<QLineEdit>("EditRecherche")->setText(QStringLiteral("Tournevis"));
    clique("BoutonRechercher");
    QCoreApplication::processEvents();
    const QImage image = w->grab().toImage();
    const QString dossier = testsupport::dossierCaptures();
    EXPECT_TRUE(image.save(dossier + QStringLiteral("/report-preview.png")));
    // Grey around the sheets, white paper inside the first one's margin.
    const QWidget* vue = f()->viewport();
    // x = 4 lies in the 12 px side gap, since fitting the width leaves 12 px on each side. The
    // point is grey however far the search has scrolled.
    const QPoint fond = vue->mapTo(w.data(), QPoint(4, 4));
    // The point lies 6 px inside the first sheet's corner, moved up by the scroll offset. With the
    // bar at 0 it is (18, 18).
    const QPoint papier = vue->mapTo(w.data(), QPoint(12 + 6, 12 + 6 - f()->verticalScrollBar()->value()));
    EXPECT_EQ(image.pixelColor(fond), QColor(128, 128, 128));
    // Once the bar is at 12 or more, the point moves up into the gap above the sheet or out of the
    // view, so the paper colour is only checked before that.
    if (f()->verticalScrollBar()->value() < 12) {
        EXPECT_EQ(image.pixelColor(papier), QColor(Qt::white));
    }
}

} // namespace
