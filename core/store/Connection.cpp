#include "core/store/Connection.h"

#include "core/store/UnitOfWork.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QVariant>

#include <sqlite3.h>

#include <map>

namespace store {
namespace {

// Never destroyed, as the unit connections' registry: a handle kept in a static object closes at
// exit, possibly after the statics made later than it.
std::map<QString, std::weak_ptr<Connection>>& registry() {
    static auto* r = new std::map<QString, std::weak_ptr<Connection>>;
    return *r;
}

// UPPER() of SQLite only knows ASCII; the store keepers' texts are French.
void upperFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray up = QString::fromUtf8(t, sqlite3_value_bytes(argv[0])).toUpper().toUtf8();
    sqlite3_result_text(ctx, up.constData(), static_cast<int>(up.size()), SQLITE_TRANSIENT);
}

// Waits for another program in short, slightly uneven steps. SQLite's own wait sleeps longer and
// longer (up to a tenth of a second), so a program that writes one movement after another could
// keep a reader out until the timeout: with short steps the reader gets in between two commits.
int busyHandler(void* arg, int attempts) {
    const int* wait = static_cast<const int*>(arg);
    constexpr int kStepMs = 2;
    if (*wait <= 0 || attempts * kStepMs >= *wait) return 0;
    sqlite3_sleep(kStepMs + (attempts % 3 == 0 ? 1 : 0));
    return 1;
}

} // namespace

void setBusyWait(sqlite3* db, const int* waitMs) {
    sqlite3_busy_handler(db, busyHandler, const_cast<int*>(waitMs));
}

void registerFunctions(sqlite3* db) {
    sqlite3_create_function_v2(db, "bv_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upperFunction,
                               nullptr, nullptr, nullptr);
}

QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

Connection::Connection(QString path) : path_(std::move(path)) {}

std::shared_ptr<Connection> Connection::get(const QString& path, bool create) {
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath();
    auto& reg = registry();
    if (auto it = reg.find(key); it != reg.end())
        if (auto c = it->second.lock()) return c;
    if (!create && !info.exists())
        throw StoreError(StoreError::Kind::FileMissing,
                         QStringLiteral("La table \"%1\" n'existe pas.").arg(QDir::toNativeSeparators(key)));
    std::shared_ptr<Connection> c(new Connection(key));
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(key.toUtf8().constData(), &c->db_, flags, nullptr);
    if (rc == SQLITE_CANTOPEN && !create) {
        // A read-only file or folder still gives read access.
        sqlite3_close(c->db_);
        c->db_ = nullptr;
        rc = sqlite3_open_v2(key.toUtf8().constData(), &c->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    }
    if (rc != SQLITE_OK) c->fail(rc, QStringLiteral("ouverture"));
    sqlite3_extended_result_codes(c->db_, 1);
    // Two programs on one folder wait for each other rather than fail at once.
    setBusyWait(c->db_, &kBusyWaitMs);
    registerFunctions(c->db_);
    // WAL does not work on network shares; every commit reaches the disk before it returns.
    c->exec(QStringLiteral("PRAGMA journal_mode=DELETE"), Route::Own);
    c->exec(QStringLiteral("PRAGMA synchronous=FULL"), Route::Own);
    c->exec(QStringLiteral("PRAGMA cache_size=-16000"), Route::Own);
    // LIKE queries ignore case only when asked to (through bv_upper).
    c->exec(QStringLiteral("PRAGMA case_sensitive_like=ON"), Route::Own);
    reg[key] = c;
    return c;
}

Connection::~Connection() {
    // A file the program no longer has open is not kept attached either: a restored or replaced
    // file must be opened afresh.
    if (unit_) unit_->detach(path_);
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
    return routed_ ? unit_->db() : db_;
}

QString Connection::schemaPrefix() const {
    return routed_ ? routed_->prefix : QString();
}

QString Connection::schemaName() const {
    return routed_ ? routed_->schema : QStringLiteral("main");
}

void Connection::fail(int rc, const QString& what) const {
    failOn(db(), rc, fileName(), path_, what);
}

void failOn(sqlite3* db, int rc, const QString& file, const QString& path, const QString& what) {
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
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
    if (routed_ && route == Route::Current) return unit_->prepare(*routed_, sql);
    return prepareOwn(sql);
}

sqlite3_stmt* Connection::prepareOwn(const QString& sql) {
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) fail(rc, QStringLiteral("préparation"));
    statements_.emplace(sql, st);
    return st;
}

void Connection::exec(const QString& sql, Route route) {
    const bool routed = routed_ && route == Route::Current;
    run(routed ? unit_->db() : db_, routed ? qualifyStatement(sql, routed_->prefix) : sql);
}

void Connection::execAsWritten(const QString& sql) {
    run(db(), sql);
}

void Connection::run(sqlite3* db, const QString& sql) const {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) failOn(db, rc, fileName(), path_, sql.left(40));
}

std::int64_t Connection::dataVersion() {
    // While a unit or a snapshot has the file, its own connection is not used at all: once the
    // unit's changes outgrow the cache they go to the file under an exclusive lock that the own
    // connection would wait for. Nobody else can commit the file meanwhile either.
    if (routed_) return versionAtJoin_;
    // On the file's own connection: it changes when any other connection commits the file,
    // the units of this program included.
    Statement st(*this, QStringLiteral("PRAGMA data_version"), Route::Own);
    return st.step() ? st.int64(0) : 0;
}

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
    // IMMEDIATE: a deferred transaction that upgrades to a write fails at once with BUSY
    // instead of waiting for the other program.
    exec(QStringLiteral("BEGIN IMMEDIATE"), Route::Own);
    inTransaction_ = true;
    ++txSerial_;
    return true;
}

UnitConnection::Attachment& Connection::attachTo(const std::shared_ptr<UnitConnection>& unit) {
    versionAtJoin_ = dataVersion();
    if (unit_ != unit) {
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

void Connection::leaveUnit(bool rolledBack) {
    routed_ = nullptr;
    snapshot_ = false;
    inTransaction_ = false;
    if (rolledBack) {
        ++epoch_;
        ++changes_;
    }
}

void Connection::commit() {
    if (!inTransaction_ || routed_) return;
    exec(QStringLiteral("COMMIT"), Route::Own);
    inTransaction_ = false;
}

void Connection::rollback() {
    if (!inTransaction_ || routed_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
    ++epoch_;
    ++changes_;
}

Statement::Statement(Connection& c, const QString& sql, Route route)
    : conn_(c), stmt_(c.prepare(sql, route)), route_(route) {}

Statement::~Statement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Statement::bindNull(int i) {
    sqlite3_bind_null(stmt_, i);
}
void Statement::bind(int i, std::int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
}
void Statement::bind(int i, double v) {
    sqlite3_bind_double(stmt_, i, v);
}
void Statement::bind(int i, const QString& v) {
    const QByteArray u = v.toUtf8();
    sqlite3_bind_text(stmt_, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void Statement::bindVariant(int i, const QVariant& v) {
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
        bind(i, static_cast<std::int64_t>(v.toLongLong()));
        break;
    case QMetaType::QDate:
        bind(i, v.toDate().toString(Qt::ISODate));
        break;
    default:
        bind(i, v.toString());
    }
}

void Statement::bindAll(const QList<QVariant>& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        bindVariant(static_cast<int>(i + 1), values[i]);
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    failOn(route_ == Route::Own ? conn_.ownDb() : conn_.db(), rc, conn_.fileName(), conn_.path(),
           QStringLiteral("lecture"));
}

void Statement::run() {
    while (step()) {
    }
}

std::int64_t Statement::int64(int col) const {
    return sqlite3_column_int64(stmt_, col);
}
double Statement::real(int col) const {
    return sqlite3_column_double(stmt_, col);
}
QString Statement::text(int col) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(stmt_, col)) : QString();
}
const char* Statement::rawText(int col, int& size) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    size = sqlite3_column_bytes(stmt_, col);
    return t;
}

bool Statement::isNull(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

} // namespace store
