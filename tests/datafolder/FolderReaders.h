#pragma once

#include "core/data/TablesBramvale.h"
#include "core/store/Table.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QVariantMap>

#include <vector>

// Reading generated folders back, through the store as the program would.
namespace lecture {

// Every record of a table, stored fields only, by field name (currency as a number).
inline std::vector<QVariantMap> enregistrements(const QString& dir, const char* handle) {
    const store::TableDef& def = *tables::byHandle(QString::fromLatin1(handle));
    store::Table t(def);
    t.setFolder(dir);
    t.setAccess(store::Table::Access::ReadOnly);
    t.open();
    std::vector<QVariantMap> out;
    for (t.first(); !t.eof(); t.next()) {
        QVariantMap m;
        for (int i = 0; i < t.fieldCount(); ++i)
            if (!def.fields[static_cast<std::size_t>(i)].calculated)
                m.insert(def.fields[static_cast<std::size_t>(i)].name, t.field(i).value());
        out.push_back(m);
    }
    return out;
}

inline QSet<QString> textes(const std::vector<QVariantMap>& lignes, const char* champ) {
    QSet<QString> out;
    for (const auto& l : lignes)
        out.insert(l.value(QString::fromLatin1(champ)).toString());
    return out;
}

// Names, sizes and contents of everything under dir: equal before and after means untouched.
inline QMap<QString, QByteArray> instantane(const QString& dir) {
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        out.insert(QDir(dir).relativeFilePath(p), it.fileInfo().isDir() || !f.open(QIODevice::ReadOnly)
                                                      ? QByteArray("<dossier>")
                                                      : f.readAll());
    }
    return out;
}

} // namespace lecture
