// The six reference-table windows driven as the user drives them: the navigator, the grid's
// cells, the edits, "Effaçer", the rights, the VAT symbol, the addresses and the sorts.
#include "catalogue/TFormClient.h"
#include "catalogue/TFormFamille.h"
#include "catalogue/TFormFournisseurs.h"
#include "catalogue/TFormLieu.h"
#include "catalogue/TFormTva.h"
#include "catalogue/TFormUnite.h"
#include "core/binding/DBControls.h"
#include "core/settings/BramvaleOptions.h"
#include "tests/catalogue_references/ReferencesFixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTimer>

#include <functional>
#include <optional>

using shell::Commande;
using store::Table;
using B = binding::DBNavigator;

namespace {

// The ending carried by every refusal message, checked with endsWith in the deletion test.
const QString kFinRefus = QStringLiteral("1 enregistrements ou modifier l'orthographe");

// The binding model behind the grid, which gives cell text by field name rather than by column.
binding::TableModel* modele(const QWidget& w) {
    return ReferencesTest::grille(w)->tableModel();
}

// Reads one field down every row of the grid's model, in the order the grid shows them, so the
// sort test can compare names.
QStringList colonne(const QWidget& w, const char* champ) {
    QStringList out;
    binding::TableModel* m = modele(w);
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->text(r, QString::fromLatin1(champ));
    return out;
}

// A column title counts as marked only when the header reports both a bold font and blue text for
// it; either one alone gives false.
bool titreMarque(const QWidget& w, int colonneGrille) {
    const QAbstractItemModel* m = ReferencesTest::grille(w)->model();
    const QVariant police = m->headerData(colonneGrille, Qt::Horizontal, Qt::FontRole);
    const QVariant couleur = m->headerData(colonneGrille, Qt::Horizontal, Qt::ForegroundRole);
    return police.value<QFont>().bold() && couleur.value<QBrush>().color() == QColor(Qt::blue);
}

// The messages shown since a count of them.
std::vector<ScriptedPresenter::Shown> depuis(const ScriptedPresenter& p, size_t n) {
    // Copies the messages from index n to the end; n must not be greater than the current count.
    return {p.shown.begin() + static_cast<std::ptrdiff_t>(n), p.shown.end()};
}

// Adds closing and key-typing helpers shared by the tests below.
class FenetresReferenceTest : public ReferencesTest {
protected:
    // Closes a window through its frame, which deletes it.
    void ferme(FenetreReference& w) {
        // A window whose parent is not a QMdiSubWindow is not closed. The posted DeferredDelete
        // events are flushed either way, so a closed window is gone before the next case opens
        // another.
        if (auto* sous = qobject_cast<QMdiSubWindow*>(w.parentWidget())) sous->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Inserts through the navigator and types the key into the grid's new row.
    void tapeNouvelleCle(const QWidget& w, const QString& texte) {
        // Insert adds the new row and opens its cell editor, which editeurCellule then finds.
        clique(w, B::Insert);
        QTest::keyClicks(editeurCellule(w), texte);
    }
};

// ---- "Effaçer" -------------------------------------------------------------------------------

TEST_F(FenetresReferenceTest, AValueInUseIsNotDeletedUntilNothingUsesItThenGoesAfterYes) {
    struct Cas {
        const char* fenetre;
        Commande commande;
        // A pointer to a member of the data module, so one loop can reach a different table in
        // each case.
        Table TDataModuleBramVale::*table;
        QString refus;
        QString question;
        QString titreApres;
        std::function<void()> libere; // the record that used the value no longer does
    };
    // One article uses L0, FAM0, U0, 1.0 and F0; one invoice names the client DUPONT.
    ajoute("TableArticle", essai::article("A1"));
    // Each table holds the value in use and a second one, so a deletion takes the count from 2 to
    // 1 and the counting titles read 1 / 1.
    ajoute("TableLieu", {{"Lieu", "L0"}, {"Designation", "Magasin"}});
    ajoute("TableLieu", {{"Lieu", "L5"}, {"Designation", "Réserve"}});
    ajoute("TableFamille", {{"Famille", "FAM0"}});
    ajoute("TableFamille", {{"Famille", "FAM5"}});
    ajoute("TableUnit", {{"Unite", "U0"}});
    ajoute("TableUnit", {{"Unite", "U5"}});
    ajoute("TableTva", {{"TVA", 1.0}, {"Designation", "Essai"}});
    ajoute("TableTva", {{"TVA", 5.5}, {"Designation", "Réduit"}});
    ajoute("TableFournisseur", {{"NOM", "F0"}, {"CODE", "C0"}});
    ajoute("TableFournisseur", {{"NOM", "F5"}, {"CODE", "C5"}});
    ajoute("TableClients", {{"CODE", "C1"}, {"NOM", "DUPONT"}});
    ajoute("TableClients", {{"CODE", "C5"}, {"NOM", "MARTIN"}});
    ajoute("TableFactures", {{"NumFacture", 1}, {"Client", "DUPONT"}, {"CodeClient", "C1"}});
    // Builds the libere action for a window: it moves article A1 to the second value, so the first
    // value is no longer used.
    auto article = [this](const char* champ, const QVariant& v) {
        return [this, champ, v] {
            modifie("TableArticle", QStringLiteral("CODE_ARTICLE"), "A1", {{champ, v}});
        };
    };
    const QString finArticles = QStringLiteral("Modifier d'abord les articles concernés\r");
    // The unit and TVA windows keep a fixed title after the deletion; the other four show the
    // record count. The client is freed by deleting the invoice, not by changing an article.
    const Cas cas[] = {
        {"TFormLieu", Commande::Lieux, &TDataModuleBramVale::TableLieu,
         "Ce LIEU est utilisé dans la gestion des articles!\r" + finArticles,
         "Voulez-vous réellement SUPPRIMER !! ce LIEU?", "GESTION LIEU : 1 / 1", article("LIEU", "L5")},
        {"TFormFamille", Commande::Familles, &TDataModuleBramVale::TableFamille,
         "Cette FAMILLE est utilisée dans la gestion des articles!\r" + finArticles,
         "Voulez-vous réellement SUPPRIMER !! cette FAMILLE?", "Gestion famille : 1 / 1",
         article("Famille", "FAM5")},
        {"TFormUnite", Commande::Unites, &TDataModuleBramVale::TableUnit,
         "Cette UNITE est utilisée dans la gestion des articles!\r" + finArticles,
         "Voulez-vous réellement SUPPRIMER !! cette UNITE?", "Gestion unité", article("UNITE_DEBIT", "U5")},
        {"TFormTva", Commande::Tva, &TDataModuleBramVale::TableTva,
         "Cette TVA est utilisée dans la gestion des articles!\r" + finArticles,
         "Voulez-vous réellement SUPPRIMER !! cette TVA?", "TVA", article("TVA", 5.5)},
        {"TFormFournisseurs", Commande::Fournisseurs, &TDataModuleBramVale::TableFournisseur,
         "Ce fournisseur est utilisé dans la gestion des articles!\r" + finArticles,
         "Voulez-vous réellement SUPPRIMER !! ce fournisseur?", "Gestion fournisseurs : 1 / 1",
         article("FOURNISSEUR", "F5")},
        {"TFormClient", Commande::Clients, &TDataModuleBramVale::TableClients,
         QStringLiteral(
             "Ce client est utilisé dans les factures!\rModifier d'abord les factures concernées\r"),
         "Voulez-vous réellement SUPPRIMER !! ce client?", "Gestion clients : 1 / 1",
         [this] { supprime("TableFactures", QStringLiteral("NumFacture"), 1); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fenetre);
        FenetreReference& w = ouvre(c.commande);
        // Reaches the case's table on the module through the member pointer.
        Table& t = donnees().*c.table;
        ASSERT_EQ(t.recordCount(), 2);

        // Counting the messages before the click lets depuis keep exactly what this click showed.
        size_t n = presenter.shown.size();
        // First try: the value is still used, so one error is shown and both records remain.
        bouton(w, "BitBtnSup");
        auto vus = depuis(presenter, n);
        ASSERT_EQ(vus.size(), 1u);
        EXPECT_EQ(vus[0].kind, QStringLiteral("erreur"));
        EXPECT_TRUE(vus[0].text.startsWith(c.refus)) << vus[0].text.toStdString();
        EXPECT_TRUE(vus[0].text.endsWith(kFinRefus)) << vus[0].text.toStdString();
        EXPECT_EQ(t.recordCount(), 2);

        // Frees the value, then queues a Yes for the next question the presenter is asked.
        c.libere();
        presenter.expectQuestion(true);
        n = presenter.shown.size();
        bouton(w, "BitBtnSup");
        vus = depuis(presenter, n);
        ASSERT_EQ(vus.size(), 1u);
        // The only message is the yes/cancel question. After Yes, one record is left.
        EXPECT_EQ(vus[0], (ScriptedPresenter::Shown{QStringLiteral("ouiannuler"), c.question}));
        EXPECT_EQ(t.recordCount(), 1);
        EXPECT_EQ(w.windowTitle(), c.titreApres);
        ferme(w);
    }
}

// Checks that the in-use check reads the stored value, not the text being typed.
TEST_F(FenetresReferenceTest, ACheckLooksAtTheValueStoredNotAtANewSpellingNotYetPosted) {
    ajoute("TableArticle", essai::article("A1"));
    ajoute("TableLieu", {{"Lieu", "L0"}});
    FenetreReference& w = ouvre(Commande::Lieux);
    // The code retyped in its cell, the cell left: the record is being edited with L7.
    TDBColorGrid* g = grille(w);
    // Opens the editor on the first cell, so editeurCellule finds it.
    const QModelIndex cellule = g->model()->index(0, 0);
    g->setCurrentIndex(cellule);
    g->edit(cellule);
    QLineEdit* e = editeurCellule(w);
    e->selectAll();
    // The lowercase 'l7' is stored as 'L7', as the checks after the focus change show.
    QTest::keyClicks(e, QStringLiteral("l7"));
    // Pressing "Effaçer" takes the focus from the cell first, which writes it into the record.
    auto* sup = enfant<QPushButton>(w, "BitBtnSup");
    // Giving the button focus before the click is what writes the cell into the record. The two
    // asserts check this starting point: state Edit with L7.
    sup->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(data->TableLieu.state(), Table::State::Edit);
    ASSERT_EQ(data->TableLieu.field("Lieu").asString(), QStringLiteral("L7"));

    // The check uses the stored L0, which article A1 uses, so the deletion is refused. The typing
    // is then dropped, and the table is back in Browse on L0.
    sup->click();
    ASSERT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_TRUE(
        presenter.texts(QStringLiteral("erreur"))[0].startsWith(QStringLiteral("Ce LIEU est utilisé")));
    EXPECT_EQ(data->TableLieu.state(), Table::State::Browse);
    EXPECT_EQ(data->TableLieu.recordCount(), 1);
    EXPECT_EQ(data->TableLieu.field("Lieu").asString(), QStringLiteral("L0"));
}

// ---- Titles --------------------------------------------------------------------------------------

TEST_F(FenetresReferenceTest, TheTitleCountsTheRecordsAfterEveryMoveAndDeletion) {
    struct Cas {
        const char* fenetre;
        Commande commande;
        QString prefixe; // empty: the title does not count
        QString titreFixe;
    };
    // Three records in each of the five tables with text keys, and three rates for TVA.
    for (const char* code : {"L1", "L2", "L3"}) {
        ajoute("TableLieu", {{"Lieu", code}});
        ajoute("TableFamille", {{"Famille", code}});
        ajoute("TableUnit", {{"Unite", code}});
        ajoute("TableFournisseur", {{"NOM", code}, {"CODE", code}});
        ajoute("TableClients", {{"CODE", code}, {"NOM", code}});
    }
    for (double taux : {2.1, 5.5, 20.0})
        ajoute("TableTva", {{"TVA", taux}});
    const Cas cas[] = {
        {"TFormLieu", Commande::Lieux, "GESTION LIEU : ", {}},
        {"TFormFamille", Commande::Familles, "Gestion famille : ", {}},
        {"TFormFournisseurs", Commande::Fournisseurs, "Gestion fournisseurs : ", {}},
        {"TFormClient", Commande::Clients, "Gestion clients : ", {}},
        {"TFormUnite", Commande::Unites, {}, "Gestion unité"},
        {"TFormTva", Commande::Tva, {}, "TVA"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fenetre);
        // For a window with a prefix, the title is the prefix followed by 'n / m', the record
        // number over the count; the other windows keep a fixed title.
        auto titre = [&c](int n, int m) {
            return c.prefixe.isEmpty() ? c.titreFixe : c.prefixe + QStringLiteral("%1 / %2").arg(n).arg(m);
        };
        FenetreReference& w = ouvre(c.commande);
        EXPECT_EQ(w.windowTitle(), titre(1, 3));
        clique(w, B::Last);
        EXPECT_EQ(w.windowTitle(), titre(3, 3));
        clique(w, B::Prior);
        EXPECT_EQ(w.windowTitle(), titre(2, 3));
        // Deleting the second of three records leaves the second of two current, so the title
        // reads 2 / 2.
        presenter.expectQuestion(true);
        bouton(w, "BitBtnSup");
        EXPECT_EQ(w.windowTitle(), titre(2, 2));
        clique(w, B::First);
        EXPECT_EQ(w.windowTitle(), titre(1, 2));
        // Choosing a row of the grid moves the record too.
        grille(w)->setCurrentIndex(grille(w)->model()->index(1, 0));
        EXPECT_EQ(w.windowTitle(), titre(2, 2));
        ferme(w);
    }
    // Every Yes queued by expectQuestion was used, so each of the six deletions did ask.
    EXPECT_TRUE(presenter.answers.empty());
}

// ---- Typing into the grids ------------------------------------------------------------------------

TEST_F(FenetresReferenceTest, KeysTypedIntoTheGridAreCutToTheFieldAndCapitalisedWhereTheColumnWantsIt) {
    struct Cas {
        const char* nom;
        Commande commande;
        Table TDataModuleBramVale::*table;
        const char* champ;
        bool nouvelle; // a new record, or the first one retyped
        QString tape;
        QString attendu;
    };
    ajoute("TableLieu", {{"Lieu", "L0"}});
    ajoute("TableFamille", {{"Famille", "FAM0"}});
    ajoute("TableUnit", {{"Unite", "U0"}});
    // Location and family keys are capitalised and cut to their field, here ten characters for a
    // location. The unit keeps the case typed.
    const Cas cas[] = {
        {"new location", Commande::Lieux, &TDataModuleBramVale::TableLieu, "Lieu", true, "a1b", "A1B"},
        {"location longer than its field", Commande::Lieux, &TDataModuleBramVale::TableLieu, "Lieu", true,
         "abcdefghijklmnop", "ABCDEFGHIJ"},
        {"new family", Commande::Familles, &TDataModuleBramVale::TableFamille, "Famille", true, "visserie",
         "VISSERIE"},
        {"family retyped", Commande::Familles, &TDataModuleBramVale::TableFamille, "Famille", false, "fam9",
         "FAM9"},
        {"unit kept as typed", Commande::Unites, &TDataModuleBramVale::TableUnit, "Unite", true, "kg", "kg"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        FenetreReference& w = ouvre(c.commande);
        Table& t = donnees().*c.table;
        const int avant = t.recordCount();
        // Either a new row through Insert, or the first row put in Edit with its text selected, so
        // the keys replace it.
        if (c.nouvelle) {
            tapeNouvelleCle(w, c.tape);
        } else {
            grille(w)->setCurrentIndex(grille(w)->model()->index(0, 0));
            clique(w, B::Edit);
            editeurCellule(w)->selectAll();
            QTest::keyClicks(editeurCellule(w), c.tape);
        }
        // Capitals as they are typed, not only once stored.
        EXPECT_EQ(editeurCellule(w)->text(), c.attendu);
        clique(w, B::Post);
        EXPECT_EQ(t.state(), Table::State::Browse);
        EXPECT_EQ(t.recordCount(), avant + (c.nouvelle ? 1 : 0));
        // Locating by the exact expected value shows that the capitals and the cut were kept in
        // the stored record.
        EXPECT_TRUE(t.locate(QString::fromLatin1(c.champ), {c.attendu}));
        // After the post, the grid shows as many rows as the table holds.
        EXPECT_EQ(modele(w)->rowCount(), t.recordCount());
        ferme(w);
    }
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(FenetresReferenceTest, AKeyTypedTwiceGivesTheRulesMessageAndLeavesNoRecordHalfWritten) {
    struct Cas {
        const char* fenetre;
        Commande commande;
        Table TDataModuleBramVale::*table;
        std::function<void(const QWidget&)> tape;
        QString message;
        // The tables without a rule of their own keep the typing for a correction; Cancel drops it.
        bool resteEnSaisie;
    };
    ajoute("TableLieu", {{"Lieu", "L0"}});
    ajoute("TableLieu", {{"Lieu", "L9"}});
    ajoute("TableFamille", {{"Famille", "FAM0"}});
    ajoute("TableUnit", {{"Unite", "U0"}});
    ajoute("TableFournisseur", {{"NOM", "F0"}, {"CODE", "C0"}});
    ajoute("TableClients", {{"CODE", "C1"}, {"NOM", "DUPONT"}});
    auto edit = [](const QWidget& w, const char* nom, const QString& texte) {
        QTest::keyClicks(enfant<QLineEdit>(w, nom), texte);
    };
    // Lowercase keys are typed for the location, family, supplier and client cases, so each
    // duplicate only appears once the text is capitalised. The unit case types 'U0', since units
    // keep their case.
    const Cas cas[] = {
        {"TFormLieu", Commande::Lieux, &TDataModuleBramVale::TableLieu,
         [this](const QWidget& w) { tapeNouvelleCle(w, QStringLiteral("l0")); }, "CE LIEU EXISTE DEJA !!",
         false},
        {"TFormFamille", Commande::Familles, &TDataModuleBramVale::TableFamille,
         [this](const QWidget& w) { tapeNouvelleCle(w, QStringLiteral("fam0")); },
         "CETTE FAMILLE EXISTE DEJA !!", false},
        {"TFormUnite", Commande::Unites, &TDataModuleBramVale::TableUnit,
         [this](const QWidget& w) { tapeNouvelleCle(w, QStringLiteral("U0")); },
         "Violation de clé : cet enregistrement existe déjà dans la table \"unite50.db\".", true},
        {"TFormFournisseurs", Commande::Fournisseurs, &TDataModuleBramVale::TableFournisseur,
         [edit](const QWidget& w) {
             clique(w, B::Insert);
             edit(w, "DBEditNOM", QStringLiteral("f0"));
         },
         "Le fournisseur ou le code existe déja, ils sont uniques", false},
        {"TFormClient", Commande::Clients, &TDataModuleBramVale::TableClients,
         [edit](const QWidget& w) {
             clique(w, B::Insert);
             edit(w, "DBEditNOM", QStringLiteral("Durand"));
             edit(w, "DBEditCODE", QStringLiteral("c1"));
         },
         "le code existe déja, il est unique", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fenetre);
        FenetreReference& w = ouvre(c.commande);
        Table& t = donnees().*c.table;
        const int avant = t.recordCount();
        const size_t n = presenter.shown.size();
        c.tape(w);
        // Posting the duplicate gives exactly one error with the window's text, and no record is
        // added.
        clique(w, B::Post);
        const auto vus = depuis(presenter, n);
        ASSERT_EQ(vus.size(), 1u);
        EXPECT_EQ(vus[0], (ScriptedPresenter::Shown{QStringLiteral("erreur"), c.message}));
        EXPECT_EQ(t.recordCount(), avant);
        // Only the unit case is still inserting here; Cancel drops the row, and every case must
        // end in Browse with the grid back to its count.
        if (c.resteEnSaisie) {
            EXPECT_EQ(t.state(), Table::State::Insert);
            clique(w, B::Cancel);
        }
        EXPECT_EQ(t.state(), Table::State::Browse);
        EXPECT_EQ(t.recordCount(), avant);
        EXPECT_EQ(modele(w)->rowCount(), avant);
        ferme(w);
    }
    // The location and family windows show the record that already has the code.
    EXPECT_EQ(data->TableLieu.field("Lieu").asString(), QStringLiteral("L0"));
    EXPECT_EQ(data->TableFamille.field("Famille").asString(), QStringLiteral("FAM0"));
}

// ---- Rights ---------------------------------------------------------------------------------------

TEST_F(FenetresReferenceTest, RefusedRightsLeaveTheMovesAndTakeTheChangesAndThePreviewAway) {
    using users::Droit;
    // boutons is the navigator's visible button count; effacerVisible and effacerActif give the
    // state of Effaçer; saisie tells whether typing can change a record.
    struct Cas {
        const char* nom;
        Commande commande;
        std::optional<Droit> refus;
        int boutons;
        bool effacerVisible;
        bool effacerActif;
        int voirImp; // -1: the window has none; 0 greyed; 1 usable
        bool saisie;
    };
    ajoute("TableLieu", {{"Lieu", "L0"}});
    ajoute("TableFamille", {{"Famille", "FAM0"}});
    ajoute("TableUnit", {{"Unite", "U0"}});
    ajoute("TableTva", {{"TVA", 20.0}});
    ajoute("TableFournisseur", {{"NOM", "F0"}, {"CODE", "C0"}});
    ajoute("TableClients", {{"CODE", "C1"}, {"NOM", "DUPONT"}});
    // With every right, the navigator shows nine buttons; with AdModif refused, five. AdModif
    // hides Effaçer on the location, family, unit and VAT windows, but only greys it on the
    // supplier and client windows. AdGestClients restricts the client window only, and
    // AdImpression only greys the preview.
    const Cas cas[] = {
        {"location, every right", Commande::Lieux, std::nullopt, 9, true, true, 1, true},
        {"location, AdModif", Commande::Lieux, Droit::AdModif, 5, false, false, 1, false},
        {"family, AdModif", Commande::Familles, Droit::AdModif, 5, false, false, 1, false},
        {"unit, AdModif", Commande::Unites, Droit::AdModif, 5, false, false, 1, false},
        {"VAT, AdModif", Commande::Tva, Droit::AdModif, 5, false, false, -1, false},
        {"VAT, every right", Commande::Tva, std::nullopt, 9, true, true, -1, true},
        {"supplier, AdModif", Commande::Fournisseurs, Droit::AdModif, 5, true, false, 1, false},
        {"supplier, every right", Commande::Fournisseurs, std::nullopt, 9, true, true, 1, true},
        {"supplier, AdGestClients", Commande::Fournisseurs, Droit::AdGestClients, 9, true, true, 1, true},
        {"client, AdModif", Commande::Clients, Droit::AdModif, 5, true, false, 1, false},
        {"client, AdGestClients", Commande::Clients, Droit::AdGestClients, 5, true, false, 1, false},
        {"client, every right", Commande::Clients, std::nullopt, 9, true, true, 1, true},
        {"unit, AdImpression", Commande::Unites, Droit::AdImpression, 9, true, true, 0, true},
        {"client, AdImpression", Commande::Clients, Droit::AdImpression, 9, true, true, 0, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Rights are reset for each case, so only the right refused in that case applies.
        shell::etat().droits = {};
        if (c.refus) shell::etat().droits.setRefuse(*c.refus, true);
        FenetreReference& w = ouvre(c.commande);
        B* n = nav(w);
        EXPECT_EQ(n->nombreBoutonsVisibles(), c.boutons);
        // In every case the five moving buttons are shown and the navigator's own Delete is
        // hidden.
        for (B::Bouton b : {B::First, B::Prior, B::Next, B::Last, B::Refresh})
            EXPECT_TRUE(n->bouton(b)->isVisible()) << B::nomBouton(b).toStdString();
        EXPECT_FALSE(n->bouton(B::Delete)->isVisible());
        auto* sup = enfant<QPushButton>(w, "BitBtnSup");
        EXPECT_EQ(sup->isVisible(), c.effacerVisible);
        // The enabled state is checked only when the button is shown.
        if (c.effacerVisible) {
            EXPECT_EQ(sup->isEnabled(), c.effacerActif);
        }
        auto* voir = w.findChild<QPushButton*>(QStringLiteral("BitBtnVoirImp"));
        if (c.voirImp < 0) {
            EXPECT_EQ(voir, nullptr);
        } else {
            ASSERT_NE(voir, nullptr);
            EXPECT_EQ(voir->isEnabled(), c.voirImp == 1);
        }

        // Whether anything typed can change the record.
        bool saisie = false;
        // A window with a NOM edit is judged by whether the edit becomes writable after Edit. A
        // window with a grid only is judged by whether the first cell is editable and the grid has
        // edit triggers.
        if (auto* nom = w.findChild<QLineEdit*>(QStringLiteral("DBEditNOM"))) {
            // Edit is clicked only where it is visible, and any editing is cancelled, so the table
            // is back in Browse before the window closes.
            if (n->bouton(B::Edit)->isVisible()) clique(w, B::Edit);
            saisie = !nom->isReadOnly();
            if (w.source()->isEditing()) clique(w, B::Cancel);
        } else {
            const QModelIndex cellule = grille(w)->model()->index(0, 0);
            saisie = (grille(w)->model()->flags(cellule) & Qt::ItemIsEditable) &&
                     grille(w)->editTriggers() != QAbstractItemView::NoEditTriggers;
        }
        EXPECT_EQ(saisie, c.saisie);
        ferme(w);
    }
}

// ---- The supplier and client edits ----------------------------------------------------------------

TEST_F(FenetresReferenceTest, ClientEditsTakeKeysOnlyBetweenInsertOrEditAndThePost) {
    struct Cas {
        const char* fenetre;
        Commande commande;
        Table TDataModuleBramVale::*table;
        bool lectureSeule; // before Insert or Edit
    };
    ajoute("TableFournisseur", {{"NOM", "F0"}, {"CODE", "C0"}});
    ajoute("TableClients", {{"CODE", "C1"}, {"NOM", "DUPONT"}});
    const Cas cas[] = {
        {"TFormClient", Commande::Clients, &TDataModuleBramVale::TableClients, true},
        {"TFormFournisseurs", Commande::Fournisseurs, &TDataModuleBramVale::TableFournisseur, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fenetre);
        FenetreReference& w = ouvre(c.commande);
        Table& t = donnees().*c.table;
        auto* contact = enfant<QLineEdit>(w, "DBEditCONTACT");
        // The client edits are read-only until Insert or Edit. The supplier edits take keys at
        // once, and the typing itself puts the table in Edit.
        EXPECT_EQ(contact->isReadOnly(), c.lectureSeule);
        // On the client window, keys typed into the read-only edit change neither its text nor the
        // table's state.
        QTest::keyClicks(contact, QStringLiteral("Paul"));
        if (c.lectureSeule) {
            EXPECT_EQ(t.state(), Table::State::Browse);
            EXPECT_EQ(contact->text(), QString());
            clique(w, B::Edit);
            EXPECT_FALSE(contact->isReadOnly());
            QTest::keyClicks(contact, QStringLiteral("Paul"));
        }
        EXPECT_EQ(t.state(), Table::State::Edit);
        clique(w, B::Post);
        EXPECT_EQ(t.field("CONTACT").asString(), QStringLiteral("Paul"));
        // After Post the edit returns to its browsing read-only state; Insert makes it writable,
        // and Cancel brings the browsing state back.
        EXPECT_EQ(contact->isReadOnly(), c.lectureSeule);
        clique(w, B::Insert);
        EXPECT_FALSE(contact->isReadOnly());
        clique(w, B::Cancel);
        EXPECT_EQ(contact->isReadOnly(), c.lectureSeule);
        ferme(w);
    }
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(FenetresReferenceTest, EveryEditTakesNoMoreThanItsFieldHolds) {
    struct Cas {
        const char* fenetre;
        Commande commande;
        Table TDataModuleBramVale::*table;
        int edits;
    };
    ajoute("TableFournisseur", {{"NOM", "F0"}, {"CODE", "C0"}});
    ajoute("TableClients", {{"CODE", "C1"}, {"NOM", "DUPONT"}});
    const Cas cas[] = {
        {"TFormFournisseurs", Commande::Fournisseurs, &TDataModuleBramVale::TableFournisseur, 14},
        {"TFormClient", Commande::Clients, &TDataModuleBramVale::TableClients, 15},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fenetre);
        FenetreReference& w = ouvre(c.commande);
        Table& t = donnees().*c.table;
        const auto edits = w.findChildren<binding::DBEdit*>();
        EXPECT_EQ(edits.size(), c.edits);
        // Every DBEdit's maxLength equals the text width of its field in the table definition,
        // whatever the edit.
        for (binding::DBEdit* e : edits)
            EXPECT_EQ(e->maxLength(), t.definition().field(e->dataField())->textWidth())
                << e->objectName().toStdString();
        clique(w, B::Edit);
        auto* code = enfant<QLineEdit>(w, "DBEditCODE");
        code->selectAll();
        // Sixteen letters typed into the code are stored as the first ten, in capitals:
        // ABCDEFGHIJ.
        QTest::keyClicks(code, QStringLiteral("abcdefghijklmnop"));
        clique(w, B::Post);
        EXPECT_EQ(t.field("CODE").asString(), QStringLiteral("ABCDEFGHIJ"));
        ferme(w);
    }
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(FenetresReferenceTest, LeavingTheNameOrTheCodePostsTheRecordBeingTyped) {
    ajoute("TableClients", {{"CODE", "C1"}, {"NOM", "DUPONT"}});
    {
        FenetreReference& w = ouvre(Commande::Fournisseurs);
        clique(w, B::Insert);
        auto* nom = enfant<QLineEdit>(w, "DBEditNOM");
        QTest::keyClicks(nom, QStringLiteral("acme"));
        EXPECT_EQ(nom->text(), QStringLiteral("ACME")); // the field's mask
        // Leaving the supplier name posts the inserted record, so the table is back in Browse
        // holding one record.
        quitte(nom);
        EXPECT_EQ(data->TableFournisseur.state(), Table::State::Browse);
        EXPECT_EQ(data->TableFournisseur.recordCount(), 1);
        EXPECT_EQ(data->TableFournisseur.field("NOM").asString(), QStringLiteral("ACME"));
        ferme(w);
    }
    {
        FenetreReference& w = ouvre(Commande::Clients);
        clique(w, B::Insert);
        auto* nom = enfant<QLineEdit>(w, "DBEditNOM");
        QTest::keyClicks(nom, QStringLiteral("Durand"));
        quitte(nom);
        // The client's name is not a key: leaving it posts nothing.
        EXPECT_EQ(data->TableClients.state(), Table::State::Insert);
        auto* code = enfant<QLineEdit>(w, "DBEditCODE");
        QTest::keyClicks(code, QStringLiteral("d1"));
        // Leaving the code posts the record; the lowercase 'd1' is stored as 'D1' beside the
        // existing C1.
        quitte(code);
        EXPECT_EQ(data->TableClients.state(), Table::State::Browse);
        EXPECT_EQ(data->TableClients.recordCount(), 2);
        EXPECT_TRUE(data->TableClients.locate(QStringLiteral("CODE"), {QStringLiteral("D1")}));
        EXPECT_EQ(data->TableClients.field("NOM").asString(), QStringLiteral("Durand"));
        ferme(w);
    }
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(FenetresReferenceTest, ClosingDropsTheRecordBeingTypedWithoutAsking) {
    struct Cas {
        const char* fenetre;
        Commande commande;
        Table TDataModuleBramVale::*table;
        // The mark the shell state keeps while this window is open.
        shell::Fenetre marque;
        std::function<void(const QWidget&)> tape;
    };
    ajoute("TableLieu", {{"Lieu", "L0"}});
    ajoute("TableFournisseur", {{"NOM", "F0"}, {"CODE", "C0"}});
    const Cas cas[] = {
        {"TFormLieu", Commande::Lieux, &TDataModuleBramVale::TableLieu, shell::Fenetre::Lieux,
         [this](const QWidget& w) { tapeNouvelleCle(w, QStringLiteral("neuf")); }},
        {"TFormFournisseurs", Commande::Fournisseurs, &TDataModuleBramVale::TableFournisseur,
         shell::Fenetre::Fournisseurs,
         [](const QWidget& w) {
             clique(w, B::Insert);
             QTest::keyClicks(enfant<QLineEdit>(w, "DBEditNOM"), QStringLiteral("NEUF"));
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fenetre);
        FenetreReference& w = ouvre(c.commande);
        Table& t = donnees().*c.table;
        c.tape(w);
        EXPECT_TRUE(shell::etat().ouverte(c.marque));
        // Fermer with a record being typed drops it without asking: the count stays 1 and the
        // state is Browse, and the test then checks that no message was shown.
        bouton(w, "BitBtnFermer");
        EXPECT_EQ(t.state(), Table::State::Browse);
        EXPECT_EQ(t.recordCount(), 1);
        ferme(w);
        // The mark is cleared only once the frame is closed through ferme.
        EXPECT_FALSE(shell::etat().ouverte(c.marque));
    }
    EXPECT_TRUE(presenter.shown.empty());
}

// ---- VAT symbol -----------------------------------------------------------------------------------

TEST_F(FenetresReferenceTest, TheVatSymbolRenamesWindowAndColumnAtOnceAndTheMenuItemOnClosing) {
    ajoute("TableTva", {{"TVA", 20.0}, {"Designation", "Normal"}});
    auto& w = dynamic_cast<TFormTva&>(ouvre(Commande::Tva));
    const QAbstractItemModel* m = grille(w)->model();
    auto* edit = enfant<QLineEdit>(w, "EditTexttva");
    EXPECT_EQ(edit->text(), QStringLiteral("TVA"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TVA"));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("TVA"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Désignation"));

    // Typing TPS and leaving the edit renames the title and the first column at once, and writes
    // the texttva option and data->Texttva. The menu item keeps its old text until the window
    // closes.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("TPS"));
    quitte(edit);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TPS"));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("TPS"));
    EXPECT_EQ(settings::lire(folders.program, settings::opt::texttva), QStringLiteral("TPS"));
    EXPECT_EQ(data->Texttva, QStringLiteral("TPS"));
    EXPECT_EQ(cadre->actionTva->text(), QStringLiteral("Tva..."));

    // Each activation reads the option again.
    settings::ecrire(folders.program, settings::opt::texttva, QStringLiteral("GST"));
    // Opening another window and then activating the VAT one again makes it read the option again,
    // now GST, into the edit, the title and the column.
    FenetreReference& autre = ouvre(Commande::Lieux);
    cadre->zone->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w.parentWidget()));
    EXPECT_EQ(edit->text(), QStringLiteral("GST"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("GST"));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("GST"));

    // Closing the VAT window renames the menu item and its status tip with the option's text.
    ferme(w);
    EXPECT_EQ(cadre->actionTva->text(), QStringLiteral("GST..."));
    EXPECT_EQ(cadre->actionTva->statusTip(), QStringLiteral("Gestion, création de la GST"));
    ferme(autre);
    EXPECT_TRUE(presenter.shown.empty());
}

// ---- Addresses ------------------------------------------------------------------------------------

TEST_F(FenetresReferenceTest, DoubleClickingAnAddressHandsItToTheSystemOrSaysWhyNot) {
    struct Cas {
        const char* nom;
        Commande commande;
        const char* edit;
        bool reussit;
        QString adresse;
    };
    ajoute("TableFournisseur", {{"NOM", "F0"}, {"CODE", "C0"}, {"SITEWEB", "www.outils.fr"}});
    ajoute("TableClients",
           {{"CODE", "C1"}, {"NOM", "DUPONT"}, {"E-MAIL", "contact@dupont.fr"}, {"SITEWEB", "dupont.fr"}});
    const Cas cas[] = {
        {"empty supplier e-mail", Commande::Fournisseurs, "DBEditEMAIL", true, "mailto:"},
        {"supplier site", Commande::Fournisseurs, "DBEditSITEWEB", true, "http://www.outils.fr"},
        {"client e-mail", Commande::Clients, "DBEditEMAIL", true, "mailto:contact@dupont.fr"},
        {"client site, no handler", Commande::Clients, "DBEditSITEWEB", false, "http://dupont.fr"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        FenetreReference& w = ouvre(c.commande);
        adresses.clear();
        // The case sets whether handing the address to the system succeeds; the address handed
        // over is expected in adresses.
        ouvreurReussit = c.reussit;
        const size_t n = presenter.shown.size();
        QTest::mouseDClick(enfant<QLineEdit>(w, c.edit), Qt::LeftButton);
        EXPECT_EQ(adresses, QStringList{c.adresse});
        const auto vus = depuis(presenter, n);
        if (c.reussit) {
            EXPECT_TRUE(vus.empty());
        } else {
            // A failed hand-over shows one error naming the address.
            EXPECT_EQ(vus,
                      (std::vector<ScriptedPresenter::Shown>{
                          {QStringLiteral("erreur"), "Problème au lancement du fichier: " + c.adresse}}));
        }
        ferme(w);
    }
}

// ---- Sorting --------------------------------------------------------------------------------------

TEST_F(FenetresReferenceTest, AClickOnAColumnTitleSortsTheGridAndMarksThatTitle) {
    struct Cas {
        const char* fenetre;
        Commande commande;
        // The column marked at opening: suppliers start sorted by name, in column 0, and clients
        // by code, in column 1.
        int colonneCle;
        QStringList nomsAuDepart;
        QStringList nomsParCode;
        QStringList nomsParVille;
    };
    // The records are added out of order, and the names, codes and towns each give a different
    // order, so every sort shows.
    ajoute("TableFournisseur",
           {{"NOM", "GAMMA"}, {"CODE", "A3"}, {"CODEPOSTAL", "75000"}, {"VILLE", "Paris"}});
    ajoute("TableFournisseur",
           {{"NOM", "ALPHA"}, {"CODE", "C1"}, {"CODEPOSTAL", "13000"}, {"VILLE", "Marseille"}});
    ajoute("TableFournisseur", {{"NOM", "BETA"}, {"CODE", "B2"}, {"CODEPOSTAL", "69000"}, {"VILLE", "Lyon"}});
    ajoute("TableClients", {{"CODE", "K1"}, {"NOM", "ZOE"}, {"CODEPOSTAL", "75000"}, {"VILLE", "Paris"}});
    ajoute("TableClients",
           {{"CODE", "K3"}, {"NOM", "ANNE"}, {"CODEPOSTAL", "13000"}, {"VILLE", "Marseille"}});
    ajoute("TableClients", {{"CODE", "K2"}, {"NOM", "MARC"}, {"CODEPOSTAL", "69000"}, {"VILLE", "Lyon"}});
    const Cas cas[] = {
        {"TFormFournisseurs",
         Commande::Fournisseurs,
         0,
         {"ALPHA", "BETA", "GAMMA"},
         {"GAMMA", "BETA", "ALPHA"},
         {"BETA", "ALPHA", "GAMMA"}},
        {"TFormClient",
         Commande::Clients,
         1,
         {"ZOE", "MARC", "ANNE"},
         {"ZOE", "MARC", "ANNE"},
         {"MARC", "ANNE", "ZOE"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fenetre);
        FenetreReference& w = ouvre(c.commande);
        QHeaderView* titres = grille(w)->horizontalHeader();
        // Clicks the middle of a section, in the header viewport's coordinates.
        auto cliqueTitre = [titres](int col) {
            QTest::mouseClick(titres->viewport(), Qt::LeftButton, {},
                              QPoint(titres->sectionViewportPosition(col) + titres->sectionSize(col) / 2,
                                     titres->height() / 2));
        };
        EXPECT_EQ(colonne(w, "NOM"), c.nomsAuDepart);
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(titreMarque(w, col), col == c.colonneCle) << col;

        // Column 3 holds the towns: Lyon, Marseille, Paris gives BETA, ALPHA, GAMMA for suppliers
        // and MARC, ANNE, ZOE for clients. Only the clicked title is then marked.
        cliqueTitre(3);
        EXPECT_EQ(colonne(w, "NOM"), c.nomsParVille);
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(titreMarque(w, col), col == 3) << col;
        // Column 1, the code: A3, B2, C1 gives GAMMA, BETA, ALPHA.
        cliqueTitre(1);
        EXPECT_EQ(colonne(w, "NOM"), c.nomsParCode);
        EXPECT_TRUE(titreMarque(w, 1));
        EXPECT_FALSE(titreMarque(w, 3));
        ferme(w);
    }
    EXPECT_TRUE(presenter.shown.empty());
}

// ---- Opening, search, help ---------------------------------------------------------------------------

TEST_F(FenetresReferenceTest, EachCommandOpensItsWindowOnceWithItsMarkAndHelpPage) {
    struct Cas {
        Commande commande;
        const char* classe;
        const char* forme;
        shell::Fenetre marque;
        const char* page;
    };
    const Cas cas[] = {
        {Commande::Lieux, "TFormLieu", "FormLieu", shell::Fenetre::Lieux, "lieu.htm"},
        {Commande::Familles, "TFormFamille", "FormFamille", shell::Fenetre::Familles, "Famille.htm"},
        {Commande::Unites, "TFormUnite", "FormUnite", shell::Fenetre::Unites, "unite.htm"},
        {Commande::Tva, "TFormTva", "FormTva", shell::Fenetre::Tva, "Tva.htm"},
        {Commande::Fournisseurs, "TFormFournisseurs", "FormFournisseurs", shell::Fenetre::Fournisseurs,
         "fournisseur.htm"},
        {Commande::Clients, "TFormClient", "FormClient", shell::Fenetre::Clients, "GestClients.htm"},
    };
    donnees();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.classe);
        EXPECT_FALSE(shell::etat().ouverte(c.marque));
        FenetreReference& w = ouvre(c.commande);
        EXPECT_STREQ(w.metaObject()->className(), c.classe);
        EXPECT_EQ(w.objectName(), QString::fromLatin1(c.forme));
        EXPECT_TRUE(shell::etat().ouverte(c.marque));
        // Running the command again while the window is open still returns true, and the MDI area
        // keeps one sub-window, so the window is not opened twice.
        EXPECT_TRUE(shell::commandes().ouvre(c.commande));
        EXPECT_EQ(cadre->zone->subWindowList().size(), 1);

        // Clears the recorded URLs, so exactly one is expected from the help button: a local file
        // ending in /help/html/ followed by the window's page.
        urls.clear();
        bouton(w, "BitBtnAide");
        ASSERT_EQ(urls.size(), 1u);
        // The page is one of the help pages shipped with the program.
        EXPECT_TRUE(
            urls[0].toLocalFile().endsWith(QStringLiteral("/help/html/") + QString::fromLatin1(c.page)))
            << urls[0].toString().toStdString();
        ferme(w);
        EXPECT_FALSE(shell::etat().ouverte(c.marque));
    }
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(FenetresReferenceTest, SearchOpensTheDialogOfTheWindowsTable) {
    struct Cas {
        Commande commande;
        const char* dialogue;
    };
    const Cas cas[] = {
        {Commande::Fournisseurs, "TFormRechercheFourniss"},
        {Commande::Clients, "TFormRechercheClient"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.dialogue);
        FenetreReference& w = ouvre(c.commande);
        QString vu;
        // Runs once the dialog's own loop has started.
        QTimer::singleShot(0, &w, [&vu] {
            // The dialog is found as the active modal widget; its class name is noted and it is
            // rejected, so the button's call returns.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                vu = QString::fromLatin1(d->metaObject()->className());
                d->reject();
            }
        });
        bouton(w, "BitBtnRecherche");
        EXPECT_EQ(vu, QString::fromLatin1(c.dialogue));
        ferme(w);
    }
}

// ---- The grid's model ------------------------------------------------------------------------------

// Captures what QAbstractItemModelTester reports.
QStringList& avertissementsModele() {
    // A function-local static, so the message handler, a plain function, can reach it.
    static QStringList l;
    return l;
}
void capteAvertissements(QtMsgType type, const QMessageLogContext& contexte, const QString& texte) {
    // Keeps only non-debug messages of the qt.modeltest category, where the tester reports in
    // Warning mode. Other messages are dropped, not passed to the previous handler.
    if (type != QtDebugMsg && contexte.category && QByteArray(contexte.category) == "qt.modeltest")
        avertissementsModele() << texte;
}

TEST_F(FenetresReferenceTest, TheGridModelStaysConsistentThroughInsertsPostsCancelsAndDeletions) {
    ajoute("TableLieu", {{"Lieu", "L0"}});
    FenetreReference& w = ouvre(Commande::Lieux);
    avertissementsModele().clear();
    // The previous handler is kept and put back once the tester is gone.
    const QtMessageHandler avant = qInstallMessageHandler(capteAvertissements);
    {
        // The tester lives only in this block, so it watches the model through every insert, post,
        // cancel and deletion below, and it is destroyed before the handler is restored.
        QAbstractItemModelTester testeur(grille(w)->model(),
                                         QAbstractItemModelTester::FailureReportingMode::Warning);
        tapeNouvelleCle(w, QStringLiteral("l1"));
        EXPECT_EQ(modele(w)->rowCount(), 2); // the row being typed
        clique(w, B::Post);
        tapeNouvelleCle(w, QStringLiteral("l2"));
        clique(w, B::Cancel);
        // The cancelled row is removed again: still L0 and L1.
        EXPECT_EQ(modele(w)->rowCount(), 2);
        tapeNouvelleCle(w, QStringLiteral("l0"));
        clique(w, B::Post); // "CE LIEU EXISTE DEJA !!", the new row goes
        EXPECT_EQ(modele(w)->rowCount(), 2);
        presenter.expectQuestion(true);
        bouton(w, "BitBtnSup");
        // The deletion after Yes takes the current record out, leaving one row.
        EXPECT_EQ(modele(w)->rowCount(), 1);
        clique(w, B::Refresh);
    }
    qInstallMessageHandler(avant);
    // The failure message lists every warning, one per line.
    EXPECT_TRUE(avertissementsModele().isEmpty()) << avertissementsModele().join('\n').toStdString();
    // The duplicate post is the only error shown during the whole sequence.
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("CE LIEU EXISTE DEJA !!")});
    EXPECT_EQ(data->TableLieu.recordCount(), 1);
}

} // namespace
