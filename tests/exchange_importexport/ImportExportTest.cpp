// The import and export window, driven offscreen by its controls' names with the scripted
// presenter: exports of table files and of the article window's filtered table, the import steps,
// the rights, the options, and a picture over the demonstration data.
#include "catalogue/EnregistreArticles.h"
#include "catalogue/TFenetreArticles.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/TableFile.h"
#include "exchange/Delimite.h"
#include "exchange/EnregistreImportExport.h"
#include "exchange/TFormImportExport.h"
#include "history/Requetes.h"
#include "history/TFenetreHistorique.h"
#include "shared/Cp1252.h"
#include "shared/settings/IniFile.h"
#include "tests/support/Captures.h"
#include "tests/support/DossierDemo.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/FenetreTest.h"
#include "tests/support/PrintQString.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ShellTest.h"
#include "tests/support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::widget;

// The exact error shown when the current step's table is not in the chosen folder. The doubled
// spaces around the name are part of the text.
const QString kEtapeIntrouvable = QStringLiteral(
    "Le fichier  LIEU50.DB  n'est pas dans le dossier sélectionné ou l'extension du fichier n'est "
    "pas correct.");

// The lines of a text file as the programs write them (cp1252, CR LF).
QStringList lignes(const QString& chemin) {
    // `<absent>` stands in for a missing file, so comparing it with any expected list fails
    // instead of looking like an empty file.
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<absent>")};
    QString texte = cp1252::decode(f.readAll());
    // Drops one final CR LF so the last line break adds no empty element. An empty file gives an
    // empty list rather than `{""}`.
    if (texte.endsWith(QStringLiteral("\r\n"))) texte.chop(2);
    return texte.isEmpty() ? QStringList() : texte.split(QStringLiteral("\r\n"));
}

// The line of names, as the exchange format writes it with the default delimiter and separator.
QString entete(const QStringList& noms) {
    // A default `FormatDelimite` is used, so this matches only exports made with the default
    // delimiter and separator.
    return echange::ecritEntete(noms, echange::FormatDelimite{});
}

void ecrit(const QString& chemin, const QString& texte) {
    QFile f(chemin);
    // A failed `ASSERT` returns from this helper only. The calling test keeps running, with the
    // failure already recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
    f.write(cp1252::encode(texte));
}

// The keys of a table's section of "bramvale.opt".
QStringList section(const QString& programme, const QString& nom) {
    // The file is opened read-only, so reading a section never changes the options file.
    IniFile f(settings::cheminOptions(programme), IniFile::Access::ReadOnly);
    return f.sectionKeys(nom);
}

// A small data folder, the window built over it as the main menu opens it, and a folder of text
// files beside the data.
class ImportExport : public DossierTest {
protected:
    // One location's name holds quotes, so the exports must double them. The text folder sits
    // under the root, beside the data folder and not inside it.
    ImportExport() {
        const QString& d = folders.data;
        essai::ajoute(d, "TableLieu", {{"Lieu", "L0"}, {"Designation", "Magasin"}});
        essai::ajoute(d, "TableLieu", {{"Lieu", "L1"}, {"Designation", "Atelier \"nord\""}});
        essai::ajoute(d, "TableFamille", {{"Famille", "FAM0"}, {"Designation", "Outils"}});
        essai::ajoute(d, "TableFournisseur", {{"NOM", "F0"}, {"CODE", "C0"}});
        essai::ajoute(d, "TableImputation", {{"Imputation", "ATELIER"}, {"Designation", "Frais d'atelier"}});
        textes = folders.root.file(QStringLiteral("textes"));
        QDir().mkpath(textes);
    }
    ~ImportExport() override {
        // The window is built over `*data`, so it is destroyed first. The two hooks are cleared so
        // that no later test calls into this module.
        fenetre.reset();
        data.reset();
        TFenetreArticles::EchangeDonnees = {};
        TFenetreHistorique::EchangeDonnees = {};
    }

    void module() {
        // The data module is built once per test. Later calls reuse it, so every window opened in
        // a test shares the same tables.
        if (data) return;
        data = std::make_unique<TDataModuleBramVale>(folders.program);
        ASSERT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
    }
    TFormImportExport& ouvre(const QString& appelant = {}) {
        module();
        // Any previous window is replaced. An empty `appelant` opens the window as the main menu
        // does, with both pages shown.
        fenetre = std::make_unique<TFormImportExport>(*data, appelant);
        fenetre->show();
        return *fenetre;
    }
    template <class T> T* enfant(const char* nom) {
        return widget<T>(fenetre.get(), QString::fromLatin1(nom));
    }
    QPushButton* bouton(const char* nom) { return enfant<QPushButton>(nom); }
    QCheckBox* coche(const char* nom) { return enfant<QCheckBox>(nom); }
    QTabWidget* pages() { return enfant<QTabWidget>("PageControl"); }
    QTableWidget* grille() { return enfant<QTableWidget>("StringGridImport"); }
    QListWidget* champsExport() { return enfant<QListWidget>("CheckListBoxChamps"); }
    void pageImport() { pages()->setCurrentWidget(enfant<QWidget>("TabSheetImport")); }

    // A file of the folder chosen in the list, then "Valider la sélection".
    void choisit(const QString& dossier, const QString& fichier) {
        // The fixed-string match is case-insensitive, and exactly one entry must match. The
        // Validate button must already be enabled once a file is selected.
        fenetre->setDossier(dossier);
        auto* liste = enfant<QListWidget>("FileListBox");
        const auto trouves = liste->findItems(fichier, Qt::MatchFixedString);
        ASSERT_EQ(trouves.size(), 1) << fichier.toStdString();
        liste->setCurrentItem(trouves.first());
        ASSERT_TRUE(bouton("BitBtnValider")->isEnabled());
        bouton("BitBtnValider")->click();
    }
    void cocheChamps(const QStringList& noms) {
        // Every field not named is unchecked, so an empty list leaves nothing checked.
        for (int i = 0; i < champsExport()->count(); ++i) {
            QListWidgetItem* item = champsExport()->item(i);
            item->setCheckState(noms.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    QStringList champsCoches() {
        QStringList r;
        for (int i = 0; i < champsExport()->count(); ++i)
            if (champsExport()->item(i)->checkState() == Qt::Checked) r << champsExport()->item(i)->text();
        return r;
    }
    // One export of a table file of the data folder to cible, with the fields checked.
    void exporte(const QString& table, const QStringList& champs, bool nomsChamps, const QString& cible) {
        choisit(folders.data, table);
        cocheChamps(champs);
        coche("CheckBoxNomChamps")->setChecked(nomsChamps);
        // The target is queued as the file dialog's answer before the click. An empty string
        // stands for a cancelled dialog.
        presenter.files << cible;
        bouton("BitBtnExporter")->click();
    }
    QString texte(const QString& nom, const QString& contenu) {
        const QString chemin = QDir(textes).filePath(nom);
        ecrit(chemin, contenu);
        return chemin;
    }
    QStringList rangee(int ligne) {
        QStringList r;
        for (int c = 0; c < grille()->columnCount(); ++c)
            r << (grille()->item(ligne, c) ? grille()->item(ligne, c)->text() : QString());
        return r;
    }
    // "Oui à importer" answered Yes.
    void importe() {
        // Exactly one question is expected and answered Yes. An empty `answers` queue afterwards
        // proves that the question was asked.
        presenter.expectQuestion(true);
        bouton("BitBtnImporter")->click();
        EXPECT_TRUE(presenter.answers.empty());
    }
    QStringList codes(const char* handle, const char* champ) {
        // Opens the table file on disk read-only through a table object of its own, so it sees
        // what was written, independent of the module's open handles.
        store::Table t(*tables::byHandle(QString::fromLatin1(handle)));
        t.setFolder(folders.data);
        t.setAccess(store::Table::Access::ReadOnly);
        t.open();
        QStringList r;
        for (t.first(); !t.eof(); t.next())
            r << t.field(QString::fromLatin1(champ)).asString();
        return r;
    }

    QString textes;
    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<TFormImportExport> fenetre;
};

// ---- Opening, options, rights ------------------------------------------------------------------

TEST_F(ImportExport, OpensOnBothPagesWithItsCaptionsAndTheOptionsRead) {
    {
        // The settings are written before the window opens, and the inner block closes the file so
        // they are saved first. The delimiter `'x` has two characters so the test can check that
        // only the first is used.
        IniFile f(settings::cheminOptions(folders.program));
        settings::ecrire(f, settings::opt::delimiteur, QStringLiteral("'x"));
        settings::ecrire(f, settings::opt::separateur, QStringLiteral("|"));
        settings::ecrire(f, settings::opt::champs, false);
        settings::ecrire(f, settings::opt::alias, false);
    }
    ouvre();
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Exportation / Importation des données"));
    EXPECT_TRUE(fenetre->isModal());
    EXPECT_EQ(pages()->tabText(0), QStringLiteral("Export"));
    EXPECT_EQ(pages()->tabText(1), QStringLiteral("Import"));
    EXPECT_EQ(enfant<QLabel>("LabelChemin")->text(),
              QStringLiteral("Chemin de la base de données: ") + data->dossierDonnees());
    // The first character of each setting.
    EXPECT_EQ(enfant<QLineEdit>("EditDelimiteur")->text(), QStringLiteral("'"));
    EXPECT_EQ(enfant<QLineEdit>("EditSeparateur")->text(), QStringLiteral("|"));
    EXPECT_FALSE(coche("CheckBoxNomChamps")->isChecked());
    EXPECT_FALSE(coche("CheckBoxAlias")->isChecked());
    // Keeping duplicates is not among the settings written above, yet it starts checked.
    EXPECT_TRUE(coche("CheckBoxDoublons")->isChecked());

    struct Texte {
        const char* nom;
        QString texte, indice;
    };
    // Each button's caption, with its `&` mnemonic, and its tooltip. A missing tooltip in the
    // table means the tooltip is not checked.
    for (const Texte& t : std::vector<Texte>{
             {"BitBtnValider", "&Valider la sélection", "Valide le fichier et remplit la grille"},
             {"BitBtnExporter", "&Exporter", "Valide l'exportation des données"},
             {"BitBtnImporter", "&Oui à importer", "Lance la routine d'importation"},
             {"BitBtnPrecedent", "&Précédent", "Revenir à l'étape précédente"},
             {"BitBtnSuivant", "&Suivant", "Etape suivante pour l'importation"},
             {"CheckBoxNomChamps", "&Nom des champs", "utilisation des noms de champs"},
             {"CheckBoxAlias", "Chemin par défaut de la base de données",
              "Si pas coché choisissez le chemin ci-dessus"},
             {"CheckBoxPasDonnees", "Pas de données po&ur ce fichier",
              "Cliquez ici si vous n'avez pas de données pour ce fichier"},
             {"CheckBoxDoublons", "Enregistrer les doublons",
              "Enregistre les doublons dans le fichier des doublons"},
             {"BitBtnAide", "F1 Aide", {}},
             {"BitBtnFermer", "&Fermer", {}},
         }) {
        SCOPED_TRACE(t.nom);
        auto* b = widget<QAbstractButton>(fenetre.get(), QString::fromLatin1(t.nom));
        EXPECT_EQ(b->text(), t.texte);
        if (!t.indice.isEmpty()) {
            EXPECT_EQ(b->toolTip(), t.indice);
        }
    }
    EXPECT_EQ(enfant<QLineEdit>("EditDoublons")->toolTip(),
              QStringLiteral("Stock les doublons dans ce nom de fichier"));
    EXPECT_EQ(enfant<QLabel>("LabelFichiers")->text(), QStringLiteral("Fic&hier Export (*.db)"));
    pageImport();
    EXPECT_EQ(enfant<QLabel>("LabelFichiers")->text(), QStringLiteral("Fic&hier Importation (*.csv)"));
    EXPECT_TRUE(enfant<QLabel>("LabelInstructions")
                    ->text()
                    .startsWith(QStringLiteral("1) -Choisissez le dossier pour le fichier \"*.csv\"\n")));

    // Step 1, nothing to import yet, and the duplicates beside the text files.
    EXPECT_EQ(fenetre->etape(), 1);
    // The import starts at step 1 of 8, on `LIEU50.DB`. The empty grid already has 5 columns and 4
    // rows, and every action button stays disabled until a file is chosen.
    EXPECT_EQ(enfant<QLabel>("LabelEtape")->text(),
              QStringLiteral("Fichiers d'importation: LIEU50.DB  1 sur 8"));
    EXPECT_EQ(enfant<QLabel>("LabelTable")->text(), QStringLiteral("LIEU50.DB"));
    EXPECT_EQ(QFileInfo(enfant<QLineEdit>("EditDoublons")->text()).fileName(),
              QStringLiteral("Dbl_LIEU50.txt"));
    EXPECT_FALSE(bouton("BitBtnSuivant")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnPrecedent")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnImporter")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnExporter")->isEnabled());
    EXPECT_EQ(grille()->columnCount(), 5);
    EXPECT_EQ(grille()->rowCount(), 4);
    EXPECT_FALSE(enfant<QProgressBar>("ProgressBar")->isVisible());

    // F1 reaches the window only when it is active. The fixture records the help address instead
    // of opening it.
    fenetre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    QTest::keyClick(fenetre.get(), Qt::Key_F1);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls.front().toString().endsWith(QStringLiteral("html/ExpImport.htm")));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(ImportExport, ClosingWritesTheFourOptions) {
    ouvre();
    enfant<QLineEdit>("EditDelimiteur")->setText(QStringLiteral("'"));
    enfant<QLineEdit>("EditSeparateur")->setText(QStringLiteral("|"));
    coche("CheckBoxNomChamps")->setChecked(false);
    coche("CheckBoxAlias")->setChecked(false);
    // Closing the window writes the four options. They are read back from the file, not from the
    // window.
    bouton("BitBtnFermer")->click();
    EXPECT_FALSE(fenetre->isVisible());
    IniFile f(settings::cheminOptions(folders.program), IniFile::Access::ReadOnly);
    EXPECT_EQ(settings::lire(f, settings::opt::delimiteur), QStringLiteral("'"));
    EXPECT_EQ(settings::lire(f, settings::opt::separateur), QStringLiteral("|"));
    EXPECT_FALSE(settings::lire(f, settings::opt::champs));
    EXPECT_FALSE(settings::lire(f, settings::opt::alias));
}

TEST_F(ImportExport, EachRefusedRightHidesItsPage) {
    struct Cas {
        std::vector<users::Droit> refus;
        bool exportVu, importVu;
    };
    for (const Cas& c : {Cas{{}, true, true}, Cas{{users::Droit::AdExport}, false, true},
                         Cas{{users::Droit::AdImport}, true, false}}) {
        // The rights are reset for each case, so a refusal from one case does not carry into the
        // next.
        shell::etat() = {};
        for (users::Droit d : c.refus)
            shell::etat().droits.setRefuse(d, true);
        ouvre();
        SCOPED_TRACE(c.refus.size());
        EXPECT_EQ(pages()->isTabVisible(0), c.exportVu);
        EXPECT_EQ(pages()->isTabVisible(1), c.importVu);
        // Whichever page is hidden, the current tab must be a visible one.
        EXPECT_TRUE(pages()->isTabVisible(pages()->currentIndex()));
        // The window is destroyed before the next case opens a new one.
        fenetre.reset();
    }
}

// The menu command opens both pages; the history window's hook its own table alone.
TEST_F(ImportExport, TheCommandAndTheHooksOpenTheWindowModally) {
    module();
    enregistreImportExport(*data);
    ASSERT_TRUE(shell::commandes().disponible(shell::Commande::ImportExport));
    ASSERT_TRUE(TFenetreArticles::EchangeDonnees);
    ASSERT_TRUE(TFenetreHistorique::EchangeDonnees);
    struct Vu {
        bool fenetre = false, fichiers = false, import = false;
        store::Table* table = nullptr;
    };
    // The zero-delay timer fires inside the modal event loop, after the window is shown. It
    // records what it sees and closes the modal, which lets the blocking open call return. Any
    // other modal is closed too, so the test cannot hang.
    const auto regarde = [](Vu& vu) {
        QTimer::singleShot(0, [&vu] {
            QWidget* modale = QApplication::activeModalWidget();
            auto* f = qobject_cast<TFormImportExport*>(modale);
            if (f) {
                vu.fenetre = f->isModal();
                vu.fichiers = f->findChild<QListWidget*>(QStringLiteral("FileListBox"))->isVisible();
                vu.import = f->findChild<QTabWidget*>(QStringLiteral("PageControl"))->isTabVisible(1);
                vu.table = f->tableExport();
            }
            if (modale) modale->close();
        });
    };
    Vu menu, historique;
    regarde(menu);
    // This call blocks until the timer above has closed the window.
    EXPECT_TRUE(shell::commandes().ouvre(shell::Commande::ImportExport));
    EXPECT_TRUE(menu.fenetre);
    EXPECT_TRUE(menu.fichiers);
    EXPECT_TRUE(menu.import);
    EXPECT_EQ(menu.table, nullptr);
    regarde(historique);
    // Opened from the history window, the window shows only the export page, with that window's
    // table already loaded and no file list.
    TFenetreHistorique::EchangeDonnees(TFenetreHistorique::kNomAppelant);
    EXPECT_TRUE(historique.fenetre);
    EXPECT_FALSE(historique.fichiers);
    EXPECT_FALSE(historique.import);
    EXPECT_EQ(historique.table, &data->TableHistorique);
    // Closed without an export, the shared table stays as it was.
    EXPECT_TRUE(data->TableHistorique.isOpen());
}

// ---- Export ----------------------------------------------------------------------------------------

TEST_F(ImportExport, ExportAsksBeforeReplacingAndRewritesTheTablesSection) {
    {
        // The section already lists `Lieu` and a field `Ancien` that the table does not have.
        // After the export it must hold exactly the exported fields.
        IniFile f(settings::cheminOptions(folders.program));
        f.writeBool(QStringLiteral("lieu50"), QStringLiteral("Lieu"), true);
        f.writeBool(QStringLiteral("lieu50"), QStringLiteral("Ancien"), true);
    }
    const QString cible = QDir(textes).filePath(QStringLiteral("lieux.csv"));
    ecrit(cible, QStringLiteral("ancien contenu\r\n"));
    ouvre();
    choisit(folders.data, QStringLiteral("lieu50.db"));
    ASSERT_EQ(fenetre->tableExport() != nullptr, true);
    EXPECT_TRUE(bouton("BitBtnExporter")->isEnabled());
    // Every field listed, those of the section checked.
    EXPECT_EQ(champsExport()->count(), 2);
    EXPECT_EQ(champsCoches(), QStringList{"Lieu"});
    EXPECT_EQ(enfant<QTableView>("DBGridExport")->model()->rowCount(), 2);

    cocheChamps({"Lieu", "Designation"});
    // No: the dialog again; Yes: that file.
    presenter.files << cible << cible;
    presenter.expectQuestion(false);
    presenter.expectQuestion(true);
    bouton("BitBtnExporter")->click();
    const QString question = QStringLiteral("Ce fichier \"%1\" exist déjà, Voulez-vous le remplacer?")
                                 .arg(QDir::toNativeSeparators(cible));
    EXPECT_EQ(presenter.texts("ouinon"), (QStringList{question, question}));
    EXPECT_EQ(presenter.texts("info"), QStringList{"2 Enregistrements exportés."});
    EXPECT_TRUE(presenter.texts("erreur").isEmpty());
    // Every value is quoted, and the quotes inside `Atelier "nord"` are doubled.
    EXPECT_EQ(lignes(cible), (QStringList{entete({"Lieu", "Designation"}), "\"L0\";\"Magasin\"",
                                          "\"L1\";\"Atelier \"\"nord\"\"\""}));
    QStringList cles = section(folders.program, QStringLiteral("lieu50"));
    cles.sort();
    EXPECT_EQ(cles, (QStringList{"Designation", "Lieu"}));
    // The table goes at the end; the progress gauge too.
    EXPECT_EQ(fenetre->tableExport(), nullptr);
    EXPECT_FALSE(bouton("BitBtnExporter")->isEnabled());
    EXPECT_FALSE(enfant<QProgressBar>("ProgressBar")->isVisible());

    // A name without extension gets ".csv"; a new file asks nothing; cancelling writes nothing.
    presenter.shown.clear();
    exporte(QStringLiteral("lieu50.db"), {"Lieu"}, true, QDir(textes).filePath(QStringLiteral("nouveau")));
    EXPECT_EQ(lignes(QDir(textes).filePath(QStringLiteral("nouveau.csv"))),
              (QStringList{entete({"Lieu"}), "\"L0\"", "\"L1\""}));
    EXPECT_EQ(presenter.texts("info"), QStringList{"2 Enregistrements exportés."});
    presenter.shown.clear();
    // The empty target cancels the dialog. Nothing is shown and the table stays loaded, unlike
    // after a completed export.
    exporte(QStringLiteral("lieu50.db"), {"Lieu"}, true, QString());
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_NE(fenetre->tableExport(), nullptr);
}

// Which fields go out: the checked ones with the names line; without it, those of the previous
// export of the same table in this window, else all of them.
TEST_F(ImportExport, TheExportedFieldsFollowTheNamesOptionAndThePreviousExport) {
    ouvre();
    const auto fichier = [this](const char* nom) { return QDir(textes).filePath(QString::fromLatin1(nom)); };
    exporte(QStringLiteral("lieu50.db"), {"Designation"}, true, fichier("a.csv"));
    EXPECT_EQ(lignes(fichier("a.csv")),
              (QStringList{entete({"Designation"}), "\"Magasin\"", "\"Atelier \"\"nord\"\"\""}));
    // None checked: every field.
    exporte(QStringLiteral("lieu50.db"), {}, true, fichier("b.csv"));
    EXPECT_EQ(lignes(fichier("b.csv")).first(), entete({"Lieu", "Designation"}));
    exporte(QStringLiteral("lieu50.db"), {"Designation"}, true, fichier("c.csv"));
    // Without names: the previous set, whatever is checked now; the section takes what is checked.
    exporte(QStringLiteral("lieu50.db"), {"Lieu"}, false, fichier("d.csv"));
    EXPECT_EQ(lignes(fichier("d.csv")), (QStringList{"\"Magasin\"", "\"Atelier \"\"nord\"\"\""}));
    EXPECT_EQ(section(folders.program, QStringLiteral("lieu50")), QStringList{"Lieu"});
    // A previous set made for another table does not apply: every field.
    exporte(QStringLiteral("Famille50.db"), {}, false, fichier("e.csv"));
    EXPECT_EQ(lignes(fichier("e.csv")), QStringList{"\"FAM0\";\"Outils\""});
    // The previous export was of `Famille50`, so `lieu50` again falls back to every field.
    exporte(QStringLiteral("lieu50.db"), {"Lieu"}, false, fichier("f.csv"));
    EXPECT_EQ(lignes(fichier("f.csv")),
              (QStringList{"\"L0\";\"Magasin\"", "\"L1\";\"Atelier \"\"nord\"\"\""}));
    EXPECT_TRUE(presenter.texts("erreur").isEmpty()) << presenter.texts("erreur").join(u'|').toStdString();
}

TEST_F(ImportExport, AFailedExportSaysSoWithTheCountAndWritesNoFile) {
    // A file stands where the folder should be: nothing can be written there.
    ecrit(folders.root.file(QStringLiteral("pas-un-dossier")), QStringLiteral("x"));
    ouvre();
    const QString cible = folders.root.file(QStringLiteral("pas-un-dossier/lieux.csv"));
    exporte(QStringLiteral("lieu50.db"), {"Lieu"}, true, cible);
    EXPECT_TRUE(presenter.texts("info").isEmpty());
    ASSERT_EQ(presenter.texts("erreur").size(), 1);
    const QString erreur = presenter.texts("erreur").first();
    EXPECT_TRUE(erreur.startsWith(QStringLiteral("L'exportation a échoué après "))) << erreur.toStdString();
    EXPECT_TRUE(erreur.contains(QStringLiteral("n'a pas été écrit"))) << erreur.toStdString();
    // The failed export leaves no partial file behind.
    EXPECT_FALSE(QFileInfo::exists(cible));
}

TEST_F(ImportExport, AFileThatIsNoTableIsRefusedWithItsReason) {
    // The file has a `.db` extension but holds text, so opening it as a table fails and the window
    // shows exactly one error.
    ecrit(QDir(textes).filePath(QStringLiteral("bidon.db")), QStringLiteral("ceci n'est pas une table\r\n"));
    ouvre();
    choisit(textes, QStringLiteral("bidon.db"));
    EXPECT_EQ(presenter.texts("erreur").size(), 1);
    EXPECT_EQ(fenetre->tableExport(), nullptr);
    EXPECT_FALSE(bouton("BitBtnExporter")->isEnabled());
    EXPECT_EQ(champsExport()->count(), 0);
}

TEST_F(ImportExport, TheMemoViewerShowsTheMemoFieldAndOffersTheBackgroundColour) {
    ouvre();
    // `Imputation50` has a memo field, `Designation`, which the viewer shows in a read-only text
    // box.
    choisit(folders.data, QStringLiteral("Imputation50.db"));
    EXPECT_EQ(enfant<QLabel>("LabelChamp")->text(), QStringLiteral("Champ"));
    EXPECT_EQ(enfant<QLabel>("LabelNomChamp")->text(), QStringLiteral("Designation"));
    auto* memo = enfant<QPlainTextEdit>("DBMemoExport");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Frais d'atelier"));
    EXPECT_TRUE(memo->isReadOnly());
    ASSERT_EQ(memo->actions().size(), 1);
    EXPECT_EQ(memo->actions().first()->text(), QStringLiteral("Couleur de fond"));
    memo->actions().first()->trigger(); // the scripted colour dialog is cancelled: nothing changes
    EXPECT_TRUE(presenter.texts("erreur").isEmpty());
}

// The article window's "Export" with a range on the locations: only those articles go out, and the
// window finds its table and its range again.
class ExportArticles : public FenetreTest<TFenetreArticles> {
protected:
    // Clears the range dialog's test answer and both hooks, so they do not outlive this test.
    ~ExportArticles() override {
        requetes::reponseTest = nullptr;
        TFenetreArticles::EchangeDonnees = {};
        TFenetreHistorique::EchangeDonnees = {};
    }
};

TEST_F(ExportArticles, TheArticleWindowsHookExportsOnlyTheFilteredArticles) {
    const QString& d = folders.data;
    essai::ajoute(d, "TableLieu", {{"Lieu", "L0"}});
    essai::ajoute(d, "TableLieu", {{"Lieu", "L1"}});
    essai::ajoute(d, "TableUnit", {{"Unite", "U0"}});
    essai::ajoute(d, "TableFamille", {{"Famille", "FAM0"}});
    essai::ajoute(d, "TableFournisseur", {{"NOM", "F0"}, {"CODE", "C0"}});
    essai::ajoute(d, "TableTva", {{"TVA", 1.0}});
    essai::ajoute(d, "TableArticle", essai::article("A001", {{"LIEU", "L0"}}));
    essai::ajoute(d, "TableArticle", essai::article("A002", {{"LIEU", "L1"}}));
    essai::ajoute(d, "TableArticle", essai::article("A003", {{"LIEU", "L1"}}));
    ouvreModule();
    enregistreImportExport(*data);
    ouvreCadre(enregistreArticles);
    ouvreFenetre(shell::Commande::Articles);

    // The hook answers the range dialog with the range L1 to L1 and confirms it. Of the three
    // articles, A002 and A003 stay.
    requetes::reponseTest = [](QDialog& dlg) {
        widget<QLineEdit>(&dlg, QStringLiteral("EditDe"))->setText(QStringLiteral("L1"));
        widget<QLineEdit>(&dlg, QStringLiteral("EditA"))->setText(QStringLiteral("L1"));
        widget<QPushButton>(&dlg, QStringLiteral("BitBtnOui"))->click();
    };
    widget<QAction>(w->menuFiltre(), QStringLiteral("MenuLieu"))->trigger();

    const QString cible = folders.root.file(QStringLiteral("articles.csv"));
    presenter.files << cible;
    bool vu = false;
    // Runs inside the export window's modal loop. It checks that only the export page is shown,
    // without the file choice, checks two fields and exports, then rejects the window so the click
    // below returns.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TFormImportExport*>(QApplication::activeModalWidget());
        if (!f) {
            ADD_FAILURE() << "no export window";
            // Any other modal is closed so the blocking click cannot hang the test.
            if (QWidget* autre = QApplication::activeModalWidget()) autre->close();
            return;
        }
        vu = true;
        // A missing control ends the checks early, but `reject` still runs so the event loop is
        // not left waiting.
        try {
            auto* pages = widget<QTabWidget>(f, QStringLiteral("PageControl"));
            EXPECT_TRUE(pages->isTabVisible(0));
            EXPECT_FALSE(pages->isTabVisible(1));
            EXPECT_FALSE(widget<QListWidget>(f, QStringLiteral("FileListBox"))->isVisible());
            EXPECT_FALSE(widget<QTreeView>(f, QStringLiteral("DirectoryListBox"))->isVisible());
            EXPECT_FALSE(widget<QPushButton>(f, QStringLiteral("BitBtnValider"))->isVisible());
            EXPECT_EQ(f->tableExport(), &data->TableArticle);
            EXPECT_EQ(widget<QTableView>(f, QStringLiteral("DBGridExport"))->model()->rowCount(), 2);
            auto* champs = widget<QListWidget>(f, QStringLiteral("CheckListBoxChamps"));
            for (int i = 0; i < champs->count(); ++i)
                champs->item(i)->setCheckState(champs->item(i)->text() == QStringLiteral("CODE_ARTICLE") ||
                                                       champs->item(i)->text() == QStringLiteral("LIEU")
                                                   ? Qt::Checked
                                                   : Qt::Unchecked);
            widget<QPushButton>(f, QStringLiteral("BitBtnExporter"))->click();
            // The article table is closed once the export is done.
            EXPECT_FALSE(data->TableArticle.isOpen());
        } catch (const testsupport::MissingWidget&) {
        }
        f->reject();
    });
    widget<QPushButton>(w, QStringLiteral("BitBtnExport"))->click();
    EXPECT_TRUE(vu);
    EXPECT_EQ(lignes(cible),
              (QStringList{entete({"CODE_ARTICLE", "LIEU"}), "\"A002\";\"L1\"", "\"A003\";\"L1\""}));
    EXPECT_EQ(presenter.texts("info"), QStringList{"2 Enregistrements exportés."});
    // Back in the article window: its table, still filtered.
    ASSERT_TRUE(data->TableArticle.isOpen());
    QStringList vus;
    for (data->TableArticle.first(); !data->TableArticle.eof(); data->TableArticle.next())
        vus << data->TableArticle.field("CODE_ARTICLE").asString();
    EXPECT_EQ(vus, (QStringList{"A002", "A003"}));
}

// ---- Import ----------------------------------------------------------------------------------------

TEST_F(ImportExport, AnImportStepFillsTheGridMapsColumnsAndWritesTheTable) {
    // The names line ends with a separator. The second data row holds a `;` inside quotes, which
    // must stay a single cell.
    const QString csv = texte(
        QStringLiteral("lieux.csv"),
        QStringLiteral("Lieu;Designation;\r\n\"L5\";\"Atelier 5\"\r\n\"L6\";\"Réserve; sous-sol\"\r\n"));
    ouvre();
    pageImport();
    choisit(textes, QStringLiteral("lieux.csv"));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    // Row 0 holds each column's number or its mapped field, and row 1 holds the names line. That
    // leaves two data rows.
    ASSERT_EQ(grille()->rowCount(), 4);
    ASSERT_GE(grille()->columnCount(), 2);
    EXPECT_EQ(rangee(0).mid(0, 2), (QStringList{"1", "2"}));
    EXPECT_EQ(rangee(1).mid(0, 2), (QStringList{"Lieu", "Designation"}));
    EXPECT_EQ(rangee(3).mid(0, 2), (QStringList{"L6", "Réserve; sous-sol"}));
    // Rows 0 and 1 are fixed: they cannot be chosen.
    EXPECT_FALSE(grille()->item(1, 0)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(grille()->item(2, 0)->flags() & Qt::ItemIsSelectable);
    QStringList dispo;
    for (int i = 0; i < enfant<QListWidget>("ListBoxChamps")->count(); ++i)
        dispo << enfant<QListWidget>("ListBoxChamps")->item(i)->text();
    EXPECT_EQ(dispo, (QStringList{"Lieu", "Designation"}));
    EXPECT_TRUE(fenetre->glissementActif());
    EXPECT_EQ(enfant<QLineEdit>("EditDoublons")->text(),
              QDir(textes).filePath(QStringLiteral("Dbl_LIEU50.txt")));
    EXPECT_FALSE(bouton("BitBtnImporter")->isEnabled());

    fenetre->affecteColonne(0, QStringLiteral("Lieu"));
    EXPECT_TRUE(bouton("BitBtnImporter")->isEnabled());
    // A field fed by one column only: moved to another, the first one goes back to its number.
    fenetre->affecteColonne(1, QStringLiteral("Lieu"));
    EXPECT_EQ(rangee(0).mid(0, 2), (QStringList{"1", "Lieu"}));
    fenetre->affecteColonne(0, QStringLiteral("Lieu"));
    fenetre->affecteColonne(1, QStringLiteral("Designation"));
    EXPECT_EQ(rangee(0).mid(0, 2), (QStringList{"Lieu", "Designation"}));

    // No: nothing happens.
    presenter.expectQuestion(false);
    bouton("BitBtnImporter")->click();
    EXPECT_EQ(presenter.texts("ouinon"), QStringList{"Tranférer les données?"});
    EXPECT_EQ(codes("TableLieu", "Lieu"), (QStringList{"L0", "L1"}));
    EXPECT_FALSE(bouton("BitBtnSuivant")->isEnabled());

    presenter.shown.clear();
    importe();
    EXPECT_TRUE(presenter.texts("erreur").isEmpty()) << presenter.texts("erreur").join(u'|').toStdString();
    ASSERT_EQ(presenter.texts("info").size(), 1);
    EXPECT_TRUE(presenter.texts("info").first().startsWith(
        QStringLiteral("2 Enregistrements importés dans \"LIEU50.DB\".")))
        << presenter.texts("info").first().toStdString();
    // The import also adds the default location `0`, named "Par défaut". The two existing
    // locations remain.
    EXPECT_EQ(codes("TableLieu", "Lieu"), (QStringList{"0", "L0", "L1", "L5", "L6"}));
    EXPECT_EQ(essai::fiche(folders.data, "TableLieu", "Lieu", "L6").value("Designation"),
              QStringLiteral("Réserve; sous-sol"));
    EXPECT_EQ(essai::fiche(folders.data, "TableLieu", "Lieu", "0").value("Designation"),
              QStringLiteral("Par défaut"));
    EXPECT_TRUE(bouton("BitBtnSuivant")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnImporter")->isEnabled());
    EXPECT_FALSE(enfant<QProgressBar>("ProgressBar")->isVisible());
    // The shared handle sees what was imported.
    data->TableLieu.refresh();
    EXPECT_EQ(data->TableLieu.recordCount(), 5);
}

TEST_F(ImportExport, NextAndPreviousFollowTheirEnablingRulesAndResetTheStep) {
    ouvre();
    pageImport();
    struct Etat {
        int etape;
        bool precedent, suivant;
    };
    // After each move the step starts afresh: no file mapped, no "Pas de données", the empty 5 by
    // 4 grid and no dragging.
    const auto verifie = [this](const Etat& e) {
        SCOPED_TRACE(e.etape);
        EXPECT_EQ(fenetre->etape(), e.etape);
        EXPECT_EQ(bouton("BitBtnPrecedent")->isEnabled(), e.precedent);
        EXPECT_EQ(bouton("BitBtnSuivant")->isEnabled(), e.suivant);
        EXPECT_FALSE(bouton("BitBtnImporter")->isEnabled());
        EXPECT_FALSE(coche("CheckBoxPasDonnees")->isChecked());
        EXPECT_EQ(grille()->columnCount(), 5);
        EXPECT_EQ(grille()->rowCount(), 4);
        EXPECT_FALSE(fenetre->glissementActif());
    };
    verifie({1, false, false});
    // "Pas de données" alone enables the import: the default record only.
    coche("CheckBoxPasDonnees")->click();
    EXPECT_TRUE(bouton("BitBtnImporter")->isEnabled());
    importe();
    EXPECT_TRUE(bouton("BitBtnSuivant")->isEnabled());
    bouton("BitBtnSuivant")->click();
    verifie({2, true, false});
    EXPECT_EQ(enfant<QLabel>("LabelEtape")->text(),
              QStringLiteral("Fichiers d'importation: FAMILLE50.DB  2 sur 8"));
    EXPECT_EQ(QFileInfo(enfant<QLineEdit>("EditDoublons")->text()).fileName(),
              QStringLiteral("Dbl_FAMILLE50.txt"));
    bouton("BitBtnPrecedent")->click();
    verifie({1, false, true});
    bouton("BitBtnSuivant")->click();
    verifie({2, true, false});
    // Steps 2 to 7 are each imported empty, which leads to step 8.
    for (int etape = 2; etape <= 7; ++etape) {
        coche("CheckBoxPasDonnees")->click();
        importe();
        bouton("BitBtnSuivant")->click();
    }
    verifie({8, true, false});
    EXPECT_EQ(enfant<QLabel>("LabelTable")->text(), QStringLiteral("ARTICLE50.DB"));
    coche("CheckBoxPasDonnees")->click();
    importe();
    // The last step: nothing follows.
    EXPECT_FALSE(bouton("BitBtnSuivant")->isEnabled());
    // Every default record is there, the default article among them.
    EXPECT_EQ(codes("TableFamille", "Famille"), (QStringList{"0", "FAM0"}));
    EXPECT_EQ(codes("TableUnit", "Unite"), QStringList{"0"});
    EXPECT_TRUE(presenter.texts("erreur").isEmpty()) << presenter.texts("erreur").join(u'|').toStdString();
}

TEST_F(ImportExport, ImportingStepOneTwiceKeepsOneDefaultLocationAndWritesTheDuplicates) {
    texte(QStringLiteral("lieux.csv"),
          QStringLiteral("\"L5\";\"Atelier 5\"\r\n\"L0\";\"Autre magasin\"\r\n"));
    ouvre();
    pageImport();
    // With the names line off, only row 0 of the grid is fixed.
    coche("CheckBoxNomChamps")->setChecked(false);
    for (int fois = 1; fois <= 2; ++fois) {
        SCOPED_TRACE(fois);
        choisit(textes, QStringLiteral("lieux.csv"));
        // Without the names line only row 0 is fixed: the data begin at row 1.
        EXPECT_EQ(rangee(1).mid(0, 2), (QStringList{"L5", "Atelier 5"}));
        fenetre->affecteColonne(0, QStringLiteral("Lieu"));
        fenetre->affecteColonne(1, QStringLiteral("Designation"));
        importe();
    }
    // The existing L0 keeps its old name, and the second import adds neither a second `0` nor a
    // second L5.
    EXPECT_EQ(codes("TableLieu", "Lieu"), (QStringList{"0", "L0", "L1", "L5"}));
    EXPECT_EQ(essai::fiche(folders.data, "TableLieu", "Lieu", "L0").value("Designation"),
              QStringLiteral("Magasin"));
    // The second time both lines are there already.
    EXPECT_EQ(lignes(QDir(textes).filePath(QStringLiteral("Dbl_LIEU50.txt"))),
              (QStringList{"\"L5\";\"Atelier 5\"", "\"L0\";\"Autre magasin\""}));
    EXPECT_TRUE(presenter.texts("erreur").isEmpty()) << presenter.texts("erreur").join(u'|').toStdString();
}

TEST_F(ImportExport, ASupplierThereAlreadyGoesToTheDuplicatesFileAndTheImportGoesOn) {
    texte(QStringLiteral("fournisseurs.csv"),
          QStringLiteral("NOM;CODE;VILLE;\r\n\"F0\";\"C9\";\"Dijon\"\r\n\"F1\";\"C1\";\"Beaune\"\r\n"));
    ouvre();
    pageImport();
    // The first five steps are imported empty to reach step 6, the suppliers.
    for (int etape = 1; etape <= 5; ++etape) {
        coche("CheckBoxPasDonnees")->click();
        importe();
        bouton("BitBtnSuivant")->click();
    }
    ASSERT_EQ(fenetre->etape(), 6);
    presenter.shown.clear();
    choisit(textes, QStringLiteral("fournisseurs.csv"));
    fenetre->affecteColonne(0, QStringLiteral("NOM"));
    fenetre->affecteColonne(1, QStringLiteral("CODE"));
    fenetre->affecteColonne(2, QStringLiteral("VILLE"));
    importe();
    EXPECT_EQ(codes("TableFournisseur", "NOM"), (QStringList{"0", "F0", "F1"}));
    // The existing F0 keeps its code C0. Its new line goes to the duplicates file, and the import
    // goes on with F1.
    EXPECT_EQ(essai::fiche(folders.data, "TableFournisseur", "NOM", "F0").value("CODE"),
              QStringLiteral("C0"));
    EXPECT_EQ(essai::fiche(folders.data, "TableFournisseur", "NOM", "F1").value("VILLE"),
              QStringLiteral("Beaune"));
    const QString doublons = QDir(textes).filePath(QStringLiteral("Dbl_FOURNISS50.txt"));
    // The line rebuilt from the mapped cells.
    const QStringList dbl = lignes(doublons);
    ASSERT_EQ(dbl.size(), 1) << dbl.join(u'|').toStdString();
    // Only the pieces are checked, not their order or the separators between them.
    for (const char* morceau : {"\"F0\"", "\"C9\"", "\"Dijon\""})
        EXPECT_TRUE(dbl.first().contains(QString::fromLatin1(morceau))) << dbl.first().toStdString();
    ASSERT_EQ(presenter.texts("info").size(), 1);
    EXPECT_TRUE(presenter.texts("info").first().contains(QDir::toNativeSeparators(doublons)))
        << presenter.texts("info").first().toStdString();
}

TEST_F(ImportExport, WithoutTheDataFolderTheStepsTableMustBeInTheChosenFolder) {
    texte(QStringLiteral("lieux.csv"), QStringLiteral("\"L5\";\"Atelier 5\"\r\n"));
    ouvre();
    pageImport();
    // With the default data path unchecked, the step's table file must be in the chosen folder.
    coche("CheckBoxAlias")->setChecked(false);
    choisit(textes, QStringLiteral("lieux.csv"));
    EXPECT_EQ(presenter.texts("erreur"), QStringList{kEtapeIntrouvable});
    EXPECT_FALSE(fenetre->glissementActif());
    EXPECT_EQ(enfant<QListWidget>("ListBoxChamps")->count(), 0);

    // A file of that name that is no table: its reason, and nothing filled.
    presenter.shown.clear();
    // The file has the right name but is not a table, so the error differs from the not-found
    // message.
    ecrit(QDir(textes).filePath(QStringLiteral("LIEU50.DB")), QStringLiteral("pas une table"));
    choisit(textes, QStringLiteral("lieux.csv"));
    EXPECT_EQ(presenter.texts("erreur").size(), 1);
    EXPECT_NE(presenter.texts("erreur").value(0), kEtapeIntrouvable);
    EXPECT_FALSE(fenetre->glissementActif());

    // A folder that holds the table: the import goes there, the data folder stays as it was.
    const QString autre = folders.root.file(QStringLiteral("autre"));
    QDir().mkpath(autre);
    // Creates an empty `TableLieu` file in the other folder. The import writes there and adds its
    // default record beside L5.
    store::TableFile::create(autre, *tables::byHandle(QStringLiteral("TableLieu")));
    QFile::copy(QDir(textes).filePath(QStringLiteral("lieux.csv")),
                QDir(autre).filePath(QStringLiteral("lieux.csv")));
    presenter.shown.clear();
    choisit(autre, QStringLiteral("lieux.csv"));
    ASSERT_TRUE(fenetre->glissementActif());
    fenetre->affecteColonne(0, QStringLiteral("Lieu"));
    importe();
    // The data folder's locations stay as they were.
    EXPECT_EQ(codes("TableLieu", "Lieu"), (QStringList{"L0", "L1"}));
    store::Table t(*tables::byHandle(QStringLiteral("TableLieu")));
    t.setFolder(autre);
    t.open();
    EXPECT_EQ(t.recordCount(), 2); // "0" and L5
}

TEST_F(ImportExport, AFieldNameDroppedOnAColumnMapsIt) {
    texte(QStringLiteral("lieux.csv"), QStringLiteral("\"L5\";\"Atelier 5\"\r\n"));
    ouvre();
    pageImport();
    QWidget* zone = grille()->viewport();
    // Sends a drag entry, a move and a drop to the grid viewport, 5 pixels into the given column.
    // It returns whether the drop was accepted.
    const auto depose = [&](int colonne, const QString& champ) {
        QMimeData mime;
        mime.setText(champ);
        const QPoint ici(grille()->columnViewportPosition(colonne) + 5, 5);
        QDragEnterEvent entree(ici, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &entree);
        QDragMoveEvent passage(ici, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &passage);
        QDropEvent depot(QPointF(ici), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &depot);
        return depot.isAccepted();
    };
    // Before a file fills the grid nothing may be dropped.
    EXPECT_FALSE(enfant<QListWidget>("ListBoxChamps")->dragEnabled());
    depose(0, QStringLiteral("Lieu"));
    EXPECT_EQ(grille()->item(0, 0)->text(), QString());
    choisit(textes, QStringLiteral("lieux.csv"));
    EXPECT_TRUE(enfant<QListWidget>("ListBoxChamps")->dragEnabled());
    EXPECT_TRUE(depose(1, QStringLiteral("Designation")));
    EXPECT_EQ(rangee(0).mid(0, 2), (QStringList{"1", "Designation"}));
    EXPECT_TRUE(bouton("BitBtnImporter")->isEnabled());
    // What the list gives a drag is the field's name.
    auto* liste = enfant<QListWidget>("ListBoxChamps");
    // The model's `mimeData` hands ownership to the caller, so `unique_ptr` deletes it.
    std::unique_ptr<QMimeData> donnee(liste->model()->mimeData({liste->model()->index(0, 0)}));
    EXPECT_EQ(donnee->text(), QStringLiteral("Lieu"));
}

// ---- The picture -------------------------------------------------------------------------------------

TEST(ImportExportDemo, ScreenshotOfTheImportPageOverTheDemoData) {
    // The program folder is given through the environment, and the shell state is reset. Both are
    // undone at the end so later tests are not affected.
    TestFolders folders(false);
    qputenv("BRAMVALE_PROGRAM_DIR", folders.program.toLocal8Bit());
    shell::etat() = {};
    testsupport::creeDossierDemo(folders.data);
    ScriptedPresenter presenter;
    const QString textes = folders.root.file(QStringLiteral("textes"));
    QDir().mkpath(textes);
    ecrit(QDir(textes).filePath(QStringLiteral("lieux.csv")),
          QStringLiteral(
              "Code;Nom du lieu;Responsable;\r\n\"MAG1\";\"Magasin principal\";\"M. Durand\"\r\n"
              "\"MAG2\";\"Réserve atelier\";\"Mme Roux\"\r\n\"EXT\";\"Hangar extérieur\";\"M. Petit\"\r\n"));
    {
        TDataModuleBramVale data(folders.program);
        ASSERT_TRUE(data.tablesOuvertes());
        // Built without a caller, as the main menu builds it, at the size used for screen
        // captures.
        TFormImportExport f(data);
        f.resize(testsupport::kEcran);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        widget<QTabWidget>(&f, QStringLiteral("PageControl"))->setCurrentIndex(1);
        f.setDossier(textes);
        widget<QPushButton>(&f, QStringLiteral("BitBtnValider"))->click();
        f.affecteColonne(0, QStringLiteral("Lieu"));
        f.affecteColonne(1, QStringLiteral("Designation"));
        testsupport::captureEcran(f, QStringLiteral("TFormImportExport.png"));
        // The window is rejected and the module destroyed inside the block, before the shown
        // errors are checked.
        f.reject();
    }
    EXPECT_TRUE(presenter.texts("erreur").isEmpty()) << presenter.texts("erreur").join(u'|').toStdString();
    shell::etat() = {};
    qunsetenv("BRAMVALE_PROGRAM_DIR");
}

} // namespace
