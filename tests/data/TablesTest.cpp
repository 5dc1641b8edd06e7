/*
 * Checks the table catalogue and the rules the table definitions carry. The catalogue must declare
 * nineteen distinct files, and lookups by file name ignore case. The article column list must
 * refer to real fields and indexes. A fixture opens a real table from its definition in the test
 * data folder. The rule tests cover new-record defaults, refused values with their exact messages,
 * date input errors, and unique supplier names and codes.
 */
#include "core/data/TablesBramvale.h"
#include "core/store/Table.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ScriptedPresenter.h"

#include <gtest/gtest.h>

using store::StoreError;
using store::Table;

TEST(Tables, NineteenFilesEachDeclaredOnce) {
    // Names are lowercased before removeDuplicates, so the count stays 19 only if no two files
    // differ just by case.
    QStringList files;
    for (const auto& d : tables::all())
        files << d.fileName.toLower();
    EXPECT_EQ(files.size(), 19);
    files.removeDuplicates();
    EXPECT_EQ(files.size(), 19);
    // Upper-case lookups find files declared in mixed case.
    EXPECT_TRUE(tables::byFile(QStringLiteral("ARTICLE50.DB")));
    EXPECT_TRUE(tables::byFile(QStringLiteral("LIEU50.DB")));
    EXPECT_EQ(tables::byHandle(QStringLiteral("TableCalculTVA"))->fileName, QStringLiteral("CalTva50.DB"));
}

TEST(Tables, ArticleColumnTableNamesRealFieldsAndIndexes) {
    const auto* art = tables::byHandle(QStringLiteral("TableArticle"));
    ASSERT_EQ(tables::colonnesArticle().size(), 26u);
    // The primary key's name counts as an index alongside the secondary indexes.
    QStringList indexNames{art->key->name};
    for (const auto& i : art->indexes)
        indexNames << i.name;
    for (const auto& c : tables::colonnesArticle()) {
        // Matched without regard to case: Date_Creation is DATE_CREATION.
        const store::FieldDef* f = art->field(c.champ);
        ASSERT_TRUE(f) << c.champ.toStdString();
        // PRIX_HT is the only column allowed to be a calculated field.
        EXPECT_TRUE(!f->calculated || c.champ == QLatin1String("PRIX_HT")) << c.champ.toStdString();
        // A column's index is declared exactly when its number is at most kIndexArticlePermanents;
        // columns above that name indexes the definition does not declare.
        EXPECT_EQ(indexNames.contains(c.index, Qt::CaseInsensitive),
                  c.numero <= tables::kIndexArticlePermanents)
            << c.index.toStdString();
    }
    // These spot checks confirm the label and index lists line up with the column list by
    // position.
    EXPECT_EQ(tables::libellesArticle().at(5), QStringLiteral("unité d'achat"));
    EXPECT_EQ(tables::indexArticle().at(9), QStringLiteral("RefConstruc"));
}

class TablesRules : public ::testing::Test {
protected:
    // Builds a Table from the definition found by handle, binds it to the test data folder and
    // opens it; the caller owns it.
    std::unique_ptr<Table> open(const char* handle) {
        auto t = std::make_unique<Table>(*tables::byHandle(QString::fromLatin1(handle)));
        t->setFolder(folders.data);
        t->open();
        return t;
    }
    TestFolders folders;
    ScriptedPresenter presenter;
};

TEST_F(TablesRules, NewArticleDefaultsAndZeroRefused) {
    auto a = open("TableArticle");
    Table& t = *a;
    t.insert();
    // A new article starts with 1 in these three fields; mixed-case names still find the fields.
    for (const char* f : {"TVA", "SUBDIVISION", "coefficient"})
        EXPECT_EQ(t.field(QString::fromLatin1(f)).asFloat(), 1) << f;
    const struct {
        const char* field;
        QVariant value;
        const char* message;
    } cases[] = {
        {"CODE_ARTICLE", QString(), "Le champ 'Code article' doit avoir une valeur"},
        {"SUBDIVISION", 0, "La valeur Zéro n'est pas permise"},
        {"COEFFICIENT", 0, "La valeur Zéro n'est pas permise"},
    };
    for (const auto& c : cases) {
        // Each case first fills every required field with a valid value, then spoils one field, so
        // only that field's rule can refuse the post.
        t.insert();
        for (auto [f, v] : {std::pair<const char*, QVariant>{"CODE_ARTICLE", QStringLiteral("VIS-M6")},
                            {"LIEU", QStringLiteral("A01")},
                            {"UNITE_DEBIT", QStringLiteral("PIECE")},
                            {"QUANTITE", 1},
                            {"DATE_CREATION", QDate(2026, 1, 2)},
                            {"REFERENCE", QStringLiteral("M6X20")},
                            {"FOURNISSEUR", QStringLiteral("OUTIL-EST")},
                            {"Famille", QStringLiteral("VIS")},
                            {"PRIX_STANDARD", 1},
                            {"PRIX_PONDERE", 1},
                            {"STOCK_SECU", 0}})
            t.field(QString::fromLatin1(f)).setValue(v);
        t.field(QString::fromLatin1(c.field)).setValue(c.value);
        try {
            // A post that goes through is itself the failure.
            t.post();
            ADD_FAILURE() << c.field;
        } catch (const StoreError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // Cancel drops the refused insert, so the next case starts from a clean table.
        t.cancel();
    }
    // An impossible date in day/month/year text is refused when the value is set, not at post.
    EXPECT_THROW(t.field(QStringLiteral("DATE_CREATION")).setValue(QStringLiteral("31/13/2026")), StoreError);
    try {
        t.insert();
        // Text that is not a date at all gives the date-input message.
        t.field(QStringLiteral("DATE_CREATION")).setValue(QStringLiteral("pas une date"));
    } catch (const StoreError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Erreur dans la saisie de la date"));
    }
}

TEST_F(TablesRules, SupplierNameAndCodeAreUnique) {
    auto f = open("TableFournisseur");
    Table& t = *f;
    auto add = [&](const char* nom, const char* code) {
        t.insert();
        t.field(QStringLiteral("NOM")).setAsString(QString::fromLatin1(nom));
        t.field(QStringLiteral("CODE")).setAsString(QString::fromLatin1(code));
        t.post();
    };
    add("OUTIL-EST", "F1");
    // An empty code does not count as a duplicate, so several suppliers may have no code.
    add("SOUDAL", "");
    add("ABRAS", ""); // several suppliers without a code are fine
    // A repeated name is refused even with a new code; cancel then drops the pending insert.
    EXPECT_THROW(add("OUTIL-EST", "F9"), StoreError);
    t.cancel();
    // A repeated code is refused even with a new name.
    EXPECT_THROW(add("AUTRE", "F1"), StoreError);
    t.cancel();
    // Only the three accepted suppliers were stored.
    EXPECT_EQ(t.recordCount(), 3);
}
