// The orders window driven by its controls: the views and the supplier list, the copy that sends
// the lines, the quantity, the deletion, the search, the rights and an empty view.
#include "catalogue/TFormRecherche.h"
#include "core/shell/FenetreFille.h"
#include "tests/orders_cmdencours/CmdEnCoursFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <sqlite3.h>

namespace {

using Commande = CmdEnCoursTest;

// The warning the copy shows as a question of kind "avertit", asked before anything is copied or
// sent.
const QString kCopie =
    QStringLiteral("Les lignes que vous avez sélectionnées, seront effacées et la commande sera envoyée");

TEST_F(Commande, OpensOnTheLinesToSendOfEverySupplier) {
    ouvre();
    // At opening the shell state counts the window as open and FenetreCommandesActive is raised.
    // AEnvoyer is the default view, and the supplier list always begins with "(Tous)".
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Commande"));
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Commandes));
    EXPECT_TRUE(data->FenetreCommandesActive);
    EXPECT_TRUE(enfant<QRadioButton>("RadioButtonAEnvoyer")->isChecked());
    EXPECT_EQ(articlesAffiches(), (QStringList{"A100", "B200"}));
    EXPECT_EQ(fournisseursListes(), (QStringList{"(Tous)", "OUTILLAGE SUD"}));
    // The '&' in a Qt button text marks the following letter as the shortcut, so it is part of the
    // compared text.
    EXPECT_EQ(bouton("BitBtnImprime")->text(), QStringLiteral("OU&I Cde"));
    // The article table follows the line shown: its notes are those of the article.
    EXPECT_EQ(enfant<QPlainTextEdit>("DBMemoNote")->toPlainText(), QStringLiteral("Note de A100"));
    // The first order type is offered.
    EXPECT_EQ(enfant<QComboBox>("DBLookupComboBoxColor1")->currentText(), QStringLiteral("Commande"));
    // Nothing to print before a supplier is chosen, nothing to copy before a row is selected.
    EXPECT_FALSE(bouton("BitBtnImprime")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnVoirImp")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnCopier")->isEnabled());
    EXPECT_TRUE(bouton("BitBtnQteCde")->isEnabled());
    EXPECT_TRUE(bouton("BitBtnEffacer")->isEnabled());
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join('|').toStdString();
}

struct CasVue {
    const char* nom;
    const char* radio;
    // Every line of the view before any supplier is chosen.
    QStringList articles; // every supplier
    QStringList fournisseurs;
    // The print button's text for the view, '&' shortcut included.
    const char* impression;
    // Whether the quantity button is enabled in the view. Of the four views, only AEnvoyer enables
    // it.
    bool quantite;
};
void PrintTo(const CasVue& c, std::ostream* os) {
    *os << c.nom;
}

class Vues : public Commande, public ::testing::WithParamInterface<CasVue> {};

TEST_P(Vues, EachViewShowsItsLinesAndNamesItsPrint) {
    const CasVue& c = GetParam();
    ouvre();
    choisitVue(c.radio);
    EXPECT_EQ(articlesAffiches(), c.articles);
    EXPECT_EQ(fournisseursListes(), c.fournisseurs);
    EXPECT_EQ(bouton("BitBtnImprime")->text(), QString::fromUtf8(c.impression));
    EXPECT_EQ(bouton("BitBtnQteCde")->isEnabled(), c.quantite);
    // One supplier: its lines alone, and the letter may be printed.
    choisitFournisseur(c.fournisseurs.last());
    for (const QString& a : articlesAffiches())
        EXPECT_EQ(lignes().count(a), 1u);
    EXPECT_TRUE(bouton("BitBtnImprime")->isEnabled());
    EXPECT_TRUE(bouton("BitBtnVoirImp")->isEnabled());
    EXPECT_EQ(w->fournisseurChoisi(), c.fournisseurs.last());
}

INSTANTIATE_TEST_SUITE_P(
    Commande, Vues,
    ::testing::Values(CasVue{"AEnvoyer", "RadioButtonAEnvoyer", {"A100", "B200"}, {"(Tous)", "OUTILLAGE SUD"}, "OU&I Cde", true},
                      CasVue{"Toutes", "RadioButtonToutes", {"A100", "B200", "C300", "D400"},
                             {"(Tous)", "OUTILLAGE SUD", "QUINCAILLE"}, "&Toutes Cde", false},
                      CasVue{"Arrivage", "RadioButtonArrivage", {"C300", "D400"}, {"(Tous)", "QUINCAILLE"}, "Arriva&ge", false},
                      CasVue{"ResteCde", "RadioButtonResteCde", {"D400"}, {"(Tous)", "QUINCAILLE"}, "&Reste Cde", false}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// The view chosen comes back at the next opening of the window.
TEST_F(Commande, TheViewChosenComesBackAtTheNextOpening) {
    ouvre();
    choisitVue("RadioButtonArrivage");
    ferme();
    // Closed, the order table shows every line of every supplier again, without the article
    // following it, and the mark is down.
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Commandes));
    EXPECT_FALSE(data->FenetreCommandesActive);
    // Once closed, the order table is unfiltered again and holds all four lines, and the article
    // table has no master.
    EXPECT_EQ(data->TableEnCours.recordCount(), 4);
    EXPECT_EQ(data->TableArticle.master(), nullptr);
    ouvre();
    EXPECT_TRUE(enfant<QRadioButton>("RadioButtonArrivage")->isChecked());
    EXPECT_EQ(articlesAffiches(), (QStringList{"C300", "D400"}));
    EXPECT_EQ(bouton("BitBtnImprime")->text(), QStringLiteral("Arriva&ge"));
}

TEST_F(Commande, ClickingTheSupplierTitleShowsEverySupplierAgain) {
    ouvre();
    choisitVue("RadioButtonToutes");
    choisitFournisseur(QStringLiteral("QUINCAILLE"));
    EXPECT_EQ(articlesAffiches(), (QStringList{"C300", "D400"}));
    // The click clears the supplier choice and the list's selection, which turns the print button
    // off again.
    QTest::mouseClick(enfant<QLabel>("LabelFournisseurs"), Qt::LeftButton);
    EXPECT_EQ(articlesAffiches(), (QStringList{"A100", "B200", "C300", "D400"}));
    EXPECT_TRUE(w->fournisseurChoisi().isEmpty());
    EXPECT_TRUE(liste()->selectedItems().isEmpty());
    EXPECT_FALSE(bouton("BitBtnImprime")->isEnabled());
}

// ---- Copy ---------------------------------------------------------------------------------------

struct CasCopie {
    const char* nom;
    // Written into OptCmd::imprimerPrix through enTete before opening. It decides whether the
    // clipboard lines carry a fifth field with the price.
    bool prix;
    QString texte;
};
void PrintTo(const CasCopie& c, std::ostream* os) {
    *os << c.nom;
}

class Copie : public Commande, public ::testing::WithParamInterface<CasCopie> {};

TEST_P(Copie, TwoRowsCopiedGoToTheClipboardAndAreSent) {
    settings::OptCmd entete;
    entete.imprimerPrix = GetParam().prix;
    enTete(entete);
    ouvre();
    selectionneLignes({"A100", "B200"});
    ASSERT_TRUE(bouton("BitBtnCopier")->isEnabled());
    // The queued yes answers the kCopie question. That question is the only message shown, so the
    // copy asks nothing further.
    presenter.expectQuestion(true);
    clique("BitBtnCopier");
    EXPECT_EQ(presenter.texts(QStringLiteral("avertit")), QStringList{kCopie});
    EXPECT_EQ(presenter.clipboard, GetParam().texte);
    // Both lines are sent and leave the lines to send; nothing else changed.
    EXPECT_EQ(etatDe("A100"), QStringLiteral("NON"));
    EXPECT_EQ(etatDe("B200"), QStringLiteral("NON"));
    // C300 was already sent before the copy. It is checked to show that the copy changes no line
    // outside the selection.
    EXPECT_EQ(etatDe("C300"), QStringLiteral("NON"));
    EXPECT_EQ(lignes().size(), 4u);
    // Both lines of the AEnvoyer view have left it, so the grid is empty, and the copy button goes
    // off with no row selected.
    EXPECT_TRUE(articlesAffiches().isEmpty());
    EXPECT_TRUE(data->Arrivage);
    EXPECT_TRUE(shell::etat().arrivage);
    EXPECT_FALSE(bouton("BitBtnCopier")->isEnabled());
    EXPECT_EQ(presenter.shown.size(), 1u) << presenter.texts().join('|').toStdString();
    // The article table follows the lines again.
    EXPECT_EQ(data->TableArticle.master(), &data->TableEnCours);
}

INSTANTIATE_TEST_SUITE_P(
    Commande, Copie,
    ::testing::Values(CasCopie{"SansPrix", false,
                               QStringLiteral("3\tU0\tForet 6\tR-A100\r\n4\tU0\tDouille 10\tR-B200\r\n")},
                      CasCopie{"AvecPrix", true,
                               QStringLiteral("3\tU0\tForet 6\tR-A100\t10\r\n4\tU0\tDouille 10\tR-B200\t2,5\r\n")}),
    [](const auto& cas) { return std::string(cas.param.nom); });

TEST_F(Commande, ACopyNotConfirmedCopiesAndSendsNothing) {
    ouvre();
    selectionneLignes({"A100"});
    presenter.expectQuestion(false);
    clique("BitBtnCopier");
    // Answering no leaves the clipboard empty and A100 still to send and still shown.
    EXPECT_TRUE(presenter.clipboard.isEmpty());
    EXPECT_EQ(etatDe("A100"), QStringLiteral("OUI"));
    EXPECT_EQ(articlesAffiches(), (QStringList{"A100", "B200"}));
}

TEST_F(Commande, ACopiedLineTheTableRefusesIsReportedAndLeftTheOthersSent) {
    // The file refuses any change of the state of B200's line.
    sqlite3* db = nullptr;
    // The trigger is written straight into the data file before the window opens. It aborts any
    // update of Cmd_a_Envoyer on B200's record in the table "records".
    ASSERT_EQ(sqlite3_open((folders.data + QStringLiteral("/CmdEnCours50.db")).toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER essai_refus BEFORE UPDATE OF Cmd_a_Envoyer ON records "
                           "WHEN old.Article = 'B200' BEGIN SELECT RAISE(ABORT, 'refus'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ouvre();
    selectionneLignes({"A100", "B200"});
    presenter.expectQuestion(true);
    clique("BitBtnCopier");
    // Exactly one "info" message is shown. A100 is still sent, so each line is updated on its own
    // and one refusal does not undo the others.
    EXPECT_EQ(presenter.texts(QStringLiteral("info")),
              QStringList{QStringLiteral("Le champ \"Cde à envoyer\" n'a pas été modifié.")});
    EXPECT_EQ(etatDe("A100"), QStringLiteral("NON"));
    EXPECT_EQ(etatDe("B200"), QStringLiteral("OUI"));
    // The refused line stays to send, so it is the only line left in the AEnvoyer view.
    EXPECT_EQ(articlesAffiches(), QStringList{"B200"});
}

// A copy made in the Toutes view marks the selected line sent but keeps Toutes checked, and keeps
// its four lines shown.
TEST_F(Commande, CopyingInAnotherViewKeepsThatView) {
    ouvre();
    choisitVue("RadioButtonToutes");
    selectionneLignes({"B200"});
    presenter.expectQuestion(true);
    clique("BitBtnCopier");
    EXPECT_EQ(etatDe("B200"), QStringLiteral("NON"));
    EXPECT_EQ(etatDe("A100"), QStringLiteral("OUI"));
    // The grid shows what the view chosen says, and prints with it.
    EXPECT_TRUE(enfant<QRadioButton>("RadioButtonToutes")->isChecked());
    EXPECT_EQ(articlesAffiches(), (QStringList{"A100", "B200", "C300", "D400"}));
}

// ---- Quantity -----------------------------------------------------------------------------------

struct CasQuantite {
    const char* nom;
    // nullopt stands for the input being abandoned.
    std::optional<QString> saisie;
    std::optional<bool> suppression; // the question after 0, and its answer
    std::optional<double> quantite;  // nullopt: the line is deleted
    QString erreur;
};
void PrintTo(const CasQuantite& c, std::ostream* os) {
    *os << c.nom;
}

class Quantite : public Commande, public ::testing::WithParamInterface<CasQuantite> {};

TEST_P(Quantite, TheQuantityTypedBecomesTheLines) {
    const CasQuantite& c = GetParam();
    ouvre();
    // The quantity goes to the current line, which is the first shown, A100, at quantity 3.
    ASSERT_EQ(articlesAffiches().first(), QStringLiteral("A100"));
    presenter.expectInput(c.saisie);
    // The yes/no answer is queued only for the cases that type 0, since only 0 asks about
    // deletion.
    if (c.suppression) presenter.expectQuestion(*c.suppression);
    clique("BitBtnQteCde");
    const auto l = lignes();
    if (c.quantite) {
        ASSERT_EQ(l.count("A100"), 1u);
        EXPECT_EQ(l.at("A100").quantite, *c.quantite);
        EXPECT_EQ(l.at("A100").etat, QStringLiteral("OUI"));
    } else {
        EXPECT_EQ(l.count("A100"), 0u);
        EXPECT_EQ(articlesAffiches(), QStringList{"B200"});
    }
    // 4 lines remain when the line is kept, and 3 when A100 is deleted.
    EXPECT_EQ(l.size(), c.quantite ? 4u : 3u);
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), c.erreur.isEmpty() ? QStringList() : QStringList{c.erreur});
    if (c.suppression) {
        EXPECT_EQ(presenter.texts(QStringLiteral("avertit")),
                  QStringList{QStringLiteral("Vous avez modifié la quantité à zéro\nVoulez-vous supprimer cette commande")});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commande, Quantite,
    ::testing::Values(
        CasQuantite{"UnNombre", QStringLiteral("7,5"), std::nullopt, 7.5, {}},
        CasQuantite{"UnNombreNegatif", QStringLiteral("-2"), std::nullopt, -2.0, {}},
        CasQuantite{"ZeroEtAnnuler", QStringLiteral("0"), false, 0.0, {}},
        CasQuantite{"ZeroEtOui", QStringLiteral("0"), true, std::nullopt, {}},
        CasQuantite{"PasUnNombre", QStringLiteral("douze"), std::nullopt, 3.0,
                    QStringLiteral("\" douze \" n'est pas une valeur correcte.")},
        CasQuantite{"Abandon", std::nullopt, std::nullopt, 3.0, {}}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// ---- Deletion -----------------------------------------------------------------------------------

TEST_F(Commande, DeletingAsksThenDeletesTheCurrentLine) {
    ouvre();
    // The first question is answered no and deletes nothing. The second, with the same text and
    // the kind "ouiannuler", is answered yes and deletes A100, which leaves B200 as the only line
    // shown.
    presenter.expectQuestion(false);
    clique("BitBtnEffacer");
    EXPECT_EQ(lignes().size(), 4u);
    presenter.expectQuestion(true);
    clique("BitBtnEffacer");
    EXPECT_EQ(presenter.texts(QStringLiteral("ouiannuler")),
              QStringList(2, QStringLiteral("Voulez-vous réellement SUPPRIMER !! cette commande?")));
    EXPECT_EQ(lignes().count("A100"), 0u);
    EXPECT_EQ(articlesAffiches(), QStringList{"B200"});
}

TEST_F(Commande, AnEmptyViewLeavesOnlyNewOptionsHelpAndClose) {
    ouvre();
    choisitVue("RadioButtonToutes");
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    // Its last two lines deleted, the view of the supplier is empty.
    for (int i = 0; i < 2; ++i) {
        presenter.expectQuestion(true);
        clique("BitBtnEffacer");
    }
    ASSERT_EQ(lignes().size(), 2u);
    // Shown again over every supplier: QUINCAILLE's lines.
    EXPECT_EQ(articlesAffiches(), (QStringList{"C300", "D400"}));
    // The lines of QUINCAILLE deleted too: nothing left to show.
    for (int i = 0; i < 2; ++i) {
        presenter.expectQuestion(true);
        clique("BitBtnEffacer");
    }
    ASSERT_TRUE(lignes().empty());
    EXPECT_TRUE(articlesAffiches().isEmpty());
    // With no line at all, six buttons are disabled; only new, options, help and close stay
    // enabled.
    for (const char* nom : {"BitBtnChercher", "BitBtnCopier", "BitBtnQteCde", "BitBtnImprime", "BitBtnVoirImp",
                            "BitBtnEffacer"})
        EXPECT_FALSE(bouton(nom)->isEnabled()) << nom;
    for (const char* nom : {"BitBtnNouvelle", "BitBtnOptions", "BitBtnAide", "BitBtnFermer"})
        EXPECT_TRUE(bouton(nom)->isEnabled()) << nom;
    // Also when a window opens on an empty view.
    ferme();
    ouvre();
    EXPECT_FALSE(bouton("BitBtnChercher")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnEffacer")->isEnabled());
    EXPECT_TRUE(bouton("BitBtnNouvelle")->isEnabled());
}

// ---- Rights -------------------------------------------------------------------------------------

TEST_F(Commande, WithoutTheRightToChangeNothingChangesTheLines) {
    // Without AdModif, copy, delete, quantity and new stay off even with rows selected, while
    // print and options stay on.
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    ouvre();
    selectionneLignes({"A100", "B200"});
    for (const char* nom : {"BitBtnCopier", "BitBtnEffacer", "BitBtnQteCde", "BitBtnNouvelle"})
        EXPECT_FALSE(bouton(nom)->isEnabled()) << nom;
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    EXPECT_TRUE(bouton("BitBtnImprime")->isEnabled());
    EXPECT_TRUE(bouton("BitBtnOptions")->isEnabled());
}

TEST_F(Commande, WithoutTheRightToPrintChoosingASupplierLeavesThePrintsGreyed) {
    // Refusing print and options greys those buttons even once a supplier is chosen, yet the copy
    // still works on a selected row.
    shell::etat().droits.setRefuse(users::Droit::AdImpression, true);
    shell::etat().droits.setRefuse(users::Droit::AdOptions, true);
    ouvre();
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    EXPECT_FALSE(bouton("BitBtnImprime")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnVoirImp")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnOptions")->isEnabled());
    selectionneLignes({"A100"});
    EXPECT_TRUE(bouton("BitBtnCopier")->isEnabled());
}

TEST_F(Commande, OptionsOpenTheLetterheadWindowThroughItsCommand) {
    int ouvertures = 0;
    // The handler counts its calls. Options must run the shell command CiviliteLogo exactly once
    // and show no message.
    shell::commandes().enregistre(shell::Commande::CiviliteLogo, [&] { ++ouvertures; });
    ouvre();
    clique("BitBtnOptions");
    EXPECT_EQ(ouvertures, 1);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(Commande, HelpOpensItsPage) {
    ouvre();
    clique("BitBtnAide");
    // Exactly one link is opened, ending with the help page's path.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls.front().toString().endsWith(QStringLiteral("html/GestCmd.htm")))
        << urls.front().toString().toStdString();
}

// ---- Lines written elsewhere, search ------------------------------------------------------------

TEST_F(Commande, ANewOrderWrittenWhileOpenIsShownWhenTheDialogCloses) {
    ouvre();
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    // Lines are written straight into the table while the window is open: a new OUTILLAGE SUD
    // line, and a QUINCAILLE line that adds that supplier to the list.
    ligne("E500", "OUTILLAGE SUD", 1, "OUI");
    ligne("C300", "QUINCAILLE", 6, "OUI");
    // The callback must be set before it is called; it is called the way the new-order dialog
    // would call it.
    ASSERT_TRUE(TFormNewCmd::CommandesModifiees);
    TFormNewCmd::CommandesModifiees();
    // The supplier chosen stays chosen; the list knows the new one.
    EXPECT_EQ(w->fournisseurChoisi(), QStringLiteral("OUTILLAGE SUD"));
    // The supplier filter is kept, so E500 appears and QUINCAILLE's C300 does not.
    EXPECT_EQ(articlesAffiches(), (QStringList{"A100", "B200", "E500"}));
    EXPECT_EQ(fournisseursListes(), (QStringList{"(Tous)", "OUTILLAGE SUD", "QUINCAILLE"}));
    EXPECT_EQ(data->TableArticle.master(), &data->TableEnCours);
}

TEST_F(Commande, NewOpensTheNewOrderDialogAndTheLinesFollowAfterwards) {
    ouvre();
    choisitFournisseur(QStringLiteral("OUTILLAGE SUD"));
    bool vu = false;
    // A zero-delay timer runs once the modal dialog's own event loop has started. It finds the
    // dialog, writes a line and closes the dialog.
    QTimer::singleShot(0, [&] {
        auto* dialogue = qobject_cast<TFormNewCmd*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogue, nullptr);
        vu = true;
        // A line written meanwhile by the dialog's rule, then the dialog closed without its own.
        ligne("E500", "OUTILLAGE SUD", 2, "OUI");
        testsupport::widget<QPushButton>(dialogue, QStringLiteral("BitBtnFermer"))->click();
    });
    // The question the dialog asks on closing is answered no, so it saves no line of its own.
    presenter.expectQuestion(false); // "Voulez-vous valider cette saisie ?"
    clique("BitBtnNouvelle");
    // vu shows the timer ran, and so that BitBtnNouvelle did open the dialog modally.
    ASSERT_TRUE(vu);
    EXPECT_EQ(articlesAffiches(), (QStringList{"A100", "B200", "E500"}));
    EXPECT_EQ(w->fournisseurChoisi(), QStringLiteral("OUTILLAGE SUD"));
    // The dialog freed the article table of every link: it follows the lines again.
    EXPECT_EQ(data->TableArticle.master(), &data->TableEnCours);
    EXPECT_EQ(enfant<QPlainTextEdit>("DBMemoNote")->toPlainText(), QStringLiteral("Note de A100"));
}

// A document window of another kind, which sets its own view of the shared order table.
class AutreFenetre : public shell::FenetreFille {
public:
    // Run by FormActivate when set; the test uses it to impose this window's view of the order
    // table.
    std::function<void()> activation;

protected:
    void FormActivate() override {
        if (activation) activation();
    }
};

TEST_F(Commande, ANewOrderWrittenWhileAnotherWindowIsActiveLeavesThatWindowsView) {
    ouvre();
    QMdiSubWindow* cadreCommandes = cadre->zone->activeSubWindow();
    ASSERT_NE(cadreCommandes, nullptr);
    auto* autreFenetre = new AutreFenetre;
    // VueArrivages with an empty supplier filters the shared table to the sent lines: two records,
    // filter "Cmd_a_Envoyer='NON'".
    autreFenetre->activation = [this] { data->VueArrivages(QString()); };
    cadre->ajouteFenetreFille(autreFenetre);
    QCoreApplication::processEvents();
    // Adding the other window makes it active, which clears FenetreCommandesActive.
    ASSERT_FALSE(w->estActive());
    EXPECT_FALSE(data->FenetreCommandesActive);
    // The article of the line shown is the program's last article.
    EXPECT_EQ(shell::etat().dernierArticle, QStringLiteral("A100"));
    ASSERT_EQ(data->TableEnCours.recordCount(), 2);

    ligne("E500", "OUTILLAGE SUD", 1, "OUI");
    // Called while the orders window is inactive, it leaves the other window's filter and record
    // count as they were.
    TFormNewCmd::CommandesModifiees();
    // The other window still sees the sent lines it chose.
    data->TableEnCours.refresh();
    EXPECT_EQ(data->TableEnCours.recordCount(), 2);
    EXPECT_EQ(data->TableEnCours.filter(), QStringLiteral("Cmd_a_Envoyer='NON'"));
    // Active again, the orders window shows its view with the new line.
    cadre->zone->setActiveSubWindow(cadreCommandes);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->estActive());
    EXPECT_EQ(articlesAffiches(), (QStringList{"A100", "B200", "E500"}));
    EXPECT_TRUE(data->FenetreCommandesActive);
}

struct CasRecherche {
    const char* nom;
    const char* radio;
    const char* code;
    // Empty when the code is in the view and the cursor should land on it; otherwise the "info"
    // text expected.
    QString message;  // empty: the line is shown
};
void PrintTo(const CasRecherche& c, std::ostream* os) {
    *os << c.nom;
}

class Recherche : public Commande, public ::testing::WithParamInterface<CasRecherche> {};

TEST_P(Recherche, TheArticleFoundIsShownOrItsStateTold) {
    const CasRecherche& c = GetParam();
    ouvre();
    choisitVue(c.radio);
    // The dialog, modal: the code typed, then "Valider et fermer".
    QTimer::singleShot(0, [&] {
        auto* dialogue = qobject_cast<TFormRecherche*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogue, nullptr);
        // Without its navigator.
        EXPECT_FALSE(testsupport::widget<QWidget>(dialogue, QStringLiteral("DBNavigator1"))->isVisible());
        auto* edit = testsupport::widget<QLineEdit>(dialogue, QStringLiteral("EditCode"));
        edit->setText(QString::fromLatin1(c.code));
        testsupport::widget<QPushButton>(dialogue, QStringLiteral("BitBtnValider"))->click();
    });
    clique("BitBtnChercher");
    // C300, sent, searched in AEnvoyer is told as awaiting receipt. A100, to send, searched in
    // Arrivage is told as ready to send. Codes the view holds move the cursor to their line.
    EXPECT_EQ(presenter.texts(QStringLiteral("info")), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    if (c.message.isEmpty()) {
        EXPECT_EQ(data->TableEnCours.field("Article").asString(), QString::fromLatin1(c.code));
    }
    // After the search the article table follows the order lines again, and the order table is
    // left without a master.
    EXPECT_EQ(data->TableArticle.master(), &data->TableEnCours);
    EXPECT_EQ(data->TableEnCours.master(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Commande, Recherche,
    ::testing::Values(CasRecherche{"AEnvoyer", "RadioButtonAEnvoyer", "B200", {}},
                      CasRecherche{"AEnvoyerEnvoyee", "RadioButtonAEnvoyer", "C300",
                                   QStringLiteral("Cet article est en attente d'être reçu")},
                      CasRecherche{"ArrivageAEnvoyer", "RadioButtonArrivage", "A100",
                                   QStringLiteral("Cet article est prêt à être envoyé")},
                      CasRecherche{"Toutes", "RadioButtonToutes", "D400", {}}),
    [](const auto& cas) { return std::string(cas.param.nom); });

} // namespace
