/*
 * Runs a unit of work's writes to several table files through one SQLite connection per data
 * folder, opened on a hidden main file and kept in a process-wide registry of weak pointers.
 * attach gives each file a schema named f1, f2 and so on, and sets or checks its durability
 * settings; lock and share take a file's write or read lock through take, which begins a deferred
 * transaction on first use. prepare caches statements per attachment after qualifyStatement adds
 * the schema prefix to the table names. commit or rollback ends the transaction and clears every
 * lock flag, so attachments can again be evicted or detached.
 */
#include "core/store/UnitConnection.h"

#include "core/store/Connection.h"
#include "core/store/SqlText.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace store {
namespace {

// Never written: it only gives the super-journals their place, beside the tables.
const QString kMainFile = QStringLiteral(".bramvale-unites");

// Never destroyed: a handle kept in a static object (a tool, a benchmark) closes its connection at
// exit, after the statics made later than it, this one among them, are gone.
std::map<QString, std::weak_ptr<UnitConnection>>& registry() {
    static auto* r = new std::map<QString, std::weak_ptr<UnitConnection>>;
    return *r;
}

} // namespace

// Scans once, copying each quoted run whole and testing each word; with prefix "f3". (quoted),
// SELECT * FROM records WHERE x='records' gives SELECT * FROM "f3".records WHERE x='records',
// while main.records stays as written.
QString qualifyStatement(const QString& sql, const QString& prefix) {
    static const QString names[] = {QStringLiteral("records"), QStringLiteral("sqlite_master"),
                                    QStringLiteral("bv_fields"), QStringLiteral("bv_meta")};
    QString out;
    // Room for four prefixes is reserved up front; a statement needing more simply grows the
    // string.
    out.reserve(sql.size() + 4 * prefix.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (sqltext::isQuote(c)) {
            // A literal or a quoted name, doubled quotes included, goes through untouched.
            const qsizetype j = sqltext::quotedEnd(sql, i);
            out += QStringView(sql).mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (sqltext::identifierChar(c)) {
            qsizetype j = i;
            while (j < n && sqltext::identifierChar(sql[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            const bool alreadyQualified = i > 0 && sql[i - 1] == QLatin1Char('.');
            // A word after a dot is already qualified, and a word starting with a digit is a
            // number, so neither is prefixed.
            if (!alreadyQualified && !c.isDigit())
                for (const QString& name : names)
                    if (word.compare(name, Qt::CaseInsensitive) == 0) {
                        out += prefix;
                        break;
                    }
            out += word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

UnitConnection::UnitConnection(QString folder) : folder_(std::move(folder)) {}

std::shared_ptr<UnitConnection> UnitConnection::forFolder(const QString& folder) {
    // The absolute path is the key, so a relative and an absolute spelling of one folder share a
    // connection.
    const QString key = QFileInfo(folder).absoluteFilePath();
    auto& reg = registry();
    if (auto it = reg.find(key); it != reg.end())
        if (auto u = it->second.lock()) return u;
    std::shared_ptr<UnitConnection> u(new UnitConnection(key));
    const QString main = QDir(key).filePath(kMainFile);
    // The main file is created on first use; NOMUTEX leaves SQLite no guard against two threads
    // using this connection at once.
    const int rc = sqlite3_open_v2(main.toUtf8().constData(), &u->db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 may return a handle even on failure, so it is closed before the error is
        // thrown.
        sqlite3_close(u->db_);
        u->db_ = nullptr;
        throw StoreError(StoreError::Kind::ReadOnly,
                         QStringLiteral("Impossible d'écrire dans le dossier des données \"%1\".")
                             .arg(QDir::toNativeSeparators(key)));
    }
    sqlite3_extended_result_codes(u->db_, 1);
    // The wait is read through a pointer, so take can set busyWaitMs_ to zero for a single
    // statement.
    setBusyWait(u->db_, &u->busyWaitMs_);
    registerFunctions(u->db_);
    sqlite3_exec(u->db_, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
    reg[key] = u;
    return u;
}

UnitConnection::~UnitConnection() {
    // A transaction still open is rolled back; every cached statement is finalized before close,
    // since SQLite will not close a connection with statements left.
    if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    for (auto& [path, a] : attached_)
        for (auto& [sql, st] : a->statements)
            sqlite3_finalize(st);
    sqlite3_close(db_);
    auto& reg = registry();
    // The entry is erased only when expired, so a newer connection registered for the folder
    // meanwhile is kept.
    if (auto it = reg.find(folder_); it != reg.end() && it->second.expired()) reg.erase(it);
}

void UnitConnection::run(const QString& sql, const QString& fileName) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const QString detail = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    // failOn gets the first 40 characters of the statement and SQLite's message.
    if (rc != SQLITE_OK) failOn(db_, rc, fileName, QString(), sql.left(40) + QStringLiteral(" : ") + detail);
}

QString UnitConnection::pragma(const QString& sql, const QString& fileName) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr);
    QString value;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) failOn(db_, rc, fileName, QString(), sql.left(40));
    return value;
}

UnitConnection::Attachment& UnitConnection::attach(const QString& path) {
    if (auto it = attached_.find(path); it != attached_.end()) {
        // Reusing an attachment refreshes its use count, which eviction relies on.
        it->second->lastUse = ++uses_;
        return *it->second;
    }
    // Passing -1 reads the limit without changing it.
    const int limit = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
    if (static_cast<int>(attached_.size()) >= limit) {
        // The least recently used file that the running unit does not write makes room.
        auto victim = attached_.end();
        // With limit 10 and three files locked, the least recently used of the other seven is
        // detached; with all ten locked the unit is refused.
        for (auto it = attached_.begin(); it != attached_.end(); ++it)
            if (!it->second->locked &&
                (victim == attached_.end() || it->second->lastUse < victim->second->lastUse))
                victim = it;
        if (victim == attached_.end())
            throw StoreError(
                StoreError::Kind::General,
                QStringLiteral("Trop de tables modifiées dans un même traitement (%1 au plus).").arg(limit));
        detachAttachment(victim);
    }
    auto a = std::make_unique<Attachment>();
    a->path = path;
    // schemas_ only grows, so a schema name is never reused on this connection.
    a->schema = QStringLiteral("f%1").arg(++schemas_);
    a->prefix = quoteIdentifier(a->schema) + QLatin1Char('.');
    const QString fileName = QFileInfo(path).fileName();
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("ATTACH ? AS %1").arg(quoteIdentifier(a->schema)).toUtf8();
    int rc = sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray p = path.toUtf8();
        // The path is bound as a parameter, so quotes in it cannot break the statement.
        sqlite3_bind_text(st, 1, p.constData(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) failOn(db_, rc, fileName, path, QStringLiteral("attache"));
    // Durability is set per file: every attached file reaches the disk before COMMIT returns.
    // Inside a unit's transaction SQLite allows no change: a file attached then is checked instead
    // (those are SQLite's defaults, so the check only fails on a file that was changed by hand).
    if (!inTransaction_) {
        run(QStringLiteral("PRAGMA %1journal_mode=DELETE").arg(a->prefix), fileName);
        run(QStringLiteral("PRAGMA %1synchronous=FULL").arg(a->prefix), fileName);
        // A negative cache_size is a size in KiB, here about 4000 KiB per file.
        run(QStringLiteral("PRAGMA %1cache_size=-4000").arg(a->prefix), fileName);
    } else if (pragma(QStringLiteral("PRAGMA %1synchronous").arg(a->prefix), fileName) !=
                   QLatin1String("2") ||
               pragma(QStringLiteral("PRAGMA %1journal_mode").arg(a->prefix), fileName) !=
                   QLatin1String("delete")) {
        // The refused file is detached before the throw so it does not stay attached.
        run(QStringLiteral("DETACH %1").arg(quoteIdentifier(a->schema)), fileName);
        throw StoreError(
            StoreError::Kind::Io,
            QStringLiteral("La table \"%1\" n'est pas réglée pour des écritures sûres.").arg(fileName));
    }
    a->lastUse = ++uses_;
    auto& slot = attached_[path];
    slot = std::move(a);
    return *slot;
}

void UnitConnection::detachAttachment(std::map<QString, std::unique_ptr<Attachment>>::iterator it) {
    // Every statement prepared on the schema is finalized before DETACH; the DETACH result is
    // ignored and the entry erased regardless.
    for (auto& [sql, st] : it->second->statements)
        sqlite3_finalize(st);
    const QString sql = QStringLiteral("DETACH %1").arg(quoteIdentifier(it->second->schema));
    sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    attached_.erase(it);
}

void UnitConnection::detach(const QString& path) {
    auto it = attached_.find(path);
    // An unknown path, or a file the running unit holds, is left as it is.
    if (it == attached_.end() || it->second->locked) return;
    detachAttachment(it);
}

void UnitConnection::lock(Attachment& a, const QString& fileName, bool wait) {
    // A write that changes nothing takes the file's write lock now, as BEGIN IMMEDIATE would.
    take(a, fileName, QStringLiteral("UPDATE %1records SET rowid=rowid WHERE 0"), wait,
         QStringLiteral("verrou"));
}

void UnitConnection::share(Attachment& a, const QString& fileName) {
    // Reading the file's schema takes its read lock, kept until the transaction ends.
    take(a, fileName, QStringLiteral("SELECT count(*) FROM %1sqlite_master"), false,
         QStringLiteral("lecture"));
}

void UnitConnection::take(Attachment& a, const QString& fileName, const QString& statement, bool wait,
                          const QString& what) {
    // An attachment already locked in this transaction costs nothing more.
    if (a.locked) return;
    if (!inTransaction_) {
        // Deferred: only the files used take a lock, not every file kept attached.
        run(QStringLiteral("BEGIN"), fileName);
        inTransaction_ = true;
    }
    // The zero wait holds for this one statement; busyWaitMs_ is restored before failOn can throw,
    // so a failure leaves the normal wait in place.
    if (!wait) busyWaitMs_ = 0;
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, statement.arg(a.prefix).toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    busyWaitMs_ = kBusyWaitMs;
    // On failure locked stays false while the transaction stays open.
    if (rc != SQLITE_OK) failOn(db_, rc, fileName, a.path, what);
    a.locked = true;
    a.lastUse = ++uses_;
}

sqlite3_stmt* UnitConnection::prepare(Attachment& a, const QString& sql) {
    // The cache is keyed by the unqualified text, so the same SQL on two attachments gives two
    // statements, each with its own prefix.
    if (auto it = a.statements.find(sql); it != a.statements.end()) return it->second;
    const QByteArray utf8 = qualifyStatement(sql, a.prefix).toUtf8();
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    // A failed prepare throws before anything is cached.
    if (rc != SQLITE_OK) failOn(db_, rc, QFileInfo(a.path).fileName(), a.path, QStringLiteral("préparation"));
    a.statements.emplace(sql, st);
    return st;
}

void UnitConnection::commit() {
    if (!inTransaction_) return;
    QStringList written;
    // The names of the locked files go into the error message of a failed COMMIT.
    for (auto& [path, a] : attached_)
        if (a->locked) written << QFileInfo(path).fileName();
    // run throws on failure before the flags are cleared, so the transaction and its locks remain
    // for rollback.
    run(QStringLiteral("COMMIT"), written.join(QStringLiteral(", ")));
    inTransaction_ = false;
    for (auto& [path, a] : attached_)
        a->locked = false;
}

void UnitConnection::rollback() {
    // The flags are cleared whatever ROLLBACK returns, since its result is ignored.
    if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
    for (auto& [path, a] : attached_)
        a->locked = false;
}

} // namespace store
