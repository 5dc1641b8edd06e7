// The counting plan window, offscreen in the test frame and driven by its controls' names: sending
// locations to a plan file and back, saving, a new inventory, the state filter, the options, and
// the plan files read back by the counting tool's own window.
#include "inventory/TFormPlanInv.h"
#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TMaskEditColor.h"
#include "core/binding/TableModel.h"
#include "core/settings/BramvaleOptions.h"
#include "counting/TForm1.h"
#include "inventory/EnregistrePlanInv.h"
#include "tests/support/Captures.h"
#include "tests/support/DossierDemo.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/FenetreTest.h"
#include "tests/support/PrintQString.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>

using shell::Commande;
using store::Table;

namespace {

// Warning the window raises before it overwrites a plan file that already exists. The tests
// compare the presenter's "avertit" texts with it exactly, so the wording here has to match the
// window's word for word.
const QString kExiste = QStringLiteral("Ce nom de fichier existe déja. Voulez-vous l'écraser");
// Info shown when the planned list has unsaved changes and the user tries to close the window or
// load another plan file.
const QString kChangement = QStringLiteral("Du changement à eu lieu, il vous faut enregistrer");
// Warning shown when a send-back is tried while the state filter hides the rows it would touch. It
// appears both under "Pas fait" and when a planned location has left the "En cours" view.
const QString kFiltreCache = QStringLiteral("Mettre le filtre sur \"Tout\" ou \"En cours\"");

// Returns the whole file, or the marker "<absent>" when the file cannot be opened. An empty file
// still reads as an empty array, which is different from the marker, and the empty-plan test
// depends on that difference.
QByteArray contenu(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<absent>");
    return f.readAll();
}

// WriteOnly truncates any existing file. When the open fails, the ASSERT_TRUE only leaves this
// helper with a fatal failure recorded; the calling test keeps running.
void ecrit(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

// Fixture for the counting plan window. It adds an "inventaire" folder under the test root and
// helpers that read the grid, the planned list, the file list and the plan table by their control
// and table names.
class PlanInv : public FenetreTest<TFormPlanInv> {
protected:
    PlanInv() {
        // The folder is created before any test starts, so setDossier and the plan files written
        // by the tests always have a place to go. mkpath also succeeds when the folder already
        // exists.
        inventaire = folders.root.file(QStringLiteral("inventaire"));
        QDir().mkpath(inventaire);
    }

    // The locations of the store, their plan rows, the window open on the inventory folder.
    void demarre(const std::vector<std::pair<QString, QString>>& plan = {{"A1", "Pas fait"},
                                                                         {"B2", "Pas fait"},
                                                                         {"C3", "Pas fait"},
                                                                         {"D4", "En cours"},
                                                                         {"E5", "Oui"},
                                                                         {"F6", "Err_lieu"}}) {
        // Each pair adds one store location and its plan row. Any row not in "Pas fait" points at
        // WXYZlieu.inv, so D4, E5 and F6 start as already planned. The double-click and
        // new-inventory tests rely on this.
        for (const auto& [lieu, fait] : plan) {
            essai::ajoute(folders.data, "TableLieu", {{"Lieu", lieu}, {"Designation", "Lieu " + lieu}});
            essai::ajoute(folders.data, "TableInvLieu",
                          {{"Lieu", lieu},
                           {"Designation", "Lieu " + lieu},
                           {"Fait", fait},
                           {"Fichier", fait == "Pas fait" ? QString() : QStringLiteral("WXYZlieu.inv")}});
        }
        // The rows are added before the window opens, so its grid shows them from the start. The
        // frame is opened with enregistrePlanInv before the window command is sent.
        ouvreModule();
        ouvreCadre(&enregistrePlanInv);
        ouvreFenetre(Commande::PlanComptage);
        // Points the window at the test folder. Without this it would start on the folder chosen
        // by the remembered option, as TheFolderIsRememberedWhenAsked shows.
        w->setDossier(inventaire);
    }

    TDBColorGrid* grille() { return enfant<TDBColorGrid>("DBColorGridLieu"); }
    QListWidget* prevus() { return enfant<QListWidget>("TextListBoxLieux"); }
    TMaskEditColor* nom() { return enfant<TMaskEditColor>("MaskEdit1"); }
    void clique(const char* bouton) { enfant<QPushButton>(bouton)->click(); }
    void filtre(const char* radio) { enfant<QRadioButton>(radio)->click(); }

    // The locations the grid shows, in its order.
    QStringList lignes() {
        QStringList r;
        // Reads through the grid's model rather than the table, so the result follows the current
        // state filter and the grid's row order.
        auto* m = grille()->tableModel();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->text(i, QStringLiteral("Lieu"));
        return r;
    }
    // Chooses these rows of the grid, the others let go.
    void choisit(const QStringList& lieux) {
        // Any earlier selection is cleared first. The result depends on the grid's order, not on
        // the order of the list: {"B2", "A1"} selects rows A1 then B2. A name that the current
        // filter hides is skipped without any error.
        TDBColorGrid* g = grille();
        g->clearSelection();
        auto* m = g->tableModel();
        for (int i = 0; i < m->rowCount(); ++i)
            if (lieux.contains(m->text(i, QStringLiteral("Lieu"))))
                g->selectionModel()->select(m->index(i, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Selects planned items whose text matches exactly and leaves every other item unselected.
    void choisitPrevus(const QStringList& lieux) {
        QListWidget* l = prevus();
        l->clearSelection();
        for (int i = 0; i < l->count(); ++i)
            if (lieux.contains(l->item(i)->text())) l->item(i)->setSelected(true);
    }
    QStringList textesPrevus() {
        QStringList r;
        for (int i = 0; i < prevus()->count(); ++i)
            r << prevus()->item(i)->text();
        return r;
    }
    // Entries of the window's file list, which are the plan files it found in its folder.
    QStringList fichiers() {
        auto* l = enfant<QListWidget>("FileListBox1");
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    // Every row of the plan in the file: location -> state, plan file.
    std::map<QString, std::pair<QString, QString>> plan() {
        // A separate read-only Table on the data folder shows what was actually posted, whatever
        // filter the window has set. The map is keyed and ordered by Lieu, so lookups go by
        // location name; an unknown name makes at() throw.
        Table t(*tables::byHandle(QStringLiteral("TableInvLieu")));
        t.setFolder(folders.data);
        t.setAccess(Table::Access::ReadOnly);
        t.open();
        std::map<QString, std::pair<QString, QString>> r;
        for (t.first(); !t.eof(); t.next())
            r[t.field(QStringLiteral("Lieu")).asString()] = {t.field(QStringLiteral("Fait")).asString(),
                                                             t.field(QStringLiteral("Fichier")).asString()};
        return r;
    }
    // Record count of any table named by its handle, read the same way as plan().
    int compte(const char* handle) {
        Table t(*tables::byHandle(QString::fromLatin1(handle)));
        t.setFolder(folders.data);
        t.setAccess(Table::Access::ReadOnly);
        t.open();
        return t.recordCount();
    }
    // Full path of a file in the inventory folder, joined with '/'.
    QString chemin(const QString& fichier) const { return inventaire + QLatin1Char('/') + fichier; }

    QString inventaire;
};

using Etat = std::pair<QString, QString>;

// ---- The window ----------------------------------------------------------------------------------

TEST_F(PlanInv, OpensOnThePasFaitRowsWithItsControls) {
    demarre();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Plan de comptage de l'inventaire"));
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::PlanComptage));
    for (const char* n : {"DirectoryListBox1", "FileListBox1", "TextListBoxLieux"})
        enfant<QListWidget>(n);
    for (const char* n : {"BitBtnOuvExplorateur", "BitBtnCopy", "BitBtnEfface", "BitBtnNew", "BitBtnValider",
                          "BitBtnAide", "BitBtnFerme"})
        EXPECT_TRUE(enfant<QPushButton>(n)->isEnabled()) << n;
    enfant<QCheckBox>("CheckBoxSave");
    enfant<QGroupBox>("RadioGroupFiltre");
    enfant<QWidget>("SecretPanel1");
    // The mask's four free characters start blank, and "lieu.inv" is its fixed part.
    EXPECT_EQ(nom()->displayText(), QStringLiteral("    lieu.inv"));
    EXPECT_TRUE(enfant<QRadioButton>("RadioFiltrePasFait")->isChecked());
    // Only the "Pas fait" rows show at first; D4, E5 and F6 are in other states.
    EXPECT_EQ(lignes(), (QStringList{"A1", "B2", "C3"}));
    EXPECT_EQ(grille()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The other windows find the table whole once another window is active.
    EXPECT_TRUE(data->TableInvLieu.filtered());

    // The help button does not open a window; it records a URL in urls. The URL must lead to an
    // existing page on disk.
    clique("BitBtnAide");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].toLocalFile().endsWith(QStringLiteral("help/html/PlanCompt.htm")))
        << urls[0].toString().toStdString();
    EXPECT_TRUE(QFileInfo(urls[0].toLocalFile()).isFile());
    // Nothing was shown to the user. On failure, the messages that were shown are printed joined
    // by '|'.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(PlanInv, AUserRefusedTheChangesCanOnlyLook) {
    // The right is refused before the window opens, so the window applies it as it builds its
    // buttons.
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    demarre();
    for (const char* n : {"BitBtnNew", "BitBtnValider", "BitBtnCopy", "BitBtnEfface"})
        EXPECT_FALSE(enfant<QPushButton>(n)->isEnabled()) << n;
    // Not by another path either.
    choisit({"A1"});
    // The slots are called directly because the disabled buttons cannot be clicked. This checks
    // that each slot tests the right on its own and does not rely on the button state.
    w->BitBtnCopyClick();
    w->BitBtnNewClick();
    w->BitBtnValiderClick();
    EXPECT_EQ(plan().at("A1"), Etat("Pas fait", ""));
    // No plan file was created, not even an empty one.
    EXPECT_TRUE(QDir(inventaire).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(presenter.shown.empty());
}

// ---- Sending ----------------------------------------------------------------------------------------

TEST_F(PlanInv, SendMarksTheRowsAndKeepsEachLocationOnce) {
    demarre();
    // The selection order is B2 then A1, yet the planned list below comes out A1, B2.
    choisit({"B2", "A1"});
    clique("BitBtnCopy");
    // The four blanks are a name like another.
    EXPECT_EQ(textesPrevus(), (QStringList{"A1", "B2"}));
    // The file name stored in the row is the field's display text as is, blanks included.
    EXPECT_EQ(plan().at("A1"), Etat("En cours", "    lieu.inv"));
    EXPECT_EQ(plan().at("B2"), Etat("En cours", "    lieu.inv"));
    EXPECT_EQ(plan().at("C3"), Etat("Pas fait", ""));
    // The window counts as changed until the planned list is saved.
    EXPECT_TRUE(w->modifie());
    // Sent rows leave the "Pas fait" view.
    EXPECT_EQ(lignes(), QStringList{"C3"});

    // Under "Tout", A1 shows again although it was already sent. Sending it a second time adds
    // only C3, so no location appears twice.
    filtre("RadioFiltreTout");
    choisit({"A1", "C3"});
    clique("BitBtnCopy");
    EXPECT_EQ(textesPrevus(), (QStringList{"A1", "B2", "C3"}));

    // Nothing chosen: nothing sent.
    grille()->clearSelection();
    clique("BitBtnCopy");
    // With nothing chosen, the window only asks for a selection and leaves the planned list as it
    // was.
    EXPECT_EQ(presenter.texts("info"), QStringList{QStringLiteral("Sélectionner les lieux à inventorier")});
    EXPECT_EQ(textesPrevus(), (QStringList{"A1", "B2", "C3"}));
}

TEST_F(PlanInv, SendToAnExistingPlanFileAsksOnceBeforeOverwriting) {
    demarre();
    // The target file exists before the send, so the send itself has to ask.
    ecrit(chemin("ABCDlieu.inv"), "OLD\r\n");
    nom()->setText(QStringLiteral("ABCDlieu.inv"));
    choisit({"A1"});

    // The presenter will answer no to the next question, so the send stops before anything is
    // marked.
    presenter.expectQuestion(false);
    clique("BitBtnCopy");
    EXPECT_EQ(presenter.texts("avertit"), QStringList{kExiste});
    EXPECT_TRUE(textesPrevus().isEmpty());
    EXPECT_EQ(plan().at("A1"), Etat("Pas fait", ""));

    presenter.expectQuestion(true);
    // Answered yes this time: the question is asked again, and A1 takes the typed file name.
    clique("BitBtnCopy");
    EXPECT_EQ(plan().at("A1"), Etat("En cours", "ABCDlieu.inv"));
    // Agreed already: the save does not ask again.
    clique("BitBtnValider");
    // Two warnings, one for each send and none added by the save. The save then replaces the old
    // content with A1 alone.
    EXPECT_EQ(presenter.texts("avertit").size(), 2);
    EXPECT_EQ(contenu(chemin("ABCDlieu.inv")), QByteArray("A1\r\n"));
    EXPECT_FALSE(w->modifie());
}

// One refused name: a label for the test name and the text put into the field.
struct CasNom {
    const char* nom;
    QString texte;
};

// Lets googletest print the parameter by its label in failure messages and test lists.
void PrintTo(const CasNom& c, std::ostream* os) {
    *os << c.nom;
}

class NomRefuse : public PlanInv, public ::testing::WithParamInterface<CasNom> {};

TEST_P(NomRefuse, ResetsTheNameAndSendsNothing) {
    demarre();
    // setText puts the text in directly, with no typing. This is how a forbidden character such as
    // the tilde can reach the field, and the assertion checks that the mask kept it.
    nom()->setText(GetParam().texte);
    ASSERT_EQ(nom()->displayText(), GetParam().texte);
    choisit({"A1"});
    clique("BitBtnCopy");
    EXPECT_EQ(presenter.texts("erreur"),
              QStringList{QStringLiteral(
                  "Le nom du fichier a un, ou des caractères invalides ou n'a pas été saisie")});
    // After the refusal the field goes back to its blank default, not to the text that was
    // refused.
    EXPECT_EQ(nom()->displayText(), QStringLiteral("    lieu.inv"));
    EXPECT_TRUE(textesPrevus().isEmpty());
    EXPECT_EQ(plan().at("A1"), Etat("Pas fait", ""));
}

// The lambda names each case after its label. The labels must therefore stay unique and be made
// only of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Caracteres, NomRefuse,
                         ::testing::Values(CasNom{"Star", QStringLiteral("AB*Dlieu.inv")},
                                           CasNom{"Slash", QStringLiteral("../Xlieu.inv")},
                                           CasNom{"Quote", QStringLiteral("A\"BClieu.inv")},
                                           CasNom{"Pipe", QStringLiteral("|ABClieu.inv")},
                                           CasNom{"Colon", QStringLiteral("C:ABlieu.inv")},
                                           // Pasted: the stock update's working copies are named so.
                                           CasNom{"Tilde", QStringLiteral("~~~~lieu.inv")}),
                         [](const ::testing::TestParamInfo<CasNom>& i) { return std::string(i.param.nom); });

TEST_F(PlanInv, TheTildeIsRefusedAsItIsTyped) {
    demarre();
    nom()->setFocus();
    // home(false) puts the cursor on the first character without selecting anything, so the typing
    // fills the mask from the start.
    nom()->home(false);
    QTest::keyClicks(nom(), QStringLiteral("A~B"));
    EXPECT_EQ(
        presenter.texts("info"),
        QStringList{QStringLiteral("Le caractére \" ~ \" est réservé pour créer des fichiers temporaires")});
    // The tilde is dropped as it is typed. A and B take the first two places and the other two
    // stay blank, which gives "AB  lieu.inv".
    EXPECT_EQ(nom()->displayText(), QStringLiteral("AB  lieu.inv"));
}

// ---- Sending back -----------------------------------------------------------------------------------

TEST_F(PlanInv, SendBackUnderPasFaitWarnsAndChangesNothing) {
    demarre();
    nom()->setText(QStringLiteral("ABCDlieu.inv"));
    // A1 and B2 are sent, and the "Pas fait" filter then hides both of them.
    choisit({"A1", "B2"});
    clique("BitBtnCopy");
    choisitPrevus({"A1"});

    // A yes is ready in case a question is asked, so the warning below is the only reason nothing
    // changes.
    presenter.expectQuestion(true);
    clique("BitBtnEfface");

    EXPECT_EQ(presenter.texts("avertit"), QStringList{kFiltreCache});
    EXPECT_EQ(textesPrevus(), (QStringList{"A1", "B2"}));
    EXPECT_EQ(plan().at("A1"), Etat("En cours", "ABCDlieu.inv"));
    // No file was written, because the plan was never saved.
    EXPECT_FALSE(QFileInfo::exists(chemin("ABCDlieu.inv")));
    EXPECT_TRUE(w->modifie());
}

TEST_F(PlanInv, SendBackIsAllOrNothing) {
    demarre();
    nom()->setText(QStringLiteral("ABCDlieu.inv"));
    choisit({"A1", "B2"});
    clique("BitBtnCopy");
    // Meanwhile B2 was counted and applied on another workstation: "En cours" no longer shows it.
    {
        // A writable Table on the same data folder stands for the other workstation. It is scoped
        // so it is closed before the window goes on.
        Table t(*tables::byHandle(QStringLiteral("TableInvLieu")));
        t.setFolder(folders.data);
        t.open();
        ASSERT_TRUE(t.locate(QStringLiteral("Lieu"), {QStringLiteral("B2")}));
        t.edit();
        t.field(QStringLiteral("Fait")).setAsString(QStringLiteral("Oui"));
        t.post();
    }
    // Under "En cours" only A1 and D4 show, because B2 is now "Oui".
    filtre("RadioFiltreEnCours");
    choisitPrevus({"A1", "B2"});
    presenter.expectQuestion(true);
    clique("BitBtnEfface");
    EXPECT_EQ(presenter.texts("avertit"), QStringList{kFiltreCache});
    // A1, which went back first, is sent again with the rest given up.
    EXPECT_EQ(plan().at("A1"), Etat("En cours", "ABCDlieu.inv"));
    EXPECT_EQ(textesPrevus(), (QStringList{"A1", "B2"}));
    // A1 is still "En cours", so the grid shows it next to D4.
    EXPECT_EQ(lignes(), (QStringList{"A1", "D4"}));
    EXPECT_FALSE(QFileInfo::exists(chemin("ABCDlieu.inv")));

    choisitPrevus({"A1"});
    // This time every chosen location is visible, so the send-back goes through for A1.
    clique("BitBtnEfface");
    // Back to "Pas fait", and the plan saved at once without it.
    EXPECT_EQ(plan().at("A1"), Etat("Pas fait", ""));
    // The send-back saves the plan file at once with the locations left in it, here B2 alone. It
    // then clears the list, resets the name and drops the changed state.
    EXPECT_EQ(contenu(chemin("ABCDlieu.inv")), QByteArray("B2\r\n"));
    EXPECT_FALSE(w->modifie());
    EXPECT_TRUE(textesPrevus().isEmpty());
    EXPECT_EQ(nom()->displayText(), QStringLiteral("    lieu.inv"));
    EXPECT_EQ(lignes(), QStringList{"D4"});
}

// ---- Saving -----------------------------------------------------------------------------------------

TEST_F(PlanInv, SaveWritesTheSortedListAndTheCountingToolReadsItBack) {
    // The names mix upper and lower case, an accent and a space, to check how the save sorts and
    // encodes.
    demarre({{"b2", "Pas fait"}, {"A1", "Pas fait"}, {"Zé", "Pas fait"}, {"C 3", "Pas fait"}});
    nom()->setText(QStringLiteral("ATELlieu.inv"));
    choisit({"b2", "A1", "Zé", "C 3"});
    clique("BitBtnCopy");
    clique("BitBtnValider");

    // The sort ignores case: "b2" falls between "A1" and "C 3", and "Zé" comes last.
    const QStringList attendus{"A1", "b2", "C 3", "Zé"};
    // cp1252, CR LF after every line.
    EXPECT_EQ(contenu(chemin("ATELlieu.inv")), QByteArray("A1\r\nb2\r\nC 3\r\nZ\xE9\r\n"));
    EXPECT_TRUE(fichiers().contains(QStringLiteral("ATELlieu.inv")));
    EXPECT_TRUE(textesPrevus().isEmpty());
    EXPECT_EQ(nom()->displayText(), QStringLiteral("    lieu.inv"));
    EXPECT_FALSE(w->modifie());

    // The counting tool's own window opens it.
    TForm1 comptage;
    comptage.setDossier(inventaire);
    auto* plans = testsupport::widget<QListWidget>(&comptage, QStringLiteral("FileListBox1"));
    const QList<QListWidgetItem*> items = plans->findItems(QStringLiteral("ATELlieu.inv"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    plans->setCurrentItem(items.first());
    // The double click loads the selected plan file into the tool's ListBox1. It must read back
    // exactly the locations in their saved order.
    comptage.FileListBox1DblClick();
    auto* lus = testsupport::widget<QListWidget>(&comptage, QStringLiteral("ListBox1"));
    QStringList texte;
    for (int i = 0; i < lus->count(); ++i)
        texte << lus->item(i)->text();
    EXPECT_EQ(texte, attendus);
    // Closes the file the counting tool opened before the window is destroyed.
    comptage.fichier().FermeBase();
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(PlanInv, AnEmptyPlannedListWritesAnEmptyFile) {
    demarre();
    nom()->setText(QStringLiteral("VIDElieu.inv"));
    // Saving with nothing planned still writes the file, empty. No question is asked because the
    // file did not exist.
    clique("BitBtnValider");
    EXPECT_EQ(contenu(chemin("VIDElieu.inv")), QByteArray());
    EXPECT_TRUE(fichiers().contains(QStringLiteral("VIDElieu.inv")));
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(PlanInv, AFailedWriteKeepsThePlannedListToSave) {
    demarre();
    nom()->setText(QStringLiteral("PERDlieu.inv"));
    choisit({"A1"});
    clique("BitBtnCopy");
    // The key holding the folder is taken out.
    ASSERT_TRUE(QDir(inventaire).removeRecursively());
    clique("BitBtnValider");
    const QStringList erreurs = presenter.texts("erreur");
    ASSERT_EQ(erreurs.size(), 1);
    // The error names the full path in quotes followed by " : ".
    EXPECT_TRUE(erreurs[0].startsWith(QStringLiteral("Impossible d'écrire le fichier \"") +
                                      chemin("PERDlieu.inv") + QStringLiteral("\" : ")))
        << erreurs[0].toStdString();
    // The message is longer than the fixed text plus the path, so some reason follows the colon.
    EXPECT_GT(erreurs[0].size(),
              (QStringLiteral("Impossible d'écrire le fichier \"\" : ") + chemin("PERDlieu.inv")).size());
    // The list, the name and the changed state are all kept, so the user can save again later.
    EXPECT_EQ(textesPrevus(), QStringList{"A1"});
    EXPECT_EQ(nom()->displayText(), QStringLiteral("PERDlieu.inv"));
    EXPECT_TRUE(w->modifie());
}

TEST_F(PlanInv, SavingOverAnExistingPlanAsksAndCancelWritesNothing) {
    demarre();
    nom()->setText(QStringLiteral("ABCDlieu.inv"));
    choisit({"A1"});
    clique("BitBtnCopy");
    ecrit(chemin("ABCDlieu.inv"), "OLD\r\n"); // written meanwhile by another workstation
    // The file now exists, so the save asks first. Answering no leaves the other workstation's
    // content untouched.
    presenter.expectQuestion(false);
    clique("BitBtnValider");
    EXPECT_EQ(presenter.texts("avertit"), QStringList{kExiste});
    EXPECT_EQ(contenu(chemin("ABCDlieu.inv")), QByteArray("OLD\r\n"));
    EXPECT_TRUE(w->modifie());
}

// ---- Closing ----------------------------------------------------------------------------------------

TEST_F(PlanInv, ClosingWithUnsavedChangesStaysOpenUntilSaved) {
    demarre();
    nom()->setText(QStringLiteral("ABCDlieu.inv"));
    choisit({"A1"});
    clique("BitBtnCopy");

    clique("BitBtnFerme");
    // laisseFaire lets the pending events run. w stays set because the window refused to close.
    laisseFaire();
    ASSERT_TRUE(w);
    EXPECT_EQ(presenter.texts("info"), QStringList{kChangement});
    // Closing every window stops at it too.
    EXPECT_FALSE(cadre->zone->subWindowList().first()->close());
    laisseFaire();
    ASSERT_TRUE(w);

    clique("BitBtnValider");
    // Once the list is saved, the same close button closes the window. w is then cleared and the
    // window is no longer marked open.
    clique("BitBtnFerme");
    laisseFaire();
    EXPECT_FALSE(w);
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::PlanComptage));
    // Closing lifts the filter that the open window kept on the shared table.
    EXPECT_FALSE(data->TableInvLieu.filtered());
}

// ---- Plan files ---------------------------------------------------------------------------------------

TEST_F(PlanInv, DoubleClickOnAPlanFileLoadsIt) {
    demarre();
    ecrit(chemin("WXYZlieu.inv"), "D4\r\nE5\r\nF6\r\n");
    ecrit(chemin("AUTRlieu.inv"), "Q1\r\n");
    // notes.txt is not listed: the file list shows only the .inv files, in name order.
    ecrit(chemin("notes.txt"), "x");
    // The folder is set again so that the files written after the window opened are read.
    w->setDossier(inventaire);
    EXPECT_EQ(fichiers(), (QStringList{"AUTRlieu.inv", "WXYZlieu.inv"}));
    auto* liste = enfant<QListWidget>("FileListBox1");

    // Row 1 is WXYZlieu.inv. Loading it fills the planned list and the name, and switches the
    // filter to "En cours", where only D4 is in that state.
    liste->setCurrentRow(1);
    w->FileListBox1DblClick();
    EXPECT_EQ(textesPrevus(), (QStringList{"D4", "E5", "F6"}));
    EXPECT_EQ(nom()->displayText(), QStringLiteral("WXYZlieu.inv"));
    EXPECT_TRUE(enfant<QRadioButton>("RadioFiltreEnCours")->isChecked());
    EXPECT_EQ(lignes(), QStringList{"D4"});

    // AUTRlieu.inv lists Q1, which has no plan row. The load warns and leaves the planned list and
    // the filter as they were.
    liste->setCurrentRow(0);
    presenter.expectQuestion(true);
    w->FileListBox1DblClick();
    EXPECT_EQ(presenter.texts("avertit"),
              QStringList{QStringLiteral("Ce fichier n'est pas présent dans le plan de comptage actuel")});
    EXPECT_EQ(textesPrevus(), (QStringList{"D4", "E5", "F6"}));
    EXPECT_TRUE(enfant<QRadioButton>("RadioFiltreEnCours")->isChecked());
    EXPECT_EQ(lignes(), QStringList{"D4"});

    // A double click in the planned list moves the grid to that row.
    filtre("RadioFiltreTout");
    prevus()->setCurrentRow(2);
    w->TextListBoxLieuxDblClick();
    // TextListBoxLieuxDblClick makes F6 the table's current record, which is why the filter is set
    // to "Tout" first.
    EXPECT_EQ(data->TableInvLieu.field(QStringLiteral("Lieu")).asString(), QStringLiteral("F6"));
}

TEST_F(PlanInv, LoadingAnotherPlanWaitsForTheSave) {
    demarre();
    ecrit(chemin("WXYZlieu.inv"), "D4\r\n");
    w->setDossier(inventaire);
    choisit({"A1"});
    clique("BitBtnCopy");
    enfant<QListWidget>("FileListBox1")->setCurrentRow(0);
    // A1 was sent but not saved, so loading another plan only shows the unsaved-changes info and
    // keeps A1.
    w->FileListBox1DblClick();
    EXPECT_EQ(presenter.texts("info"), QStringList{kChangement});
    EXPECT_EQ(textesPrevus(), QStringList{"A1"});
}

TEST_F(PlanInv, PlanFilesWrittenMeanwhileAppearWhenTheProgramComesBack) {
    demarre();
    EXPECT_TRUE(fichiers().isEmpty());
    ecrit(chemin("POSTlieu.inv"), "A1\r\n");
    // Becoming inactive does not refresh the list. Only the signal for the application becoming
    // active again reads the folder, and that is when the new file appears.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(fichiers().isEmpty());
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(fichiers(), QStringList{"POSTlieu.inv"});
}

// ---- New inventory ----------------------------------------------------------------------------------

TEST_F(PlanInv, NewInventoryStartsAgainFromTheLocationsAndDeletesTheCounts) {
    demarre();
    // G7 is added after the window opened, and the new inventory has to pick it up from the
    // locations. The TableArtLieu row stands for a count already entered.
    essai::ajoute(folders.data, "TableLieu", {{"Lieu", "G7"}, {"Designation", "Nouveau"}});
    essai::ajoute(folders.data, "TableArtLieu",
                  {{"CodeArticle", "X"}, {"Lieu", "A1"}, {"Etat", "MINI"}, {"Qte", 1.0}});
    // Of these files, the reset deletes WXYZlieu.DAT, WXYZlieu.IDX and abcdlieu.dat. It keeps the
    // .inv and .in~ files, ABClieu.DAT with its three-letter prefix, and autre.DAT.
    for (const char* f : {"WXYZlieu.inv", "WXYZlieu.DAT", "WXYZlieu.IDX", "abcdlieu.dat", "ABClieu.DAT",
                          "WXYZlieu.in~", "autre.DAT"})
        ecrit(chemin(QString::fromLatin1(f)), "x");
    // The filter is moved away from "Pas fait" to check that the reset puts it back.
    filtre("RadioFiltreTout");

    // Cancel changes nothing.
    presenter.expectQuestion(false);
    // Answering no leaves the plan rows and the data files as they were.
    clique("BitBtnNew");
    EXPECT_EQ(plan().at("E5"), Etat("Oui", "WXYZlieu.inv"));
    EXPECT_TRUE(QFileInfo::exists(chemin("WXYZlieu.DAT")));

    nom()->setText(QStringLiteral("ABCDlieu.inv"));
    presenter.expectQuestion(true);
    clique("BitBtnNew");
    EXPECT_EQ(presenter.texts("avertit").last(),
              QStringLiteral("TOUTES les données concernant l'inventaire seront réinitialisées à zéro\n"
                             "- Le tableau de sélection des lieux sera recréé.\n"
                             "- Les résultats d'inventaire seront effacés.\n"
                             "- Les fichiers de données de l'inventaire seront vidés."));
    const auto p = plan();
    // Seven rows, the six first locations plus G7. Each one is back to "Pas fait" with no plan
    // file, so the plan was rebuilt from the locations.
    EXPECT_EQ(p.size(), 7u);
    for (const auto& [lieu, etat] : p)
        EXPECT_EQ(etat, Etat("Pas fait", "")) << lieu.toStdString();
    // The counts entered per article and location are all deleted.
    EXPECT_EQ(compte("TableArtLieu"), 0);
    QStringList restes = QDir(inventaire).entryList(QDir::Files);
    restes.sort();
    EXPECT_EQ(restes, (QStringList{"ABClieu.DAT", "WXYZlieu.inv", "WXYZlieu.in~", "autre.DAT"}));
    // Only WXYZlieu.inv is listed, because in.~ and .DAT files are not plan files.
    EXPECT_EQ(fichiers(), QStringList{"WXYZlieu.inv"});
    EXPECT_EQ(nom()->displayText(), QStringLiteral("    lieu.inv"));
    EXPECT_TRUE(enfant<QRadioButton>("RadioFiltrePasFait")->isChecked());
    EXPECT_EQ(lignes().size(), 7);
    EXPECT_TRUE(data->TableInvLieu.filtered());
    EXPECT_FALSE(w->modifie());
}

TEST_F(PlanInv, ANewInventoryThatCannotResetThePlanKeepsTheCounts) {
    demarre();
    ecrit(chemin("WXYZlieu.DAT"), "x");
    // Every post to the plan table now fails, so the reset of the plan cannot finish.
    data->TableInvLieu.beforePost = [](Table&) {
        throw store::StoreError(store::StoreError::Kind::General, QStringLiteral("disque plein"));
    };
    presenter.expectQuestion(true);
    clique("BitBtnNew");
    // The hook is removed right after the click, so the reads below and the rest of the test can
    // post and read as usual.
    data->TableInvLieu.beforePost = nullptr;
    EXPECT_EQ(presenter.texts("erreur"),
              QStringList{QStringLiteral("Probléme durant la mise à jour de la table \"InvLieu50")});
    // D4 keeps its state and file, and the data file still exists: the counts are left alone when
    // the plan cannot be reset.
    EXPECT_EQ(plan().at("D4"), Etat("En cours", "WXYZlieu.inv"));
    EXPECT_TRUE(QFileInfo::exists(chemin("WXYZlieu.DAT")));
    EXPECT_EQ(lignes(), (QStringList{"A1", "B2", "C3"}));
}

// ---- State filter -------------------------------------------------------------------------------

TEST_F(PlanInv, TheStateFilterShowsEachState) {
    demarre();
    // Each radio button is paired with the rows it must show, in grid order. The list ends on "Pas
    // fait", so the last check below shows that the view stays on that filter.
    const struct {
        const char* radio;
        QStringList lieux;
    } cas[] = {{"RadioFiltreEnCours", {"D4"}},
               {"RadioFiltreFait", {"E5"}},
               {"RadioFiltreTout", {"A1", "B2", "C3", "D4", "E5", "F6"}},
               // The locations the stock update found without articles.
               {"RadioFiltreErreur", {"F6"}},
               {"RadioFiltrePasFait", {"A1", "B2", "C3"}}};
    for (const auto& c : cas) {
        filtre(c.radio);
        EXPECT_EQ(lignes(), c.lieux) << c.radio;
    }
    // Index 5 matches no filter. The window reports an error and keeps the rows of the last
    // filter.
    w->RadioGroupFiltreClick(5);
    EXPECT_EQ(presenter.texts("erreur"), QStringList{QStringLiteral("Filtre non prévu")});
    EXPECT_EQ(lignes(), (QStringList{"A1", "B2", "C3"}));
}

// ---- Options, explorer, instructions --------------------------------------------------------------

TEST_F(PlanInv, TheFolderIsRememberedWhenAsked) {
    demarre();
    const QString programme = folders.program;
    auto* coche = enfant<QCheckBox>("CheckBoxSave");
    EXPECT_FALSE(coche->isChecked());
    // Checking the box saves both the box state and the folder's absolute path in the program
    // folder's settings.
    coche->click();
    EXPECT_TRUE(settings::lire(programme, settings::opt::inventaireValeurCoche));
    EXPECT_EQ(settings::lire(programme, settings::opt::memDossierInv), QDir(inventaire).absolutePath());
    clique("BitBtnFerme");
    laisseFaire();
    ASSERT_FALSE(w);

    // A new window reads these settings back: it reopens on the remembered folder with the box
    // checked.
    ouvreFenetre(Commande::PlanComptage);
    EXPECT_EQ(w->dossier(), QDir(inventaire).absolutePath());
    EXPECT_TRUE(enfant<QCheckBox>("CheckBoxSave")->isChecked());

    // Unchecked and closed: the next window starts on the data folder.
    enfant<QCheckBox>("CheckBoxSave")->click();
    EXPECT_FALSE(settings::lire(programme, settings::opt::inventaireValeurCoche));
    clique("BitBtnFerme");
    laisseFaire();
    ouvreFenetre(Commande::PlanComptage);
    EXPECT_EQ(w->dossier(), QDir(folders.data).absolutePath());
}

TEST_F(PlanInv, TheExplorerOpensOnTheFolder) {
    demarre();
    std::vector<QUrl> ouverts;
    // The folder opener is replaced by a lambda that records each URL. It reports success only for
    // the first call, so the second click shows the failure path.
    TFormPlanInv::setOuvreurDossier([&](const QUrl& u) {
        ouverts.push_back(u);
        return ouverts.size() == 1;
    });
    clique("BitBtnOuvExplorateur");
    ASSERT_EQ(ouverts.size(), 1u);
    EXPECT_EQ(ouverts[0], QUrl::fromLocalFile(QDir(inventaire).absolutePath()));
    EXPECT_TRUE(presenter.shown.empty());
    clique("BitBtnOuvExplorateur");
    EXPECT_EQ(presenter.texts("erreur").size(), 1);
    // The opener is set for the whole TFormPlanInv class, so it is reset here to keep it out of
    // later tests.
    TFormPlanInv::setOuvreurDossier({});
}

TEST_F(PlanInv, AClickStopsOrRestartsTheInstructions) {
    demarre();
    // The instructions timer ticks every 10 ms. Each click on the panel stops it or starts it
    // again with the same interval.
    auto* minuterie = testsupport::widget<QTimer>(w, QStringLiteral("TimerInstructions"));
    auto* panneau = enfant<QWidget>("SecretPanel1");
    EXPECT_TRUE(minuterie->isActive());
    EXPECT_EQ(minuterie->interval(), 10);
    QTest::mouseClick(panneau, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(minuterie->isActive());
    QTest::mouseClick(panneau, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(minuterie->isActive());
    EXPECT_EQ(minuterie->interval(), 10);
    // It scrolls.
    auto* texte = testsupport::widget<QWidget>(w, QStringLiteral("LabelInstructions"));
    const int y = texte->y();
    // Waiting 60 ms gives the restarted timer several ticks, and the label must have moved up by
    // then.
    QTest::qWait(60);
    EXPECT_LT(texte->y(), y);
}

// ---- Picture -------------------------------------------------------------------------------------

class CapturePlanInv : public PlanInv {
protected:
    // The demo data is built in its own temporary root, and the test folders' configuration is
    // written for that folder.
    CapturePlanInv() {
        demo = racine.file(QStringLiteral("demo"));
        testsupport::creeDossierDemo(demo);
        folders.writeConfig(demo);
    }
    TempDir racine;
    QString demo;
};

// demarre is not called: the window runs on the demo folder, and the plan comes from its locations
// through a new inventory.
TEST_F(CapturePlanInv, OverTheDemoData) {
    ouvreModule();
    ouvreCadre(&enregistrePlanInv);
    cadre->resize(testsupport::kEcran);
    ouvreFenetre(Commande::PlanComptage);
    w->setDossier(demo);
    // Yes to the new inventory, which rebuilds the plan from the demo locations in the "Pas fait"
    // view.
    presenter.expectQuestion(true);
    clique("BitBtnNew");
    // At least six rows, so the first two slices below are not empty. The names are copied first
    // because sent rows leave the "Pas fait" view.
    ASSERT_GE(lignes().size(), 6);
    const QStringList tous = lignes();
    // A first group saved, a second one being prepared.
    nom()->setText(QStringLiteral("MAGAlieu.inv"));
    // The first three locations are sent and saved as one plan file.
    choisit(tous.mid(0, 3));
    clique("BitBtnCopy");
    clique("BitBtnValider");
    nom()->setText(QStringLiteral("ATELlieu.inv"));
    // The next two are sent to a second file that is not saved, and a further slice of up to two
    // rows stays selected in the grid.
    choisit(tous.mid(3, 2));
    clique("BitBtnCopy");
    choisit(tous.mid(5, 2));
    // The same click as on the panel, which stops the instructions timer as
    // AClickStopsOrRestartsTheInstructions shows.
    w->SecretPanel1Click();
    // The sub-window is moved to the frame's top-left corner before the screen picture is taken.
    cadre->zone->subWindowList().first()->move(0, 0);
    testsupport::captureEcran(*cadre, QStringLiteral("TFormPlanInv.png"));
    // Saved, so that it may close.
    clique("BitBtnValider");
}

} // namespace
