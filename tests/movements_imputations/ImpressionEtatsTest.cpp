// The stock states printed from "Etats des stocks par imputation": the template chosen by the pair
// order and the management type, one set of totals per imputation, each article counted once
// in the list by article, the article window closed before a print (not before a preview), the
// PDF written where no printer is, and the same totals from the command-line tool's preparation.
#include "tests/movements_imputations/ImputationsFixture.h"
#include "tests/support/Pdf.h"
#include "tools/bramvale-report/ContexteImpression.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>

namespace {

using namespace imputations;
using store::Table;

QString monnaie(double v) {
    return TDataModuleBramVale::TexteMonnaie(v);
}

// The article code and the last cell of every printed row that starts with one of the codes, in
// the order printed.
QStringList lignesArticles(const report::PagesEtat& p, const QStringList& codes) {
    QStringList r;
    for (int i = 0; i < static_cast<int>(p.pages.size()); ++i)
        for (const QStringList& rangee : p.lignesTexte(i))
            if (!rangee.isEmpty() && codes.contains(rangee.first())) r << rangee.first() + " " + rangee.last();
    return r;
}

// Every printed row that starts with one of the codes, in the order printed.
std::vector<QStringList> rangees(const report::PagesEtat& p, const QStringList& codes) {
    std::vector<QStringList> r;
    for (int i = 0; i < static_cast<int>(p.pages.size()); ++i)
        for (const QStringList& rangee : p.lignesTexte(i))
            if (!rangee.isEmpty() && codes.contains(rangee.first())) r.push_back(rangee);
    return r;
}

// The cell after a caption of the summary.
QString apres(const report::PagesEtat& p, const QString& libelle) {
    for (int i = 0; i < static_cast<int>(p.pages.size()); ++i)
        for (const QStringList& rangee : p.lignesTexte(i)) {
            const auto n = rangee.indexOf(libelle);
            if (n >= 0 && n + 1 < rangee.size()) return rangee[n + 1];
        }
    return {};
}

class ImpressionEtats : public ImputationsTest {
protected:
    // Three articles in two imputations; Y ends the first imputation and begins the second.
    //   X: 2 at 10 standard, 4 purchase; Y: 1 at 5 and 3; Z: 3 at 2 and 1.
    void jeuDeDeuxImputations() {
        imputation(QStringLiteral("ATELIER"), QStringLiteral("Atelier"));
        imputation(QStringLiteral("BUREAU"), QStringLiteral("Bureau"));
        article(QStringLiteral("X"), {{"QUANTITE", 2.0}, {"PRIX_STANDARD", 10.0}, {"PRIX_ACHAT", 4.0}});
        article(QStringLiteral("Y"), {{"QUANTITE", 1.0}, {"PRIX_STANDARD", 5.0}, {"PRIX_ACHAT", 3.0}});
        article(QStringLiteral("Z"), {{"QUANTITE", 3.0}, {"PRIX_STANDARD", 2.0}, {"PRIX_ACHAT", 1.0}});
        paire(QStringLiteral("X"), QStringLiteral("ATELIER"), true);
        paire(QStringLiteral("Y"), QStringLiteral("ATELIER"));
        paire(QStringLiteral("Y"), QStringLiteral("BUREAU"), true);
        paire(QStringLiteral("Z"), QStringLiteral("BUREAU"));
    }
    void cliqueTitre(int colonne) {
        emit etats<TDBColorGrid>("DBGrid1")->horizontalHeader()->sectionClicked(colonne);
    }
    // "&Voir Imp": the preview it opened.
    TApercuEtat* apercu() {
        bouton("BitBtnVoirImp")->click();
        const auto apercus = etats_->findChildren<TApercuEtat*>();
        return apercus.isEmpty() ? nullptr : apercus.last();
    }
    static QStringList codes() { return {"X", "Y", "Z"}; }
};

// The template of each pair order (by a click on a column title) and management type; whatever
// was printed, the window's view comes back as it was.
struct CasModele {
    const char* nom;
    int colonne; // -1: the order the window starts with
    int radioType;
    const char* modele;
};

void PrintTo(const CasModele& c, std::ostream* os) {
    *os << c.nom;
}

class ChoixModele : public ImpressionEtats, public ::testing::WithParamInterface<CasModele> {};

TEST_P(ChoixModele, ThePairOrderAndTheManagementTypeChooseTheTemplate) {
    const CasModele c = GetParam();
    jeuDeDeuxImputations();
    donnees().RadioType = c.radioType;
    ouvreEtats();
    if (c.colonne >= 0) cliqueTitre(c.colonne);
    surPaire(QStringLiteral("Y"), QStringLiteral("BUREAU"));
    const QString index = data->TableArtImput.indexName();
    const QStringList ordre = data->TableArtImput.indexFields();
    TApercuEtat* a = apercu();
    ASSERT_NE(a, nullptr) << presenter.texts().join(u'|').toStdString();
    EXPECT_EQ(QFileInfo(etat->etat.modele().fichier).fileName(), QString::fromLatin1(c.modele));
    EXPECT_TRUE(a->pages().texte().contains(QStringLiteral("Filtre : [Pas de filtre]")));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();

    // The print is over: the totals stop, the links of the print are gone, the window's own are
    // back, on the same pair and in the same order.
    EXPECT_FALSE(data->TotauxActifs);
    EXPECT_FALSE(data->TableArticle.autoCalcFields);
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    EXPECT_TRUE(data->FenetreEtatStockOuverte);
    EXPECT_EQ(data->TableArticle.master(), &data->TableArtImput);
    EXPECT_EQ(data->TableArtImput.master(), nullptr);
    EXPECT_EQ(data->TableImputation.master(), nullptr);
    for (Table* t : {&data->TableArticle, &data->TableArtImput, &data->TableImputation})
        EXPECT_FALSE(t->controlsDisabled());
    EXPECT_EQ(data->TableArtImput.indexName(), index);
    EXPECT_EQ(data->TableArtImput.indexFields(), ordre);
    EXPECT_EQ(data->TableArtImput.field("Article").asString(), QStringLiteral("Y"));
    EXPECT_EQ(data->TableArtImput.field("Imputation").asString(), QStringLiteral("BUREAU"));
    EXPECT_EQ(data->CodeCourant(), QStringLiteral("Y"));
    a->close();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ChoixModele,
    ::testing::Values(CasModele{"ImputationStandard", -1, 0, "EtatStkImput.frf"},
                      CasModele{"ImputationVente", -1, 1, "EtatStkImputTcc.frf"},
                      CasModele{"TitreImputationVente", 1, 1, "EtatStkImputTcc.frf"},
                      CasModele{"ArticleStandard", 0, 0, "EtatStkArt.frf"},
                      CasModele{"ArticleVente", 0, 1, "EtatStkArt.frf"},
                      CasModele{"ParDefautStandard", 2, 0, "EtatStkDefaut.frf"},
                      CasModele{"ParDefautVente", 2, 1, "EtatStkDefaut.frf"}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// By imputation, the standard total restarts with each imputation: the first imputation's last
// row holds its total, and the second counts its first article although the first imputation
// ended on the same article. The purchase total runs over the whole list.
TEST_F(ImpressionEtats, ByImputationEachImputationHasItsOwnTotals) {
    jeuDeDeuxImputations();
    ouvreEtats();
    TApercuEtat* a = apercu();
    ASSERT_NE(a, nullptr) << presenter.texts().join(u'|').toStdString();
    EXPECT_EQ(lignesArticles(a->pages(), codes()),
              (QStringList{"X " + monnaie(20), "Y " + monnaie(25), "Y " + monnaie(5), "Z " + monnaie(11)}));
    // Every row shows its article's values, the first of an imputation included: code, location,
    // default, quantity, purchase price, purchase value, standard price, standard value, total.
    EXPECT_EQ(rangees(a->pages(), codes()),
              (std::vector<QStringList>{
                  {"X", "L0", "Oui", "2,00", monnaie(4), monnaie(8), monnaie(10), monnaie(20), monnaie(20)},
                  {"Y", "L0", "Non", "1,00", monnaie(3), monnaie(3), monnaie(5), monnaie(5), monnaie(25)},
                  {"Y", "L0", "Oui", "1,00", monnaie(3), monnaie(3), monnaie(5), monnaie(5), monnaie(5)},
                  {"Z", "L0", "Non", "3,00", monnaie(1), monnaie(3), monnaie(2), monnaie(6), monnaie(11)}}));
    EXPECT_EQ(apres(a->pages(), QStringLiteral("Valeur du stock au prix d'achat")), monnaie(8 + 3 + 3 + 3));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    a->close();
}

// The query narrows the pairs printed.
TEST_F(ImpressionEtats, TheQueryInForceIsPrintedAndNarrowsThePairs) {
    jeuDeDeuxImputations();
    ouvreEtats();
    requete(QStringLiteral("Imputation = 'BUREAU'"));
    bouton("BitBtnFiltre")->click();
    TApercuEtat* a = apercu();
    ASSERT_NE(a, nullptr) << presenter.texts().join(u'|').toStdString();
    EXPECT_EQ(lignesArticles(a->pages(), codes()), (QStringList{"Y " + monnaie(5), "Z " + monnaie(11)}));
    EXPECT_TRUE(a->pages().texte().contains(QStringLiteral("Filtre : Imputation = 'BUREAU'")));
    EXPECT_EQ(data->FiltreFenetreEtatStock, QStringLiteral("Imputation = 'BUREAU'"));
    // The window's filter is still in force afterwards.
    EXPECT_EQ(data->TableArtImput.recordCount(), 2);
    a->close();
}

// By article, every article is counted once, and the totals run over the whole list whatever
// imputation its pairs lead to.
TEST_F(ImpressionEtats, ByArticleEveryArticleIsCountedOnce) {
    jeuDeDeuxImputations();
    ouvreEtats();
    cliqueTitre(0);
    TApercuEtat* a = apercu();
    ASSERT_NE(a, nullptr) << presenter.texts().join(u'|').toStdString();
    EXPECT_EQ(apres(a->pages(), QStringLiteral("Valeur du stock au prix d'achat")), monnaie(8 + 3 + 3));
    EXPECT_EQ(apres(a->pages(), QStringLiteral("Valeur du stock au prix pondéré")), monnaie(2 + 1 + 3));
    EXPECT_EQ(apres(a->pages(), QStringLiteral("Valeur du stock au prix standard")), monnaie(20 + 5 + 6));
    a->close();
}

TEST_F(ImpressionEtats, PrintingClosesTheArticleWindowPreviewingLeavesItOpen) {
    SAUTE_SI_IMPRIMANTE();
    jeuDeDeuxImputations();
    ouvreEtats();
    ASSERT_TRUE(shell::commandes().ouvre(shell::Commande::Articles));
    QPointer<QWidget> articles = cadre->findChild<QWidget*>(QStringLiteral("FenetreArticles"));
    ASSERT_TRUE(articles);
    active(etats_);
    ASSERT_TRUE(data->FenetreEtatStockOuverte);

    TApercuEtat* a = apercu();
    ASSERT_NE(a, nullptr) << presenter.texts().join(u'|').toStdString();
    a->close();
    laisseFaire();
    EXPECT_TRUE(articles);
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Articles));

    bouton("BitBtnImprimer")->click();
    laisseFaire();
    EXPECT_FALSE(articles);
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Articles));
    EXPECT_EQ(testsupport::pdfsImprimes(folders.data).size(), 1);
    // Still the active window, on its own view.
    EXPECT_TRUE(etats_->estActive());
    EXPECT_TRUE(data->FenetreEtatStockOuverte);
    EXPECT_EQ(data->TableArticle.master(), &data->TableArtImput);
    for (const QString& t : presenter.texts("erreur"))
        ADD_FAILURE() << t.toStdString();
}

// Printed on paper where there is a printer, into a PDF here: one total per imputation.
TEST_F(ImpressionEtats, ThePdfByImputationShowsATotalPerImputation) {
    SAUTE_SI_IMPRIMANTE();
    jeuDeDeuxImputations();
    ouvreEtats();
    bouton("BitBtnImprimer")->click();
    EXPECT_TRUE(presenter.texts("erreur").isEmpty()) << presenter.texts().join(u'|').toStdString();
    const QStringList pdfs = testsupport::pdfsImprimes(folders.data);
    ASSERT_EQ(pdfs.size(), 1);
    auto blancs = [](QString s) {
        s.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
        return s;
    };
    const QString texte = blancs(testsupport::textePdf(folders.data, pdfs.first()));
    EXPECT_TRUE(texte.contains(QStringLiteral("Imputation : ATELIER")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Imputation : BUREAU")));
    // Each article row shows its standard value and ends with the running standard total of its
    // imputation.
    QStringList lignes;
    for (const QString& ligne : texte.split(QLatin1Char('\n'))) {
        const QStringList cases = ligne.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
        if (cases.size() > 2 && codes().contains(cases.first()))
            lignes << cases.first() + " " + cases[cases.size() - 2] + " " + cases.last();
    }
    EXPECT_EQ(lignes, (QStringList{"X " + blancs(monnaie(20)) + " " + blancs(monnaie(20)),
                                   "Y " + blancs(monnaie(5)) + " " + blancs(monnaie(25)),
                                   "Y " + blancs(monnaie(5)) + " " + blancs(monnaie(5)),
                                   "Z " + blancs(monnaie(6)) + " " + blancs(monnaie(11))}))
        << texte.toStdString();
}

// The printing tool prepares the template as the window does: the same totals per imputation.
TEST_F(ImpressionEtats, TheToolsPreparationGivesTheWindowsTotals) {
    jeuDeDeuxImputations();
    TDataModuleBramVale dm(folders.program);
    ASSERT_TRUE(dm.tablesOuvertes());
    reportsource::SourceBramvale src(dm);
    report::Etat e(src);
    contexte::prepare(dm, contexte::Fenetre::Automatique, QStringLiteral("\\EtatStkImput.frf"));
    ASSERT_TRUE(e.charge(QStringLiteral("\\EtatStkImput.frf")));
    const auto pages = e.prepare();
    ASSERT_TRUE(pages) << presenter.texts().join(u'|').toStdString();
    EXPECT_EQ(lignesArticles(*pages, codes()),
              (QStringList{"X " + monnaie(20), "Y " + monnaie(25), "Y " + monnaie(5), "Z " + monnaie(11)}));
    EXPECT_TRUE(pages->texte().contains(QStringLiteral("Filtre : [Pas de filtre]")));
}

} // namespace
