#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "exchange/Importation.h"
#include "shared/Cp1252.h"
#include "tests/exchange_csv/CsvFixture.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/VeilleUnite.h"

#include <QFileInfo>

#include <memory>
#include <stdexcept>

using echange::importeEtape;
using echange::OptionsImport;
using echange::ResultatImport;
using store::Table;

namespace {

using Grille = std::vector<QStringList>;

class Import : public ::testing::Test {
protected:
    TestFolders folders;
    ScriptedPresenter presenter;
    VeilleUnite veille{presenter};
    OptionsImport options;

    // The step's table opened on the data folder as the import window opens it.
    std::unique_ptr<Table> ouvre(int etape) {
        auto t = std::make_unique<Table>(*tables::byFile(echange::fichierEtape(etape)));
        t->setFolder(folders.data);
        t->open();
        return t;
    }
    ResultatImport importe(int etape, const Grille& grille, int premiere = 1,
                           const std::function<void(Table&)>& prepare = {}) {
        auto t = ouvre(etape);
        if (prepare) prepare(*t);
        ResultatImport r = importeEtape(etape, *t, grille, premiere, options);
        EXPECT_FALSE(t->isEditing());
        return r;
    }
    // The values of one field of every record of a step's table, in key order.
    QStringList valeurs(int etape, const char* champ) {
        auto t = ouvre(etape);
        QStringList v;
        for (t->first(); !t->eof(); t->next())
            v << t->field(QString::fromLatin1(champ)).asString();
        return v;
    }
    QVariantMap article(const QString& code) {
        return essai::fiche(folders.data, "TableArticle", QStringLiteral("CODE_ARTICLE"), code);
    }
    QString doublons(const char* nom) const { return folders.data + QLatin1Char('/') + QLatin1String(nom); }
    void TearDown() override { EXPECT_EQ(veille.dansUneUnite, QStringList()) << "asked inside a unit of work"; }
};

TEST(FichierEtape, NamesTheEightTablesInTheirOrder) {
    QStringList noms;
    for (int e = 0; e <= echange::kEtapesImport + 1; ++e)
        noms << echange::fichierEtape(e);
    EXPECT_EQ(noms, (QStringList{"", "LIEU50.DB", "FAMILLE50.DB", "UNITE50.DB", "IMPUTATION50.DB", "TVA50.DB",
                                 "FOURNISS50.DB", "CLIENTS50.DB", "ARTICLE50.DB", ""}));
    for (int e = 1; e <= echange::kEtapesImport; ++e)
        EXPECT_NE(tables::byFile(echange::fichierEtape(e)), nullptr) << e;
}

// Every reference step puts in its default record, once however often the step runs.
TEST_F(Import, EachStepAddsItsDefaultRecordOnce) {
    for (int e = 1; e <= 7; ++e) {
        for (int fois = 0; fois < 2; ++fois) {
            const ResultatImport r = importe(e, {{"1"}}, 1);
            EXPECT_TRUE(r.erreur.isEmpty()) << e << ": " << r.erreur.toStdString();
            EXPECT_EQ(r.importes, 0);
        }
    }
    EXPECT_EQ(valeurs(1, "Lieu"), QStringList{"0"});
    EXPECT_EQ(valeurs(1, "Designation"), QStringList{QStringLiteral("Par défaut")});
    EXPECT_EQ(valeurs(2, "Famille"), QStringList{"0"});
    EXPECT_EQ(valeurs(3, "Unite"), QStringList{"0"});
    EXPECT_EQ(valeurs(4, "Imputation"), QStringList{"0"});
    EXPECT_EQ(valeurs(4, "Designation"), QStringList{QStringLiteral("Par défaut")});
    EXPECT_EQ(valeurs(5, "TVA"), QStringList{"0"});
    EXPECT_EQ(valeurs(6, "NOM"), QStringList{"0"});
    EXPECT_EQ(valeurs(6, "CODE"), QStringList{"0"});
    EXPECT_EQ(valeurs(7, "CODE"), QStringList{"0"});
}

// Step 1 twice: no second default location, and the second run finds every row there already.
TEST_F(Import, ImportingLocationsTwiceKeepsOneOfEach) {
    const Grille grille{{"Designation", "LIEU"}, {"Casier 1", "A1"}, {"Casier 2", "A2"}};
    options.fichierDoublons = QStringLiteral("Dbl_LIEU50.txt");
    const ResultatImport premier = importe(1, grille);
    EXPECT_EQ(premier.importes, 2);
    EXPECT_EQ(premier.doublons, 0);
    EXPECT_EQ(csvessai::lit(doublons("Dbl_LIEU50.txt")), QByteArray()) << "an empty file when none";
    EXPECT_TRUE(QFileInfo::exists(doublons("Dbl_LIEU50.txt")));

    const ResultatImport second = importe(1, grille);
    EXPECT_EQ(second.importes, 0);
    EXPECT_EQ(second.doublons, 2);
    EXPECT_EQ(valeurs(1, "Lieu"), (QStringList{"0", "A1", "A2"}));
    EXPECT_EQ(valeurs(1, "Designation"), (QStringList{QStringLiteral("Par défaut"), "Casier 1", "Casier 2"}));
    // The rebuilt lines: the mapped cells in the table's order, between double quotes.
    EXPECT_EQ(csvessai::lit(doublons("Dbl_LIEU50.txt")), QByteArray("\"A1\";\"Casier 1\"\r\n\"A2\";\"Casier 2\"\r\n"));
    EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(u'|').toStdString();
}

// A supplier already there goes to the duplicates file (its default name, in the data folder),
// and the others land, numbered by their grid row.
TEST_F(Import, ADuplicateSupplierGoesToItsFileAndTheStepGoesOn) {
    essai::ajoute(folders.data, "TableFournisseur", {{"NOM", "WURTH"}, {"CODE", "W"}});
    options.format = csvessai::format('\'', ',');
    const ResultatImport r = importe(6, {{"nom", "Ville", "3"}, {"ACME", "Dijon", "x"}, {"WURTH", "Paris \"15e\"", "y"},
                                         {"BOSCH", "Lyon", "z"}});
    EXPECT_EQ(r.importes, 2);
    EXPECT_EQ(r.doublons, 1);
    EXPECT_EQ(valeurs(6, "NOM"), (QStringList{"0", "ACME", "BOSCH", "WURTH"}));
    EXPECT_EQ(valeurs(6, "CODE"), (QStringList{"0", "1", "3", "W"}));
    EXPECT_EQ(valeurs(6, "VILLE"), (QStringList{"", "Dijon", "Lyon", ""}));
    // Double quotes whatever the delimiter, the separator of the import.
    EXPECT_EQ(csvessai::lit(doublons("Dbl_FOURNISS50.txt")), QByteArray("\"WURTH\",\"Paris \"\"15e\"\"\"\r\n"));
}

// Without "Enregistrer les doublons", no duplicates file.
TEST_F(Import, WithoutKeepingDuplicatesNoFileIsWritten) {
    options.doublons = false;
    importe(1, {{"Lieu"}, {"A1"}, {"A1"}});
    EXPECT_FALSE(QFileInfo::exists(doublons("Dbl_LIEU50.txt")));
    EXPECT_EQ(valeurs(1, "Lieu"), (QStringList{"0", "A1"}));
}

// Articles with no code column: numbered by their grid row, in location, family, supplier,
// unit and imputation "0", with today's date. The default article "0" lacks the required
// reference and prices: the store refuses it, which the step ignores.
TEST_F(Import, ArticlesWithoutCodesAreNumberedByRow) {
    const ResultatImport r = importe(
        8, {{"designation", "REFERENCE", "PRIX_STANDARD", "PRIX_PONDERE", "STOCK_SECU"},
            {"Entête du fichier", "", "", "", ""},
            {"Foret", "DIN338", "1,5", "2", "3"},
            {"Vis", "M6", "2.25", "0", "0"}},
        2);
    EXPECT_TRUE(r.erreur.isEmpty()) << r.erreur.toStdString();
    EXPECT_EQ(r.importes, 2);
    EXPECT_EQ(valeurs(8, "CODE_ARTICLE"), (QStringList{"2", "3"}));
    const QVariantMap a = article(QStringLiteral("2"));
    for (const char* champ : {"LIEU", "Famille", "FOURNISSEUR", "UNITE_DEBIT", "IMPUTATION"})
        EXPECT_EQ(a.value(QString::fromLatin1(champ)).toString(), QStringLiteral("0")) << champ;
    EXPECT_EQ(a.value("TVA").toDouble(), 0.0);
    EXPECT_EQ(a.value("QUANTITE").toDouble(), 0.0);
    EXPECT_EQ(a.value("DATE_CREATION").toDate(), presenter.fixedToday);
    EXPECT_EQ(a.value("PRIX_STANDARD").toDouble(), 1.5);
    EXPECT_EQ(a.value("SUBDIVISION").toDouble(), 1.0) << "the new record's own default";
    EXPECT_EQ(a.value("COEFFICIENT").toDouble(), 1.0);
    EXPECT_TRUE(a.value("DATE_SORTIE").isNull());
    EXPECT_EQ(article(QStringLiteral("3")).value("PRIX_STANDARD").toDouble(), 2.25);
}

struct CasCellule {
    const char* nom;
    const char* champ;
    QString cellule;
    QVariant attendu;
};

class CellulesArticle : public Import, public ::testing::WithParamInterface<CasCellule> {};

// One cell read into an article field: numbers with either separator or spaces between
// thousands, 0 when not a number; dates in the short format, today when not a date.
TEST_P(CellulesArticle, AreConverted) {
    const CasCellule& c = GetParam();
    Grille grille{{"CODE_ARTICLE", "REFERENCE", "PRIX_STANDARD", "PRIX_PONDERE", "STOCK_SECU"},
                  {"A1", "R", "1", "1", "1"}};
    grille[0] << QString::fromLatin1(c.champ);
    grille[1] << c.cellule;
    const ResultatImport r = importe(8, grille);
    ASSERT_EQ(r.importes, 1) << r.erreur.toStdString();
    EXPECT_EQ(article(QStringLiteral("A1")).value(QString::fromLatin1(c.champ)), c.attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, CellulesArticle,
    ::testing::Values(CasCellule{"Virgule", "QUANTITE", "12,5", 12.5}, CasCellule{"Point", "QUANTITE", "12.5", 12.5},
                      CasCellule{"Milliers", "QUANTITE", QStringLiteral("1 234,5"), 1234.5},
                      CasCellule{"PasUnNombre", "QUANTITE", "douze", 0.0},
                      CasCellule{"MonnaieEuro", "PRIX_ACHAT", QStringLiteral("3,20 €"), 3.2},
                      CasCellule{"DateCourte", "DATE_SORTIE", "28/02/2026", QDate(2026, 2, 28)},
                      CasCellule{"DateIso", "DATE_SORTIE", "2026-02-28", QDate(2026, 2, 28)},
                      CasCellule{"PasUneDate", "DATE_SORTIE", "2026/02/30", QDate(2026, 12, 16)},
                      CasCellule{"DateVideAucune", "DATE_SORTIE", "", QVariant()},
                      CasCellule{"TexteCoupe", "MARQUE", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
                      CasCellule{"Memo", "NOTE", QStringLiteral("Note; \"libre\""), QStringLiteral("Note; \"libre\"")}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// VAT rates: a number with either separator, 0 for anything else, which is the default rate.
TEST_F(Import, VatRatesAreNumbers) {
    const ResultatImport r = importe(5, {{"TVA", "Designation"}, {"5,5", "Réduit"}, {"19.6", "Normal"}, {"abc", "?"}});
    EXPECT_EQ(r.importes, 2);
    EXPECT_EQ(r.doublons, 1);
    EXPECT_EQ(valeurs(5, "TVA"), (QStringList{"0", "5,5", "19,6"}));
}

// Rows shorter than the grid leave their missing cells empty; columns named after no field and
// a second column of the same field feed nothing.
TEST_F(Import, RaggedRowsAndUnmappedColumns) {
    const ResultatImport r = importe(1, {{"LIEU", "2", "DESIGNATION", "lieu"}, {"A1"}, {"A2", "x", "Casier", "B9"}});
    EXPECT_EQ(r.importes, 2);
    EXPECT_EQ(valeurs(1, "Lieu"), (QStringList{"0", "A1", "A2"}));
    EXPECT_EQ(valeurs(1, "Designation"), (QStringList{QStringLiteral("Par défaut"), "", "Casier"}));
}

// "Pas de données pour ce fichier": the default record alone.
TEST_F(Import, WithoutDataOnlyTheDefaultRecordLands) {
    options.sansDonnees = true;
    const ResultatImport r = importe(1, {{"Lieu"}, {"A1"}});
    EXPECT_EQ(r.importes, 0);
    EXPECT_EQ(valeurs(1, "Lieu"), QStringList{"0"});
}

TEST_F(Import, ProgressionFollowsTheRows) {
    auto t = ouvre(1);
    std::vector<std::pair<qint64, qint64>> etapes;
    importeEtape(1, *t, {{"Lieu"}, {"A"}, {"B"}, {"C"}}, 1, options,
                 [&](qint64 fait, qint64 total) { etapes.emplace_back(fait, total); });
    EXPECT_EQ(etapes, (std::vector<std::pair<qint64, qint64>>{{1, 3}, {2, 3}, {3, 3}}));
}

// A refused row and the user's answer, asked with no unit open; the data after each.
struct CasRefus {
    const char* nom;
    bool panne;    // the store fails on the row (Abandon/Ignorer), else a required field is empty (Yes/No)
    bool reponse;  // Oui / Ignorer
    QStringList lieux;
    int ecartes;
    bool abandonne;
};

class RangeeRefusee : public Import, public ::testing::WithParamInterface<CasRefus> {};

TEST_P(RangeeRefusee, IsDroppedAndTheAnswerSaysWhetherToGoOn) {
    const CasRefus& c = GetParam();
    presenter.expectQuestion(c.reponse);
    QStringList pendantLaQuestion;
    veille.pendantQuestion = [&] { pendantLaQuestion = valeurs(1, "Lieu"); };
    const QString mauvais = c.panne ? QStringLiteral("C") : QString();
    const ResultatImport r = importe(1, {{"Lieu", "Designation"}, {"A", "a"}, {mauvais, "c"}, {"D", "d"}}, 1, [](Table& t) {
        t.beforePost = [](Table& h) {
            if (h.field(QStringLiteral("Lieu")).asString() == QStringLiteral("C"))
                throw store::StoreError(store::StoreError::Kind::Io, QStringLiteral("disque plein"));
        };
    });
    EXPECT_TRUE(r.erreur.isEmpty()) << r.erreur.toStdString();
    EXPECT_EQ(valeurs(1, "Lieu"), c.lieux);
    EXPECT_EQ(r.ecartes, c.ecartes);
    EXPECT_EQ(r.abandonne, c.abandonne);
    EXPECT_EQ(r.importes, c.lieux.size() - 1);
    EXPECT_EQ(pendantLaQuestion, QStringList()) << "the question comes with nothing written";
    ASSERT_EQ(presenter.shown.size(), 1u);
    if (c.panne)
        EXPECT_EQ(presenter.shown[0], (ScriptedPresenter::Shown{"abandonignorer", "Données non acceptées : disque plein"}));
    else
        EXPECT_EQ(presenter.shown[0],
                  (ScriptedPresenter::Shown{"erreurouinon", QStringLiteral(
                                                                "Souhaitez-vous continuer, pour cette ligne?\n\n"
                                                                "Mauvaise données ou mauvais choix de colonne par "
                                                                "rapport à la donnée \n"
                                                                "Le champ 'Lieu' doit avoir une valeur\n"
                                                                "Ou une donnée d'importation est manquante, il suffit "
                                                                "de continuer")}));
}

INSTANTIATE_TEST_SUITE_P(
    Reponses, RangeeRefusee,
    ::testing::Values(CasRefus{"DonneeOui", false, true, {"0", "A", "D"}, 1, false},
                      CasRefus{"DonneeNon", false, false, {"0", "A"}, 1, true},
                      CasRefus{"PanneIgnorer", true, true, {"0", "A", "D"}, 1, false},
                      CasRefus{"PanneAbandon", true, false, {"0", "A"}, 1, true}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// Several refused rows: asked in their order, each once, until an answer ends the import.
TEST_F(Import, SeveralRefusedRowsAreAskedInOrderUntilOneEndsTheImport) {
    presenter.expectQuestion(true);  // row 2: go on
    presenter.expectQuestion(true);  // row 4, Ignorer
    presenter.expectQuestion(false); // row 6: stop
    const ResultatImport r = importe(1, {{"Lieu"}, {"A"}, {""}, {"B"}, {"PANNE"}, {"C"}, {""}, {"D"}, {""}}, 1, [](Table& t) {
        t.beforePost = [](Table& h) {
            if (h.field(QStringLiteral("Lieu")).asString() == QStringLiteral("PANNE"))
                throw store::StoreError(store::StoreError::Kind::General, QStringLiteral("panne"));
        };
    });
    EXPECT_EQ(valeurs(1, "Lieu"), (QStringList{"0", "A", "B", "C"}));
    EXPECT_EQ(r.importes, 3);
    EXPECT_EQ(r.ecartes, 3);
    EXPECT_TRUE(r.abandonne);
    QStringList genres;
    for (const auto& s : presenter.shown)
        genres << s.kind;
    EXPECT_EQ(genres, (QStringList{"erreurouinon", "abandonignorer", "erreurouinon"}));
}

// A failure the step cannot answer for leaves the table as it was, and says so.
TEST_F(Import, AnUnexpectedFailureLeavesTheTableAsItWas) {
    essai::ajoute(folders.data, "TableLieu", {{"Lieu", "X"}});
    int posts = 0;
    const ResultatImport r = importe(1, {{"Lieu"}, {"A"}, {"B"}, {"C"}, {"D"}}, 1, [&](Table& t) {
        t.beforePost = [&](Table&) {
            if (++posts == 4) throw std::runtime_error("mémoire épuisée");
        };
    });
    EXPECT_EQ(r.erreur, QStringLiteral("L'importation a échoué, rien n'a été enregistré : mémoire épuisée"));
    EXPECT_EQ(r.importes, 0);
    EXPECT_EQ(valeurs(1, "Lieu"), QStringList{"X"});
    EXPECT_FALSE(QFileInfo::exists(doublons("Dbl_LIEU50.txt")));
}

// A file that could not be made the duplicates file: the records are in, the failure is told.
TEST_F(Import, ADuplicatesFileThatCannotBeWrittenIsToldApart) {
    options.fichierDoublons = folders.data + QStringLiteral("/absent/Dbl.txt");
    const ResultatImport r = importe(1, {{"Lieu"}, {"A"}, {"A"}});
    EXPECT_TRUE(r.erreur.isEmpty());
    EXPECT_EQ(r.importes, 1);
    EXPECT_TRUE(r.erreurDoublons.startsWith(QStringLiteral("Le fichier des doublons"))) << r.erreurDoublons.toStdString();
}

// The data module's supplier table: its own message on a refused post is not shown during the
// step (it would come inside the unit of work), and is there again after it.
TEST_F(Import, TheHandlesOwnRefusalMessageIsLeftOutAndPutBack) {
    TDataModuleBramVale dm(folders.program);
    essai::ajoute(folders.data, "TableFournisseur", {{"NOM", "WURTH"}});
    dm.TableFournisseur.refresh();
    const ResultatImport r = importeEtape(6, dm.TableFournisseur, {{"NOM"}, {"WURTH"}, {"ACME"}}, 1, options);
    EXPECT_EQ(r.doublons, 1);
    EXPECT_EQ(r.importes, 1);
    EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(u'|').toStdString();
    EXPECT_TRUE(static_cast<bool>(dm.TableFournisseur.onPostError));
}

} // namespace
