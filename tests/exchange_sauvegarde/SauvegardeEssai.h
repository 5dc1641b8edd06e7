#pragma once

#include "tests/support/DataFolder.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <optional>

// What the save tests share: a demonstration data folder with a few files of every kind beside
// the tables, listings of folders and archives, and reads of the table files of a save.
namespace essai {

// The demonstration data, with what else a data folder holds: a sub-folder with a picture, a
// hidden file, an empty folder, and a lock file of the store (left out of every save).
inline void creeDossierEssai(const QString& dossier) {
    demo::Contenu c;
    c.genre = demo::Contenu::Genre::Demo;
    c.aujourdhui = QDate(2026, 12, 16);
    demo::creeDossier(dossier, c);
    const QDir d(dossier);
    d.mkpath(QStringLiteral("images/2026"));
    d.mkpath(QStringLiteral("vide"));
    auto ecrit = [&](const QString& nom, const QByteArray& contenu) {
        QFile f(d.filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    };
    ecrit(QStringLiteral("images/2026/perceuse.jpg"), QByteArray(5000, '\xd8'));
    ecrit(QStringLiteral(".cache-bramvale"), QByteArrayLiteral("caché"));
    ecrit(QStringLiteral("article50.db.lck"), QByteArray());
    // A "*.db" file that is no table: saved as any other file.
    ecrit(QStringLiteral("notes.db"), QByteArrayLiteral("Inventaire du 12 : voir Paul.\r\n"));
}

// That folder, made once for the run and copied into `dossier` (an empty folder) for each test.
inline void remplitDossier(const QString& dossier) {
    static QTemporaryDir modele;
    static const bool fait = [] {
        creeDossierEssai(modele.filePath(QStringLiteral("donnees")));
        return true;
    }();
    (void)fait;
    const QDir source(modele.filePath(QStringLiteral("donnees")));
    QDirIterator it(source.path(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QString copie = QDir(dossier).filePath(source.relativeFilePath(chemin));
        if (it.fileInfo().isDir())
            QDir().mkpath(copie);
        else {
            QDir().mkpath(QFileInfo(copie).absolutePath());
            ASSERT_TRUE(QFile::copy(chemin, copie)) << copie.toStdString();
        }
    }
}

// The files of a folder by relative path ("/"), with their bytes; the folders with a final "/".
inline QMap<QString, QByteArray> contenuDossier(const QString& dossier) {
    QMap<QString, QByteArray> r;
    const QDir racine(dossier);
    QDirIterator it(dossier, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QString relatif = racine.relativeFilePath(chemin);
        if (it.fileInfo().isDir()) {
            r.insert(relatif + QLatin1Char('/'), QByteArray());
            continue;
        }
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << chemin.toStdString();
        r.insert(relatif, f.readAll());
    }
    return r;
}

// What a save of the folder must hold: all of it but the store's lock files and journals.
inline QMap<QString, QByteArray> attendu(const QString& dossier) {
    QMap<QString, QByteArray> r = contenuDossier(dossier);
    for (auto it = r.begin(); it != r.end();)
        if (it.key().endsWith(QLatin1String(".lck")) || it.key().endsWith(QLatin1String("-journal")) ||
            it.key().startsWith(QLatin1String(".bramvale-unites")))
            it = r.erase(it);
        else
            ++it;
    return r;
}

// The entries of an archive, read back with libzip: name -> bytes (folders end with "/").
inline QMap<QString, QByteArray> contenuArchive(const QString& archive) {
    QMap<QString, QByteArray> r;
    int erreur = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erreur);
    EXPECT_NE(z, nullptr) << "archive illisible " << archive.toStdString() << " : " << erreur;
    if (!z) return r;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        const QString nom = QString::fromUtf8(st.name);
        QByteArray donnees(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        EXPECT_NE(f, nullptr) << nom.toStdString();
        if (!f) continue;
        if (st.size > 0) {
            EXPECT_EQ(zip_fread(f, donnees.data(), st.size), static_cast<zip_int64_t>(st.size)) << nom.toStdString();
        }
        zip_fclose(f);
        r.insert(nom, donnees);
    }
    zip_discard(z);
    return r;
}

// The archive's entries written below `dossier`.
inline void extrais(const QString& archive, const QString& dossier) {
    const auto entrees = contenuArchive(archive);
    for (auto it = entrees.begin(); it != entrees.end(); ++it) {
        const QString chemin = QDir(dossier).filePath(it.key());
        if (it.key().endsWith(QLatin1Char('/'))) {
            QDir().mkpath(chemin);
            continue;
        }
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
}

// The same listing with every name preceded by "<racine>/", as the archive names them.
inline QMap<QString, QByteArray> sous(const QString& racine, const QMap<QString, QByteArray>& contenu) {
    QMap<QString, QByteArray> r;
    r.insert(racine + QLatin1Char('/'), QByteArray());
    for (auto it = contenu.begin(); it != contenu.end(); ++it)
        r.insert(racine + QLatin1Char('/') + it.key(), it.value());
    return r;
}

// The names alone, for messages that say which ones differ.
inline QStringList noms(const QMap<QString, QByteArray>& contenu) {
    return contenu.keys();
}

// A read of a table file of a save, outside the store: the first column of each row.
class Base {
public:
    explicit Base(const QString& chemin) {
        sqlite3_open_v2(QFile::encodeName(chemin).constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Base() { sqlite3_close(db_); }
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    QString texte(const char* sql) {
        sqlite3_stmt* st = nullptr;
        QString r;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else
            r = QStringLiteral("erreur : ") + QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return r;
    }
    // Rows of two columns, text and number.
    QMap<QString, double> paires(const char* sql) {
        QMap<QString, double> r;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        while (sqlite3_step(st) == SQLITE_ROW)
            r[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))] +=
                sqlite3_column_double(st, 1);
        sqlite3_finalize(st);
        return r;
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

} // namespace essai
