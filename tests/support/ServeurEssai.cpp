/*
 * Creates, starts, stops and removes a PostgreSQL server kept in one folder, reachable only
 * through a Unix socket there, and gives each test data folder a fresh schema on it. ServeurPg
 * owns a server for its lifetime, while its static cree, detruit and conninfo work on any folder,
 * as pg_essai uses them. Every server program goes through serveur, which throws
 * std::runtime_error with the program's output on failure. placeSurServeur and oublieServeur
 * declare a folder to store::Serveur and mirror the pairing in an environment variable, from which
 * reprendServeurs restores it in child programs.
 */
#include "tests/support/ServeurEssai.h"

#include "core/store/Serveur.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace essai {
namespace {

// The folder of the newest PostgreSQL server programs the set-up installed.
QString binaires() {
    // Computed once per process: the version folders are sorted as numbers, descending, so 16
    // comes before 9.6 where a text sort would reverse them; the first one holding initdb wins.
    static const QString dir = [] {
        const QDir base(QStringLiteral("/usr/lib/postgresql"));
        QStringList versions = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
        for (const QString& v : versions)
            if (QFile::exists(base.filePath(v + QStringLiteral("/bin/initdb"))))
                return base.filePath(v + QStringLiteral("/bin"));
        return QString();
    }();
    // The throw sits outside the cached lambda, so a missing install fails every call, not only
    // the first.
    if (dir.isEmpty()) throw std::runtime_error("no PostgreSQL server programs under /usr/lib/postgresql");
    return dir;
}

bool root() {
    return ::geteuid() == 0;
}

[[noreturn]] void echec(const QString& quoi) {
    throw std::runtime_error(quoi.toStdString());
}

// Runs one of the server programs as the user "postgres" when we are root; its words on failure.
void serveur(const char* programme, const QStringList& arguments) {
    const QString exe = binaires() + QLatin1Char('/') + QLatin1String(programme);
    QProcess p;
    // Output and errors are merged so that readAll in the failure message carries both.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // As root, runuser drops to postgres, since initdb and pg_ctl refuse to run as root.
    if (root())
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), exe} +
                    arguments);
    else
        p.start(exe, arguments);
    if (!p.waitForStarted(30000)) echec(QStringLiteral("%1: %2").arg(exe, p.errorString()));
    // A hung program is killed and reaped before the throw, so no child process is left running.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        echec(QStringLiteral("%1 did not end in time").arg(exe));
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        echec(QStringLiteral("%1 %2 failed: %3")
                  .arg(exe, arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll())));
}

// The server's log, for a start that failed.
QString journal(const QString& dossier) {
    QFile f(dossier + QStringLiteral("/serveur.log"));
    // Only the last 4000 bytes, which keeps the failure message bounded; empty when there is no
    // log.
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(4000)) : QString();
}

// The folder belongs to the user the server runs as; nobody else may look in it.
void donneAuServeur(const QString& dossier) {
    if (!QDir().mkpath(dossier)) echec(QStringLiteral("cannot create %1").arg(dossier));
    const QByteArray chemin = QFile::encodeName(dossier);
    // Only root can hand the folder to postgres; otherwise the current user runs the server and
    // already owns the folder.
    if (root()) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw) echec(QStringLiteral("the user postgres does not exist: run scripts/setup-deps"));
        if (::chown(chemin.constData(), pw->pw_uid, pw->pw_gid) != 0)
            echec(QStringLiteral("cannot give %1 to postgres").arg(dossier));
    }
    ::chmod(chemin.constData(), 0700);
}

// The cluster lives in a data subfolder, leaving the log and the socket beside it.
QString data(const QString& dossier) {
    return dossier + QStringLiteral("/data");
}

void demarreDans(const QString& dossier) {
    try {
        serveur("pg_ctl", {QStringLiteral("-D"), data(dossier), QStringLiteral("-l"),
                           dossier + QStringLiteral("/serveur.log"), QStringLiteral("-w"),
                           QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")});
    } catch (const std::runtime_error& e) {
        // The log tail is appended to pg_ctl's output, since the server writes its reasons to the
        // log given with -l.
        echec(QString::fromStdString(e.what()) + QLatin1Char('\n') + journal(dossier));
    }
}

void arreteDans(const QString& dossier) {
    // Immediate mode stops without a clean shutdown, and -w waits until the server is gone.
    serveur("pg_ctl", {QStringLiteral("-D"), data(dossier), QStringLiteral("-m"), QStringLiteral("immediate"),
                       QStringLiteral("-w"), QStringLiteral("stop")});
}

// A value inside a libpq connection string.
QString cite(const QString& v) {
    // Backslashes are doubled before quotes are escaped, so the added escapes are not doubled
    // again: /tmp/a'b becomes '/tmp/a\'b'.
    QString s = v;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

constexpr const char* kEnfants = "BRAMVALE_ESSAI_SERVEURS";

// The folders placed on a server, for the children: one "folder<TAB>conninfo" a line.
QStringList placements() {
    // Child processes inherit this variable, which is how the placements reach them.
    return qEnvironmentVariable(kEnfants).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void retiens(const QString& folder, const QString& conninfo) {
    const QStringList avant = placements();
    // With nothing to remove and nothing to add, the variable is left untouched.
    if (avant.isEmpty() && conninfo.isEmpty()) return;
    QStringList l;
    // Any earlier line for the folder is dropped, so a folder is listed at most once; an empty
    // conninfo only removes it.
    for (const QString& p : avant)
        if (p.section(QLatin1Char('\t'), 0, 0) != folder) l << p;
    if (!conninfo.isEmpty()) l << folder + QLatin1Char('\t') + conninfo;
    qputenv(kEnfants, l.join(QLatin1Char('\n')).toLocal8Bit());
}

} // namespace

ServeurPg::ServeurPg() {
    // Under /tmp itself: the socket's path must stay short, and the user "postgres" must reach it.
    QTemporaryDir tmp(QStringLiteral("/tmp/bv-pg-XXXXXX"));
    if (!tmp.isValid()) echec(QStringLiteral("cannot create a folder under /tmp"));
    // The folder outlives tmp; the destructor removes it after stopping the server.
    tmp.setAutoRemove(false);
    dossier_ = tmp.path();
    try {
        cree(dossier_);
    } catch (...) {
        QDir(dossier_).removeRecursively();
        throw;
    }
    enMarche_ = true;
}

ServeurPg::~ServeurPg() {
    try {
        // The destructor must not throw, so a failed stop is caught, and the stop is skipped once
        // arrete has run.
        if (enMarche_) arreteDans(dossier_);
    } catch (const std::exception&) {
        // Gone already: the folder goes all the same.
    }
    QDir(dossier_).removeRecursively();
}

// enMarche_ follows arrete and demarre, so the destructor only stops a server it believes is
// running.
void ServeurPg::arrete() {
    arreteDans(dossier_);
    enMarche_ = false;
}

void ServeurPg::demarre() {
    demarreDans(dossier_);
    enMarche_ = true;
}

// The order matters: postgres must own the folder before initdb writes there, and the settings
// must be appended before the first start reads them.
void ServeurPg::cree(const QString& dossier) {
    donneAuServeur(dossier);
    // Trust authentication for the superuser postgres means connections need no password;
    // --no-sync skips flushing the new files to disk.
    serveur("initdb",
            {QStringLiteral("-D"), data(dossier), QStringLiteral("-U"), QStringLiteral("postgres"),
             QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
             QStringLiteral("--locale=C"), QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")});
    QFile conf(data(dossier) + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append)) echec(QStringLiteral("cannot complete %1").arg(conf.fileName()));
    // Only the socket in the folder, never a TCP port; room for every test and child program of a
    // parallel run; no fsync, which would only slow the tests down.
    conf.write(QStringLiteral("\nlisten_addresses = ''\n"
                              "unix_socket_directories = %1\n"
                              "port = 5432\n"
                              "max_connections = 400\n"
                              "shared_buffers = 32MB\n"
                              "fsync = off\n"
                              "full_page_writes = off\n")
                   .arg(cite(dossier))
                   .toUtf8());
    conf.close();
    demarreDans(dossier);
}

void ServeurPg::detruit(const QString& dossier) {
    // Without PG_VERSION there is no cluster, so the folder, if any, is removed without calling
    // pg_ctl.
    if (!QFile::exists(data(dossier) + QStringLiteral("/PG_VERSION"))) {
        QDir(dossier).removeRecursively();
        return;
    }
    try {
        arreteDans(dossier);
    } catch (const std::runtime_error&) {
        // Not running: a run that ended without its cleanup left the folder.
    }
    QDir(dossier).removeRecursively();
}

QString ServeurPg::conninfo(const QString& dossier, const QString& schema) {
    // The host is the quoted socket folder. A schema essai_12_0_00a1b2c3 adds options='-c
    // search_path=essai_12_0_00a1b2c3', so unqualified table names resolve inside it.
    QString c = QStringLiteral("host=%1 port=5432 dbname=postgres user=postgres").arg(cite(dossier));
    if (!schema.isEmpty()) c += QStringLiteral(" options='-c search_path=%1'").arg(schema);
    return c;
}

QString ServeurPg::nouveauSchema(const QString& dossier) {
    // Shared by every thread of the process; the atomic fetch-and-add still gives each call its
    // own number.
    static QAtomicInt compteur;
    PGconn* c = PQconnectdb(conninfo(dossier, {}).toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        const QString err = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        echec(QStringLiteral("cannot reach the test server in %1: %2").arg(dossier, err));
    }
    // The process, a count and chance: unique among the processes of a run, and a name taken by
    // an earlier process of the same number is tried again.
    for (int essai = 0; essai < 5; ++essai) {
        // For example essai_4242_0_00a1b2c3: the process id, the counter, then the random value as
        // eight zero-padded hex digits.
        const QString nom = QStringLiteral("essai_%1_%2_%3")
                                .arg(::getpid())
                                .arg(compteur.fetchAndAddRelaxed(1))
                                .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        // Any failure, not only a taken name, costs one of the five tries; the connection is
        // closed on every way out.
        PGresult* r = PQexec(c, ("CREATE SCHEMA " + nom.toStdString()).c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (ok) {
            PQfinish(c);
            return conninfo(dossier, nom);
        }
    }
    // After five failures, the error of the last attempt is the one reported.
    const QString err = QString::fromUtf8(PQerrorMessage(c));
    PQfinish(c);
    echec(QStringLiteral("cannot create a schema on the test server: %1").arg(err));
}

bool surServeur() {
    // The engine is chosen through the environment; any value other than postgres leaves folders
    // off the server.
    return qEnvironmentVariable("BRAMVALE_ENGINE") == QLatin1String("postgres");
}

QString schemaPartage() {
    // Names the folder of the run's shared server; each call makes a new schema on it.
    const QString dossier = qEnvironmentVariable("BRAMVALE_PG_ESSAI");
    if (dossier.isEmpty())
        echec(QStringLiteral("BRAMVALE_PG_ESSAI names no test server: run the tests of the server engine "
                             "through ctest, whose fixture pgserver starts it"));
    return ServeurPg::nouveauSchema(dossier);
}

QString placeSurServeur(const QString& folder) {
    // Off the server engine, nothing is declared and an empty conninfo is returned.
    if (!surServeur()) return {};
    const QString c = schemaPartage();
    // Declared to the store for this process, then remembered in the environment for the children
    // it starts.
    store::Serveur::declare(folder, c);
    retiens(folder, c);
    return c;
}

void oublieServeur(const QString& folder) {
    // Only a folder on a server is undeclared, but retiens with an empty conninfo drops its line
    // either way.
    if (store::Serveur::onServer(folder)) store::Serveur::declare(folder, {});
    retiens(folder, {});
}

void reprendServeurs() {
    // Declares, in this process, every folder listed by a parent, splitting each line at its first
    // tab into folder and conninfo.
    for (const QString& p : placements())
        store::Serveur::declare(p.section(QLatin1Char('\t'), 0, 0), p.section(QLatin1Char('\t'), 1));
}

} // namespace essai
