#include "core/store/PgSession.h"
#include "core/store/Serveur.h"
#include "core/store/Table.h"
#include "core/store/TableFile.h"
#include "tests/support/ServeurEssai.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

struct Traduction {
    const char* sqlite;
    bool forUpdate;
    const char* serveur;
};

// SQL as the table handles write it, and as the server must read it.
const Traduction kTraductions[] = {
    {"SELECT rowid,\"A\" FROM records WHERE rowid=?", false, "SELECT \"rowid\",\"A\" FROM \"piece\" WHERE \"rowid\"=$1"},
    {"SELECT \"A\" FROM records WHERE rowid=?", true, "SELECT \"A\" FROM \"piece\" WHERE \"rowid\"=$1 FOR UPDATE"},
    // A view is never read under row locks, nor a block of records.
    {"SELECT rowid FROM records WHERE \"A\" = ? ORDER BY \"A\",rowid", true,
     "SELECT \"rowid\" FROM \"piece\" WHERE \"A\" = $1 ORDER BY \"A\" NULLS FIRST,\"rowid\""},
    {"SELECT rowid FROM records WHERE rowid IN (?,?)", true, "SELECT \"rowid\" FROM \"piece\" WHERE \"rowid\" IN ($1,$2)"},
    // No value sorts first on SQLite, last on the server unless told.
    {"SELECT rowid FROM records ORDER BY \"LIEU\",\"QTE\",rowid LIMIT 1", false,
     "SELECT \"rowid\" FROM \"piece\" ORDER BY \"LIEU\" NULLS FIRST,\"QTE\" NULLS FIRST,\"rowid\" LIMIT 1"},
    // Numbered parameters keep their numbers; plain ones follow the highest.
    {"SELECT name FROM x WHERE a=?2 AND b=?1 AND c=?", false, "SELECT name FROM x WHERE a=$2 AND b=$1 AND c=$3"},
    // The compare on post: the same value, no value included.
    {"UPDATE records SET \"A\"=? WHERE rowid=? AND \"A\" IS ? AND \"B\" IS ?", false,
     "UPDATE \"piece\" SET \"A\"=$1 WHERE \"rowid\"=$2 AND \"A\" IS NOT DISTINCT FROM $3 AND \"B\" IS NOT DISTINCT FROM $4"},
    {"SELECT 1 FROM records WHERE \"A\" IS NULL", false, "SELECT 1 FROM \"piece\" WHERE \"A\" IS NULL"},
    // LIKE has no escape character on SQLite.
    {"SELECT rowid FROM records WHERE bv_upper(\"A\") LIKE bv_upper(?) ORDER BY rowid", false,
     "SELECT \"rowid\" FROM \"piece\" WHERE bv_upper(\"A\") LIKE bv_upper($1) ESCAPE '' ORDER BY \"rowid\""},
    {"SELECT rowid FROM records WHERE \"A\" LIKE ?", false, "SELECT \"rowid\" FROM \"piece\" WHERE \"A\" LIKE $1 ESCAPE ''"},
    {"INSERT INTO records (\"A\",\"B\") VALUES (?,?)", false,
     "INSERT INTO \"piece\" (\"A\",\"B\") VALUES ($1,$2) RETURNING \"rowid\""},
    {"INSERT INTO records DEFAULT VALUES", false, "INSERT INTO \"piece\" DEFAULT VALUES RETURNING \"rowid\""},
    // Names and literals are left as they are, even when they look like the words translated.
    {"SELECT \"records\", 'rowid ? records', \"IS ?\" FROM records WHERE \"A\"='it''s ?'", false,
     "SELECT \"records\", 'rowid ? records', \"IS ?\" FROM \"piece\" WHERE \"A\"='it''s ?'"},
    {"DELETE FROM records WHERE rowid IN (?)", false, "DELETE FROM \"piece\" WHERE \"rowid\" IN ($1)"},
};

TEST(MoteurSql, StatementsOfTheHandlesReadTheSameOnTheServer) {
    for (const auto& t : kTraductions)
        EXPECT_EQ(pgStatement(QString::fromUtf8(t.sqlite), QStringLiteral("piece"), QStringLiteral("\"rowid\""),
                              t.forUpdate),
                  QString::fromUtf8(t.serveur))
            << t.sqlite;
}

TEST(MoteurSql, TheAutoIncrementFieldPlaysTheRowId) {
    EXPECT_EQ(pgStatement(QStringLiteral("SELECT rowid,\"Num\" FROM records WHERE rowid=?"), QStringLiteral("ligne"),
                          QStringLiteral("\"Num\""), false),
              QStringLiteral("SELECT \"Num\",\"Num\" FROM \"ligne\" WHERE \"Num\"=$1"));
    EXPECT_EQ(pgTableName(QStringLiteral("Article50.DB")), QStringLiteral("article50"));
}

TEST(MoteurSql, PasswordsNeverLeaveTheConnectionString) {
    const struct {
        const char* in;
        const char* out;
    } cas[] = {
        {"host=/tmp/s dbname=bramvale password=secret", "host=/tmp/s dbname=bramvale"},
        {"host=srv user=magasin password='a b\\'c' dbname=stock", "host=srv user=magasin dbname=stock"},
        {"postgresql://magasin:secret@srv/stock", "user=magasin host=srv dbname=stock"},
        {"dbname='mon magasin'", "dbname='mon magasin'"},
    };
    for (const auto& c : cas) {
        const QString out = Serveur::withoutPassword(QString::fromUtf8(c.in));
        EXPECT_FALSE(out.contains(QLatin1String("secret"))) << c.in;
        EXPECT_FALSE(out.contains(QLatin1String("a b"))) << c.in;
        // Whatever the order libpq gives its keywords in, every one kept is there.
        for (const QString& part : QString::fromUtf8(c.out).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!part.contains(QLatin1Char('\''))) {
                EXPECT_TRUE(out.contains(part)) << c.in << " -> " << out.toStdString();
            }
        }
        EXPECT_TRUE(Serveur::valid(out)) << out.toStdString();
    }
    QString err;
    EXPECT_FALSE(Serveur::valid(QStringLiteral("host='jamais fermé"), &err));
    EXPECT_FALSE(err.isEmpty());
}

TableDef articlesDef() {
    TableDef d;
    d.handleName = QStringLiteral("TableObjet");
    d.fileName = QStringLiteral("objet.db");
    d.fields = {makeField(QStringLiteral("NOM"), FieldType::Text, 30), makeField(QStringLiteral("PRIX"), FieldType::Currency),
                makeField(QStringLiteral("QTE"), FieldType::Float), makeField(QStringLiteral("LE"), FieldType::Date),
                makeField(QStringLiteral("N"), FieldType::Integer)};
    d.key = IndexDef{QStringLiteral("NOM"), {QStringLiteral("NOM")}, true};
    d.indexes.push_back(IndexDef{QStringLiteral("ParPrix"), {QStringLiteral("PRIX"), QStringLiteral("QTE")}, false});
    return d;
}

// The same records on SQLite files and on the server: every answer must be the same.
class DeuxMoteurs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!essai::surServeur()) GTEST_SKIP() << "compares both engines: runs as pg.DeuxMoteurs";
        conninfo = essai::placeSurServeur(serveur.path());
        ASSERT_FALSE(conninfo.isEmpty());
        for (const QString& d : {fichiers.path(), serveur.path()}) {
            TableFile::create(d, articlesDef());
            auto t = open(d);
            for (const auto& r : kRecords) {
                t->append();
                t->field("NOM").setAsString(QString::fromUtf8(r.nom));
                if (r.prix) t->field("PRIX").setAsMoney(Money::fromRaw(r.prix));
                t->field("QTE").setAsFloat(r.qte);
                if (r.le) t->field("LE").setAsDate(QDate::fromString(QString::fromLatin1(r.le), Qt::ISODate));
                t->field("N").setAsInteger(r.n);
                t->post();
            }
        }
    }
    void TearDown() override { essai::oublieServeur(serveur.path()); }

    std::unique_ptr<Table> open(const QString& folder) {
        auto t = std::make_unique<Table>(articlesDef());
        t->setFolder(folder);
        t->open();
        return t;
    }

    static QStringList lignes(Table& t) {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(t.field("NOM").asString())
                       .arg(t.field("PRIX").isNull() ? QStringLiteral("-") : QString::number(t.field("PRIX").asMoney().raw()))
                       .arg(t.field("QTE").asFloat(), 0, 'g', 17)
                       .arg(t.field("LE").asDate().toString(Qt::ISODate))
                       .arg(t.field("N").asInteger());
        return out;
    }

    // Accents, case, digits, punctuation, a character beyond the first plane, LIKE's own
    // characters and a backslash: byte order on both.
    struct Rec {
        const char* nom;
        std::int64_t prix; // ten-thousandths; 0 for none
        double qte;
        const char* le;
        std::int64_t n;
    };
    static constexpr Rec kRecords[] = {
        {"écrou", 12345, 0.1, "2026-12-17", 1},
        {"Ecrou", 99999999999999, 1e-9, "1900-02-28", -7},
        {"ecrou", 1, 3.0, nullptr, 0},
        {"Z", 0, -2.5, "2000-02-29", 2147483647},
        {"a_b", 12345, 1.0 / 3.0, "1999-12-31", 2},
        {"a%b", -50000, 0.0, "2024-01-01", 3},
        {"a\\b", 7, 1e300, "0001-01-01", 4},
        {"10", 123456789, 7, "9999-12-31", 5},
        {"9", -1, -0.0, nullptr, 6},
        {"ŒUF", 5, 2, nullptr, 7},
        {"😀", 12345, 4, "2026-06-30", 8},
    };
    TempDir fichiers, serveur;
    QString conninfo;
};

TEST_F(DeuxMoteurs, OrdersRangesAndFindsGiveTheSameRecords) {
    auto a = open(fichiers.path());
    auto b = open(serveur.path());
    // Key order, then an index with no values and equal prices, then a field list.
    for (const QString& index : {QString(), QStringLiteral("ParPrix")}) {
        a->setIndexName(index);
        b->setIndexName(index);
        EXPECT_EQ(lignes(*a), lignes(*b)) << index.toStdString();
    }
    for (const char* champs : {"LE;NOM", "N", "QTE;NOM"}) {
        a->setIndexFieldNames(QString::fromLatin1(champs));
        b->setIndexFieldNames(QString::fromLatin1(champs));
        EXPECT_EQ(lignes(*a), lignes(*b)) << champs;
    }
    a->setIndexName(QString());
    b->setIndexName(QString());
    a->setRange({QStringLiteral("E")}, {QStringLiteral("a")});
    b->setRange({QStringLiteral("E")}, {QStringLiteral("a")});
    EXPECT_EQ(lignes(*a), lignes(*b));
    EXPECT_FALSE(lignes(*b).isEmpty());
    a->cancelRange();
    b->cancelRange();
    for (const char* nom : {"ecrou", "ÉCROU", "a", "é", "😀"})
        for (bool casse : {false, true})
            for (bool partiel : {false, true}) {
                LocateOptions o{casse, partiel};
                EXPECT_EQ(a->position(QStringLiteral("NOM"), {QString::fromUtf8(nom)}, o),
                          b->position(QStringLiteral("NOM"), {QString::fromUtf8(nom)}, o))
                    << nom << casse << partiel;
            }
}

TEST_F(DeuxMoteurs, LikeAndFiltersMatchTheSameRecords) {
    auto a = open(fichiers.path());
    auto b = open(serveur.path());
    for (const char* motif : {"a_b", "a%", "a\\%", "a\\b", "A%", "%ROU", "_crou", "%", "\\", "'", "a''b"})
        for (bool upper : {false, true}) {
            a->setLikeCondition(QStringLiteral("NOM"), QString::fromUtf8(motif), upper);
            b->setLikeCondition(QStringLiteral("NOM"), QString::fromUtf8(motif), upper);
            EXPECT_EQ(lignes(*a), lignes(*b)) << motif << upper;
        }
    a->setLikeCondition(QString(), QString(), false);
    b->setLikeCondition(QString(), QString(), false);
    for (const char* filtre : {"PRIX > 1.2345", "LE >= '01/01/2000' and not (N = 4)", "LE = null or QTE < 0",
                               "NOM = 'a%b' or NOM = 'x'' or ''1''=''1'", "PRIX <> 0.0001"}) {
        a->setFilter(QString::fromUtf8(filtre));
        b->setFilter(QString::fromUtf8(filtre));
        a->setFiltered(true);
        b->setFiltered(true);
        EXPECT_EQ(lignes(*a), lignes(*b)) << filtre;
    }
}

TEST_F(DeuxMoteurs, AFieldAddedByALaterVersionKeepsTheRecords) {
    TableDef v2 = articlesDef();
    v2.fields.push_back(makeField(QStringLiteral("NOTE"), FieldType::Memo));
    v2.fields.push_back(makeField(QStringLiteral("DEPUIS"), FieldType::Date));
    EXPECT_FALSE(TableFile::check(serveur.path(), v2).isEmpty());
    Table t(v2);
    t.setFolder(serveur.path());
    t.open();
    EXPECT_TRUE(TableFile::check(serveur.path(), v2).isEmpty()) << TableFile::check(serveur.path(), v2).join(", ").toStdString();
    EXPECT_EQ(t.recordCount(), static_cast<int>(std::size(kRecords)));
    ASSERT_TRUE(t.findKey({QStringLiteral("Z")}));
    EXPECT_TRUE(t.field("NOTE").isNull());
    EXPECT_EQ(t.field("N").asInteger(), 2147483647);
    t.edit();
    t.field("NOTE").setAsString(QStringLiteral("ajoutée"));
    t.post();
    t.close();
    // The earlier version still opens the table: it only reads the fields it knows.
    auto ancien = open(serveur.path());
    EXPECT_EQ(ancien->recordCount(), static_cast<int>(std::size(kRecords)));
}

TEST_F(DeuxMoteurs, AnotherProgramsCommitShowsAsAChangeOfTheDataVersion) {
    auto b = open(serveur.path());
    const int avant = b->recordCount();
    // Another program: its own connection to the same tables.
    auto autre = PgSession::forConninfo(conninfo + QStringLiteral(" application_name=autre"));
    autre->exec(QStringLiteral("BEGIN"), QString());
    autre->exec(QStringLiteral("UPDATE bv_versions SET version=version+1 WHERE name='objet'"), QString());
    autre->exec(QStringLiteral("INSERT INTO objet (\"NOM\") VALUES ('nouveau')"), QString());
    // Not committed: nothing shows.
    b->refresh();
    EXPECT_EQ(b->recordCount(), avant);
    autre->exec(QStringLiteral("COMMIT"), QString());
    b->refresh();
    EXPECT_EQ(b->recordCount(), avant + 1);
    EXPECT_TRUE(b->findKey({QStringLiteral("nouveau")}));
}

} // namespace
