#pragma once

#include "bench/support/DossierBench.h"
#include "core/data/TablesBramvale.h"
#include "core/store/Serveur.h"
#include "core/store/TableCopy.h"
#include "core/store/TableFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// The PostgreSQL server of a benchmark run, set up as a store would run its own: durable commits
// (fsync and synchronous commit on, full pages written), only a Unix socket inside its folder.
// BRAMVALE_BENCH_PG names a folder where the server is kept between runs (made there the first
// time, started if it is not running, left running at the end), so a large folder is copied to it
// once; without it the server lives in a temporary folder for the run only.
class ServeurBench {
public:
    static ServeurBench& instance() {
        static ServeurBench s;
        return s;
    }
    ServeurBench(const ServeurBench&) = delete;
    ServeurBench& operator=(const ServeurBench&) = delete;

    ~ServeurBench() {
        if (garde_) {
            // The kept server keeps only the copies that a later run can use again.
            for (const QString& schema : jetables_) {
                try {
                    sql(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
                } catch (const std::exception&) {
                    // Dropped at the next run's copy under the same name, or by hand.
                }
            }
            return;
        }
        try {
            lance("pg_ctl", {QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("fast"),
                             QStringLiteral("-w"), QStringLiteral("stop")});
        } catch (const std::exception&) {
            // Stopped already: the folder goes all the same.
        }
        QDir(dossier_).removeRecursively();
    }

    const QString& dossier() const { return dossier_; }

    // The connection string of the server, its tables in schema when one is given.
    QString conninfo(const QString& schema = {}) const {
        QString c = QStringLiteral("host='%1' port=5432 dbname=postgres user=postgres").arg(dossier_);
        if (!schema.isEmpty()) c += QStringLiteral(" options='-c search_path=%1'").arg(schema);
        return c;
    }

    // Runs SQL on the server outside any data folder (schemas, maintenance).
    void sql(const QString& texte) const {
        PGconn* c = PQconnectdb(conninfo().toUtf8().constData());
        if (PQstatus(c) != CONNECTION_OK) {
            const std::string err = PQerrorMessage(c);
            PQfinish(c);
            throw std::runtime_error("benchmark server: " + err);
        }
        PQclear(PQexec(c, "SET client_min_messages=warning"));
        PGresult* r = PQexec(c, texte.toUtf8().constData());
        const auto st = PQresultStatus(r);
        const std::string err = PQresultErrorMessage(r);
        PQclear(r);
        PQfinish(c);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            throw std::runtime_error("benchmark server: " + err + " in " + texte.left(80).toStdString());
    }

    // A single text value of a query's first row, empty when none.
    QString valeur(const QString& texte) const {
        PGconn* c = PQconnectdb(conninfo().toUtf8().constData());
        PGresult* r = PQexec(c, texte.toUtf8().constData());
        QString v;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            v = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        PQfinish(c);
        return v;
    }

    // A schema that holds data written by the run, dropped at its end.
    void jetteALaFin(const QString& schema) { jetables_ << schema; }

private:
    ServeurBench() {
        const QString garde = qEnvironmentVariable("BRAMVALE_BENCH_PG");
        garde_ = !garde.isEmpty();
        if (garde_) {
            dossier_ = QDir(garde).absolutePath();
        } else {
            // Under /tmp itself: the socket's path must stay short, and the user "postgres" must
            // reach it.
            QTemporaryDir tmp(QStringLiteral("/tmp/bv-bench-pg-XXXXXX"));
            if (!tmp.isValid()) throw std::runtime_error("cannot create a folder under /tmp");
            tmp.setAutoRemove(false);
            dossier_ = tmp.path();
        }
        QElapsedTimer t;
        t.start();
        if (!QFile::exists(data() + QStringLiteral("/PG_VERSION"))) cree();
        if (!enMarche()) demarre();
        std::fprintf(stderr, "Serveur PostgreSQL : %s (%lld ms)\n", qPrintable(dossier_),
                     static_cast<long long>(t.elapsed()));
    }

    QString data() const { return dossier_ + QStringLiteral("/data"); }

    static QString binaires() {
        const QDir base(QStringLiteral("/usr/lib/postgresql"));
        QStringList versions = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
        for (const QString& v : versions)
            if (QFile::exists(base.filePath(v + QStringLiteral("/bin/initdb"))))
                return base.filePath(v + QStringLiteral("/bin"));
        throw std::runtime_error("no PostgreSQL server programs under /usr/lib/postgresql");
    }

    // Runs a server program, as the user "postgres" when we are root (initdb refuses root).
    static int lance(const char* programme, const QStringList& arguments, bool echecPermis = false) {
        const QString exe = binaires() + QLatin1Char('/') + QLatin1String(programme);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (::geteuid() == 0)
            p.start(QStringLiteral("runuser"),
                    QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), exe} +
                        arguments);
        else
            p.start(exe, arguments);
        if (!p.waitForStarted(30000) || !p.waitForFinished(300000))
            throw std::runtime_error(exe.toStdString() + " did not run");
        const int code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        if (code != 0 && !echecPermis)
            throw std::runtime_error(exe.toStdString() + " failed: " + p.readAll().toStdString());
        return code;
    }

    bool enMarche() const {
        return lance("pg_ctl", {QStringLiteral("-D"), data(), QStringLiteral("status")}, true) == 0;
    }

    void demarre() const {
        lance("pg_ctl",
              {QStringLiteral("-D"), data(), QStringLiteral("-l"), dossier_ + QStringLiteral("/serveur.log"),
               QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("120"), QStringLiteral("start")});
    }

    void cree() const {
        if (!QDir().mkpath(dossier_)) throw std::runtime_error("cannot create " + dossier_.toStdString());
        const QByteArray chemin = QFile::encodeName(dossier_);
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("postgres");
            if (!pw) throw std::runtime_error("the user postgres does not exist: run scripts/setup-deps");
            if (::chown(chemin.constData(), pw->pw_uid, pw->pw_gid) != 0)
                throw std::runtime_error("cannot give " + dossier_.toStdString() + " to postgres");
        }
        ::chmod(chemin.constData(), 0700);
        lance("initdb",
              {QStringLiteral("-D"), data(), QStringLiteral("-U"), QStringLiteral("postgres"),
               QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
               QStringLiteral("--locale=C"), QStringLiteral("--no-instructions")});
        QFile conf(data() + QStringLiteral("/postgresql.conf"));
        if (!conf.open(QIODevice::Append)) throw std::runtime_error("cannot complete postgresql.conf");
        // Durable as a store's server must be: every commit reaches the disk before it returns.
        conf.write(QStringLiteral("\nlisten_addresses = ''\n"
                                  "unix_socket_directories = '%1'\n"
                                  "port = 5432\n"
                                  "max_connections = 50\n"
                                  "shared_buffers = 256MB\n"
                                  "fsync = on\n"
                                  "synchronous_commit = on\n"
                                  "full_page_writes = on\n"
                                  "max_wal_size = 4GB\n")
                       .arg(dossier_)
                       .toUtf8());
    }

    QString dossier_;
    bool garde_ = false;
    QStringList jetables_;
};

// A data folder of the benchmark on the server: its own folder for the files that stay in a
// folder (templates, pictures), its tables in a schema of the benchmark server, copied from a
// SQLite data folder.
struct DossierServeur {
    QString dossier;  // declared on the server
    QString conninfo; // of its schema
    QString schema;
};

// The files of the folder that are not table files, into another folder.
inline void copieHorsTables(const QString& source, const QString& cible) {
    QSet<QString> tablesFichiers;
    for (const auto& def : tables::all())
        tablesFichiers.insert(QFileInfo(store::TableFile::find(source, def.fileName)).fileName().toLower());
    const QDir depart(source);
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QString nom = QFileInfo(chemin).fileName().toLower();
        if (tablesFichiers.contains(nom) || nom.endsWith(QLatin1String(".lck")) ||
            nom.endsWith(QLatin1String("-journal")))
            continue;
        const QString copie = QDir(cible).filePath(depart.relativeFilePath(chemin));
        QDir().mkpath(QFileInfo(copie).absolutePath());
        if (!QFile::copy(chemin, copie)) throw std::runtime_error("cannot copy " + chemin.toStdString());
    }
}

// The SQLite folder source on the benchmark server. A folder only read keeps its schema on a kept
// server (named after the source folder) and is copied again only when its record counts no
// longer match; a folder written to (ecrit) gets a fresh schema, dropped at the end of the run.
inline DossierServeur surServeur(const QString& source, bool ecrit) {
    ServeurBench& s = ServeurBench::instance();
    const QString empreinte = QString::fromLatin1(
        QCryptographicHash::hash(QDir(source).absolutePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(12));
    DossierServeur d;
    d.schema = (ecrit ? QStringLiteral("bench_w_") : QStringLiteral("bench_r_")) + empreinte;
    d.conninfo = s.conninfo(d.schema);
    static std::vector<std::unique_ptr<QTemporaryDir>> dossiers;
    dossiers.push_back(std::make_unique<QTemporaryDir>());
    d.dossier = dossiers.back()->path();
    copieHorsTables(source, d.dossier);
    store::Serveur::declare(d.dossier, d.conninfo);

    const auto* article = tables::byHandle(QStringLiteral("TableArticle"));
    const auto* historique = tables::byHandle(QStringLiteral("TableHistorique"));
    // BRAMVALE_BENCH_PG_JOURNAL=1: from here on the server logs every statement it receives with
    // its duration (in serveur.log of its folder), to count the round trips of a measure and see
    // where its time goes; otherwise none.
    const bool journal = qEnvironmentVariable("BRAMVALE_BENCH_PG_JOURNAL") == QLatin1String("1");
    const auto journalise = [&] {
        s.sql(journal ? QStringLiteral("ALTER SYSTEM SET log_min_duration_statement=0")
                      : QStringLiteral("ALTER SYSTEM RESET log_min_duration_statement"));
        s.sql(QStringLiteral("SELECT pg_reload_conf()"));
    };
    bool pret = false;
    if (!ecrit &&
        !s.valeur(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname='%1'").arg(d.schema)).isEmpty())
        pret = store::TableCopy::recordCount(d.dossier, *article) ==
                   store::TableCopy::recordCount(source, *article) &&
               store::TableCopy::recordCount(d.dossier, *historique) ==
                   store::TableCopy::recordCount(source, *historique);
    if (ecrit) s.jetteALaFin(d.schema);
    if (pret) {
        journalise();
        return d;
    }

    QElapsedTimer t;
    t.start();
    s.sql(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1").arg(d.schema));
    store::TableCopy::Options options;
    options.replace = true;
    store::TableCopy::copy(source, d.dossier, tables::all(), options);
    // As the server's own maintenance leaves a table some time after a bulk load: statistics for
    // the planner, the visibility map for index-only scans. Then a checkpoint, so the load's
    // writes are not flushed during the measures.
    QStringList noms;
    for (const auto& def : tables::all()) {
        QString n = def.fileName.toLower();
        if (n.endsWith(QLatin1String(".db"))) n.chop(3);
        noms << d.schema + QLatin1Char('.') + n;
    }
    s.sql(QStringLiteral("VACUUM (ANALYZE) %1").arg(noms.join(QLatin1Char(','))));
    s.sql(QStringLiteral("CHECKPOINT"));
    journalise();
    std::fprintf(stderr, "Tables copiées sur le serveur (schéma %s) en %lld s\n", qPrintable(d.schema),
                 static_cast<long long>(t.elapsed() / 1000));
    return d;
}

// The floor on the server: one libpq connection running plain prepared statements, over the
// same Unix socket as the store's.
class PlancherPg {
public:
    explicit PlancherPg(const QString& conninfo) : c_(PQconnectdb(conninfo.toUtf8().constData())) {
        if (PQstatus(c_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c_));
        exec("SET client_encoding='UTF8'");
    }
    ~PlancherPg() { PQfinish(c_); }
    PlancherPg(const PlancherPg&) = delete;
    PlancherPg& operator=(const PlancherPg&) = delete;

    void exec(const char* sql) {
        PGresult* r = PQexec(c_, sql);
        verifie(r, sql);
        PQclear(r);
    }
    // Prepares a statement under a name of its own and returns the name.
    std::string prepare(const QString& sql) {
        std::string nom = "p";
        nom += std::to_string(++n_);
        PGresult* r = PQprepare(c_, nom.c_str(), sql.toUtf8().constData(), 0, nullptr);
        verifie(r, sql.toUtf8().constData());
        PQclear(r);
        return nom;
    }
    // Runs a prepared statement with text parameters; the whole result, to PQclear.
    PGresult* run(const std::string& nom, const std::vector<const char*>& params) {
        PGresult* r = PQexecPrepared(c_, nom.c_str(), static_cast<int>(params.size()), params.data(), nullptr,
                                     nullptr, 0);
        verifie(r, nom.c_str());
        return r;
    }
    void runClear(const std::string& nom, const std::vector<const char*>& params) {
        PQclear(run(nom, params));
    }
    // Sends a prepared statement whose rows come one at a time (PQgetResult until null).
    void send(const std::string& nom, const std::vector<const char*>& params) {
        if (!PQsendQueryPrepared(c_, nom.c_str(), static_cast<int>(params.size()), params.data(), nullptr,
                                 nullptr, 0))
            throw std::runtime_error(PQerrorMessage(c_));
        PQsetSingleRowMode(c_);
    }
    PGconn* conn() { return c_; }

private:
    void verifie(PGresult* r, const char* quoi) {
        const auto st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            const std::string err = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(std::string(quoi) + ": " + err);
        }
    }
    PGconn* c_;
    int n_ = 0;
};

} // namespace bench
