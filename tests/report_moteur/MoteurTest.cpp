/*
 * Tests construit, which lays a Modele out into PagesEtat pages of placed text, image and other
 * primitives by walking the tables behind its data bands through a SourceEtat. Each test writes
 * rows with essai::ajoute, calls relit so the open handles see them, builds a template with the
 * fixture helpers, and reads the texts of each page in the order they were placed. The cases cover
 * page breaks, nested groups, master and detail bands, variables asked for at print time, texts
 * and images from the program, errors, interruption, stretching, French formats and a stored
 * expected page. After a build or a failure, the table positions must be restored.
 */
#include "core/report/ErreurEtat.h"
#include "core/types/NumberFormat.h"
#include "tests/report_moteur/Fixture.h"

#include <QDir>
#include <QFile>

namespace essai_etat {
namespace {

// Gives a field of the Lignes binding, which the fixture maps to the invoice lines table.
QString champ(const char* nom) {
    return QStringLiteral("[Lignes.\"%1\"]").arg(QLatin1String(nom));
}

// A list of one line per record with page header, column header, title and page footer.
Modele liste(double hauteurDonnees = 10) {
    // The heights are 10 for the header, 10 for the title, 8 for the column header, 10 for the
    // footer and 10 for data by default. The footer's text sits 2 mm down in its band.
    return modele({
        bande(TypeBande::EntetePage, 10, {texte(0, 0, 100, 5, QStringLiteral("Liste"))}),
        bande(TypeBande::Titre, 10, {texte(0, 0, 100, 5, QStringLiteral("Titre [TITRE]"))}),
        bande(TypeBande::EnteteColonnes, 8, {texte(0, 0, 40, 5, QStringLiteral("Code"))}),
        bande(TypeBande::Donnees, hauteurDonnees,
              {texte(0, 0, 40, 5, champ("Reference")), texte(50, 0, 20, 5, QStringLiteral("[LIGNE#]"))},
              QStringLiteral("Lignes")),
        bande(TypeBande::PiedPage, 10, {texte(0, 2, 100, 5, QStringLiteral("Page [PAGE#] / [TOTALPAGES]"))}),
    });
}

TEST_F(EtatTest, UneListeLongueSeRepartitSurLesPagesAvecEntetesEtPieds) {
    for (int i = 1; i <= 60; ++i)
        ajouteLigne(1, QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')));
    relit();
    const PagesEtat e = construit(liste(), source);

    // 297 mm less the margins and the footer leave 267 mm: the first page also holds the
    // header, title and column header (28 mm) and so 23 lines of 10 mm, the next ones 24 after
    // their 18 mm of headers, the last one the 13 left.
    ASSERT_EQ(e.pages.size(), 3u);
    // suivant is the next record number expected. It carries over from page to page, so each
    // record must appear exactly once and in order.
    int suivant = 1;
    for (size_t p = 0; p < e.pages.size(); ++p) {
        const Page& page = e.pages[p];
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(page.taille, QSizeF(210, 297));
        const PrimTexte* entete = trouve(page, QStringLiteral("Liste"));
        ASSERT_TRUE(entete);
        EXPECT_DOUBLE_EQ(entete->rect.top(), 10);
        ASSERT_TRUE(trouve(page, QStringLiteral("Code")));
        const PrimTexte* pied = trouve(page, QStringLiteral("Page %1 / 3").arg(p + 1));
        ASSERT_TRUE(pied);
        // The footer band starts at 297 - 10 margin - 10 footer = 277 mm, and its text 2 mm lower,
        // at 279.
        EXPECT_DOUBLE_EQ(pied->rect.top(), 297 - 10 - 10 + 2);
        EXPECT_EQ(trouve(page, QStringLiteral("Titre Essai")) != nullptr, p == 0);
        // The records follow each other from page to page, numbered, none above the
        // column header nor over the footer.
        const double basColonnes = trouve(page, QStringLiteral("Code"))->rect.top() + 8;
        for (const QString& t : textes(page)) {
            // Only the record texts start with R. The fixed texts and the numbers from [LIGNE#]
            // are skipped.
            if (!t.startsWith(QLatin1Char('R'))) continue;
            EXPECT_EQ(t, QStringLiteral("R%1").arg(suivant, 2, 10, QLatin1Char('0')));
            const PrimTexte* r = trouve(page, t);
            EXPECT_GE(r->rect.top(), basColonnes - 1e-9);
            // 277 mm is where the footer starts, so a 10 mm record must end by then. The 1e-9
            // absorbs rounding.
            EXPECT_LE(r->rect.top() + 10, 277 + 1e-9);
            // [LIGNE#] keeps counting across pages instead of starting again on each one.
            EXPECT_TRUE(trouve(page, QString::number(suivant)));
            ++suivant;
        }
    }
    // There are 60 records, so the counter ends one past them.
    EXPECT_EQ(suivant, 61);
    // The first page holds fewer lines than the next: the title took its place.
    EXPECT_TRUE(trouve(e.pages[0], QStringLiteral("R23")));
    // Pages 2 and 3 start at R24 and R48, because 23 + 24 = 47 records come before the last page.
    EXPECT_TRUE(trouve(e.pages[1], QStringLiteral("R24")));
    EXPECT_TRUE(trouve(e.pages[2], QStringLiteral("R48")));
}

TEST_F(EtatTest, EnteteEtPiedPeuventSauterLaPremierePage) {
    for (int i = 1; i <= 40; ++i)
        ajouteLigne(1, QStringLiteral("R%1").arg(i));
    relit();
    Modele m = liste();
    // Bands 0 and 4 of liste are the page header and the page footer.
    m.bandes[0].surPremierePage = false;
    m.bandes[4].surPremierePage = false;
    const PagesEtat e = construit(m, source);
    ASSERT_EQ(e.pages.size(), 2u);
    EXPECT_FALSE(trouve(e.pages[0], QStringLiteral("Liste")));
    EXPECT_FALSE(trouve(e.pages[0], QStringLiteral("Page 1 / 2")));
    EXPECT_TRUE(trouve(e.pages[1], QStringLiteral("Liste")));
    EXPECT_TRUE(trouve(e.pages[1], QStringLiteral("Page 2 / 2")));
    // Without header the title starts the first page; without footer its records go down to
    // the bottom margin.
    EXPECT_DOUBLE_EQ(trouve(e.pages[0], QStringLiteral("Titre Essai"))->rect.top(), 10);
    // Without a header or footer, page 1 has 277 mm. The title's 10 and the column header's 8
    // leave 259 mm, room for 25 records, so page 2 starts at R26.
    EXPECT_TRUE(trouve(e.pages[0], QStringLiteral("R25")));
    EXPECT_TRUE(trouve(e.pages[1], QStringLiteral("R26")));
}

TEST_F(EtatTest, LesPiedsDeGroupeVoientLeTotalDuDernierEnregistrementDuGroupe) {
    const std::vector<std::pair<int, double>> donnees = {{1, 1}, {1, 2}, {1, 3}, {2, 10}, {2, 20}, {3, 100}};
    for (const auto& [f, q] : donnees)
        ajouteLigne(f, QStringLiteral("L%1").arg(q), q);
    relit();
    lignes.setIndexName(QStringLiteral("idNumFacture"));
    // Like the history's group totals: counted as each record is left, restarted when the
    // group changes, disarmed until the report's first move.
    bool arme = false;
    int groupeCompte = -1;
    double total = 0;
    // Runs before each move of the lines table. The first call only arms the hook. Each later call
    // adds the Qte of the record being left, and starts the sum again when that record's invoice
    // differs from the one counted last.
    lignes.beforeScroll = [&](store::Table& t) {
        if (!arme) {
            arme = true;
            return;
        }
        const int g = static_cast<int>(t.field(QStringLiteral("NumFacture")).asInteger());
        // Leaving L3 gives 1 + 2 + 3 = 6. Leaving L10 finds invoice 2, so the sum restarts and
        // reaches 10.
        if (g != groupeCompte) total = 0;
        groupeCompte = g;
        total += t.field(QStringLiteral("Qte")).asFloat();
    };
    // The expected totals of 6, 30 and 100 include each group's last record, so that record has
    // been left, firing the hook, before its footer prints.
    source.variables[QStringLiteral("Total")] = [&] { return QVariant(total); };
    const Modele m = modele({
        groupe(champ("NumFacture"), 6,
               {texte(0, 0, 50, 5, QStringLiteral("Facture ") + champ("NumFacture"))}),
        bande(TypeBande::Donnees, 6, {texte(0, 0, 50, 5, champ("Reference"))}, QStringLiteral("Lignes")),
        bande(TypeBande::PiedGroupe, 6, {texte(0, 0, 50, 5, QStringLiteral("Total : [Total]"))}),
        bande(TypeBande::Resume, 6, {texte(0, 0, 50, 5, QStringLiteral("Fin"))}),
    });
    const PagesEtat e = construit(m, source);
    ASSERT_EQ(e.pages.size(), 1u);
    EXPECT_EQ(textes(e.pages[0]),
              (QStringList{"Facture 1", "L1", "L2", "L3", "Total : 6", "Facture 2", "L10", "L20",
                           "Total : 30", "Facture 3", "L100", "Total : 100", "Fin"}));
}

TEST_F(EtatTest, LesGroupesImbriquesSeFermentDuPlusInterneAuPlusExterne) {
    ajouteLigne(1, QStringLiteral("a"), 1, 0, 5.5);
    ajouteLigne(1, QStringLiteral("b"), 1, 0, 20);
    ajouteLigne(1, QStringLiteral("c"), 1, 0, 20);
    ajouteLigne(2, QStringLiteral("d"), 1, 0, 20);
    relit();
    // Sorting on invoice and then rate gives a (5.5), then b and c (20) for invoice 1, then d for
    // invoice 2.
    lignes.setIndexFieldNames(QStringLiteral("NumFacture;Tva"));
    Modele m = modele({
        groupe(champ("NumFacture"), 5, {texte(0, 0, 50, 5, QStringLiteral("F") + champ("NumFacture"))}),
        groupe(champ("Tva"), 5, {texte(0, 0, 50, 5, QStringLiteral("T") + champ("Tva"))}),
        bande(TypeBande::Donnees, 5, {texte(0, 0, 50, 5, champ("Reference"))}, QStringLiteral("Lignes")),
        bande(TypeBande::PiedGroupe, 5, {texte(0, 0, 50, 5, QStringLiteral("/T[GROUPE]"))}),
        bande(TypeBande::PiedGroupe, 5, {texte(0, 0, 50, 5, QStringLiteral("/F[GROUPE]"))}),
    });
    PagesEtat e = construit(m, source);
    ASSERT_EQ(e.pages.size(), 1u);
    // The second invoice has the same rate as the last line of the first: its rate group
    // starts again all the same. Each footer names the group it closes, though the record is
    // already the next one.
    EXPECT_EQ(textes(e.pages[0]), (QStringList{"F1", "T5,5", "a", "/T5,5", "T20", "b", "c", "/T20", "/F1",
                                               "F2", "T20", "d", "/T20", "/F2"}));

    // A new page for every invoice but the first.
    m.bandes[0].nouvellePage = true;
    e = construit(m, source);
    ASSERT_EQ(e.pages.size(), 2u);
    EXPECT_EQ(textes(e.pages[0]), (QStringList{"F1", "T5,5", "a", "/T5,5", "T20", "b", "c", "/T20", "/F1"}));
    EXPECT_EQ(textes(e.pages[1]), (QStringList{"F2", "T20", "d", "/T20", "/F2"}));
    // With nouvellePage, the second invoice's header starts page 2 at the top margin, 10 mm,
    // because this template has no page header.
    EXPECT_DOUBLE_EQ(trouve(e.pages[1], QStringLiteral("F2"))->rect.top(), 10);
}

TEST_F(EtatTest, LaBandeDetailSuitLEnregistrementMaitreEtLesPositionsSontRendues) {
    ajouteFacture(1, QStringLiteral("Client A"));
    ajouteFacture(2, QStringLiteral("Client B"));
    ajouteFacture(3, QStringLiteral("Client C"));
    ajouteLigne(1, QStringLiteral("L1"));
    ajouteLigne(3, QStringLiteral("L3"));
    ajouteLigne(1, QStringLiteral("L2"));
    relit();
    lignes.setIndexName(QStringLiteral("idNumFacture"));
    // Through the index and the master link, the lines table shows only the lines of the current
    // invoice.
    lignes.setMasterLink(&factures, QStringLiteral("NumFacture"));
    // The invoices are left on Client C, so the test can check that construit puts them back
    // there.
    factures.first();
    factures.next();
    factures.next();
    ASSERT_EQ(factures.field(QStringLiteral("Client")).asString(), QStringLiteral("Client C"));
    const Modele m = modele({
        bande(TypeBande::Donnees, 5, {texte(0, 0, 50, 5, QStringLiteral("[Factures.\"Client\"]"))},
              QStringLiteral("Factures")),
        bande(TypeBande::Detail, 5, {texte(10, 0, 50, 5, champ("Reference"))}, QStringLiteral("Lignes")),
    });
    const PagesEtat e = construit(m, source);
    ASSERT_EQ(e.pages.size(), 1u);
    // Client B has no lines, so no detail follows it. L2, added after L3, still prints under
    // Client A next to L1.
    EXPECT_EQ(textes(e.pages[0]), (QStringList{"Client A", "L1", "L2", "Client B", "Client C", "L3"}));
    // Both tables end on their earlier records, and neither is left with its controls disabled.
    EXPECT_EQ(factures.field(QStringLiteral("Client")).asString(), QStringLiteral("Client C"));
    EXPECT_EQ(lignes.field(QStringLiteral("Reference")).asString(), QStringLiteral("L3"));
    EXPECT_FALSE(factures.controlsDisabled());
    EXPECT_FALSE(lignes.controlsDisabled());
}

TEST_F(EtatTest, PlusieursBandesDeDonneesSImprimentLUneApresLAutre) {
    for (int i = 1; i <= 3; ++i)
        ajouteLigne(1, QStringLiteral("L%1").arg(i));
    for (int i = 1; i <= 30; ++i)
        ajouteFacture(i, QStringLiteral("C%1").arg(i));
    relit();
    const Modele m = modele({
        bande(TypeBande::Titre, 5, {texte(0, 0, 50, 5, QStringLiteral("Titre"))}),
        bande(TypeBande::EnteteColonnes, 5, {texte(0, 0, 50, 5, QStringLiteral("Réf"))}),
        bande(TypeBande::Donnees, 10, {texte(0, 0, 50, 5, champ("Reference") + QStringLiteral(" [LIGNE#]"))},
              QStringLiteral("Lignes")),
        bande(TypeBande::EnteteColonnes, 5, {texte(0, 0, 50, 5, QStringLiteral("Client"))}),
        bande(TypeBande::Donnees, 10, {texte(0, 0, 50, 5, QStringLiteral("[Factures.\"Client\"] [LIGNE#]"))},
              QStringLiteral("Factures")),
        bande(TypeBande::Resume, 5, {texte(0, 0, 50, 5, QStringLiteral("Fin"))}),
    });
    const PagesEtat e = construit(m, source);
    ASSERT_EQ(e.pages.size(), 2u);
    // Page 1 holds 277 mm. The title (5), the header (5), three lines (30) and the second header
    // (5) leave 232 mm, room for 23 invoices of 10 mm. [LIGNE#] starts again at 1 for the second
    // data band.
    QStringList page1{"Titre", "Réf", "L1 1", "L2 2", "L3 3", "Client"};
    for (int i = 1; i <= 23; ++i)
        page1 << QStringLiteral("C%1 %1").arg(i);
    EXPECT_EQ(textes(e.pages[0]), page1);
    // The second page repeats the header of the data band it continues.
    QStringList page2{"Client"};
    // The numbering carries on across the page break.
    for (int i = 24; i <= 30; ++i)
        page2 << QStringLiteral("C%1 %1").arg(i);
    page2 << "Fin";
    EXPECT_EQ(textes(e.pages[1]), page2);
}

TEST_F(EtatTest, LesVariablesSontDemandeesAuMomentOuLObjetSImprime) {
    for (int i = 1; i <= 5; ++i)
        ajouteLigne(1, QStringLiteral("R%1").arg(i));
    relit();
    int demandes = 0;
    // Each call increments demandes, so the printed numbers show the order of the calls and how
    // many there were.
    source.variables[QStringLiteral("Compteur")] = [&] { return QVariant(++demandes); };
    // Two records of 120 mm per page: the third one, measured on page 2's space, moves on.
    const Modele m = modele({
        bande(TypeBande::Donnees, 120, {texte(0, 0, 50, 5, QStringLiteral("[Compteur] p[PAGE#]"))},
              QStringLiteral("Lignes")),
    });
    const PagesEtat e = construit(m, source);
    ASSERT_EQ(e.pages.size(), 3u);
    EXPECT_EQ(textes(e.pages[0]), (QStringList{"1 p1", "2 p1"}));
    EXPECT_EQ(textes(e.pages[1]), (QStringList{"3 p2", "4 p2"}));
    EXPECT_EQ(textes(e.pages[2]), (QStringList{"5 p3"}));
    // There are exactly five calls. The third record does not fit after two 120 mm records on page
    // 1, yet it asks its variable only once, and the value prints on page 2.
    EXPECT_EQ(demandes, 5);
}

TEST_F(EtatTest, UnTexteRemplaceParLeProgrammeSImprimeTelQuel) {
    ajouteLigne(1, QStringLiteral("R1"));
    relit();
    std::vector<ObjetImprime> vus;
    // Copies every object it is handed. For the [TexteEnTete] object it replaces the lines and
    // sets texteRemplace, so the brackets in the new lines print as written.
    source.entre = [&](ObjetImprime& o) {
        vus.push_back(o);
        if (!o.lignes.isEmpty() && o.lignes.front() == QLatin1String("[TexteEnTete]")) {
            o.lignes = QStringList{QStringLiteral("Ligne [1]"), QStringLiteral("Prix [Inconnue]")};
            o.texteRemplace = true;
        }
    };
    Objet logo;
    logo.type = TypeObjet::Image;
    logo.lignes = QStringList{QStringLiteral("[ImgLogo]")};
    logo.largeur = logo.hauteur = 20;
    const Modele m = modele({
        bande(TypeBande::Titre, 20,
              {texte(0, 0, 80, 10, QStringLiteral("[TexteEnTete]")),
               texte(100, 0, 80, 10, QStringLiteral("[TexteFin]\nSuite [TITRE]")), logo}),
    });
    const PagesEtat e = construit(m, source);
    // A marker the program leaves alone prints nothing, the lines after it print as usual.
    EXPECT_EQ(tousTextes(e), (QStringList{"Ligne [1]\nPrix [Inconnue]", "Suite Essai"}));
    // All three objects are handed over, the image included, and image is set only on that one.
    ASSERT_EQ(vus.size(), 3u);
    EXPECT_FALSE(vus[0].image);
    EXPECT_TRUE(vus[2].image);
    EXPECT_EQ(vus[2].lignes, QStringList{QStringLiteral("[ImgLogo]")});
}

TEST_F(EtatTest, UneImageVientDuProgrammeOuDuFichierDuModele) {
    // An empty logo.jpg now exists in the data folder, and absent.jpg does not.
    QFile f(dossiers.data + QStringLiteral("/logo.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    auto image = [](const QString& fichier) {
        Objet o;
        o.type = TypeObjet::Image;
        o.largeur = o.hauteur = 20;
        o.lignes = QStringList{QStringLiteral("[ImgArt]")};
        o.fichier = fichier;
        return o;
    };
    // The program supplies a picture only when an image's lines are exactly [ImgArt]. sansMarque
    // has a second line, so it uses its fichier instead.
    source.entre = [](ObjetImprime& o) {
        if (o.image && o.lignes.value(0) == QLatin1String("[ImgArt]") && o.lignes.size() == 1)
            o.fichierImage = QStringLiteral("/images/article.jpg");
    };
    Objet marque = image(QStringLiteral("logo.jpg"));
    Objet sansMarque = image(QStringLiteral("logo.jpg"));
    sansMarque.lignes = QStringList{QStringLiteral("[ImgArt]"), QStringLiteral("x")};
    Objet absent = sansMarque;
    absent.fichier = QStringLiteral("absent.jpg");
    const PagesEtat e =
        construit(modele({bande(TypeBande::Titre, 20, {marque, sansMarque, absent})}), source);
    std::vector<QString> descriptions;
    for (const Primitive& p : e.pages[0].primitives)
        if (const auto* i = std::get_if<PrimImage>(&p)) descriptions.push_back(i->image->description());
    // Three image objects give two image primitives. marque takes the program's path, sansMarque
    // takes its file found in the data folder, and absent, whose file is missing, draws nothing.
    EXPECT_EQ(descriptions, (std::vector<QString>{QStringLiteral("/images/article.jpg"),
                                                  QDir(dossiers.data).filePath(QStringLiteral("logo.jpg"))}));
}

struct CasErreur {
    const char* texte;
    const char* message;
};

class ErreurEtatTest : public EtatTest, public ::testing::WithParamInterface<CasErreur> {};

TEST_P(ErreurEtatTest, UnNomInconnuArreteLaConstructionEtRendLaPosition) {
    for (int i = 1; i <= 4; ++i)
        ajouteLigne(1, QStringLiteral("R%1").arg(i));
    relit();
    // The lines are left on R2, so the test can check that this position is restored after the
    // error.
    lignes.first();
    lignes.next();
    // The name Montant is quoted in the message after the object's number.
    Objet o = texte(0, 0, 50, 5, QString::fromUtf8(GetParam().texte), QStringLiteral("Montant"));
    const Modele m = modele({
        bande(TypeBande::Titre, 5, {texte(0, 0, 50, 5, QStringLiteral("Titre"))}),
        bande(TypeBande::Donnees, 5, {texte(0, 0, 50, 5, champ("Reference")), o}, QStringLiteral("Lignes")),
    });
    try {
        construit(m, source);
        FAIL() << "pas d'erreur";
    } catch (const ErreurEtat& e) {
        // Unlike the validator's messages, the engine's start with "Modèle" and give the band, the
        // object number and its name before the reason.
        EXPECT_EQ(e.message(),
                  QStringLiteral("Modèle \"essai.frf\", bande 2 (donnees), objet 2 \"Montant\" : ") +
                      QString::fromUtf8(GetParam().message));
    }
    EXPECT_EQ(lignes.field(QStringLiteral("Reference")).asString(), QStringLiteral("R2"));
    EXPECT_FALSE(lignes.controlsDisabled());
}

// [TITRE] is known, so the error falls on the next name. A field message quotes the binding and
// field together, and the unclosed bracket is reported at column 1, where it opens.
INSTANTIATE_TEST_SUITE_P(
    Noms, ErreurEtatTest,
    ::testing::Values(CasErreur{"[TITRE] [Inconnue]", "la variable \"Inconnue\" est inconnue"},
                      CasErreur{"[page#]", "la variable \"page#\" est inconnue"},
                      CasErreur{"[Lignes.\"PASLA\"]", "le champ \"Lignes.\"PASLA\"\" est inconnu"},
                      CasErreur{"[Autre.\"Reference\"]", "la liaison \"Autre\" est inconnue"},
                      CasErreur{"[Reference", "crochet non fermé (colonne 1)"}),
    [](const ::testing::TestParamInfo<CasErreur>& cas) { return "cas" + std::to_string(cas.index); });

TEST_F(EtatTest, UneVariableDuProgrammeSansValeurSImprimeVide) {
    for (int i = 1; i <= 3; ++i)
        ajouteLigne(1, QStringLiteral("R%1").arg(i));
    relit();
    // Answered for the first two records only, like the letterhead when its switch goes off.
    int demandes = 0;
    // Returns 1, then 2, then an invalid QVariant, for which the source's valeur answers false, so
    // the third record prints nothing between the angle brackets.
    source.variables[QStringLiteral("Parfois")] = [&] {
        return ++demandes <= 2 ? QVariant(demandes) : QVariant();
    };
    const Modele m = modele({bande(TypeBande::Donnees, 5, {texte(0, 0, 50, 5, QStringLiteral("<[Parfois]>"))},
                                   QStringLiteral("Lignes"))});
    EXPECT_EQ(tousTextes(construit(m, source)), (QStringList{"<1>", "<2>", "<>"}));
}

TEST_F(EtatTest, UneErreurDeLaTableDevientUneErreurDuModele) {
    // With the lines handle closed, reading the data band fails in the table, and the engine must
    // turn that into an ErreurEtat naming the template.
    lignes.close();
    const Modele m = modele(
        {bande(TypeBande::Donnees, 5, {texte(0, 0, 50, 5, champ("Reference"))}, QStringLiteral("Lignes"))});
    try {
        construit(m, source);
        FAIL() << "pas d'erreur";
    } catch (const ErreurEtat& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Modèle \"essai.frf\" : ")))
            << e.message().toStdString();
    }
}

TEST_F(EtatTest, LaProgressionPeutInterrompreEtLaPositionEstRendue) {
    for (int i = 1; i <= 60; ++i)
        ajouteLigne(1, QStringLiteral("R%1").arg(i));
    relit();
    // The lines are left on R60, so the test can check the position after the interruption.
    lignes.last();
    std::vector<int> appels;
    // Gets the number of pages built so far. Returning false at 2 stops the build, so it is called
    // with 1 and 2 and construit raises "Impression interrompue".
    auto progression = [&](int pages) {
        appels.push_back(pages);
        return pages < 2;
    };
    try {
        construit(liste(), source, progression);
        FAIL() << "pas d'interruption";
    } catch (const ErreurEtat& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impression interrompue"));
    }
    EXPECT_EQ(appels, (std::vector<int>{1, 2}));
    EXPECT_EQ(lignes.field(QStringLiteral("Reference")).asString(), QStringLiteral("R60"));
}

TEST_F(EtatTest, UneBandeEtireeGranditAvecSonTexte) {
    const QString long_ = QStringLiteral("un texte bien trop long pour une seule ligne");
    essai::ajoute(dossiers.data, "TableDetFactures", {{"NumFacture", 1}, {"Designation", long_}});
    essai::ajoute(dossiers.data, "TableDetFactures", {{"NumFacture", 1}, {"Designation", "court"}});
    relit();
    Objet o = texte(0, 0, 30, 5, champ("Designation"));
    // Only this object stretches. The [LIGNE#] object keeps its 5 mm.
    o.etire = true;
    Bande donnees = bande(TypeBande::Donnees, 6, {o, texte(40, 0, 30, 5, QStringLiteral("[LIGNE#]"))},
                          QStringLiteral("Lignes"));
    donnees.etire = true;
    PagesEtat e = construit(modele({donnees}), source);
    ASSERT_EQ(e.pages.size(), 1u);
    const PrimTexte* grand = trouve(e.pages[0], long_);
    const PrimTexte* court = trouve(e.pages[0], QStringLiteral("court"));
    ASSERT_TRUE(grand && court);
    // Several lines of a 10-point font (about 4.2 mm each).
    EXPECT_GT(grand->rect.height(), 12);
    EXPECT_DOUBLE_EQ(court->rect.height(), 5);
    // The next record starts under the grown band; the other object kept its size and place.
    EXPECT_DOUBLE_EQ(court->rect.top(), grand->rect.bottom());
    EXPECT_DOUBLE_EQ(trouve(e.pages[0], QStringLiteral("1"))->rect.height(), 5);

    // A band that does not stretch keeps its height: the object grows over it.
    e = construit(modele({[&] {
                      Bande b = donnees;
                      b.etire = false;
                      return b;
                  }()}),
                  source);
    // Without etire, each record keeps the band's 6 mm, so the second starts at 10 + 6 = 16 even
    // though the long text above grew past that.
    EXPECT_DOUBLE_EQ(trouve(e.pages[0], QStringLiteral("court"))->rect.top(), 16);
}

TEST_F(EtatTest, UneBandePlusHauteQueLaPageEstCoupee) {
    for (int i = 1; i <= 3; ++i)
        ajouteLigne(1, QStringLiteral("R%1").arg(i));
    relit();
    // The 400 mm band does not fit in the 267 mm above the footer. Each record gets a page of its
    // own, cut at the bottom, so the object at y = 300 never prints.
    const Modele m = modele({
        bande(TypeBande::Donnees, 400,
              {texte(0, 0, 50, 5, champ("Reference")), texte(0, 300, 50, 5, QStringLiteral("dehors"))},
              QStringLiteral("Lignes")),
        bande(TypeBande::PiedPage, 10, {texte(0, 0, 50, 5, QStringLiteral("[PAGE#]"))}),
    });
    const PagesEtat e = construit(m, source);
    ASSERT_EQ(e.pages.size(), 3u);
    for (size_t p = 0; p < 3; ++p)
        EXPECT_EQ(textes(e.pages[p]),
                  (QStringList{QStringLiteral("R%1").arg(p + 1), QString::number(p + 1)}));
}

TEST_F(EtatTest, SansBandeDeDonneesLeDocumentSImprimeUneFois) {
    ajouteLigne(1, QStringLiteral("R1"));
    ajouteLigne(1, QStringLiteral("R2"));
    relit();
    // R1 is made current, and the summary's field reads it, because no data band moves the table.
    lignes.first();
    const Modele m = modele({
        bande(TypeBande::EntetePage, 5, {texte(0, 0, 50, 5, QStringLiteral("Entête"))}),
        bande(TypeBande::Titre, 5, {texte(0, 0, 50, 5, QStringLiteral("Titre"))}),
        bande(TypeBande::EnteteColonnes, 5, {texte(0, 0, 50, 5, QStringLiteral("Colonnes"))}),
        bande(TypeBande::Resume, 5, {texte(0, 0, 50, 5, QStringLiteral("Résumé ") + champ("Reference"))}),
    });
    const PagesEtat e = construit(m, source);
    ASSERT_EQ(e.pages.size(), 1u);
    EXPECT_EQ(textes(e.pages[0]), (QStringList{"Entête", "Titre", "Colonnes", "Résumé R1"}));
}

TEST_F(EtatTest, UneTableVideNImprimeQueLeCadre) {
    // With no rows, neither the data band nor the column header Code prints. Only the page header,
    // title and footer do.
    const PagesEtat e = construit(liste(), source);
    ASSERT_EQ(e.pages.size(), 1u);
    EXPECT_EQ(textes(e.pages[0]), (QStringList{"Liste", "Titre Essai", "Page 1 / 1"}));
}

struct CasFormat {
    const char* texte;
    const char* attendu;
};

class FormatTest : public EtatTest, public ::testing::WithParamInterface<CasFormat> {};

TEST_P(FormatTest, LesValeursSeFormatentALaFrancaise) {
    // Reference holds the text 1234,5, which n2 still formats as a number. Tva is given no value,
    // and its case expects nothing to print.
    essai::ajoute(dossiers.data, "TableDetFactures",
                  {{"NumFacture", 12345}, {"Reference", "1234,5"}, {"Qte", 2.5}, {"PrixHT", 1234.5}});
    essai::ajoute(dossiers.data, "TableFactures",
                  {{"NumFacture", 1}, {"DateEmission", QDate(2024, 3, 7)}, {"Client", QString()}});
    relit();
    factures.first();
    lignes.first();
    source.variables[QStringLiteral("Somme")] = [] {
        // A Money value that prints through numberformat::money without a format, and rounds to 9
        // 876,13 with n2.
        return QVariant::fromValue(Money::fromDouble(9876.126).value());
    };
    source.variables[QStringLiteral("Deja")] = [] { return QVariant(QStringLiteral("12,50 €")); };
    source.variables[QStringLiteral("Jour")] = [] { return QVariant(QDate(2024, 12, 25)); };
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet the cases expect 0,3 with or without n1.
    source.variables[QStringLiteral("Reel")] = [] { return QVariant(0.1 + 0.2); };
    const Modele m =
        modele({bande(TypeBande::Titre, 5, {texte(0, 0, 100, 5, QString::fromUtf8(GetParam().texte))})});
    const PagesEtat e = construit(m, source);
    QString attendu = QString::fromUtf8(GetParam().attendu);
    attendu.replace(QLatin1Char('_'), QChar(0x202F)); // Qt's French thousands separator
    // {M} and {S} become the money texts of the same amounts, so the expectation follows
    // numberformat::money.
    attendu.replace(QStringLiteral("{M}"), numberformat::money(1234.5));
    attendu.replace(QStringLiteral("{S}"), numberformat::money(9876.126));
    // An empty value prints nothing at all.
    EXPECT_EQ(tousTextes(e), attendu.isEmpty() ? QStringList() : QStringList{attendu});
}

// n0 rounds 1234.5 up to 1 235. An integer field prints without decimals unless a format asks for
// them. A doubled [[ prints one bracket and leaves the rest as plain text. An already formatted
// text, 12,50 €, passes through monnaie unchanged.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatTest,
    ::testing::Values(
        CasFormat{"[Lignes.\"PrixHT\"|n2]", "1_234,50"}, CasFormat{"[Lignes.\"PrixHT\"|n0]", "1_235"},
        CasFormat{"[Lignes.\"PrixHT\"]", "1_234,5"}, CasFormat{"[Lignes.\"PrixHT\"|monnaie]", "{M}"},
        CasFormat{"[Lignes.\"Qte\"]", "2,5"}, CasFormat{"[Lignes.\"Qte\"|n3]", "2,500"},
        CasFormat{"[Lignes.\"NumFacture\"]", "12345"}, CasFormat{"[Lignes.\"NumFacture\"|n1]", "12_345,0"},
        CasFormat{"[Lignes.\"Reference\"|n2]", "1_234,50"}, CasFormat{"[Lignes.\"Reference\"]", "1234,5"},
        CasFormat{"[Lignes.\"Tva\"|n2]", ""}, CasFormat{"[Factures.\"DateEmission\"]", "07/03/2024"},
        CasFormat{"[Factures.\"DateEmission\"|date]", "07/03/2024"}, CasFormat{"[Somme]", "{S}"},
        CasFormat{"[Somme|n2]", "9_876,13"}, CasFormat{"[Deja|monnaie]", "12,50 €"},
        CasFormat{"[Jour]", "25/12/2024"}, CasFormat{"[Reel|n1]", "0,3"}, CasFormat{"[Reel]", "0,3"},
        CasFormat{"[[x] [[LIGNE#]", "[x] [LIGNE#]"}),
    [](const ::testing::TestParamInfo<CasFormat>& cas) { return "cas" + std::to_string(cas.index); });

// One page of every kind of object, as the expected-output files hold it.
TEST_F(EtatTest, LaPageCorrespondAuVidageAttendu) {
    ajouteLigne(7, QStringLiteral("ABC-1"), 2.5, 12.5);
    ajouteLigne(7, QStringLiteral("Dé \"2\""), 1, 3);
    relit();
    Objet encadre = texte(0, 0, 60, 8, QStringLiteral("Facture [TITRE]"));
    encadre.bordures = BordureTout;
    encadre.fond = QColor(QStringLiteral("#eeeeee"));
    Objet souligne = texte(120, 0, 70, 6, QStringLiteral("Page [PAGE#] / [TOTALPAGES]"));
    souligne.bordures = BordureBas;
    souligne.alignement = Alignement::Droite;
    Objet cadre;
    cadre.type = TypeObjet::Cadre;
    cadre.x = 0;
    cadre.y = 10;
    cadre.largeur = 190;
    cadre.hauteur = 4;
    cadre.rayon = 2;
    Objet trait;
    trait.type = TypeObjet::Ligne;
    trait.y = 5;
    trait.largeur = 190;
    Objet code;
    code.type = TypeObjet::CodeBarre;
    code.x = 100;
    code.largeur = 50;
    code.hauteur = 10;
    code.lignes = QStringList{champ("Reference")};
    const Modele m = modele({
        bande(TypeBande::EntetePage, 16, {encadre, souligne, cadre}),
        bande(TypeBande::Donnees, 12,
              {texte(0, 0, 40, 5, champ("Reference")),
               texte(40, 0, 20, 5, champ("Qte") + QStringLiteral(" x")),
               texte(60, 0, 30, 5, QStringLiteral("[Lignes.\"PrixHT\"|n2] €")), code, trait},
              QStringLiteral("Lignes")),
    });
    // texte() gives a textual dump of the pages, which is compared with the stored file.
    const QString obtenu = construit(m, source).texte();
    // BRAMVALE_ATTENDU must expand to a string literal, which is joined to the file name at
    // compile time.
    const QString chemin = QStringLiteral(BRAMVALE_ATTENDU "/page_simple.txt");
    QFile f(chemin);
    // With BRAMVALE_REGENERE set to 1, the file is first rewritten from the current output, so the
    // comparison that follows passes.
    if (qEnvironmentVariable("BRAMVALE_REGENERE") == QLatin1String("1")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(obtenu.toUtf8());
        f.close();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << chemin.toStdString();
    EXPECT_EQ(obtenu.toStdString(), QString::fromUtf8(f.readAll()).toStdString());
}

} // namespace
} // namespace essai_etat
