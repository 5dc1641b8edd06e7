#pragma once

#include "core/data/TablesBramvale.h"
#include "core/store/Table.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>
#include <zip.h>

#include <list>
#include <optional>
#include <vector>

// Zip archives made as other zip tools make them, hostile ones included, and the listings that
// show what a restore wrote.
namespace essaizip {

struct Entree {
    QString nom;
    QByteArray donnees;
    bool dossier = false;
    std::optional<quint32> modeUnix; // the Unix mode of the entry (S_IFLNK | 0777 for a link)
    bool stocke = false;             // not compressed: its bytes lie as they are in the file
    bool chiffre = false;            // encrypted (AES) with a password the restore does not know
};

inline void ecrit(const QString& chemin, const std::vector<Entree>& entrees) {
    int erreur = 0;
    zip_t* z = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    ASSERT_NE(z, nullptr) << erreur;
    std::list<QByteArray> gardes; // libzip reads the buffers only when it closes the archive
    for (const Entree& e : entrees) {
        gardes.push_back(e.donnees);
        zip_source_t* src = zip_source_buffer(z, gardes.back().constData(),
                                              static_cast<zip_uint64_t>(gardes.back().size()), 0);
        ASSERT_NE(src, nullptr);
        const zip_int64_t i = zip_file_add(z, e.nom.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << e.nom.toStdString() << " : " << zip_strerror(z);
        const auto idx = static_cast<zip_uint64_t>(i);
        if (e.stocke || e.dossier) zip_set_file_compression(z, idx, ZIP_CM_STORE, 0);
        if (e.chiffre) {
            ASSERT_EQ(zip_file_set_encryption(z, idx, ZIP_EM_AES_256, "secret"), 0) << zip_strerror(z);
        }
        if (e.modeUnix)
            zip_file_set_external_attributes(z, idx, 0, ZIP_OPSYS_UNIX, *e.modeUnix << 16);
        else if (e.dossier)
            zip_file_set_external_attributes(z, idx, 0, ZIP_OPSYS_UNIX, (040755u << 16) | 0x10u);
    }
    ASSERT_EQ(zip_close(z), 0) << zip_strerror(z);
}

// An archive without a single entry: its end record alone (libzip writes no file for it).
inline void ecritZipVide(const QString& chemin) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray fin("PK\x05\x06", 4);
    fin.append(18, '\0');
    f.write(fin);
}

// An archive whose entries announce any size whatever their data (ZIP64 records, stored data), as
// a forged archive can: what a restore must not believe.
struct EntreeAnnoncee {
    QByteArray nom;
    QByteArray donnees;
    quint64 taille;
};
inline QByteArray zip64(const std::vector<EntreeAnnoncee>& entrees) {
    QByteArray out, central;
    auto u16 = [](QByteArray& b, quint16 v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    auto u32 = [](QByteArray& b, quint32 v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto u64 = [](QByteArray& b, quint64 v) { b.append(reinterpret_cast<const char*>(&v), 8); };
    for (const auto& e : entrees) {
        const quint64 offset = static_cast<quint64>(out.size());
        quint32 crc = 0xFFFFFFFF;
        for (const char c : e.donnees) {
            crc ^= static_cast<quint8>(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        crc = ~crc;
        // Local header: version 4.5, stored, no date; both sizes in the ZIP64 extra field.
        u32(out, 0x04034b50);
        u16(out, 45);
        u16(out, 0);
        u16(out, 0);
        u16(out, 0);
        u16(out, 0);
        u32(out, crc);
        u32(out, 0xFFFFFFFF);
        u32(out, 0xFFFFFFFF);
        u16(out, static_cast<quint16>(e.nom.size()));
        u16(out, 20);
        out += e.nom;
        u16(out, 1);
        u16(out, 16);
        u64(out, e.taille);
        u64(out, static_cast<quint64>(e.donnees.size()));
        out += e.donnees;
        // Central record: the same, with the local header's offset in the extra field too.
        u32(central, 0x02014b50);
        u16(central, 45);
        u16(central, 45);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u32(central, crc);
        u32(central, 0xFFFFFFFF);
        u32(central, 0xFFFFFFFF);
        u16(central, static_cast<quint16>(e.nom.size()));
        u16(central, 28);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u32(central, 0);
        u32(central, 0xFFFFFFFF);
        central += e.nom;
        u16(central, 1);
        u16(central, 24);
        u64(central, e.taille);
        u64(central, static_cast<quint64>(e.donnees.size()));
        u64(central, offset);
    }
    const quint64 debut = static_cast<quint64>(out.size());
    out += central;
    const quint64 fin64 = static_cast<quint64>(out.size());
    const quint64 n = entrees.size();
    // ZIP64 end record, its locator, then the classic end record pointing to them.
    u32(out, 0x06064b50);
    u64(out, 44);
    u16(out, 45);
    u16(out, 45);
    u32(out, 0);
    u32(out, 0);
    u64(out, n);
    u64(out, n);
    u64(out, static_cast<quint64>(central.size()));
    u64(out, debut);
    u32(out, 0x07064b50);
    u32(out, 0);
    u64(out, fin64);
    u32(out, 1);
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, 0xFFFF);
    u16(out, 0xFFFF);
    u32(out, 0xFFFFFFFF);
    u32(out, 0xFFFFFFFF);
    u16(out, 0);
    return out;
}

inline QByteArray lit(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void ecritFichier(const QString& chemin, const QByteArray& octets) {
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
    f.write(octets);
}

// The entries of every folder and file under dossier, named racine, the separator and the path.
inline std::vector<Entree> entreesDossier(const QString& dossier, const QString& racine,
                                          QChar separateur = QLatin1Char('/')) {
    std::vector<Entree> entrees;
    const QDir base(dossier);
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QString nom = racine + QLatin1Char('/') + base.relativeFilePath(it.filePath());
        nom.replace(QLatin1Char('/'), separateur);
        if (it.fileInfo().isDir())
            entrees.push_back({nom + separateur, {}, true, {}, false, false});
        else
            entrees.push_back({nom, lit(it.filePath()), false, {}, false, false});
    }
    return entrees;
}

// Every folder ("name/") and file under racine with its bytes. The lock files that the store
// makes beside the tables when it looks whether they are open hold no data: left out.
inline QMap<QString, QByteArray> contenu(const QString& racine) {
    QMap<QString, QByteArray> out;
    const QDir base(racine);
    QDirIterator it(racine, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = base.relativeFilePath(it.filePath());
        if (rel.endsWith(QLatin1String(".lck"))) continue;
        if (it.fileInfo().isSymLink())
            out.insert(rel + QStringLiteral(" -> "), it.fileInfo().symLinkTarget().toUtf8());
        else if (it.fileInfo().isDir())
            out.insert(rel + QLatin1Char('/'), {});
        else
            out.insert(rel, lit(it.filePath()));
    }
    return out;
}

inline QStringList noms(const QMap<QString, QByteArray>& c) {
    return c.keys();
}

// A data folder of the demonstration catalogue, without report templates.
inline void dossierDemo(const QString& dossier) {
    demo::Contenu c;
    c.genre = demo::Contenu::Genre::Demo;
    c.aujourdhui = QDate(2026, 12, 16);
    demo::creeDossier(dossier, c);
}

// The records of a table of the folder, read through the store as the programs read them.
inline int enregistrements(const QString& dossier, const QString& fichier) {
    store::Table t(*tables::byFile(fichier));
    t.setFolder(dossier);
    t.open();
    return t.recordCount();
}

} // namespace essaizip
