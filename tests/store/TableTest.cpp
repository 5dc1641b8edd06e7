/*
 * Exercises a parts handle over the fixture's sample: ordering by key, by named index or by a
 * field list, ranges, moves and record numbers, bookmarks, searches, master and detail links, LIKE
 * conditions, scroll hooks and calculated fields. It also covers locking against a second program
 * started as a child process, checks of table files against their definitions, and the
 * notifications sent to observers.
 */
#include "tests/store/StoreFixture.h"

#include "tests/support/Paths.h"
#include "tests/support/PrintQString.h"

#include <QProcess>

TEST_F(StoreTest, OrdersByKeyIndexNameAndFieldList) {
    auto t = openParts();
    addSample(*t);
    EXPECT_EQ(codes(*t), (QStringList{"A10", "A20", "B10", "C30", "D40"}));
    t->setIndexName(QStringLiteral("lieuqte")); // names match without regard to case
    // LieuQte sorts by place and then quantity: A1 gives B10 (5) and C30 (12), A2 gives A10, and
    // B2 gives A20 (0) and D40 (7).
    EXPECT_EQ(codes(*t), (QStringList{"B10", "C30", "A10", "A20", "D40"}));
    t->setIndexFieldNames(QStringLiteral("qte"));
    // By quantity alone: -3, 0, 5, 7, 12. An empty index name then goes back to the key order.
    EXPECT_EQ(codes(*t), (QStringList{"A10", "A20", "B10", "D40", "C30"}));
    t->setIndexName(QString());
    EXPECT_EQ(codes(*t), (QStringList{"A10", "A20", "B10", "C30", "D40"}));
    // The key comes first, and the names keep the case they were declared with.
    EXPECT_EQ(t->indexNames(), (QStringList{"CODE", "LIEU", "LieuQte"}));
    EXPECT_THROW(t->setIndexName(QStringLiteral("NOPE")), StoreError);
    EXPECT_THROW(t->setIndexFieldNames(QStringLiteral("NOPE")), StoreError);
}

TEST_F(StoreTest, RangesWithOpenAndClosedBounds) {
    auto t = openParts();
    addSample(*t);
    t->setIndexName(QStringLiteral("LieuQte"));
    const struct {
        QVariantList start, end;
        bool startEx, endEx;
        QStringList expected;
    } cases[] = {
        {{"A1"}, {"A1"}, false, false, {"B10", "C30"}},
        {{"A1"}, {"A2"}, true, false, {"A10"}},
        {{"A1"}, {"B2"}, false, true, {"B10", "C30", "A10"}},
        {{"A1", 6}, {"B2", 5}, false, false, {"C30", "A10", "A20"}},
        {{"A1", 5}, {"B2", 0}, true, false, {"C30", "A10", "A20"}},
        {{"A1", 5}, {"B2", 0}, false, true, {"B10", "C30", "A10"}},
        {{"C"}, {"Z"}, false, false, {}},
    };
    for (const auto& c : cases) {
        t->setRange(c.start, c.end, c.startEx, c.endEx);
        EXPECT_EQ(codes(*t), c.expected) << c.start.first().toString().toStdString();
        // The count follows the range, not the whole file.
        EXPECT_EQ(t->recordCount(), c.expected.size());
    }
    t->cancelRange();
    EXPECT_EQ(t->recordCount(), 5);
    // A range on a date, typed as the store keeper types dates.
    t->setIndexFieldNames(QStringLiteral("DATE_SORTIE"));
    t->setRange({QStringLiteral("01/01/2024")}, {QStringLiteral("31/12/2024")});
    // The day-first texts are read as dates: A10 (15 January) and B10 (1 March) fall in 2024, C30
    // is in 2023, and null dates stay out.
    EXPECT_EQ(codes(*t), (QStringList{"A10", "B10"}));
}

TEST_F(StoreTest, MovesCountsAndRecordNumbers) {
    auto t = openParts();
    EXPECT_TRUE(t->isEmpty());
    // On an empty table the handle is at both ends at once, with record number zero.
    EXPECT_TRUE(t->bof() && t->eof());
    EXPECT_EQ(t->recNo(), 0);
    addSample(*t);
    t->first();
    EXPECT_TRUE(t->bof());
    t->prior();
    // Moving back from the first record stays on it and only sets bof.
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_EQ(t->moveBy(3), 3);
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("C30"));
    // From the fourth of five records only one step is possible; moveBy returns the steps actually
    // taken and sets eof.
    EXPECT_EQ(t->moveBy(10), 1);
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recNo(), 5);
    // Record numbers count from one, so 2 is A20 in key order.
    t->setRecNo(2);
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("A20"));
}

TEST_F(StoreTest, BookmarksSurviveOtherDeletesNotTheirOwn) {
    auto t = openParts();
    addSample(*t);
    t->locate(QStringLiteral("CODE"), {QStringLiteral("C30")});
    const auto c30 = t->bookmark();
    t->first();
    const auto a10 = t->bookmark();
    // Deleting the record also makes its bookmark invalid, while the bookmark of another record
    // stays usable.
    t->deleteRecord(); // A10 goes; the cursor moves to the next record
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("A20"));
    EXPECT_FALSE(t->bookmarkValid(a10));
    EXPECT_THROW(t->gotoBookmark(a10), StoreError);
    ASSERT_TRUE(t->bookmarkValid(c30));
    t->gotoBookmark(c30);
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("C30"));
    // C30 is now third, since A10 before it is gone.
    EXPECT_EQ(t->recNo(), 3);
    t->last();
    t->deleteRecord(); // the last one: the cursor stays on the new last
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("C30"));
}

TEST_F(StoreTest, FindKeyNearestAndLocate) {
    auto t = openParts();
    addSample(*t);
    t->last();
    EXPECT_FALSE(t->findKey({QStringLiteral("B1")}));
    // A failed findKey leaves the cursor where it was.
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("D40")); // no move when not found
    EXPECT_TRUE(t->findKey({QStringLiteral("B10")}));
    EXPECT_EQ(t->recNo(), 3);
    // findNearest goes to the first key not below the value; past every key, as with Z, it stays
    // on the last record.
    t->findNearest({QStringLiteral("B")});
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("B10"));
    t->findNearest({QStringLiteral("Z")});
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("D40"));
    t->setIndexName(QStringLiteral("LieuQte"));
    // On a compound index, findKey takes one value per index field.
    EXPECT_TRUE(t->findKey({QStringLiteral("B2"), 7}));
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("D40"));
    EXPECT_FALSE(t->findKey({QStringLiteral("B2"), 8}));

    EXPECT_TRUE(t->locate(QStringLiteral("lieu"), {QStringLiteral("a")},
                          {.caseInsensitive = true, .partialKey = true}));
    // A case-insensitive partial match on a, searched in the LieuQte order, finds the A1 part with
    // the lowest quantity.
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("B10")); // first in the current order
    EXPECT_FALSE(t->locate(QStringLiteral("LIEU"), {QStringLiteral("a1")}));
    // Several fields are named in one string separated by semicolons, with one value for each.
    EXPECT_TRUE(t->locate(QStringLiteral("LIEU;QTE"), {QStringLiteral("A2"), -3}));
    EXPECT_EQ(t->field("CODE").asString(), QStringLiteral("A10"));
}

TEST_F(StoreTest, PositionFindsABeginningWithoutMoving) {
    auto t = openParts();
    addSample(*t);
    // Lower-case codes sort after every upper-case one, so a15 comes last and A1Z sorts between
    // A10 and A20.
    addParts(*t, {{"a15", "C3", 1, 1, nullptr}, {"A1Z", "C3", 1, 1, nullptr}});
    t->first();
    struct Cas {
        const char* debut;
        bool casse; // without regard to case
        const char* attendu; // nullptr: none
    };
    // Key order: A10, A1Z, A20, B10, C30, D40, a15.
    const Cas cas[] = {
        {"A", false, "A10"},   {"A2", false, "A20"},   {"A1Z", false, "A1Z"},
        {"a", false, "a15"},   {"a1", true, "A10"},    {"E", false, nullptr},
        {"D40", false, "D40"}, {"D400", false, nullptr}, {"b", true, "B10"},
    };
    for (const Cas& c : cas) {
        // position searches the CODE order for the first record that starts with the given text
        // and returns -1 when none does. Without regard to case, a1 finds A10 ahead of a15. D400
        // is longer than every code and matches nothing.
        const int p = t->position(QStringLiteral("CODE"), {QString::fromUtf8(c.debut)},
                                  {.caseInsensitive = c.casse, .partialKey = true});
        if (!c.attendu) {
            EXPECT_EQ(p, -1) << c.debut;
            continue;
        }
        ASSERT_GE(p, 0) << c.debut;
        EXPECT_EQ(t->recordValuesAt(p)[0].toString(), QString::fromUtf8(c.attendu)) << c.debut;
    }
    // None of these searches moved the cursor off the first record.
    EXPECT_EQ(t->recNo(), 1);
}

TEST_F(StoreTest, DetailFollowsItsMaster) {
    auto parts = openParts();
    addSample(*parts);
    auto lines = openLines();
    for (auto [art, q] : {std::pair{"A10", 1.0}, {"B10", 2.0}, {"A10", 3.0}}) {
        lines->append();
        lines->field("Article").setAsString(QString::fromLatin1(art));
        lines->field("Qte").setAsFloat(q);
        lines->post();
    }
    lines->setIndexName(QStringLiteral("LigneArticle"));
    // Lines are ordered by Article, and each move of parts narrows lines to those whose Article
    // equals the part's CODE.
    lines->setMasterLink(parts.get(), QStringLiteral("CODE"));
    parts->first();
    // A10 has lines with quantities 1 and 3, A20 has none, and B10 has 2.
    EXPECT_EQ(codes(*lines, "Qte"), (QStringList{"1", "3"}));
    parts->next();
    EXPECT_EQ(lines->recordCount(), 0);
    parts->next();
    EXPECT_EQ(codes(*lines, "Qte"), (QStringList{"2"}));
    // A new detail takes the master's value and the table's default.
    lines->insert();
    EXPECT_EQ(lines->field("Article").asString(), QStringLiteral("B10"));
    EXPECT_EQ(lines->field("Etat").asString(), QStringLiteral("OUI"));
    lines->field("Qte").setAsFloat(9);
    lines->post();
    EXPECT_EQ(codes(*lines, "Qte"), (QStringList{"2", "9"}));
    // Num is given on posting, following the three lines written before it.
    EXPECT_EQ(lines->field("Num").asInteger(), 4);
    lines->clearMasterLink();
    // Without the link, all four lines show again.
    EXPECT_EQ(lines->recordCount(), 4);
}

TEST_F(StoreTest, DetailWorksItsCalculatedFieldsOutAgainAtEveryMasterMove) {
    auto parts = openParts();
    addSample(*parts);
    auto lines = openLines();
    for (auto [art, q] : {std::pair{"A10", 1.0}, {"A10", 3.0}, {"B10", 2.0}}) {
        lines->append();
        lines->field("Article").setAsString(QString::fromLatin1(art));
        lines->field("Qte").setAsFloat(q);
        lines->post();
    }
    QStringList lus;
    parts->onCalcFields = [&](Table& x) { lus << x.field("CODE").asString(); };
    // Here parts is the detail: each line's Article selects the part, and onCalcFields logs every
    // time the part is read.
    parts->setMasterLink(lines.get(), QStringLiteral("Article"));
    lines->first();
    lus.clear();
    // Two lines of one part: the part is read again for each, as totals gathered while a report
    // walks the lines must see it every time.
    lines->next();
    // The second line names A10 again, yet the part is worked out afresh rather than kept from the
    // move before.
    EXPECT_EQ(lus, (QStringList{"A10"}));
    lines->next();
    EXPECT_EQ(lus, (QStringList{"A10", "B10"}));
    // Not while the detail is being edited: its buffer is the user's.
    lus.clear();
    lines->first();
    lus.clear();
    parts->edit();
    lines->next();
    // While parts is being edited, a move of its master does not touch the part's calculated
    // fields.
    EXPECT_TRUE(lus.isEmpty());
    parts->cancel();
}

TEST_F(StoreTest, LikeConditionTreatsPatternAsData) {
    auto t = openParts();
    addParts(*t, {{"AB'1", "X", 1, 1, nullptr},
                  {"ab_2", "X", 1, 1, nullptr},
                  {"ABC3", "X", 1, 1, nullptr},
                  {"Z%9", "X", 1, 1, nullptr}});
    const struct {
        const char* pattern;
        bool upper;
        QStringList expected;
    } cases[] = {
        {"AB%", false, {"AB'1", "ABC3"}}, {"AB%", true, {"AB'1", "ABC3", "ab_2"}},
        {"AB_1", false, {"AB'1"}},        {"AB'%", false, {"AB'1"}},
        {"%' OR 1=1 --", false, {}},      {"x'); DROP TABLE records; --%", true, {}},
    };
    for (const auto& c : cases) {
        t->setLikeCondition(QStringLiteral("CODE"), QString::fromLatin1(c.pattern), c.upper);
        EXPECT_EQ(codes(*t), c.expected) << c.pattern;
    }
    // An empty field name and pattern clears the condition, and all four parts show again.
    t->setLikeCondition(QString(), QString(), false);
    EXPECT_EQ(t->recordCount(), 4);
}

TEST_F(StoreTest, ScrollHooksAndCalculatedFieldsOnRead) {
    auto t = openParts();
    addSample(*t);
    QStringList log;
    t->beforeScroll = [&](Table& x) { log << "avant " + x.field("CODE").asString(); };
    t->afterScroll = [&](Table& x) { log << "après " + x.field("CODE").asString(); };
    t->onCalcFields = [](Table& x) {
        x.field("VALEUR").setAsFloat(x.field("QTE").asFloat() * x.field("PRIX").asFloat());
    };
    t->first();
    log.clear();
    t->next();
    // beforeScroll sees the record being left and afterScroll the one reached.
    EXPECT_EQ(log, (QStringList{"avant A10", "après A20"}));
    t->locate(QStringLiteral("CODE"), {QStringLiteral("C30")});
    // C30: 12 × 1.25 = 15, which is 150000 in the four-decimal raw money value.
    EXPECT_EQ(t->field("VALEUR").asMoney(), Money::fromRaw(150000));
    // Not worked out again while editing unless the handle asks for it.
    t->edit();
    t->field("QTE").setAsFloat(2);
    // While editing, the hook is not run again, so VALEUR keeps 15 from the read.
    EXPECT_EQ(t->field("VALEUR").asFloat(), 15);
    t->autoCalcFields = true;
    t->field("QTE").setAsFloat(4);
    // With autoCalcFields set, each change reruns the hook: 4 × 1.25 = 5.
    EXPECT_EQ(t->field("VALEUR").asFloat(), 5);
    t->cancel();
    // cancel puts back the stored quantity of 12.
    EXPECT_EQ(t->field("QTE").asFloat(), 12);
}

TEST_F(StoreTest, ExclusiveOpenFailsWhileAnotherProgramHasTheTable) {
    const QString holder = binPath("store_holder");
    QProcess other;
    // The child keeps the table open until its standard input closes. It is given the file name in
    // upper case and must still open it.
    other.start(holder, {dir.path(), QStringLiteral("PIECE.DB"), QStringLiteral("shared")});
    // The child prints ready once the table is open; without this wait the exclusive open could
    // run before the child holds the table.
    ASSERT_TRUE(other.waitForReadyRead(10000))
        << other.errorString().toStdString() << other.readAllStandardError().toStdString();
    ASSERT_EQ(other.readAllStandardOutput().trimmed(), QByteArray("ready"));
    try {
        openParts(Table::Access::Exclusive);
        FAIL() << "exclusive open succeeded";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::Locked);
        // The error names the file that is held.
        EXPECT_TRUE(e.message().contains(QStringLiteral("piece.db")));
    }
    // A shared open is fine meanwhile, and so are indexes: they never need the table to itself.
    auto shared = openParts();
    shared->addIndex(QStringLiteral("QTE"), QStringLiteral("QTE"));
    shared->setIndexName(QStringLiteral("qte"));
    // Index names match without regard to case, whether adding, selecting or deleting.
    shared->deleteIndex(QStringLiteral("Qte"));
    EXPECT_FALSE(shared->hasIndex(QStringLiteral("QTE")));
    // The shared handle is closed here and the child below, so that nothing still holds the table
    // when the exclusive open comes.
    shared.reset();
    // Closing the child's input ends its reading loop, and it exits with the table closed.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
    auto excl = openParts(Table::Access::Exclusive);
    excl->addIndex(QStringLiteral("Qte"), QStringLiteral("QTE"));
    EXPECT_TRUE(excl->hasIndex(QStringLiteral("QTE")));
    // While held exclusively, nobody else opens it, in this program or another.
    EXPECT_THROW(openParts(), StoreError);
    QProcess blocked;
    blocked.start(holder, {dir.path(), QStringLiteral("piece.db"), QStringLiteral("shared")});
    ASSERT_TRUE(blocked.waitForFinished(10000));
    // The child exits with 1 when its open fails, which here is the exclusive lock refusing it.
    EXPECT_EQ(blocked.exitCode(), 1);
    excl->deleteIndex(QStringLiteral("qte"));
    EXPECT_EQ(excl->indexNames(), (QStringList{"CODE", "LIEU", "LieuQte"}));
    // The index is already gone, so a second delete throws.
    EXPECT_THROW(excl->deleteIndex(QStringLiteral("QTE")), StoreError);
}

TEST_F(StoreTest, FilesThatAreNotTablesGiveAClearError) {
    if (essai::surServeur()) GTEST_SKIP() << "about the bytes of a table file: the server has no files";
    QFile junk(dir.file(QStringLiteral("junk.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Filler bytes that form no table file.
    junk.write(QByteArray(4096, '\x7f'));
    junk.close();
    Table t;
    t.setFolder(dir.path());
    t.setFileName(QStringLiteral("junk.db"));
    try {
        t.open();
        FAIL();
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::NotATable);
        EXPECT_TRUE(e.message().contains(QStringLiteral("junk.db")));
    }
    // A failed open leaves the handle closed.
    EXPECT_FALSE(t.isOpen());
}

TEST_F(StoreTest, DeclaredFieldMissingFromTheFileIsRefused) {
    if (essai::surServeur())
        GTEST_SKIP()
            << "a table on the server takes the field on opening (DeclaredFieldMissingOnTheServerIsAdded...)";
    TableDef d = partsDef();
    d.fields.push_back(makeField(QStringLiteral("EXTRA"), FieldType::Float));
    Table wrong(d);
    wrong.setFolder(dir.path());
    EXPECT_THROW(wrong.open(), StoreError);
    // check compares the file with the definition and lists each difference in words instead of
    // throwing.
    EXPECT_EQ(TableFile::check(dir.path(), d), QStringList{QStringLiteral("champ EXTRA absent")});
    EXPECT_TRUE(TableFile::check(dir.path(), partsDef()).isEmpty());
}

TEST_F(StoreTest, DeclaredFieldMissingOnTheServerIsAddedKeepingTheRecords) {
    if (!essai::surServeur())
        GTEST_SKIP() << "a table file refuses it (DeclaredFieldMissingFromTheFileIsRefused)";
    addSample(*openParts());
    TableDef d = partsDef();
    d.fields.push_back(makeField(QStringLiteral("EXTRA"), FieldType::Float));
    // On the server engine, check reports the missing field in the same way, but opening adds it
    // and keeps every record, with the new field null.
    EXPECT_EQ(TableFile::check(dir.path(), d), QStringList{QStringLiteral("champ EXTRA absent")});
    Table plus(d);
    plus.setFolder(dir.path());
    plus.open();
    EXPECT_EQ(codes(plus), (QStringList{"A10", "A20", "B10", "C30", "D40"}));
    EXPECT_TRUE(plus.field("EXTRA").value().isNull());
    ASSERT_TRUE(plus.locate(QStringLiteral("CODE"), {QStringLiteral("C30")}));
    EXPECT_EQ(plus.field("QTE").asFloat(), 12);
    plus.edit();
    plus.field("EXTRA").setAsFloat(2.5);
    plus.post();
    EXPECT_TRUE(TableFile::check(dir.path(), d).isEmpty());
    // Once the field has been added, it is the old definition that no longer matches.
    EXPECT_EQ(TableFile::check(dir.path(), partsDef()), QStringList{QStringLiteral("champ EXTRA en trop")});
    // Opened again, the value is there.
    Table encore(d);
    encore.setFolder(dir.path());
    encore.open();
    ASSERT_TRUE(encore.locate(QStringLiteral("CODE"), {QStringLiteral("C30")}));
    EXPECT_EQ(encore.field("EXTRA").asFloat(), 2.5);
}

TEST_F(StoreTest, MissingTablesGiveAClearError) {
    // Both tables created in SetUp match their definitions.
    EXPECT_TRUE(TableFile::check(dir.path(), partsDef()).isEmpty());
    EXPECT_EQ(TableFile::check(dir.path(), linesDef()).size(), 0);
    Table missing(partsDef());
    // This folder does not exist.
    missing.setFolder(dir.file(QStringLiteral("nowhere")));
    EXPECT_THROW(missing.open(), StoreError);
    // A table never created in the folder.
    TableDef absente = partsDef();
    absente.fileName = QStringLiteral("absente.db");
    Table jamais(absente);
    jamais.setFolder(dir.path());
    EXPECT_THROW(jamais.open(), StoreError);
    EXPECT_FALSE(jamais.isOpen());
}

TEST_F(StoreTest, SuspendedUpdatesTellTheScreenOnceAtTheEnd) {
    auto t = openParts();
    std::vector<Table::Event> events;
    const int id = t->addObserver([&](Table::Event e) { events.push_back(e); });
    // While controls are disabled, posts and filter changes reach no observer.
    t->disableControls();
    addSample(*t);
    t->setFilter(QStringLiteral("QTE > 0"));
    t->setFiltered(true);
    EXPECT_TRUE(events.empty());
    t->enableControls();
    // Re-enabling them sends one DataSetChanged for everything done meanwhile.
    EXPECT_EQ(events, std::vector<Table::Event>{Table::Event::DataSetChanged});
    events.clear();
    t->next();
    EXPECT_EQ(events, std::vector<Table::Event>{Table::Event::Scrolled});
    t->removeObserver(id);
    t->next();
    // After removeObserver, the second move adds nothing.
    EXPECT_EQ(events.size(), 1u);
    // Field names match without regard to case.
    EXPECT_EQ(t->field(QStringLiteral("date_sortie")).name(), QStringLiteral("DATE_SORTIE"));
    // A name that is only the start of a field name finds no field.
    EXPECT_FALSE(t->findField(QStringLiteral("DATE")));
}
