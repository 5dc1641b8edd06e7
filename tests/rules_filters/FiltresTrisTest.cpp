// Ranges by article column, sorts with indexes made on demand, links and article-imputation pairs.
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

// The values of one field over the handle's view, in its order.
QStringList colonne(Table& t, const char* champ) {
    // Starts from the first record and leaves the handle at eof, so callers that need a current
    // record must reposition it.
    QStringList out;
    t.first();
    while (!t.eof()) {
        out << t.field(QString::fromLatin1(champ)).asString();
        t.next();
    }
    return out;
}

QStringList codes(Table& t) {
    return colonne(t, "CODE_ARTICLE");
}

// Builds a QStringList from UTF-8 literals, so that accented expected texts compare correctly.
QStringList liste(std::initializer_list<const char*> l) {
    QStringList out;
    for (const char* s : l)
        out << QString::fromUtf8(s);
    return out;
}

// The index names of a table file as another program opening it would find them.
QStringList indexDuFichier(const QString& dossier, const char* handle) {
    // A separate handle on the same definition, independent of the module, so it reports only what
    // was written to the file.
    Table t(*tables::byHandle(QString::fromLatin1(handle)));
    t.setFolder(dossier);
    t.open();
    return t.indexNames();
}

// Fixture with the test folders and a scripted presenter. The module is created lazily by dm(), so
// tests can first write records to the data folder with ajoute. Tests reset the module to close
// its files before checking what the files hold.
class Filtres : public ::testing::Test {
protected:
    TestFolders folders;
    ScriptedPresenter presenter;
    std::unique_ptr<TDataModuleBramVale> module;

    void ajoute(const char* handle, const Valeurs& v) { ::ajoute(folders.data, handle, v); }
    TDataModuleBramVale& dm() {
        if (!module) {
            module = std::make_unique<TDataModuleBramVale>(folders.program);
            // EXPECT rather than ASSERT, because the function returns a reference; the opening
            // error is streamed into the failure.
            EXPECT_TRUE(module->tablesOuvertes()) << module->erreurOuverture().toStdString();
        }
        return *module;
    }
    // Four articles whose columns sort differently from their codes.
    void articles() {
        // The columns sort differently from the codes. LIEU gives A2, A4 (A), A1 (B), A3 (C).
        // MARQUE gives A4 (empty), A1, A3 (BOSCH), A2 (MAKITA). JOKER gives A2 a, A4 b, A3 m, A1
        // z. QUANTITE gives 3 for A3, 5 for A1 and 10 for A4, with none set for A2.
        ajoute("TableArticle", article("A1", {{"LIEU", "B"},
                                              {"MARQUE", "BOSCH"},
                                              {"OBSOLETE", "True"},
                                              {"QUANTITE", 5.0},
                                              {"DATE_SORTIE", QDate(2024, 3, 10)},
                                              {"JOKER", "z"}}));
        ajoute("TableArticle",
               article("A2", {{"LIEU", "A"}, {"MARQUE", "MAKITA"}, {"OBSOLETE", "False"}, {"JOKER", "a"}}));
        ajoute("TableArticle", article("A3", {{"LIEU", "C"},
                                              {"MARQUE", "BOSCH"},
                                              {"QUANTITE", 3.0},
                                              {"DATE_SORTIE", QDate(2024, 5, 1)},
                                              {"JOKER", "m"}}));
        ajoute("TableArticle",
               article("A4", {{"LIEU", "A"}, {"OBSOLETE", "True"}, {"QUANTITE", 10.0}, {"JOKER", "b"}}));
    }
    // Another program (here another handle) keeps the file open: no exclusive use.
    std::unique_ptr<Table> tiers(const char* handle) {
        // A second handle on the data folder, kept open by the caller for as long as the returned
        // pointer lives.
        auto t = std::make_unique<Table>(*tables::byHandle(QString::fromLatin1(handle)));
        t->setFolder(folders.data);
        t->open();
        return t;
    }
};

// Key order, which the tests expect whenever no range or sort is left active.
const QStringList kTous = liste({"A1", "A2", "A3", "A4"});

// ---- Ranges ----------------------------------------------------------------------------------

struct CasIntervalle {
    const char* nom;
    std::function<void(TDataModuleBramVale&)> filtre;
    QStringList attendus; // in the view's order
};

// Lets gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const CasIntervalle& c, std::ostream* os) {
    *os << c.nom;
}

class Intervalle : public Filtres, public ::testing::WithParamInterface<CasIntervalle> {};

TEST_P(Intervalle, ShowsTheRecordsOfTheRangeInTheColumnsOrder) {
    articles();
    GetParam().filtre(dm());
    // No message may be shown; on failure the shown texts are joined for the report.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(codes(dm().TableArticle), GetParam().attendus);
    EXPECT_FALSE(dm().TableArticle.controlsDisabled());
}

// Column numbers as these cases use them: 2 is LIEU, 10 is MARQUE, 12 is the OBSOLETE box, 18 is
// QUANTITE and 14 is the exit date. A bound of "..." leaves that end open, and bounds are
// inclusive, so "A" to "B" on LIEU keeps A2, A4 and A1 but not A3. The Nombre case keeps
// quantities from 2 to 5: A3 (3) and A1 (5), in quantity order.
const CasIntervalle kCasIntervalle[] = {
    {"TexteOuvertDesDeuxCotes", [](auto& m) { m.FiltreTexteArticle("...", "...", 2); },
     liste({"A2", "A4", "A1", "A3"})},
    {"TexteOuvertEnBas", [](auto& m) { m.FiltreTexteArticle("...", "A", 2); }, liste({"A2", "A4"})},
    {"TexteOuvertEnHaut", [](auto& m) { m.FiltreTexteArticle("B", "...", 2); }, liste({"A1", "A3"})},
    {"TexteBornesIncluses", [](auto& m) { m.FiltreTexteArticle("A", "B", 2); }, liste({"A2", "A4", "A1"})},
    {"MarqueIndexALaDemande", [](auto& m) { m.FiltreTexteArticle("BOSCH", "BOSCH", 10); },
     liste({"A1", "A3"})},
    {"MarqueTouteLaColonne", [](auto& m) { m.FiltreTexteArticle("...", "...", 10); },
     liste({"A4", "A1", "A3", "A2"})},
    {"CaseCochee", [](auto& m) { m.FiltreCaseArticle(true, 12); }, liste({"A1", "A4"})},
    {"CaseNonCochee", [](auto& m) { m.FiltreCaseArticle(false, 12); }, liste({"A2"})},
    {"Nombre", [](auto& m) { m.FiltreNombreArticle(18, 2, 5); }, liste({"A3", "A1"})},
    {"Dates",
     [](auto& m) {
         // Both dates are inclusive: A1 left on the first and A3 on the last.
         m.DateDebut = QDate(2024, 3, 10);
         m.DateFin = QDate(2024, 5, 1);
         m.FiltreDateArticle(14);
     },
     liste({"A1", "A3"})},
    {"SansDateSortie",
     [](auto& m) {
         // Only A2 and A4 have no exit date.
         m.NonDate = true;
         m.FiltreDateArticle(14);
     },
     liste({"A2", "A4"})},
    {"UnIntervalleRemplaceLePrecedent",
     [](auto& m) {
         // The second range drops the LIEU range, so A1 and A3 are shown in MARQUE order, not just
         // A3.
         m.FiltreTexteArticle("C", "C", 2);
         m.FiltreTexteArticle("BOSCH", "BOSCH", 10);
     },
     liste({"A1", "A3"})},
    // The range comes on top of an active filter expression, which stays.
    {"IntervalleSurFiltre",
     [](auto& m) {
         // The null-date expression keeps A2 and A4, and the MARQUE range then orders them with
         // A4's empty brand before MAKITA.
         m.NonDate = true;
         m.FiltreDateArticle(14);
         m.FiltreTexteArticle("...", "...", 10);
     },
     liste({"A4", "A2"})},
    {"VueSimpleDefaitTout",
     [](auto& m) {
         // The simple view drops both the expression and the range, bringing back all four in key
         // order.
         m.NonDate = true;
         m.FiltreDateArticle(14);
         m.FiltreTexteArticle("B", "C", 2);
         m.VueArticleSimple();
     },
     kTous},
};

// Test names come from nom, so each name must be a valid identifier and unique.
INSTANTIATE_TEST_SUITE_P(Cas, Intervalle, ::testing::ValuesIn(kCasIntervalle),
                         [](const auto& cas) { return std::string(cas.param.nom); });

// Column 13 cannot take the not-dated switch. The error is shown, no filter is set, and the
// earlier LIEU range is gone as well.
TEST_F(Filtres, NotDatedSwitchNeedsADateColumnThatCanBeEmpty) {
    articles();
    dm().FiltreTexteArticle("B", "C", 2);
    dm().NonDate = true;
    dm().FiltreDateArticle(13);
    EXPECT_EQ(presenter.texts("erreur"),
              QStringList{QStringLiteral("Problème logiciel, avec le filtre (ligne 1207)")});
    EXPECT_FALSE(dm().TableArticle.filtered());
    EXPECT_EQ(codes(dm().TableArticle), kTous);
}

TEST_F(Filtres, NotDatedFiltersByExpression) {
    articles();
    dm().NonDate = true;
    // Columns 14, 15 and 21 each become a "= null" expression on their date field. The view is
    // filtered without any index.
    for (auto [col, texte] :
         {std::pair{14, "Date_sortie = null"}, {15, "Date_rentree = null"}, {21, "Date_inventaire = null"}}) {
        dm().FiltreDateArticle(col);
        EXPECT_EQ(dm().TableArticle.filter(), QString::fromLatin1(texte));
        EXPECT_TRUE(dm().TableArticle.filtered());
        EXPECT_EQ(dm().TableArticle.indexName(), QString());
    }
    EXPECT_EQ(codes(dm().TableArticle), kTous); // nobody came in nor went to inventory
    EXPECT_TRUE(presenter.shown.empty());
}

// Building an index again on a long table would hold the file from the other programs: once made,
// it stays for the next range, in this session and the next.
TEST_F(Filtres, ColumnIndexIsMadeOnDemandAndStays) {
    articles();
    // MARQUE has no index in the file at first; the range builds it while the table stays in
    // shared access.
    dm().FiltreTexteArticle("BOSCH", "BOSCH", 10);
    EXPECT_TRUE(dm().TableArticle.hasIndex(QStringLiteral("MARQUE")));
    EXPECT_EQ(dm().TableArticle.indexName(), QStringLiteral("MARQUE"));
    EXPECT_EQ(dm().TableArticle.access(), Table::Access::Shared);
    // The range also leaves the article search table and the article query open.
    EXPECT_TRUE(dm().TableRechercheArticle.isOpen());
    EXPECT_TRUE(dm().QueryArticle.isOpen());
    // Closes the module's files, so the fresh handle below reads the index list from the file.
    module.reset();
    const QStringList restants = indexDuFichier(folders.data, "TableArticle");
    // The file now lists ten indexes, one of them MARQUE.
    EXPECT_EQ(restants.size(), 10);
    EXPECT_TRUE(restants.contains(QStringLiteral("MARQUE"), Qt::CaseInsensitive));
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(Filtres, PermanentColumnNeedsNoExclusiveUse) {
    articles();
    // LIEU already has its own index, so this range works while the other handle holds the file.
    auto autre = tiers("TableArticle");
    dm().FiltreTexteArticle("A", "A", 2);
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(codes(dm().TableArticle), liste({"A2", "A4"}));
}

TEST_F(Filtres, ColumnIndexIsMadeWhileAnotherProgramHoldsTheFile) {
    articles();
    // A range on a column with an index comes first, then a second handle opens the file before
    // the MARQUE range needs a new index.
    dm().FiltreTexteArticle("B", "C", 2);
    auto autre = tiers("TableArticle");
    dm().FiltreTexteArticle("BOSCH", "BOSCH", 10);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
    Table& t = dm().TableArticle;
    EXPECT_EQ(t.indexName(), QStringLiteral("MARQUE"));
    EXPECT_EQ(codes(t), liste({"A1", "A3"}));
    EXPECT_FALSE(t.controlsDisabled());
    // The other handle sees the new index without opening the file again.
    EXPECT_TRUE(autre->hasIndex(QStringLiteral("marque")));
    autre->setIndexName(QStringLiteral("MARQUE"));
    // The other handle has no range, so it shows all four in MARQUE order.
    EXPECT_EQ(codes(*autre), liste({"A4", "A1", "A3", "A2"}));
}

TEST_F(Filtres, IndexOfAnExistingColumnIndexNeedsNoExclusiveUse) {
    articles();
    // The first call makes the index for column 24 and the second reuses it with the file shared.
    // The resulting order matches the JOKER values a, b, m, z.
    dm().IndexChampArticle(24);
    auto autre = tiers("TableArticle");
    dm().IndexChampArticle(24);
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(codes(dm().TableArticle), liste({"A2", "A4", "A3", "A1"}));
}

TEST_F(Filtres, UnknownColumnShowsTheMessageAndKeyOrder) {
    articles();
    dm().FiltreTexteArticle("A", "A", 2);
    // Column 27 is unknown: the message carries an empty field name, and the earlier LIEU range is
    // dropped too.
    dm().FiltreTexteArticle("A", "B", 27);
    EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Probléme avec le filtre du champ: ")});
    EXPECT_EQ(codes(dm().TableArticle), kTous);
}

TEST_F(Filtres, BadBoundShowsTheFilterMessageAndNoRange) {
    articles();
    // The bad bound is shown as a message and no range is set, but the QUANTITE index chosen for
    // column 18 stays current.
    dm().FiltreTexteArticle("pas un nombre", "...", 18);
    EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Probléme avec le filtre quantité du STOCK")});
    EXPECT_FALSE(dm().TableArticle.hasRange());
    EXPECT_EQ(dm().TableArticle.indexName(), QStringLiteral("QUANTITE"));
    EXPECT_EQ(codes(dm().TableArticle).size(), 4);
}

// ---- Sorts -----------------------------------------------------------------------------------

TEST_F(Filtres, ArticleSortKeepsTheIndexesMadeBefore) {
    articles();
    dm().FiltreTexteArticle("...", "...", 10);
    // The sort drops the MARQUE range and keeps its index, adding JOKER for a total of eleven,
    // which the file keeps after closing.
    dm().TriArticle(QStringLiteral("JOKER"));
    Table& t = dm().TableArticle;
    EXPECT_EQ(codes(t), liste({"A2", "A4", "A3", "A1"}));
    EXPECT_FALSE(t.hasRange());
    EXPECT_TRUE(t.hasIndex(QStringLiteral("MARQUE")));
    EXPECT_TRUE(t.hasIndex(QStringLiteral("JOKER")));
    EXPECT_EQ(t.indexNames().size(), 11);
    EXPECT_TRUE(presenter.shown.empty());
    module.reset();
    EXPECT_EQ(indexDuFichier(folders.data, "TableArticle").size(), 11);
}

TEST_F(Filtres, ArticleSortByAPermanentColumn) {
    articles();
    // LIEU has its own index, so sorting by it needs no new index while the file is shared.
    auto autre = tiers("TableArticle");
    dm().TriArticle(QStringLiteral("LIEU"));
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(codes(dm().TableArticle), liste({"A2", "A4", "A1", "A3"}));
}

struct CasTriRefuse {
    const char* nom;
    const char* handle;
    const char* champ;
    std::function<void(TDataModuleBramVale&, const QString&)> trie;
};

void PrintTo(const CasTriRefuse& c, std::ostream* os) {
    *os << c.nom;
}

class TriRefuse : public Filtres, public ::testing::WithParamInterface<CasTriRefuse> {};

TEST_P(TriRefuse, ShowsTheMessageAndLeavesTheTableInKeyOrder) {
    const CasTriRefuse& c = GetParam();
    articles();
    // Suppliers and history rows go in reverse order, so key order and a sorted order can be told
    // apart.
    ajoute("TableFournisseur", {{"NOM", "ZED"}, {"VILLE", "Albi"}});
    ajoute("TableFournisseur", {{"NOM", "ACME"}, {"VILLE", "Lyon"}});
    ajoute("TableHistorique", {{"Designation", "b"}});
    ajoute("TableHistorique", {{"Designation", "a"}});
    Table& t = *dm().table(QString::fromLatin1(c.handle));
    const QString champ = QString::fromLatin1(c.champ);
    c.trie(dm(), champ);
    // Every refused sort shows the same message, followed by the field name.
    EXPECT_EQ(presenter.texts(),
              QStringList{QStringLiteral("Probléme avec le tri de la colonne : ") + champ});
    EXPECT_TRUE(t.isOpen());
    EXPECT_EQ(t.access(), Table::Access::Shared);
    EXPECT_EQ(t.indexName(), QString());
    EXPECT_FALSE(t.controlsDisabled());
    // Cleared even when an earlier sort had set it, as in the history case.
    EXPECT_EQ(dm().ColonneTriHistorique, QString());
    // Still usable: every record, in key order.
    t.first();
    EXPECT_FALSE(t.eof());
    // Four articles, or the two rows written for suppliers and history.
    EXPECT_EQ(t.recordCount(), t.definition().handleName == QStringLiteral("TableArticle") ? 4 : 2);
}

const CasTriRefuse kCasTriRefuse[] = {
    {"ArticleChampInconnu", "TableArticle", "PASUNCHAMP", [](auto& m, const QString& c) { m.TriArticle(c); }},
    {"FournisseurChampInconnu", "TableFournisseur", "PASUNCHAMP",
     [](auto& m, const QString& c) { m.TriFournisseur(c); }},
    {"HistoriqueChampInconnu", "TableHistorique", "PASUNCHAMP",
     [](auto& m, const QString& c) {
         // A valid sort first, so the refused one must also undo the column it had set.
         m.TriHistorique(QStringLiteral("Designation"));
         m.TriHistorique(c);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cas, TriRefuse, ::testing::ValuesIn(kCasTriRefuse),
                         [](const auto& cas) { return std::string(cas.param.nom); });

struct CasTriPartage {
    const char* nom;
    const char* handle;
    const char* champ;
    std::function<void(TDataModuleBramVale&, const QString&)> trie;
    QStringList attendus; // the sorted field's values in the view's order
};

void PrintTo(const CasTriPartage& c, std::ostream* os) {
    *os << c.nom;
}

class TriPartage : public Filtres, public ::testing::WithParamInterface<CasTriPartage> {};

// Another program (here another handle) has the table open: a sort needs no table to itself.
TEST_P(TriPartage, SortsWhileAnotherProgramHoldsTheFile) {
    const CasTriPartage& c = GetParam();
    articles();
    ajoute("TableFournisseur", {{"NOM", "ZED"}, {"VILLE", "Albi"}});
    ajoute("TableFournisseur", {{"NOM", "ACME"}, {"VILLE", "Lyon"}});
    ajoute("TableHistorique", {{"Designation", "b"}, {"Lieu", "Z"}});
    ajoute("TableHistorique", {{"Designation", "a"}, {"Lieu", "Y"}});
    Table& t = *dm().table(QString::fromLatin1(c.handle));
    const QString champ = QString::fromLatin1(c.champ);
    // Opened after the module's table and kept open while the sort builds its index.
    auto autre = tiers(c.handle);
    c.trie(dm(), champ);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
    // The index made for a sort is named after its field.
    EXPECT_EQ(t.indexName(), champ);
    EXPECT_EQ(colonne(t, c.champ), c.attendus);
    EXPECT_TRUE(autre->isOpen());
}

const CasTriPartage kCasTriPartage[] = {
    {"Article", "TableArticle", "JOKER", [](auto& m, const QString& c) { m.TriArticle(c); },
     liste({"a", "b", "m", "z"})},
    {"Fournisseur", "TableFournisseur", "VILLE", [](auto& m, const QString& c) { m.TriFournisseur(c); },
     liste({"Albi", "Lyon"})},
    {"Historique", "TableHistorique", "Lieu", [](auto& m, const QString& c) { m.TriHistorique(c); },
     liste({"Y", "Z"})},
};

INSTANTIATE_TEST_SUITE_P(Cas, TriPartage, ::testing::ValuesIn(kCasTriPartage),
                         [](const auto& cas) { return std::string(cas.param.nom); });

TEST_F(Filtres, SupplierSort) {
    ajoute("TableFournisseur", {{"NOM", "ZED"}, {"VILLE", "Albi"}});
    ajoute("TableFournisseur", {{"NOM", "ACME"}, {"VILLE", "Lyon"}});
    ajoute("TableFournisseur", {{"NOM", "BETA"}, {"VILLE", "Caen"}});
    // Albi, Caen, Lyon gives ZED, BETA, ACME; the supplier query is left open.
    dm().TriFournisseur(QStringLiteral("VILLE"));
    EXPECT_EQ(colonne(dm().TableFournisseur, "NOM"), liste({"ZED", "BETA", "ACME"}));
    EXPECT_TRUE(dm().QueryFournisseur.isOpen());
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(Filtres, HistorySortNamesTheColumnAndKeepsItsIndexes) {
    ajoute("TableHistorique", {{"Designation", "b"}, {"Lieu", "Z"}});
    ajoute("TableHistorique", {{"Designation", "a"}, {"Lieu", "Y"}});
    ajoute("TableHistorique", {{"Designation", "c"}, {"Lieu", "X"}});
    Table& h = dm().TableHistorique;
    dm().TriHistorique(QStringLiteral("Designation"));
    EXPECT_EQ(colonne(h, "Designation"), liste({"a", "b", "c"}));
    EXPECT_EQ(dm().ColonneTriHistorique, QStringLiteral("Designation"));
    dm().TriHistorique(QStringLiteral("Lieu"));
    // Each sort adds its index to the permanent HistoriqueIndex, and none replaces another.
    EXPECT_EQ(h.indexNames(), liste({"HistoriqueIndex", "Designation", "Lieu"}));
    EXPECT_EQ(dm().ColonneTriHistorique, QStringLiteral("Lieu"));
    // Lieu X, Y, Z gives c, a, b.
    EXPECT_EQ(colonne(h, "Designation"), liste({"c", "a", "b"}));
    dm().SupprimeIndexHistorique();
    EXPECT_EQ(h.indexName(), QString());
    EXPECT_EQ(dm().ColonneTriHistorique, QString());
    // With no index the rows come back in the order they were written: b, a, c.
    EXPECT_EQ(colonne(h, "Designation"), liste({"b", "a", "c"}));
    dm().TriHistorique(QStringLiteral("Designation"));
    // Sorting by Designation again reuses its index; the file still lists exactly three indexes
    // after closing.
    EXPECT_EQ(colonne(h, "Designation"), liste({"a", "b", "c"}));
    module.reset();
    EXPECT_EQ(indexDuFichier(folders.data, "TableHistorique"),
              liste({"HistoriqueIndex", "Designation", "Lieu"}));
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(Filtres, AnotherProgramSortingByTheSameColumnShareTheIndex) {
    articles();
    auto autre = tiers("TableArticle");
    dm().IndexChampArticle(10);
    // The other program asks for the same index: it is there already, and that is no error.
    autre->addIndex(QStringLiteral("MARQUE"), QStringLiteral("MARQUE"));
    EXPECT_EQ(autre->indexNames().size(), 10);
    // A different index under the same name is refused with a message.
    EXPECT_THROW(autre->addIndex(QStringLiteral("MARQUE"), QStringLiteral("JOKER")), store::StoreError);
    // Removing the article index leaves no current index and key order, with no message.
    dm().SupprimeIndexArticle();
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(dm().TableArticle.indexName(), QString());
    EXPECT_EQ(codes(dm().TableArticle), kTous);
}

// ---- Article-imputation pairs ---------------------------------------------------------------------

class Paires : public Filtres {
protected:
    QStringList paires() {
        // Every pair as "article/imputation/default", in pair order, read from the file.
        Table t(*tables::byHandle(QStringLiteral("TableArtImput")));
        t.setFolder(folders.data);
        t.open();
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.field(QStringLiteral("Article")).asString() + QLatin1Char('/') +
                       t.field(QStringLiteral("Imputation")).asString() + QLatin1Char('/') +
                       t.field(QStringLiteral("ParDefaut")).asString();
        return out;
    }
    void paire(const char* article, const char* imputation, const char* defaut) {
        ajoute("TableArtImput", {{"Article", article}, {"Imputation", imputation}, {"ParDefaut", defaut}});
    }
};

TEST_F(Paires, ExistingPairIsLeftAsItIs) {
    ajoute("TableArticle", article("X", {{"IMPUTATION", "ATELIER"}}));
    // Already paired with its own imputation: the pair keeps ParDefaut Non.
    paire("X", "ATELIER", "Non");
    dm().LienArticleImputation(true);
    EXPECT_EQ(paires(), liste({"X/ATELIER/Non"}));
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(Paires, NewPairFromTheArticleOrTheCurrentImputation) {
    ajoute("TableArticle", article("X", {{"IMPUTATION", "ATELIER"}}));
    ajoute("TableImputation", {{"Imputation", "BUREAU"}});
    // Together the two calls give one pair from the article's IMPUTATION, marked Oui, and one from
    // the current imputation row BUREAU, marked Non. Afterwards the pair table is back on the
    // window's index.
    dm().LienArticleImputation(false);
    dm().LienArticleImputation(true);
    EXPECT_EQ(paires(), liste({"X/ATELIER/Oui", "X/BUREAU/Non"}));
    EXPECT_EQ(dm().TableArtImput.indexName(), dm().IndexArtImputFenetre);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(Paires, PairTestIsExactAndPutsTheWindowsOrderBack) {
    paire("X", "ATELIER", "Oui");
    dm().IndexArtImputFenetre = QStringLiteral("Imputation");
    // The lookup is exact and case-sensitive. Whatever the result, the pair table is returned to
    // IndexArtImputFenetre afterwards.
    for (auto [code, imp, existe] : {std::tuple{"X", "ATELIER", true},
                                     {"X", "atelier", false},
                                     {"X", "BUREAU", false},
                                     {"Y", "ATELIER", false}}) {
        EXPECT_EQ(dm().PaireArtImputExiste(QString::fromLatin1(code), QString::fromLatin1(imp)), existe)
            << code << "/" << imp;
        EXPECT_EQ(dm().TableArtImput.indexName(), QStringLiteral("Imputation"));
    }
    // An unknown index name shows the message and leaves the pair table with no index.
    dm().IndexArtImput(QStringLiteral("PasUnIndex"));
    EXPECT_EQ(presenter.texts(),
              QStringList{QStringLiteral("Probléme avec l'index PasUnIndex de la table ArtImput")});
    EXPECT_EQ(dm().TableArtImput.indexName(), QString());
}

TEST_F(Paires, DefaultImputationChangedFromAToB) {
    ajoute("TableArticle", article("X", {{"IMPUTATION", "B"}}));
    paire("X", "A", "Oui");
    paire("X", "C", "Oui");
    paire("Y", "A", "Oui");
    // The old default pair is X/A. The article now says B, so X/B becomes the default, the other
    // pair of X is set to Non, X/A no longer appears and Y is untouched. The table ends on the
    // Article index with no range.
    dm().AncienCodeParDefaut = QStringLiteral("X");
    dm().AncienneImputationParDefaut = QStringLiteral("A");
    dm().DefinitImputationParDefaut(false);
    EXPECT_EQ(paires(), liste({"X/B/Oui", "X/C/Non", "Y/A/Oui"}));
    EXPECT_EQ(dm().TableArtImput.indexName(), QStringLiteral("Article"));
    EXPECT_FALSE(dm().TableArtImput.hasRange());
    EXPECT_FALSE(dm().TableArtImput.controlsDisabled());
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(Paires, DefaultImputationRemoved) {
    ajoute("TableArticle", article("X"));
    paire("X", "A", "Oui");
    paire("X", "C", "Non");
    dm().AncienCodeParDefaut = QStringLiteral("X");
    dm().AncienneImputationParDefaut = QStringLiteral("A");
    // Removing the default deletes the old default pair and keeps the other pair of X.
    dm().DefinitImputationParDefaut(true);
    EXPECT_EQ(paires(), liste({"X/C/Non"}));
}

TEST_F(Paires, DefaultImputationOfANewArticle) {
    ajoute("TableArticle", article("X", {{"IMPUTATION", "B"}}));
    paire("X", "B", "Non");
    // With no old default set, the existing pair matching the article's imputation is just marked
    // Oui.
    dm().DefinitImputationParDefaut(false);
    EXPECT_EQ(paires(), liste({"X/B/Oui"}));
}

// ---- Links ------------------------------------------------------------------------------------

TEST_F(Filtres, OrderLinesFollowTheArticleAndTheOtherWayRound) {
    articles();
    for (auto code : {"A2", "A3", "A2"})
        ajoute("TableEnCours", {{"Article", code}, {"QteCmd", 1.0}});
    TDataModuleBramVale& m = dm();
    // Order lines follow the article: A2 has two lines and A1 none.
    m.ChercheArticle(QStringLiteral("A2"));
    m.LienCommandeArticle();
    EXPECT_EQ(m.TableEnCours.recordCount(), 2);
    m.ChercheArticle(QStringLiteral("A1"));
    EXPECT_EQ(m.TableEnCours.recordCount(), 0);

    // Reversed: the order lines lose their master, all three are shown, and the article table
    // follows the current line.
    m.LienArticleCommande();
    EXPECT_EQ(m.TableEnCours.master(), nullptr);
    EXPECT_EQ(m.TableArticle.master(), &m.TableEnCours);
    EXPECT_EQ(m.TableEnCours.recordCount(), 3);
    m.TableEnCours.first();
    EXPECT_EQ(codes(m.TableArticle), liste({"A2"}));
    m.TableEnCours.last(); // lines in article order
    EXPECT_EQ(m.CodeCourant(), QStringLiteral("A3"));

    // With every link removed, all four articles are shown again.
    m.SupprimeTousLiens();
    EXPECT_EQ(m.TableArticle.master(), nullptr);
    EXPECT_EQ(codes(m.TableArticle), kTous);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(Filtres, PairsImputationsAndArticlesFollowEachOtherOneWayOnly) {
    articles();
    ajoute("TableImputation", {{"Imputation", "ATELIER"}});
    ajoute("TableImputation", {{"Imputation", "BUREAU"}});
    ajoute("TableArtImput", {{"Article", "A3"}, {"Imputation", "BUREAU"}});
    ajoute("TableArtImput", {{"Article", "A1"}, {"Imputation", "BUREAU"}});
    ajoute("TableArtImput", {{"Article", "A1"}, {"Imputation", "ATELIER"}});
    TDataModuleBramVale& m = dm();
    // The pairs follow the imputation: the last imputation, BUREAU, shows A3 and A1 in the order
    // they were written.
    m.LienArtImputImputation();
    m.TableImputation.last();
    EXPECT_EQ(colonne(m.TableArtImput, "Article"), liste({"A3", "A1"}));
    // Reversed: the pair table loses its master and the imputation table follows the current pair.
    m.LienImputationArtImput();
    EXPECT_EQ(m.TableArtImput.master(), nullptr);
    m.TableArtImput.first();
    EXPECT_EQ(m.ImputationCourante(), QStringLiteral("ATELIER"));
    // Pairs following the article: A1 has two.
    m.LienArtImputArticle();
    m.ChercheArticle(QStringLiteral("A1"));
    EXPECT_EQ(m.TableArtImput.recordCount(), 2);
    m.LienArticleArtImput();
    EXPECT_EQ(m.TableArtImput.master(), nullptr);
    EXPECT_EQ(m.TableArticle.master(), &m.TableArtImput);
    m.SupprimeTousLiens();
    for (Table* t : {&m.TableArticle, &m.TableArtImput, &m.TableImputation, &m.TableEnCours})
        EXPECT_EQ(t->master(), nullptr);
    // The invoices keep following their client.
    EXPECT_EQ(m.TableFactures.master(), &m.TableClients);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(Filtres, ArticleFollowsTheInvoiceLine) {
    articles();
    ajoute("TableDetFactures", {{"NumFacture", 0}, {"Reference", "A3"}});
    TDataModuleBramVale& m = dm();
    // Both invoice links are cleared, so the detail line with invoice number 0 is reachable
    // without a current invoice.
    m.TableFactures.clearMasterLink();
    m.TableDetFactures.clearMasterLink();
    m.LienArticleFacture();
    m.TableDetFactures.first();
    EXPECT_EQ(codes(m.TableArticle), liste({"A3"}));
    // Removing this link alone brings back all four articles.
    m.SupprimeLienArticleFacture();
    EXPECT_EQ(codes(m.TableArticle), kTous);
}

// ---- Look-ups -----------------------------------------------------------------------------------

TEST_F(Filtres, BrandListIsSortedWithoutRepeats) {
    articles();
    ajoute("TableArticle", article("A5", {{"MARQUE", "AEG"}}));
    TDataModuleBramVale& m = dm();
    // Sorted, with no repeats and no empty entry, since A4 has no brand. The search table is
    // closed again once the list is built.
    EXPECT_TRUE(m.ConstruitListeMarques());
    EXPECT_EQ(m.ListeMarques, liste({"AEG", "BOSCH", "MAKITA"}));
    EXPECT_FALSE(m.TableRechercheArticle.isOpen());
    m.FournisseurChoisi = QStringLiteral("ACME");
    // Freeing the list also clears the chosen supplier.
    m.LibereListeMarques();
    EXPECT_TRUE(m.ListeMarques.isEmpty());
    EXPECT_TRUE(m.FournisseurChoisi.isEmpty());
    // An unreadable article file: no list, the message.
    m.TableRechercheArticle.setFolder(folders.root.file(QStringLiteral("absent")));
    EXPECT_FALSE(m.ConstruitListeMarques());
    EXPECT_TRUE(m.ListeMarques.isEmpty());
    EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Erreur, pas de liste \"marque\"")});
}

TEST_F(Filtres, OrderLineAndArticleLookUps) {
    articles();
    for (auto code : {"A2", "A3", "A3"})
        ajoute("TableEnCours", {{"Article", code}, {"QteCmd", 1.0}});
    TDataModuleBramVale& m = dm();
    // With no index the lines stay in the order written, so the first A3 is record 2.
    m.TableEnCours.setIndexName(QString());
    m.ChercheLigneCommande(QStringLiteral("A3"));
    EXPECT_EQ(m.TableEnCours.recNo(), 2);
    // A missing article leaves the handle at eof, with controls enabled again.
    m.ChercheLigneCommande(QStringLiteral("ZZ"));
    EXPECT_TRUE(m.TableEnCours.eof());
    EXPECT_FALSE(m.TableEnCours.controlsDisabled());

    EXPECT_TRUE(m.ChercheArticle(QStringLiteral("A3")));
    EXPECT_EQ(m.CodeCourant(), QStringLiteral("A3"));
    // The article lookup is case-sensitive, and a failed lookup keeps the current article.
    EXPECT_FALSE(m.ChercheArticle(QStringLiteral("a3")));
    EXPECT_EQ(m.CodeCourant(), QStringLiteral("A3"));
    EXPECT_TRUE(presenter.shown.empty());
}

} // namespace
