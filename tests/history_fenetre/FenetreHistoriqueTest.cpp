// The history window driven by its controls: opening and closing, sorting by a title, the price
// choice, queries, deleting the rows of a query, rights, export and its options.
#include "core/binding/TableModel.h"
#include "core/types/Money.h"
#include "history/ImpressionHistorique.h"
#include "tests/history_fenetre/HistoriqueFixture.h"
#include "tests/support/Paths.h"
#include "tests/support/RunProgram.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

#include <sqlite3.h>

namespace {

using binding::DBNavigator;

// The exact yes/cancel question recorded with kind "ouiannuler" when the rows of a non-empty query
// are about to be deleted; the tests compare it whole, so any change in wording fails them.
const QString kDemandeEffacement =
    QStringLiteral("Voulez-vous, SUPPRIMER DEFINITIVEMENT, tous ces enregistrements que vous avez filtrés");
// The four lines of the strong confirmation shown for an empty query, compared in order with what
// TFormAlerte::lignes() returns.
const QStringList kAlerte{QStringLiteral("ATTENTION"), QStringLiteral("Le filtre est vide et activé"),
                          QStringLiteral("Vous allez vider entièrement"), QStringLiteral("l'historique.")};

// ---- Opening and closing -------------------------------------------------------------------------

TEST_F(HistoriqueTest, OpensSortedByArticleCodeWithTheColumnsInTheirOrder) {
    // ouvre() reuses the data module and frame if they are already there, and always ends by
    // opening the window through its command.
    TFenetreHistorique& f = ouvre();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Historique des mouvements"));
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Historique));
    EXPECT_TRUE(data->FenetreHistoriqueOuverte);
    QStringList titres;
    for (int c = 0; c < modele()->columnCount(); ++c)
        titres << modele()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titres, (QStringList{"Quantité", "Code article", "Réference", "Désignation", "Lieu",
                                   "Mouvement", "Date", "Imputation ou Num facture", "Famille", "Fournisseur",
                                   "Prix pondéré", "Total prix achat", "Prix d'achat", "Prix HT",
                                   "Subdivision", "Coefficient", "Prix standard", "Joker"}));
    EXPECT_EQ(data->ColonneTriHistorique, QStringLiteral("Code_article"));
    // The fixture writes B200, A100, C300, A100 in that order, so this sorted list differs from
    // the file order and proves the default sort is applied.
    EXPECT_EQ(valeurs("Code_article"), (QStringList{"A100", "A100", "B200", "C300"}));
    // The sort column's title alone is bold and blue.
    for (int c = 0; c < modele()->columnCount(); ++c) {
        // Only the sort column expects true; every other column must be neither blue nor bold.
        const bool tri = c == colonne("Code_article");
        EXPECT_EQ(modele()->headerData(c, Qt::Horizontal, Qt::ForegroundRole).value<QColor>() ==
                      QColor(Qt::blue),
                  tri)
            << c;
        EXPECT_EQ(modele()->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(), tri) << c;
    }
    EXPECT_TRUE(libelle().isEmpty());
    EXPECT_EQ(enfant<QLabel>("LabelSuivant")->text(), QStringLiteral("Suivant le filtre:"));
    EXPECT_FALSE(bouton("BitBtnCopier")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnEffacer")->isEnabled());
    // No exchange window in this program yet: the export stays greyed.
    EXPECT_FALSE(bouton("BitBtnExport")->isEnabled());
    // Type 1 is the purchase price, the same value RadioPxAchat sets in the price test.
    EXPECT_EQ(data->TypePrixHistorique, 1);
    // Every button of the navigator.
    auto* nav = enfant<DBNavigator>("DBNavigatorHistorique");
    // With no right refused, every navigator button is visible; the modifications test below
    // checks the reduced set.
    EXPECT_EQ(nav->nombreBoutonsVisibles(), DBNavigator::kNombreBoutons);

    // A second command brings the same window forward.
    EXPECT_TRUE(shell::commandes().ouvre(shell::Commande::Historique));
    // The second command must not create a second window inside the frame.
    EXPECT_EQ(cadre->findChildren<TFenetreHistorique*>().size(), 1);

    // clique() asserts that the button is enabled before clicking, so a greyed button fails the
    // test instead of doing nothing.
    clique("BitBtnAide");
    // The help button must ask for exactly one address, and that address must name a page that
    // ships in the binary's help folder.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].toString().endsWith(QStringLiteral("html/histmouv.htm")))
        << urls[0].toString().toStdString();
    EXPECT_TRUE(QFile::exists(binDir() + QStringLiteral("/help/html/histmouv.htm")));

    // Closing leaves the history unfiltered, in key order, and the report variables silent.
    reponses.push_back(QStringLiteral("Mouvement = 'Sortie'"));
    // A filter is set first so that closing has something to undo.
    clique("BitBtnFiltre");
    ASSERT_TRUE(data->TableHistorique.filtered());
    clique("BitBtnFermer");
    // The close completes only after pending events run, so the guarded window pointer becomes
    // null only after this call.
    laisseFaire();
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Historique));
    EXPECT_FALSE(data->FenetreHistoriqueOuverte);
    EXPECT_FALSE(data->TableHistorique.filtered());
    EXPECT_TRUE(data->TableHistorique.filter().isEmpty());
    EXPECT_TRUE(data->TexteRequete.isEmpty());
    EXPECT_TRUE(data->ColonneTriHistorique.isEmpty());
    // Four records again shows that the filter was removed from the shared table, not just from
    // the view.
    EXPECT_EQ(data->TableHistorique.recordCount(), 4);
    // No message may appear during the whole run; on failure, the shown texts are joined into the
    // failure output.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(HistoriqueTest, RefusedTheHistoryTheCommandOpensNothing) {
    // The right is refused before anything opens. The module and frame are then set up by hand
    // instead of through ouvre(), so the command can be sent without ouvreFenetre.
    shell::etat().droits.setRefuse(users::Droit::AdHistorique, true);
    ouvreModule();
    ouvreCadre(enregistreHistorique);
    // The command's return value is not checked here; the test checks only that no window came of
    // it.
    shell::commandes().ouvre(shell::Commande::Historique);
    laisseFaire();
    EXPECT_TRUE(cadre->findChildren<TFenetreHistorique*>().isEmpty());
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Historique));
}

// ---- Sorting and the template it chooses ---------------------------------------------------------

struct CasTri {
    // A field name, turned into a grid column by colonne(), not a column title.
    const char* champ;
    bool statistiques;
    // The expected template name, leading backslash included.
    const char* modele;
    const char* premier; // the code of the first row once sorted
};

TEST_F(HistoriqueTest, ATitleClickSortsByItsColumnAndChoosesTheTemplate) {
    const CasTri cas[] = {
        {"Lieu", true, "\\HistLieuStat.frf", "A100"},
        {"Lieu", false, "\\HistLieu.frf", "A100"},
        // No template of its own: the list by article code, without statistics.
        {"Designation", true, "\\HistCode_article.frf", "B200"},
        {"Reference", true, "\\HistReferenceStat.frf", "A100"},
        {"Imputation", true, "\\HistImputationStat.frf", "B200"},
        {"Mouvement", false, "\\HistMouvement.frf", "B200"},
        {"Quantite", true, "\\HistQuantiteStat.frf", "C300"},
        {"Prix_achat", true, "\\HistPrix_achatStat.frf", "B200"},
        {"Prix_standard", false, "\\HistPrix_Standard.frf", "B200"},
        {"Prix_HT", true, "\\HistPrix_HTStat.frf", "B200"},
        {"Joker", false, "\\HistJoker.frf", "B200"},
        {"Code_article", true, "\\HistCode_articleStat.frf", "A100"},
    };
    ouvre();
    for (const CasTri& c : cas) {
        const QString champ = QString::fromLatin1(c.champ);
        // Must be set before cliqueTitre, since changing the box alone is not what this test
        // checks.
        enfant<QCheckBox>("CheckBoxStat")->setChecked(c.statistiques);
        cliqueTitre(champ);
        EXPECT_EQ(data->ColonneTriHistorique, champ);
        EXPECT_EQ(w->modeleImpression(), QString::fromLatin1(c.modele)) << c.champ;
        // The label is the fixed prefix, the column's title and two spaces; a query's text and two
        // more spaces are added after it, as the query test shows.
        EXPECT_EQ(libelle(),
                  QStringLiteral("Tri de A à Z de la colonne: ") + titre(champ) + QStringLiteral("  "))
            << c.champ;
        // value(0) gives an empty string on an empty view, so the check fails instead of crashing.
        EXPECT_EQ(valeurs("Code_article").value(0), QString::fromLatin1(c.premier)) << c.champ;
        EXPECT_TRUE(modele()->headerData(colonne(champ), Qt::Horizontal, Qt::FontRole).value<QFont>().bold())
            << c.champ;
        // Checks Quantite, or Joker when Quantite is the sorted column, so the column checked is
        // never the sort column.
        EXPECT_FALSE(
            modele()
                ->headerData(colonne("Quantite") == colonne(champ) ? colonne("Joker") : colonne("Quantite"),
                             Qt::Horizontal, Qt::FontRole)
                .value<QFont>()
                .bold())
            << c.champ;
    }
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// Every column of kModeles, with and without statistics, must name a template file that exists.
// mid(1) drops the leading backslash before the name is joined to the templates folder.
// colonneDuModele must lead back to the column.
TEST(ModelesHistorique, EverySortColumnHasItsTwoShippedTemplatesAndTheyLeadBackToIt) {
    int n = 0;
    for (const historique::ModeleColonne& m : historique::kModeles) {
        const QString colonne = QString::fromLatin1(m.colonne);
        for (bool stat : {false, true}) {
            const QString nom = historique::modeleImpression(colonne, stat);
            EXPECT_TRUE(QFile::exists(binDir() + QStringLiteral("/templates/") + nom.mid(1)))
                << nom.toStdString();
            EXPECT_EQ(historique::colonneDuModele(nom), colonne) << nom.toStdString();
            ++n;
        }
    }
    // Two templates per column, so kModeles must hold 16 columns.
    EXPECT_EQ(n, 32);
    // Without a sort column the name falls back to the code-article template, and the statistics
    // flag is ignored.
    EXPECT_EQ(historique::modeleImpression(QString(), true), QStringLiteral("\\HistCode_article.frf"));
    // A template that is not one of the history's maps to no column.
    EXPECT_TRUE(historique::colonneDuModele(QStringLiteral("\\ListArtAchat.frf")).isEmpty());
}

TEST_F(HistoriqueTest, TheTotalColumnCannotBeSortedAndSaysSo) {
    ouvre();
    cliqueTitre(QStringLiteral("Lieu"));
    const QString avant = libelle();
    // The price choice retitles the computed total column; the assert makes sure the title click
    // below targets that column.
    enfant<QRadioButton>("RadioPxHT")->click();
    ASSERT_EQ(titre(QStringLiteral("PrixTotal")), QStringLiteral("Total prix HT"));
    // A click on the computed column only shows the info message. The sort, the label and the
    // template stay those of Lieu, without Stat because the box is unchecked by default.
    cliqueTitre(QStringLiteral("PrixTotal"));
    EXPECT_EQ(presenter.shown, (std::vector<ScriptedPresenter::Shown>{
                                   {QStringLiteral("info"),
                                    QStringLiteral("Désolé, c'est un champ calculé, il n'y a pas de tri")}}));
    EXPECT_EQ(data->ColonneTriHistorique, QStringLiteral("Lieu"));
    EXPECT_EQ(libelle(), avant);
    EXPECT_EQ(w->modeleImpression(), QStringLiteral("\\HistLieu.frf"));
}

// ---- The price choice ----------------------------------------------------------------------------

struct CasPrix {
    const char* radio;
    int type;
    const char* titre;
    std::vector<double> totaux; // by row, sorted by article code: A100 x10, A100 x4, B200 x7, C300 x1
};

// Each total is quantity times the chosen price. For example, weighted gives 10×2.5=25, 4×2.5=10,
// 7×2.5=17.5 and 1×2.5=2.5, and purchase gives B200 7×1.5=10.5. The weighted case comes first so
// the first click moves away from the default purchase choice.
TEST_F(HistoriqueTest, ThePriceChoiceValuesTheRowsAndTitlesTheTotalColumn) {
    const CasPrix cas[] = {
        {"RadioPxPonderet", 2, "Total prix pondéré", {25, 10, 17.5, 2.5}},
        {"RadioPxStandard", 3, "Total prix standard", {30, 12, 21, 3}},
        {"RadioPxHT", 4, "Total prix HT", {40, 16, 28, 4}},
        {"RadioPxAchat", 1, "Total prix achat", {20, 8, 10.5, 2}},
    };
    ouvre();
    // The index is taken once, since the price choice changes only the column's title and values,
    // not its place.
    const int c = colonne(QStringLiteral("PrixTotal"));
    for (const CasPrix& p : cas) {
        enfant<QRadioButton>(p.radio)->click();
        EXPECT_EQ(data->TypePrixHistorique, p.type);
        // The window's own choice must match the data module's shared value.
        EXPECT_EQ(w->choixPrix(), p.type);
        EXPECT_EQ(titre(QStringLiteral("PrixTotal")), QString::fromUtf8(p.titre));
        std::vector<double> totaux;
        for (int r = 0; r < modele()->rowCount(); ++r)
            totaux.push_back(modele()->index(r, c).data(binding::TableModel::ValueRole).toDouble());
        EXPECT_EQ(totaux, p.totaux) << p.radio;
    }
}

// ---- Queries -------------------------------------------------------------------------------------

TEST_F(HistoriqueTest, AQueryNarrowsTheHistoryUntilSansFiltre) {
    ouvre();
    cliqueTitre(QStringLiteral("Lieu"));
    // Matches A100/Sortie and C300/FSortie. Sorted by Lieu, L1 comes before L3.
    reponses.push_back(QStringLiteral("Mouvement = 'Sortie' OR Mouvement = 'FSortie'"));
    clique("BitBtnFiltre");
    EXPECT_EQ(valeurs("Code_article"), (QStringList{"A100", "C300"}));
    EXPECT_EQ(libelle(),
              QStringLiteral("Tri de A à Z de la colonne: Lieu  Mouvement = 'Sortie' OR Mouvement = "
                             "'FSortie'  "));
    // The delete button becomes usable only while a query is applied.
    EXPECT_TRUE(bouton("BitBtnEffacer")->isEnabled());
    // Another query replaces the first, in the view and in the label.
    reponses.push_back(QStringLiteral("Lieu = 'L2'"));
    // B200 is the only record in L2, and the earlier query no longer applies.
    clique("BitBtnFiltre");
    EXPECT_EQ(valeurs("Code_article"), QStringList{"B200"});
    EXPECT_EQ(libelle(), QStringLiteral("Tri de A à Z de la colonne: Lieu  Lieu = 'L2'  "));

    // Removing the query clears the label and the stored query text and greys the delete button,
    // but keeps the sort.
    clique("BitBtnSansFiltre");
    EXPECT_EQ(valeurs("Code_article").size(), 4);
    EXPECT_TRUE(libelle().isEmpty());
    EXPECT_TRUE(data->TexteRequete.isEmpty());
    EXPECT_FALSE(bouton("BitBtnEffacer")->isEnabled());
    // The sort stays.
    EXPECT_EQ(data->ColonneTriHistorique, QStringLiteral("Lieu"));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// nullopt answers the dialog with Cancel, and cancelling drops the query already applied instead
// of keeping it.
TEST_F(HistoriqueTest, ACancelledQueryShowsTheWholeHistoryAgain) {
    ouvre();
    reponses.push_back(QStringLiteral("Code_article = 'A100'"));
    clique("BitBtnFiltre");
    ASSERT_EQ(valeurs("Code_article").size(), 2);
    reponses.push_back(std::nullopt);
    clique("BitBtnFiltre");
    EXPECT_EQ(valeurs("Code_article").size(), 4);
    EXPECT_TRUE(libelle().isEmpty());
    EXPECT_TRUE(data->TexteRequete.isEmpty());
    EXPECT_FALSE(data->TableHistorique.filtered());
    EXPECT_FALSE(bouton("BitBtnEffacer")->isEnabled());
}

// The three texts are incomplete, name an unknown field, or compare a number with text. Each must
// give one error that starts with the fixed line, the text and a newline. shown is cleared so the
// next case counts only its own error.
TEST_F(HistoriqueTest, AQueryTheHistoryCannotApplyIsToldAndLeavesItWhole) {
    ouvre();
    for (const char* texte : {"Mouvement = ", "Inconnu = 'x'", "Quantite > 'beaucoup'"}) {
        reponses.push_back(QString::fromLatin1(texte));
        clique("BitBtnFiltre");
        const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
        ASSERT_EQ(erreurs.size(), 1) << texte;
        EXPECT_TRUE(
            erreurs[0].startsWith(QStringLiteral("Cette requête ne peut pas filtrer l'historique :\n") +
                                  QString::fromLatin1(texte) + QLatin1Char('\n')))
            << erreurs[0].toStdString();
        EXPECT_EQ(valeurs("Code_article").size(), 4) << texte;
        EXPECT_FALSE(data->TableHistorique.filtered()) << texte;
        EXPECT_TRUE(libelle().isEmpty()) << texte;
        EXPECT_FALSE(bouton("BitBtnEffacer")->isEnabled()) << texte;
        presenter.shown.clear();
    }
}

// ---- Deleting the rows of a query ----------------------------------------------------------------

TEST_F(HistoriqueTest, AQueryMatchingNothingAsksAndDeletesNothing) {
    // Even a query with no rows asks the question, and answering yes leaves the four records.
    ouvre();
    reponses.push_back(QStringLiteral("Code_article = 'Z999'"));
    clique("BitBtnFiltre");
    ASSERT_EQ(modele()->rowCount(), 0);
    // Scripts the presenter's answer to the next question: true for yes, false for cancel.
    presenter.expectQuestion(true);
    clique("BitBtnEffacer");
    EXPECT_EQ(presenter.shown,
              (std::vector<ScriptedPresenter::Shown>{{QStringLiteral("ouiannuler"), kDemandeEffacement}}));
    EXPECT_EQ(fichier().size(), 4);
}

TEST_F(HistoriqueTest, TheRowsOfAQueryAreDeletedOnYesOnly) {
    ouvre();
    reponses.push_back(QStringLiteral("Code_article = 'A100'"));
    clique("BitBtnFiltre");
    presenter.expectQuestion(false);
    clique("BitBtnEffacer");
    EXPECT_EQ(fichier().size(), 4);
    presenter.expectQuestion(true);
    clique("BitBtnEffacer");
    // Only the two records outside the query remain. The view is empty because the A100 query is
    // still applied.
    EXPECT_EQ(fichier(), (QStringList{"B200/Entrée", "C300/FSortie"}));
    EXPECT_EQ(modele()->rowCount(), 0);
    clique("BitBtnSansFiltre");
    EXPECT_EQ(valeurs("Code_article"), (QStringList{"B200", "C300"}));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{});
}

TEST_F(HistoriqueTest, AnEmptyQueryAsksTheStrongConfirmationBeforeEmptyingTheHistory) {
    ouvre();
    QStringList montrees;
    bool repondre = false;
    // The hook records the lines shown and presses Oui or Annuler depending on repondre, which is
    // captured by reference so the test can flip it between clicks.
    TFormAlerte::reponseTest = [&](TFormAlerte& a) {
        montrees = a.lignes();
        testsupport::widget<QPushButton>(&a, repondre ? QStringLiteral("BitBtnOui")
                                                      : QStringLiteral("BitBtnAnnuler"))
            ->click();
    };
    // An empty text answered with Yes is an empty query, unlike nullopt, and it still enables the
    // delete button.
    reponses.push_back(QString());
    clique("BitBtnFiltre");
    ASSERT_TRUE(bouton("BitBtnEffacer")->isEnabled());
    // First pass: Annuler, so all four records must stay.
    clique("BitBtnEffacer");
    EXPECT_EQ(montrees, kAlerte);
    EXPECT_EQ(fichier().size(), 4);
    montrees.clear();
    repondre = true;
    // Second pass: Oui, so the same confirmation empties the whole file.
    clique("BitBtnEffacer");
    EXPECT_EQ(montrees, kAlerte);
    EXPECT_TRUE(fichier().isEmpty());
    EXPECT_EQ(modele()->rowCount(), 0);
    // Nothing but the strong confirmation was asked.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// A failure in the middle of the deletion: the table refuses to let one row go. Before, the rows
// deleted before the failure stayed deleted; every row of the view now goes in one write or none.
TEST_F(HistoriqueTest, AFailureInTheMiddleOfTheDeletionLeavesEveryRow) {
    {
        // The trigger is written into the file before the window opens. It aborts any delete of
        // the C300 row, so the deletion fails after other rows may already have been handled.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folders.data + QStringLiteral("/Historique50.db")).toUtf8().constData(), &db),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER panne BEFORE DELETE ON records WHEN old.Code_article = 'C300' "
                               "BEGIN SELECT RAISE(ABORT, 'ligne verrouillée'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ouvre();
    TFormAlerte::reponseTest = [](TFormAlerte& a) {
        testsupport::widget<QPushButton>(&a, "BitBtnOui")->click();
    };
    reponses.push_back(QString());
    clique("BitBtnFiltre");
    clique("BitBtnEffacer");
    // One error whose first line is fixed; the length check shows that some reason follows it.
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].startsWith(QStringLiteral("Probléme durant l'effacement\n")))
        << erreurs[0].toStdString();
    EXPECT_GT(erreurs[0].size(), QStringLiteral("Probléme durant l'effacement\n").size());
    // The rows before C300 in any order are all still there.
    EXPECT_EQ(fichier(), (QStringList{"B200/Entrée", "A100/Entrée", "C300/FSortie", "A100/Sortie"}));
    // The view still shows all four rows, sorted, under the empty query.
    EXPECT_EQ(valeurs("Code_article"), (QStringList{"A100", "A100", "B200", "C300"}));
    // The window goes on: a query without C300 is deleted.
    reponses.push_back(QStringLiteral("Code_article <> 'C300'"));
    clique("BitBtnFiltre");
    presenter.expectQuestion(true);
    clique("BitBtnEffacer");
    EXPECT_EQ(fichier(), QStringList{"C300/FSortie"});
}

// ---- Rights ----------------------------------------------------------------------------------------

TEST_F(HistoriqueTest, RefusedModificationsTheHistoryIsOnlyBrowsed) {
    // With modifications refused, only moving and refresh remain on the navigator, no cell is
    // editable, and the delete button stays grey even under a query.
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    ouvre();
    auto* nav = enfant<DBNavigator>("DBNavigatorHistorique");
    for (int b = 0; b < DBNavigator::kNombreBoutons; ++b) {
        const auto bb = static_cast<DBNavigator::Bouton>(b);
        const bool attendu = bb == DBNavigator::First || bb == DBNavigator::Prior ||
                             bb == DBNavigator::Next || bb == DBNavigator::Last || bb == DBNavigator::Refresh;
        EXPECT_EQ(nav->boutonVisible(bb), attendu) << b;
    }
    for (int c = 0; c < modele()->columnCount(); ++c)
        EXPECT_FALSE(modele()->flags(modele()->index(0, c)) & Qt::ItemIsEditable) << c;
    reponses.push_back(QStringLiteral("Code_article = 'A100'"));
    clique("BitBtnFiltre");
    EXPECT_FALSE(bouton("BitBtnEffacer")->isEnabled());
    // Neither the button's own path deletes.
    w->BitBtnEffacerClick();
    EXPECT_EQ(fichier().size(), 4);
    // Printing depends on its own right, not on the modification right.
    EXPECT_TRUE(bouton("BitBtnImprimer")->isEnabled());
}

TEST_F(HistoriqueTest, RefusedPrintsAndExportTheirButtonsStayGreyed) {
    shell::etat().droits.setRefuse(users::Droit::AdImpression, true);
    shell::etat().droits.setRefuse(users::Droit::AdExport, true);
    int appels = 0;
    // The exchange hook counts calls, so a blocked export shows as zero.
    TFenetreHistorique::EchangeDonnees = [&](const QString&) { ++appels; };
    ouvre();
    EXPECT_FALSE(bouton("BitBtnImprimer")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnVoirImp")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnExport")->isEnabled());
    // The F2 shortcut and the direct slot call must both be refused, like the button.
    QTest::keyClick(grille(), Qt::Key_F2);
    w->BitBtnExportClick();
    EXPECT_EQ(appels, 0);
    // Printing called directly with its right refused must do nothing visible.
    w->BitBtnImprimerClick();
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    // Editable all the same.
    EXPECT_TRUE(modele()->flags(modele()->index(0, colonne(QStringLiteral("Joker")))) & Qt::ItemIsEditable);
    EXPECT_FALSE(modele()->flags(modele()->index(0, colonne(QStringLiteral("PrixTotal")))) &
                 Qt::ItemIsEditable);
}

// ---- Export ------------------------------------------------------------------------------------

TEST_F(HistoriqueTest, TheExportOpensTheExchangeWindowAndFindsTheHistoryOpenAfterwards) {
    QStringList appelants;
    // The hook records the caller's name and closes the table, as the exchange window does. The
    // window must then find the table open again, with its sort and rows.
    TFenetreHistorique::EchangeDonnees = [&](const QString& appelant) {
        appelants << appelant;
        // The exchange window closes the tables it exports.
        data->TableHistorique.close();
    };
    ouvre();
    cliqueTitre(QStringLiteral("Lieu"));
    ASSERT_TRUE(bouton("BitBtnExport")->isEnabled());
    clique("BitBtnExport");
    EXPECT_EQ(appelants, QStringList{"FenetreHistorique"});
    EXPECT_TRUE(data->TableHistorique.isOpen());
    EXPECT_EQ(data->ColonneTriHistorique, QStringLiteral("Lieu"));
    EXPECT_EQ(valeurs("Code_article").size(), 4);
    // F2 anywhere in the window.
    grille()->setFocus();
    // F2 from the grid triggers the same export a second time.
    QTest::keyClick(grille(), Qt::Key_F2);
    EXPECT_EQ(appelants.size(), 2);
    EXPECT_TRUE(data->TableHistorique.isOpen());
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// ---- Settings ------------------------------------------------------------------------------------

TEST_F(HistoriqueTest, PriceChoiceStatisticsAndSizeComeBackAfterClosing) {
    ouvre();
    // The defaults of a first run.
    EXPECT_EQ(w->choixPrix(), 1);
    EXPECT_FALSE(enfant<QCheckBox>("CheckBoxStat")->isChecked());
    EXPECT_EQ(w->size(), QSize(650, 450));
    enfant<QRadioButton>("RadioPxStandard")->click();
    enfant<QCheckBox>("CheckBoxStat")->setChecked(true);
    auto* sous = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sous, nullptr);
    // The window sits inside a QMdiSubWindow whose frame adds margins, so the subwindow is grown
    // by the difference to make the inner window exactly 900×520.
    sous->resize(sous->size() + (QSize(900, 520) - w->size()));
    ASSERT_EQ(w->size(), QSize(900, 520));
    // Closing is what writes the options file read below.
    ferme();
    {
        // The width under FormHauteur, the height under FormLargeur.
        IniFile f(settings::cheminOptions(folders.program), IniFile::Access::ReadOnly);
        EXPECT_EQ(f.readInteger("Historique", "FormHauteur", 0), 900);
        EXPECT_EQ(f.readInteger("Historique", "FormLargeur", 0), 520);
        // The box is stored as 1 when checked, and each radio as 0 or 1, only the standard one
        // being 1.
        EXPECT_EQ(f.readInteger("Historique", "ValeurCoche", -1), 1);
        EXPECT_EQ(f.readInteger("Historique", "RadioPxAchat", -1), 0);
        EXPECT_EQ(f.readInteger("Historique", "RadioPxPonderet", -1), 0);
        EXPECT_EQ(f.readInteger("Historique", "RadioPxStandard", -1), 1);
        EXPECT_EQ(f.readInteger("Historique", "RadioPxHT", -1), 0);
    }
    // Reopening reads the options back: choice 3, standard, with its total title.
    ouvreFenetre(shell::Commande::Historique);
    EXPECT_EQ(w->choixPrix(), 3);
    EXPECT_TRUE(enfant<QRadioButton>("RadioPxStandard")->isChecked());
    EXPECT_TRUE(enfant<QCheckBox>("CheckBoxStat")->isChecked());
    EXPECT_EQ(data->TypePrixHistorique, 3);
    EXPECT_EQ(titre(QStringLiteral("PrixTotal")), QStringLiteral("Total prix standard"));
    EXPECT_EQ(w->size(), QSize(900, 520));
}

TEST_F(HistoriqueTest, TheOptionKeysAreReadWithoutRegardToCase) {
    {
        // The file is written with lowercase and uppercase keys and CRLF line ends. RADIOPXHT=1
        // gives choice 4, and formhauteur and FORMLARGEUR give the width and height.
        QFile f(folders.program + QStringLiteral("/bramvale.opt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[historique]\r\nradiopxachat=0\r\nRADIOPXHT=1\r\nvaleurcoche=1\r\nformhauteur="
                "700\r\nFORMLARGEUR=480\r\n");
    }
    ouvre();
    EXPECT_EQ(w->choixPrix(), 4);
    EXPECT_TRUE(enfant<QCheckBox>("CheckBoxStat")->isChecked());
    EXPECT_EQ(w->size(), QSize(700, 480));
}

// The program killed at each moment the deletion's commit hands to the disk in turn (child program
// effacement_crash_child: the window itself, an empty query, "&Oui" to the strong confirmation).
// Another program opening the folder afterwards finds the history whole or empty, never a part.
TEST_F(HistoriqueTest, KilledAtAnyMomentOfTheDeletionTheHistoryIsWholeOrEmpty) {
    // tues counts the runs that were killed before they finished.
    int tues = 0;
    // Each run kills the child at the k-th hand-off to the disk, one later each time, until a run
    // survives or the history is found empty.
    for (int k = 1;; ++k) {
        // A bound so the loop cannot run forever if the child keeps dying.
        ASSERT_LT(k, 50) << "the deletion never ran to its end";
        const ProgramResult r =
            runProgram(binPath("effacement_crash_child"), {folders.program, QString::number(k)});
        const qsizetype n = fichier().size();
        // Exit 0 means the child outlived its count, so the deletion ended and no row may remain.
        if (r.code == 0) {
            ASSERT_TRUE(r.out.startsWith(QStringLiteral("survived")))
                << r.out.toStdString() << r.err.toStdString();
            EXPECT_EQ(n, 0);
            break;
        }
        // Any other outcome must be -1, taken here as the kill. The child's own codes 2, 3, 5, 6
        // and 7 fail here, with its output shown.
        ASSERT_EQ(r.code, -1) << r.out.toStdString() << r.err.toStdString();
        ++tues;
        // After a kill, the file must hold all four rows or none, never a part.
        ASSERT_TRUE(n == 4 || n == 0) << "killed at " << k << ": " << n << " rows left";
        // Killed past the commit point, the deletion is there whole: nothing more to try.
        if (n == 0) break;
    }
    // At least three kill points must have been tried, so the check covers more than the first
    // moments.
    EXPECT_GT(tues, 2);
}

} // namespace
