// The three printing runs on a data folder: which labels they draw, in which order and cells,
// with which prices, what they refuse before drawing anything, and what they leave as it was.
#include "tests/labels_print/EtiquettesFixture.h"
#include "tests/support/Pdf.h"
#include "tests/support/PresenterNote.h"

#include "core/shell/EtatProgramme.h"
#include "core/types/NumberFormat.h"

#include <QFile>

#include <numeric>

using etiquettes::EntreeListe;
using etiquettes::Options;
using lecture::Origine;

namespace {

// The article codes of the labels, in drawing order (the small text beside the barcode).
QStringList codesImprimes(const report::PagesEtat& pages) {
    // For each label, the single text drawn at (15, 16) from its origin, minus its last character;
    // "?" when there is none or more than one.
    QStringList r;
    for (const Origine& o : lecture::origines(pages)) {
        const QStringList t = lecture::textesA(pages, o, QPointF(15, 16));
        r << (t.size() == 1 ? t[0].chopped(1) : QStringLiteral("?"));
    }
    return r;
}

// Formats through the same money formatting as the labels, so the expected text follows its
// decimal separator and currency sign.
QString montant(double valeur, int decimales) {
    return numberformat::money(*Money::fromDouble(valeur), decimales);
}

// The price text at (35, 39) from the chosen label's origin; at() throws when there are fewer
// labels. A count in angle brackets shows in the failure when the text is missing or doubled.
QString lignePrix(const report::PagesEtat& pages, int etiquette = 0) {
    const QStringList t =
        lecture::textesA(pages, lecture::origines(pages).at(static_cast<size_t>(etiquette)), QPointF(35, 39));
    return t.size() == 1 ? t[0] : QStringLiteral("<%1 lignes>").arg(t.size());
}

class ImprEtiqDialogueTest : public EtiquettesTest {};

// Three articles, four labels each, from column 1 row 1: each article's labels come together, in
// the order the codes were given, not in table order.
TEST_F(ImprEtiqDialogueTest, EachArticleGetsItsLabelsTogetherInSelectionOrder) {
    for (const char* c : {"A", "B", "C"})
        article(QString::fromLatin1(c));
    recommandation(QStringLiteral("Port des gants obligatoire"));
    const report::PagesEtat pages = etiquettes::ImprimeEtiquettes(
        data(), options(), 1, 1, 4, {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(codesImprimes(pages), QString("C C C C A A A A B B B B").split(' '));
    ASSERT_EQ(pages.pages.size(), 1u);
    // With three columns, the twelfth label sits in the third column of the fourth row of the
    // first page.
    EXPECT_EQ(lecture::origines(pages)[11], (Origine{0, QPointF(130, 111)}));
    // The sixth label, the second of A, carries the table's recommendation, as each label does.
    EXPECT_EQ(lecture::textesA(pages, lecture::origines(pages)[5], QPointF(7, 43)),
              QStringList{QStringLiteral("Port des gants obligatoire")});
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join('\n').toStdString();
}

// The weighted price 0.12345 prints with two decimals, as 0,12.
TEST_F(ImprEtiqDialogueTest, TheLabelShowsTheArticleWithItsPriceInTwoDecimals) {
    article(QStringLiteral("VIS-8"), {{"DESIGNATION", "Vis TH M8 x 30"},
                                      {"LIEU", "B04"},
                                      {"REFERENCE", "VTH-830"},
                                      {"Famille", "VISSERIE"},
                                      {"PRIX_PONDERE", 0.12345},
                                      {"PRIX_ACHAT", 2.0}});
    Options o = options();
    const report::PagesEtat pages =
        etiquettes::ImprimeEtiquettes(data(), o, 1, 1, 1, {QStringLiteral("VIS-8")});
    const Origine premiere{0, QPointF(0, 0)};
    EXPECT_EQ(lecture::textesA(pages, premiere, QPointF(7, 25)),
              QStringList{QStringLiteral("Vis TH M8 x 30")});
    // The location is drawn with a trailing space.
    EXPECT_EQ(lecture::textesA(pages, premiere, QPointF(13, 29)), QStringList{QStringLiteral("B04 ")});
    EXPECT_EQ(lecture::textesA(pages, premiere, QPointF(7, 36)), QStringList{QStringLiteral("Réf: VTH-830")});
    EXPECT_EQ(lecture::textesA(pages, premiere, QPointF(7, 39)),
              QStringList{QStringLiteral("Fam: VISSERIE")});
    EXPECT_EQ(lignePrix(pages), QStringLiteral("Prix pondéré: ") + montant(0.12, 2));
    EXPECT_TRUE(lignePrix(pages).startsWith(QStringLiteral("Prix pondéré: 0,12")))
        << lignePrix(pages).toStdString();
    EXPECT_FALSE(lignePrix(pages).contains(QStringLiteral("0,123")));
    // Print choice 1 switches the line to the purchase price, 2.00.
    o.record.choixImpression = 1;
    EXPECT_EQ(lignePrix(etiquettes::ImprimeEtiquettes(data(), o, 1, 1, 1, {QStringLiteral("VIS-8")})),
              QStringLiteral("Prix achat: ") + montant(2, 2));
    // No recommendation in the table: nothing is drawn for it.
    EXPECT_TRUE(lecture::textesA(pages, premiere, QPointF(7, 43)).isEmpty());
}

// Print choice 3 is PRIX_ACHAT / SUBDIVISION × COEFFICIENT = 10 / 2 × 1 = 5; with RadioType 1,
// choice 4 adds the 20 % VAT: 5 + 1 = 6.
TEST_F(ImprEtiqDialogueTest, TheCalculatedPricesFollowTheArticleRules) {
    article(QStringLiteral("A"),
            {{"PRIX_ACHAT", 10.0}, {"SUBDIVISION", 2.0}, {"COEFFICIENT", 1.0}, {"TVA", 20.0}});
    Options o = options();
    o.record.choixImpression = 3;
    EXPECT_EQ(lignePrix(etiquettes::ImprimeEtiquettes(data(), o, 1, 1, 1, {QStringLiteral("A")})),
              QStringLiteral("Prix HT: ") + montant(5, 2));
    // With standard prices there is no price with VAT: the caption prints without an amount.
    o.record.choixImpression = 4;
    data().RadioType = 0;
    EXPECT_EQ(lignePrix(etiquettes::ImprimeEtiquettes(data(), o, 1, 1, 1, {QStringLiteral("A")})),
              QStringLiteral("Prix TTC: "));
    data().RadioType = 1;
    EXPECT_EQ(lignePrix(etiquettes::ImprimeEtiquettes(data(), o, 1, 1, 1, {QStringLiteral("A")})),
              QStringLiteral("Prix TTC: ") + montant(6, 2));
}

// The unknown code takes no cell and shows no message: from column 2, C lands at x 65 and A at x
// 130. The module's shared article table stays on B and sends no Scrolled event, which the
// observer counts.
TEST_F(ImprEtiqDialogueTest, AnArticleNotFoundIsSkippedAndTheSharedArticleTableDoesNotMove) {
    for (const char* c : {"A", "B", "C"})
        article(QString::fromLatin1(c));
    store::Table& a = data().TableArticle;
    ASSERT_TRUE(a.locate(QStringLiteral("CODE_ARTICLE"), {QStringLiteral("B")}));
    int mouvements = 0;
    const int id = a.addObserver([&](store::Table::Event e) {
        if (e == store::Table::Event::Scrolled) ++mouvements;
    });
    const report::PagesEtat pages = etiquettes::ImprimeEtiquettes(
        data(), options(), 2, 1, 1, {QStringLiteral("C"), QStringLiteral("DISPARU"), QStringLiteral("A")});
    a.removeObserver(id);
    EXPECT_EQ(codesImprimes(pages), QString("C A").split(' '));
    EXPECT_EQ(lecture::origines(pages), (std::vector<Origine>{{0, QPointF(65, 0)}, {0, QPointF(130, 0)}}));
    EXPECT_EQ(a.field(QStringLiteral("CODE_ARTICLE")).asString(), QStringLiteral("B"));
    EXPECT_EQ(mouvements, 0);
    EXPECT_TRUE(presenter.shown.empty());
}

// Two articles × two labels = 4 labels, five steps each, numbered 1 to 20 without a gap.
TEST_F(ImprEtiqDialogueTest, ProgressGoesFiveStepsPerLabelWithThePrintFlagUp) {
    article(QStringLiteral("A"));
    article(QStringLiteral("B"));
    // The flag starts down, so finding it up in every callback shows the run raised it, and
    // finding it down afterwards shows the run lowered it.
    shell::etat().ImpressionEnCours = false;
    std::vector<int> pas;
    bool drapeau = true;
    etiquettes::ImprimeEtiquettes(data(), options(), 1, 1, 2, {QStringLiteral("A"), QStringLiteral("B")},
                                  [&](int k) {
                                      pas.push_back(k);
                                      drapeau = drapeau && shell::etat().ImpressionEnCours;
                                  });
    std::vector<int> attendu(20);
    std::iota(attendu.begin(), attendu.end(), 1);
    EXPECT_EQ(pas, attendu);
    EXPECT_TRUE(drapeau);
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
}

// One refused run: the start column and row, the label count, and the one error message expected.
struct CasRefus {
    const char* nom;
    int colonne, rang, n;
    const char* message;
};

class ImprEtiqDialogueRefusTest : public EtiquettesTest, public ::testing::WithParamInterface<CasRefus> {};

// A bad start or count is refused before anything is drawn, with exactly that error.
TEST_P(ImprEtiqDialogueRefusTest, ABadStartOrCountPrintsNothingAndSaysWhy) {
    article(QStringLiteral("A"));
    const CasRefus& c = GetParam();
    const report::PagesEtat pages =
        etiquettes::ImprimeEtiquettes(data(), options(), c.colonne, c.rang, c.n, {QStringLiteral("A")});
    EXPECT_TRUE(pages.pages.empty());
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{QString::fromUtf8(c.message)});
}

// The bounds checked: count 1 to 200, start column 1 to 3, start row 1 to 7; each case is one step
// outside.
INSTANTIATE_TEST_SUITE_P(
    Cas, ImprEtiqDialogueRefusTest,
    ::testing::Values(
        CasRefus{"Zero", 1, 1, 0, "Le nombre d'étiquettes doit être compris entre 1 et 200."},
        CasRefus{"DeuxCentUn", 1, 1, 201, "Le nombre d'étiquettes doit être compris entre 1 et 200."},
        CasRefus{"Colonne", 4, 1, 1, "L'étiquette horizontale de départ doit être comprise entre 1 et 3."},
        CasRefus{"Rangee", 1, 8, 1, "L'étiquette verticale de départ doit être comprise entre 1 et 7."}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// One code that cannot be encoded refuses the whole run, so even A, given before it, is not drawn.
// The message starts with the quoted code and a line break, followed by more text.
TEST_F(ImprEtiqDialogueTest, OneCodeThatCannotBeABarcodeStopsTheWholeRunBeforeAnythingIsDrawn) {
    article(QStringLiteral("A"));
    article(QStringLiteral("ÉTAU-12"));
    article(QStringLiteral("B"));
    const QStringList codes{QStringLiteral("A"), QStringLiteral("ÉTAU-12"), QStringLiteral("B")};
    EXPECT_TRUE(etiquettes::ImprimeEtiquettes(data(), options(), 1, 1, 2, codes).pages.empty());
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].startsWith(
        QStringLiteral("Le code \"ÉTAU-12\" ne peut pas être imprimé en code à barres.\n")))
        << erreurs[0].toStdString();

    // As bold text the same code prints.
    presenter.shown.clear();
    // With codeBarre off, the codes print as text and all three labels are drawn.
    Options texte = options();
    texte.record.codeBarre = false;
    EXPECT_EQ(codesImprimes(etiquettes::ImprimeEtiquettes(data(), texte, 1, 1, 1, codes)).size(), 3);
    EXPECT_TRUE(presenter.shown.empty());
}

// At 300 dpi with a barcode module of 6, a ten-W location does not fit as a barcode and the run is
// refused with the location named; with codeBarreLieu off the same article prints on one page.
TEST_F(ImprEtiqDialogueTest, ALocationTooWideForTheLabelIsRefusedOnlyWhenItPrintsAsABarcode) {
    article(QStringLiteral("A"), {{"LIEU", "WWWWWWWWWW"}});
    Options o = options(300);
    o.record.moduleCodeBarre = 6;
    EXPECT_TRUE(etiquettes::ImprimeEtiquettes(data(), o, 1, 1, 1, {QStringLiteral("A")}).pages.empty());
    ASSERT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_TRUE(
        presenter.texts(QStringLiteral("erreur"))[0].startsWith(QStringLiteral("Le code \"WWWWWWWWWW\"")));
    presenter.shown.clear();
    o.record.codeBarreLieu = false;
    EXPECT_EQ(etiquettes::ImprimeEtiquettes(data(), o, 1, 1, 1, {QStringLiteral("A")}).pages.size(), 1u);
    EXPECT_TRUE(presenter.shown.empty());
}

class ImprEtiqListeTest : public EtiquettesTest {};

// The missing article takes no cell: A's two labels sit at x 0 and 65 and B follows at 130, each
// with its entry's own recommendation.
TEST_F(ImprEtiqListeTest, AnEntryWhoseArticleIsGoneUsesNoCell) {
    article(QStringLiteral("A"));
    article(QStringLiteral("B"));
    const std::vector<EntreeListe> entrees{{QStringLiteral("A"), 2, QStringLiteral("Fragile")},
                                           {QStringLiteral("DISPARU"), 3, QString()},
                                           {QStringLiteral("B"), 1, QStringLiteral("Lourd")}};
    const report::PagesEtat pages = etiquettes::ImprimeEtiquettesListe(data(), options(), 1, 1, entrees);
    EXPECT_EQ(codesImprimes(pages), QString("A A B").split(' '));
    EXPECT_EQ(lecture::origines(pages),
              (std::vector<Origine>{{0, QPointF(0, 0)}, {0, QPointF(65, 0)}, {0, QPointF(130, 0)}}));
    // Each entry prints its own recommendation.
    EXPECT_EQ(lecture::textesA(pages, {0, QPointF(65, 0)}, QPointF(7, 43)),
              QStringList{QStringLiteral("Fragile")});
    EXPECT_EQ(lecture::textesA(pages, {0, QPointF(130, 0)}, QPointF(7, 43)),
              QStringList{QStringLiteral("Lourd")});
    EXPECT_TRUE(presenter.shown.empty());
}

// One price choice: the print choice, the caption, the expected amount, and its digits as they
// should read with three decimals.
struct CasPrixListe {
    const char* nom;
    int choix;
    const char* legende;
    double montant;
    const char* chiffres; // the amount as it reads
};

class ImprEtiqListePrixTest : public EtiquettesTest, public ::testing::WithParamInterface<CasPrixListe> {};

// The list run prints prices with three decimals and ends them with €; RadioType 1 gives the VAT
// price an amount.
TEST_P(ImprEtiqListePrixTest, PricesPrintWithThreeDecimals) {
    article(QStringLiteral("A"), {{"PRIX_PONDERE", 1.23456},
                                  {"PRIX_ACHAT", 10.0},
                                  {"PRIX_STANDARD", 7.5},
                                  {"SUBDIVISION", 4.0},
                                  {"COEFFICIENT", 1.0},
                                  {"TVA", 20.0}});
    // Price type 1, so that choice 4 prints an amount with VAT instead of a bare caption.
    data().RadioType = 1;
    Options o = options();
    o.record.choixImpression = GetParam().choix;
    const report::PagesEtat pages =
        etiquettes::ImprimeEtiquettesListe(data(), o, 1, 1, {{QStringLiteral("A"), 1, QString()}});
    const QString ligne = lignePrix(pages);
    EXPECT_EQ(ligne, QString::fromUtf8(GetParam().legende) + montant(GetParam().montant, 3));
    EXPECT_TRUE(ligne.contains(QString::fromUtf8(GetParam().chiffres))) << ligne.toStdString();
    EXPECT_TRUE(ligne.endsWith(QStringLiteral("€"))) << ligne.toStdString();
}

// HT: 10 / 4 x 1 = 2.5; TTC: 2.5 + 20 % = 3.
INSTANTIATE_TEST_SUITE_P(Choix, ImprEtiqListePrixTest,
                         ::testing::Values(CasPrixListe{"Pondere", 0, "Prix pondéré: ", 1.2346, "1,235"},
                                           CasPrixListe{"Achat", 1, "Prix achat: ", 10, "10,000"},
                                           CasPrixListe{"Standard", 2, "Prix Standard: ", 7.5, "7,500"},
                                           CasPrixListe{"HT", 3, "Prix HT: ", 2.5, "2,500"},
                                           CasPrixListe{"TTC", 4, "Prix TTC: ", 3, "3,000"}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

// The list run uses the module's search table but restores its index and record, and leaves it
// closed when it found it closed.
TEST_F(ImprEtiqListeTest, TheSearchCursorIsLeftAsItWasFound) {
    for (const char* c : {"A", "B", "C"})
        article(QString::fromLatin1(c));
    store::Table& r = data().TableRechercheArticle;
    const std::vector<EntreeListe> entrees{{QStringLiteral("C"), 1, QString()},
                                           {QStringLiteral("A"), 1, QString()}};
    // Open on its reference order and a record: back there afterwards.
    r.setIndexName(QStringLiteral("RefConstruc"));
    r.first();
    r.next();
    const QString avant = r.field(QStringLiteral("CODE_ARTICLE")).asString();
    EXPECT_EQ(codesImprimes(etiquettes::ImprimeEtiquettesListe(data(), options(), 1, 1, entrees)),
              QString("C A").split(' '));
    EXPECT_EQ(r.indexName(), QStringLiteral("RefConstruc"));
    EXPECT_EQ(r.field(QStringLiteral("CODE_ARTICLE")).asString(), avant);
    // Closed: closed again.
    r.close();
    etiquettes::ImprimeEtiquettesListe(data(), options(), 1, 1, entrees);
    EXPECT_FALSE(r.isOpen());
}

// A bad count on the second entry stops the whole run, so A, listed first, is not drawn either;
// the message names the article and the count asked.
TEST_F(ImprEtiqListeTest, AnEntryAskingForACountOutOfRangeStopsTheRun) {
    article(QStringLiteral("A"));
    article(QStringLiteral("B"));
    for (int n : {0, 201, 255}) {
        presenter.shown.clear();
        const report::PagesEtat pages = etiquettes::ImprimeEtiquettesListe(
            data(), options(), 1, 1,
            {{QStringLiteral("A"), 1, QString()}, {QStringLiteral("B"), n, QString()}});
        EXPECT_TRUE(pages.pages.empty()) << n;
        EXPECT_EQ(
            presenter.texts(QStringLiteral("erreur")),
            QStringList{QStringLiteral("L'article \"B\" demande %1 étiquette(s) : le nombre d'étiquettes "
                                       "doit être compris entre 1 et 200.")
                            .arg(n)});
    }
}

class ImprEtiqArrivageTest : public EtiquettesTest {};

// The reception run prints the article under the module's cursor, B, three times from column 3 row
// 7: the last cell of the first page, then the first two cells of a second page. Its grid sits at
// 66 mm columns, not 65. The recommendation comes from the argument, and progress is 3 × 5 = 15
// steps.
TEST_F(ImprEtiqArrivageTest, PrintsTheCurrentArticleOnTheReceptionGrid) {
    article(QStringLiteral("A"));
    article(QStringLiteral("B"), {{"DESIGNATION", "Foret HSS 6 mm"}, {"PRIX_PONDERE", 3.5}});
    ASSERT_TRUE(data().TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {QStringLiteral("B")}));
    std::vector<int> pas;
    const report::PagesEtat pages = etiquettes::ImprimeEtiquettesArrivage(
        data(), options(), 3, 7, 3, QStringLiteral("Ne pas stocker en hauteur"),
        [&](int k) { pas.push_back(k); });
    ASSERT_EQ(pages.pages.size(), 2u);
    EXPECT_EQ(lecture::origines(pages),
              (std::vector<Origine>{{0, QPointF(132, 228)}, {1, QPointF(0, 0)}, {1, QPointF(66, 0)}}));
    EXPECT_EQ(codesImprimes(pages), QString("B B B").split(' '));
    EXPECT_EQ(lecture::textesA(pages, {1, QPointF(66, 0)}, QPointF(7, 25)),
              QStringList{QStringLiteral("Foret HSS 6 mm")});
    EXPECT_EQ(lecture::textesA(pages, {1, QPointF(66, 0)}, QPointF(7, 43)),
              QStringList{QStringLiteral("Ne pas stocker en hauteur")});
    EXPECT_EQ(lignePrix(pages, 2), QStringLiteral("Prix pondéré: ") + montant(3.5, 2));
    EXPECT_EQ(pas.size(), 15u);
    EXPECT_TRUE(presenter.shown.empty());
}

// On an empty article table first() leaves no current article, so the run shows the data error.
TEST_F(ImprEtiqArrivageTest, WithoutACurrentArticleItSaysSoAndPrintsNothing) {
    data().TableArticle.first();
    EXPECT_TRUE(etiquettes::ImprimeEtiquettesArrivage(data(), options(), 1, 1, 2, QString()).pages.empty());
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("Problème avec les données articles.")});
}

// The reception run keeps the same 1 to 200 count bound.
TEST_F(ImprEtiqArrivageTest, TheCountIsOneToTwoHundredToo) {
    article(QStringLiteral("A"));
    data().TableArticle.first();
    EXPECT_TRUE(etiquettes::ImprimeEtiquettesArrivage(data(), options(), 1, 1, 201, QString()).pages.empty());
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("Le nombre d'étiquettes doit être compris entre 1 et 200.")});
}

class ImprEtiqOptionsTest : public EtiquettesTest {};

// Options written to the data folder are read back as they were written, and the run without
// options reads them: the row-2 origin moves 3 right and 2 up to (3, 35), and with codeBarre off
// no barcode is drawn.
TEST_F(ImprEtiqOptionsTest, TheRunsReadTheOptionsOfTheDataFolder) {
    article(QStringLiteral("A"));
    settings::OptEtiq4 r;
    r.decalageHorizontal = 3;
    r.decalageVertical = -2;
    r.codeBarre = false;
    settings::ecrireOptEtiq4(folders.data, r);
    // Only messages from reading the options count from here.
    presenter.shown.clear();
    const etiquettes::Options o = etiquettes::LitOptionsEtiq(folders.data, 600);
    EXPECT_EQ(o.record, r);
    EXPECT_EQ(o.dpi, 600);
    const report::PagesEtat pages = etiquettes::ImprimeEtiquettes(data(), 1, 2, 1, {QStringLiteral("A")});
    EXPECT_EQ(lecture::origines(pages), (std::vector<Origine>{{0, QPointF(3, 35)}}));
    EXPECT_TRUE(lecture::codesBarres(pages).empty());
    EXPECT_TRUE(presenter.shown.empty());
}

// A missing file yields the defaults with one info message and is written back; a five-byte file
// yields the defaults with one error.
TEST_F(ImprEtiqOptionsTest, AMissingFileIsRecreatedAndADamagedOneFallsBackToTheDefaults) {
    etiquettes::Options o = etiquettes::LitOptionsEtiq(folders.data, 300);
    EXPECT_EQ(o.record, settings::OptEtiq4{});
    EXPECT_EQ(o.dpi, 300);
    EXPECT_EQ(presenter.texts(QStringLiteral("info")).size(), 1);
    EXPECT_TRUE(QFile::exists(folders.data + QStringLiteral("/OptEtiq4.dta")));

    QFile f(folders.data + QStringLiteral("/OptEtiq4.dta"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("court");
    f.close();
    presenter.shown.clear();
    o = etiquettes::LitOptionsEtiq(folders.data, 600);
    EXPECT_EQ(o.record, settings::OptEtiq4{});
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
}

TEST_F(ImprEtiqOptionsTest, PrintingNoPageSaysNothingMore) {
    // An empty page model prints nothing and shows no message.
    EXPECT_FALSE(etiquettes::imprime(report::PagesEtat{}, nullptr, folders.data));
    EXPECT_TRUE(presenter.shown.empty());
}

// Catches the print-busy flag at the moment the print tells where it went.
class PresentateurDrapeau final : public PresenterNote {
public:
    // Installs itself as the presenter and puts the previous one back when destroyed, so it must
    // live no longer than the test that made it.
    PresentateurDrapeau() : avant_(&presenter()) { setPresenter(this); }
    ~PresentateurDrapeau() override { setPresenter(avant_); }
    // The flag is sampled at the moment of the message, so true means printing was still flagged
    // when the print reported where it went.
    void showMessage(Message kind, const QString& texte) override {
        PresenterNote::showMessage(kind, texte);
        drapeau = shell::etat().ImpressionEnCours;
    }

    bool drapeau = false;

private:
    Presenter* avant_;
};

TEST_F(ImprEtiqOptionsTest, WithoutAPrinterTheLabelsGoToAPdfInThePrintsFolderUnderThePrintFlag) {
    SAUTE_SI_IMPRIMANTE();
    // The program-folder variable is saved and put back before any check, so a failing check
    // cannot leave it pointing at this test's folder.
    const QByteArray ancien = qgetenv("BRAMVALE_PROGRAM_DIR");
    qputenv("BRAMVALE_PROGRAM_DIR", folders.program.toLocal8Bit());
    shell::etat().ImpressionEnCours = false;
    // A sheet built directly with one label for code A, from the first cell, with no data module
    // involved.
    etiquettes::Planche p(options(), etiquettes::kGrilleEtiquettes, 1, 1);
    etiquettes::TexteEtiquette t;
    t.code = QStringLiteral("A");
    p.ajoute(t);
    bool imprime = false;
    PresentateurDrapeau espion;
    imprime = etiquettes::imprime(p.pages(), nullptr, folders.data);
    if (ancien.isEmpty())
        qunsetenv("BRAMVALE_PROGRAM_DIR");
    else
        qputenv("BRAMVALE_PROGRAM_DIR", ancien);
    EXPECT_TRUE(imprime);
    EXPECT_TRUE(espion.drapeau);
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    const QStringList pdfs = testsupport::pdfsImprimes(folders.data);
    ASSERT_EQ(pdfs.size(), 1);
    // The PDF name is checked only by its prefix.
    EXPECT_TRUE(pdfs[0].startsWith(QStringLiteral("Impression étiquette(s) 20"))) << pdfs[0].toStdString();
}

} // namespace
