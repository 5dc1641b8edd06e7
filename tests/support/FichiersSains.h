#pragma once

#include <QDir>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

// Every table file of the folder passes SQLite's own check. (A journal or super-journal that a
// killed commit left behind may stay: SQLite ignores the stale ones and deletes the journals at
// the next write.) The test that includes this links SQLite.
inline void verifieFichiersSains(const QString& dossier) {
    const QDir dir(dossier);
    for (const QString& f : dir.entryList({QStringLiteral("*.db")}, QDir::Files)) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(dir.filePath(f).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") << f.toStdString();
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

} // namespace testsupport
