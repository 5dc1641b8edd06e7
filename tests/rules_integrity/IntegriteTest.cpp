// Deleting a reference record that articles or invoices still use, and keys typed twice.
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using store::Table;

namespace {

using essai::ajoute;
using essai::article;
using essai::Valeurs;

// Every expected refusal text is built as lead sentence + kArticlesConcernes + count + this tail,
// so a count of 3 ends in "concernés\r3 enregistrements ou modifier l'orthographe".
const QString kFin = QStringLiteral(" enregistrements ou modifier l'orthographe");
// Sits between an article check's lead sentence and its count; "\r" separates the lines of the
// box, and the client cases spell their own middle part with "factures".
const QString kArticlesConcernes = QStringLiteral("!\rModifier d'abord les articles concernés\r");

// Shared fixture with fresh folders and a scripted presenter per test. The module is created only
// when a test first asks for it, so records written through ajoute are already in the files when
// the tables open.
class Integrite : public ::testing::Test {
public: // the case tables below fill the folder through it
    TestFolders folders;
    // Records every box the module shows and answers its questions as scripted; the tests compare
    // its texts with the expected messages.
    ScriptedPresenter presenter;
    std::unique_ptr<TDataModuleBramVale> module;

    // Writes a record straight into the data folder's file for the table with this handle; every
    // test here calls it before its first dm().
    void ajoute(const char* handle, const Valeurs& v) { ::ajoute(folders.data, handle, v); }
    // Opens the module on the first call and reuses it afterwards. A failed opening is reported
    // with the module's own error text, but the module is still returned, so the test goes on and
    // fails at its own checks.
    TDataModuleBramVale& dm() {
        if (!module) {
            module = std::make_unique<TDataModuleBramVale>(folders.program);
            EXPECT_TRUE(module->tablesOuvertes()) << module->erreurOuverture().toStdString();
        }
        return *module;
    }
};

// ---- Checks before deleting ------------------------------------------------------------------

struct CasControle {
    // Also the test's printed and generated name, so it must stay a valid identifier.
    const char* nom;
    // Writes the case's records before the module opens.
    std::function<void(Integrite&)> donnees;
    // Puts the reference table on the record to delete.
    std::function<void(TDataModuleBramVale&)> place;
    // Runs one ControleSuppression* check; its result is compared with permis.
    std::function<bool(TDataModuleBramVale&)> controle;
    bool permis;
    QString message; // the error box, when refused
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const CasControle& c, std::ostream* os) {
    *os << c.nom;
}

// Each case runs on its own fixture, so its folders and module start empty.
class ControleSuppression : public Integrite, public ::testing::WithParamInterface<CasControle> {};

TEST_P(ControleSuppression, CountsTheRecordsThatStillUseTheValue) {
    const CasControle& c = GetParam();
    // Records go in first, because dm() opens the tables afterwards and must see them.
    c.donnees(*this);
    TDataModuleBramVale& m = dm();
    // The check works on the reference table's current record; the cases with an empty place hold
    // a single reference record.
    c.place(m);
    EXPECT_EQ(c.controle(m), c.permis);
    // At most one box: none when deletion is allowed, exactly the expected text when refused.
    EXPECT_EQ(presenter.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    // The search handle is closed again.
    const bool factures = QString::fromLatin1(c.nom).startsWith(QLatin1String("Client"));
    EXPECT_FALSE((factures ? m.TableRechercheFactures : m.TableRechercheArticle).isOpen());
}

// Moves t to the record whose field equals v; the cases ignore the returned bool.
bool va(Table& t, const char* champ, const QVariant& v) {
    return t.locate(QString::fromLatin1(champ), {v});
}

const CasControle kCasControle[] = {
    {"FournisseurDeTroisArticles",
     [](Integrite& f) {
         f.ajoute("TableFournisseur", {{"NOM", "ACME"}});
         f.ajoute("TableFournisseur", {{"NOM", "ZED"}});
         // Three articles name ACME and one names ZED, so placing on ACME must count 3, not 4.
         for (auto code : {"A1", "A2", "A3"})
             f.ajoute("TableArticle", article(code, {{"FOURNISSEUR", "ACME"}}));
         f.ajoute("TableArticle", article("A4", {{"FOURNISSEUR", "ZED"}}));
     },
     [](TDataModuleBramVale& m) { va(m.TableFournisseur, "NOM", "ACME"); },
     [](TDataModuleBramVale& m) { return m.ControleSuppressionFournisseur(); }, false,
     QStringLiteral("Ce fournisseur est utilisé dans la gestion des articles") + kArticlesConcernes +
         QStringLiteral("3") + kFin},
    {"FournisseurInutilise",
     [](Integrite& f) {
         f.ajoute("TableFournisseur", {{"NOM", "ACME"}});
         // ACME2 only starts with ACME; the count matches the whole value, so nothing is found.
         f.ajoute("TableArticle", article("A1", {{"FOURNISSEUR", "ACME2"}}));
     },
     [](TDataModuleBramVale&) {}, [](TDataModuleBramVale& m) { return m.ControleSuppressionFournisseur(); },
     true, QString()},
    {"LieuUtilise",
     [](Integrite& f) {
         f.ajoute("TableLieu", {{"Lieu", "A1"}});
         f.ajoute("TableArticle", article("X", {{"LIEU", "A1"}}));
     },
     [](TDataModuleBramVale&) {}, [](TDataModuleBramVale& m) { return m.ControleSuppressionLieu(); }, false,
     QStringLiteral("Ce LIEU est utilisé dans la gestion des articles") + kArticlesConcernes +
         QStringLiteral("1") + kFin},
    {"LieuCompareAvecLaCasse",
     [](Integrite& f) {
         // Lower-case a1 against the article's A1 gives no match, so the comparison keeps case.
         f.ajoute("TableLieu", {{"Lieu", "a1"}});
         f.ajoute("TableArticle", article("X", {{"LIEU", "A1"}}));
     },
     [](TDataModuleBramVale&) {}, [](TDataModuleBramVale& m) { return m.ControleSuppressionLieu(); }, true,
     QString()},
    {"UniteDeStockSeulement",
     [](Integrite& f) {
         f.ajoute("TableUnit", {{"Unite", "KG"}});
         // Only UNIT_STOCK uses KG here, and that field is not counted.
         f.ajoute("TableArticle", article("X", {{"UNIT_STOCK", "KG"}}));
         f.ajoute("TableArticle", article("Y", {{"UNIT_STOCK", "KG"}}));
     },
     [](TDataModuleBramVale&) {}, [](TDataModuleBramVale& m) { return m.ControleSuppressionUnite(); }, true,
     QString()},
    {"UniteAchat",
     [](Integrite& f) {
         f.ajoute("TableUnit", {{"Unite", "KG"}});
         // UNITE_DEBIT is counted: two articles give 2.
         f.ajoute("TableArticle", article("X", {{"UNITE_DEBIT", "KG"}}));
         f.ajoute("TableArticle", article("Y", {{"UNITE_DEBIT", "KG"}}));
     },
     [](TDataModuleBramVale&) {}, [](TDataModuleBramVale& m) { return m.ControleSuppressionUnite(); }, false,
     QStringLiteral("Cette UNITE est utilisée dans la gestion des articles") + kArticlesConcernes +
         QStringLiteral("2") + kFin},
    {"TvaUtilisee",
     [](Integrite& f) {
         f.ajoute("TableTva", {{"TVA", 5.5}});
         f.ajoute("TableTva", {{"TVA", 19.6}});
         // Once placed on 5.5, X and Y count while Z at 19.6 does not, hence 2.
         f.ajoute("TableArticle", article("X", {{"TVA", 5.5}}));
         f.ajoute("TableArticle", article("Y", {{"TVA", 5.5}}));
         f.ajoute("TableArticle", article("Z", {{"TVA", 19.6}}));
     },
     [](TDataModuleBramVale& m) { va(m.TableTva, "TVA", 5.5); },
     [](TDataModuleBramVale& m) { return m.ControleSuppressionTva(); }, false,
     QStringLiteral("Cette TVA est utilisée dans la gestion des articles") + kArticlesConcernes +
         QStringLiteral("2") + kFin},
    {"TvaInutilisee",
     [](Integrite& f) {
         f.ajoute("TableTva", {{"TVA", 5.5}});
         // 55.0 is not 5.5, so the deletion is allowed.
         f.ajoute("TableArticle", article("X", {{"TVA", 55.0}}));
     },
     [](TDataModuleBramVale&) {}, [](TDataModuleBramVale& m) { return m.ControleSuppressionTva(); }, true,
     QString()},
    {"FamilleUtilisee",
     [](Integrite& f) {
         f.ajoute("TableFamille", {{"Famille", "OUTILS"}});
         f.ajoute("TableArticle", article("X", {{"Famille", "OUTILS"}}));
     },
     [](TDataModuleBramVale&) {}, [](TDataModuleBramVale& m) { return m.ControleSuppressionFamille(); },
     false,
     QStringLiteral("Cette FAMILLE est utilisée dans la gestion des articles") + kArticlesConcernes +
         QStringLiteral("1") + kFin},
    {"ClientSansFacture",
     [](Integrite& f) {
         f.ajoute("TableClients", {{"NOM", "DURAND"}, {"CODE", "C1"}});
         f.ajoute("TableClients", {{"NOM", "MARTIN"}, {"CODE", "C2"}});
         // The only invoice belongs to MARTIN/C2 while the placed client is DURAND/C1, so nothing
         // counts.
         f.ajoute("TableFactures", {{"NumFacture", 1}, {"Client", "MARTIN"}, {"CodeClient", "C2"}});
     },
     [](TDataModuleBramVale& m) { va(m.TableClients, "CODE", "C1"); },
     [](TDataModuleBramVale& m) { return m.ControleSuppressionClient(); }, true, QString()},
    {"ClientAvecFactures",
     [](Integrite& f) {
         f.ajoute("TableClients", {{"NOM", "DURAND"}, {"CODE", "C1"}});
         f.ajoute("TableFactures", {{"NumFacture", 1}, {"Client", "DURAND"}, {"CodeClient", "C1"}});
         // Two invoices for DURAND/C1 give the count 2, in the client check's own message form.
         f.ajoute("TableFactures", {{"NumFacture", 2}, {"Client", "DURAND"}, {"CodeClient", "C1"}});
     },
     [](TDataModuleBramVale&) {}, [](TDataModuleBramVale& m) { return m.ControleSuppressionClient(); }, false,
     QStringLiteral("Ce client est utilisé dans les factures!\rModifier d'abord les factures concernées\r2") +
         kFin},
    // The name is read from the client's current invoice: without one it is empty, and an
    // invoice with no client name then counts.
    {"ClientSansFactureMaisFactureSansNom",
     [](Integrite& f) {
         f.ajoute("TableClients", {{"NOM", "DURAND"}, {"CODE", "C1"}});
         // This invoice has no Client name and a CodeClient, C9, that matches no client.
         f.ajoute("TableFactures", {{"NumFacture", 1}, {"CodeClient", "C9"}});
     },
     [](TDataModuleBramVale&) {}, [](TDataModuleBramVale& m) { return m.ControleSuppressionClient(); }, false,
     QStringLiteral("Ce client est utilisé dans les factures!\rModifier d'abord les factures concernées\r1") +
         kFin},
};

// Names each generated test after nom, so a failure reads as
// Cas/ControleSuppression.CountsTheRecordsThatStillUseTheValue/LieuUtilise.
INSTANTIATE_TEST_SUITE_P(Cas, ControleSuppression, ::testing::ValuesIn(kCasControle),
                         [](const auto& cas) { return std::string(cas.param.nom); });

// A refused check must throw away an unsaved edit of the reference record rather than post it, and
// must delete nothing.
TEST_F(Integrite, RefusalCancelsThePendingChangeAndDeletesNothing) {
    ajoute("TableLieu", {{"Lieu", "A1"}, {"Designation", "Allée 1"}});
    ajoute("TableArticle", article("X", {{"LIEU", "A1"}}));
    auto& lieu = dm().TableLieu;
    // Leaves TableLieu in edit with a changed Designation, so the fate of the pending change can
    // be seen after the check.
    lieu.edit();
    lieu.field(QStringLiteral("Designation")).setAsString(QStringLiteral("changée"));
    EXPECT_FALSE(dm().ControleSuppressionLieu());
    // Back in browse with the stored Designation, so the edit was cancelled.
    EXPECT_EQ(lieu.state(), Table::State::Browse);
    EXPECT_EQ(lieu.field(QStringLiteral("Designation")).asString(), QStringLiteral("Allée 1"));
    EXPECT_EQ(lieu.recordCount(), 1);
}

struct CasEchec {
    const char* nom;
    std::function<bool(TDataModuleBramVale&)> controle;
    const char* message;
    bool factures; // the check reads the invoices
};

void PrintTo(const CasEchec& c, std::ostream* os) {
    *os << c.nom;
}

class EchecLecture : public Integrite, public ::testing::WithParamInterface<CasEchec> {};

// Whichever check runs, a search table that cannot be opened must make it refuse with the file
// error alone and leave the reference record in place.
TEST_P(EchecLecture, AnUnreadableTableRefusesWithItsMessage) {
    const CasEchec& c = GetParam();
    // One stored location, whose count is checked at the end to show nothing was deleted.
    ajoute("TableLieu", {{"Lieu", "A1"}});
    TDataModuleBramVale& m = dm();
    Table& recherche = c.factures ? m.TableRechercheFactures : m.TableRechercheArticle;
    // Closing first means the next opening, done by the check itself, reads from a file that does
    // not exist.
    recherche.close();
    recherche.setFolder(folders.root.file(QStringLiteral("absent")));
    EXPECT_FALSE(c.controle(m));
    // Exactly one box, its text compared as is, including the lower- or upper-case start that each
    // check uses.
    EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(m.TableLieu.recordCount(), 1);
}

const CasEchec kCasEchec[] = {
    {"Fournisseur", [](TDataModuleBramVale& m) { return m.ControleSuppressionFournisseur(); },
     "Probléme avec le fichier articles", false},
    {"Lieu", [](TDataModuleBramVale& m) { return m.ControleSuppressionLieu(); },
     "probléme avec le fichier articles", false},
    {"Unite", [](TDataModuleBramVale& m) { return m.ControleSuppressionUnite(); },
     "probléme avec le fichier articles", false},
    {"Tva", [](TDataModuleBramVale& m) { return m.ControleSuppressionTva(); },
     "probléme avec le fichier articles", false},
    {"Famille", [](TDataModuleBramVale& m) { return m.ControleSuppressionFamille(); },
     "Probléme avec le fichier articles", false},
    {"Client", [](TDataModuleBramVale& m) { return m.ControleSuppressionClient(); },
     "Probléme avec le fichier factures", true},
};

INSTANTIATE_TEST_SUITE_P(Cas, EchecLecture, ::testing::ValuesIn(kCasEchec),
                         [](const auto& cas) { return std::string(cas.param.nom); });

// ---- Confirm and delete ------------------------------------------------------------------------

struct CasSuppression {
    const char* nom;
    // Handle of the table the record is written to and then looked up by in the module.
    const char* handle;
    Valeurs enregistrement;
    // Asks for confirmation and deletes the current record of that table.
    std::function<void(TDataModuleBramVale&)> supprime;
    // Text the confirmation must show.
    const char* question;
};

void PrintTo(const CasSuppression& c, std::ostream* os) {
    *os << c.nom;
}

class Suppression : public Integrite, public ::testing::WithParamInterface<CasSuppression> {};

// The first question is answered no and the record must stay; the second is answered yes and the
// table must end empty.
TEST_P(Suppression, DeletesOnlyAfterYes) {
    const CasSuppression& c = GetParam();
    ajoute(c.handle, c.enregistrement);
    // Looked up by handle name so one body serves every table; the reference is kept across both
    // deletions.
    Table& t = *dm().table(QString::fromLatin1(c.handle));
    const QString question = QString::fromUtf8(c.question);

    // The answer is scripted before the call that asks.
    presenter.expectQuestion(false);
    c.supprime(dm());
    EXPECT_EQ(t.recordCount(), 1);

    presenter.expectQuestion(true);
    c.supprime(dm());
    EXPECT_EQ(t.recordCount(), 0);

    // Each call asked exactly once, with the same button kind and question; an extra box on either
    // call would fail here.
    const std::vector<ScriptedPresenter::Shown> attendu{{QStringLiteral("ouiannuler"), question},
                                                        {QStringLiteral("ouiannuler"), question}};
    EXPECT_EQ(presenter.shown, attendu);
}

const CasSuppression kCasSuppression[] = {
    {"Client",
     "TableClients",
     {{"NOM", "DURAND"}, {"CODE", "C1"}},
     [](TDataModuleBramVale& m) { m.SupprimeClient(); },
     "Voulez-vous réellement SUPPRIMER !! ce client?"},
    {"Fournisseur",
     "TableFournisseur",
     {{"NOM", "ACME"}},
     [](TDataModuleBramVale& m) { m.SupprimeFournisseur(); },
     "Voulez-vous réellement SUPPRIMER !! ce fournisseur?"},
    {"Famille",
     "TableFamille",
     {{"Famille", "OUTILS"}},
     [](TDataModuleBramVale& m) { m.SupprimeFamille(); },
     "Voulez-vous réellement SUPPRIMER !! cette FAMILLE?"},
    {"Unite",
     "TableUnit",
     {{"Unite", "KG"}},
     [](TDataModuleBramVale& m) { m.SupprimeUnite(); },
     "Voulez-vous réellement SUPPRIMER !! cette UNITE?"},
    {"Tva",
     "TableTva",
     {{"TVA", 5.5}},
     [](TDataModuleBramVale& m) { m.SupprimeTva(); },
     "Voulez-vous réellement SUPPRIMER !! cette TVA?"},
    {"Lieu",
     "TableLieu",
     {{"Lieu", "A1"}},
     [](TDataModuleBramVale& m) { m.SupprimeLieu(); },
     "Voulez-vous réellement SUPPRIMER !! ce LIEU?"},
};

INSTANTIATE_TEST_SUITE_P(Cas, Suppression, ::testing::ValuesIn(kCasSuppression),
                         [](const auto& cas) { return std::string(cas.param.nom); });

// ---- Keys typed twice ---------------------------------------------------------------------------

TEST_F(Integrite, SecondLocationA1IsDroppedAndTheExistingOneShown) {
    ajoute("TableLieu", {{"Lieu", "A1"}, {"Designation", "Allée 1"}});
    ajoute("TableLieu", {{"Lieu", "B2"}, {"Designation", "Bureau"}});
    Table& lieu = dm().TableLieu;
    // Starting on B2 makes the final position meaningful, because the refused insert lands on the
    // record that already holds A1.
    lieu.last();
    lieu.insert();
    lieu.field(QStringLiteral("Lieu")).setAsString(QStringLiteral("A1"));
    lieu.field(QStringLiteral("Designation")).setAsString(QStringLiteral("doublon"));
    // The duplicate is refused by an abort, after one box of kind "erreur".
    EXPECT_THROW(lieu.post(), store::AbortError);
    EXPECT_EQ(presenter.texts("erreur"), QStringList{QStringLiteral("CE LIEU EXISTE DEJA !!")});
    EXPECT_EQ(lieu.state(), Table::State::Browse);
    // No third record, and the current one is the old A1 with its own Designation, not the typed
    // "doublon".
    EXPECT_EQ(lieu.recordCount(), 2);
    EXPECT_EQ(lieu.field(QStringLiteral("Lieu")).asString(), QStringLiteral("A1"));
    EXPECT_EQ(lieu.field(QStringLiteral("Designation")).asString(), QStringLiteral("Allée 1"));
}

// Same for families, with records on both sides of the duplicate; the landing place is recognised
// as the existing OUTILS by its Designation.
TEST_F(Integrite, SecondFamilyIsDroppedAndTheExistingOneShown) {
    ajoute("TableFamille", {{"Famille", "ABRASIFS"}});
    ajoute("TableFamille", {{"Famille", "OUTILS"}, {"Designation", "outillage"}});
    ajoute("TableFamille", {{"Famille", "VIS"}});
    Table& fam = dm().TableFamille;
    fam.insert();
    fam.field(QStringLiteral("Famille")).setAsString(QStringLiteral("OUTILS"));
    EXPECT_THROW(fam.post(), store::AbortError);
    EXPECT_EQ(presenter.texts("erreur"), QStringList{QStringLiteral("CETTE FAMILLE EXISTE DEJA !!")});
    EXPECT_EQ(fam.recordCount(), 3);
    EXPECT_EQ(fam.field(QStringLiteral("Designation")).asString(), QStringLiteral("outillage"));
}

struct CasDoublon {
    const char* nom;
    const char* handle;
    // existant is written to the file before opening; nouveau is typed into a fresh insert.
    Valeurs existant, nouveau;
    const char* message;
};

void PrintTo(const CasDoublon& c, std::ostream* os) {
    *os << c.nom;
}

class Doublon : public Integrite, public ::testing::WithParamInterface<CasDoublon> {};

// Any duplicate typed into one of these tables is refused by an abort after its error box, leaving
// only the record already stored.
TEST_P(Doublon, IsCancelledWithTheMessage) {
    const CasDoublon& c = GetParam();
    ajoute(c.handle, c.existant);
    Table& t = *dm().table(QString::fromLatin1(c.handle));
    t.insert();
    // Each field is set through setValue from the case's name/value pairs, whatever its type.
    for (const auto& [nom, v] : c.nouveau)
        t.field(nom).setValue(v);
    EXPECT_THROW(t.post(), store::AbortError);
    EXPECT_EQ(presenter.texts("erreur"), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(t.state(), Table::State::Browse);
    EXPECT_EQ(t.recordCount(), 1);
}

// The supplier's name and code are each unique on their own and share one message; the client case
// checks only the code.
const CasDoublon kCasDoublon[] = {
    {"FournisseurNom",
     "TableFournisseur",
     {{"NOM", "ACME"}, {"CODE", "F1"}},
     {{"NOM", "ACME"}, {"CODE", "F2"}},
     "Le fournisseur ou le code existe déja, ils sont uniques"},
    {"FournisseurCode",
     "TableFournisseur",
     {{"NOM", "ACME"}, {"CODE", "F1"}},
     {{"NOM", "ZED"}, {"CODE", "F1"}},
     "Le fournisseur ou le code existe déja, ils sont uniques"},
    {"ClientCode",
     "TableClients",
     {{"NOM", "DURAND"}, {"CODE", "C1"}},
     {{"NOM", "MARTIN"}, {"CODE", "C1"}},
     "le code existe déja, il est unique"},
};

INSTANTIATE_TEST_SUITE_P(Cas, Doublon, ::testing::ValuesIn(kCasDoublon),
                         [](const auto& cas) { return std::string(cas.param.nom); });

TEST_F(Integrite, SecondPairIsDroppedSilentlyAndTheStockEntryHidden) {
    // ParDefaut "Oui" on the stored pair shows which record is current after the refusal.
    ajoute("TableArtImput", {{"Article", "X"}, {"Imputation", "ATELIER"}, {"ParDefaut", "Oui"}});
    int cache = 0;
    // Counts calls of the hook; the duplicate must call it exactly once.
    dm().CacheSaisieEtatStock = [&] { ++cache; };
    Table& p = dm().TableArtImput;
    p.insert();
    p.field(QStringLiteral("Article")).setAsString(QStringLiteral("X"));
    p.field(QStringLiteral("Imputation")).setAsString(QStringLiteral("ATELIER"));
    p.field(QStringLiteral("ParDefaut")).setAsString(QStringLiteral("Non"));
    EXPECT_THROW(p.post(), store::AbortError);
    // No box at all: this duplicate is dropped without a message.
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(cache, 1);
    EXPECT_EQ(p.state(), Table::State::Browse);
    EXPECT_EQ(p.recordCount(), 1);
    // The current record is the stored pair, not the typed "Non".
    EXPECT_EQ(p.field(QStringLiteral("ParDefaut")).asString(), QStringLiteral("Oui"));
}

TEST_F(Integrite, SecondPairWithoutTheStockWindowIsDroppedToo) {
    // Without setting CacheSaisieEtatStock, the duplicate is still refused quietly.
    ajoute("TableArtImput", {{"Article", "X"}, {"Imputation", "ATELIER"}});
    Table& p = dm().TableArtImput;
    p.insert();
    p.field(QStringLiteral("Article")).setAsString(QStringLiteral("X"));
    p.field(QStringLiteral("Imputation")).setAsString(QStringLiteral("ATELIER"));
    EXPECT_THROW(p.post(), store::AbortError);
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(p.recordCount(), 1);
}

// Only a duplicate key is explained by the hooks; any other refusal reaches the caller with the
// store's message, the record still being typed.
TEST_F(Integrite, OtherPostErrorsReachTheCaller) {
    // Five handles with duplicate hooks, each given an empty insert, so the store refuses for
    // missing required fields.
    for (const char* handle :
         {"TableLieu", "TableFamille", "TableFournisseur", "TableClients", "TableArtImput"}) {
        SCOPED_TRACE(handle);
        Table& t = *dm().table(QString::fromLatin1(handle));
        t.insert(); // every required field left empty
        try {
            t.post();
            ADD_FAILURE() << "posted";
        } catch (const store::StoreError& e) {
            EXPECT_EQ(e.kind(), store::StoreError::Kind::RequiredField);
        }
        // Still inserting, so the caller could complete the record; the cancel puts the table back
        // to browsing before the next handle.
        EXPECT_EQ(t.state(), Table::State::Insert);
        t.cancel();
    }
    // None of the hooks showed anything.
    EXPECT_TRUE(presenter.shown.empty());
}

} // namespace
