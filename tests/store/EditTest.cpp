#include "tests/store/StoreFixture.h"

#include "core/store/Connection.h"
#include "core/store/UnitOfWork.h"

#include <functional>

TEST_F(StoreTest, NewRecordTakesDefaultsAndWidthsAreEnforced) {
    auto t = openParts();
    t->insert();
    EXPECT_EQ(t->field("SUBDIV").asFloat(), 1);
    EXPECT_TRUE(t->field("QTE").isNull());
    t->field("CODE").setAsString(QStringLiteral("ABCDEFGHIJKLMNOP"));
    t->field("LIEU").setAsString(QStringLiteral("A1"));
    t->field("PRIX").setAsString(QStringLiteral("12,34567"));
    t->post();
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(t->field("PRIX").asMoney().raw(), 123457);
    // A value that is not of the field's type is refused and the field keeps its value.
    t->edit();
    EXPECT_THROW(t->field("QTE").setAsString(QStringLiteral("1e308x")), StoreError);
    EXPECT_THROW(t->field("PRIX").setAsFloat(1e300), StoreError);
    EXPECT_THROW(t->field("DATE_SORTIE").setAsString(QStringLiteral("32/01/2024")), StoreError);
    EXPECT_TRUE(t->field("QTE").isNull());
    t->cancel();
    EXPECT_THROW(t->field("QTE").setAsFloat(1), StoreError); // not editing
}

TEST_F(StoreTest, PostChecksRequiredFieldsConstraintsAndKeys) {
    auto t = openParts();
    addSample(*t);
    const struct {
        const char* code;
        const char* lieu;
        double subdiv;
        StoreError::Kind kind;
        const char* message;
    } cases[] = {
        {"", "A1", 1, StoreError::Kind::RequiredField, "Le champ 'Code article' doit avoir une valeur"},
        {"Z1", "", 1, StoreError::Kind::RequiredField, "Le champ 'LIEU' doit avoir une valeur"},
        {"Z1", "A1", 0, StoreError::Kind::Constraint, "La valeur Zéro n'est pas permise"},
        {"B10", "A1", 1, StoreError::Kind::KeyViolation, nullptr},
    };
    for (const auto& c : cases) {
        t->insert();
        t->field("CODE").setAsString(QString::fromUtf8(c.code));
        t->field("LIEU").setAsString(QString::fromUtf8(c.lieu));
        t->field("SUBDIV").setAsFloat(c.subdiv);
        try {
            t->post();
            ADD_FAILURE() << "posted " << c.code;
        } catch (const StoreError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            if (c.message) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
        }
        // The record stays in insert state for the user to mend, and nothing was written.
        EXPECT_EQ(t->state(), Table::State::Insert);
        t->cancel();
        EXPECT_EQ(t->recordCount(), 5);
    }
}

TEST_F(StoreTest, PostErrorHookMayAbortSilently) {
    auto t = openParts();
    addSample(*t);
    QStringList seen;
    t->onPostError = [&](Table& x, const StoreError& e) {
        seen << e.message();
        if (e.kind() != StoreError::Kind::KeyViolation) return Table::PostErrorAction::Fail;
        MessageErreur(QStringLiteral("CE CODE EXISTE DEJA !!"));
        x.cancel();
        return Table::PostErrorAction::Abort;
    };
    t->beforePost = [](Table& x) { x.field("NOTE").setAsString(QStringLiteral("vu")); };
    t->insert();
    t->field("CODE").setAsString(QStringLiteral("C30"));
    t->field("LIEU").setAsString(QStringLiteral("Z9"));
    EXPECT_THROW(t->post(), AbortError);
    EXPECT_EQ(t->state(), Table::State::Browse);
    EXPECT_EQ(presenter.texts("erreur"), QStringList{QStringLiteral("CE CODE EXISTE DEJA !!")});
    t->insert();
    t->field("CODE").setAsString(QStringLiteral("C31"));
    EXPECT_THROW(t->post(), StoreError); // LIEU missing: the hook lets it through
    t->field("LIEU").setAsString(QStringLiteral("Z9"));
    t->post();
    EXPECT_EQ(t->field("NOTE").asString(), QStringLiteral("vu"));
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(StoreTest, PostedRecordsTakeTheirPlaceInTheView) {
    auto t = openParts();
    addSample(*t);
    t->setIndexName(QStringLiteral("LIEU"));
    t->setRange({QStringLiteral("A1")}, {QStringLiteral("A2")});
    EXPECT_EQ(codes(*t), (QStringList{"B10", "C30", "A10"}));
    t->locate(QStringLiteral("CODE"), {QStringLiteral("A10")});
    t->edit();
    t->field("LIEU").setAsString(QStringLiteral("A0")); // leaves the range
    t->post();
    EXPECT_EQ(codes(*t), (QStringList{"B10", "C30"}));
    t->insert();
    t->field("CODE").setAsString(QStringLiteral("AA"));
    t->field("LIEU").setAsString(QStringLiteral("A1"));
    t->post();
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("AA"));
    EXPECT_EQ(t->recNo(), 3); // A1 records in row order after it
    EXPECT_EQ(codes(*t), (QStringList{"B10", "C30", "AA"}));
    // Another handle sees the changes when it refreshes.
    auto other = openParts();
    EXPECT_EQ(codes(*other), (QStringList{"A10", "A20", "AA", "B10", "C30", "D40"}));
}

TEST_F(StoreTest, EditOfARecordChangedByAnotherUserIsRefused) {
    auto a = openParts();
    auto b = openParts();
    addSample(*a);
    b->refresh();
    a->first();
    b->first();
    a->edit();
    b->edit();
    b->field("QTE").setAsFloat(100);
    b->post();
    a->field("QTE").setAsFloat(50);
    try {
        a->post();
        FAIL() << "silent overwrite";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::RecordChanged);
    }
    a->cancel();
    a->edit(); // reads the record again
    EXPECT_EQ(a->field("QTE").asFloat(), 100);
    a->field("QTE").setAsFloat(50);
    a->post();
    b->refresh();
    EXPECT_EQ(b->field("QTE").asFloat(), 50);
    // Deleted by the other handle meanwhile.
    b->edit();
    a->deleteRecord();
    b->field("QTE").setAsFloat(1);
    EXPECT_THROW(b->post(), StoreError);
}

TEST_F(StoreTest, UnitsOfWorkCommitWholeOrNothing) {
    auto parts = openParts();
    auto lines = openLines();
    addSample(*parts);
    {
        UnitOfWork uow;
        parts->first();
        parts->edit();
        parts->field("QTE").setAsFloat(99);
        parts->post();
        {
            UnitOfWork inner; // joins the outer one
            lines->append();
            lines->field("Article").setAsString(QStringLiteral("A10"));
            lines->post();
            inner.commit();
        }
        // No commit: both files go back.
    }
    parts->refresh();
    lines->refresh();
    parts->first();
    EXPECT_EQ(parts->field("QTE").asFloat(), -3);
    EXPECT_EQ(lines->recordCount(), 0);
    {
        UnitOfWork uow;
        parts->first();
        parts->edit();
        parts->field("QTE").setAsFloat(99);
        parts->post();
        lines->append();
        lines->field("Article").setAsString(QStringLiteral("A10"));
        lines->post();
        uow.commit();
    }
    auto again = openParts();
    EXPECT_EQ(again->field("QTE").asFloat(), 99);
    EXPECT_EQ(openLines()->recordCount(), 1);
    // A nested unit that fails spoils the whole batch.
    {
        UnitOfWork uow;
        {
            UnitOfWork inner;
            lines->append();
            lines->post();
        }
        EXPECT_THROW(uow.commit(), StoreError);
    }
    EXPECT_EQ(openLines()->recordCount(), 1);
    // Auto-increment numbers are never given twice, even after an emptied table. SQLite gives
    // again a number only a rolled-back unit had taken; the server never does.
    lines->emptyTable();
    lines->append();
    lines->post();
    EXPECT_GT(lines->field("Num").asInteger(), 1);
    if (!essai::surServeur()) {
        EXPECT_EQ(lines->field("Num").asInteger(), 2);
    }
    // A unit begun after another one committed, while that one is still in scope, commits its
    // own batch instead of leaving it pending for nobody.
    {
        UnitOfWork premier;
        premier.commit();
        UnitOfWork second;
        lines->append();
        lines->field("Article").setAsString(QStringLiteral("A11"));
        lines->post();
        second.commit();
    }
    EXPECT_FALSE(lines->connection()->inTransaction());
    EXPECT_EQ(openLines()->recordCount(), 2);
}

TEST_F(StoreTest, ReadOnlyHandleRefusesWrites) {
    {
        auto t = openParts();
        addSample(*t);
    }
    auto ro = openParts(Table::Access::ReadOnly);
    EXPECT_EQ(ro->recordCount(), 5);
    EXPECT_THROW(ro->edit(), StoreError);
    EXPECT_THROW(ro->insert(), StoreError);
    EXPECT_THROW(ro->deleteRecord(), StoreError);
}

TEST_F(StoreTest, RecordsPostedBeforeTheViewIsBuiltAreCountedOnce) {
    {
        auto t = openParts();
        addSample(*t);
    }
    // A fresh handle knows only its first record until a move or a count needs more.
    auto t = openParts();
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("A10"));
    EXPECT_EQ(t->recNo(), 1);
    t->insert();
    t->field("CODE").setAsString(QStringLiteral("A15"));
    t->field("LIEU").setAsString(QStringLiteral("A1"));
    t->post();
    EXPECT_EQ(t->recNo(), 2);
    EXPECT_EQ(t->recordCount(), 6);
    EXPECT_EQ(codes(*t), (QStringList{"A10", "A15", "A20", "B10", "C30", "D40"}));
    // An edit of the first record of a fresh handle that moves it.
    auto u = openParts();
    u->edit();
    u->field("CODE").setAsString(QStringLiteral("Z99"));
    u->post();
    EXPECT_EQ(u->recNo(), 6);
    EXPECT_EQ(codes(*u), (QStringList{"A15", "A20", "B10", "C30", "D40", "Z99"}));
    // And one that does not move it.
    auto v = openParts();
    v->edit();
    v->field("QTE").setAsFloat(42);
    v->post();
    EXPECT_EQ(v->field("QTE").asFloat(), 42);
    EXPECT_EQ(v->recordCount(), 6);
}

// A record added to a handle whose view was never built is placed without reading the view;
// the first move that needs its place finds it where the order puts it.
TEST_F(StoreTest, NewRecordOnAnUnbuiltViewFindsItsPlaceOnTheFirstMove) {
    {
        auto t = openParts();
        addSample(*t);
    }
    struct Cas {
        const char* nom;
        std::function<void(Table&)> bouge;
        QString attendu;
    };
    const Cas cas[] = {
        {"recNo", [](Table& t) { EXPECT_EQ(t.recNo(), 4); }, QStringLiteral("B15")},
        {"prior", [](Table& t) { t.prior(); }, QStringLiteral("B10")},
        {"next", [](Table& t) { t.next(); }, QStringLiteral("C30")},
        {"count", [](Table& t) { EXPECT_EQ(t.recordCount(), 6); }, QStringLiteral("B15")},
    };
    for (const Cas& c : cas) {
        auto t = openParts(); // the view is not built: only the first record is known
        t->append();
        t->field("CODE").setAsString(QStringLiteral("B15"));
        t->field("LIEU").setAsString(QStringLiteral("A1"));
        t->field("QTE").setAsFloat(1);
        t->field("PRIX").setAsFloat(1);
        t->post();
        EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("B15"));
        EXPECT_FALSE(t->eof());
        c.bouge(*t);
        EXPECT_EQ(t->field("CODE").asString(), c.attendu) << c.nom;
        // Back on the new record, which goes again for the next case.
        ASSERT_TRUE(t->findKey({QStringLiteral("B15")}));
        t->deleteRecord();
    }
}

// A unit whose changes outgrow the cache writes them to the file under an exclusive lock before
// it commits. The handles of the file go on working meanwhile: nothing of theirs may wait on the
// file's own connection, which that lock would keep out until the busy timeout.
TEST_F(StoreTest, UnitLargerThanTheCacheKeepsItsHandlesWorking) {
    TableDef def;
    def.handleName = QStringLiteral("TableNotes");
    def.fileName = QStringLiteral("notes.db");
    def.fields = {makeField(QStringLiteral("Num"), FieldType::AutoInc),
                  makeField(QStringLiteral("Texte"), FieldType::Text, 255)};
    def.key = IndexDef{QStringLiteral("Num"), {QStringLiteral("Num")}, true};
    store::TableFile::create(dir.path(), def);
    Table t(def);
    t.setFolder(dir.path());
    t.open();
    t.insert();
    t.field("Texte").setAsString(QStringLiteral("premier"));
    t.post();
    const QString texte(250, QLatin1Char('x'));
    store::UnitOfWork u;
    for (int i = 0; i < 30000; ++i) {
        t.append();
        t.field("Texte").setAsString(texte);
        t.post();
    }
    t.first();
    t.edit();
    t.field("Texte").setAsString(QStringLiteral("changé"));
    t.post();
    t.addIndex(QStringLiteral("Texte"), QStringLiteral("Texte"));
    EXPECT_EQ(t.indexNames(), (QStringList{QStringLiteral("Num"), QStringLiteral("Texte")}));
    u.commit();
    EXPECT_EQ(t.recordCount(), 30001);
    t.first();
    EXPECT_EQ(t.field("Texte").asString(), QStringLiteral("changé"));
}
