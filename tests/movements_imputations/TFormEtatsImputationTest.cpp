// The window "Etats des stocks par imputation" on its pairs: the view it sets up and takes down,
// the entry of a pair, the order by a column title, the query, and "Effaçer", which deletes the
// pair and corrects the article's default imputation as one unit of work.
#include "tests/movements_imputations/ImputationsFixture.h"

#include <QHeaderView>

namespace {

using namespace imputations;
using binding::DBNavigator;
using store::StoreError;
using store::Table;

class EtatsImputation : public ImputationsTest {
protected:
    // Two imputations, three articles; A1's default is ATELIER.
    void jeuDeBase() {
        imputation(QStringLiteral("ATELIER"), QStringLiteral("Atelier"));
        imputation(QStringLiteral("BUREAU"), QStringLiteral("Bureau"));
        article(QStringLiteral("A1"), {{"IMPUTATION", "ATELIER"}});
        article(QStringLiteral("A2"));
        article(QStringLiteral("A3"));
        paire(QStringLiteral("A1"), QStringLiteral("ATELIER"), true);
        paire(QStringLiteral("A1"), QStringLiteral("BUREAU"));
        paire(QStringLiteral("A2"), QStringLiteral("BUREAU"));
    }
    bool clique(DBNavigator::Bouton b) { return navigateurEtats()->clique(b); }
    QGroupBox* groupe() { return etats<QGroupBox>("GroupBoxSaisie"); }
    bool groupeVisible() { return groupe()->isVisibleTo(etats_); }
    void cliqueTitre(int colonne) {
        emit etats<TDBColorGrid>("DBGrid1")->horizontalHeader()->sectionClicked(colonne);
    }
    int pairesVues() { return data->TableArtImput.recordCount(); }
};

TEST_F(EtatsImputation, ActiveItSetsUpItsViewOfThePairsAndTakesItDownForAnotherWindow) {
    jeuDeBase();
    TFormEtatsImputation& w = ouvreEtats();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Etats des stocks par imputation"));
    EXPECT_TRUE(data->FenetreEtatStockOuverte);
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::EtatStockImputation));
    EXPECT_FALSE(groupeVisible());
    EXPECT_EQ(w.ordrePaires(), QStringLiteral("Imputation"));
    EXPECT_EQ(data->TableArtImput.indexName(), QStringLiteral("Imputation"));
    EXPECT_EQ(data->TableArticle.master(), &data->TableArtImput);
    EXPECT_EQ(labelFiltre()->text(), kSansFiltre);
    EXPECT_EQ(etats<QLabel>("LabelTypeFiltre")->text(), QStringLiteral("Type de filtre:"));
    // The article follows the current pair.
    surPaire(QStringLiteral("A2"), QStringLiteral("BUREAU"));
    EXPECT_EQ(data->CodeCourant(), QStringLiteral("A2"));
    // No delete on the navigator: "Effaçer" alone deletes.
    EXPECT_FALSE(navigateurEtats()->boutonVisible(DBNavigator::Delete));
    EXPECT_EQ(navigateurEtats()->nombreBoutonsVisibles(), 9);

    // Another window active: the flag down, the article free, the pair's article remembered.
    ouvreImputations();
    EXPECT_FALSE(data->FenetreEtatStockOuverte);
    EXPECT_EQ(data->TableArticle.master(), nullptr);
    EXPECT_EQ(shell::etat().dernierArticle, QStringLiteral("A2"));
    EXPECT_EQ(data->IndexArtImputFenetre, QStringLiteral("Imputation"));
    // Another window moves the shared pairs; back, the window is on the pair it was on.
    data->TableArtImput.first();
    active(etats_);
    EXPECT_TRUE(data->FenetreEtatStockOuverte);
    EXPECT_EQ(data->TableArticle.master(), &data->TableArtImput);
    EXPECT_EQ(data->TableArtImput.field("Article").asString(), QStringLiteral("A2"));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();

    etats<QPushButton>("BitBtnFermer")->click();
    laisseFaire();
    EXPECT_FALSE(etats_);
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::EtatStockImputation));
    EXPECT_FALSE(data->FenetreEtatStockOuverte);
    EXPECT_FALSE(data->CacheSaisieEtatStock);
}

TEST_F(EtatsImputation, APairIsEnteredThroughTheTwoListsOfTheEntryGroup) {
    jeuDeBase();
    ouvreEtats();
    ASSERT_TRUE(clique(DBNavigator::Insert));
    EXPECT_TRUE(groupeVisible());
    EXPECT_EQ(groupe()->title(), QStringLiteral("Nouvelle imputation"));
    // Every article is offered, not only the one of the pair the grid was on.
    auto* articles = etats<QComboBox>("DBLookupComboBoxArticle");
    EXPECT_EQ(articles->count(), 3);
    ASSERT_TRUE(testsupport::choisitDansListe(articles, QStringLiteral("A3")));
    ASSERT_TRUE(testsupport::choisitDansListe(etats<QComboBox>("DBLookupComboBoxImputation"),
                                              QStringLiteral("ATELIER")));
    ASSERT_TRUE(clique(DBNavigator::Post));
    EXPECT_FALSE(groupeVisible());
    EXPECT_EQ(paires(), (QStringList{"A1/ATELIER/Oui", "A1/BUREAU/Non", "A2/BUREAU/Non", "A3/ATELIER/Non"}));
    // The article follows the pairs again.
    EXPECT_EQ(data->TableArticle.master(), &data->TableArtImput);

    // A pair that exists already is dropped without a word, and the group goes.
    ASSERT_TRUE(clique(DBNavigator::Insert));
    ASSERT_TRUE(testsupport::choisitDansListe(articles, QStringLiteral("A2")));
    ASSERT_TRUE(testsupport::choisitDansListe(etats<QComboBox>("DBLookupComboBoxImputation"),
                                              QStringLiteral("BUREAU")));
    EXPECT_FALSE(clique(DBNavigator::Post));
    EXPECT_FALSE(groupeVisible());
    EXPECT_FALSE(data->TableArtImput.isEditing());
    EXPECT_EQ(paires().size(), 4);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(EtatsImputation, AColumnTitleOrdersThePairsTheDefaultColumnWithoutAnIndexOfItsName) {
    jeuDeBase();
    TFormEtatsImputation& w = ouvreEtats();
    cliqueTitre(0);
    EXPECT_EQ(w.ordrePaires(), QStringLiteral("Article"));
    EXPECT_EQ(data->TableArtImput.indexName(), QStringLiteral("Article"));
    cliqueTitre(2);
    EXPECT_EQ(w.ordrePaires(), QStringLiteral("ParDefaut"));
    EXPECT_EQ(data->TableArtImput.indexFields().value(0), QStringLiteral("ParDefaut"));
    data->TableArtImput.first();
    EXPECT_EQ(data->TableArtImput.field("ParDefaut").asString(), QStringLiteral("Non"));
    data->TableArtImput.last();
    EXPECT_EQ(data->TableArtImput.field("ParDefaut").asString(), QStringLiteral("Oui"));
    auto* modele = etats<TDBColorGrid>("DBGrid1")->tableModel();
    EXPECT_EQ(modele->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Par Défaut"));
    EXPECT_TRUE(modele->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    // An exit meanwhile puts the pairs back in the order the window left, which the store knows.
    ouvreImputations();
    EXPECT_TRUE(data->PaireArtImputExiste(QStringLiteral("A1"), QStringLiteral("ATELIER")));
    // Back: the order survives the deactivation.
    active(etats_);
    EXPECT_EQ(data->TableArtImput.indexFields().value(0), QStringLiteral("ParDefaut"));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

TEST_F(EtatsImputation, TheQueryFiltersThePairsARefusedOneSaysSoAndLeavesNoFilter) {
    jeuDeBase();
    ouvreEtats();
    ASSERT_EQ(pairesVues(), 3);

    requete(QStringLiteral("Imputation = 'BUREAU'"));
    bouton("BitBtnFiltre")->click();
    EXPECT_EQ(labelFiltre()->text(), QStringLiteral("Imputation = 'BUREAU'"));
    EXPECT_EQ(pairesVues(), 2);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();

    // The query is this window's view: another window sees every pair, and it comes back.
    ouvreImputations();
    EXPECT_EQ(pairesVues(), 3);
    active(etats_);
    EXPECT_EQ(pairesVues(), 2);
    EXPECT_EQ(labelFiltre()->text(), QStringLiteral("Imputation = 'BUREAU'"));

    // A field the pairs do not have.
    requete(QStringLiteral("QUANTITE > 2"));
    bouton("BitBtnFiltre")->click();
    ASSERT_EQ(presenter.texts("erreur").size(), 1);
    EXPECT_TRUE(presenter.texts("erreur")[0].startsWith(
        QStringLiteral("Cette requête ne peut pas filtrer les imputations:\nQUANTITE > 2\n")))
        << presenter.texts("erreur")[0].toStdString();
    EXPECT_EQ(labelFiltre()->text(), kSansFiltre);
    EXPECT_EQ(pairesVues(), 3);
    EXPECT_FALSE(data->TableArtImput.filtered());

    // Cancel in the dialog leaves no filter either.
    requete(QStringLiteral("Imputation = 'ATELIER'"));
    bouton("BitBtnFiltre")->click();
    EXPECT_EQ(pairesVues(), 1);
    requete(std::nullopt);
    bouton("BitBtnFiltre")->click();
    EXPECT_EQ(labelFiltre()->text(), kSansFiltre);
    EXPECT_EQ(pairesVues(), 3);

    // "Sans filtre" also forgets the text.
    requete(QStringLiteral("Imputation = 'ATELIER'"));
    bouton("BitBtnFiltre")->click();
    bouton("BitBtnSansFiltre")->click();
    EXPECT_EQ(labelFiltre()->text(), kSansFiltre);
    EXPECT_EQ(pairesVues(), 3);
    EXPECT_TRUE(data->TexteRequete.isEmpty());
    EXPECT_EQ(data->TableArtImput.indexName(), QStringLiteral("Imputation"));

    // Closing removes the query.
    bouton("BitBtnFiltre")->click();
    etats_->close();
    laisseFaire();
    EXPECT_FALSE(data->TableArtImput.filtered());
    EXPECT_TRUE(data->TexteRequete.isEmpty());
}

// "Effaçer" on a pair: the article's default imputation goes with its default pair only.
struct CasSuppression {
    const char* nom;
    const char* article;
    const char* imputation;
    QStringList pairesApres;
    const char* imputationA1Apres;
};

void PrintTo(const CasSuppression& c, std::ostream* os) {
    *os << c.nom;
}

class Suppression : public EtatsImputation, public ::testing::WithParamInterface<CasSuppression> {};

TEST_P(Suppression, DeletesThePairAndCorrectsTheArticleOnlyForItsDefault) {
    const CasSuppression c = GetParam();
    jeuDeBase();
    ouvreEtats();
    surPaire(QString::fromLatin1(c.article), QString::fromLatin1(c.imputation));
    presenter.expectQuestion(true);
    bouton("BitBtnSup")->click();
    EXPECT_EQ(presenter.shown, (std::vector<ScriptedPresenter::Shown>{{"avertit", kQuestion}}));
    EXPECT_EQ(paires(), c.pairesApres);
    EXPECT_EQ(imputationDeLArticle(QStringLiteral("A1")), QString::fromLatin1(c.imputationA1Apres));
    EXPECT_EQ(pairesVues(), 2);
    EXPECT_EQ(data->TableArticle.master(), &data->TableArtImput);
    EXPECT_EQ(data->TableArticle.state(), Table::State::Browse);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Suppression,
    ::testing::Values(CasSuppression{"PaireParDefaut", "A1", "ATELIER", {"A1/BUREAU/Non", "A2/BUREAU/Non"}, ""},
                      CasSuppression{"PaireNon", "A1", "BUREAU", {"A1/ATELIER/Oui", "A2/BUREAU/Non"}, "ATELIER"},
                      CasSuppression{"PaireDUnAutreArticle",
                                     "A2",
                                     "BUREAU",
                                     {"A1/ATELIER/Oui", "A1/BUREAU/Non"},
                                     "ATELIER"}),
    [](const auto& cas) { return std::string(cas.param.nom); });

TEST_F(EtatsImputation, ADefaultPairNoLongerTheArticlesDefaultLeavesTheArticleAlone) {
    jeuDeBase();
    // A stale default pair: the article's default is another imputation by now.
    paire(QStringLiteral("A3"), QStringLiteral("ATELIER"), true);
    {
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(folders.data);
        t.open();
        ASSERT_TRUE(t.locate(QStringLiteral("CODE_ARTICLE"), {QStringLiteral("A3")}));
        t.edit();
        t.field("IMPUTATION").setAsString(QStringLiteral("BUREAU"));
        t.post();
    }
    ouvreEtats();
    surPaire(QStringLiteral("A3"), QStringLiteral("ATELIER"));
    presenter.expectQuestion(true);
    bouton("BitBtnSup")->click();
    EXPECT_FALSE(paires().contains(QStringLiteral("A3/ATELIER/Oui")));
    EXPECT_EQ(imputationDeLArticle(QStringLiteral("A3")), QStringLiteral("BUREAU"));
}

TEST_F(EtatsImputation, CancelToTheQuestionDeletesNothing) {
    jeuDeBase();
    ouvreEtats();
    surPaire(QStringLiteral("A1"), QStringLiteral("ATELIER"));
    presenter.expectQuestion(false);
    bouton("BitBtnSup")->click();
    EXPECT_EQ(paires(), (QStringList{"A1/ATELIER/Oui", "A1/BUREAU/Non", "A2/BUREAU/Non"}));
    EXPECT_EQ(imputationDeLArticle(QStringLiteral("A1")), QStringLiteral("ATELIER"));
}

// The article's correction refused by the store after the pair was deleted in the same unit:
// the deletion goes back too, and the user is told both.
TEST_F(EtatsImputation, AFaultWhileCorrectingTheArticleLeavesThePairAndTheArticleAsTheyWere) {
    jeuDeBase();
    ouvreEtats();
    surPaire(QStringLiteral("A1"), QStringLiteral("ATELIER"));
    data->TableArticle.beforePost = [](Table&) { throw StoreError(StoreError::Kind::General, QStringLiteral("panne")); };
    presenter.expectQuestion(true);
    bouton("BitBtnSup")->click();
    data->TableArticle.beforePost = nullptr;
    EXPECT_EQ(presenter.texts("erreur"),
              QStringList{kNonCorrigee + QLatin1Char('\n') + kNonSupprimee + QStringLiteral("\npanne")});
    EXPECT_EQ(paires(), (QStringList{"A1/ATELIER/Oui", "A1/BUREAU/Non", "A2/BUREAU/Non"}));
    EXPECT_EQ(imputationDeLArticle(QStringLiteral("A1")), QStringLiteral("ATELIER"));
    // The handles show the files again, nothing pending, the grid back on the pair.
    EXPECT_EQ(data->TableArticle.state(), Table::State::Browse);
    EXPECT_EQ(data->TableArtImput.state(), Table::State::Browse);
    EXPECT_EQ(pairesVues(), 3);
    EXPECT_EQ(data->TableArtImput.field("Article").asString(), QStringLiteral("A1"));
    EXPECT_EQ(data->TableArtImput.field("Imputation").asString(), QStringLiteral("ATELIER"));
    EXPECT_EQ(data->TableArticle.field("IMPUTATION").asString(), QStringLiteral("ATELIER"));

    // Once the fault is gone the same deletion lands whole.
    presenter.expectQuestion(true);
    bouton("BitBtnSup")->click();
    EXPECT_EQ(paires(), (QStringList{"A1/BUREAU/Non", "A2/BUREAU/Non"}));
    EXPECT_EQ(imputationDeLArticle(QStringLiteral("A1")), QString());
}

// The pair deleted by another workstation since the grid showed it.
TEST_F(EtatsImputation, APairGoneMeanwhileIsToldAndNothingElseChanges) {
    jeuDeBase();
    ouvreEtats();
    surPaire(QStringLiteral("A1"), QStringLiteral("ATELIER"));
    {
        store::Table t(*tables::byHandle(QStringLiteral("TableArtImput")));
        t.setFolder(folders.data);
        t.open();
        ASSERT_TRUE(t.locate(QStringLiteral("Article;Imputation"), {QStringLiteral("A1"), QStringLiteral("ATELIER")}));
        t.deleteRecord();
    }
    presenter.expectQuestion(true);
    bouton("BitBtnSup")->click();
    ASSERT_EQ(presenter.texts("erreur").size(), 1);
    EXPECT_TRUE(presenter.texts("erreur")[0].startsWith(kNonSupprimee + QLatin1Char('\n')))
        << presenter.texts("erreur")[0].toStdString();
    EXPECT_EQ(imputationDeLArticle(QStringLiteral("A1")), QStringLiteral("ATELIER"));
    EXPECT_EQ(paires(), (QStringList{"A1/BUREAU/Non", "A2/BUREAU/Non"}));
}

TEST_F(EtatsImputation, RefusedChangesAndPrintingGreyTheirButtons) {
    jeuDeBase();
    shell::etat().droits.setRefuse(users::Droit::AdModif, true);
    shell::etat().droits.setRefuse(users::Droit::AdImpression, true);
    ouvreEtats();
    EXPECT_EQ(navigateurEtats()->nombreBoutonsVisibles(), 5);
    EXPECT_FALSE(navigateurEtats()->boutonVisible(DBNavigator::Insert));
    EXPECT_FALSE(bouton("BitBtnSup")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnImprimer")->isEnabled());
    EXPECT_FALSE(bouton("BitBtnVoirImp")->isEnabled());
    EXPECT_TRUE(bouton("BitBtnFiltre")->isEnabled());
    bouton("BitBtnSup")->click();
    EXPECT_EQ(paires().size(), 3);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(EtatsImputation, TheCommandIsRefusedWithoutTheRightAndOpensOneWindowOnly) {
    jeuDeBase();
    donnees();
    shell::etat().droits.setRefuse(users::Droit::AdEtatStock, true);
    shell::commandes().ouvre(shell::Commande::EtatsStocks);
    EXPECT_EQ(cadre->findChild<TFormEtatsImputation*>(), nullptr);
    shell::etat().droits.setRefuse(users::Droit::AdEtatStock, false);
    ouvreEtats();
    shell::commandes().ouvre(shell::Commande::EtatsStocks);
    EXPECT_EQ(cadre->findChildren<TFormEtatsImputation*>().size(), 1);
    bouton("BitBtnAide")->click();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].toString().endsWith(QStringLiteral("help/html/etatsimput.htm"))) << urls[0].toString().toStdString();
}

} // namespace
