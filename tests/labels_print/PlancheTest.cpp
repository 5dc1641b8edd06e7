// The layout of labels on the sheet: the grids, the start cell, the shifts, the drawing of one
// label, the fitting and splitting of long texts, the sheet estimate and the checks.
#include "tests/labels_print/EtiquettesFixture.h"

#include "core/report/Polices.h"

#include <QFontMetricsF>
#include <QImage>

using etiquettes::Grille;
using etiquettes::Options;
using etiquettes::Planche;
using etiquettes::TexteEtiquette;
using lecture::Origine;

namespace {

// Only the resolution is set; every other option keeps its default, which includes both barcodes.
Options pdf() {
    Options o;
    o.dpi = etiquettes::kDpiPdf;
    return o;
}

// Every field is filled, so each part of a label is drawn and can be found by its position.
TexteEtiquette etiquette(const QString& code = QStringLiteral("ART-1")) {
    TexteEtiquette t;
    t.code = code;
    t.designation = QStringLiteral("Clé mixte 17 mm");
    t.lieu = QStringLiteral("A01");
    t.prix = QStringLiteral("12,50 €");
    t.reference = QStringLiteral("REF-17");
    t.famille = QStringLiteral("OUTILS");
    t.recommandation = QStringLiteral("Port des gants obligatoire");
    return t;
}

// Starts at a 1-based column and row and adds n labels coded ART-1 to ART-n, then hands back the
// pages.
report::PagesEtat planche(const Options& o, Grille g, int colonne, int rang, int n) {
    Planche p(o, g, colonne, rang);
    for (int i = 0; i < n; ++i)
        p.ajoute(etiquette(QStringLiteral("ART-%1").arg(i + 1)));
    return p.prendPages();
}

// The origin of every cell of a sheet, row by row.
std::vector<Origine> feuille(Grille g, int page) {
    std::vector<Origine> r;
    for (int rang = 0; rang < etiquettes::kRangs; ++rang)
        for (int colonne = 0; colonne < etiquettes::kColonnes; ++colonne)
            r.push_back({page, QPointF(g.largeur * colonne, g.hauteur * rang)});
    return r;
}

struct CasGrille {
    const char* nom;
    Grille grille;
};

class ImprEtiqGrilleTest : public ::testing::TestWithParam<CasGrille> {};

TEST_P(ImprEtiqGrilleTest, AFullSheetFillsEveryCellRowByRowOnOnePage) {
    const Grille g = GetParam().grille;
    const report::PagesEtat pages = planche(pdf(), g, 1, 1, 21);
    // 21 labels from the first cell fill the sheet exactly, and no empty page may follow.
    ASSERT_EQ(pages.pages.size(), 1u) << "a run ending on a full sheet leaves no blank page";
    EXPECT_EQ(lecture::origines(pages), feuille(g, 0));
    EXPECT_EQ(pages.titre, QStringLiteral("Impression étiquette(s)"));
    // A4 portrait, in millimetres.
    EXPECT_EQ(pages.pages[0].taille, QSizeF(210, 297));
}

TEST_P(ImprEtiqGrilleTest, EachStartCellIsTheFirstLabelsOrigin) {
    const Grille g = GetParam().grille;
    // The start cell (colonne, rang), counted from 1, has its origin at ((colonne - 1) * largeur,
    // (rang - 1) * hauteur).
    for (int rang = 1; rang <= etiquettes::kRangs; ++rang)
        for (int colonne = 1; colonne <= etiquettes::kColonnes; ++colonne) {
            const auto o = lecture::origines(planche(pdf(), g, colonne, rang, 1));
            ASSERT_EQ(o.size(), 1u);
            EXPECT_EQ(o[0], (Origine{0, QPointF(g.largeur * (colonne - 1), g.hauteur * (rang - 1))}))
                << "column " << colonne << ", row " << rang;
        }
}

TEST_P(ImprEtiqGrilleTest, StartingOnTheLastCellPutsTheSecondLabelOnANewPage) {
    const Grille g = GetParam().grille;
    // Column 3, row 7 is the last cell, so the second label goes to the first cell of page 1.
    const report::PagesEtat pages = planche(pdf(), g, 3, 7, 2);
    ASSERT_EQ(pages.pages.size(), 2u);
    EXPECT_EQ(lecture::origines(pages),
              (std::vector<Origine>{{0, QPointF(2 * g.largeur, 6 * g.hauteur)}, {1, QPointF(0, 0)}}));
}

TEST_P(ImprEtiqGrilleTest, TheTwentySecondLabelOpensTheSecondSheet) {
    const Grille g = GetParam().grille;
    // From the first cell, label index 20 is the last cell of page 0 and index 21 is the first
    // cell of page 1.
    const auto o = lecture::origines(planche(pdf(), g, 1, 1, 23));
    ASSERT_EQ(o.size(), 23u);
    EXPECT_EQ(o[20], (Origine{0, QPointF(2 * g.largeur, 6 * g.hauteur)}));
    EXPECT_EQ(o[21], (Origine{1, QPointF(0, 0)}));
    EXPECT_EQ(o[22], (Origine{1, QPointF(g.largeur, 0)}));
}

INSTANTIATE_TEST_SUITE_P(Grilles, ImprEtiqGrilleTest,
                         ::testing::Values(CasGrille{"Dialogue", etiquettes::kGrilleEtiquettes},
                                           CasGrille{"Arrivage", etiquettes::kGrilleArrivage}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

TEST(ImprEtiqPlancheTest, TheShiftsMoveEveryPrimitiveOfEveryLabel) {
    Options decale = pdf();
    decale.record.decalageHorizontal = 3;
    decale.record.decalageVertical = -2;
    const report::PagesEtat sans = planche(pdf(), etiquettes::kGrilleEtiquettes, 2, 7, 3);
    const report::PagesEtat avec = planche(decale, etiquettes::kGrilleEtiquettes, 2, 7, 3);
    ASSERT_EQ(sans.pages.size(), 2u);
    ASSERT_EQ(avec.pages.size(), sans.pages.size());
    // Reads the top-left corner of a primitive. Anything that is not text is taken as a barcode;
    // any other alternative would throw std::bad_variant_access and fail the test.
    auto coin = [](const report::Primitive& p) {
        if (const auto* t = std::get_if<report::PrimTexte>(&p)) return t->rect.topLeft();
        return std::get<report::PrimCodeBarre>(p).rect.topLeft();
    };
    for (size_t page = 0; page < sans.pages.size(); ++page) {
        const auto& a = sans.pages[page].primitives;
        const auto& b = avec.pages[page].primitives;
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            // Every primitive of both pages, texts and barcodes alike, is moved by exactly the
            // shift: +3 mm across and -2 mm down.
            const QPointF d = coin(b[i]) - coin(a[i]);
            EXPECT_NEAR(d.x(), 3, 1e-9);
            EXPECT_NEAR(d.y(), -2, 1e-9);
        }
    }
    // Column 2, row 1 on the dialog grid is at (65, 0), so the shifted corner is (65 + 3, 0 - 2) =
    // (68, -2).
    Planche p(decale, etiquettes::kGrilleEtiquettes, 2, 1);
    EXPECT_EQ(p.x(), 68);
    EXPECT_EQ(p.y(), -2);
}

TEST(ImprEtiqPlancheTest, OneLabelIsDrawnWhereItsPartsBelong) {
    const report::PagesEtat pages = planche(pdf(), etiquettes::kGrilleEtiquettes, 2, 3, 1);
    // Column 2, row 3 on the dialog grid: 65 mm across and 2 * 37 = 74 mm down, which also fixes
    // that grid's cells at 65 by 37 mm.
    const Origine o{0, QPointF(65, 74)};
    // The texts lecture::textesA reports at a point given relative to this label's origin.
    auto a = [&](double dx, double dy) { return lecture::textesA(pages, o, QPointF(dx, dy)); };
    EXPECT_EQ(a(7, 15), QStringList{QStringLiteral("Art:")});
    EXPECT_EQ(a(15, 16), QStringList{QStringLiteral("ART-1 ")});
    EXPECT_EQ(a(7, 25), QStringList{QStringLiteral("Clé mixte 17 mm")});
    EXPECT_EQ(a(7, 28), QStringList{QStringLiteral("Lieu: ")});
    EXPECT_EQ(a(13, 29), QStringList{QStringLiteral("A01 ")});
    EXPECT_EQ(a(35, 39), QStringList{QStringLiteral("Prix pondéré: 12,50 €")});
    EXPECT_EQ(a(7, 36), QStringList{QStringLiteral("Réf: REF-17")});
    EXPECT_EQ(a(7, 39), QStringList{QStringLiteral("Fam: OUTILS")});
    EXPECT_EQ(a(7, 43), QStringList{QStringLiteral("Port des gants obligatoire")});

    // The code and the location as Code 128 symbols whose first bar is at their corner: the box
    // holds the quiet zones, ten modules of 4 dots at 600 dpi each side.
    const auto codes = lecture::codesBarres(pages);
    ASSERT_EQ(codes.size(), 2u);
    // 4 dots at 600 dpi is 0.1693 mm per module.
    const double module = 4 * 25.4 / 600;
    EXPECT_EQ(codes[0]->donnees, QStringLiteral("ART-1"));
    // The box begins one quiet zone of 10 modules (1.69 mm) before the first bar, which falls 11
    // mm into the cell for the code and 13 mm in for the location.
    EXPECT_NEAR(codes[0]->rect.left() + 10 * module, 65 + 11, 1e-9);
    EXPECT_NEAR(codes[0]->rect.top(), 74 + 17, 1e-9);
    // 77 dots at 600 dpi, about 3.26 mm tall.
    EXPECT_NEAR(codes[0]->rect.height(), 77 * 25.4 / 600, 1e-9);
    // "ART-1": start, five characters, check (11 modules each) and stop (13).
    EXPECT_NEAR(codes[0]->rect.width(), (11 * 7 + 13 + 20) * module, 0.01);
    EXPECT_FALSE(codes[0]->lisible);
    EXPECT_EQ(codes[1]->donnees, QStringLiteral("A01"));
    EXPECT_NEAR(codes[1]->rect.left() + 10 * module, 65 + 13, 1e-9);
    EXPECT_NEAR(codes[1]->rect.top(), 74 + 29, 1e-9);
}

TEST(ImprEtiqPlancheTest, TheFontsAreThoseOfTheLabel) {
    const report::PagesEtat pages = planche(pdf(), etiquettes::kGrilleEtiquettes, 1, 1, 1);
    // Returns the font of the first text drawn with exactly this content. If there is none, it
    // reports a failure and returns a default Police, so the later checks fail instead of stopping
    // the test.
    auto police = [&](const QString& texte) {
        for (const auto& t : lecture::textes(pages))
            if (t.texte == texte) return t.police;
        ADD_FAILURE() << texte.toStdString() << " not drawn";
        return report::Police{};
    };
    const report::Police art = police(QStringLiteral("Art:"));
    EXPECT_EQ(art.nom, QStringLiteral("Arial"));
    EXPECT_EQ(art.taille, 7);
    EXPECT_FALSE(art.gras || art.italique || art.souligne);
    EXPECT_EQ(police(QStringLiteral("ART-1 ")).taille, 5);
    const report::Police designation = police(QStringLiteral("Clé mixte 17 mm"));
    EXPECT_EQ(designation.taille, 7);
    EXPECT_TRUE(designation.italique);
    EXPECT_EQ(police(QStringLiteral("Réf: REF-17")).taille, 6);
    const report::Police recommandation = police(QStringLiteral("Port des gants obligatoire"));
    EXPECT_EQ(recommandation.taille, 8);
    EXPECT_TRUE(recommandation.gras);
    EXPECT_TRUE(recommandation.souligne);
    EXPECT_EQ(recommandation.couleur, QColor(255, 0, 0));
    EXPECT_EQ(art.couleur, QColor(0, 0, 0));
}

TEST(ImprEtiqPlancheTest, WithoutTheBarcodeTheCodeIsBoldTextAndTheLocationBarcodeOptionDoesNothing) {
    Options o = pdf();
    o.record.codeBarre = false;
    o.record.codeBarreLieu = true;
    // Two labels, so that the second one, at column 2 with origin (65, 0), is read.
    const report::PagesEtat pages = planche(o, etiquettes::kGrilleEtiquettes, 1, 1, 2);
    EXPECT_TRUE(lecture::codesBarres(pages).empty());
    const Origine deuxieme{0, QPointF(65, 0)};
    // Without its barcode, the code becomes a bold 10-point text at (13, 17) from the label's
    // origin.
    const QStringList code = lecture::textesA(pages, deuxieme, QPointF(13, 17));
    EXPECT_EQ(code, QStringList{QStringLiteral("ART-2")});
    for (const auto& t : lecture::textes(pages))
        if (t.texte == QLatin1String("ART-2")) {
            EXPECT_TRUE(t.police.gras);
            EXPECT_EQ(t.police.taille, 10);
        }
    // Even with codeBarreLieu set, the location is printed as a single "Lieu: A01" text at (7,
    // 29), and no separate "Lieu: " caption is left at (7, 28).
    EXPECT_EQ(lecture::textesA(pages, deuxieme, QPointF(7, 29)), QStringList{QStringLiteral("Lieu: A01")});
    EXPECT_TRUE(lecture::textesA(pages, deuxieme, QPointF(7, 28)).isEmpty());
}

TEST(ImprEtiqPlancheTest, WithoutTheLocationBarcodeTheLocationIsText) {
    Options o = pdf();
    o.record.codeBarreLieu = false;
    const report::PagesEtat pages = planche(o, etiquettes::kGrilleEtiquettes, 1, 1, 1);
    const auto codes = lecture::codesBarres(pages);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]->donnees, QStringLiteral("ART-1"));
    EXPECT_EQ(lecture::textesA(pages, {0, QPointF(0, 0)}, QPointF(7, 29)),
              QStringList{QStringLiteral("Lieu: A01")});
}

struct CasPrix {
    const char* nom;
    int choix;
    bool motPrix;
    const char* ligne; // nullptr: no price line
};

class ImprEtiqLignePrixTest : public ::testing::TestWithParam<CasPrix> {};

TEST_P(ImprEtiqLignePrixTest, IsTheCaptionOfTheChoiceFollowedByThePrice) {
    Options o = pdf();
    o.record.choixImpression = GetParam().choix;
    o.record.motPrix = GetParam().motPrix;
    const report::PagesEtat pages = planche(o, etiquettes::kGrilleEtiquettes, 1, 1, 1);
    // The price line is read at (35, 39), the same place as in the full label.
    const QStringList ligne = lecture::textesA(pages, {0, QPointF(0, 0)}, QPointF(35, 39));
    if (!GetParam().ligne)
        EXPECT_TRUE(ligne.isEmpty()) << ligne.join('|').toStdString();
    else
        EXPECT_EQ(ligne, QStringList{QString::fromUtf8(GetParam().ligne)});
}

// Choices 0 to 4 pick the caption. With motPrix, the caption becomes "Prix:" with no space,
// whatever the choice. Choice 5 and an unknown choice such as 9 print no price line at all.
INSTANTIATE_TEST_SUITE_P(Choix, ImprEtiqLignePrixTest,
                         ::testing::Values(CasPrix{"Pondere", 0, false, "Prix pondéré: 12,50 €"},
                                           CasPrix{"Achat", 1, false, "Prix achat: 12,50 €"},
                                           CasPrix{"Standard", 2, false, "Prix Standard: 12,50 €"},
                                           CasPrix{"HT", 3, false, "Prix HT: 12,50 €"},
                                           CasPrix{"TTC", 4, false, "Prix TTC: 12,50 €"},
                                           CasPrix{"MotPrix", 1, true, "Prix:12,50 €"},
                                           CasPrix{"MotPrixTTC", 4, true, "Prix:12,50 €"},
                                           CasPrix{"PasDePrix", 5, false, nullptr},
                                           CasPrix{"PasDePrixMotPrix", 5, true, nullptr},
                                           CasPrix{"ChoixInconnu", 9, false, nullptr}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

TEST(ImprEtiqPlancheTest, WithoutTheRecommendationOptionNothingIsDrawnBelowTheFamily) {
    Options o = pdf();
    o.record.imprimerRecommandation = false;
    const report::PagesEtat pages = planche(o, etiquettes::kGrilleEtiquettes, 1, 1, 1);
    // The recommendation normally sits near 43 mm, so with the option off every text must start
    // above 40 mm.
    for (const auto& t : lecture::textes(pages))
        EXPECT_LT(t.position.y(), 40) << t.texte.toStdString();
}

TEST(ImprEtiqPlancheTest, ALongDesignationAndALongRecommendationAreSplitOnTwoLines) {
    TexteEtiquette t = etiquette();
    t.designation = QStringLiteral("MEULEUSE D'ANGLE 2300 W AVEC DISQUE DIAMANT 230 MM");
    t.recommandation = QStringLiteral("Produit inflammable, tenir éloigné de toute flamme et de la chaleur");
    Planche p(pdf(), etiquettes::kGrilleEtiquettes, 1, 1);
    p.ajoute(t);
    const report::PagesEtat pages = p.prendPages();
    const Origine o{0, QPointF(0, 0)};
    // Nothing is left where a single line would go; the two halves sit at 23 and 26 mm for the
    // designation and at 42 and 45 mm for the recommendation.
    EXPECT_TRUE(lecture::textesA(pages, o, QPointF(7, 25)).isEmpty());
    // 50 characters: the first blank at position 25 or after is the 29th character.
    EXPECT_EQ(lecture::textesA(pages, o, QPointF(7, 23)),
              QStringList{QStringLiteral("MEULEUSE D'ANGLE 2300 W AVEC ")});
    EXPECT_EQ(lecture::textesA(pages, o, QPointF(7, 26)),
              QStringList{QStringLiteral("DISQUE DIAMANT 230 MM")});
    EXPECT_TRUE(lecture::textesA(pages, o, QPointF(7, 43)).isEmpty());
    EXPECT_EQ(lecture::textesA(pages, o, QPointF(7, 42)),
              QStringList{QStringLiteral("Produit inflammable, tenir éloigné ")});
    EXPECT_EQ(lecture::textesA(pages, o, QPointF(7, 45)),
              QStringList{QStringLiteral("de toute flamme et de la chaleur")});
}

struct CasCoupe {
    const char* nom;
    const char* texte;
    const char* premiere;
    const char* seconde;
};

class ImprEtiqCoupeTest : public ::testing::TestWithParam<CasCoupe> {};

TEST_P(ImprEtiqCoupeTest, SplitsAfterTheFirstBlankFromTheMiddleElseAtTheMiddle) {
    EXPECT_EQ(etiquettes::coupeEnDeux(QString::fromUtf8(GetParam().texte)),
              (QStringList{QString::fromUtf8(GetParam().premiere), QString::fromUtf8(GetParam().seconde)}));
}

// A text of length n is cut after the first blank at 1-based position n / 2 or later, otherwise
// after n / 2 characters. "ABC DEFG" has n = 8 and its blank is 4th, so "ABC " stays first. In "AB
// CDEFG" the blank is 3rd, so the cut falls after 4 characters. "ABCDEFG" gives 7 / 2 = 3
// characters first. In "ABCDEFG " the blank is 8th, which leaves an empty second half.
INSTANTIATE_TEST_SUITE_P(
    Textes, ImprEtiqCoupeTest,
    ::testing::Values(CasCoupe{"BlancApresLeMilieu", "Disque à tronçonner Ø230", "Disque à tronçonner ",
                               "Ø230"},
                      CasCoupe{"BlancAuMilieu", "ABC DEFG", "ABC ", "DEFG"},
                      CasCoupe{"BlancAvantLeMilieuSeulement", "AB CDEFG", "AB C", "DEFG"},
                      CasCoupe{"SansBlanc", "ABCDEFGHIJ", "ABCDE", "FGHIJ"},
                      CasCoupe{"LongueurImpaire", "ABCDEFG", "ABC", "DEFG"},
                      CasCoupe{"BlancFinal", "ABCDEFG ", "ABCDEFG ", ""}, CasCoupe{"Vide", "", "", ""}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// The longest run of "i" of the label font whose printed width is at most `mm`, measured as
// printed, and that width.
std::pair<QString, double> texteJusque(double mm, const report::Police& police) {
    // The metrics are taken against a 1200 dpi image and turned into mm with 25.4 / 1200, so the
    // widths are those of the printed text rather than of the screen.
    QImage fine(1, 1, QImage::Format_RGB32);
    fine.setDotsPerMeterX(qRound(1200 / 0.0254));
    fine.setDotsPerMeterY(qRound(1200 / 0.0254));
    const QFontMetricsF m(report::policeQt(police), &fine);
    auto largeur = [&](const QString& t) { return m.horizontalAdvance(t) * 25.4 / 1200; };
    QString s;
    // Adds one "i" at a time and stops just before the width would exceed mm, so the returned
    // width is at most mm.
    while (largeur(s + QLatin1Char('i')) <= mm)
        s += QLatin1Char('i');
    return {s, largeur(s)};
}

TEST(ImprEtiqAjustementTest, ATextFitsUpToSixAndAHalfCentimetres) {
    report::Police designation;
    designation.taille = 7;
    designation.italique = true;
    EXPECT_TRUE(etiquettes::tientSurUneLigne(QStringLiteral("Clé mixte 17 mm"), designation));
    // Up to 6.5 cm the width rounds to 6; one character more and it rounds to 7.
    const auto [juste, largeur] = texteJusque(65.0, designation);
    // Makes sure the longest fitting run is really close to the 65 mm limit, so the next check
    // tests the boundary.
    ASSERT_GT(largeur, 64.0);
    EXPECT_TRUE(etiquettes::tientSurUneLigne(juste, designation));
    EXPECT_FALSE(etiquettes::tientSurUneLigne(juste + QLatin1Char('i'), designation));
    // About 74 mm still rounds to 7 cm and is refused.
    EXPECT_FALSE(etiquettes::tientSurUneLigne(texteJusque(74.0, designation).first, designation));
    // The same text in a larger font no longer fits.
    report::Police grande = designation;
    grande.taille = 8;
    // The same run is wider at 8 points, which takes it past the limit.
    EXPECT_FALSE(etiquettes::tientSurUneLigne(juste, grande));
}

struct CasFeuilles {
    int total, colonne, rang, feuilles;
};

class ImprEtiqFeuillesTest : public ::testing::TestWithParam<CasFeuilles> {};

TEST_P(ImprEtiqFeuillesTest, EstimatesTheSheetsOfASelection) {
    const CasFeuilles& c = GetParam();
    EXPECT_EQ(etiquettes::nombreFeuilles(c.total, c.colonne, c.rang), c.feuilles);
}

// With start cell s = (rang - 1) * 3 + (colonne - 1), the estimate is ceil((s + total) / 21). For
// 25 labels from column 1, row 7: s = 18 and 43 / 21 gives 3 sheets. A total of 0 gives 0 sheets
// whatever the start cell.
INSTANTIATE_TEST_SUITE_P(
    Cas, ImprEtiqFeuillesTest,
    ::testing::Values(CasFeuilles{25, 1, 1, 2}, CasFeuilles{25, 1, 7, 3}, CasFeuilles{21, 1, 1, 1},
                      CasFeuilles{22, 1, 1, 2}, CasFeuilles{42, 1, 1, 2}, CasFeuilles{3, 1, 7, 1},
                      CasFeuilles{4, 1, 7, 2}, CasFeuilles{24, 1, 7, 2}, CasFeuilles{45, 2, 1, 3},
                      CasFeuilles{41, 2, 1, 2}, CasFeuilles{62, 2, 1, 3}, CasFeuilles{1, 3, 7, 1},
                      CasFeuilles{2, 3, 7, 2}, CasFeuilles{0, 1, 1, 0}, CasFeuilles{0, 2, 4, 0}));

// Compares the estimate with the pages a Planche actually opens, for every start cell and every
// total from 1 to 70, drawing only a code and advancing for each label.
TEST(ImprEtiqFeuillesTest, TheEstimateIsWhatTheRunPrints) {
    for (int rang = 1; rang <= etiquettes::kRangs; ++rang)
        for (int colonne = 1; colonne <= etiquettes::kColonnes; ++colonne)
            for (int total = 1; total <= 70; ++total) {
                Planche p(pdf(), etiquettes::kGrilleEtiquettes, colonne, rang);
                for (int i = 0; i < total; ++i) {
                    p.dessineCode(QStringLiteral("A"));
                    p.avance();
                }
                ASSERT_EQ(static_cast<int>(p.pages().pages.size()),
                          etiquettes::nombreFeuilles(total, colonne, rang))
                    << total << " labels from column " << colonne << ", row " << rang;
            }
}

TEST(ImprEtiqVerificationTest, TheStartIsAColumnOneToThreeAndARowOneToSeven) {
    // A falsy result means the start is accepted; otherwise it holds the message to show.
    EXPECT_FALSE(etiquettes::verifieDepart(1, 1));
    EXPECT_FALSE(etiquettes::verifieDepart(3, 7));
    // A column outside 1 to 3 gives the horizontal message; these cases all keep a valid row.
    for (auto [c, r] : {std::pair{0, 1}, {4, 1}, {-1, 3}})
        EXPECT_EQ(etiquettes::verifieDepart(c, r),
                  QStringLiteral("L'étiquette horizontale de départ doit être comprise entre 1 et 3."));
    for (auto [c, r] : {std::pair{1, 0}, {2, 8}})
        EXPECT_EQ(etiquettes::verifieDepart(c, r),
                  QStringLiteral("L'étiquette verticale de départ doit être comprise entre 1 et 7."));
}

TEST(ImprEtiqVerificationTest, TheCountIsOneToTwoHundred) {
    EXPECT_FALSE(etiquettes::verifieNombre(1));
    EXPECT_FALSE(etiquettes::verifieNombre(200));
    // The limits 1 and 200 are included; 0, negative values and anything above 200 get the same
    // message.
    for (int n : {0, -1, 201, 256})
        EXPECT_EQ(etiquettes::verifieNombre(n),
                  QStringLiteral("Le nombre d'étiquettes doit être compris entre 1 et 200."))
            << n;
}

struct CasCode {
    const char* nom;
    const char* code;
    int dpi, module;
    bool accepte;
};

class ImprEtiqCodeBarreTest : public ::testing::TestWithParam<CasCode> {};

TEST_P(ImprEtiqCodeBarreTest, IsRefusedWhenSetBCannotEncodeItOrItDoesNotFitTheLabel) {
    const CasCode& c = GetParam();
    Options o = pdf();
    o.dpi = c.dpi;
    o.record.moduleCodeBarre = c.module;
    const QString code = QString::fromUtf8(c.code);
    const auto message = etiquettes::verifieCodeBarre(code, o);
    // A falsy message means the code is accepted; every refusal must begin with the sentence
    // naming the code, followed by a line break.
    EXPECT_EQ(!message, c.accepte) << (message ? message->toStdString() : std::string());
    if (message) {
        EXPECT_TRUE(message->startsWith(
            QStringLiteral("Le code \"%1\" ne peut pas être imprimé en code à barres.\n").arg(code)))
            << message->toStdString();
    }
}

// 20 characters make 255 modules: 43.2 mm at 4 dots of 600 dpi, twice that at 300 dpi, while
// 54 mm are left right of the barcode's corner.
INSTANTIATE_TEST_SUITE_P(
    Codes, ImprEtiqCodeBarreTest,
    ::testing::Values(CasCode{"Court", "ART-0001", 600, 4, true},
                      CasCode{"VingtCaracteres", "ABCDEFGHIJ0123456789", 600, 4, true},
                      CasCode{"VingtCaracteres300dpi", "ABCDEFGHIJ0123456789", 300, 4, false},
                      CasCode{"Court300dpi", "ART-0001", 300, 4, true},
                      CasCode{"GrosModule", "ABCDEFGHIJ0123456789", 600, 8, false},
                      CasCode{"ToutJuste", "ABCDEFGHIJKLMNOPQRSTUVWXY", 600, 4, true},
                      CasCode{"UnDeTrop", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 600, 4, false},
                      CasCode{"Accent", "ÉTAU-12", 600, 4, false}, CasCode{"Vide", "", 600, 4, false}),
    [](const auto& cas) { return std::string(cas.param.nom); });

TEST(ImprEtiqCodeBarreTest, TheTooWideMessageSaysWhatToDo) {
    Options o = pdf();
    o.record.moduleCodeBarre = 8;
    EXPECT_EQ(etiquettes::verifieCodeBarre(QStringLiteral("ABCDEFGHIJ0123456789"), o),
              QStringLiteral("Le code \"ABCDEFGHIJ0123456789\" ne peut pas être imprimé en code à barres.\n"
                             "Il mesure 86,4 mm et l'étiquette n'en laisse que 54 : raccourcissez le code ou "
                             "réduisez l'échelle du code à barres dans les options étiquette."));
    // The reception's cells are a millimetre wider; a location starts 2 mm further right.
    o.record.moduleCodeBarre = 4;
    const QString limite = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    // The room left is the cell's width minus where the bars start. On the reception grid that is
    // 66 - 11 = 55 mm, so the 52.5 mm code fits. For a location on the dialog grid it is 65 - 13 =
    // 52 mm, so the same code is refused.
    EXPECT_FALSE(
        etiquettes::verifieCodeBarre(limite, o, etiquettes::kGrilleArrivage, etiquettes::kXCodeBarre));
    EXPECT_TRUE(
        etiquettes::verifieCodeBarre(limite, o, etiquettes::kGrilleEtiquettes, etiquettes::kXCodeBarreLieu));
}

} // namespace
