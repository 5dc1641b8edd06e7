// The test servers themselves: every test of a run works in a schema of its own on the shared
// server, so what one creates or writes is never seen by another.
#include "tests/support/ServeurEssai.h"
#include "core/store/Serveur.h"
#include "core/store/Table.h"
#include "core/store/TableFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

store::TableDef motsDef() {
    store::TableDef d;
    d.handleName = QStringLiteral("TableMot");
    d.fileName = QStringLiteral("mot.db");
    d.fields = {store::makeField(QStringLiteral("MOT"), store::FieldType::Text, 20)};
    d.key = store::IndexDef{QStringLiteral("MOT"), {QStringLiteral("MOT")}, true};
    return d;
}

int compte(const QString& dossier) {
    store::Table t(motsDef());
    t.setFolder(dossier);
    t.open();
    return t.recordCount();
}

} // namespace

TEST(ServeurEssai, SchemasKeepTheirTablesApart) {
    essai::ServeurPg serveur;
    const QString c1 = serveur.nouveauSchema(), c2 = serveur.nouveauSchema();
    EXPECT_NE(c1, c2);
    TempDir a, b;
    store::Serveur::declare(a.path(), c1);
    store::Serveur::declare(b.path(), c2);
    store::TableFile::create(a.path(), motsDef());
    EXPECT_TRUE(store::TableFile::exists(a.path(), motsDef().fileName));
    EXPECT_FALSE(store::TableFile::exists(b.path(), motsDef().fileName));
    store::TableFile::create(b.path(), motsDef());
    {
        store::Table t(motsDef());
        t.setFolder(a.path());
        t.open();
        t.append();
        t.field(QStringLiteral("MOT")).setAsString(QStringLiteral("seul"));
        t.post();
    }
    EXPECT_EQ(compte(a.path()), 1);
    EXPECT_EQ(compte(b.path()), 0);
    // Nothing of it in the folders: the tables are on the server.
    EXPECT_TRUE(QDir(a.path()).entryList({QStringLiteral("*.db")}, QDir::Files).isEmpty());
    store::Serveur::declare(a.path(), {});
    store::Serveur::declare(b.path(), {});
}
