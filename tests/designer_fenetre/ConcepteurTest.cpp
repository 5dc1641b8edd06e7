// The template designer window over a demonstration data folder, driven by its controls' names:
// a text and the date placed with the mouse, the keys and the properties panel, the moves undone and
// redone, the template saved and printed by bramvale-report, and the PDF read back; a template
// made invalid refused at save; the closing question; the pickers; the properties panel's steps; the
// preview of the unsaved template; the registration; and a picture of the window.
#include "core/report/Concepteur.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Expression.h"
#include "core/report/LecteurModele.h"
#include "core/report/gui/TApercuEtat.h"
#include "core/reportsource/SourceBramvale.h"
#include "designer/ChoixChamps.h"
#include "designer/Concepteur.h"
#include "designer/DocumentConcepteur.h"
#include "designer/EnregistreConcepteur.h"
#include "designer/ProprietesObjet.h"
#include "designer/VuePage.h"
#include "shared/Regional.h"
#include "tests/support/Captures.h"
#include "tests/support/DossierDemo.h"
#include "tests/support/Paths.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QUndoStack>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using concepteur::Concepteur;
using concepteur::DocumentConcepteur;
using concepteur::RefObjet;

// 72 points to the inch and 25.4 mm to the inch: 10 mm becomes about 28.35 points, the unit of
// pdftotext's boxes.
constexpr double kPointsParMm = 72.0 / 25.4;

// Empty bytes when the file cannot be opened, so a missing file still compares equal to an empty
// one.
QByteArray contenu(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A word of a PDF page and its box, in points from the top-left corner of the page.
struct Mot {
    QString texte;
    // xMin and yMin of the word's box, so the top-left corner; the far corner is not kept.
    double x = 0, y = 0;
};

// Runs pdftotext with -bbox on the first page only (-f 1 -l 1), writing to standard output ("-"),
// and keeps each word element's text, xMin and yMin in output order, so that neighbouring words
// can be compared as pairs.
std::vector<Mot> motsPdf(const QString& pdf) {
    const ProgramResult r = runProgram(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    // EXPECT, not ASSERT: if the run fails, the list comes back empty and the caller's search then
    // reports that the words are missing.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Static, so the pattern is compiled once for every call; xMax and yMax are matched but not
    // captured.
    static const QRegularExpression mot(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    std::vector<Mot> mots;
    for (auto it = mot.globalMatch(r.out); it.hasNext();) {
        const auto m = it.next();
        mots.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return mots;
}

// Each test gets a demonstration data folder made with the fixed test date and the built
// templates, a data module on the program folder, and at most one designer window.
class ConcepteurTest : public DossierTest {
protected:
    ConcepteurTest() : DossierTest(false) {
        demo::Contenu c;
        c.genre = demo::Contenu::Genre::Demo;
        c.aujourdhui = testsupport::kAujourdhui;
        c.modeles = binDir() + QStringLiteral("/templates");
        demo::creeDossier(folders.data, c);
        // Built only after creeDossier has filled the folder.
        data = std::make_unique<TDataModuleBramVale>(folders.program);
    }
    // The window goes first because it was built on *data; laisseFaire then runs the deferred
    // deletions and events before the module it used is destroyed.
    ~ConcepteurTest() override {
        fenetre.reset();
        laisseFaire();
        data.reset();
    }

    // The window is sized to the test screen, shown, waited for until it is exposed and made
    // active, so that mouse and key events reach it; chemin keeps the file's path for later byte
    // comparisons.
    void ouvre(const QString& nom) {
        chemin = folders.data + QLatin1Char('/') + nom;
        fenetre = std::make_unique<Concepteur>(*data, chemin);
        fenetre->resize(testsupport::kEcran);
        fenetre->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
        fenetre->activateWindow();
        laisseFaire();
    }

    // Controls are found by object name, so a renamed control fails here and not through a wrong
    // widget.
    template <class T> T* enfant(const char* nom) {
        return testsupport::widget<T>(fenetre.get(), QLatin1String(nom));
    }
    QAction* action(const char* nom) { return enfant<QAction>(nom); }
    DocumentConcepteur& doc() { return fenetre->document(); }
    QPlainTextEdit* texte() { return enfant<QPlainTextEdit>("EditTexte"); }
    concepteur::VuePage* vue() { return fenetre->vue(); }

    // The object whose text is this line.
    RefObjet cherche(const QString& ligne) {
        const auto& bandes = doc().modele().bandes;
        for (int b = 0; b < int(bandes.size()); ++b)
            for (int o = 0; o < int(bandes[size_t(b)].objets.size()); ++o)
                if (bandes[size_t(b)].objets[size_t(o)].lignes.contains(ligne)) return {b, o};
        ADD_FAILURE() << "no object prints " << ligne.toStdString();
        return {};
    }
    // A click on the object, inside its top-left corner.
    void cliqueObjet(RefObjet r) {
        const report::Objet* o = doc().objet(r);
        ASSERT_NE(o, nullptr);
        QTest::mouseClick(vue(), Qt::LeftButton, {}, vue()->versEcran(r.bande, {o->x + 1.5, o->y + 1.5}));
    }
    // A double click on the picker's item of an expression.
    void choisitDansLeChoix(const QString& expression) {
        auto* arbre = enfant<QTreeWidget>("ArbreChamps");
        QTreeWidgetItem* item = fenetre->choixChamps()->item(expression);
        ASSERT_NE(item, nullptr) << expression.toStdString();
        arbre->scrollToItem(item);
        const QPoint p = arbre->visualItemRect(item).center();
        QTest::mouseClick(arbre->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(arbre->viewport(), Qt::LeftButton, {}, p);
    }
    // The cursor of the text at a position.
    void curseur(int position) {
        QTextCursor c = texte()->textCursor();
        c.setPosition(position);
        texte()->setTextCursor(c);
    }
    // In millimetres within the band; an empty rectangle when the reference names no object.
    QRectF rect(RefObjet r) {
        const report::Objet* o = doc().objet(r);
        return o ? QRectF(o->x, o->y, o->largeur, o->hauteur) : QRectF();
    }

    // Held by pointer so that the destructor can destroy the window before the module.
    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<Concepteur> fenetre;
    QString chemin;
};

TEST_F(ConcepteurTest, UnTexteEtLaDatePlacesSImprimentLaOuIlsOntEtePlaces) {
    ouvre(QStringLiteral("fournisseurs.frf"));
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Concepteur d'états - fournisseurs.frf"));
    // With a 1 mm grid and snapping on, the 60 mm drag ends at exactly +60 and each arrow key
    // moves 1 mm, within the 1e-6 tolerance used below.
    enfant<QDoubleSpinBox>("SpinGrille")->setValue(1);
    enfant<QCheckBox>("CheckBoxMagnetisme")->setChecked(true);

    // The page header is the first band: a click on its title chooses it.
    cliqueObjet(cherche(QStringLiteral("Liste des fournisseurs")));
    // Clicking an object makes its band the current one, so ActionTexte adds the new text to band
    // 0.
    ASSERT_EQ(doc().bandeCourante(), 0);
    action("ActionTexte")->trigger();
    ASSERT_EQ(doc().selection().size(), 1u);
    const RefObjet atelier = doc().selection().front();
    EXPECT_EQ(atelier.bande, 0);
    // The keys go to the properties panel's text, not to the page.
    QTest::keyClicks(texte(), QStringLiteral("Atelier central"));

    // The date: a second text, written by the picker, placed by the properties panel.
    action("ActionTexte")->trigger();
    // Adding the second text has put the typing of the first into its lines.
    EXPECT_EQ(doc().objet(atelier)->lignes, QStringList{QStringLiteral("Atelier central")});
    const RefObjet date = doc().selection().front();
    ASSERT_NE(date, atelier);
    choisitDansLeChoix(QStringLiteral("[DATE]"));
    EXPECT_EQ(doc().objet(date)->lignes, QStringList{QStringLiteral("[DATE]")});
    // The spin boxes are in millimetres; the date lands at x 150, y 1 in its band.
    enfant<QDoubleSpinBox>("SpinX")->setValue(150);
    enfant<QDoubleSpinBox>("SpinY")->setValue(1);
    EXPECT_EQ(rect(date).topLeft(), QPointF(150, 1));
    // The trailing star in the title shows unsaved changes.
    EXPECT_TRUE(fenetre->windowTitle().endsWith(QLatin1Char('*'))) << fenetre->windowTitle().toStdString();

    // 'Atelier central' dragged 60 mm to the right, then three steps right and one down with
    // the keys, one grid step (1 mm) each.
    const int pasAvant = doc().pile().index();
    const QRectF depart = rect(atelier);
    // 20 mm into the object and 2.5 mm down grabs the object, and the release point is 60 mm
    // further right on the same line.
    const QPoint de = vue()->versEcran(0, {depart.x() + 20, depart.y() + 2.5});
    const QPoint vers = vue()->versEcran(0, {depart.x() + 80, depart.y() + 2.5});
    QTest::mousePress(vue(), Qt::LeftButton, {}, de);
    // Four intermediate moves of 15 mm each, so the view sees a drag and not a jump to the release
    // point.
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(vue(), de + (vers - de) * i / 4);
    QTest::mouseRelease(vue(), Qt::LeftButton, {}, vers);
    EXPECT_EQ(doc().selection(), std::vector<RefObjet>{atelier});
    EXPECT_NEAR(rect(atelier).x(), depart.x() + 60, 1e-6);
    EXPECT_NEAR(rect(atelier).y(), depart.y(), 1e-6);
    // Focus on the view so the arrow keys move the selection instead of the text cursor.
    vue()->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(vue(), Qt::Key_Right);
    QTest::keyClick(vue(), Qt::Key_Down);
    const QRectF place = rect(atelier);
    // 60 mm from the drag plus 3 mm from the three right-arrow presses gives +63; the down arrow
    // gives +1.
    EXPECT_NEAR(place.x(), depart.x() + 63, 1e-6);
    EXPECT_NEAR(place.y(), depart.y() + 1, 1e-6);
    EXPECT_EQ(place.size(), depart.size());
    const int pas = doc().pile().index() - pasAvant;
    EXPECT_EQ(pas, 5) << "one step for the drag, one for each key";

    // Undone, the text is back where it was added; redone, where it was placed.
    for (int i = 0; i < pas; ++i)
        action("ActionAnnuler")->trigger();
    EXPECT_EQ(rect(atelier), depart);
    EXPECT_EQ(rect(date).topLeft(), QPointF(150, 1));
    for (int i = 0; i < pas; ++i)
        action("ActionRetablir")->trigger();
    EXPECT_EQ(rect(atelier), place);
    // After redoing every step there is nothing left to redo.
    EXPECT_FALSE(action("ActionRetablir")->isEnabled());

    action("ActionEnregistrer")->trigger();
    // No message of any kind was shown during the save, and the star is gone from the title.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Concepteur d'états - fournisseurs.frf"));
    EXPECT_EQ(enfant<QListWidget>("ListeRefus")->count(), 0);
    // What was saved reads back as designed.
    const report::Modele lu = report::lisModele(chemin);
    EXPECT_EQ(lu, doc().modele());

    // Printed as the program prints it; the words where the objects were put, within a
    // millimetre and a half (the font's leading above the letters).
    const QString pdf = folders.root.file(QStringLiteral("fournisseurs.pdf"));
    // The saved file is printed by the program's own report binary to a PDF in the test root, so
    // the check covers the printing as well as the designer.
    const ProgramResult r =
        runProgram(binPath("bramvale-report"),
                   {folders.data, QStringLiteral("fournisseurs.frf"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const std::vector<Mot> mots = motsPdf(pdf);
    const report::FormatPage& page = lu.page;
    // Model positions are relative to the printable area, so the page margin is added before
    // converting: with a 10 mm left margin and x = 63, the word should start at 73 mm, about 206.9
    // points.
    auto attendu = [&](const QRectF& o) {
        return QPointF((page.margeGauche + o.x()) * kPointsParMm, (page.margeHaut + o.y()) * kPointsParMm);
    };
    // 1.5 mm is about 4.25 points.
    const double tolerance = 1.5 * kPointsParMm;
    bool trouve = false;
    // Stopping at size − 1 lets mots[i + 1] be read safely; the two words must be adjacent in
    // pdftotext's output.
    for (size_t i = 0; i + 1 < mots.size(); ++i) {
        if (mots[i].texte != QLatin1String("Atelier") || mots[i + 1].texte != QLatin1String("central"))
            continue;
        trouve = true;
        EXPECT_NEAR(mots[i].x, attendu(place).x(), tolerance);
        EXPECT_NEAR(mots[i].y, attendu(place).y(), tolerance);
        // Both words within half a point vertically, so they sit on one printed line.
        EXPECT_NEAR(mots[i + 1].y, mots[i].y, 0.5);
    }
    EXPECT_TRUE(trouve) << "no 'Atelier central' on the first page";
    // Today's date is printed three times on the page; once where the new object stands.
    const QString aujourdhui = regional::formatDate(QDate::currentDate());
    int dates = 0;
    bool placee = false;
    for (const Mot& m : mots) {
        if (m.texte != aujourdhui) continue;
        ++dates;
        // One matching date within tolerance on both axes is enough to count as placed.
        placee = placee || (std::abs(m.x - attendu(rect(date)).x()) < tolerance &&
                            std::abs(m.y - attendu(rect(date)).y()) < tolerance);
    }
    EXPECT_EQ(dates, 3);
    EXPECT_TRUE(placee) << "no date at the place of the new object";
}

TEST_F(ConcepteurTest, UnChampInconnuEstRefuseALEnregistrementEtLeFichierResteIntact) {
    ouvre(QStringLiteral("fournisseurs.frf"));
    // The file's bytes before the refused save, compared afterwards.
    const QByteArray avant = contenu(chemin);
    const RefObjet contact = cherche(QStringLiteral("[frDBDataSetFourn.\"CONTACT\"]"));
    cliqueObjet(contact);
    ASSERT_EQ(doc().selection(), std::vector<RefObjet>{contact});
    // Selecting everything first makes the typing replace the text rather than add to it.
    texte()->selectAll();
    QTest::keyClicks(texte(), QStringLiteral("[frDBDataSetFourn.\"CONTACTE\"]"));

    action("ActionEnregistrer")->trigger();
    EXPECT_EQ(doc().objet(contact)->lignes, QStringList{QStringLiteral("[frDBDataSetFourn.\"CONTACTE\"]")});
    // Band and object numbers in messages start at 1: an object at RefObjet{1, 2} is named "bande
    // 2 (donnees), objet 3".
    const QString lieu =
        QStringLiteral("bande %1 (donnees), objet %2").arg(contact.bande + 1).arg(contact.objet + 1);
    // Only messages of the "erreur" kind are kept.
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(erreurs.size(), 1) << presenter.texts().join(u'|').toStdString();
    EXPECT_TRUE(erreurs[0].contains(QStringLiteral("n'est pas enregistré"))) << erreurs[0].toStdString();
    EXPECT_TRUE(erreurs[0].contains(lieu)) << erreurs[0].toStdString();
    EXPECT_TRUE(erreurs[0].contains(QStringLiteral("CONTACTE"))) << erreurs[0].toStdString();
    EXPECT_EQ(contenu(chemin), avant);
    EXPECT_TRUE(doc().modifie());
    EXPECT_TRUE(fenetre->windowTitle().endsWith(QLatin1Char('*')));

    // The refusal, listed, names the object; a click on it selects it again.
    auto* liste = enfant<QListWidget>("ListeRefus");
    ASSERT_EQ(liste->count(), 1);
    EXPECT_TRUE(liste->item(0)->text().contains(lieu)) << liste->item(0)->text().toStdString();
    // The selection is cleared first, so that the click on the listed refusal is what selects the
    // object again.
    doc().selectionne({});
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(liste->item(0)).center());
    EXPECT_EQ(doc().selection(), std::vector<RefObjet>{contact});

    // Put right, it saves and the list empties.
    texte()->selectAll();
    QTest::keyClicks(texte(), QStringLiteral("[frDBDataSetFourn.\"CONTACT\"] ([frDBDataSetFourn.\"TEL\"])"));
    action("ActionEnregistrer")->trigger();
    // Still a single error, the one from the first save: the second save adds none.
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_EQ(liste->count(), 0);
    // This time the file on disk changed.
    EXPECT_NE(contenu(chemin), avant);
    EXPECT_FALSE(doc().modifie());
}

// One closing scenario: whether the template is changed, whether that change is refused at save,
// the answers queued for the questions in the order they are asked, and the expected outcome for
// the window and the file.
struct CasFermeture {
    const char* nom;
    bool modifie;
    bool invalide;              // the change names an unknown variable
    std::vector<bool> reponses; // to "enregistrer ?" then to "fermer sans enregistrer ?"
    bool ferme;
    bool enregistre;
};

class FermetureConcepteurTest : public ConcepteurTest, public ::testing::WithParamInterface<CasFermeture> {};

// The template is changed only through the window, and the answers are queued before close() so
// each question finds its answer.
TEST_P(FermetureConcepteurTest, LesModificationsSontEnregistreesAbandonneesOuGardees) {
    const CasFermeture& cas = GetParam();
    ouvre(QStringLiteral("lieu.frf"));
    const QByteArray avant = contenu(chemin);
    if (cas.modifie) {
        action("ActionTexte")->trigger();
        // "[Inconnue]" is a variable the checker does not know, so saving after a yes is refused.
        QTest::keyClicks(texte(), cas.invalide ? QStringLiteral("[Inconnue]") : QStringLiteral("Ajout"));
    }
    for (bool r : cas.reponses)
        presenter.expectQuestion(r);
    // close() returns false when the window ignores the close event, and the window then stays
    // visible.
    const bool ferme = fenetre->close();
    EXPECT_EQ(ferme, cas.ferme);
    EXPECT_EQ(fenetre->isVisible(), !cas.ferme);
    EXPECT_EQ(contenu(chemin) != avant, cas.enregistre);
    // Every queued answer was used, so no question was skipped or asked twice.
    EXPECT_TRUE(presenter.answers.empty());
    const QStringList questions = presenter.texts(QStringLiteral("ouinon"));
    // Only the first question, to save, is of the "ouinon" kind; the second answer goes to a
    // question of another kind, as the empty answer queue shows.
    EXPECT_EQ(questions.size(), cas.reponses.empty() ? 0 : 1);
    if (!questions.isEmpty()) {
        EXPECT_EQ(questions[0],
                  QStringLiteral(
                      "Le modèle \"lieu.frf\" a été modifié.\nVoulez-vous enregistrer les modifications ?"));
    }
    // A refused save shows exactly one error message, and any other case shows none.
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), cas.invalide ? 1 : 0);
}

// The refused case answers yes, fails to save, and keeps the window open with the file untouched.
INSTANTIATE_TEST_SUITE_P(
    Cas, FermetureConcepteurTest,
    ::testing::Values(CasFermeture{"SansModification", false, false, {}, true, false},
                      CasFermeture{"OuiEnregistre", true, false, {true}, true, true},
                      CasFermeture{"NonPuisOuiAbandonne", true, false, {false, true}, true, false},
                      CasFermeture{"NonPuisNonResteOuvert", true, false, {false, false}, false, false},
                      CasFermeture{"OuiMaisRefuseResteOuvert", true, true, {true}, false, false}),
    [](const ::testing::TestParamInfo<CasFermeture>& i) { return std::string(i.param.nom); });

TEST_F(ConcepteurTest, LeChoixDesChampsInsereAuCurseurEnUneEtape) {
    ouvre(QStringLiteral("fournisseurs.frf"));
    // Every binding with its fields, the engine's variables and the program's.
    auto* arbre = enfant<QTreeWidget>("ArbreChamps");
    // The three headings hold, in this order, the bindings, the engine's variables and the
    // program's variables; their child counts follow the three lists.
    ASSERT_EQ(arbre->topLevelItemCount(), 3);
    EXPECT_EQ(arbre->topLevelItem(0)->childCount(), reportsource::SourceBramvale::nomsLiaisons().size());
    EXPECT_EQ(arbre->topLevelItem(1)->childCount(), report::variablesMoteur().size());
    EXPECT_EQ(arbre->topLevelItem(2)->childCount(), TDataModuleBramVale::NomsVariablesEtat().size());
    for (const char* e :
         {"[frDBDataSetArticle.\"CODE_ARTICLE\"]", "[frDBDataSetCalculTva.\"TVA\"]", "[PAGE#]", "[GROUPE]"})
        EXPECT_NE(fenetre->choixChamps()->item(QString::fromUtf8(e)), nullptr) << e;

    // Nothing selected: nothing to insert into.
    doc().selectionne({});
    // With no object selected the choice gives a single information message and changes nothing.
    choisitDansLeChoix(QStringLiteral("[DATE]"));
    EXPECT_EQ(presenter.texts(QStringLiteral("info")).size(), 1);
    EXPECT_FALSE(doc().modifie());

    const RefObjet fax = cherche(QStringLiteral("[frDBDataSetFourn.\"FAX\"]"));
    cliqueObjet(fax);
    ASSERT_EQ(doc().selection(), std::vector<RefObjet>{fax});
    // Cursor at 0, so the field goes in front of the existing text, as in the expected
    // NOM-then-FAX line.
    curseur(0);
    const int index = doc().pile().index();
    choisitDansLeChoix(QStringLiteral("[frDBDataSetFourn.\"NOM\"]"));
    EXPECT_EQ(doc().objet(fax)->lignes,
              QStringList{QStringLiteral("[frDBDataSetFourn.\"NOM\"][frDBDataSetFourn.\"FAX\"]")});
    // The insertion is one undo step.
    EXPECT_EQ(doc().pile().index(), index + 1);

    // At the end, after some typing: the typing one step, the insertion another.
    curseur(int(texte()->toPlainText().size()));
    QTest::keyClicks(texte(), QStringLiteral(" le "));
    choisitDansLeChoix(QStringLiteral("[DATE]"));
    const QString attendu = QStringLiteral("[frDBDataSetFourn.\"NOM\"][frDBDataSetFourn.\"FAX\"] le [DATE]");
    EXPECT_EQ(doc().objet(fax)->lignes, QStringList{attendu});
    // index + 3: one step for the first insertion, one for the typed " le ", and one for the
    // second insertion.
    EXPECT_EQ(doc().pile().index(), index + 3);
    // Undo removes only the last insertion, leaving the typing, and the text box follows the
    // model.
    action("ActionAnnuler")->trigger();
    EXPECT_EQ(doc().objet(fax)->lignes,
              QStringList{QStringLiteral("[frDBDataSetFourn.\"NOM\"][frDBDataSetFourn.\"FAX\"] le ")});
    EXPECT_EQ(texte()->toPlainText(), doc().objet(fax)->lignes.join(u'\n'));

    // The search keeps the items that match and their headings.
    auto* recherche = enfant<QLineEdit>("EditRecherche");
    // The search matches regardless of case, and the bindings heading is hidden because none of
    // its items match.
    recherche->setText(QStringLiteral("totalpages"));
    EXPECT_FALSE(fenetre->choixChamps()->item(QStringLiteral("[TOTALPAGES]"))->isHidden());
    EXPECT_TRUE(fenetre->choixChamps()->item(QStringLiteral("[DATE]"))->isHidden());
    EXPECT_TRUE(arbre->topLevelItem(0)->isHidden());
    recherche->clear();
    EXPECT_FALSE(fenetre->choixChamps()->item(QStringLiteral("[DATE]"))->isHidden());
}

// A format applied at a cursor position in an object's text; an empty format picks the combo's
// last entry, and a null result means the text stays as it was and an information message is
// shown.
struct CasFormat {
    const char* nom;
    const char* texte;
    int curseur;
    const char* format;   // "" takes the format off
    const char* resultat; // nullptr: refused, nothing changes
};

class FormatConcepteurTest : public ConcepteurTest, public ::testing::WithParamInterface<CasFormat> {};

TEST_P(FormatConcepteurTest, LeFormatVaALExpressionSousLeCurseur) {
    const CasFormat& cas = GetParam();
    ouvre(QStringLiteral("fournisseurs.frf"));
    const RefObjet fax = cherche(QStringLiteral("[frDBDataSetFourn.\"FAX\"]"));
    cliqueObjet(fax);
    // termineSaisie commits the replaced text as its own step before the index is read, so only
    // the format's step is counted.
    texte()->setPlainText(QString::fromUtf8(cas.texte));
    fenetre->proprietes()->termineSaisie();
    curseur(cas.curseur);
    const int index = doc().pile().index();
    auto* combo = enfant<QComboBox>("ComboFormat");
    // findText for a named format, the last entry for the empty one; the ASSERT keeps clear of
    // entry 0, where the combo returns after use.
    const int i = *cas.format ? combo->findText(QString::fromUtf8(cas.format)) : combo->count() - 1;
    ASSERT_GT(i, 0);
    combo->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, so the signal the window listens to is sent by
    // hand.
    emit combo->activated(i);
    EXPECT_EQ(combo->currentIndex(), 0);
    const QString attendu = QString::fromUtf8(cas.resultat ? cas.resultat : cas.texte);
    EXPECT_EQ(doc().objet(fax)->lignes, QStringList{attendu});
    // One undo step when the format applies, none when it is refused.
    EXPECT_EQ(doc().pile().index(), index + (cas.resultat ? 1 : 0));
    EXPECT_EQ(presenter.texts(QStringLiteral("info")).size(), cas.resultat ? 0 : 1);
}

// Cursor 5 lies inside the field name, so the format goes before its closing bracket; cursor 12
// lies in the second expression, after "[DATE] et " and its opening bracket; cursor 3 in
// "[DATE|date]" removes that expression's format.
INSTANTIATE_TEST_SUITE_P(
    Cas, FormatConcepteurTest,
    ::testing::Values(CasFormat{"DansUnChamp", "[frDBDataSetFourn.\"NOM\"]", 5, "n2",
                                "[frDBDataSetFourn.\"NOM\"|n2]"},
                      CasFormat{"JusteApresLeCrochetRemplaceLeFormat", "Total : [PrixTotauxAchat|monnaie] HT",
                                32, "n0", "Total : [PrixTotauxAchat|n0] HT"},
                      CasFormat{"LaSecondeExpression", "[DATE] et [frDBDataSetFourn.\"NOM\"]", 12, "date",
                                "[DATE] et [frDBDataSetFourn.\"NOM\"|date]"},
                      CasFormat{"SansFormatLEnleve", "[DATE|date] et [PAGE#]", 3, "", "[DATE] et [PAGE#]"},
                      CasFormat{"CrochetDoubleNEstPasUneExpression", "Prix [[net] [DATE]", 7, "n2", nullptr},
                      CasFormat{"TexteSansExpression", "Pas d'expression", 3, "monnaie", nullptr}),
    [](const ::testing::TestParamInfo<CasFormat>& i) { return std::string(i.param.nom); });

TEST_F(ConcepteurTest, LePanneauDesProprietesChangeUneProprieteEnUneEtape) {
    ouvre(QStringLiteral("fournisseurs.frf"));
    const RefObjet fax = cherche(QStringLiteral("[frDBDataSetFourn.\"FAX\"]"));
    const RefObjet contact = cherche(QStringLiteral("[frDBDataSetFourn.\"CONTACT\"]"));
    cliqueObjet(fax);
    const double taille = doc().objet(fax)->police.taille;
    auto* spin = enfant<QDoubleSpinBox>("SpinTaillePolice");
    // The spin box shows the selected object's current font size.
    EXPECT_EQ(spin->value(), taille);
    const int index = doc().pile().index();
    // Setting the value is enough: the change is applied at once as one step.
    spin->setValue(14);
    EXPECT_EQ(doc().objet(fax)->police.taille, 14);
    EXPECT_EQ(doc().pile().index(), index + 1);
    action("ActionAnnuler")->trigger();
    EXPECT_EQ(doc().objet(fax)->police.taille, taille);
    // After the undo the panel shows the restored size, not the value last typed.
    EXPECT_EQ(spin->value(), taille);

    // Two objects selected: the property goes to both, still one step.
    doc().selectionne({fax, contact});
    enfant<QCheckBox>("CheckGras")->setChecked(true);
    EXPECT_TRUE(doc().objet(fax)->police.gras);
    EXPECT_TRUE(doc().objet(contact)->police.gras);
    // The earlier step was undone, so the index is back at index, and index + 1 means that bold on
    // two objects is one step.
    EXPECT_EQ(doc().pile().index(), index + 1);
    action("ActionAnnuler")->trigger();
    EXPECT_FALSE(doc().objet(fax)->police.gras);
    EXPECT_FALSE(doc().objet(contact)->police.gras);

    // The borders, each side a check.
    doc().selectionne({fax});
    enfant<QCheckBox>("CheckBordureGauche")->setChecked(true);
    enfant<QCheckBox>("CheckBordureBas")->setChecked(true);
    // Each checked side sets its own bit, combined with OR.
    EXPECT_EQ(doc().objet(fax)->bordures, unsigned(report::BordureGauche | report::BordureBas));
}

TEST_F(ConcepteurTest, ChaqueSorteDObjetSAjouteALaBandeChoisieEtSeCopie) {
    ouvre(QStringLiteral("lieu.frf"));
    // The last band is chosen so that every new object goes there.
    const int bande = int(doc().modele().bandes.size()) - 1;
    doc().choisitBande(bande);
    const std::pair<const char*, report::TypeObjet> sortes[] = {
        {"ActionTexte", report::TypeObjet::Texte},
        {"ActionImage", report::TypeObjet::Image},
        {"ActionLigne", report::TypeObjet::Ligne},
        {"ActionCadre", report::TypeObjet::Cadre},
        {"ActionCodeBarre", report::TypeObjet::CodeBarre}};
    for (const auto& [nom, type] : sortes) {
        SCOPED_TRACE(nom);
        const size_t avant = doc().modele().bandes[size_t(bande)].objets.size();
        action(nom)->trigger();
        const auto& objets = doc().modele().bandes[size_t(bande)].objets;
        ASSERT_EQ(objets.size(), avant + 1);
        EXPECT_EQ(objets.back().type, type);
        // The new object is appended at index avant and is the only selected object.
        EXPECT_EQ(doc().selection(), (std::vector<RefObjet>{{bande, int(avant)}}));
        // Large enough to be taken with the mouse, inside its band.
        EXPECT_GT(objets.back().largeur, 0);
        EXPECT_LE(objets.back().hauteur, doc().modele().bandes[size_t(bande)].hauteur);
    }
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();

    // The picture chosen in the data folder is named by its file name, elsewhere by its path.
    const RefObjet image{bande, int(doc().modele().bandes[size_t(bande)].objets.size()) - 4};
    ASSERT_EQ(doc().objet(image)->type, report::TypeObjet::Image);
    doc().selectionne({image});
    // The two paths answer the next two file dialogs, in order.
    presenter.files << folders.data + QStringLiteral("/logo.jpg")
                    << folders.root.file(QStringLiteral("photo.jpg"));
    enfant<QPushButton>("BoutonFichier")->click();
    // A picture inside the data folder is stored by file name alone; one outside it is stored by
    // its full native path.
    EXPECT_EQ(doc().objet(image)->fichier, QStringLiteral("logo.jpg"));
    enfant<QPushButton>("BoutonFichier")->click();
    EXPECT_EQ(doc().objet(image)->fichier,
              QDir::toNativeSeparators(folders.root.file(QStringLiteral("photo.jpg"))));
    enfant<QCheckBox>("CheckProportions")->setChecked(false);
    EXPECT_FALSE(doc().objet(image)->proportions);

    // Copied and pasted into the band: two more, selected.
    const size_t avant = doc().modele().bandes[size_t(bande)].objets.size();
    // The picture and the last object added, the barcode, are copied together.
    doc().selectionne({image, {bande, int(avant) - 1}});
    action("ActionCopier")->trigger();
    action("ActionColler")->trigger();
    // The pasted copies are the selection, so the deletion below removes just those two.
    EXPECT_EQ(doc().modele().bandes[size_t(bande)].objets.size(), avant + 2);
    EXPECT_EQ(doc().selection().size(), 2u);
    action("ActionSupprimer")->trigger();
    EXPECT_EQ(doc().modele().bandes[size_t(bande)].objets.size(), avant);

    // No band chosen: nothing to add to.
    doc().choisitBande(-1);
    EXPECT_FALSE(action("ActionTexte")->isEnabled());
    EXPECT_FALSE(action("ActionSupprimeBande")->isEnabled());
}

TEST_F(ConcepteurTest, LesBandesEtLaPageSeModifientDansLEditeur) {
    ouvre(QStringLiteral("fournisseurs.frf"));
    const size_t bandes = doc().modele().bandes.size();
    // A group header after the column header, its condition typed in the editor.
    doc().choisitBande(1);
    action("ActionAjouteBande_enteteGroupe")->trigger();
    ASSERT_EQ(doc().modele().bandes.size(), bandes + 1);
    ASSERT_EQ(doc().bandeCourante(), 2);
    EXPECT_EQ(doc().modele().bandes[2].type, report::TypeBande::EnteteGroupe);
    EXPECT_EQ(enfant<QLineEdit>("EditTypeBande")->text(), QStringLiteral("En-tête de groupe"));
    // A group header has a condition and no binding, so only the condition field is enabled.
    EXPECT_FALSE(enfant<QComboBox>("ComboLiaison")->isEnabled());
    auto* condition = enfant<QLineEdit>("EditCondition");
    ASSERT_TRUE(condition->isEnabled());
    condition->setText(QStringLiteral("[frDBDataSetFourn.\"PAYS\"]"));
    // setText does not emit editingFinished, which is what commits the field, so it is emitted by
    // hand.
    emit condition->editingFinished();
    EXPECT_EQ(doc().modele().bandes[2].condition, QStringLiteral("[frDBDataSetFourn.\"PAYS\"]"));
    enfant<QCheckBox>("CheckNouvellePage")->setChecked(true);
    EXPECT_TRUE(doc().modele().bandes[2].nouvellePage);
    enfant<QDoubleSpinBox>("SpinHauteurBande")->setValue(8);
    EXPECT_EQ(doc().modele().bandes[2].hauteur, 8);

    // Moved under the data band and back, deleted, the deletion undone.
    action("ActionDescendBande")->trigger();
    EXPECT_EQ(doc().modele().bandes[3].type, report::TypeBande::EnteteGroupe);
    EXPECT_EQ(doc().bandeCourante(), 3);
    action("ActionMonteBande")->trigger();
    EXPECT_EQ(doc().modele().bandes[2].type, report::TypeBande::EnteteGroupe);
    action("ActionSupprimeBande")->trigger();
    EXPECT_EQ(doc().modele().bandes.size(), bandes);
    // Undoing the deletion brings back the band with the condition it had.
    action("ActionAnnuler")->trigger();
    EXPECT_EQ(doc().modele().bandes[2].condition, QStringLiteral("[frDBDataSetFourn.\"PAYS\"]"));

    // The data band's binding, from the list of bindings.
    doc().choisitBande(3);
    auto* liaison = enfant<QComboBox>("ComboLiaison");
    ASSERT_TRUE(liaison->isEnabled());
    EXPECT_EQ(liaison->currentText(), QStringLiteral("frDBDataSetFourn"));
    // The combo offers every binding the source knows.
    EXPECT_EQ(liaison->count(), reportsource::SourceBramvale::nomsLiaisons().size());

    // The page: portrait, a wider left margin, a new title; each one step.
    const int index = doc().pile().index();
    auto* orientation = enfant<QComboBox>("ComboOrientation");
    // activated is emitted by hand, as setCurrentIndex does not emit it.
    orientation->setCurrentIndex(0);
    emit orientation->activated(0);
    EXPECT_FALSE(doc().modele().page.paysage);
    enfant<QDoubleSpinBox>("SpinMargeGauche")->setValue(20);
    EXPECT_EQ(doc().modele().page.margeGauche, 20);
    auto* titre = enfant<QLineEdit>("EditTitre");
    titre->setText(QStringLiteral("Nos fournisseurs"));
    emit titre->editingFinished();
    EXPECT_EQ(doc().modele().titre, QStringLiteral("Nos fournisseurs"));
    // Orientation, margin and title give exactly three steps.
    EXPECT_EQ(doc().pile().index(), index + 3);

    // The checker finds nothing to refuse; so says the window.
    action("ActionVerifier")->trigger();
    // Checking a valid template reports it in one information message and leaves the refusal list
    // empty.
    EXPECT_EQ(presenter.texts(QStringLiteral("info")),
              QStringList{QStringLiteral("Le modèle \"fournisseurs.frf\" ne contient aucune erreur.")});
    EXPECT_EQ(enfant<QListWidget>("ListeRefus")->count(), 0);
}

TEST_F(ConcepteurTest, LApercuImprimeLeModeleNonEnregistreSansToucherAuxDonneesDuProgramme) {
    ouvre(QStringLiteral("facture.frf"));
    const QByteArray avant = contenu(chemin);
    // The title band: the page header skips the first page.
    auto* bandes = enfant<QComboBox>("ComboBande");
    ASSERT_EQ(bandes->count(), int(doc().modele().bandes.size()));
    // The band is chosen through the combo, which the window updates only on activated.
    bandes->setCurrentIndex(1);
    emit bandes->activated(1);
    ASSERT_EQ(doc().bandeCourante(), 1);
    action("ActionTexte")->trigger();
    QTest::keyClicks(texte(), QStringLiteral("Apercu sans enregistrer"));
    action("ActionApercu")->trigger();
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    TApercuEtat* apercu = fenetre->apercu();
    ASSERT_NE(apercu, nullptr);
    // The preview prints the document as it stands in memory, while the file on disk keeps its
    // bytes and the document stays modified.
    EXPECT_TRUE(apercu->pages().texte().contains(QStringLiteral("Apercu sans enregistrer")));
    EXPECT_EQ(contenu(chemin), avant);
    EXPECT_TRUE(doc().modifie());
    // The invoice window's state was set on a data module of the preview's own.
    EXPECT_FALSE(data->FenetreFactureOuverte);
    // Closed, and its events run, before the second preview is tried.
    apercu->close();
    laisseFaire();

    // A template the engine refuses: its message, no preview.
    action("ActionTexte")->trigger();
    QTest::keyClicks(texte(), QStringLiteral("[frDBDataSetArticle.\"INCONNU\"]"));
    action("ActionApercu")->trigger();
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].contains(QStringLiteral("INCONNU"))) << erreurs[0].toStdString();
    // A refused preview leaves no preview window open.
    EXPECT_EQ(fenetre->apercu(), nullptr);
    EXPECT_EQ(contenu(chemin), avant);
}

TEST_F(ConcepteurTest, LaCommandeDesImpressionsOuvreLeConcepteurModalAvecSonAide) {
    // Registering the designer makes report::concepteur return a callable that opens it.
    enregistreConcepteur(*data);
    ASSERT_TRUE(report::concepteur());
    const QString fichier = folders.data + QStringLiteral("/lieu.frf");
    // The call opens the designer on the file with no parent; the loop below finds it among the
    // visible top-level windows.
    report::concepteur()(fichier, nullptr);
    Concepteur* ouvert = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<Concepteur*>(w); c && c->isVisible()) ouvert = c;
    ASSERT_NE(ouvert, nullptr);
    EXPECT_EQ(ouvert->objectName(), QStringLiteral("Concepteur"));
    EXPECT_EQ(ouvert->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(ouvert->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(ouvert->windowTitle(), QStringLiteral("Concepteur d'états - lieu.frf"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(ouvert));
    // F1 asks for help; the page's address is recorded in urls and checked by the end of its path.
    QTest::keyClick(ouvert, Qt::Key_F1);
    ASSERT_FALSE(urls.empty());
    EXPECT_TRUE(urls.back().toString().endsWith(QStringLiteral("html/concepteur.htm")))
        << urls.back().toString().toStdString();
    // QPointer becomes null once the window is deleted, which WA_DeleteOnClose arranges after
    // close and the event loop runs.
    QPointer<Concepteur> garde(ouvert);
    EXPECT_TRUE(ouvert->close());
    laisseFaire();
    EXPECT_TRUE(garde.isNull());

    // A damaged template: its message, no window.
    QFile casse(folders.data + QStringLiteral("/casse.frf"));
    ASSERT_TRUE(casse.open(QIODevice::WriteOnly));
    // The JSON is cut off inside the band list, so the template cannot be read.
    casse.write(R"({"format": "bramvale-etat", "version": 1, "bandes": [)");
    casse.close();
    // A template that cannot be opened gives no window and one error message naming the file.
    EXPECT_EQ(Concepteur::ouvre(*data, casse.fileName(), nullptr), nullptr);
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].contains(QStringLiteral("casse.frf"))) << erreurs[0].toStdString();
    // The registration is cleared so that later tests find no designer registered.
    report::enregistreConcepteur({});
}

TEST_F(ConcepteurTest, Capture) {
    ouvre(QStringLiteral("facture.frf"));
    // A column of the invoice lines selected, its properties in the properties panel.
    const auto& lignes = doc().modele().bandes[3];
    ASSERT_EQ(lignes.type, report::TypeBande::Donnees);
    int colonne = -1;
    for (int o = 0; o < int(lignes.objets.size()) && colonne < 0; ++o)
        if (lignes.objets[size_t(o)].type == report::TypeObjet::Texte) colonne = o;
    ASSERT_GE(colonne, 0);
    // Chosen from elsewhere than the page, the object is brought into view.
    doc().selectionne({{3, colonne}});
    laisseFaire();
    const report::Objet& o = lignes.objets[size_t(colonne)];
    // The object's corner is mapped into the scroll area's coordinates to check that it lies
    // within the visible rectangle.
    const QPoint coin = vue()->mapTo(enfant<QWidget>("DefilementPage"), vue()->versEcran(3, {o.x, o.y}));
    EXPECT_TRUE(enfant<QWidget>("DefilementPage")->rect().contains(coin));
    testsupport::captureEcran(*fenetre, QStringLiteral("Concepteur.png"));
}

} // namespace
