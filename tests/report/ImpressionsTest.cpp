/*
 * Prints shipped templates and templates written inline as JSON through the ImpressionTest
 * fixture, then checks the texts, their order and their amounts, formatted as the data module
 * formats money. Records go straight into the table files before the data module opens.
 * Parameterized cases cover the supplier block and price switches of the order template, and
 * templates that must be refused. Two tests run the command-line renderer, and external tools read
 * back the barcodes of a rendered page and the text of a PDF.
 */
#include "tests/report/ImpressionFixture.h"

#include "core/report/Rendu.h"
#include "tests/support/Paths.h"
#include "tests/support/RunProgram.h"

#include <QImage>
#include <QProcess>

#include <algorithm>

using essai::ajoute;
using essai::article;

namespace {

// One history movement, with the given price used as both purchase and weighted price, all on one
// fixed date.
essai::Valeurs mouvement(const char* code, const char* genre, double quantite, double prix) {
    return {{"Code_article", code},
            {"Mouvement", QString::fromUtf8(genre)},
            {"Quantite", quantite},
            {"Prix_achat", prix},
            {"Prix_Pondere", prix},
            {"Date_Mouvement", QDate(2026, 3, 2)}};
}

// Index of the first text at or after depuis that contains t, or -1 when none does; it matches a
// substring, so an amount can sit inside a longer text.
int position(const QStringList& textes, const QString& t, int depuis = 0) {
    for (int i = depuis; i < textes.size(); ++i)
        if (textes[i].contains(t)) return i;
    return -1;
}

} // namespace

// The filter leaves A and B, worth 10 × 2 + 3 × 1.5 = 24.5; with C's 7 × 100 added, the total
// would be 724.5.
TEST_F(ImpressionTest, StockListPrintsThePurchaseValueTotalOfTheFilteredArticles) {
    ajoute(folders.data, "TableArticle", article("A", {{"QUANTITE", 10.0}, {"PRIX_ACHAT", 2.0}}));
    ajoute(folders.data, "TableArticle", article("B", {{"QUANTITE", 3.0}, {"PRIX_ACHAT", 1.5}}));
    ajoute(folders.data, "TableArticle", article("C", {{"QUANTITE", 7.0}, {"PRIX_ACHAT", 100.0}}));
    data().TableArticle.setFilter(QStringLiteral("CODE_ARTICLE <> 'C'"));
    data().TableArticle.setFiltered(true);

    const auto pages = imprime(QStringLiteral("\\ListArtAchat.frf"));
    ASSERT_TRUE(pages) << presenter.texts().join('\n').toStdString();
    const QStringList t = textes(*pages);
    EXPECT_TRUE(t.contains(monnaie(24.5))) << t.join('|').toStdString();
    EXPECT_FALSE(t.contains(monnaie(724.5)));
    EXPECT_GE(position(t, QStringLiteral("Page 1 / 1")), 0);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(ImpressionTest, HistoryStatisticsCloseEachGroupWithItsOwnTotals) {
    // A enters 10 at 2 (20) and leaves 3 at 2 (6); B enters 5 at 1 (5) and gets +Entrée 4 at 0.5
    // (2).
    ajoute(folders.data, "TableHistorique", mouvement("A", "Entrée", 10, 2.0));
    ajoute(folders.data, "TableHistorique", mouvement("B", "Entrée", 5, 1.0));
    ajoute(folders.data, "TableHistorique", mouvement("A", "Sortie", 3, 2.0));
    ajoute(folders.data, "TableHistorique", mouvement("B", "+Entrée", 4, 0.5));

    const auto pages = imprime(QStringLiteral("\\HistCode_articleStat.frf"));
    ASSERT_TRUE(pages) << presenter.texts().join('\n').toStdString();
    const QStringList t = textes(*pages);
    // A's footer holds its exit, counted when the walk left A's last record, before B starts.
    const int entreeA = position(t, monnaie(20));
    const int sortieA = position(t, monnaie(6));
    const int entreeB = position(t, monnaie(5));
    const int plusEntreeB = position(t, monnaie(2));
    ASSERT_GE(entreeA, 0) << t.join('|').toStdString();
    ASSERT_GE(sortieA, 0) << t.join('|').toStdString();
    ASSERT_GE(entreeB, 0) << t.join('|').toStdString();
    ASSERT_GE(plusEntreeB, 0) << t.join('|').toStdString();
    EXPECT_LT(sortieA, entreeB);
    EXPECT_LT(entreeA, entreeB);
    // Each footer names its own group, printed though the walk is already on the next one.
    const int piedA = t.indexOf(QStringLiteral("Totaux : A"));
    ASSERT_GE(piedA, 0) << t.join('|').toStdString();
    EXPECT_LT(piedA, entreeB);
    EXPECT_GT(t.indexOf(QStringLiteral("Totaux : B")), entreeB);
    // No total ever mixes the two articles.
    EXPECT_FALSE(t.contains(monnaie(25)));
    EXPECT_FALSE(t.contains(monnaie(11)));
}

// One order print case: the supplier chosen, whether prices are wanted, and whether the address
// and the price are expected in the output.
struct CasCommande {
    const char* nom;
    QString fournisseur; // chosen in the orders window
    bool prix;
    bool adresseImprimee;
    bool prixImprime;
};

class CommandesTest : public ImpressionTest, public ::testing::WithParamInterface<CasCommande> {};

// One supplier and one article at 2.75, with one line waiting to be sent.
TEST_P(CommandesTest, SupplierBlockAndPricesFollowTheChoices) {
    const CasCommande& c = GetParam();
    ajoute(folders.data, "TableFournisseur",
           {{"NOM", "WURTH"}, {"ADRESSE", "12 RUE DES FORGES"}, {"CODEPOSTAL", "21000"}, {"VILLE", "DIJON"}});
    ajoute(folders.data, "TableArticle", article("A", {{"FOURNISSEUR", "WURTH"}, {"PRIX_ACHAT", 2.75}}));
    ajoute(folders.data, "TableEnCours",
           {{"Article", "A"}, {"QteCmd", 4.0}, {"Fournisseur", "WURTH"}, {"Cmd_a_Envoyer", "OUI"}});
    // The context is prepared first and the choices are set after it, and construit is used rather
    // than imprime, so the preparation cannot overwrite them.
    contexte::prepare(data(), contexte::Fenetre::Commandes, QStringLiteral("\\CdeFourPasAdr2.frf"));
    data().EnTete.imprimerPrix = c.prix;
    data().FournisseurChoisi = c.fournisseur;
    // Places the supplier table on its only record.
    data().TableFournisseur.first();

    const auto pages = construit(QStringLiteral("\\CdeFourPasAdr2.frf"));
    ASSERT_TRUE(pages) << presenter.texts().join('\n').toStdString();
    const QStringList t = textes(*pages);
    EXPECT_EQ(position(t, QStringLiteral("12 RUE DES FORGES")) >= 0, c.adresseImprimee) << t.join('|').toStdString();
    EXPECT_EQ(t.contains(monnaie(2.75)), c.prixImprime) << t.join('|').toStdString();
    if (!c.prix) {
        // With prices off, the test expects a zero amount to appear.
        EXPECT_TRUE(t.contains(monnaie(0))) << t.join('|').toStdString();
    }
}

// A named supplier prints its address; "(Tous)" and an empty choice do not. The price appears only
// when prices are wanted and a supplier is chosen or "(Tous)" is.
INSTANTIATE_TEST_SUITE_P(Commandes, CommandesTest,
                         ::testing::Values(CasCommande{"UnFournisseurAvecPrix", "WURTH", true, true, true},
                                           CasCommande{"UnFournisseurSansPrix", "WURTH", false, true, false},
                                           CasCommande{"TousAvecPrix", "(Tous)", true, false, true},
                                           CasCommande{"AucunSansPrix", "", false, false, false}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

TEST_F(ImpressionTest, InvoicePrintsTheVatBreakdownOfItsLines) {
    ajoute(folders.data, "TableClients", {{"NOM", "GARAGE MOREAU"}, {"CODE", "C1"}, {"VILLE", "BEAUNE"}});
    ajoute(folders.data, "TableFactures",
           {{"NumFacture", 1}, {"Client", "GARAGE MOREAU"}, {"CodeClient", "C1"}, {"Remise", 10.0},
            {"DateEmission", QDate(2026, 12, 1)}, {"Mention", "Payable à 30 jours"}});
    ajoute(folders.data, "TableDetFactures",
           {{"NumFacture", 1}, {"Reference", "A"}, {"Designation", "Foret 6"}, {"Qte", 1.0}, {"PrixHT", 100.0},
            {"Tva", 20.0}});
    ajoute(folders.data, "TableDetFactures",
           {{"NumFacture", 1}, {"Reference", "B"}, {"Designation", "Foret 8"}, {"Qte", 2.0}, {"PrixHT", 25.0},
            {"Tva", 20.0}});
    data().TableClients.first();
    data().TableFactures.first();

    const auto pages = imprime(QStringLiteral("\\facture.frf"));
    ASSERT_TRUE(pages) << presenter.texts().join('\n').toStdString();
    const QStringList t = textes(*pages);
    EXPECT_EQ(data().TableCalculTVA.recordCount(), 1);
    for (double v : {135.0, 162.0, 27.0, 15.0})
        EXPECT_TRUE(t.contains(monnaie(v))) << v << " " << t.join('|').toStdString();
    // The breakdown row and the totals both show the amount before VAT.
    EXPECT_GE(t.count(monnaie(135)), 2) << t.join('|').toStdString();
    EXPECT_GE(position(t, QStringLiteral("Payable à 30 jours")), 0);
    EXPECT_GE(position(t, QStringLiteral("Foret 8")), 0);
}

// The capitalised name follows the company switch and prints nothing while it is off; the
// lowercase name prints the company either way.
TEST_F(ImpressionTest, LetterheadNamesAreCaseSensitiveAndFollowTheCompanySwitch) {
    data().FenetreFactureOuverte = true;
    data().FenetreCommandesActive = true;
    data().EnTete.societe = QStringLiteral("OUTILLAGE DUPONT");
    data().EnTete.imprimerSociete = false;
    const QByteArray modele = R"({"format": "bramvale-etat", "version": 1, "bandes": [
        {"type": "titre", "hauteur": 20, "objets": [
            {"type": "texte", "x": 0, "y": 0, "l": 80, "h": 6, "texte": "<[Societe]>"},
            {"type": "texte", "x": 0, "y": 8, "l": 80, "h": 6, "texte": "<[societe]>"}]}]})";
    auto pages = construitTexte(modele);
    ASSERT_TRUE(pages) << presenter.texts().join('\n').toStdString();
    EXPECT_EQ(textes(*pages), (QStringList{QStringLiteral("<>"), QStringLiteral("<OUTILLAGE DUPONT>")}));

    data().EnTete.imprimerSociete = true;
    pages = construitTexte(modele);
    ASSERT_TRUE(pages);
    EXPECT_EQ(textes(*pages),
              (QStringList{QStringLiteral("<OUTILLAGE DUPONT>"), QStringLiteral("<OUTILLAGE DUPONT>")}));
}

TEST_F(ImpressionTest, BarcodesOfAListReadBackFromTheRenderedPage) {
    // Three articles give three data rows, each drawing its code as a barcode.
    for (const char* code : {"ART-0001", "PLQ-42", "Z9"})
        ajoute(folders.data, "TableArticle", article(QString::fromLatin1(code)));
    const QByteArray modele = R"({"format": "bramvale-etat", "version": 1, "bandes": [
        {"type": "donnees", "liaison": "frDBDataSetArticle", "hauteur": 30, "objets": [
            {"type": "codebarre", "x": 10, "y": 2, "l": 70, "h": 22,
             "texte": "[frDBDataSetArticle.\"CODE_ARTICLE\"]"}]}]})";
    const auto pages = construitTexte(modele);
    ASSERT_TRUE(pages) << presenter.texts().join('\n').toStdString();
    ASSERT_EQ(pages->pages.size(), 1u);
    const QString png = folders.root.file(QStringLiteral("codes.png"));
    // Rendered at 300 dots per inch and saved as PNG for the external barcode reader.
    ASSERT_TRUE(report::imagePage(*pages, 0, 300).save(png));
    const ProgramResult r = runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
    // The reader's raw output gives one code per line; it is sorted so the order of detection does
    // not matter.
    QStringList lus = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lus.sort();
    EXPECT_EQ(lus, (QStringList{QStringLiteral("ART-0001"), QStringLiteral("PLQ-42"), QStringLiteral("Z9")}));
}

TEST_F(ImpressionTest, CommandLineRendererWritesAPdfWhoseTextReadsBack) {
    ajoute(folders.data, "TableFournisseur", {{"NOM", "WURTH"}, {"VILLE", "DIJON"}});
    ajoute(folders.data, "TableFournisseur", {{"NOM", "FACOM"}, {"VILLE", "MORANGIS"}});
    const QString pdf = folders.root.file(QStringLiteral("fournisseurs.pdf"));
    // The renderer takes the data folder, the template name, and --pdf with the output path; exit
    // code 0 means success.
    const ProgramResult r = runProgram(binPath("bramvale-report"),
                                       {folders.data, QStringLiteral("fournisseurs.frf"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Extracts the PDF's text, keeping its layout, to standard output.
    const ProgramResult texte = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_EQ(texte.code, 0) << texte.err.toStdString();
    for (const char* attendu : {"WURTH", "FACOM", "MORANGIS", "Page 1 / 1"})
        EXPECT_TRUE(texte.out.contains(QString::fromLatin1(attendu))) << attendu << "\n" << texte.out.toStdString();
}

// The template stops in the middle of a band. The renderer must exit with 1, name the file on its
// error output, and write no PDF.
TEST_F(ImpressionTest, CommandLineRendererRefusesABrokenTemplateAndWritesNothing) {
    QFile f(folders.data + QStringLiteral("/casse.frf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"format": "bramvale-etat", "version": 1, "bandes": [ {"type": "titre", )");
    f.close();
    const QString pdf = folders.root.file(QStringLiteral("casse.pdf"));
    const ProgramResult r = runProgram(binPath("bramvale-report"),
                                       {folders.data, QStringLiteral("casse.frf"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("casse.frf"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

// One faulty template: the JSON it holds and the text its message must contain.
struct CasModeleFautif {
    const char* nom;
    const char* json;
    const char* attendu; // in the message, beside the template's name
};

class ModeleFautifTest : public ImpressionTest, public ::testing::WithParamInterface<CasModeleFautif> {};

// Loading the written file fails, leaves nothing loaded, and shows one message naming the file and
// the faulty place.
TEST_P(ModeleFautifTest, IsRefusedWithAMessageNamingThePlace) {
    const auto& c = GetParam();
    const QString chemin = folders.data + QStringLiteral("/fautif.frf");
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.json);
    f.close();
    report::Etat etat(source());
    EXPECT_FALSE(etat.charge(QStringLiteral("\\fautif.frf")));
    EXPECT_FALSE(etat.estCharge());
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].contains(QStringLiteral("fautif.frf"))) << erreurs[0].toStdString();
    EXPECT_TRUE(erreurs[0].contains(QString::fromUtf8(c.attendu))) << erreurs[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Modeles, ModeleFautifTest,
    ::testing::Values(
        CasModeleFautif{"Tronque", "{\"format\": \"bramvale-etat\",\n \"version\": 1,\n \"bandes\": [", "ligne 3"},
        CasModeleFautif{"LiaisonInconnue",
                        R"({"format": "bramvale-etat", "version": 1, "bandes": [
                           {"type": "donnees", "liaison": "frDBDataSetRien", "hauteur": 5, "objets": []}]})",
                        "frDBDataSetRien"},
        CasModeleFautif{"ChampInconnu",
                        R"({"format": "bramvale-etat", "version": 1, "bandes": [
                           {"type": "titre", "hauteur": 5, "objets": [
                             {"type": "texte", "x": 0, "y": 0, "l": 10, "h": 5,
                              "texte": "[frDBDataSetFourn.\"NOMBRE\"]"}]}]})",
                        "NOMBRE"},
        CasModeleFautif{"VariableInconnue",
                        R"({"format": "bramvale-etat", "version": 1, "bandes": [
                           {"type": "titre", "hauteur": 5, "objets": [
                             {"type": "texte", "x": 0, "y": 0, "l": 10, "h": 5, "texte": "[SOCIETE]"}]}]})",
                        "SOCIETE"}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// The template file is removed. Refusing the question leaves it missing and unloaded; accepting
// copies it back from the shipped folder, and the copy prints the location's designation.
TEST_F(ImpressionTest, MissingTemplateIsPutBackFromTheShippedCopyOnlyWhenAsked) {
    ajoute(folders.data, "TableLieu", {{"Lieu", "A1"}, {"Designation", "Armoire 1"}});
    QFile::remove(folders.data + QStringLiteral("/lieu.frf"));
    {
        // This Etat is destroyed at the end of its block, before the second attempt begins.
        report::Etat etat(source());
        presenter.expectQuestion(false);
        EXPECT_FALSE(etat.charge(QStringLiteral("\\lieu.frf")));
        EXPECT_FALSE(QFile::exists(folders.data + QStringLiteral("/lieu.frf")));
    }
    report::Etat etat(source());
    presenter.expectQuestion(true);
    ASSERT_TRUE(etat.charge(QStringLiteral("\\lieu.frf")));
    EXPECT_TRUE(QFile::exists(folders.data + QStringLiteral("/lieu.frf")));
    const auto pages = etat.prepare();
    ASSERT_TRUE(pages);
    EXPECT_GE(position(textes(*pages), QStringLiteral("Armoire 1")), 0);
}

TEST_F(ImpressionTest, ArticlePictureThatIsNotAJpegFallsBackWithoutACrash) {
    const QString faux = folders.data + QStringLiteral("/faux.jpg");
    QFile f(faux);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of one repeated value, which make no picture at all, saved under a .jpg name.
    f.write(QByteArray(4096, '\x7f'));
    f.close();
    ajoute(folders.data, "TableArticle", article("A", {{"FichierImage", faux}}));

    const auto pages = imprime(QStringLiteral("\\ListArtAchatImg.frf"));
    ASSERT_TRUE(pages) << presenter.texts().join('\n').toStdString();
    // No "PasImage.jpg" in the program folder: the message, once for the article's picture.
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(erreurs.size(), 1) << erreurs.join('\n').toStdString();
    EXPECT_TRUE(erreurs[0].contains(QStringLiteral("PasImage.jpg")));
}
