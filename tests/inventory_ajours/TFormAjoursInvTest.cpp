// The update window, offscreen, driven by its controls: choosing a plan file, running the update,
// the findings filter, clearing the results, rights, options, help and the preview.
#include "core/appearance/TDBColorGrid.h"
#include "core/binding/TableModel.h"
#include "core/report/Etat.h"
#include "core/report/gui/TApercuEtat.h"
#include "core/reportsource/SourceBramvale.h"
#include "shared/gui/SingleInstance.h"
#include "tests/inventory_ajours/AjoursFixture.h"
#include "tests/support/Paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <QtTest/QTest>

namespace {

using store::Table;

class FenetreAjours : public AjoursTest {
protected:
    FenetreAjours() {
        for (const char* l : {"A", "B"})
            lieu(l, "En cours", "TESTlieu.inv");
        article("A1", "A", 5);
        article("A2", "A", 5, 10);
        article("B1", "B", 5);
        comptage("TEST", {{"A1", 3}, {"A2", 2}, {"ZZ", 1}});
        // In the order the keeper sent them, not sorted.
        plan("TEST", {"B", "A"});
        // The folder remembered by the counting plan.
        settings::ecrire(folders.program, settings::opt::inventaireValeurCoche, true);
        settings::ecrire(folders.program, settings::opt::memDossierInv, inventaire);
    }

    // The frame must be registered before the command is sent;
    // AUserRefusedTheInventoryNeverReachesTheWindow repeats the first two steps and sends the
    // command itself, so it can see that no window was made.
    TFormAjoursInv& ouvre() {
        ouvreModule();
        ouvreCadre(enregistreAjoursInv);
        return ouvreFenetre(shell::Commande::MiseAJourStock);
    }

    // Controls are found by their object names, so renaming a widget in the window breaks these
    // lookups.
    QListWidget* fichiersListe() { return enfant<QListWidget>("FileListBox1"); }
    QListWidget* lieuxListe() { return enfant<QListWidget>("TextListBoxLieux"); }
    QComboBox* genre() { return enfant<QComboBox>("FilterComboBox1"); }
    QPushButton* lancer() { return enfant<QPushButton>("BitBtnLancer"); }
    QPushButton* effacer() { return enfant<QPushButton>("BitBtnEffaceResult"); }
    TDBColorGrid* grille() { return enfant<TDBColorGrid>("DBColorGrid1"); }

    // Collects the item texts in list order, so a whole list can be compared in one expectation.
    QStringList textes(QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    // Chooses a file of the list as a click does.
    void choisit(const QString& nom) {
        // The exact match and the count of one mean that a missing or repeated name records a
        // fatal failure and returns without choosing anything.
        const auto items = fichiersListe()->findItems(nom, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << nom.toStdString();
        // Making the item current is all the tests do to choose a file; the checks that follow
        // expect the locations list to fill and Lancer to become enabled.
        fichiersListe()->setCurrentItem(items.first());
    }
    void choisitGenre(int i) {
        // Qt emits activated only on user interaction, not on setCurrentIndex, so the signal is
        // emitted by hand to act as a user's choice.
        genre()->setCurrentIndex(i);
        emit genre()->activated(i);
    }
    // The codes the grid shows, in its order.
    QStringList grilleCodes() {
        // Reads the rows from the grid's own model, so the result follows whatever index and
        // filter the grid shows at that moment.
        binding::TableModel* m = grille()->tableModel();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->text(i, QStringLiteral("CodeArticle"));
        return r;
    }
};

TEST_F(FenetreAjours, ChoosingAPlanFileListsItsLocations) {
    // A copy named with the "in~" ending stands for a plan file already applied; a run renames
    // TESTlieu.inv to TESTlieu.in~ in the same way, as the next test checks.
    QFile::copy(chemin("TESTlieu.inv"), chemin("VIEUlieu.in~"));
    TFormAjoursInv& f = ouvre();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Mise à jours du stock"));
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::MiseAJourStock));
    EXPECT_EQ(f.dossier(), inventaire);
    EXPECT_TRUE(enfant<QCheckBox>("CheckBoxSave")->isChecked());
    // isVisibleTo(w) checks the bar's own visibility inside the window, so the check works while
    // the window is offscreen.
    EXPECT_FALSE(enfant<QProgressBar>("ProgressBar1")->isVisibleTo(w));
    EXPECT_TRUE(enfant<QRadioButton>("RadioFiltre4")->isChecked());
    for (const char* nom : {"DirectoryListBox1", "DriveComboBox1"})
        enfant<QWidget>(nom);
    for (const char* nom : {"BitBtnImprime", "BitBtnVoirImpr", "BitBtn2", "BitBtn1"})
        EXPECT_TRUE(enfant<QPushButton>(nom)->isEnabled()) << nom;

    // A second command brings the same window forward.
    EXPECT_TRUE(shell::commandes().ouvre(shell::Commande::MiseAJourStock));
    // The second command gives true but still leaves a single window under the frame.
    EXPECT_EQ(cadre->findChildren<TFormAjoursInv*>().size(), 1);

    // Only the ".inv" file is offered to run; the "in~" copy stays out of this list.
    EXPECT_EQ(textes(fichiersListe()), QStringList({"TESTlieu.inv"}));
    EXPECT_FALSE(lancer()->isEnabled());
    choisit("TESTlieu.inv");
    // A comes before B here although the plan wrote B first.
    EXPECT_EQ(textes(lieuxListe()), QStringList({"A", "B"}));
    EXPECT_TRUE(lancer()->isEnabled());

    // Applied plan files are listed apart, on grey, and cannot be run again.
    choisitGenre(1);
    EXPECT_EQ(genre()->currentText(), QStringLiteral("Fichiers faits"));
    EXPECT_EQ(textes(fichiersListe()), QStringList({"VIEUlieu.in~"}));
    // Switching kind drops the choice, so Lancer is disabled again until a file is chosen.
    EXPECT_FALSE(lancer()->isEnabled());
    choisit("VIEUlieu.in~");
    EXPECT_EQ(textes(lieuxListe()), QStringList({"A", "B"}));
    EXPECT_FALSE(lancer()->isEnabled());
    EXPECT_TRUE(fichiersListe()->styleSheet().contains(QStringLiteral("212")));
    // click() does nothing on a disabled button, so the empty presenter shows that no run started
    // and no question was asked.
    lancer()->click();
    EXPECT_TRUE(presenter.shown.empty());

    choisitGenre(0);
    EXPECT_EQ(genre()->currentText(), QStringLiteral("Fichiers à lancer"));
    // Going back to the files to run clears the locations of the file chosen before.
    EXPECT_TRUE(lieuxListe()->count() == 0);
    EXPECT_FALSE(lancer()->isEnabled());

    // A plan file that cannot be read leaves nothing to run.
    plan("ILLI", {"A"});
    // Removing every permission is meant to make the file unreadable; the check below runs only if
    // opening really fails, because some accounts can still read it.
    QFile(chemin("ILLIlieu.inv")).setPermissions(QFileDevice::Permissions());
    // The file was added after the window listed the folder, so the list must be refreshed before
    // it can be chosen.
    f.rafraichitFichiers();
    if (!QFile(chemin("ILLIlieu.inv")).open(QIODevice::ReadOnly)) {
        choisit("ILLIlieu.inv");
        EXPECT_FALSE(lancer()->isEnabled());
    }

    // The scrolling warning stops and starts again on a click.
    auto* panneau = enfant<PanneauDefilant>("JvSecretPanel1");
    EXPECT_TRUE(panneau->texte().startsWith(QStringLiteral("Attention, Bramvale ne peut pas deviner")));
    EXPECT_TRUE(panneau->defile());
    // Each left click toggles the scrolling, so two clicks bring it back to scrolling.
    QTest::mouseClick(panneau, Qt::LeftButton);
    EXPECT_FALSE(panneau->defile());
    QTest::mouseClick(panneau, Qt::LeftButton);
    EXPECT_TRUE(panneau->defile());

    enfant<QPushButton>("BitBtn2")->click();
    QTest::keyClick(fichiersListe(), Qt::Key_F1);
    // One URL comes from the button and one from F1 on the list; both lead to the same help page.
    ASSERT_EQ(urls.size(), 2u);
    for (const QUrl& u : urls)
        EXPECT_TRUE(u.toString().endsWith(QStringLiteral("html/MiseJourStock.htm")))
            << u.toString().toStdString();

    // Closing writes the remembered folder back.
    settings::ecrire(folders.program, settings::opt::memDossierInv, QStringLiteral("/ailleurs"));
    enfant<QPushButton>("BitBtn1")->click();
    // Lets pending events run, so the window is deleted before w is checked.
    laisseFaire();
    EXPECT_FALSE(w);
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::MiseAJourStock));
    EXPECT_EQ(settings::lire(folders.program, settings::opt::memDossierInv), inventaire);
}

TEST_F(FenetreAjours, LancerAppliesTheCountsAndShowsTheFindings) {
    ouvre();
    choisit("TESTlieu.inv");
    // What the window shows while the results are written.
    auto* barre = enfant<QProgressBar>("ProgressBar1");
    struct Vu {
        bool barre, lancer, effacer;
        int maximum, valeur;
    };
    std::vector<Vu> pendant;
    // The hook runs before each finding row is written, recording what the window shows at that
    // instant; three rows give three snapshots.
    data->TableArtLieu.beforePost = [&](Table&) {
        pendant.push_back({barre->isVisibleTo(w), lancer()->isEnabled(), effacer()->isEnabled(),
                           barre->maximum(), barre->value()});
    };
    presenter.expectQuestion(true);
    lancer()->click();
    // Cleared right away because the hook captures locals of this test and must not fire on later
    // writes.
    data->TableArtLieu.beforePost = nullptr;
    ASSERT_EQ(pendant.size(), 3u);
    for (const Vu& v : pendant) {
        EXPECT_TRUE(v.barre);
        EXPECT_FALSE(v.lancer);
        EXPECT_FALSE(v.effacer);
        EXPECT_EQ(v.maximum, 4);
    }
    // A2 "MINI" while location A is under way, B1 "ABSENT" once A is done, ZZ after both passes.
    EXPECT_EQ(pendant[0].valeur, 0);
    EXPECT_EQ(pendant[1].valeur, 1);
    EXPECT_EQ(pendant[2].valeur, 4);
    // The confirmation question is the only message shown during the whole run.
    EXPECT_EQ(presenter.texts(QStringLiteral("avertit")), QStringList({ajours::kQuestion}));
    EXPECT_EQ(presenter.shown.size(), 1u) << presenter.texts().join(u'|').toStdString();
    EXPECT_EQ(stock("A1"), 3);
    EXPECT_EQ(stock("A2"), 2);
    // B1 was not counted, so its stock falls to 0, while A1 and A2 take their counted 3 and 2.
    EXPECT_EQ(stock("B1"), 0);
    // Both locations of the plan are marked done with the file that was applied.
    EXPECT_EQ(lieux(), QStringList({"A Oui TESTlieu.inv", "B Oui TESTlieu.inv"}));

    // The plan file has left the list of files to run; nothing is chosen any more.
    EXPECT_TRUE(textes(fichiersListe()).isEmpty());
    EXPECT_EQ(lieuxListe()->count(), 0);
    EXPECT_FALSE(lancer()->isEnabled());
    EXPECT_TRUE(effacer()->isEnabled());
    EXPECT_FALSE(enfant<QProgressBar>("ProgressBar1")->isVisibleTo(w));
    choisitGenre(1);
    // The applied file now appears among the done files under the "in~" ending.
    EXPECT_EQ(textes(fichiersListe()), QStringList({"TESTlieu.in~"}));

    // The findings, all of them, then by kind.
    QStringList tous = grilleCodes();
    // Sorted before comparing because the grid's order depends on its current index, not on the
    // order the rows were written.
    tous.sort();
    EXPECT_EQ(tous, QStringList({"A2", "B1", "ZZ"}));
    const std::vector<std::pair<const char*, QStringList>> filtres{
        {"RadioFiltre0", {"A2"}}, {"RadioFiltre1", {"B1"}}, {"RadioFiltre2", {}}, {"RadioFiltre3", {"ZZ"}}};
    for (const auto& [radio, codes] : filtres) {
        enfant<QRadioButton>(radio)->click();
        EXPECT_EQ(grilleCodes(), codes) << radio;
    }
    enfant<QRadioButton>("RadioFiltre4")->click();
    EXPECT_EQ(grilleCodes().size(), 3);

    // A title click sorts by that column.
    grille()->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(data->TableArtLieu.indexName().toLower(), QStringLiteral("idxetat"));
    EXPECT_EQ(grilleCodes(), QStringList({"B1", "ZZ", "A2"}));
    // Column 0 goes back to the code order: A2, B1, ZZ.
    grille()->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(grilleCodes(), QStringList({"A2", "B1", "ZZ"}));

    // Releasing a key in the grid takes the article table to the article of the row.
    grille()->setFocus();
    // Row 1 in code order is B1, so the findings table's cursor moves to B1.
    grille()->setCurrentIndex(grille()->model()->index(1, 0));
    EXPECT_EQ(data->TableArtLieu.field("CodeArticle").asString(), QStringLiteral("B1"));
    // The article table is moved off B1 first, so reaching B1 afterwards can only come from the
    // key release.
    data->TableArticle.first();
    ASSERT_NE(data->CodeCourant(), QStringLiteral("B1"));
    QTest::keyRelease(grille(), Qt::Key_Down);
    EXPECT_EQ(data->CodeCourant(), QStringLiteral("B1"));
}

TEST_F(FenetreAjours, AnsweringCancelChangesNothing) {
    ouvre();
    choisit("TESTlieu.inv");
    const ajours::Etat avant = etat();
    // Answering no to the question must leave the data and the files exactly as they were and keep
    // Lancer usable.
    presenter.expectQuestion(false);
    lancer()->click();
    EXPECT_TRUE(etat() == avant);
    EXPECT_TRUE(lancer()->isEnabled());
}

// The counting tool started after the window opened still holds its count file.
TEST_F(FenetreAjours, RefusedWhileTheCountingToolRuns) {
    ouvre();
    choisit("TESTlieu.inv");
    const ajours::Etat avant = etat();
    {
        // While this object lives, the window sees the counting tool as running; leaving the block
        // releases it.
        InstanceUnique comptage(InstanceUnique::kTitreComptage);
        // The test relies on no other holder being present, otherwise the refusal could not be
        // tied to this object.
        ASSERT_FALSE(comptage.autreInstance());
        lancer()->click();
    }
    EXPECT_EQ(presenter.shown, std::vector<ScriptedPresenter::Shown>(
                                   {{"info", QStringLiteral("Veuillez fermer la fenêtre d'inventaire")}}));
    EXPECT_TRUE(etat() == avant);
}

TEST_F(FenetreAjours, ClearingTheResultsGivesThePlanFilesBack) {
    ouvre();
    choisit("TESTlieu.inv");
    presenter.expectQuestion(true);
    lancer()->click();
    // After the run the folder holds the table files and the renamed plan file.
    ASSERT_EQ(fichiers(), QStringList({"TESTlieu.DAT", "TESTlieu.IDX", "TESTlieu.in~"}));
    choisitGenre(1);
    choisit("TESTlieu.in~");
    enfant<QRadioButton>("RadioFiltre0")->click();

    // Cancel: nothing.
    presenter.expectQuestion(false);
    effacer()->click();
    // Answering no keeps the three findings and the radio chosen before.
    EXPECT_EQ(resultats().size(), 3);
    EXPECT_TRUE(enfant<QRadioButton>("RadioFiltre0")->isChecked());

    presenter.expectQuestion(true);
    effacer()->click();
    EXPECT_EQ(
        presenter.texts(QStringLiteral("avertit")).last(),
        QStringLiteral("Le résultat d'inventaire sera effacé et les fichiers \"*lieu.inv\" réinitialisés"));
    // A confirmed clear resets the filter to all findings.
    EXPECT_TRUE(enfant<QRadioButton>("RadioFiltre4")->isChecked());
    // The applied plan file gets its ".inv" name back, so it can be run again.
    EXPECT_EQ(fichiers(), QStringList({"TESTlieu.DAT", "TESTlieu.IDX", "TESTlieu.inv"}));
    EXPECT_TRUE(resultats().isEmpty());
    EXPECT_EQ(grille()->tableModel()->rowCount(), 0);
    EXPECT_EQ(lieuxListe()->count(), 0);
    // The done list chosen at that moment is empty now that the file was renamed.
    EXPECT_TRUE(textes(fichiersListe()).isEmpty());
    // The states of the locations stay.
    EXPECT_EQ(lieux(), QStringList({"A Oui TESTlieu.inv", "B Oui TESTlieu.inv"}));
    choisitGenre(0);
    EXPECT_EQ(textes(fichiersListe()), QStringList({"TESTlieu.inv"}));
}

TEST_F(FenetreAjours, RefusedRightsStayRefused) {
    // Both rights are refused before the window opens, so the buttons start out disabled.
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    shell::etat().droits.setRefuse(users::Droit::AdImpression, true);
    ouvre();
    choisit("TESTlieu.inv");
    EXPECT_EQ(lieuxListe()->count(), 2);
    EXPECT_FALSE(lancer()->isEnabled());
    EXPECT_FALSE(effacer()->isEnabled());
    EXPECT_FALSE(enfant<QPushButton>("BitBtnImprime")->isEnabled());
    EXPECT_FALSE(enfant<QPushButton>("BitBtnVoirImpr")->isEnabled());
    const ajours::Etat avant = etat();
    // The click handlers are called directly, bypassing the disabled buttons, to show the handlers
    // themselves refuse: no change and no message.
    w->BitBtnLancerClick();
    w->BitBtnEffaceResultClick();
    EXPECT_TRUE(etat() == avant);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(FenetreAjours, AUserRefusedTheInventoryNeverReachesTheWindow) {
    shell::etat().droits.setRefuse(users::Droit::AdInventaire, true);
    ouvreModule();
    ouvreCadre(enregistreAjoursInv);
    // The command still gives true, yet no window is made under the frame.
    EXPECT_TRUE(shell::commandes().ouvre(shell::Commande::MiseAJourStock));
    EXPECT_TRUE(cadre->findChildren<TFormAjoursInv*>().isEmpty());
}

TEST_F(FenetreAjours, ThePreviewListsTheFindings) {
    ASSERT_TRUE(QFile::copy(binDir() + QStringLiteral("/templates/Inventaire.frf"),
                            folders.data + QStringLiteral("/Inventaire.frf")));
    ouvre();
    choisit("TESTlieu.inv");
    presenter.expectQuestion(true);
    lancer()->click();
    // Clears the run's question so only messages raised by the preview are counted.
    presenter.shown.clear();
    reportsource::SourceBramvale source(*data);
    report::Etat etat(source);
    // The window's preview uses the report set here; it is reset to null right after because
    // `etat` is local and dies at the end of the test.
    report::Etat::fixeProgramme(&etat);
    enfant<QPushButton>("BitBtnVoirImpr")->click();
    report::Etat::fixeProgramme(nullptr);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    auto* apercu = w->findChild<TApercuEtat*>();
    ASSERT_NE(apercu, nullptr);
    const QString texte = apercu->pages().texte();
    // Each finding's code must appear in the preview next to its state: A2 MINI, B1 ABSENT, ZZ
    // INEXISTANT.
    for (const char* attendu : {"A2", "MINI", "B1", "ABSENT", "ZZ", "INEXISTANT"})
        EXPECT_TRUE(texte.contains(QString::fromLatin1(attendu))) << attendu;
    apercu->close();
}

} // namespace
