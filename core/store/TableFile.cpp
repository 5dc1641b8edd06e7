/*
 * Creates, describes and checks table files, each a SQLite file holding the table "records", a
 * field list in bv_fields and name/value pairs in bv_meta. Every entry point first asks whether
 * the folder or connection is on a server and hands the work to PgTableFile there. create builds
 * the whole file in one immediate transaction on its own connection: the stored columns, their
 * description, the key as a unique index unless it is the rowid, and the secondary indexes.
 * describe reads that description back into a TableDef, and check compares it with a program's
 * definition, returning the differences as readable lines.
 */
#include "core/store/TableFile.h"

#include "core/store/Connection.h"
#include "core/store/PgTableFile.h"
#include "core/store/Serveur.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace store {
namespace TableFile {
namespace {

// Currency is stored as an integer like Integer and SmallInt, AutoInc becomes the rowid alias so
// SQLite numbers new records itself, and Text, Date and Memo all fall to TEXT.
QString sqlType(FieldType t) {
    switch (t) {
    case FieldType::Float:
        return QStringLiteral("REAL");
    case FieldType::Currency:
    case FieldType::Integer:
    case FieldType::SmallInt:
        return QStringLiteral("INTEGER");
    case FieldType::AutoInc:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    default:
        return QStringLiteral("TEXT");
    }
}

// A key of one AutoInc field is the rowid itself, which SQLite already keeps unique, so create
// makes no index for it; key fields {"Id"} with Id an AutoInc give true, {"Id","Nom"} give false.
bool keyIsRowid(const TableDef& def) {
    if (!def.key || def.key->fields.size() != 1) return false;
    const FieldDef* f = def.field(def.key->fields.first());
    return f && f->type == FieldType::AutoInc;
}

} // namespace

QString find(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // On a server the name is the table's whatever its case.
    if (Serveur::onServer(folder)) return dir.filePath(name);
    if (QFileInfo::exists(dir.filePath(name))) return dir.filePath(name);
    // The exact name was not found: every file of the folder is scanned, and when several differ
    // only in case the first in the listing wins.
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    // With no match the path as given is returned, so create can use it for a new file.
    return dir.filePath(name);
}

bool exists(const QString& folder, const QString& name) {
    if (Serveur::onServer(folder)) return PgTableFile::exists(folder, name);
    return QFileInfo::exists(find(folder, name));
}

// With Route::Own the index name stays bare and the statement runs on the file's own connection;
// any other route puts the connection's schema prefix before the name and passes the text to
// execAsWritten.
void createIndex(Connection& c, const IndexDef& index, Route route) {
    if (c.onServer()) {
        PgTableFile::createIndex(c, index);
        return;
    }
    // For example a unique index on {"Nom","Ville"} with Route::Own gives CREATE UNIQUE INDEX IF
    // NOT EXISTS followed by the quoted name, ON records( and the two quoted columns joined by a
    // comma.
    QStringList cols;
    for (const QString& f : index.fields)
        cols << quoteIdentifier(f);
    // IF NOT EXISTS: two programs asking for the same index at once both get it.
    const QString sql = QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2%3 ON records(%4)")
                            .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                                 route == Route::Own ? QString() : c.schemaPrefix(),
                                 quoteIdentifier(index.name), cols.join(QLatin1Char(',')));
    if (route == Route::Own)
        c.exec(sql, Route::Own);
    else
        c.execAsWritten(sql);
}

// Always prefixes the schema and uses execAsWritten, with no own-connection route; IF EXISTS makes
// dropping a name that is already gone do nothing.
void dropIndex(Connection& c, const QString& name) {
    if (c.onServer()) {
        PgTableFile::dropIndex(c, name);
        return;
    }
    c.execAsWritten(QStringLiteral("DROP INDEX IF EXISTS %1%2").arg(c.schemaPrefix(), quoteIdentifier(name)));
}

void create(const QString& folder, const TableDef& def) {
    if (Serveur::onServer(folder)) {
        PgTableFile::create(folder, def);
        return;
    }
    const QString path = QDir(folder).filePath(def.fileName);
    // exists goes through find, so a file whose name differs only in case also counts as existing
    // and is refused.
    if (exists(folder, def.fileName))
        throw StoreError(StoreError::Kind::General,
                         QStringLiteral("La table \"%1\" existe déjà.").arg(QDir::toNativeSeparators(path)));
    auto c = Connection::get(path, true);
    // A new file is made whole on its own connection, never as part of a unit of work.
    c->exec(QStringLiteral("BEGIN IMMEDIATE"), Route::Own);
    try {
        QStringList cols;
        // One list serves both CREATE TABLE and bv_fields, so the column order of records matches
        // the pos numbers.
        const auto stored = def.storedColumns();
        for (const auto& f : stored)
            cols << quoteIdentifier(f.name) + QLatin1Char(' ') + sqlType(f.type);
        c->exec(QStringLiteral("CREATE TABLE records (%1)").arg(cols.join(QLatin1Char(','))), Route::Own);
        c->exec(QStringLiteral("CREATE TABLE bv_fields (pos INTEGER PRIMARY KEY, name TEXT, type TEXT, width "
                               "INTEGER, required INTEGER, label TEXT, defval TEXT)"),
                Route::Own);
        c->exec(QStringLiteral("CREATE TABLE bv_meta (name TEXT PRIMARY KEY, value TEXT)"), Route::Own);
        // pos counts from 0 in storedColumns order; describe reads the fields back ORDER BY pos.
        int pos = 0;
        for (const auto& f : stored) {
            Statement st(*c, QStringLiteral("INSERT INTO bv_fields VALUES (?,?,?,?,?,?,?)"), Route::Own);
            st.bind(1, static_cast<std::int64_t>(pos++));
            st.bind(2, f.name);
            st.bind(3, fieldTypeName(f.type));
            // Only Text fields save a width, as textWidth, so width 0 is stored as 20 and 35 as
            // 35; Memo and every other type store 0.
            st.bind(4,
                    static_cast<std::int64_t>(f.isText() && f.type == FieldType::Text ? f.textWidth() : 0));
            st.bind(5, static_cast<std::int64_t>(f.required));
            st.bind(6, f.label);
            // A default is kept as its text form, and NULL marks none, which describe leaves as an
            // invalid QVariant.
            if (f.defaultValue.isValid())
                st.bind(7, f.defaultValue.toString());
            else
                st.bindNull(7);
            st.run();
        }
        // Prepares a fresh statement for each row it inserts into bv_meta.
        auto meta = [&](const char* name, const QString& value) {
            Statement st(*c, QStringLiteral("INSERT INTO bv_meta VALUES (?,?)"), Route::Own);
            st.bind(1, QString::fromLatin1(name));
            st.bind(2, value);
            st.run();
        };
        // describe only checks that the format value begins with the same word and a space, so the
        // number after it is not compared there.
        meta("format", QStringLiteral("bramvale-table 1"));
        meta("table", def.handleName);
        if (def.key) {
            meta("key_name", def.key->name);
            // Joined with ';', which describe splits again to rebuild the list.
            meta("key_fields", def.key->fields.join(QLatin1Char(';')));
            // Any other key gets a unique index under the key's name even when the definition did
            // not mark it unique.
            if (!keyIsRowid(def)) {
                IndexDef k = *def.key;
                k.unique = true;
                createIndex(*c, k, Route::Own);
            }
        }
        // Secondary indexes keep their own unique flag.
        for (const auto& idx : def.indexes)
            createIndex(*c, idx, Route::Own);
        c->exec(QStringLiteral("COMMIT"), Route::Own);
    } catch (...) {
        // ROLLBACK goes straight to sqlite3 with its result ignored, so a failing rollback cannot
        // replace the error being rethrown; none of the tables or rows made inside the transaction
        // stay.
        sqlite3_exec(c->ownDb(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

TableDef describe(Connection& c) {
    if (c.onServer()) return PgTableFile::describe(c);
    TableDef def;
    def.fileName = c.fileName();
    try {
        // On the current connection: a file a unit writes is described as the unit sees it.
        Statement meta(c, QStringLiteral("SELECT name, value FROM bv_meta"));
        QString keyName, keyFields;
        // Stays false when bv_meta has no format row, so a SQLite file without this description is
        // refused.
        bool ours = false;
        while (meta.step()) {
            const QString n = meta.text(0);
            if (n == QLatin1String("format"))
                ours = meta.text(1).startsWith(QLatin1String("bramvale-table "));
            else if (n == QLatin1String("table"))
                def.handleName = meta.text(1);
            else if (n == QLatin1String("key_name"))
                keyName = meta.text(1);
            else if (n == QLatin1String("key_fields"))
                keyFields = meta.text(1);
        }
        // Thrown with an empty message; the catch below rewrites it with the file's path.
        if (!ours) throw StoreError(StoreError::Kind::NotATable, {});
        // The key is always marked unique; without a key_fields row there is no key even when
        // key_name was set.
        if (!keyFields.isEmpty()) def.key = IndexDef{keyName, keyFields.split(QLatin1Char(';')), true};
        Statement fields(
            c,
            QStringLiteral("SELECT name, type, width, required, label, defval FROM bv_fields ORDER BY pos"),
            Route::Own);
        // Every stored column becomes a field here, hidden ones included, so the result has no
        // calculated fields and no hiddenColumns.
        while (fields.step()) {
            FieldDef f;
            f.name = fields.text(0);
            auto t = fieldTypeFromName(fields.text(1));
            // An unknown type name makes the whole file count as not a table.
            if (!t) throw StoreError(StoreError::Kind::NotATable, {});
            f.type = *t;
            f.width = static_cast<int>(fields.int64(2));
            f.required = fields.int64(3) != 0;
            f.label = fields.text(4);
            if (!fields.isNull(5)) f.defaultValue = fields.text(5);
            def.fields.push_back(f);
        }
        // sql IS NOT NULL leaves out the indexes SQLite makes itself for UNIQUE and PRIMARY KEY
        // constraints; the names come back sorted, not in creation order.
        Statement idx(
            c, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='records' "
                              "AND sql IS NOT NULL ORDER BY name"));
        QStringList names;
        while (idx.step())
            names << idx.text(0);
        for (const QString& n : names) {
            // The key's own index is skipped so it is not listed again as a secondary index.
            if (def.key && n.compare(def.key->name, Qt::CaseInsensitive) == 0) continue;
            IndexDef d;
            d.name = n;
            // The pragma functions take the file's schema as their last argument.
            Statement info(c, QStringLiteral("SELECT name FROM pragma_index_info(?1, ?2)"));
            info.bind(1, n);
            info.bind(2, c.schemaName());
            while (info.step())
                d.fields << info.text(0);
            Statement uq(
                c, QStringLiteral("SELECT \"unique\" FROM pragma_index_list('records', ?2) WHERE name=?1"));
            uq.bind(1, n);
            uq.bind(2, c.schemaName());
            d.unique = uq.step() && uq.int64(0) != 0;
            def.indexes.push_back(d);
        }
    } catch (const StoreError& e) {
        // NotATable and Io both become one message naming the path; every other kind passes
        // through unchanged.
        if (e.kind() == StoreError::Kind::NotATable || e.kind() == StoreError::Kind::Io)
            throw StoreError(
                StoreError::Kind::NotATable,
                QStringLiteral("Le fichier \"%1\" n'est pas une table de Bramvale ou est endommagé.")
                    .arg(QDir::toNativeSeparators(c.path())));
        throw;
    }
    // A file whose bv_fields has no rows is refused the same way.
    if (def.fields.empty())
        throw StoreError(StoreError::Kind::NotATable,
                         QStringLiteral("Le fichier \"%1\" n'est pas une table de Bramvale ou est endommagé.")
                             .arg(QDir::toNativeSeparators(c.path())));
    return def;
}

QStringList check(const QString& folder, const TableDef& def) {
    QStringList problems;
    const QString path = find(folder, def.fileName);
    // A StoreError from exists, as on a server, becomes the only problem reported.
    try {
        if (!exists(folder, def.fileName)) return {QStringLiteral("absente")};
    } catch (const StoreError& e) {
        return {e.message()};
    }
    TableDef onDisk;
    try {
        auto c = Connection::get(path, false);
        onDisk = describe(*c);
    } catch (const StoreError& e) {
        return {e.message()};
    }
    // Only the first difference of a column is reported: missing, then wrong type, then for Text a
    // different width; a definition of width 0 against a file of width 30 gives 20 against 30.
    for (const auto& f : def.storedColumns()) {
        const FieldDef* d = onDisk.field(f.name);
        if (!d)
            problems << QStringLiteral("champ %1 absent").arg(f.name);
        else if (d->type != f.type)
            problems << QStringLiteral("champ %1 de type %2 au lieu de %3")
                            .arg(f.name, fieldTypeName(d->type), fieldTypeName(f.type));
        else if (f.type == FieldType::Text && d->textWidth() != f.textWidth())
            problems << QStringLiteral("champ %1 de largeur %2 au lieu de %3")
                            .arg(f.name)
                            .arg(d->textWidth())
                            .arg(f.textWidth());
    }
    // A file column is extra only when neither a handle field nor a hidden column has its name;
    // def.field includes calculated fields, so a stored column named like one is not reported.
    for (const auto& d : onDisk.fields)
        if (!def.field(d.name) &&
            std::none_of(def.hiddenColumns.begin(), def.hiddenColumns.end(),
                         [&](const FieldDef& h) { return h.name.compare(d.name, Qt::CaseInsensitive) == 0; }))
            problems << QStringLiteral("champ %1 en trop").arg(d.name);
    // Compares count and order, case aside: {"A","B"} matches {"a","b"} but not {"b","a"}.
    auto sameFields = [](const QStringList& a, const QStringList& b) {
        if (a.size() != b.size()) return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i].compare(b[i], Qt::CaseInsensitive) != 0) return false;
        return true;
    };
    // Only a missing or different key is reported; a key on disk that the definition lacks passes,
    // and the key's name is not compared.
    if (def.key && (!onDisk.key || !sameFields(def.key->fields, onDisk.key->fields)))
        problems
            << QStringLiteral("clé %1 absente ou différente").arg(def.key->fields.join(QLatin1Char(';')));
    // Indexes are matched by name; extra indexes on disk and the unique flag are not checked.
    for (const auto& idx : def.indexes) {
        auto it = std::find_if(onDisk.indexes.begin(), onDisk.indexes.end(), [&](const IndexDef& d) {
            return d.name.compare(idx.name, Qt::CaseInsensitive) == 0;
        });
        if (it == onDisk.indexes.end())
            problems << QStringLiteral("index %1 absent").arg(idx.name);
        else if (!sameFields(it->fields, idx.fields))
            problems << QStringLiteral("index %1 sur %2 au lieu de %3")
                            .arg(idx.name, it->fields.join(QLatin1Char(';')),
                                 idx.fields.join(QLatin1Char(';')));
    }
    return problems;
}

} // namespace TableFile
} // namespace store
