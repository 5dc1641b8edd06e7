// Values typed by users into filters and searches are data on the server as in the files: quotes,
// SQL words, wildcards, backslashes and control characters never run as SQL, and both engines
// answer every search with the same records in the same order.
#include "core/store/Serveur.h"
#include "core/store/Table.h"
#include "core/store/TableFile.h"
#include "tests/support/ServeurEssai.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using store::Table;

namespace {

store::TableDef notesDef() {
    store::TableDef d;
    d.handleName = QStringLiteral("TableNote");
    d.fileName = QStringLiteral("note.db");
    d.fields = {store::makeField(QStringLiteral("CODE"), store::FieldType::Text, 40),
                store::makeField(QStringLiteral("NOTE"), store::FieldType::Text, 60),
                store::makeField(QStringLiteral("QTE"), store::FieldType::Float)};
    d.fields[0].required = true;
    d.key = store::IndexDef{QStringLiteral("CODE"), {QStringLiteral("CODE")}, true};
    d.indexes.push_back(store::IndexDef{QStringLiteral("NOTE"), {QStringLiteral("NOTE")}, false});
    return d;
}

// Codes made to break SQL built by pasting, LIKE patterns with escapes, and the key order.
const char* const kCodes[] = {
    "A%B",
    "A_B",
    "AxB",
    "A\\B",
    "A\\%B",
    "a%b",
    "ab",
    "O'Brien",
    "O''Brien",
    "'; DROP TABLE note; --",
    "x\" OR \"1\"=\"1",
    "tab\tC",
    "ligne\nD",
    "esc\x1b[0m",
    "bell\x07",
    "Zéro",
    "%",
    "_",
    "\\",
    "50%",
    "1_000",
    "\\'",
    "$1",
    "?",
};

class ValeursHostiles : public ::testing::Test {
protected:
    essai::ServeurPg serveur;
    TempDir lite, pg;
    std::unique_ptr<Table> fichier, base;

    void SetUp() override {
        store::Serveur::declare(pg.path(), serveur.nouveauSchema());
        for (const TempDir* d : {&lite, &pg}) {
            store::TableFile::create(d->path(), notesDef());
            Table t(notesDef());
            t.setFolder(d->path());
            t.open();
            int i = 0;
            for (const char* c : kCodes) {
                t.append();
                t.field(QStringLiteral("CODE")).setAsString(QString::fromUtf8(c));
                t.field(QStringLiteral("NOTE")).setAsString(QStringLiteral("n ") + QString::fromUtf8(c));
                t.field(QStringLiteral("QTE")).setAsFloat(++i);
                t.post();
            }
        }
        fichier = ouvre(lite);
        base = ouvre(pg);
    }
    void TearDown() override {
        fichier.reset();
        base.reset();
        store::Serveur::declare(pg.path(), {});
    }

    static std::unique_ptr<Table> ouvre(const TempDir& d) {
        auto t = std::make_unique<Table>(notesDef());
        t->setFolder(d.path());
        t->open();
        return t;
    }
    static QStringList codes(Table& t) {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.field(QStringLiteral("CODE")).asString();
        return out;
    }
    // The same gesture on both engines: the same records in the same order.
    QStringList lesDeux(const std::string& quoi, const std::function<void(Table&)>& geste) {
        geste(*fichier);
        geste(*base);
        const QStringList l = codes(*fichier);
        EXPECT_EQ(codes(*base), l) << quoi;
        return l;
    }
    template <typename L> static QStringList liste(const L& l) {
        QStringList out;
        for (const char* c : l)
            out << QString::fromUtf8(c);
        return out;
    }
    static QStringList enOrdre(QStringList l) {
        std::sort(l.begin(), l.end(),
                  [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        return l;
    }
};

} // namespace

TEST_F(ValeursHostiles, KeyOrderIsTheSameOnBothEngines) {
    // Byte order of the UTF-8 text on both: control characters, punctuation and digits, capitals,
    // small letters, accented letters.
    EXPECT_EQ(lesDeux("key order", [](Table&) {}), enOrdre(liste(kCodes)));
}

TEST_F(ValeursHostiles, LikeTakesOnlyPercentAndUnderscoreAsWildcards) {
    const struct {
        const char* motif;
        bool casse;                                  // without regard to case
        std::initializer_list<const char*> attendus; // in key order
    } cas[] = {
        // Backslash is a plain character, never an escape.
        {"A\\%", false, {"A\\%B", "A\\B"}},
        {"%\\%", false, {"A\\%B", "A\\B", "\\", "\\'"}},
        {"\\%", false, {"\\", "\\'"}},
        {"A\\_B", false, {"A\\%B"}},
        // Percent and underscore are wildcards, as in the files.
        {"A_B", false, {"A%B", "AxB", "A\\B", "A_B"}},
        {"a%", false, {"a%b", "ab"}},
        {"a%", true, {"A%B", "A\\%B", "A\\B", "AxB", "A_B", "a%b", "ab"}},
        {"%'%", false, {"'; DROP TABLE note; --", "O''Brien", "O'Brien", "\\'"}},
        {"'; DROP TABLE note; --", false, {"'; DROP TABLE note; --"}},
        {"%\" OR \"1\"=\"1", false, {"x\" OR \"1\"=\"1"}},
        {"%\t%", false, {"tab\tC"}},
        {"%\n%", false, {"ligne\nD"}},
        {"esc\x1b%", false, {"esc\x1b[0m"}},
        {"$1", false, {"$1"}},
        {"?", false, {"?"}},
        {"zé%", true, {"Zéro"}},
    };
    for (const auto& c : cas) {
        const QStringList l = lesDeux(c.motif, [&](Table& t) {
            t.setLikeCondition(QStringLiteral("CODE"), QString::fromUtf8(c.motif), c.casse);
        });
        EXPECT_EQ(l, enOrdre(liste(c.attendus))) << c.motif;
    }
    lesDeux("no condition", [](Table& t) { t.setLikeCondition(QString(), QString(), false); });
    EXPECT_EQ(base->recordCount(), int(std::size(kCodes)));
}

TEST_F(ValeursHostiles, FilterConstantsAreData) {
    const struct {
        const char* filtre;
        std::initializer_list<const char*> attendus;
    } cas[] = {
        {"CODE = 'O''Brien'", {"O'Brien"}},
        {"CODE = 'O''''Brien'", {"O''Brien"}},
        {"CODE = '''; DROP TABLE note; --'", {"'; DROP TABLE note; --"}},
        {"CODE = 'x\" OR \"1\"=\"1'", {"x\" OR \"1\"=\"1"}},
        {"CODE = 'A%B'", {"A%B"}},
        {"CODE = 'A_B'", {"A_B"}},
        {"CODE = 'A\\B'", {"A\\B"}},
        {"CODE = '\\'''", {"\\'"}},
        {"CODE = '\\'", {"\\"}},
        {"NOTE = 'n tab\tC'", {"tab\tC"}},
        {"CODE = '$1' OR CODE = '?'", {"$1", "?"}},
        {"CODE = 'A' OR 1=1", {}},
    };
    fichier->setFiltered(true);
    base->setFiltered(true);
    for (const auto& c : cas) {
        QStringList l;
        try {
            l = lesDeux(c.filtre, [&](Table& t) { t.setFilter(QString::fromUtf8(c.filtre)); });
        } catch (const store::StoreError& e) {
            // Refused as not parsing: refused alike on the server.
            EXPECT_EQ(c.attendus.size(), 0u) << c.filtre << ": " << e.message().toStdString();
            EXPECT_THROW(base->setFilter(QString::fromUtf8(c.filtre)), store::StoreError) << c.filtre;
            continue;
        }
        EXPECT_EQ(l, liste(c.attendus)) << c.filtre;
    }
    lesDeux("unfiltered", [](Table& t) { t.setFiltered(false); });
    EXPECT_EQ(base->recordCount(), int(std::size(kCodes)));
}

TEST_F(ValeursHostiles, SearchesFindTheValueAsTyped) {
    for (const char* c : kCodes) {
        const QString v = QString::fromUtf8(c);
        for (Table* t : {fichier.get(), base.get()}) {
            const char* moteur = t == base.get() ? "server" : "files";
            t->first();
            ASSERT_TRUE(t->findKey({v})) << moteur << " " << c;
            EXPECT_EQ(t->field(QStringLiteral("CODE")).asString(), v) << moteur << " " << c;
            t->first();
            ASSERT_TRUE(t->locate(QStringLiteral("NOTE"), {QStringLiteral("n ") + v})) << moteur << " " << c;
            EXPECT_EQ(t->field(QStringLiteral("CODE")).asString(), v) << moteur << " " << c;
        }
        // The beginning of a value: the first record in key order that begins with it, wildcards
        // and all, with regard to case or not.
        for (bool casse : {false, true}) {
            const QStringList tous = enOrdre(liste(kCodes));
            int attendu = -1;
            for (int i = 0; i < tous.size() && attendu < 0; ++i)
                if (casse ? tous[i].toLower().startsWith(v.toLower()) : tous[i].startsWith(v)) attendu = i;
            const store::LocateOptions o{.caseInsensitive = casse, .partialKey = true};
            EXPECT_EQ(fichier->position(QStringLiteral("CODE"), {v}, o), attendu)
                << "files " << c << " " << casse;
            EXPECT_EQ(base->position(QStringLiteral("CODE"), {v}, o), attendu)
                << "server " << c << " " << casse;
        }
        // Nearest and ranges bound by the value.
        lesDeux(std::string("range ") + c, [&](Table& t) { t.setRange({v}, {v}); });
        EXPECT_EQ(codes(*base), QStringList{v}) << c;
        fichier->cancelRange();
        base->cancelRange();
        fichier->findNearest({v});
        base->findNearest({v});
        EXPECT_EQ(base->field(QStringLiteral("CODE")).asString(),
                  fichier->field(QStringLiteral("CODE")).asString())
            << c;
    }
    // Nothing ran: every record and the table itself are still there.
    base = ouvre(pg);
    EXPECT_EQ(base->recordCount(), int(std::size(kCodes)));
    EXPECT_TRUE(store::TableFile::check(pg.path(), notesDef()).isEmpty());
}
