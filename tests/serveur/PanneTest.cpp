// The server stops in the middle of a unit of work: the unit is rolled back, the user reads why,
// and once the server is back the same handles and the same data module go on working.
#include "core/data/TDataModuleBramVale.h"
#include "core/store/Serveur.h"
#include "core/store/Table.h"
#include "core/store/TableFile.h"
#include "core/store/UnitOfWork.h"
#include "tests/datafolder/FolderReaders.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ServeurEssai.h"

#include <gtest/gtest.h>

#include <memory>

using store::StoreError;
using store::Table;

namespace {

const QString kNeRepondPas = QStringLiteral("Le serveur de données ne répond pas");

store::TableDef stockDef() {
    store::TableDef d;
    d.handleName = QStringLiteral("TableStock");
    d.fileName = QStringLiteral("stock.db");
    d.fields = {store::makeField(QStringLiteral("CODE"), store::FieldType::Text, 20),
                store::makeField(QStringLiteral("QTE"), store::FieldType::Float)};
    d.fields[0].required = true;
    d.key = store::IndexDef{QStringLiteral("CODE"), {QStringLiteral("CODE")}, true};
    return d;
}

class Panne : public ::testing::Test {
protected:
    essai::ServeurPg serveur;
    TempDir dir;

    void SetUp() override {
        store::Serveur::declare(dir.path(), serveur.nouveauSchema());
        store::TableFile::create(dir.path(), stockDef());
    }
    void TearDown() override { store::Serveur::declare(dir.path(), {}); }

    std::unique_ptr<Table> ouvre() {
        auto t = std::make_unique<Table>(stockDef());
        t->setFolder(dir.path());
        t->open();
        return t;
    }
    static void ajoute(Table& t, const char* code, double q) {
        t.append();
        t.field(QStringLiteral("CODE")).setAsString(QString::fromLatin1(code));
        t.field(QStringLiteral("QTE")).setAsFloat(q);
        t.post();
    }
    // The view as "CODE=QTE" in key order, read again from the server.
    static QStringList contenu(Table& t) {
        t.refresh();
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.field(QStringLiteral("CODE")).asString() + QLatin1Char('=') +
                       QString::number(t.field(QStringLiteral("QTE")).asFloat());
        return out;
    }
    // Dropping the changes of a handle: the record it shows again cannot be read while the server is
    // down, which may be said, in the same words.
    static void abandonne(Table& t) {
        try {
            t.cancel();
        } catch (const StoreError& e) {
            EXPECT_TRUE(e.message().startsWith(kNeRepondPas)) << "cancel: " << e.message().toStdString();
        }
    }
    // What the store says while the server is down: an error of the kind Io that says so.
    template <typename F> static void sansServeur(const char* quoi, F f) {
        try {
            f();
            ADD_FAILURE() << quoi << ": no error while the server is down";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.kind(), StoreError::Kind::Io) << quoi << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(kNeRepondPas)) << quoi << ": " << e.message().toStdString();
        }
    }
};

} // namespace

TEST_F(Panne, UnitInterruptedByTheServerIsRolledBackAndHandlesWorkAgain) {
    auto t = ouvre();
    auto autre = ouvre(); // a second handle, idle meanwhile
    ajoute(*t, "A", 1);
    sansServeur("unit", [&] {
        store::UnitOfWork u;
        u.lock(*t);
        t->edit();
        t->field(QStringLiteral("QTE")).setAsFloat(2);
        t->post();
        ajoute(*t, "B", 5);
        serveur.arrete();
        ajoute(*t, "C", 7);
        u.commit();
    });
    abandonne(*t);
    // Nothing else works while it is down, and says so in the same words.
    sansServeur("refresh", [&] { t->refresh(); });
    sansServeur("post", [&] { ajoute(*autre, "D", 1); });
    abandonne(*autre);
    sansServeur("unit", [&] {
        store::UnitOfWork u;
        u.lock(*autre);
    });

    serveur.demarre();
    // The unit left nothing: A as it was before it, neither B nor C.
    EXPECT_EQ(contenu(*t), (QStringList{"A=1"}));
    EXPECT_EQ(contenu(*autre), (QStringList{"A=1"}));
    {
        store::UnitOfWork u;
        u.lock(*t);
        ajoute(*t, "E", 3);
        u.commit();
    }
    ajoute(*autre, "F", 4);
    EXPECT_EQ(contenu(*t), (QStringList{"A=1", "E=3", "F=4"}));
    EXPECT_EQ(contenu(*autre), (QStringList{"A=1", "E=3", "F=4"}));
}

// The same through the data module: a whole exit whose history record meets a stopped server.
TEST(PanneModule, WholeExitMeetingAStoppedServerLeavesTheStockAndTheProgramGoesOn) {
    essai::ServeurPg serveur;
    TestFolders folders(false);
    store::Serveur::declare(folders.data, serveur.nouveauSchema());
    for (const auto& def : tables::all())
        store::TableFile::create(folders.data, def);
    folders.writeConfig(folders.data);
    essai::ajoute(folders.data, "TableArticle", essai::article(QStringLiteral("P1"), {{"QUANTITE", 10.0}}));
    essai::ajoute(folders.data, "TableImputation", {{"Imputation", QStringLiteral("ATELIER")}});
    ScriptedPresenter presenter;
    auto dm = std::make_unique<TDataModuleBramVale>(folders.program);
    ASSERT_TRUE(dm->tablesOuvertes()) << dm->erreurOuverture().toStdString();
    ASSERT_TRUE(dm->ChercheArticle(QStringLiteral("P1")));
    ASSERT_TRUE(dm->TableImputation.locate(QStringLiteral("Imputation"), {QStringLiteral("ATELIER")}));

    // The article is written; the server goes as the history record is posted.
    dm->TableHistorique.beforePost = [&](Table&) { serveur.arrete(); };
    dm->MouvementSortie(QStringLiteral("2"), true, TDataModuleBramVale::ModeImputationChoisie);
    dm->TableHistorique.beforePost = nullptr;
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_FALSE(erreurs.isEmpty());
    EXPECT_TRUE(erreurs.join(QLatin1Char('\n')).contains(QLatin1Char('\n') + kNeRepondPas) ||
                erreurs.join(QLatin1Char('\n')).startsWith(kNeRepondPas))
        << erreurs.join(QLatin1Char('|')).toStdString();

    serveur.demarre();
    presenter.shown.clear();
    EXPECT_EQ(essai::fiche(folders.data, "TableArticle", QStringLiteral("CODE_ARTICLE"), QStringLiteral("P1"))
                  .value(QStringLiteral("QUANTITE"))
                  .toDouble(),
              10.0);
    EXPECT_TRUE(lecture::enregistrements(folders.data, "TableHistorique").empty());

    // The same module, its handles as they were: the next exit lands whole.
    ASSERT_TRUE(dm->ChercheArticle(QStringLiteral("P1")));
    dm->MouvementSortie(QStringLiteral("3"), true, TDataModuleBramVale::ModeImputationChoisie);
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur")).isEmpty())
        << presenter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(essai::fiche(folders.data, "TableArticle", QStringLiteral("CODE_ARTICLE"), QStringLiteral("P1"))
                  .value(QStringLiteral("QUANTITE"))
                  .toDouble(),
              7.0);
    const auto h = lecture::enregistrements(folders.data, "TableHistorique");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h.front().value(QStringLiteral("Quantite")).toDouble(), 3.0);
    dm.reset();
    store::Serveur::declare(folders.data, {});
}
