/*
 * Tests DocumentConcepteur's editing as an undo stack. Each row of kCas makes one change through
 * the document, states its effect as a direct edit of a copy of the model, and may give the
 * selection expected afterwards. The parameterised test runs every row on essai::modele(), then
 * undoes and redoes it, checking the model, the selection, the modified flag and the modifieChange
 * and modeleChange signals. Separate tests cover undo restoring the selection, changes that change
 * nothing, modified tracking, reopening, and the clipboard round trip.
 */
#include "tests/designer_document/Fixture.h"

#include "designer/DocumentConcepteurPresse.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QUndoStack>

#include <functional>
#include <optional>

using concepteur::DocumentConcepteur;
using concepteur::RefObjet;
using report::Modele;
using report::TypeBande;

namespace {

// One row of the table. nom also becomes the name of the instantiated test, so it must be unique
// and hold only characters gtest accepts in names.
struct Cas {
    const char* nom;
    // The change, made through the document.
    std::function<void(DocumentConcepteur&)> change;
    // What it must do to the model.
    std::function<void(Modele&)> attendu;
    // The selection after it, when it matters.
    std::optional<std::vector<RefObjet>> selection;
};

// Shortcut so the expectations can edit an object by band index and object index.
report::Objet& objet(Modele& m, int b, int o) {
    return m.bandes[size_t(b)].objets[size_t(o)];
}

// Selects the two objects of band 1 in reverse order, copies them and pastes into band 2. The
// ASSERT returns from this helper only.
void copieEtColle(DocumentConcepteur& d) {
    d.selectionne({{1, 1}, {1, 0}});
    d.copieSelection();
    d.choisitBande(2);
    ASSERT_TRUE(d.colle());
}

const Cas kCas[] = {
    {"AddAnObject",
     [](DocumentConcepteur& d) { d.ajouteObjet(2, essai::texte(40, 1, 20, 5, QStringLiteral("Fin"))); },
     [](Modele& m) { m.bandes[2].objets.push_back(essai::texte(40, 1, 20, 5, QStringLiteral("Fin"))); },
     std::vector<RefObjet>{{2, 1}}},
    {"AnObjectAddedOutsideItsBandComesInside",
     [](DocumentConcepteur& d) { d.ajouteObjet(2, essai::texte(185, 8, 20, 5, QStringLiteral("Fin"))); },
     [](Modele& m) { m.bandes[2].objets.push_back(essai::texte(170, 5, 20, 5, QStringLiteral("Fin"))); },
     std::vector<RefObjet>{{2, 1}}},
    {"DeleteTheSelection",
     [](DocumentConcepteur& d) {
         d.selectionne({{1, 1}, {0, 0}});
         d.supprimeSelection();
     },
     [](Modele& m) {
         // The selection removes the first object of band 0 and object 1 of band 1. Since pop_back
         // matches that removal, object 1 is the last one in band 1.
         m.bandes[0].objets.erase(m.bandes[0].objets.begin());
         m.bandes[1].objets.pop_back();
     },
     std::vector<RefObjet>{}},
    {"MoveTheSelection",
     [](DocumentConcepteur& d) {
         d.selectionne({{0, 0}});
         // A move of (3, -1) is expected to land at x 13 and y 1, so the fixture's object starts
         // at 10, 2.
         d.deplaceSelection(3, -1);
     },
     [](Modele& m) {
         objet(m, 0, 0).x = 13;
         objet(m, 0, 0).y = 1;
     },
     std::vector<RefObjet>{{0, 0}}},
    // The line fills the band's width: the selection cannot go right; it goes up until the text
    // touches the top.
    {"TheSelectionMovesAsOneInsideItsBand",
     [](DocumentConcepteur& d) {
         d.selectionne({{0, 0}, {0, 1}});
         // Both objects shift by one common offset. x cannot grow at all, and y falls only as far
         // as the text allows before reaching 0, so the vertical gap between the two is kept.
         d.deplaceSelection(5, -5);
     },
     [](Modele& m) {
         objet(m, 0, 0).y = 0;
         objet(m, 0, 1).y = 13;
     },
     std::vector<RefObjet>{{0, 0}, {0, 1}}},
    {"PlaceAnObjectWithTheMouse",
     [](DocumentConcepteur& d) { d.placeObjet({1, 0}, QRectF(5, 0.5, 60, 5)); },
     [](Modele& m) {
         // The rectangle has the object's current size, so only x and y change.
         objet(m, 1, 0).x = 5;
         objet(m, 1, 0).y = 0.5;
     },
     std::nullopt},
    {"AnObjectDraggedOutOfItsBandStopsAtTheEdge",
     [](DocumentConcepteur& d) { d.placeObjet({1, 0}, QRectF(-4, 3, 60, 5)); },
     [](Modele& m) {
         // y 3 is also expected to come back to 1, so the whole frame is held inside the band and
         // not only its left edge.
         objet(m, 1, 0).x = 0;
         objet(m, 1, 0).y = 1;
     },
     std::nullopt},
    {"ResizeAnObject",
     [](DocumentConcepteur& d) { d.placeObjet({1, 1}, QRectF(70, 0, 30, 4)); },
     [](Modele& m) {
         // Same position as the object's own, new size, so only width and height change.
         objet(m, 1, 1).largeur = 30;
         objet(m, 1, 1).hauteur = 4;
     },
     std::nullopt},
    {"AResizeStopsAtTheBandsEdge",
     [](DocumentConcepteur& d) { d.placeObjet({1, 1}, QRectF(70, 0, 200, 5)); },
     [](Modele& m) { objet(m, 1, 1).largeur = 120; },
     std::nullopt},
    {"ChangeAProperty",
     [](DocumentConcepteur& d) {
         // Starts from a copy of the current object, so only the three edited properties differ.
         report::Objet o = *d.objet({1, 0});
         o.police.gras = true;
         o.alignement = report::Alignement::Droite;
         o.lignes = {QStringLiteral("[frDBDataSetFourn.\"VILLE\"]")};
         d.changeObjet({1, 0}, o);
     },
     [](Modele& m) {
         objet(m, 1, 0).police.gras = true;
         objet(m, 1, 0).alignement = report::Alignement::Droite;
         objet(m, 1, 0).lignes = {QStringLiteral("[frDBDataSetFourn.\"VILLE\"]")};
     },
     std::nullopt},
    {"AddABand",
     [](DocumentConcepteur& d) {
         d.selectionne({{1, 0}});
         // Inserting at 0 returns 0, and the selected (1, 0) becomes (2, 0) as the later bands
         // move up by one. The expected new band has height 10 and no objects.
         EXPECT_EQ(d.ajouteBande(TypeBande::EntetePage, 0), 0);
     },
     [](Modele& m) { m.bandes.insert(m.bandes.begin(), essai::bande(TypeBande::EntetePage, 10, {})); },
     std::vector<RefObjet>{{2, 0}}},
    {"AddABandAtTheEnd",
     [](DocumentConcepteur& d) { EXPECT_EQ(d.ajouteBande(TypeBande::PiedPage), 3); },
     [](Modele& m) { m.bandes.push_back(essai::bande(TypeBande::PiedPage, 10, {})); },
     std::nullopt},
    {"DeleteABand",
     [](DocumentConcepteur& d) {
         d.selectionne({{0, 0}, {2, 0}});
         // After band 1 is deleted, the object selected in band 2 is found again as (1, 0), while
         // band 0's reference stays.
         d.supprimeBande(1);
     },
     [](Modele& m) { m.bandes.erase(m.bandes.begin() + 1); },
     std::vector<RefObjet>{{0, 0}, {1, 0}}},
    {"MoveABand",
     [](DocumentConcepteur& d) {
         d.selectionne({{2, 0}, {0, 1}});
         // Moving band 2 to the front is a rotation: old 2 becomes 0, and old 0 and 1 become 1 and
         // 2. The selected references follow their bands.
         d.deplaceBande(2, 0);
     },
     [](Modele& m) { std::rotate(m.bandes.begin(), m.bandes.begin() + 2, m.bandes.end()); },
     std::vector<RefObjet>{{0, 0}, {1, 1}}},
    {"ChangeABand",
     [](DocumentConcepteur& d) {
         report::Bande b = d.modele().bandes[1];
         b.hauteur = 4;
         b.liaison = QStringLiteral("frDBDataSetArticle");
         b.etire = true;
         d.changeBande(1, b);
     },
     [](Modele& m) {
         // The objects are kept as they were, even taller than the band now.
         m.bandes[1].hauteur = 4;
         m.bandes[1].liaison = QStringLiteral("frDBDataSetArticle");
         m.bandes[1].etire = true;
     },
     std::nullopt},
    {"ChangeThePage",
     [](DocumentConcepteur& d) {
         report::FormatPage p;
         p.taille = QStringLiteral("A5");
         p.paysage = true;
         p.margeGauche = 15;
         // The page is built from a default FormatPage, yet only three fields are expected to
         // change. The fixture's other page fields must therefore equal those defaults.
         d.changePage(p);
     },
     [](Modele& m) {
         m.page.taille = QStringLiteral("A5");
         m.page.paysage = true;
         m.page.margeGauche = 15;
     },
     std::nullopt},
    {"ChangeTheTitle", [](DocumentConcepteur& d) { d.changeTitre(QStringLiteral("Liste des fournisseurs")); },
     [](Modele& m) { m.titre = QStringLiteral("Liste des fournisseurs"); }, std::nullopt},
    // In the order of the band, shifted so that the copy is seen beside the original.
    {"CopyAndPaste", copieEtColle,
     [](Modele& m) {
         // Copies keep the band's order, are offset by 2 in x and y, and are appended after band
         // 2's one object, so they become its objects 1 and 2.
         for (int i : {0, 1}) {
             report::Objet o = m.bandes[1].objets[size_t(i)];
             o.x += 2;
             o.y += 2;
             m.bandes[2].objets.push_back(o);
         }
     },
     std::vector<RefObjet>{{2, 1}, {2, 2}}},
};

class Changement : public ::testing::TestWithParam<Cas> {};

// Each change is one step: done, it gives the model it should; undone, the model before it to
// the last bit, and the selection before it; redone, the changed model again.
TEST_P(Changement, IsOneStepThatUndoesAndRedoesExactly) {
    DocumentConcepteur doc;
    doc.ouvreModele(essai::modele(), QStringLiteral("/nulle/part/fournisseurs.frf"));
    // Set up before the change: the change must emit modifieChange(true) once, and the undo must
    // emit modifieChange(false) once.
    QSignalSpy modifie(&doc, &DocumentConcepteur::modifieChange);
    // Undo must restore this model equal both by operator== and by its serialised form.
    const Modele avant = doc.modele();
    GetParam().change(doc);
    const std::vector<RefObjet> selectionApres = doc.selection();
    Modele attendu = avant;
    GetParam().attendu(attendu);
    ASSERT_EQ(doc.modele(), attendu) << report::ecritModele(doc.modele()).toStdString();
    // Exactly one command per change, whatever the change touches.
    EXPECT_EQ(doc.pile().count(), 1);
    EXPECT_TRUE(doc.modifie());
    ASSERT_EQ(modifie.count(), 1);
    EXPECT_TRUE(modifie.takeFirst().at(0).toBool());
    if (GetParam().selection) {
        EXPECT_EQ(selectionApres, *GetParam().selection);
    }

    // Created after the change, so it counts only the undo and redo signals, which must be exactly
    // two.
    QSignalSpy redessine(&doc, &DocumentConcepteur::modeleChange);
    doc.pile().undo();
    EXPECT_EQ(doc.modele(), avant);
    EXPECT_EQ(report::ecritModele(doc.modele()), report::ecritModele(avant));
    EXPECT_FALSE(doc.modifie());
    ASSERT_EQ(modifie.count(), 1);
    EXPECT_FALSE(modifie.takeFirst().at(0).toBool());
    // After undo, every selected reference must still point at an existing object.
    for (const RefObjet& r : doc.selection())
        EXPECT_NE(doc.objet(r), nullptr);

    doc.pile().redo();
    EXPECT_EQ(doc.modele(), attendu);
    EXPECT_EQ(doc.selection(), selectionApres);
    EXPECT_TRUE(doc.modifie());
    EXPECT_EQ(redessine.count(), 2);
}

// Each instance is named after its row's nom.
INSTANTIATE_TEST_SUITE_P(DocumentConcepteur, Changement, ::testing::ValuesIn(kCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

// Undo brings back the selection the change was made on.
TEST(DocumentConcepteur, UndoSelectsWhatTheChangeActedOn) {
    DocumentConcepteur doc;
    doc.ouvreModele(essai::modele(), QString());
    doc.selectionne({{0, 0}, {1, 1}});
    doc.supprimeSelection();
    EXPECT_TRUE(doc.selection().empty());
    doc.pile().undo();
    EXPECT_EQ(doc.selection(), (std::vector<RefObjet>{{0, 0}, {1, 1}}));
}

// A change that changes nothing is no step: nothing to undo, nothing to save.
TEST(DocumentConcepteur, AChangeThatChangesNothingIsNoStep) {
    DocumentConcepteur doc;
    doc.ouvreModele(essai::modele(), QString());
    doc.changeTitre(doc.modele().titre);
    doc.changeObjet({1, 0}, *doc.objet({1, 0}));
    doc.selectionne({{1, 1}});
    doc.deplaceSelection(0, -5); // the frame already touches the top of its band
    // Moving a band onto its own position is also no step.
    doc.deplaceBande(1, 1);
    EXPECT_EQ(doc.pile().count(), 0);
    EXPECT_FALSE(doc.modifie());
}

// Back to the state last saved, the document is not modified; a new change after an undo
// replaces the undone steps.
TEST(DocumentConcepteur, ModifiedFollowsTheStepsFromTheOpenedState) {
    DocumentConcepteur doc;
    doc.ouvreModele(essai::modele(), QString());
    doc.changeTitre(QStringLiteral("A"));
    doc.changeTitre(QStringLiteral("B"));
    // Two undos reach the opened state, so modified is false again. The redo and new change "C"
    // then drop the undone "B" step.
    doc.pile().undo();
    doc.pile().undo();
    EXPECT_FALSE(doc.modifie());
    doc.pile().redo();
    doc.changeTitre(QStringLiteral("C"));
    EXPECT_FALSE(doc.pile().canRedo());
    doc.pile().undo();
    EXPECT_EQ(doc.modele().titre, QStringLiteral("A"));
    doc.pile().undo();
    EXPECT_EQ(doc.modele(), essai::modele());
    EXPECT_FALSE(doc.modifie());
}

// Opening another template forgets the history of the previous one.
TEST(DocumentConcepteur, OpeningClearsTheHistoryAndTheSelection) {
    DocumentConcepteur doc;
    doc.ouvreModele(essai::modele(), QString());
    doc.selectionne({{0, 0}});
    doc.changeTitre(QStringLiteral("A"));
    doc.ouvreModele(essai::modele(), QString());
    EXPECT_EQ(doc.pile().count(), 0);
    EXPECT_FALSE(doc.modifie());
    EXPECT_TRUE(doc.selection().empty());
    // objet returns nullptr for a band index past the end and for an object index past its band's
    // end.
    EXPECT_EQ(doc.objet({5, 0}), nullptr);
    EXPECT_EQ(doc.objet({0, 2}), nullptr);
}

// The clipboard holds the objects in the template's own form; pasted twice, they come twice;
// a clipboard with text only pastes nothing.
TEST(DocumentConcepteur, CopiedObjectsReadBackExactly) {
    DocumentConcepteur doc;
    Modele m = essai::modele();
    report::Objet riche = essai::texte(5, 1, 40, 4, QStringLiteral("Ligne 1"));
    riche.lignes << QStringLiteral("[frDBDataSetFourn.\"VILLE\"|n2]");
    riche.police.nom = QStringLiteral("Courier New");
    riche.police.italique = true;
    // Many non-default properties, so the clipboard round trip is checked on each of them.
    riche.fond = QColor(0x12, 0x34, 0x56);
    riche.bordures = report::BordureHaut | report::BordureBas;
    riche.vertical = report::AlignementVertical::Bas;
    riche.etire = true;
    m.bandes[0].objets.push_back(riche);
    doc.ouvreModele(m, QString());
    // The rich object is index 2 because the fixture's band 0 holds two objects.
    doc.selectionne({{0, 2}});
    doc.copieSelection();
    const QMimeData* donnees = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(donnees, nullptr);
    ASSERT_TRUE(donnees->hasFormat(concepteur::presse::kTypeMime));
    const auto relus = concepteur::presse::lisObjets(donnees->data(concepteur::presse::kTypeMime));
    ASSERT_EQ(relus.size(), 1u);
    EXPECT_EQ(relus.front(), riche);

    doc.choisitBande(0);
    ASSERT_TRUE(doc.colle());
    ASSERT_TRUE(doc.colle());
    // Two pastes make five objects. Both copies carry the same offset of 2, so the second paste is
    // not shifted again from the first.
    ASSERT_EQ(doc.modele().bandes[0].objets.size(), 5u);
    report::Objet decale = riche;
    decale.x += 2;
    decale.y += 2;
    EXPECT_EQ(doc.modele().bandes[0].objets[3], decale);
    EXPECT_EQ(doc.modele().bandes[0].objets[4], decale);
    EXPECT_EQ(doc.pile().count(), 2);

    EXPECT_TRUE(doc.peutColler());
    // Plain text lacks the document's MIME type, even when it looks like JSON, so nothing can be
    // pasted and no step is pushed.
    QGuiApplication::clipboard()->setText(QStringLiteral("{\"format\": \"bramvale-etat\"}"));
    EXPECT_FALSE(doc.peutColler());
    EXPECT_FALSE(doc.colle());
    EXPECT_EQ(doc.pile().count(), 2);
}

} // namespace
