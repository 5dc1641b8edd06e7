#pragma once

#include "core/data/TablesBramvale.h"
#include "core/store/Table.h"
#include "tests/support/ServeurEssai.h"
#include "tools/bramvale-data/DataFolder.h"
#include "tools/bramvale-data/DemoData.h"

#include <QDate>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

// What the tests of folders on a server share: one private server for the test program, and the
// records of a table as the store reads them, on either engine.
namespace essai {

// Started on first use, stopped when the test program ends.
inline ServeurPg& serveurOutils() {
    static ServeurPg serveur;
    return serveur;
}

// A demonstration folder of files, always the same.
inline void creeDemo(const QString& dossier) {
    demo::Contenu c;
    c.genre = demo::Contenu::Genre::Demo;
    c.aujourdhui = QDate(2026, 12, 16);
    demo::creeDossier(dossier, c);
}

// Every record of the table with its record number, one line each, in record-number order: two
// folders hold the same records, numbered alike, when these are equal.
inline QStringList lignes(const QString& dossier, const store::TableDef& def) {
    store::Table t(def);
    t.setFolder(dossier);
    t.setFileName(def.fileName);
    t.setAccess(store::Table::Access::ReadOnly);
    t.open();
    std::vector<std::pair<qint64, QString>> rangs;
    for (t.first(); !t.eof(); t.next()) {
        QStringList valeurs;
        for (int i = 0; i < t.fieldCount(); ++i) {
            if (def.fields[static_cast<std::size_t>(i)].calculated) continue;
            const auto f = t.field(i);
            valeurs << (f.isNull()                            ? QStringLiteral("<nul>")
                        : f.type() == store::FieldType::Float ? QString::number(f.asFloat(), 'g', 17)
                                                              : f.value().toString());
        }
        rangs.emplace_back(t.bookmark(), valeurs.join(QLatin1Char('|')));
    }
    t.close();
    std::sort(rangs.begin(), rangs.end());
    QStringList out;
    for (const auto& [n, l] : rangs)
        out << QString::number(n) + QLatin1Char(':') + l;
    return out;
}

// The records of every table of the folder, by file name.
inline QMap<QString, QStringList> contenu(const QString& dossier) {
    QMap<QString, QStringList> out;
    for (const auto& def : tables::all())
        out.insert(def.fileName, lignes(dossier, def));
    return out;
}

// Two folders' records compared table by table; a difference names the table and its first
// differing record.
inline ::testing::AssertionResult memesContenus(const QMap<QString, QStringList>& a,
                                                const QMap<QString, QStringList>& b) {
    if (a.keys() != b.keys()) return ::testing::AssertionFailure() << "pas les mêmes tables";
    for (auto it = a.begin(); it != a.end(); ++it) {
        const QStringList& autre = b.value(it.key());
        if (*it == autre) continue;
        qsizetype i = 0;
        while (i < it->size() && i < autre.size() && (*it)[i] == autre[i])
            ++i;
        return ::testing::AssertionFailure()
               << it.key().toStdString() << " : " << it->size() << " contre " << autre.size()
               << " enregistrements ; premier écart : " << (i < it->size() ? (*it)[i].toStdString() : "(fin)")
               << " / " << (i < autre.size() ? autre[i].toStdString() : "(fin)");
    }
    return ::testing::AssertionSuccess();
}

} // namespace essai
