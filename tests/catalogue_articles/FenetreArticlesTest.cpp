// The article window driven by its controls: navigator actions with their checks, the code rules,
// deleting, rights, colours, the fields' input, activation and closing.
#include "core/appearance/TDBDateEditColor.h"
#include "core/appearance/TDBLookupComboBoxColor.h"
#include "tests/catalogue_articles/ArticlesFixture.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

using binding::DBNavigator;
using store::Table;

// Expected in full under "avertit" after a post that leaves the quantity below the safety stock;
// any change of wording fails the comparison.
const QString kAvertissementCommande = QStringLiteral(
    "La quantité en stock est inférieure au stock de sécurité!\n Voulez-vous passer une commande ?");
// Expected under "erreur" in the PrixHT cases with a zero subdivision or a zero purchase price.
const QString kCalculHT =
    QStringLiteral("Une erreur de calcul a eu lieu lors du prix HT avec la subdivision\n"
                   "Attention que le champ \"Subdivision unité\" ne soit pas à zéro, il est remis à 1");

// ---- Opening, title, help, closing -------------------------------------------------------------

TEST_F(ArticlesTest, OpensOnceFromItsCommandAndRewritesItsTitleAfterEachMove) {
    // Three articles, so the title shows "n / 3" and the moves below can change n.
    article("A001");
    article("A002");
    article("A003");
    TFenetreArticles& f = ouvre();
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Articles));
    EXPECT_TRUE(data->FenetreArticleOuverte);
    // The title is rewritten after each move: 1 / 3 on opening, 3 / 3 after Last, 2 / 3 after
    // Prior.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestion des articles: Article 1 / 3"));
    EXPECT_EQ(enfant<QLineEdit>("DBEditCODE_ARTICLE")->text(), QStringLiteral("A001"));
    // The path is shown with the platform's native separators.
    EXPECT_EQ(enfant<QLabel>("LabelChemin")->text(),
              QStringLiteral("Chemin de la base de données: ") + QDir::toNativeSeparators(folders.data));
    ASSERT_TRUE(clique(DBNavigator::Last));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestion des articles: Article 3 / 3"));
    ASSERT_TRUE(clique(DBNavigator::Prior));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestion des articles: Article 2 / 3"));
    // The order lines follow the article while the window is active.
    EXPECT_EQ(data->TableEnCours.master(), &data->TableArticle);

    // A second command brings the same window forward.
    EXPECT_TRUE(shell::commandes().ouvre(shell::Commande::Articles));
    // The second command must not create another window: exactly one TFenetreArticles under the
    // frame.
    EXPECT_EQ(cadre->findChildren<TFenetreArticles*>().size(), 1);

    enfant<QPushButton>("BitBtnAide")->click();
    // The help button opens exactly one address, recorded in urls.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].toString().endsWith(QStringLiteral("html/GestArt.htm")))
        << urls[0].toString().toStdString();

    // The close takes effect once pending events run, so w reads false only after laisseFaire; the
    // article table itself stays open for other windows.
    enfant<QPushButton>("BitBtnFermer")->click();
    laisseFaire();
    EXPECT_FALSE(w);
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Articles));
    EXPECT_FALSE(data->FenetreArticleOuverte);
    EXPECT_EQ(data->TableEnCours.master(), nullptr);
    EXPECT_TRUE(data->TableArticle.isOpen());
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(ArticlesTest, OptionsAreReadAtCreationAndWrittenBackAtClose) {
    namespace o = settings::opt;
    // Written before ouvre(), since the data module reads options only when it is created.
    option(o::radioPrix, 3);
    option(o::checkBoxImg, false);
    option(o::pageControl, 2);
    option(o::apercuGrille, false);
    option(o::cocheCodeFourn, true);
    article("A001");
    TFenetreArticles& f = ouvre();
    EXPECT_EQ(f.choixImpression(), 3);
    EXPECT_FALSE(enfant<QCheckBox>("CheckBoxImg")->isChecked());
    EXPECT_EQ(enfant<QTabWidget>("PageControl")->currentIndex(), 2);
    EXPECT_FALSE(f.grilleVisible());
    EXPECT_FALSE(enfant<QWidget>("DBGridArticles")->isVisibleTo(&f));
    // With the grid hidden the window is 450 high, and showing the grid makes it 700.
    EXPECT_EQ(f.height(), 450);
    // With cocheCodeFourn set, the supplier label changes and the lookup lists NOM then CODE.
    EXPECT_EQ(enfant<QLabel>("LabelFOURNISSEUR")->text(), QStringLiteral("F&ournisseur"));
    EXPECT_EQ(enfant<TDBLookupComboBoxColor>("DBLookupComboBoxFOURNISSEUR")->listFields(),
              (QStringList{QStringLiteral("NOM"), QStringLiteral("CODE")}));

    enfant<QPushButton>("BitBtnGrille")->click();
    EXPECT_TRUE(f.grilleVisible());
    EXPECT_TRUE(enfant<QWidget>("DBGridArticles")->isVisibleTo(&f));
    EXPECT_EQ(f.height(), 700);
    f.setChoixImpression(0);
    enfant<QCheckBox>("CheckBoxImg")->setChecked(true);
    enfant<QTabWidget>("PageControl")->setCurrentIndex(1);
    // ferme() writes back the current state: print choice 0, pictures checked, tab 1, and the grid
    // shown because it was toggled on.
    ferme();
    EXPECT_EQ(settings::lire(folders.program, o::radioPrix), 0);
    EXPECT_TRUE(settings::lire(folders.program, o::checkBoxImg));
    EXPECT_EQ(settings::lire(folders.program, o::pageControl), 1);
    EXPECT_TRUE(settings::lire(folders.program, o::apercuGrille));
}

// The management type decides which prices show and what the third print choice is called;
// withheld prices hide every price whatever the type.
struct CasType {
    // type goes to radioType and prixRefuses refuses AdPrix; standard, ttc and tvaEtSubdivision
    // are the expected visibility of each group of fields, and troisieme the text of RadioImprim2.
    int type;
    bool prixRefuses;
    bool standard, ttc, tvaEtSubdivision;
    const char* troisieme;
};

class TypeGestion : public ArticlesTest, public ::testing::WithParamInterface<CasType> {};

TEST_P(TypeGestion, ShowsThePricesOfTheManagementType) {
    const CasType c = GetParam();
    option(settings::opt::radioType, c.type);
    shell::etat().droits.setRefuse(users::Droit::AdPrix, c.prixRefuses);
    article("A001");
    TFenetreArticles& f = ouvre();
    auto visible = [&](const char* nom) { return enfant<QWidget>(nom)->isVisibleTo(&f); };
    EXPECT_EQ(visible("DBEditPRIX_STANDARD"), c.standard);
    EXPECT_EQ(visible("LabelPRIX_STANDARD"), c.standard);
    for (const char* nom : {"DBEditPRIX_HT", "DBEditValeurTVA", "DBEditprixTTC", "LabelprixTTC"})
        EXPECT_EQ(visible(nom), c.ttc) << nom;
    for (const char* nom : {"DBLookupComboBoxTVA", "DBEditSUBDIVISION", "DBEditCOEFFICIENT"})
        EXPECT_EQ(visible(nom), c.tvaEtSubdivision) << nom;
    // The purchase and weighted prices depend only on the price right, not on the type.
    EXPECT_EQ(visible("DBEditPRIX_ACHAT"), !c.prixRefuses);
    EXPECT_EQ(visible("DBEditPRIX_PONDERE"), !c.prixRefuses);
    EXPECT_EQ(enfant<QRadioButton>("RadioImprim2")->text(), QString::fromUtf8(c.troisieme));
}

// Third case: type 1 with prices refused keeps the VAT and subdivision fields but hides the TTC
// group, and the third choice becomes "Prix standard" again.
INSTANTIATE_TEST_SUITE_P(Cas, TypeGestion,
                         ::testing::Values(CasType{0, false, true, false, false, "Prix standard"},
                                           CasType{1, false, false, true, true, "Prix HT,TTC"},
                                           CasType{1, true, false, false, true, "Prix standard"},
                                           CasType{0, true, false, false, false, "Prix standard"}));

// ---- HT price before each navigator action ------------------------------------------------------

struct CasPrixHT {
    // mode goes to radioPrixHT; achat and pondere are stored before opening; message says whether
    // kCalculHT must be shown; the last two are what the file must hold after the post.
    int mode;
    double achat, pondere;
    const char* subdivision; // typed; empty: left as stored (1)
    const char* ttc;         // typed into the TTC entry (mode 2)
    bool message;
    double subdivisionStockee, coefficientStocke;
};

class PrixHT : public ArticlesTest, public ::testing::WithParamInterface<CasPrixHT> {};

TEST_P(PrixHT, IsWorkedOutBeforeThePost) {
    const CasPrixHT c = GetParam();
    option(settings::opt::radioType, 1);
    option(settings::opt::radioPrixHT, c.mode);
    article("A001", {{"PRIX_ACHAT", c.achat}, {"PRIX_PONDERE", c.pondere}, {"TVA", 20.0}});
    TFenetreArticles& f = ouvre();
    ASSERT_TRUE(clique(DBNavigator::Edit));
    ASSERT_TRUE(f.edition());
    auto* ttc = enfant<QLineEdit>("EditTTC");
    // The TTC entry appears only in mode 2, and there COEFFICIENT is read-only, as the cases below
    // derive it from the TTC price.
    EXPECT_EQ(ttc->isVisible(), c.mode == 2);
    EXPECT_EQ(enfant<QLineEdit>("DBEditCOEFFICIENT")->isReadOnly(), c.mode == 2);
    // An empty string, tested by its first character, leaves the stored value alone.
    if (*c.subdivision) tape("DBEditSUBDIVISION", QString::fromUtf8(c.subdivision));
    if (*c.ttc) {
        ttc->selectAll();
        saisit(ttc, QString::fromUtf8(c.ttc));
    }
    ASSERT_TRUE(clique(DBNavigator::Post));
    EXPECT_EQ(etatTable(), Table::State::Browse);
    // Once posted, the TTC entry is hidden again.
    EXPECT_FALSE(ttc->isVisible());
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), c.message ? QStringList{kCalculHT} : QStringList{});
    EXPECT_DOUBLE_EQ(stocke("A001", "SUBDIVISION").toDouble(), c.subdivisionStockee);
    EXPECT_DOUBLE_EQ(stocke("A001", "COEFFICIENT").toDouble(), c.coefficientStocke);
}

// Every case uses type 1 with VAT at 20; after the post the stored subdivision is 1 in each.
INSTANTIATE_TEST_SUITE_P(Cas, PrixHT,
                         ::testing::Values(
                             // A zero subdivision: the message, then 1 before the record is posted.
                             CasPrixHT{0, 10, 8, "0", "", true, 1, 1},
                             CasPrixHT{1, 10, 8, "0", "", true, 1, 1},
                             // 120 with VAT at 20 %: 100 before VAT, twice the purchase price of 50.
                             CasPrixHT{2, 50, 8, "", "120", false, 1, 2},
                             // No purchase price to divide by: the coefficient stays.
                             CasPrixHT{2, 0, 8, "", "120", true, 1, 1}));

TEST_F(ArticlesTest, ATtcEntryThatIsNoNumberStopsThePostWithAMessage) {
    option(settings::opt::radioType, 1);
    option(settings::opt::radioPrixHT, 2);
    article("A001", {{"PRIX_ACHAT", 50.0}, {"TVA", 20.0}, {"DESIGNATION", "Avant"}});
    ouvre();
    ASSERT_TRUE(clique(DBNavigator::Edit));
    auto* ttc = enfant<QLineEdit>("EditTTC");
    ttc->selectAll();
    // "12x" is not a number, so the HT step before the post must stop it with one error.
    saisit(ttc, QStringLiteral("12x"));
    tape("DBEditDESIGNATION", QStringLiteral("Après"));
    EXPECT_FALSE(clique(DBNavigator::Post));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_EQ(etatTable(), Table::State::Edit);
    // The other change typed in the same edit is not stored either.
    EXPECT_EQ(stocke("A001", "DESIGNATION").toString(), QStringLiteral("Avant"));
    // Leaves the edit so the table is back in Browse.
    ASSERT_TRUE(clique(DBNavigator::Cancel));
}

// ---- Code rules -----------------------------------------------------------------------------------

TEST_F(ArticlesTest, ChangingTheCodeOntoAnotherArticleShowsItAndCancelsTheEdit) {
    article("A001", {{"DESIGNATION", "Marteau"}});
    article("A002", {{"DESIGNATION", "Tenaille"}});
    TFenetreArticles& f = ouvre();
    ASSERT_TRUE(clique(DBNavigator::Edit));
    // Yes is scripted for the notice that the code changed.
    presenter.expectQuestion(true);
    tape("DBEditCODE_ARTICLE", QStringLiteral("A002"));
    EXPECT_EQ(presenter.shown.at(0),
              (ScriptedPresenter::Shown{QStringLiteral("ouiannuler"),
                                        QStringLiteral("Le champ CODE_ARTICLE \"A001\" a changé")}));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("CET ARTICLE \" A002 \" EXISTE DEJA !!, le code article est unique\n"
                                         "Cette modification est annulée. Voici l'existant")});
    // The edit is cancelled and the window moves to the existing A002 in Browse, so the title
    // reads 2 / 2 and A001 keeps its designation.
    EXPECT_EQ(code(), QStringLiteral("A002"));
    EXPECT_EQ(etatTable(), Table::State::Browse);
    EXPECT_FALSE(f.edition());
    EXPECT_TRUE(enfant<QLineEdit>("DBEditDESIGNATION")->isReadOnly());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestion des articles: Article 2 / 2"));
    EXPECT_EQ(stocke("A001", "DESIGNATION").toString(), QStringLiteral("Marteau"));
    EXPECT_EQ(nombreArticles(), 2);
}

TEST_F(ArticlesTest, AnsweringAnnulerToTheCodeNoticePutsTheCodeBack) {
    article("A001");
    TFenetreArticles& f = ouvre();
    ASSERT_TRUE(clique(DBNavigator::Edit));
    // Answering No to the notice puts "A001" back in both the edit and the buffer, and the edit
    // continues.
    presenter.expectQuestion(false);
    auto* e = enfant<QLineEdit>("DBEditCODE_ARTICLE");
    e->selectAll();
    saisit(e, QStringLiteral("Z"));
    EXPECT_EQ(e->text(), QStringLiteral("A001"));
    EXPECT_EQ(code(), QStringLiteral("A001"));
    EXPECT_TRUE(f.edition());
    ASSERT_TRUE(clique(DBNavigator::Post));
    EXPECT_TRUE(stocke("A001", "CODE_ARTICLE").isValid());
    EXPECT_EQ(nombreArticles(), 1);
}

TEST_F(ArticlesTest, ANewArticleWithAnExistingCodeIsNeverSaved) {
    article("A001", {{"DESIGNATION", "Marteau"}});
    TFenetreArticles& f = ouvre();
    ASSERT_TRUE(clique(DBNavigator::Insert));
    EXPECT_TRUE(f.insertion());
    // The creation date is today's.
    EXPECT_EQ(data->TableArticle.field("DATE_CREATION").asDate(), presenter.fixedToday);
    remplitObligatoires();
    auto* e = enfant<QLineEdit>("DBEditCODE_ARTICLE");
    saisit(e, QStringLiteral("A001"));
    // The post is refused, the insert dropped and the existing A001 shown; the count stays 1 and
    // the stored designation is unchanged.
    EXPECT_FALSE(clique(DBNavigator::Post));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("CET ARTICLE \" A001 \" EXISTE DEJA !!, le code article est unique\n"
                                         "Cette modification est annulée. Voici l'existant")});
    EXPECT_EQ(etatTable(), Table::State::Browse);
    EXPECT_FALSE(f.insertion());
    EXPECT_EQ(code(), QStringLiteral("A001"));
    EXPECT_EQ(nombreArticles(), 1);
    EXPECT_EQ(stocke("A001", "DESIGNATION").toString(), QStringLiteral("Marteau"));
}

TEST_F(ArticlesTest, Code128bCheckDropsKeysOutsideTheSymbolSet) {
    option(settings::opt::cocheCode128b, true);
    article("A001");
    ouvre();
    ASSERT_TRUE(clique(DBNavigator::Insert));
    auto* e = enfant<QLineEdit>("DBEditCODE_ARTICLE");
    // The comma passes as the French decimal separator; the space and "é" do not.
    saisit(e, QStringLiteral("AB C,é-1"));
    EXPECT_EQ(e->text(), QStringLiteral("ABC,-1"));
    const QString message =
        QStringLiteral("Erreur de saisie, caractère ne faisant pas partie du code à barres 128b");
    // One message per rejected key, so exactly two.
    EXPECT_EQ(presenter.texts(QStringLiteral("info")), (QStringList{message, message}));
    ASSERT_TRUE(clique(DBNavigator::Cancel));
}

TEST_F(ArticlesTest, WithoutTheCode128bOptionAnyCharacterIsTyped) {
    article("A001");
    ouvre();
    ASSERT_TRUE(clique(DBNavigator::Insert));
    auto* e = enfant<QLineEdit>("DBEditCODE_ARTICLE");
    saisit(e, QStringLiteral("AB C"));
    EXPECT_EQ(e->text(), QStringLiteral("AB C"));
    EXPECT_TRUE(presenter.shown.empty());
    ASSERT_TRUE(clique(DBNavigator::Cancel));
}

// ---- After an edit: the default imputation, the order proposal, the negative safety stock -------

TEST_F(ArticlesTest, AfterAPostTheDefaultImputationPairFollowsAndAnOrderIsProposed) {
    article("A001", {{"QUANTITE", 1.0}, {"STOCK_SECU", 0.0}});
    ouvre();
    ASSERT_TRUE(clique(DBNavigator::Edit));
    auto* imput = enfant<QComboBox>("DBLookupComboBoxColorImput");
    // The first Down picks ATELIER, the first imputation added by the fixture; the second Down
    // below picks BUREAU.
    QTest::keyClick(imput, Qt::Key_Down); // ATELIER
    tape("DBEditSTOCK_SECU", QStringLiteral("5"));
    // A quantity of 1 under a safety stock of 5 prompts the order question, answered No here.
    presenter.expectQuestion(false);
    ASSERT_TRUE(clique(DBNavigator::Post));
    EXPECT_EQ(presenter.texts(QStringLiteral("avertit")), QStringList{kAvertissementCommande});
    EXPECT_TRUE(data->PaireArtImputExiste(QStringLiteral("A001"), QStringLiteral("ATELIER")));
    // Selects the index whose key is article then imputation, which findKey below uses.
    data->IndexArtImput(QStringLiteral("IdxArtImput"));
    ASSERT_TRUE(data->TableArtImput.findKey({QStringLiteral("A001"), QStringLiteral("ATELIER")}));
    // The pair made from the window's choice is marked as the default.
    EXPECT_EQ(data->TableArtImput.field("ParDefaut").asString(), QStringLiteral("Oui"));

    // A new default replaces the old pair; a negative safety stock is warned about.
    presenter.shown.clear();
    ASSERT_TRUE(clique(DBNavigator::Edit));
    QTest::keyClick(imput, Qt::Key_Down); // BUREAU
    tape("DBEditSTOCK_SECU", QStringLiteral("-1"));
    // Yes is scripted for the question asked during this post.
    presenter.expectQuestion(true);
    ASSERT_TRUE(clique(DBNavigator::Post));
    EXPECT_EQ(presenter.texts(QStringLiteral("avertit")),
              QStringList{QStringLiteral("ATTENTION, Vous avez un stock de sécurité négatif.")});
    // The new default removes the old pair instead of adding a second one.
    EXPECT_FALSE(data->PaireArtImputExiste(QStringLiteral("A001"), QStringLiteral("ATELIER")));
    EXPECT_TRUE(data->PaireArtImputExiste(QStringLiteral("A001"), QStringLiteral("BUREAU")));
}

TEST_F(ArticlesTest, InOrderQuantityMode1TheOrderQuantityFollowsTheSafetyStock) {
    settings::ecrire(folders.program, settings::opt::radioCalcul, 1);
    article("A001", {{"QTE_CMD", 2.0}});
    ouvre();
    auto* qteCmd = enfant<QLineEdit>("DBEditQTE_CMD");
    // In mode 1 the order quantity can be neither reached nor focused, and it stays read-only
    // during an edit.
    EXPECT_FALSE(qteCmd->isEnabled());
    EXPECT_EQ(qteCmd->focusPolicy(), Qt::NoFocus);
    ASSERT_TRUE(clique(DBNavigator::Edit));
    EXPECT_TRUE(qteCmd->isReadOnly());
    tape("DBEditSTOCK_SECU", QStringLiteral("7"));
    // Typing a safety stock of 7 writes 7 into QTE_CMD in the buffer at once, before any post.
    EXPECT_DOUBLE_EQ(data->TableArticle.field("QTE_CMD").asFloat(), 7);
    presenter.expectQuestion(false); // 1 in stock, below 7
    ASSERT_TRUE(clique(DBNavigator::Post));
    EXPECT_DOUBLE_EQ(stocke("A001", "QTE_CMD").toDouble(), 7);
}

// ---- Delete ------------------------------------------------------------------------------------

struct CasSuppression {
    // reponse answers the confirmation; commande adds an order line for A001 and paire an
    // imputation pair; message is the error expected, with one line per link that blocks.
    bool reponse, commande, paire;
    const char* message; // empty: deleted (when answered Yes)
};

class Suppression : public ArticlesTest, public ::testing::WithParamInterface<CasSuppression> {};

TEST_P(Suppression, NamesWhatMustBeClearedFirst) {
    const CasSuppression c = GetParam();
    article("A001");
    article("A002");
    if (c.commande) essai::ajoute(folders.data, "TableEnCours", {{"Article", "A001"}, {"QteCmd", 4.0}});
    if (c.paire)
        essai::ajoute(folders.data, "TableArtImput",
                      {{"Article", "A001"}, {"Imputation", "ATELIER"}, {"ParDefaut", "Non"}});
    ouvre();
    // The confirmation is shown in every case, before any link is checked.
    presenter.expectQuestion(c.reponse);
    enfant<QPushButton>("BitBtnSup")->click();
    EXPECT_EQ(presenter.texts(QStringLiteral("avertit")),
              QStringList{QStringLiteral("Voulez-vous réellement SUPPRIMER !! cet article")});
    // Deleted only after Yes and with nothing blocking: {true, true, false} keeps both articles.
    const bool supprime = c.reponse && !*c.message;
    EXPECT_EQ(stocke("A001", "CODE_ARTICLE").isValid(), !supprime);
    EXPECT_EQ(nombreArticles(), supprime ? 1 : 2);
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    if (supprime) {
        // After the deletion only A002 remains, so the title reads 1 / 1.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestion des articles: Article 1 / 1"));
    }
}

// The second case answers No with both links present and expects no error, so the links are
// checked only after Yes.
INSTANTIATE_TEST_SUITE_P(
    Cas, Suppression,
    ::testing::Values(
        CasSuppression{true, false, false, ""}, CasSuppression{false, true, true, ""},
        CasSuppression{true, true, false,
                       "POUR POUVOIR SUPPRIMER CET ARTICLE\n"
                       "- Il vous faut solder ou effacer la commande, ou l'entrée de l'article"},
        CasSuppression{true, false, true,
                       "POUR POUVOIR SUPPRIMER CET ARTICLE\n"
                       "- Il vous faut supprimer l(es)'imputation(s) de cet article, avec la fenêtre \"Etats "
                       "des stocks\""},
        CasSuppression{true, true, true,
                       "POUR POUVOIR SUPPRIMER CET ARTICLE\n"
                       "- Il vous faut solder ou effacer la commande, ou l'entrée de l'article\n"
                       "- Il vous faut supprimer l(es)'imputation(s) de cet article, avec la fenêtre \"Etats "
                       "des stocks\""}));

// ---- Rights -------------------------------------------------------------------------------------

TEST_F(ArticlesTest, WithoutModificationRightsTheNavigatorKeepsFiveButtons) {
    // Refused before opening, so the window builds its navigator with the right already refused.
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    article("A001");
    article("A002");
    ouvre();
    // Only the five moving and refreshing buttons stay; the five that change data are hidden.
    EXPECT_EQ(nav()->nombreBoutonsVisibles(), 5);
    for (auto b :
         {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last, DBNavigator::Refresh})
        EXPECT_TRUE(nav()->boutonVisible(b)) << DBNavigator::nomBouton(b).toStdString();
    for (const char* nom : {"Insert", "Edit", "Post", "Cancel", "Delete"})
        EXPECT_FALSE(testsupport::widget<QToolButton>(nav(), QString::fromLatin1(nom))->isVisibleTo(nav()))
            << nom;
    EXPECT_FALSE(enfant<QPushButton>("BitBtnSup")->isEnabled());
    // The refused right greys delete but not the direct order.
    EXPECT_TRUE(enfant<QPushButton>("BitBtnCdeDirecte")->isEnabled());
    // Moving, refreshing and coming back to the window keep it so.
    ASSERT_TRUE(clique(DBNavigator::Next));
    ASSERT_TRUE(clique(DBNavigator::Refresh));
    EXPECT_FALSE(enfant<QPushButton>("BitBtnSup")->isEnabled());
}

TEST_F(ArticlesTest, PrintAndExportRightsGreyTheirButtons) {
    // A no-op hook is installed so that the export could be offered; the refused right must still
    // grey the button, and the fixture's destructor clears the hook.
    TFenetreArticles::EchangeDonnees = [](const QString&) {};
    shell::etat().droits.setRefuse(users::Droit::AdImpression, true);
    shell::etat().droits.setRefuse(users::Droit::AdExport, true);
    article("A001");
    ouvre();
    EXPECT_FALSE(enfant<QPushButton>("BitBtnPrint")->isEnabled());
    EXPECT_FALSE(enfant<QPushButton>("BitBtnVoirImp")->isEnabled());
    EXPECT_FALSE(enfant<QPushButton>("BitBtnExport")->isEnabled());
    // Refusing print and export leaves the delete button alone.
    EXPECT_TRUE(enfant<QPushButton>("BitBtnSup")->isEnabled());
}

TEST_F(ArticlesTest, ExportStaysGreyUntilTheExchangeWindowExistsThenF2RunsIt) {
    article("A001");
    article("A002");
    ouvre();
    EXPECT_FALSE(enfant<QPushButton>("BitBtnExport")->isEnabled());
    // Without a hook F2 does nothing and the button stays grey.
    QTest::keyClick(w, Qt::Key_F2);

    QStringList appels;
    TFenetreArticles::EchangeDonnees = [&](const QString& appelant) {
        appels << appelant;
        // The exchange window leaves the table elsewhere; the window's view comes back.
        data->TableArticle.last();
        data->SupprimeLienCommandeArticle();
    };
    // Reopened after the hook is set, so the new window is built with it present.
    ferme();
    ouvre();
    ASSERT_TRUE(clique(DBNavigator::Next));
    EXPECT_TRUE(enfant<QPushButton>("BitBtnExport")->isEnabled());
    QTest::keyClick(enfant<QLineEdit>("DBEditDESIGNATION"), Qt::Key_F2);
    // F2 from a bound field runs the hook once with "FenetreArticles"; afterwards the order lines
    // follow the article again and the title is back on article 2.
    EXPECT_EQ(appels, QStringList{QStringLiteral("FenetreArticles")});
    EXPECT_EQ(data->TableEnCours.master(), &data->TableArticle);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestion des articles: Article 2 / 2"));
}

// ---- Quantity colour ----------------------------------------------------------------------------

struct CasCouleur {
    // mode goes to radioCalcul; secu and quantite belong to A001; couleur is the text colour
    // expected for its quantity.
    int mode;
    double secu, quantite;
    QColor couleur;
};

class CouleurQuantite : public ArticlesTest, public ::testing::WithParamInterface<CasCouleur> {};

TEST_P(CouleurQuantite, FollowsTheSafetyStockAndTheOrderQuantityMode) {
    const CasCouleur c = GetParam();
    settings::ecrire(folders.program, settings::opt::radioCalcul, c.mode);
    article("A001", {{"STOCK_SECU", c.secu}, {"QUANTITE", c.quantite}});
    article("A002", {{"STOCK_SECU", 0.0}, {"QUANTITE", 10.0}});
    ouvre();
    auto* qte = enfant<QLineEdit>("DBEditQUANTITE");
    EXPECT_EQ(qte->palette().color(QPalette::Text), c.couleur);
    // The quantity is bold whatever its colour.
    EXPECT_TRUE(qte->font().bold());
    // It follows the record shown.
    ASSERT_TRUE(clique(DBNavigator::Next));
    // A002 holds 10 against a safety stock of 0, which shows dark green in each mode.
    EXPECT_EQ(qte->palette().color(QPalette::Text), QColor(Qt::darkGreen));
}

// Equal 5 and 5 is red in mode 0 but blue in modes 1 and 2; 5 under 6 is red in modes 0 and 1; 5
// over 2 is dark green.
INSTANTIATE_TEST_SUITE_P(Cas, CouleurQuantite,
                         ::testing::Values(CasCouleur{0, 5, 5, Qt::red}, CasCouleur{1, 5, 5, Qt::blue},
                                           CasCouleur{2, 5, 5, Qt::blue}, CasCouleur{1, 6, 5, Qt::red},
                                           CasCouleur{0, 6, 5, Qt::red}, CasCouleur{0, 2, 5, Qt::darkGreen}));

// ---- Closing and deactivation ------------------------------------------------------------------

TEST_F(ArticlesTest, ClosingWhileInsertingDiscardsTheRecordWithoutAQuestion) {
    article("A001");
    ouvre();
    ASSERT_TRUE(clique(DBNavigator::Insert));
    remplitObligatoires();
    saisit(enfant<QLineEdit>("DBEditCODE_ARTICLE"), QStringLiteral("NEUF"));
    // Closing during an insert drops the new record without any message or question, so the count
    // stays 1.
    ferme();
    EXPECT_FALSE(w);
    EXPECT_EQ(nombreArticles(), 1);
    EXPECT_EQ(data->TableArticle.state(), Table::State::Browse);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// Another document window becomes active: a new article is posted, or dropped with the reason.
struct CasDesactivation {
    // complet fills the required fields and picks an imputation; message is the error expected
    // when the new article is dropped.
    bool complet;
    const char* message;
};

class Desactivation : public ArticlesTest, public ::testing::WithParamInterface<CasDesactivation> {};

TEST_P(Desactivation, PostsTheNewArticleOrSaysWhyItIsDropped) {
    const CasDesactivation c = GetParam();
    article("A001");
    article("A002");
    ouvre();
    ASSERT_TRUE(clique(DBNavigator::Next));
    ASSERT_TRUE(clique(DBNavigator::Insert));
    saisit(enfant<QLineEdit>("DBEditCODE_ARTICLE"), QStringLiteral("NEUF"));
    if (c.complet) {
        remplitObligatoires();
        QTest::keyClick(enfant<QComboBox>("DBLookupComboBoxColorImput"), Qt::Key_Down);
    }
    // Activating another MDI subwindow deactivates the article window; processEvents delivers the
    // activation.
    auto* autre = new QWidget;
    QMdiSubWindow* sous = cadre->zone->addSubWindow(autre);
    sous->show();
    cadre->zone->setActiveSubWindow(sous);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->estActive());
    EXPECT_EQ(data->TableArticle.state(), Table::State::Browse);
    EXPECT_FALSE(w->insertion());
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    // NEUF reaches the file only when complete; otherwise the post fails on LIEU with the error in
    // message.
    EXPECT_EQ(stocke("NEUF", "CODE_ARTICLE").isValid(), c.complet);
    // The window's view is taken down and the article it showed is the last one selected.
    EXPECT_EQ(data->TableEnCours.master(), nullptr);
    EXPECT_FALSE(data->FenetreArticleOuverte);
    // The last article selected is the new one when it was posted, or else A002, the record shown
    // before the insert.
    EXPECT_EQ(shell::etat().dernierArticle, c.complet ? QStringLiteral("NEUF") : QStringLiteral("A002"));
    if (c.complet) {
        EXPECT_TRUE(data->PaireArtImputExiste(QStringLiteral("NEUF"), QStringLiteral("ATELIER")));
    }

    // Coming back finds the last selected article, which another window may have changed.
    shell::etat().dernierArticle = QStringLiteral("A001");
    // The article window's parent is its QMdiSubWindow, which is activated again.
    cadre->zone->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->estActive());
    // Coming back moves to dernierArticle, A001 here, rather than to the record left before the
    // deactivation.
    EXPECT_EQ(code(), QStringLiteral("A001"));
    EXPECT_EQ(data->TableEnCours.master(), &data->TableArticle);
}

INSTANTIATE_TEST_SUITE_P(Cas, Desactivation,
                         ::testing::Values(CasDesactivation{true, ""},
                                           CasDesactivation{false, "Le champ 'LIEU' doit avoir une valeur"}));

// ---- Input ------------------------------------------------------------------------------------------

// What cannot be stored is refused with a message and never reaches the file.
struct CasSaisie {
    // champ names the field and, with "DBEdit" before it, its edit; texte is typed there.
    const char* champ;
    const char* texte;
    bool auPost; // refused by the post (the edit stays) rather than as typed
};

class SaisieRefusee : public ArticlesTest, public ::testing::WithParamInterface<CasSaisie> {};

TEST_P(SaisieRefusee, LeavesTheStoredArticleAsItWas) {
    const CasSaisie c = GetParam();
    option(settings::opt::radioType, 1);
    article("A001", {{"PRIX_ACHAT", 12.5}, {"QUANTITE", 4.0}, {"STOCK_SECU", 1.0}, {"COEFFICIENT", 1.5}});
    ouvre();
    const QString champ = QString::fromLatin1(c.champ);
    const QVariant avant = stocke("A001", champ);
    ASSERT_TRUE(clique(DBNavigator::Edit));
    // The edit's name is built from the field name, e.g. "DBEditPRIX_ACHAT".
    tape((QByteArray("DBEdit") + c.champ).constData(), QString::fromUtf8(c.texte));
    if (!c.auPost) {
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1) << c.texte;
    }
    // Each case ends with exactly one error, shown either while typing or by the post, and the
    // stored value unchanged.
    const bool poste = clique(DBNavigator::Post);
    EXPECT_EQ(poste, !c.auPost);
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1)
        << presenter.texts().join(u'|').toStdString();
    EXPECT_EQ(stocke("A001", champ), avant);
    if (!poste) {
        ASSERT_TRUE(clique(DBNavigator::Cancel));
    }
}

// The first four are refused as typed; a coefficient of 0 is accepted by the edit but refused by
// the post.
INSTANTIATE_TEST_SUITE_P(Cas, SaisieRefusee,
                         ::testing::Values(CasSaisie{"PRIX_ACHAT", "abc", false},
                                           CasSaisie{"PRIX_ACHAT", "99999999999999999999", false},
                                           CasSaisie{"QUANTITE", "1e999", false},
                                           CasSaisie{"STOCK_SECU", "12,5,3", false},
                                           CasSaisie{"COEFFICIENT", "0", true}));

TEST_F(ArticlesTest, TextFieldsStopAtTheirWidthAndLongNotesAreKeptWhole) {
    article("A001");
    ouvre();
    auto* designation = enfant<QLineEdit>("DBEditDESIGNATION");
    // Each edit's maximum length is set from its field width.
    EXPECT_EQ(designation->maxLength(), 50);
    EXPECT_EQ(enfant<QLineEdit>("DBEditCODE_ARTICLE")->maxLength(), 20);
    EXPECT_EQ(enfant<QLineEdit>("DBEditREFERENCE")->maxLength(), 45);
    EXPECT_EQ(enfant<QLineEdit>("DBEditFichierImage")->maxLength(), 255);
    ASSERT_TRUE(clique(DBNavigator::Edit));
    // 60 characters are typed into a field 50 wide, and 50 are stored.
    tape("DBEditDESIGNATION", QString(60, u'x'));
    tape("DBEditREFERENCE", QStringLiteral("ref-abc"));
    const QString note = QStringLiteral("Ligne de note %1 é\n").repeated(2000);
    auto* memo = enfant<QPlainTextEdit>("DBMemoNOTE");
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    memo->setPlainText(note);
    ASSERT_TRUE(clique(DBNavigator::Post));
    EXPECT_EQ(stocke("A001", "DESIGNATION").toString(), QString(50, u'x'));
    // The reference typed in lower case is stored in capitals.
    EXPECT_EQ(stocke("A001", "REFERENCE").toString(), QStringLiteral("REF-ABC"));
    // A note of 2000 lines is stored and read back whole.
    EXPECT_EQ(stocke("A001", "NOTE").toString(), note);
}

TEST_F(ArticlesTest, TheBrandListIsBuiltAgainOnEachEntryWhileEditingAndTypedInCapitals) {
    article("A001", {{"MARQUE", "FACOM"}});
    article("A002", {{"MARQUE", "BOSCH"}});
    article("A003", {{"MARQUE", "FACOM"}});
    ouvre();
    auto* marque = enfant<QComboBox>("DBComboBoxMARQUE");
    auto* joker = enfant<QLineEdit>("DBEditJOKER");
    // Focus goes to another edit and back, so each call counts as a new entry into the combo;
    // processEvents delivers the focus events.
    auto entre = [&] {
        joker->setFocus();
        QCoreApplication::processEvents();
        marque->setFocus();
        QCoreApplication::processEvents();
        EXPECT_TRUE(marque->hasFocus());
    };
    auto liste = [&] {
        QStringList l;
        for (int i = 0; i < marque->count(); ++i)
            l << marque->itemText(i);
        return l;
    };
    // Browsing: the whole table is not read for a list nobody can use.
    entre();
    // While browsing the list stays empty, yet the current brand is still shown.
    EXPECT_EQ(marque->count(), 0);
    EXPECT_EQ(marque->currentText(), QStringLiteral("FACOM"));
    ASSERT_TRUE(clique(DBNavigator::Edit));
    entre();
    // Built while editing from the stored brands, sorted, with FACOM once although two articles
    // have it.
    EXPECT_EQ(liste(), (QStringList{QStringLiteral("BOSCH"), QStringLiteral("FACOM")}));
    EXPECT_EQ(marque->currentText(), QStringLiteral("FACOM"));
    marque->lineEdit()->selectAll();
    // Typed in lower case, stored as STANLEY.
    saisit(marque->lineEdit(), QStringLiteral("stanley"));
    joker->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(clique(DBNavigator::Post));
    EXPECT_EQ(stocke("A001", "MARQUE").toString(), QStringLiteral("STANLEY"));
    // A brand stored since is in the list at the next entry.
    ASSERT_TRUE(clique(DBNavigator::Edit));
    entre();
    EXPECT_EQ(liste(),
              (QStringList{QStringLiteral("BOSCH"), QStringLiteral("FACOM"), QStringLiteral("STANLEY")}));
    ASSERT_TRUE(clique(DBNavigator::Cancel));
}

TEST_F(ArticlesTest, LeavingARepeatedReferenceWhileEditingSaysHowOftenItIsUsed) {
    article("A001", {{"REFERENCE", "DUP-1"}});
    article("A002", {{"REFERENCE", "DUP-1"}});
    ouvre();
    // Browsing: nothing is checked.
    tape("DBEditREFERENCE", QStringLiteral("dup-1"));
    EXPECT_TRUE(presenter.shown.empty());
    ASSERT_TRUE(clique(DBNavigator::Edit));
    tape("DBEditREFERENCE", QStringLiteral("dup-1"));
    // Both A001 and A002 already hold DUP-1, hence 2 times; the check runs when the field is left.
    EXPECT_EQ(
        presenter.texts(QStringLiteral("info")),
        QStringList{QStringLiteral("Cette référence \" DUP-1 \" existe déja 2 fois, mais c'est possible")});
    // A reference may be shared: the post goes through.
    ASSERT_TRUE(clique(DBNavigator::Post));
    EXPECT_EQ(stocke("A001", "REFERENCE").toString(), QStringLiteral("DUP-1"));
}

TEST_F(ArticlesTest, DelOnTheDefaultImputationEmptiesItAndDropsItsDefaultPair) {
    article("A001", {{"IMPUTATION", "ATELIER"}});
    essai::ajoute(folders.data, "TableArtImput",
                  {{"Article", "A001"}, {"Imputation", "ATELIER"}, {"ParDefaut", "Oui"}});
    essai::ajoute(folders.data, "TableArtImput",
                  {{"Article", "A001"}, {"Imputation", "BUREAU"}, {"ParDefaut", "Non"}});
    ouvre();
    auto* imput = enfant<QComboBox>("DBLookupComboBoxColorImput");
    EXPECT_EQ(imput->currentText(), QStringLiteral("ATELIER"));
    // Browsing: Del does nothing.
    QTest::keyClick(imput, Qt::Key_Delete);
    EXPECT_TRUE(data->PaireArtImputExiste(QStringLiteral("A001"), QStringLiteral("ATELIER")));
    ASSERT_TRUE(clique(DBNavigator::Edit));
    QTest::keyClick(imput, Qt::Key_Delete);
    EXPECT_TRUE(data->TableArticle.field("IMPUTATION").isNull());
    EXPECT_EQ(imput->currentIndex(), -1);
    // Only the default pair for the emptied imputation goes; the other pair stays.
    EXPECT_FALSE(data->PaireArtImputExiste(QStringLiteral("A001"), QStringLiteral("ATELIER")));
    EXPECT_TRUE(data->PaireArtImputExiste(QStringLiteral("A001"), QStringLiteral("BUREAU")));
    ASSERT_TRUE(clique(DBNavigator::Post));
    EXPECT_TRUE(stocke("A001", "IMPUTATION").isNull());
}

TEST_F(ArticlesTest, TheDateFieldsOpenTheirTitledCalendarOnlyWhileEditing) {
    article("A001");
    ouvre();
    auto* sortie = enfant<TDBDateEditColor>("DBDateEditDATE_SORTIE");
    EXPECT_EQ(sortie->titreCalendrier(), QStringLiteral("Date de sortie"));
    EXPECT_EQ(enfant<TDBDateEditColor>("DBDateEditDATE_CREATION")->titreCalendrier(),
              QStringLiteral("Date de création"));
    // While browsing the date edit is disabled and asking for its calendar opens nothing; the
    // picture button is greyed too.
    EXPECT_FALSE(sortie->isEnabled());
    sortie->ouvreCalendrier();
    EXPECT_EQ(sortie->calendrier(), nullptr);
    EXPECT_FALSE(enfant<QToolButton>("SpeedButtonImage")->isEnabled());

    ASSERT_TRUE(clique(DBNavigator::Edit));
    EXPECT_TRUE(sortie->isEnabled());
    sortie->ouvreCalendrier();
    ASSERT_NE(sortie->calendrier(), nullptr);
    EXPECT_EQ(sortie->fenetreCalendrier()->findChild<QLabel*>(QStringLiteral("TitreCalendrier"))->text(),
              QStringLiteral("Date de sortie"));
    EXPECT_EQ(sortie->calendrier()->selectedDate(), presenter.fixedToday);
    sortie->calendrier()->setSelectedDate(QDate(2025, 3, 4));
    // Activating a date, as the user would, writes it to the field and closes the calendar.
    emit sortie->calendrier()->activated(QDate(2025, 3, 4));
    QCoreApplication::processEvents();
    // The calendar closing leaves the window active, the article still being edited.
    EXPECT_TRUE(w->estActive());
    EXPECT_TRUE(w->edition());
    EXPECT_EQ(etatTable(), Table::State::Edit);
    EXPECT_EQ(sortie->calendrier(), nullptr);
    EXPECT_EQ(data->TableArticle.field("DATE_SORTIE").asDate(), QDate(2025, 3, 4));

    // The picture button fills the file field with the chosen path.
    presenter.files << QStringLiteral("/photos/marteau.jpg");
    ASSERT_TRUE(enfant<QToolButton>("SpeedButtonImage")->isEnabled());
    ASSERT_EQ(etatTable(), Table::State::Edit);
    enfant<QToolButton>("SpeedButtonImage")->click();
    EXPECT_EQ(data->TableArticle.field("FichierImage").asString(), QStringLiteral("/photos/marteau.jpg"));
    ASSERT_TRUE(clique(DBNavigator::Post));
    EXPECT_EQ(stocke("A001", "DATE_SORTIE").toDate(), QDate(2025, 3, 4));
    // After the post the date edit is disabled again.
    EXPECT_FALSE(sortie->isEnabled());
}

// ---- Grid -------------------------------------------------------------------------------------

TEST_F(ArticlesTest, AClickOnAGridTitleSortsByThatColumnAndMarksIt) {
    article("A001", {{"DESIGNATION", "Marteau"}});
    article("A002", {{"DESIGNATION", "Clé"}});
    article("A003", {{"DESIGNATION", "Tournevis"}});
    TFenetreArticles& f = ouvre();
    auto* grille = enfant<QTableView>("DBGridArticles");
    QAbstractItemModel* m = grille->model();
    // Six columns in this order; the code column starts marked bold and blue.
    ASSERT_EQ(m->columnCount(), 6);
    QStringList titres;
    for (int c = 0; c < m->columnCount(); ++c)
        titres << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titres, (QStringList{QStringLiteral("Quantité"), QStringLiteral("Code article"),
                                   QStringLiteral("Désignation"), QStringLiteral("Qté de cde"),
                                   QStringLiteral("Fournisseur"), QStringLiteral("Lieu de stockage")}));
    auto marque = [&](int c) {
        return m->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold() &&
               m->headerData(c, Qt::Horizontal, Qt::ForegroundRole).value<QColor>() == QColor(Qt::blue);
    };
    EXPECT_TRUE(marque(1));
    EXPECT_FALSE(marque(2));
    // An unmarked title returns no foreground value at all, not merely another colour.
    EXPECT_FALSE(m->headerData(2, Qt::Horizontal, Qt::ForegroundRole).isValid());

    // A real click on the title of the designation column.
    QHeaderView* entete = grille->horizontalHeader();
    // The click lands 5 pixels inside section 2, halfway down the header.
    QTest::mouseClick(entete->viewport(), Qt::LeftButton, {},
                      QPoint(entete->sectionViewportPosition(2) + 5, entete->height() / 2));
    EXPECT_EQ(data->TableArticle.indexName(), QStringLiteral("DESIGNATION"));
    EXPECT_TRUE(marque(2));
    EXPECT_FALSE(marque(1));
    // Sorted by designation: Clé (A002), Marteau (A001), Tournevis (A003), so row 0 holds A002 and
    // A001 moves to second place.
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("A002"));
    // The window stays on its article, now second.
    EXPECT_EQ(code(), QStringLiteral("A001"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestion des articles: Article 2 / 3"));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// ---- Print choice ----------------------------------------------------------------------------

TEST_F(ArticlesTest, ThePrintChoiceAndThePicturesCheckBoxSelectTheTemplate) {
    // Each type needs a new data module, since radioType is read at its creation; the frame and
    // the module are therefore released at the end of each turn.
    for (int type : {0, 1}) {
        option(settings::opt::radioType, type);
        ouvre();
        auto* img = enfant<QCheckBox>("CheckBoxImg");
        const QStringList noms{QStringLiteral("Achat"), QStringLiteral("Pondere"),
                               type == 1 ? QStringLiteral("PrixTTC") : QStringLiteral("Standard"),
                               QStringLiteral("Autre")};
        for (int choix = 0; choix < 4; ++choix)
            for (bool images : {false, true}) {
                enfant<QRadioButton>(QStringLiteral("RadioImprim%1").arg(choix).toLatin1().constData())
                    ->click();
                img->setChecked(images);
                EXPECT_EQ(w->choixImpression(), choix);
                // e.g. type 1, choice 2 with pictures gives "\ListArtPrixTTCImg.frf".
                EXPECT_EQ(w->modeleImpression(), QStringLiteral("\\ListArt") + noms[choix] +
                                                     (images ? QStringLiteral("Img") : QString()) +
                                                     QStringLiteral(".frf"));
            }
        ferme();
        // The shell's link to the frame is cleared before the frame itself is destroyed.
        shell::setBureau(nullptr);
        cadre.reset();
        data.reset();
    }
}

// ---- Dialogs opened from the window ------------------------------------------------------------

TEST_F(ArticlesTest, TheDirectOrderDialogOpensOnTheArticleAndTheViewComesBack) {
    article("A001");
    article("A002");
    ouvre();
    ASSERT_TRUE(clique(DBNavigator::Next));
    QString ouvert;
    // The click blocks in the dialog's own loop; the timer fires inside it, records the dialog's
    // class and closes it.
    QTimer::singleShot(50, [&ouvert] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            ouvert = QString::fromLatin1(d->metaObject()->className());
            d->close();
        }
    });
    enfant<QPushButton>("BitBtnCdeDirecte")->click();
    EXPECT_EQ(ouvert, QStringLiteral("TFormNewCmd"));
    // After the dialog the window is still on A002, and the order lines follow the article again.
    EXPECT_EQ(code(), QStringLiteral("A002"));
    EXPECT_EQ(data->TableEnCours.master(), &data->TableArticle);
}

TEST_F(ArticlesTest, SearchOpensTheSearchDialog) {
    article("A001");
    ouvre();
    QString ouvert;
    QTimer::singleShot(50, [&ouvert] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            ouvert = QString::fromLatin1(d->metaObject()->className());
            d->close();
        }
    });
    enfant<QPushButton>("BitBtnRech")->click();
    EXPECT_EQ(ouvert, QStringLiteral("TFormRecherche"));
    // After the dialog the title still reads 1 / 1.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestion des articles: Article 1 / 1"));
}

} // namespace
