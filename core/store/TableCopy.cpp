#include "core/store/TableCopy.h"

#include "core/store/Connection.h"
#include "core/store/PgSession.h"
#include "core/store/ReadSnapshot.h"
#include "core/store/Serveur.h"
#include "core/store/StoreError.h"
#include "core/store/Table.h"
#include "core/store/TableFile.h"
#include "core/store/UnitOfWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace store::TableCopy {
namespace {

// Records read at a time from a server (the memory of a copy stays the same whatever the size of
// the table), and between two calls of the progress.
constexpr int kPage = 5000;

QString natif(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString sameFolder(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// Where a folder's tables are, as a user reads it: "le serveur ..." or "le dossier ...", or with
// "du" before it.
QString place(const QString& folder, bool du = false) {
    const QString article = du ? QStringLiteral("du") : QStringLiteral("le");
    if (Serveur::onServer(folder))
        return QStringLiteral("%1 serveur \"%2\"")
            .arg(article, Serveur::withoutPassword(Serveur::of(folder)));
    return QStringLiteral("%1 dossier \"%2\"").arg(article, natif(folder));
}

// How one table is read and written: its stored columns, and the row id kept with them.
struct Columns {
    std::vector<FieldDef> stored;
    // The auto-increment column is the row id itself; a table without one keeps its row id apart.
    bool rowidIsColumn = false;
    QString select; // reads the records after a row id
    QString insert;
};

Columns columnsOf(const TableDef& def) {
    Columns c;
    c.stored = def.storedColumns();
    QStringList names;
    for (const auto& f : c.stored) {
        if (f.type == FieldType::AutoInc) c.rowidIsColumn = true;
        names << quoteIdentifier(f.name);
    }
    c.select = QStringLiteral("SELECT rowid, %1 FROM records WHERE rowid > ? ORDER BY rowid")
                   .arg(names.join(QLatin1Char(',')));
    if (!c.rowidIsColumn) names.prepend(QStringLiteral("rowid"));
    c.insert = QStringLiteral("INSERT INTO records (%1) VALUES ").arg(names.join(QLatin1Char(',')));
    return c;
}

QString capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

qint64 count(Connection& c) {
    Statement st(c, QStringLiteral("SELECT count(*) FROM records"));
    return st.step() ? st.int64(0) : 0;
}

// One column of the row read, as the column's own kind of value.
QVariant valueOf(const Statement& from, int col, FieldType type) {
    if (from.isNull(col)) return {};
    switch (type) {
    case FieldType::Float:
        return from.real(col);
    case FieldType::Currency:
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        return static_cast<qlonglong>(from.int64(col));
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Date:
        break;
    }
    return from.text(col);
}

// An insert of `rows` records at once: a server answers each statement, so records go in groups.
QString insertOf(const Columns& c, int rows) {
    const int perRow = static_cast<int>(c.stored.size()) + (c.rowidIsColumn ? 0 : 1);
    QString one = QStringLiteral("(?");
    for (int i = 1; i < perRow; ++i)
        one += QStringLiteral(",?");
    one += QLatin1Char(')');
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << one;
    return c.insert + all.join(QLatin1Char(','));
}

struct Plan {
    const TableDef* def = nullptr;
    QString sourcePath;
    QString destinationPath;
    bool create = false; // the destination does not have the table yet
    qint64 existing = 0; // records the destination holds, to be replaced
    qint64 records = 0;  // records of the source, known once it is read as of one moment
};

// Writes every record of one source table into its destination, inside the transaction the
// caller opened on the destination.
void copyTable(Plan& p, Connection& src, Connection& dst, const Options& options) {
    const Columns cols = columnsOf(*p.def);
    if (p.existing > 0) dst.exec(QStringLiteral("DELETE FROM records"));
    const int perRow = static_cast<int>(cols.stored.size()) + (cols.rowidIsColumn ? 0 : 1);
    // A few thousand values per statement: well within what either engine binds at once.
    const int group = std::clamp(4000 / std::max(1, perRow), 1, 250);
    const QString full = insertOf(cols, group);
    QList<QVariant> pending;
    pending.reserve(group * perRow);
    auto flush = [&] {
        if (pending.isEmpty()) return;
        const int rows = static_cast<int>(pending.size()) / perRow;
        Statement write(dst, rows == group ? full : insertOf(cols, rows));
        write.bindAll(pending);
        write.run();
        pending.clear();
    };
    // A server's table is read a page at a time, in the snapshot's transaction; a file's in one
    // statement, which is one read of the file.
    const QString select =
        src.onServer() ? cols.select + QStringLiteral(" LIMIT %1").arg(kPage) : cols.select;
    qint64 done = 0;
    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    for (bool more = true; more;) {
        more = false;
        {
            Statement read(src, select);
            read.bind(1, after);
            while (read.step()) {
                after = read.int64(0);
                if (!cols.rowidIsColumn) pending << static_cast<qlonglong>(after);
                for (std::size_t i = 0; i < cols.stored.size(); ++i)
                    pending << valueOf(read, static_cast<int>(i) + 1, cols.stored[i].type);
                ++done;
                more = true;
                if (pending.size() >= group * perRow) flush();
                if (options.progress && done % kPage == 0)
                    options.progress(p.def->fileName, done, std::max(done, p.records));
            }
        }
        flush();
        more = more && src.onServer();
    }
    // Written with their own row ids: new records are numbered past them.
    dst.syncRowids();
    p.records = done;
}

// Takes every handle in one snapshot.
std::unique_ptr<ReadSnapshot> snapshotOf(const std::vector<std::unique_ptr<Table>>& handles) {
    std::vector<Table*> tables;
    for (const auto& h : handles)
        tables.push_back(h.get());
    return std::make_unique<ReadSnapshot>(tables);
}

// The source tables as of one moment. On a server that is one read transaction over all of them.
// A folder of files cannot be held whole in one (SQLite attaches only a few files to one
// connection): each of its tables is read in one read of its own, so the folder is copied while
// no program writes it, as when it is moved or a save is restored.
class Source {
public:
    Source(const QString& folder, const std::vector<Plan>& plans) {
        if (!Serveur::onServer(folder)) return;
        for (const auto& p : plans) {
            auto t = std::make_unique<Table>(*p.def);
            t->setFolder(folder);
            t->setFileName(p.def->fileName);
            t->setAccess(Table::Access::ReadOnly);
            t->open();
            handles_.push_back(std::move(t));
        }
        if (!handles_.empty()) snapshot_ = snapshotOf(handles_);
    }
    ~Source() {
        snapshot_.reset();
        for (auto& t : handles_)
            t->close();
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

private:
    std::vector<std::unique_ptr<Table>> handles_;
    std::unique_ptr<ReadSnapshot> snapshot_;
};

// Files made by a copy that failed are taken away again: the destination is left as it was.
void removeCreated(const std::vector<Plan>& plans) {
    for (const auto& p : plans)
        if (p.create)
            for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral(".lck")})
                QFile::remove(p.destinationPath + suffix);
}

} // namespace

qint64 recordCount(const QString& folder, const TableDef& def) {
    if (!TableFile::exists(folder, def.fileName)) return -1;
    auto c = Connection::get(TableFile::find(folder, def.fileName), false);
    return count(*c);
}

void copy(const QString& source, const QString& destination, const std::vector<TableDef>& defs,
          const Options& options) {
    const bool fromServer = Serveur::onServer(source);
    const bool toServer = Serveur::onServer(destination);
    if (sameFolder(source) == sameFolder(destination))
        throw StoreError(
            StoreError::Kind::General,
            QStringLiteral("La source et la destination de la copie sont le même dossier \"%1\" : "
                           "rien n'a été copié.")
                .arg(natif(source)));
    if (fromServer && toServer)
        throw StoreError(
            StoreError::Kind::General,
            QStringLiteral("Les tables ne se copient pas d'un serveur à un autre : passez par un "
                           "dossier de fichiers. Rien n'a été copié."));
    if (!fromServer && !QFileInfo(source).isDir())
        throw StoreError(
            StoreError::Kind::FileMissing,
            QStringLiteral("Le dossier \"%1\" n'existe pas : rien n'a été copié.").arg(natif(source)));

    // Everything is checked, on both sides, before anything is written.
    std::vector<Plan> plans;
    QStringList full;
    for (const auto& def : defs) {
        Plan p;
        p.def = &def;
        if (!TableFile::exists(source, def.fileName))
            throw StoreError(StoreError::Kind::FileMissing,
                             QStringLiteral("La table \"%1\" est absente %2 : rien n'a été copié.")
                                 .arg(def.fileName, place(source, true)));
        const QStringList fromProblems = TableFile::check(source, def);
        if (!fromProblems.isEmpty())
            throw StoreError(
                StoreError::Kind::NotATable,
                QStringLiteral("La table \"%1\" %2 ne correspond pas à sa définition (%3) : rien "
                               "n'a été copié.")
                    .arg(def.fileName, place(source, true), fromProblems.join(QStringLiteral(" ; "))));
        p.sourcePath = TableFile::find(source, def.fileName);
        p.create = !TableFile::exists(destination, def.fileName);
        if (!p.create) {
            const QStringList toProblems = TableFile::check(destination, def);
            if (!toProblems.isEmpty())
                throw StoreError(
                    StoreError::Kind::NotATable,
                    QStringLiteral("La table \"%1\" %2 ne correspond pas à sa définition (%3) : "
                                   "rien n'a été copié.")
                        .arg(def.fileName, place(destination, true), toProblems.join(QStringLiteral(" ; "))));
            p.existing = recordCount(destination, def);
            if (p.existing > 0 && !options.replace)
                full << QStringLiteral("%1 (%2)").arg(def.fileName).arg(p.existing);
        }
        plans.push_back(p);
    }
    if (!full.isEmpty())
        throw StoreError(
            StoreError::Kind::General,
            QStringLiteral("%1 contient déjà des enregistrements dans %2 %3 : rien n'a été copié ni "
                           "remplacé.")
                .arg(capitalised(place(destination)),
                     full.size() > 1 ? QStringLiteral("les tables") : QStringLiteral("la table"),
                     full.join(QStringLiteral(", "))));

    if (!toServer && !QDir().mkpath(destination))
        throw StoreError(StoreError::Kind::Io,
                         QStringLiteral("Impossible de créer le dossier \"%1\" : rien n'a été copié.")
                             .arg(natif(destination)));
    std::shared_ptr<PgSession> server;
    try {
        if (toServer) {
            // One unit: the server holds every table of the copy, made and filled, or nothing of it.
            // Its transaction is begun first so that the tables it lacks are made in it too.
            for (auto& p : plans)
                p.destinationPath = TableFile::find(destination, p.def->fileName);
            std::vector<std::shared_ptr<Connection>> sources;
            for (auto& p : plans) {
                sources.push_back(Connection::get(p.sourcePath, false));
                p.records = count(*sources.back());
            }
            UnitOfWork unit;
            auto session = PgSession::forConninfo(Serveur::of(destination));
            if (!session->inTransaction()) {
                session->begin();
                server = session;
            }
            for (auto& p : plans)
                if (p.create) TableFile::create(destination, *p.def);
            for (std::size_t i = 0; i < plans.size(); ++i) {
                auto dst = Connection::get(plans[i].destinationPath, false);
                dst->beginWrite();
                copyTable(plans[i], *sources[i], *dst, options);
                if (options.progress)
                    options.progress(plans[i].def->fileName, plans[i].records, plans[i].records);
            }
            unit.commit();
            return;
        }
        for (auto& p : plans) {
            if (p.create) TableFile::create(destination, *p.def);
            p.destinationPath = TableFile::find(destination, p.def->fileName);
        }
        Source reading(source, plans);
        std::vector<std::shared_ptr<Connection>> sources;
        for (auto& p : plans) {
            sources.push_back(Connection::get(p.sourcePath, false));
            p.records = count(*sources.back());
        }
        // One table at a time, each in one transaction of its own file.
        for (std::size_t i = 0; i < plans.size(); ++i) {
            auto dst = Connection::get(plans[i].destinationPath, false);
            const bool owned = dst->beginWrite();
            try {
                copyTable(plans[i], *sources[i], *dst, options);
                if (owned) dst->commit();
            } catch (...) {
                if (owned) dst->rollback();
                throw;
            }
            if (options.progress)
                options.progress(plans[i].def->fileName, plans[i].records, plans[i].records);
        }
    } catch (const StoreError&) {
        // A unit that failed before its first table joined it still has the transaction begun here
        // (rolling back one that is over does nothing).
        if (server) server->rollback();
        if (!toServer) removeCreated(plans);
        throw;
    }
}

} // namespace store::TableCopy
