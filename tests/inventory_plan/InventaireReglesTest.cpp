// The counting plan's operations of the data module, on a fresh folder: the plan made again from
// the locations in one unit, the filters on a location (quotes included), the marks and the
// findings table.
#include "core/data/TDataModuleBramVale.h"
#include "core/store/StoreError.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using store::Table;

namespace {

// The module is built lazily by dm(), so each test can first write rows straight into the fresh
// folder's table files and only then let the module open them.
class PlanComptageRegles : public ::testing::Test {
protected:
    TestFolders folders;
    ScriptedPresenter presenter;
    std::unique_ptr<TDataModuleBramVale> module;

    void lieu(const QString& code, const QString& designation) {
        essai::ajoute(folders.data, "TableLieu", {{"Lieu", code}, {"Designation", designation}});
    }
    void invLieu(const QString& code, const QString& fait, const QString& fichier = {}) {
        essai::ajoute(folders.data, "TableInvLieu", {{"Lieu", code}, {"Fait", fait}, {"Fichier", fichier}});
    }
    void artLieu(const QString& code, const QString& lieuCode, const QString& etat, double qte) {
        essai::ajoute(folders.data, "TableArtLieu",
                      {{"CodeArticle", code}, {"Lieu", lieuCode}, {"Etat", etat}, {"Qte", qte}});
    }
    // An opening failure is reported by an expectation, not an assertion, so the module is still
    // returned and the test goes on.
    TDataModuleBramVale& dm() {
        if (!module) {
            module = std::make_unique<TDataModuleBramVale>(folders.program);
            EXPECT_TRUE(module->tablesOuvertes()) << module->erreurOuverture().toStdString();
        }
        return *module;
    }

    // Every row of the file, whatever the handle shows: location -> state and plan file.
    std::map<QString, std::pair<QString, QString>> plan() {
        Table t(*tables::byHandle(QStringLiteral("TableInvLieu")));
        t.setFolder(folders.data);
        t.setAccess(Table::Access::ReadOnly);
        t.open();
        std::map<QString, std::pair<QString, QString>> r;
        for (t.first(); !t.eof(); t.next())
            r[t.field(QStringLiteral("Lieu")).asString()] = {t.field(QStringLiteral("Fait")).asString(),
                                                             t.field(QStringLiteral("Fichier")).asString()};
        return r;
    }
    // The locations the handle shows, in its order.
    static QStringList vue(Table& t, const char* champ = "Lieu") {
        QStringList r;
        for (t.first(); !t.eof(); t.next())
            r << t.field(QString::fromLatin1(champ)).asString();
        return r;
    }
};

using Plan = std::map<QString, std::pair<QString, QString>>;

TEST_F(PlanComptageRegles, InitPlanComptageMakesEveryLocationPasFaitAndDropsTheOthers) {
    lieu(QStringLiteral("A1"), QStringLiteral("Armoire 1"));
    lieu(QStringLiteral("B2"), QStringLiteral("Bac 2"));
    lieu(QStringLiteral("C3"), QStringLiteral("Casier 3"));
    invLieu(QStringLiteral("A1"), QStringLiteral("Oui"), QStringLiteral("ABCDlieu.inv"));
    invLieu(QStringLiteral("ZZ"), QStringLiteral("En cours"), QStringLiteral("ABCDlieu.inv"));
    TDataModuleBramVale& m = dm();
    // The shared handles narrowed by the windows do not narrow the plan.
    m.TableLieu.setRange({QStringLiteral("B2")}, {QStringLiteral("B2")});
    m.TableInvLieu.setFilter(QStringLiteral("Fait='En cours'"));
    m.TableInvLieu.setFiltered(true);

    m.InitPlanComptage();

    EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(u'|').toStdString();
    // A1 loses its done state and file, ZZ disappears because it is not a location, and B2 and C3
    // are added, all as "Pas fait" with no file.
    const Plan attendu{{QStringLiteral("A1"), {QStringLiteral("Pas fait"), QString()}},
                       {QStringLiteral("B2"), {QStringLiteral("Pas fait"), QString()}},
                       {QStringLiteral("C3"), {QStringLiteral("Pas fait"), QString()}}};
    EXPECT_EQ(plan(), attendu);
    m.TableInvLieu.setFiltered(false);
    ASSERT_TRUE(m.TableInvLieu.locate(QStringLiteral("Lieu"), {QStringLiteral("C3")}));
    // The plan handle shows the location's Designation alongside the plan row.
    EXPECT_EQ(m.TableInvLieu.field(QStringLiteral("Designation")).asString(), QStringLiteral("Casier 3"));
    // The locations window's handle is left as it was.
    EXPECT_TRUE(m.TableLieu.hasRange());
}

TEST_F(PlanComptageRegles, InitPlanComptageFailingHalfWayLeavesThePlanAsItWas) {
    for (const char* c : {"A1", "B2", "C3", "D4"})
        lieu(QString::fromLatin1(c), QStringLiteral("x"));
    invLieu(QStringLiteral("A1"), QStringLiteral("Oui"), QStringLiteral("ABCDlieu.inv"));
    invLieu(QStringLiteral("ZZ"), QStringLiteral("En cours"), QStringLiteral("EFGHlieu.inv"));
    const Plan avant = plan();
    TDataModuleBramVale& m = dm();
    int posts = 0;
    // The first two writes pass and the third throws, halfway through the four locations.
    m.TableInvLieu.beforePost = [&posts](Table&) {
        if (++posts == 3)
            throw store::StoreError(store::StoreError::Kind::General, QStringLiteral("disque plein"));
    };

    m.InitPlanComptage();

    EXPECT_EQ(presenter.texts("erreur"),
              QStringList{QStringLiteral("Probléme durant la mise à jour de la table \"InvLieu50")});
    // Nothing of the first two writes stays in the file.
    EXPECT_EQ(plan(), avant);
    // Removed before vue walks the handle.
    m.TableInvLieu.beforePost = nullptr;
    // The handle shows the file again, not the rows of the attempt given up.
    EXPECT_EQ(vue(m.TableInvLieu), (QStringList{QStringLiteral("A1"), QStringLiteral("ZZ")}));
    EXPECT_FALSE(m.TableInvLieu.isEditing());
}

TEST_F(PlanComptageRegles, InitPlanComptageThatCannotEmptyTheTableSaysSo) {
    lieu(QStringLiteral("A1"), QStringLiteral("x"));
    invLieu(QStringLiteral("ZZ"), QStringLiteral("Oui"));
    TDataModuleBramVale& m = dm();
    // The closed handle makes the emptying step fail before any row is written.
    m.TableInvLieu.close();

    m.InitPlanComptage();

    EXPECT_EQ(presenter.texts("erreur"),
              QStringList{QStringLiteral("Probléme durant l'effacement de la table \"InvLieu50")});
    // The old row stays as written, with ZZ still "Oui" and no file.
    EXPECT_EQ(plan(), (Plan{{QStringLiteral("ZZ"), {QStringLiteral("Oui"), QString()}}}));
}

// A location is compared as typed: its quotes neither break the filter nor widen it.
struct CasFiltre {
    // Used as the parameter's name in the test names, while lieu is the value given to the filter.
    const char* nom;
    QString lieu;
};

// Lets googletest print a case by its name in failure messages.
void PrintTo(const CasFiltre& c, std::ostream* os) {
    *os << c.nom;
}

class FiltreLieu : public PlanComptageRegles, public ::testing::WithParamInterface<CasFiltre> {};

TEST_P(FiltreLieu, ShowsThatLocationAloneAndMarksIt) {
    const CasFiltre& c = GetParam();
    // Six rows, several with quotes, so a filter that broke on a quote or matched more than one
    // row would show up.
    for (const QString& l : {QStringLiteral("A"), QStringLiteral("L'A"), QStringLiteral("L"),
                             QStringLiteral("'"), QStringLiteral("'OR Fait<>"), QStringLiteral("Z")})
        invLieu(l, QStringLiteral("En cours"), QStringLiteral("ABCDlieu.inv"));
    TDataModuleBramVale& m = dm();

    m.FiltreInvLieu(c.lieu);

    EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(u'|').toStdString();
    EXPECT_EQ(vue(m.TableInvLieu), QStringList{c.lieu});
    // Marking goes through the filtered handle, so only the chosen location may turn "Oui"; every
    // other row must stay "En cours".
    ASSERT_TRUE(m.MarqueInvLieu(QStringLiteral("Oui"), QStringLiteral("ABCDlieu.inv")));
    const Plan p = plan();
    for (const auto& [l, etat] : p)
        EXPECT_EQ(etat.first, l == c.lieu ? QStringLiteral("Oui") : QStringLiteral("En cours"))
            << l.toStdString();

    m.LibereInvLieu();
    EXPECT_FALSE(m.TableInvLieu.filtered());
    EXPECT_TRUE(m.TableInvLieu.filter().isEmpty());
    // After release the handle shows all six rows again.
    EXPECT_EQ(m.TableInvLieu.recordCount(), 6);
}

INSTANTIATE_TEST_SUITE_P(Lieux, FiltreLieu,
                         ::testing::Values(CasFiltre{"Plain", QStringLiteral("L")},
                                           CasFiltre{"InnerQuote", QStringLiteral("L'A")},
                                           CasFiltre{"QuoteAlone", QStringLiteral("'")},
                                           CasFiltre{"InjectionAttempt", QStringLiteral("'OR Fait<>")}),
                         [](const ::testing::TestParamInfo<CasFiltre>& i) {
                             // Test names take nom rather than the location, since the locations
                             // hold quotes and spaces.
                             return std::string(i.param.nom);
                         });

TEST_F(PlanComptageRegles, MarqueInvLieuOnAnAbsentLocationWritesNothing) {
    invLieu(QStringLiteral("A1"), QStringLiteral("En cours"), QStringLiteral("ABCDlieu.inv"));
    TDataModuleBramVale& m = dm();
    // No row has this code, so the filtered handle shows nothing.
    m.FiltreInvLieu(QStringLiteral("GONE"));

    // Marking with no row shown returns false, reports an error and leaves the file and the
    // handle's edit state as they were.
    EXPECT_FALSE(m.MarqueInvLieu(QStringLiteral("Err_lieu"), QStringLiteral("ABCDlieu.inv")));

    EXPECT_EQ(presenter.texts("erreur"),
              QStringList{QStringLiteral("Ne peut écrire \"Err_lieu\" dans la table \"InvLieu50\"")});
    EXPECT_EQ(plan(),
              (Plan{{QStringLiteral("A1"), {QStringLiteral("En cours"), QStringLiteral("ABCDlieu.inv")}}}));
    EXPECT_FALSE(m.TableInvLieu.isEditing());
}

TEST_F(PlanComptageRegles, LieuPasFaitFindsTheLocationOnlyUnderTheFilterInForce) {
    invLieu(QStringLiteral("A1"), QStringLiteral("En cours"), QStringLiteral("ABCDlieu.inv"));
    invLieu(QStringLiteral("B2"), QStringLiteral("En cours"), QStringLiteral("ABCDlieu.inv"));
    TDataModuleBramVale& m = dm();

    m.TableInvLieu.setFilter(QStringLiteral("Fait='Pas fait'"));
    m.TableInvLieu.setFiltered(true);
    // Under the "Pas fait" filter A1 is not shown, so it is not found and stays "En cours".
    EXPECT_FALSE(m.LieuPasFait(QStringLiteral("A1")));
    EXPECT_EQ(plan().at(QStringLiteral("A1")).first, QStringLiteral("En cours"));

    m.TableInvLieu.setFilter(QStringLiteral("Fait='En cours'"));
    // Under the "En cours" filter A1 is found, set to "Pas fait" and its file cleared, while B2 is
    // left alone.
    EXPECT_TRUE(m.LieuPasFait(QStringLiteral("A1")));
    EXPECT_EQ(plan().at(QStringLiteral("A1")), (std::pair{QStringLiteral("Pas fait"), QString()}));
    EXPECT_EQ(plan().at(QStringLiteral("B2")).first, QStringLiteral("En cours"));
    // An unknown code gives false without any message.
    EXPECT_FALSE(m.LieuPasFait(QStringLiteral("NONE")));
    EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(PlanComptageRegles, VideInvArtLieuEmptiesTheWholeTableWhateverItsFilter) {
    artLieu(QStringLiteral("X1"), QStringLiteral("A1"), QStringLiteral("MINI"), 2);
    artLieu(QStringLiteral("X2"), QStringLiteral("A1"), QStringLiteral("ABSENT"), 0);
    TDataModuleBramVale& m = dm();
    // Only X1 is shown under this filter, yet X2 must go too.
    m.TableArtLieu.setFilter(QStringLiteral("Etat='MINI'"));
    m.TableArtLieu.setFiltered(true);

    m.VideInvArtLieu();

    EXPECT_TRUE(presenter.texts().isEmpty());
    m.TableArtLieu.setFiltered(false);
    EXPECT_EQ(m.TableArtLieu.recordCount(), 0);
}

TEST_F(PlanComptageRegles, VideInvArtLieuThatFailsSaysSoAndKeepsTheRows) {
    artLieu(QStringLiteral("X1"), QStringLiteral("A1"), QStringLiteral("MINI"), 2);
    TDataModuleBramVale& m = dm();
    // The closed handle makes the emptying fail; reopening afterwards shows the row still there.
    m.TableArtLieu.close();

    m.VideInvArtLieu();

    EXPECT_EQ(presenter.texts("erreur"),
              QStringList{QStringLiteral("Probléme en effaçant la table ArtLieu50")});
    m.TableArtLieu.open();
    EXPECT_EQ(m.TableArtLieu.recordCount(), 1);
}

TEST_F(PlanComptageRegles, IndexAndSortOfTheFindings) {
    artLieu(QStringLiteral("B"), QStringLiteral("L3"), QStringLiteral("MINI"), 1);
    artLieu(QStringLiteral("C"), QStringLiteral("L1"), QStringLiteral("ABSENT"), 3);
    artLieu(QStringLiteral("A"), QStringLiteral("L2"), QStringLiteral("INEXISTANT"), 2);
    TDataModuleBramVale& m = dm();
    Table& t = m.TableArtLieu;

    // Idxcode orders by article code: A, B, C.
    m.IndexInvArtLieu(QStringLiteral("Idxcode"));
    EXPECT_EQ(vue(t, "CodeArticle"), (QStringList{"A", "B", "C"}));
    m.IndexInvArtLieu(QString());
    EXPECT_TRUE(t.indexName().isEmpty());
    // An unknown index name gives the only error message of this test.
    m.IndexInvArtLieu(QStringLiteral("idxNulle"));
    EXPECT_EQ(presenter.texts("erreur"),
              QStringList{QStringLiteral("Probléme avec l'index \"idxNulle\" de la table ArtLieu50")});

    const struct {
        int colonne;
        QStringList codes;
    } tris[] = {{0, {"A", "B", "C"}},
                {1, {"C", "A", "B"}},
                {2, {"C", "A", "B"}},
                {3, {"B", "A", "C"}},
                {7, {"A", "B", "C"}}};
    for (const auto& tri : tris) {
        m.TriInvArtLieu(tri.colonne);
        EXPECT_EQ(vue(t, "CodeArticle"), tri.codes) << tri.colonne;
    }
    EXPECT_TRUE(t.isOpen());
    // Only the bad index name produced a message; none of the sorts did.
    EXPECT_EQ(presenter.texts().size(), 1);
}

} // namespace
