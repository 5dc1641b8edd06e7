#include "core/store/PgSession.h"

#include "core/store/Connection.h"
#include "core/store/SqlText.h"
#include "core/store/StoreError.h"

#include <QRegularExpression>

#include <libpq-fe.h>

#include <map>

namespace store {
namespace {

// Never destroyed, as the other registries of the store: a handle kept in a static object closes
// at exit, after the statics made later than it.
std::map<QString, std::weak_ptr<PgSession>>& registry() {
    static auto* r = new std::map<QString, std::weak_ptr<PgSession>>;
    return *r;
}

QString errorText(const pg_result* r, const pg_conn* c) {
    QString t;
    if (r) t = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
    if (t.isEmpty() && c) t = QString::fromUtf8(PQerrorMessage(c));
    return t.trimmed();
}

// The catalog of the tables, kept in the schema with them. Each step brings the catalog from one
// version to the next, so a later version of the program adds what it needs to a server that
// already holds data.
const std::vector<std::vector<const char*>>& catalogSteps() {
    static const std::vector<std::vector<const char*>> steps = {
        {
            "CREATE TABLE IF NOT EXISTS bv_tables (name text PRIMARY KEY, handle text NOT NULL, "
            "key_name text, key_fields text, rowid_column text NOT NULL)",
            "CREATE TABLE IF NOT EXISTS bv_fields (tbl text NOT NULL REFERENCES bv_tables(name) ON DELETE "
            "CASCADE, pos integer NOT NULL, name text NOT NULL, type text NOT NULL, width integer NOT NULL, "
            "required boolean NOT NULL, label text, defval text, PRIMARY KEY (tbl, pos))",
            "CREATE TABLE IF NOT EXISTS bv_indexes (tbl text NOT NULL REFERENCES bv_tables(name) ON DELETE "
            "CASCADE, name text NOT NULL, lname text NOT NULL, fields text NOT NULL, uniq boolean NOT NULL, "
            "pg_name text NOT NULL, PRIMARY KEY (tbl, lname))",
            // One row per table: bumped by every transaction that writes the table, under its row
            // lock, so other programs see a change as SQLite's data version shows it.
            "CREATE TABLE IF NOT EXISTS bv_versions (name text PRIMARY KEY, version bigint NOT NULL)",
        },
    };
    return steps;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rows

PgRows::~PgRows() {
    if (streaming_) {
        // Read and drop the rest: the connection must be free for the next statement.
        while (pg_result* r = PQgetResult(session_.conn_))
            PQclear(r);
        streaming_ = false;
        if (session_.streaming_ == this) session_.streaming_ = nullptr;
    }
    if (current_) PQclear(current_);
    for (pg_result* r : kept_)
        PQclear(r);
}

void PgRows::keepRest() {
    while (pg_result* r = PQgetResult(session_.conn_))
        kept_.push_back(r);
    streaming_ = false;
}

bool PgRows::next() {
    if (current_ && ++row_ < PQntuples(current_)) return true;
    if (current_) {
        PQclear(current_);
        current_ = nullptr;
    }
    for (;;) {
        pg_result* r = nullptr;
        if (!kept_.empty()) {
            r = kept_.front();
            kept_.pop_front();
        } else if (streaming_) {
            r = PQgetResult(session_.conn_);
            if (!r) {
                streaming_ = false;
                if (session_.streaming_ == this) session_.streaming_ = nullptr;
                return false;
            }
        } else {
            return false;
        }
        switch (PQresultStatus(r)) {
        case PGRES_SINGLE_TUPLE:
        case PGRES_TUPLES_OK:
            if (PQntuples(r) > 0) {
                current_ = r;
                row_ = 0;
                return true;
            }
            PQclear(r);
            continue;
        case PGRES_COMMAND_OK:
            PQclear(r);
            continue;
        default: {
            // Read what is left of the statement before reporting, so the connection is free.
            while (streaming_) {
                pg_result* rest = PQgetResult(session_.conn_);
                if (!rest) {
                    streaming_ = false;
                    if (session_.streaming_ == this) session_.streaming_ = nullptr;
                } else {
                    PQclear(rest);
                }
            }
            session_.fail(r, fileName_, QStringLiteral("lecture"));
        }
        }
    }
}

bool PgRows::isNull(int col) const {
    return !current_ || PQgetisnull(current_, row_, col);
}

const char* PgRows::value(int col, int& size) const {
    if (!current_ || PQgetisnull(current_, row_, col)) {
        size = 0;
        return nullptr;
    }
    size = PQgetlength(current_, row_, col);
    return PQgetvalue(current_, row_, col);
}

// ---------------------------------------------------------------------------------------------
// Session

PgSession::PgSession(QString conninfo) : conninfo_(std::move(conninfo)) {}

std::shared_ptr<PgSession> PgSession::forConninfo(const QString& conninfo) {
    auto& reg = registry();
    if (auto it = reg.find(conninfo); it != reg.end())
        if (auto s = it->second.lock()) return s;
    std::shared_ptr<PgSession> s(new PgSession(conninfo));
    reg[conninfo] = s;
    return s;
}

PgSession::~PgSession() {
    if (conn_) PQfinish(conn_);
    auto& reg = registry();
    if (auto it = reg.find(conninfo_); it != reg.end() && it->second.expired()) reg.erase(it);
}

bool PgSession::alive() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

void PgSession::connect() {
    if (conn_) PQfinish(conn_);
    statements_.clear();
    catalogReady_ = false;
    conn_ = PQconnectdb(conninfo_.toUtf8().constData());
    if (PQstatus(conn_) != CONNECTION_OK) {
        const QString why = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        PQfinish(conn_);
        conn_ = nullptr;
        throw StoreError(StoreError::Kind::Io,
                         QStringLiteral("Le serveur de données ne répond pas : %1").arg(why));
    }
    ++generation_;
    // A lock another program holds is waited for as long as a SQLite file is, then the whole unit
    // is tried again; dates come and go as ISO text; the texts are UTF-8.
    pg_result* r = PQexec(conn_, QStringLiteral("SET client_encoding='UTF8'; SET DateStyle='ISO, YMD'; "
                                                "SET lock_timeout=%1; SET extra_float_digits=1; "
                                                "SET client_min_messages=warning")
                                     .arg(kBusyWaitMs)
                                     .toUtf8()
                                     .constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r, QString(), QStringLiteral("connexion"));
    PQclear(r);
    // Session locks do not survive a new connection: take again those of the open handles.
    const auto held = locks_;
    locks_.clear();
    for (const auto& [table, counts] : held) {
        for (int i = 0; i < counts.first; ++i)
            tryLock(table, false);
        for (int i = 0; i < counts.second; ++i)
            tryLock(table, true);
    }
}

pg_conn* PgSession::conn() {
    if (alive()) return conn_;
    if (inTransaction_) lost(QString());
    connect();
    return conn_;
}

void PgSession::lost(const QString&) {
    const QString why = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QString();
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    statements_.clear();
    inTransaction_ = false;
    snapshot_ = false;
    // The rows being read came from the old connection: nothing more is read for them.
    if (streaming_) streaming_->streaming_ = false;
    streaming_ = nullptr;
    catalogReady_ = false;
    throw StoreError(StoreError::Kind::Io,
                     why.isEmpty() ? QStringLiteral("Le serveur de données ne répond pas ; les modifications en "
                                                    "cours n'ont pas été enregistrées.")
                                   : QStringLiteral("Le serveur de données ne répond pas (%1) ; les modifications "
                                                    "en cours n'ont pas été enregistrées.")
                                         .arg(why));
}

void PgSession::fail(pg_result* r, const QString& file, const QString& what) {
    const QString state = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    const QString detail = errorText(r, conn_);
    if (r) PQclear(r);
    // An error the server did not number comes from libpq itself: the connection broke (libpq
    // may still call it sound until its next use).
    if (!alive() || state.isEmpty() || state.startsWith(QLatin1String("08")) ||
        state.startsWith(QLatin1String("57P")))
        lost(file);
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
        throw StoreError(
            StoreError::Kind::Busy,
            QStringLiteral("La table \"%1\" est occupée par un autre programme, réessayez dans un instant.")
                .arg(file));
    if (state == QLatin1String("23505"))
        throw StoreError(
            StoreError::Kind::KeyViolation,
            QStringLiteral("Violation de clé : cet enregistrement existe déjà dans la table \"%1\".").arg(file));
    if (state.startsWith(QLatin1String("23")))
        throw StoreError(StoreError::Kind::Constraint,
                         QStringLiteral("Valeur refusée par la table \"%1\" : %2").arg(file, detail));
    if (state == QLatin1String("42P01"))
        throw StoreError(StoreError::Kind::FileMissing,
                         QStringLiteral("La table \"%1\" n'existe pas sur le serveur.").arg(file));
    if (state == QLatin1String("22P02") || state == QLatin1String("22003") || state == QLatin1String("22007") ||
        state == QLatin1String("22008"))
        throw StoreError(StoreError::Kind::InvalidValue,
                         QStringLiteral("Valeur refusée par la table \"%1\" : %2").arg(file, detail));
    if (state == QLatin1String("25006"))
        throw StoreError(StoreError::Kind::ReadOnly,
                         QStringLiteral("La table \"%1\" est en lecture seule.").arg(file));
    throw StoreError(StoreError::Kind::Io, QStringLiteral("Erreur de la table \"%1\" (%2) : %3").arg(file, what, detail));
}

void PgSession::settle() {
    if (streaming_) {
        streaming_->keepRest();
        streaming_ = nullptr;
    }
}

void PgSession::exec(const QString& sql, const QString& fileName) {
    settle();
    pg_result* r = PQexec(conn(), sql.toUtf8().constData());
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail(r, fileName, sql.left(40));
    PQclear(r);
}

QByteArray PgSession::prepared(const QString& sql, const QString& fileName) {
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
    const QByteArray name = "bv" + QByteArray::number(static_cast<qulonglong>(statements_.size() + 1));
    pg_result* r = PQprepare(conn_, name.constData(), sql.toUtf8().constData(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r, fileName, QStringLiteral("préparation"));
    PQclear(r);
    statements_.emplace(sql, name);
    return name;
}

std::unique_ptr<PgRows> PgSession::run(const QString& sql, const PgParams& params, const QString& fileName,
                                       bool guard) {
    settle();
    conn();
    const QByteArray name = prepared(sql, fileName);
    std::vector<const char*> values(params.size(), nullptr);
    std::vector<int> lengths(params.size(), 0);
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i]) {
            values[i] = params[i]->constData();
            lengths[i] = static_cast<int>(params[i]->size());
        }
    auto rows = std::make_unique<PgRows>(*this);
    rows->fileName_ = fileName;
    const QStringView head = QStringView(sql).left(8);
    const bool reading = head.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
    if (reading) {
        if (!PQsendQueryPrepared(conn_, name.constData(), static_cast<int>(params.size()), values.data(),
                                 lengths.data(), nullptr, 0))
            fail(nullptr, fileName, QStringLiteral("lecture"));
        // Whole records come row by row: a view of a million records is never held whole by
        // libpq. A single column (a view's row ids) comes at once, a few bytes a row, without
        // the allocation of a result per row that would cost more than the reading.
        const qsizetype from = sql.indexOf(QLatin1String(" FROM "));
        if (from < 0 || QStringView(sql).mid(7, from - 7).contains(QLatin1Char(','))) PQsetSingleRowMode(conn_);
        rows->streaming_ = true;
        streaming_ = rows.get();
        return rows;
    }
    // A failed write inside a unit must not end the unit: the program may go on after a refusal
    // (a duplicate key in an import), as it does on SQLite. A savepoint keeps the rest; it goes
    // to the server with the statement and its release, in one exchange.
    const bool guarded = inTransaction_ && guard;
    pg_result* r = nullptr;
    if (guarded && PQenterPipelineMode(conn_)) {
        const bool sent =
            PQsendQueryParams(conn_, "SAVEPOINT bv_w", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
            PQsendQueryPrepared(conn_, name.constData(), static_cast<int>(params.size()), values.data(),
                                lengths.data(), nullptr, 0) &&
            PQsendQueryParams(conn_, "RELEASE SAVEPOINT bv_w", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
            PQpipelineSync(conn_);
        // Each statement's result and its end, then the sync.
        pg_result* results[3] = {nullptr, nullptr, nullptr};
        if (sent)
            for (auto& slot : results) {
                slot = PQgetResult(conn_);
                while (pg_result* more = PQgetResult(conn_))
                    PQclear(more);
            }
        bool synced = false;
        if (sent)
            while (pg_result* rest = PQgetResult(conn_)) {
                synced = synced || PQresultStatus(rest) == PGRES_PIPELINE_SYNC;
                PQclear(rest);
                if (synced) break;
            }
        PQexitPipelineMode(conn_);
        PQclear(results[2]);
        r = results[1];
        if (!sent || !synced) {
            PQclear(results[0]);
            PQclear(r);
            fail(nullptr, fileName, QStringLiteral("écriture"));
        }
        if (!results[0] || PQresultStatus(results[0]) != PGRES_COMMAND_OK) {
            // The transaction could not even take the savepoint (given up already): its error.
            PQclear(r);
            fail(results[0], fileName, QStringLiteral("écriture"));
        }
        PQclear(results[0]);
    } else {
        r = PQexecPrepared(conn_, name.constData(), static_cast<int>(params.size()), values.data(), lengths.data(),
                           nullptr, 0);
    }
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        if (guarded && alive()) PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT bv_w; RELEASE SAVEPOINT bv_w"));
        fail(r, fileName, QStringLiteral("écriture"));
    }
    const char* n = PQcmdTuples(r);
    rows->affected_ = (n && *n) ? QByteArray(n).toLongLong() : 0;
    if (st == PGRES_TUPLES_OK && PQntuples(r) > 0) {
        // RETURNING: its rows are read as a stream's would be.
        rows->kept_.push_back(r);
        r = nullptr;
    }
    if (r) PQclear(r);
    return rows;
}

std::optional<QByteArray> PgSession::value(const QString& sql, const PgParams& params, const QString& fileName,
                                           bool guard) {
    auto rows = run(sql, params, fileName, guard);
    std::optional<QByteArray> out;
    if (rows->next()) {
        int n = 0;
        const char* v = rows->value(0, n);
        if (v) out = QByteArray(v, n);
        while (rows->next()) {
        }
    }
    return out;
}

void PgSession::begin() {
    settle();
    conn();
    exec(QStringLiteral("BEGIN"), QString());
    inTransaction_ = true;
    snapshot_ = false;
}

void PgSession::beginSnapshot() {
    settle();
    conn();
    exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), QString());
    inTransaction_ = true;
    snapshot_ = true;
}

void PgSession::commit(const QString& fileNames) {
    if (!inTransaction_) return;
    settle();
    if (!alive()) lost(fileNames);
    pg_result* r = PQexec(conn_, "COMMIT");
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK) {
        inTransaction_ = false;
        snapshot_ = false;
        fail(r, fileNames, QStringLiteral("validation"));
    }
    // A transaction the server had already given up is answered ROLLBACK, not an error.
    const bool committed = QByteArray(PQcmdStatus(r)) == "COMMIT";
    PQclear(r);
    inTransaction_ = false;
    snapshot_ = false;
    if (!committed)
        throw StoreError(StoreError::Kind::General,
                         QStringLiteral("Le serveur de données a annulé le traitement des tables \"%1\" ; "
                                        "aucune modification n'a été enregistrée.")
                             .arg(fileNames));
}

void PgSession::rollback() noexcept {
    if (!inTransaction_) return;
    inTransaction_ = false;
    snapshot_ = false;
    if (streaming_) {
        streaming_->keepRest();
        streaming_ = nullptr;
    }
    if (alive()) PQclear(PQexec(conn_, "ROLLBACK"));
}

namespace {

QString lockStatement(bool take, bool exclusive) {
    return QStringLiteral("SELECT pg_%1advisory_%2%3(1112951378, hashtext(current_schema() || '.' || $1))")
        .arg(take ? QStringLiteral("try_") : QString(), take ? QStringLiteral("lock") : QStringLiteral("unlock"),
             exclusive ? QString() : QStringLiteral("_shared"));
}

} // namespace

bool PgSession::tryLock(const QString& table, bool exclusive) {
    const auto v = value(lockStatement(true, exclusive), PgParams{table.toUtf8()}, table);
    if (!v || *v != "t") return false;
    auto& counts = locks_[table];
    ++(exclusive ? counts.second : counts.first);
    return true;
}

void PgSession::unlock(const QString& table, bool exclusive) noexcept {
    auto it = locks_.find(table);
    if (it == locks_.end()) return;
    int& count = exclusive ? it->second.second : it->second.first;
    if (count == 0) return;
    --count;
    if (it->second.first == 0 && it->second.second == 0) locks_.erase(it);
    if (!alive()) return; // gone with the connection
    try {
        value(lockStatement(false, exclusive), PgParams{table.toUtf8()}, table);
    } catch (...) {
    }
}

void PgSession::ensureCatalog() {
    conn();
    if (catalogReady_) return;
    if (inTransaction_) return; // made by the first use outside a transaction
    // A workstation's role may only read and write the tables: a catalog already up to date is
    // left alone, without asking for the rights to change it.
    {
        pg_result* r = PQexec(conn_, "SELECT (SELECT max(version) FROM bv_schema), to_regprocedure('bv_upper(text)') IS NOT NULL");
        const bool ready = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 &&
                           QByteArray(PQgetvalue(r, 0, 0)).toInt() == static_cast<int>(catalogSteps().size()) &&
                           QByteArray(PQgetvalue(r, 0, 1)) == "t";
        PQclear(r);
        if (ready) {
            catalogReady_ = true;
            return;
        }
        if (!alive()) lost(QString());
    }
    // Two programs starting on a new server make the catalog one after the other.
    exec(QStringLiteral("BEGIN"), QString());
    try {
        exec(QStringLiteral("SELECT pg_advisory_xact_lock(1112951378, hashtext(current_schema()))"), QString());
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS bv_schema (version integer NOT NULL)"), QString());
        auto v = value(QStringLiteral("SELECT max(version) FROM bv_schema"), {}, QString());
        int version = v ? v->toInt() : 0;
        const auto& steps = catalogSteps();
        for (size_t i = static_cast<size_t>(version); i < steps.size(); ++i)
            for (const char* sql : steps[i])
                exec(QString::fromUtf8(sql), QString());
        // Upper case as the program writes it, also for accented letters, where the server knows
        // Unicode's rules.
        const bool icu = value(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname='und-x-icu'"), {},
                               QString())
                             .has_value();
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION bv_upper(text) RETURNS text LANGUAGE sql IMMUTABLE "
                            "STRICT PARALLEL SAFE AS $$ SELECT upper($1%1) $$")
                 .arg(icu ? QStringLiteral(" COLLATE \"und-x-icu\"") : QString()),
             QString());
        if (version < static_cast<int>(steps.size())) {
            exec(QStringLiteral("DELETE FROM bv_schema"), QString());
            exec(QStringLiteral("INSERT INTO bv_schema VALUES (%1)").arg(steps.size()), QString());
        }
        exec(QStringLiteral("COMMIT"), QString());
    } catch (...) {
        if (alive()) PQclear(PQexec(conn_, "ROLLBACK"));
        throw;
    }
    catalogReady_ = true;
}

// ---------------------------------------------------------------------------------------------
// SQL for the server

QString pgTableName(const QString& fileName) {
    QString n = fileName.toLower();
    if (n.endsWith(QLatin1String(".db"))) n.chop(3);
    return n;
}

namespace {

// Appends NULLS FIRST to every term of an ORDER BY list: SQLite sorts no value first, PostgreSQL
// last. The row id never is null and is left alone.
QString nullsFirst(const QString& list, const QString& rowidColumn) {
    QStringList terms;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= list.size(); ++i) {
        if (i < list.size()) {
            const QChar c = list[i];
            if (c == QLatin1Char('(')) ++depth;
            if (c == QLatin1Char(')')) --depth;
            if (c != QLatin1Char(',') || depth > 0) continue;
        }
        terms << list.mid(start, i - start).trimmed();
        start = i + 1;
    }
    for (QString& t : terms)
        if (t != rowidColumn && !t.endsWith(QLatin1String(" NULLS FIRST"))) t += QStringLiteral(" NULLS FIRST");
    return terms.join(QLatin1Char(','));
}

} // namespace

QString pgStatement(const QString& sql, const QString& table, const QString& rowidColumn, bool forUpdate) {
    const QString tableName = quoteIdentifier(table);
    QString out;
    out.reserve(sql.size() + 32);
    int nextParam = 1;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (sqltext::isQuote(c)) {
            const qsizetype j = sqltext::quotedEnd(sql, i);
            out += QStringView(sql).mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('?')) {
            qsizetype j = i + 1;
            while (j < n && sql[j].isDigit())
                ++j;
            int number = nextParam;
            if (j > i + 1) number = QStringView(sql).mid(i + 1, j - i - 1).toInt();
            nextParam = std::max(nextParam, number + 1);
            out += QLatin1Char('$') + QString::number(number);
            i = j;
            continue;
        }
        if (sqltext::identifierChar(c)) {
            qsizetype j = i;
            while (j < n && sqltext::identifierChar(sql[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            const bool qualified = i > 0 && sql[i - 1] == QLatin1Char('.');
            if (!qualified && word.compare(QLatin1String("records"), Qt::CaseInsensitive) == 0)
                out += tableName;
            else if (!qualified && word.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
                out += rowidColumn;
            else if (word.compare(QLatin1String("IS"), Qt::CaseSensitive) == 0) {
                // "x IS ?": the same value, nulls included.
                qsizetype k = j;
                while (k < n && sql[k] == QLatin1Char(' '))
                    ++k;
                out += (k < n && sql[k] == QLatin1Char('?')) ? QStringLiteral("IS NOT DISTINCT FROM") : word.toString();
            } else
                out += word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    // LIKE as on SQLite: no escape character, so a backslash is a character like any other.
    static const QRegularExpression like(QStringLiteral("LIKE (\\$\\d+|bv_upper\\(\\$\\d+\\))"));
    out.replace(like, QStringLiteral("LIKE \\1 ESCAPE ''"));
    const qsizetype order = out.lastIndexOf(QLatin1String(" ORDER BY "));
    if (order >= 0) {
        qsizetype end = out.indexOf(QLatin1String(" LIMIT "), order);
        if (end < 0) end = out.size();
        const QString list = out.mid(order + 10, end - order - 10);
        out = out.left(order + 10) + nullsFirst(list, rowidColumn) + out.mid(end);
    }
    if (out.startsWith(QLatin1String("INSERT INTO "), Qt::CaseInsensitive))
        out += QStringLiteral(" RETURNING ") + rowidColumn;
    if (forUpdate && out.startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive) && order < 0 &&
        out.contains(QStringLiteral("WHERE %1=$1").arg(rowidColumn)) && !out.contains(QLatin1String(" IN (")))
        out += QStringLiteral(" FOR UPDATE");
    return out;
}

} // namespace store
