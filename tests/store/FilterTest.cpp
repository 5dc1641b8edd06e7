/*
 * Checks filtering of the parts table. Each test opens a fresh handle, writes the five sample
 * parts and reads the view back with codes, which walks it in key order. A parsed expression takes
 * effect while filtering is on. One that fails to parse raises a typed StoreError and leaves the
 * previous filter in force. A per-record hook narrows the view together with the expression, and
 * deleteView removes exactly what the view shows.
 */
#include "tests/store/StoreFixture.h"

TEST_F(StoreTest, FilterGrammar) {
    auto t = openParts();
    addSample(*t);
    // A sixth part whose code holds a quote, used by the doubled-quote constant. Its LIEU C3
    // matches none of the A1, A2 or B2 cases, so it appears only under negations and null tests.
    addParts(*t, {{"E'50", "C3", 1, 0.5, nullptr}});
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"LIEU = 'A1'", {"B10", "C30"}},
        {"LIEU='A1'", {"B10", "C30"}},
        {"lieu <> 'A1'", {"A10", "A20", "D40", "E'50"}},
        {"QTE > 5", {"C30", "D40"}},
        {"QTE >= '5'", {"B10", "C30", "D40"}},
        {"QTE < -2,5", {"A10"}},
        {"PRIX <= 1.25", {"A10", "C30", "E'50"}},
        {"DATE_SORTIE = null", {"A20", "D40", "E'50"}},
        {"DATE_SORTIE <> NULL AND QTE > 0", {"B10", "C30"}},
        {"DATE_SORTIE >= '01/01/2024'", {"A10", "B10"}},
        {"DATE_SORTIE < '31/12/2023' OR DATE_SORTIE = '31/12/2023'", {"C30"}},
        {"NOT (LIEU = 'A1' OR LIEU = 'B2')", {"A10", "E'50"}},
        {"LIEU = 'B2' AND NOT QTE = 0", {"D40"}},
        {"(LIEU = 'A1' OR LIEU = 'A2') AND QTE > 0", {"B10", "C30"}},
        {"CODE = 'E''50'", {"E'50"}},
        {"NOTE = null", {"A10", "A20", "B10", "C30", "D40", "E'50"}},
        {"NOTE = ''", {"A10", "A20", "B10", "C30", "D40", "E'50"}},
        // Quotes, semicolons and SQL words inside a constant are data.
        {"CODE = 'x'' OR ''1''=''1'", {}},
        {"LIEU = 'A1''; DROP TABLE records; --'", {}},
        {"CODE = '1 OR 1=1'", {}},
    };
    // Filtering stays on throughout, and each setFilter replaces the expression before it, so the
    // cases are independent. A quoted number is read as the field's type: '5' keeps B10 at exactly
    // 5. A comma is a decimal point: -2,5 keeps only A10 at -3. Dates are typed day first.
    t->setFiltered(true);
    for (const auto& c : cases) {
        t->setFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(codes(*t), c.expected) << c.filter;
    }
    t->setFiltered(false);
    // The count covers the whole file again, the quoted part included.
    EXPECT_EQ(t->recordCount(), 6);
}

TEST_F(StoreTest, FilterThatDoesNotParseKeepsThePreviousOne) {
    auto t = openParts();
    addSample(*t);
    t->setFilter(QStringLiteral("LIEU = 'B2'"));
    t->setFiltered(true);
    const struct {
        const char* filter;
        StoreError::Kind kind;
    } bad[] = {
        {"LIEU = 'A1", StoreError::Kind::FilterSyntax},
        {"LIEU 'A1'", StoreError::Kind::FilterSyntax},
        {"LIEU = 'A1' AND", StoreError::Kind::FilterSyntax},
        {"(LIEU = 'A1'", StoreError::Kind::FilterSyntax},
        {"LIEU = 'A1'; DELETE FROM records", StoreError::Kind::FilterSyntax},
        {"QTE > null", StoreError::Kind::FilterSyntax},
        {"LIEU = LIEU", StoreError::Kind::FilterSyntax},
        {"INCONNU = 'A1'", StoreError::Kind::UnknownField},
        {"VALEUR > 1", StoreError::Kind::UnknownField}, // calculated: not in the file
        {"QTE = 'douze'", StoreError::Kind::InvalidValue},
        {"DATE_SORTIE = '31/02/2024'", StoreError::Kind::InvalidValue},
    };
    // Each bad expression must throw with the listed kind and a non-empty message. Afterwards the
    // filter text and the view must still be those set before the loop: LIEU B2, showing A20 and
    // D40.
    for (const auto& b : bad) {
        try {
            t->setFilter(QString::fromUtf8(b.filter));
            ADD_FAILURE() << "accepted: " << b.filter;
        } catch (const StoreError& e) {
            EXPECT_EQ(e.kind(), b.kind) << b.filter;
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_EQ(t->filter(), QStringLiteral("LIEU = 'B2'"));
        EXPECT_EQ(codes(*t), (QStringList{"A20", "D40"})) << b.filter;
    }
}

TEST_F(StoreTest, RecordHookFilterCombinesWithExpressionRangeAndEdits) {
    auto t = openParts();
    addSample(*t);
    // The hook keeps positive quantities: B10 (5), C30 (12) and D40 (7), while A10 (-3) and A20
    // (0) drop out. Once the expression is added both must hold, leaving the two A1 parts.
    t->onFilterRecord = [](Table& x) { return x.field("QTE").asFloat() > 0; };
    t->setFiltered(true);
    EXPECT_EQ(codes(*t), (QStringList{"B10", "C30", "D40"}));
    t->setFilter(QStringLiteral("LIEU = 'A1'"));
    EXPECT_EQ(codes(*t), (QStringList{"B10", "C30"}));
    // A record edited out of the filter leaves the view.
    t->first();
    t->edit();
    t->field("QTE").setAsFloat(0);
    t->post();
    EXPECT_EQ(codes(*t), (QStringList{"C30"}));
    // Turning filtering off also sets the hook aside, so all five records count, B10 with its new
    // quantity of zero included.
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 5);
}

// Deleting a view takes exactly what the view shows, whatever narrows it, and nothing else.
TEST_F(StoreTest, DeleteViewTakesWhatTheViewShows) {
    const struct {
        const char* nom;
        std::function<void(Table&)> vue;
        int supprimes;
        QStringList restent;
    } cas[] = {
        {"filter", [](Table& t) { t.setFilter(QStringLiteral("LIEU = 'A1'")); t.setFiltered(true); }, 2,
         {"A10", "A20", "D40"}},
        {"filter on nothing", [](Table& t) { t.setFilter(QStringLiteral("LIEU = 'Z9'")); t.setFiltered(true); }, 0,
         {"A10", "A20", "B10", "C30", "D40"}},
        {"range", [](Table& t) { t.setRange({QStringLiteral("A10")}, {QStringLiteral("B10")}); }, 3, {"C30", "D40"}},
        {"record hook and filter",
         [](Table& t) {
             // Together the hook and the expression leave only D40, since A20 is also in B2 but
             // has a quantity of zero.
             t.onFilterRecord = [](Table& x) { return x.field("QTE").asFloat() > 0; };
             t.setFilter(QStringLiteral("LIEU = 'B2'"));
             t.setFiltered(true);
         },
         1, {"A10", "A20", "B10", "C30"}},
        {"no condition", [](Table&) {}, 5, {}},
    };
    for (const auto& c : cas) {
        auto t = openParts();
        // Each case starts again from an emptied file holding the five sample parts, because the
        // case before it deleted some of them.
        t->emptyTable();
        addSample(*t);
        c.vue(*t);
        EXPECT_EQ(t->deleteView(), c.supprimes) << c.nom;
        EXPECT_EQ(t->recordCount(), 0) << c.nom;
        // Clearing the hook, the filter and the range before reading lets codes see what is left
        // of the whole file rather than of the view just emptied.
        t->onFilterRecord = nullptr;
        t->setFiltered(false);
        t->cancelRange();
        EXPECT_EQ(codes(*t), c.restent) << c.nom;
    }
}
