/*
 * Fixture for the store tests. SetUp creates empty parts and lines tables in a temporary folder
 * for each test, and the helpers open any number of handles over those same files, so one handle
 * can be set against another. partsDef and linesDef build their definitions anew at every call.
 * addSample writes five known parts, and codes reads a view back in its current order.
 */
#pragma once

#include "core/store/Table.h"
#include "core/store/TableFile.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ServeurEssai.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace store;

// A small catalogue: parts with a key, a secondary index, required fields, a default, a
// non-zero constraint and a calculated field; and order lines linked to them.
inline TableDef partsDef() {
    TableDef d;
    d.handleName = QStringLiteral("TablePiece");
    d.fileName = QStringLiteral("piece.db");
    // Appends a field and returns a pointer to it, so one more attribute can be set in the same
    // statement before another field is added.
    auto f = [&](const char* n, FieldType t, int w = 0, bool req = false) {
        FieldDef fd;
        fd.name = QString::fromLatin1(n);
        fd.type = t;
        fd.width = w;
        fd.required = req;
        d.fields.push_back(fd);
        return &d.fields.back();
    };
    f("CODE", FieldType::Text, 10, true)->label = QStringLiteral("Code article");
    f("LIEU", FieldType::Text, 6, true);
    f("QTE", FieldType::Float);
    f("PRIX", FieldType::Currency);
    f("DATE_SORTIE", FieldType::Date);
    f("SUBDIV", FieldType::Float)->defaultValue = 1;
    // SUBDIV is the last field added at this point, so back() is that field; a zero in it makes
    // post fail with a constraint error.
    d.fields.back().nonZeroMessage = QStringLiteral("La valeur Zéro n'est pas permise");
    f("NOTE", FieldType::Memo);
    f("VALEUR", FieldType::Currency)->calculated = true;
    // The key on CODE is unique, so a second B10 is a key violation. LieuQte orders by LIEU and
    // then by QTE within each place.
    d.key = IndexDef{QStringLiteral("CODE"), {QStringLiteral("CODE")}, true};
    d.indexes.push_back(IndexDef{QStringLiteral("LIEU"), {QStringLiteral("LIEU")}, false});
    d.indexes.push_back(
        IndexDef{QStringLiteral("LieuQte"), {QStringLiteral("LIEU"), QStringLiteral("QTE")}, false});
    return d;
}

inline TableDef linesDef() {
    TableDef d;
    d.handleName = QStringLiteral("TableLigne");
    d.fileName = QStringLiteral("ligne.db");
    FieldDef n = makeField(QStringLiteral("Num"), FieldType::AutoInc);
    FieldDef a = makeField(QStringLiteral("Article"), FieldType::Text, 10);
    FieldDef q = makeField(QStringLiteral("Qte"), FieldType::Float);
    FieldDef e = makeField(QStringLiteral("Etat"), FieldType::Text, 3);
    // A new line gets this value on insert, as a detail does alongside its master's code.
    e.defaultValue = QStringLiteral("OUI");
    d.fields = {n, a, q, e};
    d.key = IndexDef{QStringLiteral("Num"), {QStringLiteral("Num")}, true};
    d.indexes.push_back(IndexDef{QStringLiteral("LigneArticle"), {QStringLiteral("Article")}, false});
    return d;
}

struct Part {
    const char* code;
    const char* lieu;
    double qte;
    double prix;
    const char* sortie; // ISO or nullptr
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        essai::placeSurServeur(dir.path());
        TableFile::create(dir.path(), partsDef());
        TableFile::create(dir.path(), linesDef());
    }
    void TearDown() override { essai::oublieServeur(dir.path()); }

    // Each call gives a new, independent handle on the same file; another handle sees its changes
    // on opening or after a refresh.
    std::unique_ptr<Table> openParts(Table::Access access = Table::Access::Shared) {
        auto t = std::make_unique<Table>(partsDef());
        t->setFolder(dir.path());
        t->setAccess(access);
        t->open();
        return t;
    }

    std::unique_ptr<Table> openLines() {
        auto t = std::make_unique<Table>(linesDef());
        t->setFolder(dir.path());
        t->open();
        return t;
    }

    void addParts(Table& t, std::initializer_list<Part> parts) {
        for (const auto& p : parts) {
            t.append();
            t.field("CODE").setAsString(QString::fromLatin1(p.code));
            t.field("LIEU").setAsString(QString::fromLatin1(p.lieu));
            t.field("QTE").setAsFloat(p.qte);
            t.field("PRIX").setAsFloat(p.prix);
            // Without a date the field is never set and stays null.
            if (p.sortie)
                t.field("DATE_SORTIE")
                    .setAsDate(QDate::fromString(QString::fromLatin1(p.sortie), Qt::ISODate));
            t.post();
        }
    }

    // The codes of the view in its order.
    static QStringList codes(Table& t, const char* field = "CODE") {
        // Leaves the handle at eof and fires any scroll hooks along the way.
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.field(QString::fromLatin1(field)).asString();
        return out;
    }

    void addSample(Table& t) {
        // Key order is A10, A20, B10, C30, D40. By place, A1 holds B10 and C30, A2 holds A10, and
        // B2 holds A20 and D40. The quantities -3, 0, 5, 7 and 12 cover the negative, zero and
        // positive cases.
        addParts(t, {{"B10", "A1", 5, 2.5, "2024-03-01"},
                     {"A20", "B2", 0, 10, nullptr},
                     {"C30", "A1", 12, 1.25, "2023-12-31"},
                     {"A10", "A2", -3, 0, "2024-01-15"},
                     {"D40", "B2", 7, 3, nullptr}});
    }

    TempDir dir;
    ScriptedPresenter presenter;
};
