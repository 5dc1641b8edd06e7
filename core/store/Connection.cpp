/*
 * Opens each table file once per program and runs its SQL either on SQLite or, when the folder is
 * set up for the data server, on a PostgreSQL session through translated statements.
 * Connection::get hands out shared connections from a registry of weak pointers keyed by absolute
 * path. Writes go through beginWrite, commit and rollback, or are routed to a unit of work or
 * snapshot that holds the file. Server tables use a per-table counter row as their write lock and
 * can join another table's transaction as guests. Statement offers the same calls on both back
 * ends, and failOn turns SQLite codes into StoreError kinds.
 */
#include "core/store/Connection.h"

#include "core/store/PgSession.h"
#include "core/store/Serveur.h"
#include "core/store/UnitOfWork.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QVariant>

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <map>

namespace store {
namespace {

// Never destroyed, as the unit connections' registry: a handle kept in a static object closes at
// exit, possibly after the statics made later than it.
std::map<QString, std::weak_ptr<Connection>>& registry() {
    // Allocated and never deleted, so it outlives every static whose destruction may still release
    // a connection.
    static auto* r = new std::map<QString, std::weak_ptr<Connection>>;
    return *r;
}

// UPPER() of SQLite only knows ASCII; the store keepers' texts are French.
void upperFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL stays NULL, as with SQLite's own UPPER.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // The byte count comes from SQLite, so the text is read to its stated length rather than up to
    // a NUL.
    const QByteArray up = QString::fromUtf8(t, sqlite3_value_bytes(argv[0])).toUpper().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the local QByteArray goes away.
    sqlite3_result_text(ctx, up.constData(), static_cast<int>(up.size()), SQLITE_TRANSIENT);
}

// Waits for another program in short, slightly uneven steps. SQLite's own wait sleeps longer and
// longer (up to a tenth of a second), so a program that writes one movement after another could
// keep a reader out until the timeout: with short steps the reader gets in between two commits.
int busyHandler(void* arg, int attempts) {
    const int* wait = static_cast<const int*>(arg);
    constexpr int kStepMs = 2;
    // The attempts times 2 ms stand for the time waited: with a wait of 1000 ms, the 500th call
    // returns 0 and SQLite reports BUSY. A wait of 0 or less gives up at once.
    if (*wait <= 0 || attempts * kStepMs >= *wait) return 0;
    // Every third attempt sleeps 3 ms instead of 2, so two programs waiting alike fall out of
    // step.
    sqlite3_sleep(kStepMs + (attempts % 3 == 0 ? 1 : 0));
    return 1;
}

} // namespace

void setBusyWait(sqlite3* db, const int* waitMs) {
    // The pointer, not the value, is kept: the int must outlive the handle, and a change to it
    // applies from the next wait.
    sqlite3_busy_handler(db, busyHandler, const_cast<int*>(waitMs));
}

void registerFunctions(sqlite3* db) {
    // Declared deterministic, so SQLite allows it in index expressions; queries call it as
    // bv_upper.
    sqlite3_create_function_v2(db, "bv_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upperFunction,
                               nullptr, nullptr, nullptr);
}

QString quoteIdentifier(const QString& name) {
    QString q = name;
    // Embedded double quotes are doubled: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

Connection::Connection(QString path) : path_(std::move(path)) {}

std::shared_ptr<Connection> Connection::get(const QString& path, bool create) {
    const QFileInfo info(path);
    // The absolute path is the key, so two spellings of the same file share one connection.
    const QString key = info.absoluteFilePath();
    auto& reg = registry();
    if (auto it = reg.find(key); it != reg.end())
        if (auto c = it->second.lock()) return c;
    // A non-empty connection string for the folder sends the table to the server without looking
    // for the file.
    if (const QString conninfo = Serveur::of(info.absolutePath()); !conninfo.isEmpty()) {
        auto c = onServerGet(key, conninfo, create);
        reg[key] = c;
        return c;
    }
    if (!create && !info.exists())
        throw StoreError(StoreError::Kind::FileMissing,
                         QStringLiteral("La table \"%1\" n'existe pas.").arg(QDir::toNativeSeparators(key)));
    std::shared_ptr<Connection> c(new Connection(key));
    // With NOMUTEX, SQLite does no locking of its own on this handle, so it must not be used from
    // two threads at once.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(key.toUtf8().constData(), &c->db_, flags, nullptr);
    // Only when opening an existing file; a creation that cannot open fails below.
    if (rc == SQLITE_CANTOPEN && !create) {
        // A read-only file or folder still gives read access.
        sqlite3_close(c->db_);
        c->db_ = nullptr;
        rc = sqlite3_open_v2(key.toUtf8().constData(), &c->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    }
    // fail throws, so the setup below runs only on an open handle.
    if (rc != SQLITE_OK) c->fail(rc, QStringLiteral("ouverture"));
    // Extended codes let failOn tell a unique or primary-key violation from other constraint
    // failures.
    sqlite3_extended_result_codes(c->db_, 1);
    // Two programs on one folder wait for each other rather than fail at once.
    setBusyWait(c->db_, &kBusyWaitMs);
    registerFunctions(c->db_);
    // WAL does not work on network shares; every commit reaches the disk before it returns.
    c->exec(QStringLiteral("PRAGMA journal_mode=DELETE"), Route::Own);
    c->exec(QStringLiteral("PRAGMA synchronous=FULL"), Route::Own);
    // A negative cache size is in kibibytes: about 16 MB of page cache.
    c->exec(QStringLiteral("PRAGMA cache_size=-16000"), Route::Own);
    // LIKE queries ignore case only when asked to (through bv_upper).
    c->exec(QStringLiteral("PRAGMA case_sensitive_like=ON"), Route::Own);
    // Registered only once every setup step has succeeded; a throw above leaves the registry
    // untouched.
    reg[key] = c;
    return c;
}

std::shared_ptr<Connection> Connection::onServerGet(const QString& key, const QString& conninfo, bool create) {
    std::shared_ptr<Connection> c(new Connection(key));
    c->pg_ = PgSession::forConninfo(conninfo);
    c->pg_->ensureCatalog();
    c->pgTable_ = pgTableName(c->fileName());
    // The catalog row of the table gives its row-id column; no row means the table is not on the
    // server.
    const auto rowid = c->pg_->value(QStringLiteral("SELECT rowid_column FROM bv_tables WHERE name=$1"),
                                     PgParams{c->pgTable_.toUtf8()}, c->fileName());
    if (!rowid && !create)
        throw StoreError(StoreError::Kind::FileMissing,
                         QStringLiteral("La table \"%1\" n'existe pas sur le serveur.").arg(c->fileName()));
    // Without a catalog row (only when creating), the column is named rowid; the name is kept
    // quoted for the translated SQL.
    c->rowidColumn_ = quoteIdentifier(rowid ? QString::fromUtf8(*rowid) : QStringLiteral("rowid"));
    return c;
}

const QString& Connection::serverSql(const QString& sql) {
    // A record read inside a unit's write is read under its row lock, as the write lock of the
    // table would keep it on SQLite.
    const bool forUpdate = serverRouted_ && inTransaction_ && pg_->inTransaction() && !pg_->inSnapshot();
    // The row-locking and plain translations of one SQL are cached apart, under different keys.
    const QString key = forUpdate ? QStringLiteral("U") + sql : sql;
    auto it = serverSql_.find(key);
    // Translated once per key and kept for the connection's life; the returned reference stays
    // valid because map nodes do not move.
    if (it == serverSql_.end()) it = serverSql_.emplace(key, pgStatement(sql, pgTable_, rowidColumn_, forUpdate)).first;
    return it->second;
}

void Connection::syncRowids() {
    if (!pg_) return;
    // The table and column go inside a quoted SQL string, so their single quotes are doubled.
    const QString seq = QStringLiteral("pg_get_serial_sequence('%1', '%2')")
                            .arg(quoteIdentifier(pgTable_).replace(QLatin1Char('\''), QLatin1String("''")),
                                 QString(rowidColumn_).remove(QLatin1Char('"')).replace(QLatin1Char('\''),
                                                                                      QLatin1String("''")));
    // Sets the row-id sequence after the largest row id: with max 42, the next id is 43. On an
    // empty table the sequence is set to 1 uncalled, so the next id is 1.
    pg_->value(QStringLiteral("SELECT setval(%1, GREATEST((SELECT max(%2) FROM %3), 1), "
                              "(SELECT max(%2) FROM %3) IS NOT NULL)")
                   .arg(seq, rowidColumn_, quoteIdentifier(pgTable_)),
               {}, fileName());
    // Statistics for the planner, and the visibility map that lets a view be read from its
    // index alone; a vacuum cannot run inside a transaction.
    if (pg_->inTransaction())
        pg_->exec(QStringLiteral("ANALYZE %1").arg(quoteIdentifier(pgTable_)), fileName());
    else
        pg_->exec(QStringLiteral("VACUUM (ANALYZE) %1").arg(quoteIdentifier(pgTable_)), fileName());
}

Connection::~Connection() {
    if (pg_) {
        // Only a write of its own is rolled back: a unit's server write, or a guest's, is ended by
        // someone else.
        if (inTransaction_ && !serverRouted_ && host_.expired()) pg_->rollback();
        auto& reg = registry();
        // The entry is erased only if it still points to a dead connection; a newer connection for
        // the same path, registered meanwhile, stays.
        if (auto it = reg.find(path_); it != reg.end() && it->second.expired()) reg.erase(it);
        return;
    }
    // A file the program no longer has open is not kept attached either: a restored or replaced
    // file must be opened afresh.
    if (unit_) unit_->detach(path_);
    // Cached statements are finalized first, since SQLite will not release the handle while
    // prepared statements remain.
    for (auto& [sql, st] : statements_)
        sqlite3_finalize(st);
    if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    auto& reg = registry();
    if (auto it = reg.find(path_); it != reg.end() && it->second.expired()) reg.erase(it);
}

QString Connection::fileName() const {
    return QFileInfo(path_).fileName();
}

sqlite3* Connection::db() const {
    if (pg_) return nullptr;
    // A server table has no SQLite handle; a routed one uses the unit's handle.
    return routed_ ? unit_->db() : db_;
}

QString Connection::schemaPrefix() const {
    return routed_ ? routed_->prefix : QString();
}

QString Connection::schemaName() const {
    // "main" is SQLite's name for a connection's own database.
    return routed_ ? routed_->schema : QStringLiteral("main");
}

void Connection::fail(int rc, const QString& what) const {
    failOn(db(), rc, fileName(), path_, what);
}

void failOn(sqlite3* db, int rc, const QString& file, const QString& path, const QString& what) {
    // Without a handle, only the code's generic text is available.
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // The low byte is the primary code: with extended codes on, SQLITE_CONSTRAINT_UNIQUE still
    // lands in the SQLITE_CONSTRAINT case.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw StoreError(
            StoreError::Kind::Busy,
            QStringLiteral("La table \"%1\" est occupée par un autre programme, réessayez dans un "
                           "instant.")
                .arg(file));
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw StoreError(
                StoreError::Kind::KeyViolation,
                QStringLiteral("Violation de clé : cet enregistrement existe déjà dans la table \"%1\".")
                    .arg(file));
        throw StoreError(StoreError::Kind::Constraint,
                         QStringLiteral("Valeur refusée par la table \"%1\" : %2").arg(file, detail));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw StoreError(StoreError::Kind::NotATable,
                         QStringLiteral("Le fichier \"%1\" n'est pas une table ou est endommagé.").arg(path));
    case SQLITE_READONLY:
        throw StoreError(StoreError::Kind::ReadOnly,
                         QStringLiteral("La table \"%1\" est en lecture seule.").arg(file));
    case SQLITE_CANTOPEN:
        throw StoreError(StoreError::Kind::FileMissing,
                         QStringLiteral("Impossible d'ouvrir la table \"%1\".").arg(path));
    default:
        throw StoreError(StoreError::Kind::Io,
                         QStringLiteral("Erreur de la table \"%1\" (%2) : %3").arg(file, what, detail));
    }
}

sqlite3_stmt* Connection::prepare(const QString& sql, Route route) {
    // Server tables have no prepared statements: Statement uses serverSql for them.
    if (pg_)
        throw StoreError(StoreError::Kind::General,
                         QStringLiteral("La table \"%1\" est sur le serveur de données.").arg(fileName()));
    // Route::Own bypasses the unit and prepares on this connection's own handle.
    if (routed_ && route == Route::Current) return unit_->prepare(*routed_, sql);
    return prepareOwn(sql);
}

sqlite3_stmt* Connection::prepareOwn(const QString& sql) {
    // Cached by SQL text; the PERSISTENT flag tells SQLite the statement will be kept and reused.
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    // Nothing is cached when preparation fails, since fail throws.
    if (rc != SQLITE_OK) fail(rc, QStringLiteral("préparation"));
    statements_.emplace(sql, st);
    return st;
}

void Connection::exec(const QString& sql, Route route) {
    if (pg_) {
        // On the server, even plain SQL goes through Statement's translation.
        Statement st(*this, sql, route);
        st.run();
        return;
    }
    const bool routed = routed_ && route == Route::Current;
    // Routed SQL is rewritten with the unit's schema prefix for the attached file.
    run(routed ? unit_->db() : db_, routed ? qualifyStatement(sql, routed_->prefix) : sql);
}

void Connection::execAsWritten(const QString& sql) {
    if (pg_) {
        pg_->exec(sql, fileName());
        return;
    }
    // No translation or prefix: the SQL runs as given, on the unit's handle when routed.
    run(db(), sql);
}

void Connection::run(sqlite3* db, const QString& sql) const {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    // The message names at most the first 40 characters of the SQL.
    if (rc != SQLITE_OK) failOn(db, rc, fileName(), path_, sql.left(40));
}

std::int64_t Connection::dataVersion() {
    // While a unit or a snapshot has the file, its own connection is not used at all: once the
    // unit's changes outgrow the cache they go to the file under an exclusive lock that the own
    // connection would wait for. Nobody else can commit the file meanwhile either.
    if (routed_ || serverRouted_) return versionAtJoin_;
    if (pg_) {
        // The table's change counter less this connection's own commits, which SQLite's data
        // version does not count either.
        const auto v = pg_->value(QStringLiteral("SELECT version FROM bv_versions WHERE name=$1"),
                                  PgParams{pgTable_.toUtf8()}, fileName());
        // A counter of 7 with two commits by this connection reads 5.
        return (v ? v->toLongLong() : 0) - static_cast<std::int64_t>(ownBumps_);
    }
    // On the file's own connection: it changes when any other connection commits the file,
    // the units of this program included.
    Statement st(*this, QStringLiteral("PRAGMA data_version"), Route::Own);
    // No row gives 0.
    return st.step() ? st.int64(0) : 0;
}

// Returns true only when this call opened a transaction of its own; in the false cases the
// transaction is ended elsewhere.
bool Connection::beginWrite() {
    if (inTransaction_) return false;
    if (snapshot_)
        throw StoreError(
            StoreError::Kind::WrongState,
            QStringLiteral("La table \"%1\" ne peut pas être modifiée pendant une lecture d'ensemble.")
                .arg(fileName()));
    if (UnitOfWork::active()) {
        // The unit of work writes, commits or rolls back this file with the others.
        UnitOfWork::enlist(shared_from_this());
        inTransaction_ = true;
        ++txSerial_;
        return false;
    }
    if (pg_) {
        if (pg_->inSnapshot())
            throw StoreError(
                StoreError::Kind::WrongState,
                QStringLiteral("La table \"%1\" ne peut pas être modifiée pendant une lecture d'ensemble.")
                    .arg(fileName()));
        if (pg_->inTransaction()) {
            // Another table's own write is running (a hook writes here): this one commits with it.
            std::shared_ptr<Connection> host;
            // The host is a connection on the same session with its own write running; when
            // several match, the last in path order is taken.
            for (const auto& [k, w] : registry())
                if (auto other = w.lock(); other && other.get() != this && other->pg_ == pg_ &&
                                           other->inTransaction_ && other->host_.expired() &&
                                           !other->serverRouted_)
                    host = other;
            if (!host)
                throw StoreError(StoreError::Kind::WrongState,
                                 QStringLiteral("La table \"%1\" ne peut pas être modifiée maintenant.")
                                     .arg(fileName()));
            // A guest still takes its table's counter row, so its change shows to other programs.
            lockOnServer(true);
            inTransaction_ = true;
            ++txSerial_;
            host_ = host;
            // The host commits or rolls back for its guests and clears their state.
            host->guests_.push_back(shared_from_this());
            return false;
        }
        pg_->begin();
        // If the lock fails, the transaction just begun is undone before the error goes up.
        try {
            lockOnServer(true);
        } catch (...) {
            pg_->rollback();
            throw;
        }
        inTransaction_ = true;
        ++txSerial_;
        return true;
    }
    // IMMEDIATE: a deferred transaction that upgrades to a write fails at once with BUSY
    // instead of waiting for the other program.
    exec(QStringLiteral("BEGIN IMMEDIATE"), Route::Own);
    inTransaction_ = true;
    ++txSerial_;
    return true;
}

UnitConnection::Attachment& Connection::attachTo(const std::shared_ptr<UnitConnection>& unit) {
    // Read before the unit holds the file; dataVersion answers with it while routed.
    versionAtJoin_ = dataVersion();
    if (unit_ != unit) {
        // A connection belongs to one unit at a time: the old unit lets go of the file.
        if (unit_) unit_->detach(path_);
        unit_ = unit;
    }
    return unit->attach(path_);
}

void Connection::joinUnit(const std::shared_ptr<UnitConnection>& unit, bool wait) {
    auto& a = attachTo(unit);
    unit->lock(a, fileName(), wait);
    routed_ = &a;
}

void Connection::joinSnapshot(const std::shared_ptr<UnitConnection>& unit) {
    auto& a = attachTo(unit);
    unit->share(a, fileName());
    routed_ = &a;
    snapshot_ = true;
}

void Connection::lockOnServer(bool wait) {
    // The counter row of the table is its write lock: one writer of a table at a time, as on
    // SQLite, taken in the units' lock order; and its new value tells the other programs.
    const auto v = pg_->value(
        QStringLiteral("WITH l AS (SELECT name FROM bv_versions WHERE name=$1 FOR UPDATE%1) "
                       "UPDATE bv_versions v SET version=v.version+1 FROM l WHERE v.name=l.name RETURNING v.version")
            .arg(wait ? QString() : QStringLiteral(" NOWAIT")),
        PgParams{pgTable_.toUtf8()}, fileName(), false);
    // No counter row for the table means it is not on the server.
    if (!v)
        throw StoreError(StoreError::Kind::FileMissing,
                         QStringLiteral("La table \"%1\" n'existe pas sur le serveur.").arg(fileName()));
    lastBump_ = static_cast<std::uint64_t>(v->toLongLong());
    // This is the version before the bump, on dataVersion's scale. With a counter of 7 and two own
    // commits, the update returns 8 and versionAtJoin_ is 8 - 1 - 2 = 5, which is what dataVersion
    // read before. Once committed, ownBumps_ is 3 and dataVersion still reads 8 - 3 = 5.
    versionAtJoin_ = static_cast<std::int64_t>(lastBump_) - 1 - static_cast<std::int64_t>(ownBumps_);
}

void Connection::joinServerUnit(bool wait) {
    // The tables of a server unit share the session's transaction: only the first one begins it.
    if (!pg_->inTransaction()) pg_->begin();
    lockOnServer(wait);
    serverRouted_ = true;
}

void Connection::joinServerSnapshot() {
    // A snapshot takes no lock, so the version is read as it stands.
    versionAtJoin_ = dataVersion();
    serverRouted_ = true;
    snapshot_ = true;
}

void Connection::leaveUnit(bool rolledBack) {
    serverRouted_ = false;
    routed_ = nullptr;
    snapshot_ = false;
    inTransaction_ = false;
    // A rollback counts in epoch_ and changes_, as rollback() does.
    if (rolledBack) {
        ++epoch_;
        ++changes_;
    }
}

void Connection::commit() {
    // A routed connection's transaction ends with its unit.
    if (!inTransaction_ || routed_) return;
    if (pg_) {
        // A server unit or a host ends the transaction, not this connection.
        if (serverRouted_ || !host_.expired()) return;
        QStringList names{fileName()};
        for (const auto& g : guests_)
            names << g->fileName();
        // Moved out first, so the guest list is empty whatever the commit does.
        auto guests = std::move(guests_);
        guests_.clear();
        try {
            pg_->commit(names.join(QStringLiteral(", ")));
        } catch (...) {
            inTransaction_ = false;
            ++epoch_;
            ++changes_;
            for (const auto& g : guests)
                g->leaveUnit(true), g->host_.reset();
            throw;
        }
        inTransaction_ = false;
        // One own bump per committed write, matching the counter row's increment, so dataVersion
        // does not count it.
        ++ownBumps_;
        for (const auto& g : guests) {
            g->inTransaction_ = false;
            ++g->ownBumps_;
            g->host_.reset();
        }
        return;
    }
    exec(QStringLiteral("COMMIT"), Route::Own);
    inTransaction_ = false;
}

void Connection::rollback() {
    if (!inTransaction_ || routed_) return;
    if (pg_) {
        if (serverRouted_ || !host_.expired()) return;
        pg_->rollback();
        inTransaction_ = false;
        ++epoch_;
        ++changes_;
        auto guests = std::move(guests_);
        guests_.clear();
        for (const auto& g : guests) {
            g->leaveUnit(true);
            g->host_.reset();
        }
        return;
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
    ++epoch_;
    ++changes_;
}

Statement::Statement(Connection& c, const QString& sql, Route route) : conn_(c), route_(route) {
    // Whether it is the server translation or the prepared SQLite statement is fixed at
    // construction for the statement's life.
    if (c.onServer())
        serverSql_ = &c.serverSql(sql);
    else
        stmt_ = c.prepare(sql, route);
}

Statement::~Statement() {
    if (!stmt_) return;
    // The cached statement is used again by later Statements with the same SQL, so it is reset and
    // unbound for them.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::vector<std::optional<QByteArray>>& Statement::serverParams(int i) {
    // Grows to at least i entries: bind(3) on an empty list makes three, and the unbound ones stay
    // empty, as bindNull leaves them.
    if (params_.size() < static_cast<size_t>(i)) params_.resize(static_cast<size_t>(i));
    return params_;
}

void Statement::bindNull(int i) {
    if (serverSql_) {
        // Parameter numbers start at 1, as in SQLite: parameter i goes to index i - 1.
        serverParams(i)[static_cast<size_t>(i - 1)].reset();
        return;
    }
    sqlite3_bind_null(stmt_, i);
}
void Statement::bind(int i, std::int64_t v) {
    if (serverSql_) {
        serverParams(i)[static_cast<size_t>(i - 1)] = QByteArray::number(static_cast<qlonglong>(v));
        return;
    }
    sqlite3_bind_int64(stmt_, i, v);
}
void Statement::bind(int i, double v) {
    if (serverSql_) {
        QByteArray t;
        // These are the server's text forms of NaN and the infinities; 17 significant digits give
        // back the same double.
        if (std::isnan(v))
            t = "NaN";
        else if (std::isinf(v))
            t = v > 0 ? "Infinity" : "-Infinity";
        else
            t = QByteArray::number(v, 'g', 17);
        serverParams(i)[static_cast<size_t>(i - 1)] = t;
        return;
    }
    sqlite3_bind_double(stmt_, i, v);
}
void Statement::bind(int i, const QString& v) {
    const QByteArray u = v.toUtf8();
    if (serverSql_) {
        // The server refuses the NUL character in a text; SQLite keeps the text up to it.
        const qsizetype nul = u.indexOf('\0');
        // "ab\0cd" goes to the server as "ab".
        serverParams(i)[static_cast<size_t>(i - 1)] = nul >= 0 ? u.left(nul) : u;
        return;
    }
    sqlite3_bind_text(stmt_, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}
void Statement::bindVariant(int i, const QVariant& v) {
    // Both an invalid and a null variant bind NULL.
    if (!v.isValid() || v.isNull()) {
        bindNull(i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        bind(i, v.toDouble());
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        // A Bool becomes 0 or 1.
        bind(i, static_cast<std::int64_t>(v.toLongLong()));
        break;
    case QMetaType::QDate:
        // Dates go as text in yyyy-MM-dd form.
        bind(i, v.toDate().toString(Qt::ISODate));
        break;
    default:
        // Any other type goes as its string form.
        bind(i, v.toString());
    }
}

void Statement::bindAll(const QList<QVariant>& values) {
    // Values bind to parameters 1, 2, … in list order.
    for (qsizetype i = 0; i < values.size(); ++i)
        bindVariant(static_cast<int>(i + 1), values[i]);
}

bool Statement::step() {
    if (serverSql_) {
        // The query runs on the first step with the parameters bound so far; binds made after it
        // do not reach it.
        if (!ran_) {
            ran_ = true;
            rows_ = conn_.session()->run(*serverSql_, params_, conn_.fileName());
        }
        return rows_->next();
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // failOn throws, so control does not leave the function here; the handle named is the own one
    // for Route::Own, otherwise the routed one.
    failOn(route_ == Route::Own ? conn_.ownDb() : conn_.db(), rc, conn_.fileName(), conn_.path(),
           QStringLiteral("lecture"));
}

void Statement::run() {
    while (step()) {
        // On the server, the first non-zero first column among the rows read gives the inserted
        // row id.
        if (serverSql_ && inserted_ == 0) {
            int n = 0;
            const char* v = rows_->value(0, n);
            if (v) inserted_ = QByteArray(v, n).toLongLong();
        }
    }
}

std::int64_t Statement::changes() const {
    if (serverSql_) return rows_ ? rows_->affected() : 0;
    // On SQLite, this is the count of the last statement on the handle, the unit's handle when
    // routed.
    return sqlite3_changes(conn_.db());
}

std::int64_t Statement::insertedRowid() {
    if (serverSql_) return inserted_;
    return sqlite3_last_insert_rowid(conn_.db());
}

namespace {

std::int64_t toInt64(const char* t, int n) {
    // NULL or empty text reads as 0.
    if (!t || n == 0) return 0;
    char* end = nullptr;
    // strtoll stops at the first non-digit: for "1.5e3" it gives 1 with end at the dot, so strtod
    // reads it again as 1500.
    const long long v = std::strtoll(t, &end, 10);
    // "12.5" from a real column read as an integer, as SQLite converts it.
    if (end && *end == '.') return static_cast<std::int64_t>(std::strtod(t, nullptr));
    return v;
}

} // namespace

std::int64_t Statement::int64(int col) const {
    if (serverSql_) {
        int n = 0;
        const char* t = rows_ ? rows_->value(col, n) : nullptr;
        return toInt64(t, n);
    }
    return sqlite3_column_int64(stmt_, col);
}
double Statement::real(int col) const {
    if (serverSql_) {
        int n = 0;
        const char* t = rows_ ? rows_->value(col, n) : nullptr;
        // A NULL reads as 0.0 on the server, as it does on SQLite.
        return t ? std::strtod(t, nullptr) : 0.0;
    }
    return sqlite3_column_double(stmt_, col);
}
QString Statement::text(int col) const {
    if (serverSql_) {
        int n = 0;
        const char* t = rows_ ? rows_->value(col, n) : nullptr;
        // NULL gives a null QString on both back ends.
        return t ? QString::fromUtf8(t, n) : QString();
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(stmt_, col)) : QString();
}
const char* Statement::rawText(int col, int& size) const {
    // With no row set, size is 0 and the pointer is null.
    if (serverSql_) return rows_ ? rows_->value(col, size) : (size = 0, nullptr);
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    // The pointer stays valid only until the next step or reset of the statement.
    size = sqlite3_column_bytes(stmt_, col);
    return t;
}

bool Statement::isNull(int col) const {
    // With no row set, every column reads as NULL.
    if (serverSql_) return !rows_ || rows_->isNull(col);
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

} // namespace store
