// The stock rules on a large data folder, on both engines side by side: 10,000 whole exits, each
// one durable unit over the article and history tables, each engine beside its floor (plain
// prepared statements doing the same reads and writes: SQLite over the same attached files,
// PostgreSQL through libpq on the same server over its Unix socket); the price walk over every
// article; a history walk with the group totals.
//
// BRAMVALE_BENCH_DIR names a folder made by "bramvale-data create DIR --articles 100000
// --history 1000000", which the run copies first and leaves as it was; without it one is made
// once in a temporary folder. The server's tables are copied from that folder before any measure
// writes into it, into a schema of the benchmark server (bench/support/ServeurBench.h), unless
// BRAMVALE_BENCH_MOTEUR=sqlite leaves the server out. The exits take stock from one article, which
// is given enough stock first.
#include "bench/support/DossierBench.h"
#include "bench/support/Plancher.h"
#include "bench/support/ServeurBench.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/store/Serveur.h"
#include "core/store/TableFile.h"
#include "shared/Regional.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// BRAMVALE_BENCH_SORTIES runs fewer exits, to look at one closely.
const int kSorties = qEnvironmentVariableIsSet("BRAMVALE_BENCH_SORTIES")
                         ? qEnvironmentVariableIntValue("BRAMVALE_BENCH_SORTIES")
                         : 10000;

enum class Moteur { Sqlite, Pg };

QString dossier() {
    return bench::dossierVolumeCopie(100000, 1000000);
}

const bench::DossierServeur& dossierPg() {
    static const bench::DossierServeur d = bench::surServeur(dossier(), true);
    return d;
}

// A program folder pointing at the data folder (and, on the server engine, at the server, as a
// workstation's "Config.ini" does), and a connection file of its own.
TDataModuleBramVale& module(Moteur m) {
    static QTemporaryDir programmes[2];
    static std::unique_ptr<TDataModuleBramVale> modules[2];
    const int i = m == Moteur::Pg ? 1 : 0;
    if (!modules[i]) {
        const QString& programme = programmes[i].path();
        qputenv("XDG_CONFIG_HOME", (programme + QStringLiteral("/config")).toLocal8Bit());
        const QString donnees = m == Moteur::Pg ? dossierPg().dossier : dossier();
        QByteArray config = ("[DIRECTORY]\r\nDataSource=" + donnees + "\r\n").toLocal8Bit();
        if (m == Moteur::Pg) {
            config += ("Serveur=" + dossierPg().conninfo + "\r\n").toLocal8Bit();
            store::Serveur::declare(donnees, dossierPg().conninfo);
        }
        QFile f(programme + QStringLiteral("/Config.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(config);
        f.close();
        modules[i] = std::make_unique<TDataModuleBramVale>(programme);
    }
    return *modules[i];
}

// False, with the reason given to the benchmark, when the module is not on the engine asked.
bool pret(benchmark::State& state, Moteur m, TDataModuleBramVale& dm) {
    const bool serveur = store::Serveur::onServer(dm.dossierDonnees());
    if (serveur != (m == Moteur::Pg)) {
        state.SkipWithError("the data module is not on the engine measured");
        return false;
    }
    if (!dm.erreurOuverture().isEmpty()) {
        state.SkipWithError(qPrintable(dm.erreurOuverture()));
        return false;
    }
    return true;
}

void stockSuffisant(TDataModuleBramVale& dm) {
    dm.TableArticle.first();
    dm.TableArticle.edit();
    dm.TableArticle.field(QStringLiteral("QUANTITE")).setAsFloat(1e6);
    dm.TableArticle.post();
}

void BM_Regles_Sorties10000(benchmark::State& state, Moteur m) {
    TDataModuleBramVale& dm = module(m);
    if (!pret(state, m, dm)) return;
    stockSuffisant(dm);
    for (auto _ : state) {
        for (int i = 0; i < kSorties; ++i) {
            dm.MouvementSortie(QStringLiteral("1"), false, TDataModuleBramVale::ModeImputationChoisie);
        }
    }
    state.counters["sorties/s"] = benchmark::Counter(kSorties, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Regles_Sorties10000, sqlite, Moteur::Sqlite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The same writes as plain statements, in one durable transaction over both files per exit, as
// a whole exit makes them: the article's quantity and date, then the history record.
void BM_Plancher_Sorties10000(benchmark::State& state) {
    const auto* art = tables::byHandle(QStringLiteral("TableArticle"));
    const auto* hist = tables::byHandle(QStringLiteral("TableHistorique"));
    bench::PlancherUnite unite(QDir(dossier()).filePath(QStringLiteral(".plancher-unites")),
                               {store::TableFile::find(dossier(), art->fileName),
                                store::TableFile::find(dossier(), hist->fileName)});
    sqlite3_stmt* maj =
        unite.prepare(QStringLiteral("UPDATE t0.records SET QUANTITE=QUANTITE-?, DATE_SORTIE=? WHERE "
                                     "rowid=(SELECT min(rowid) FROM t0.records)"));
    bench::HistoriquePlancher ajout(unite, "t1");
    const QByteArray jour = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    for (auto _ : state) {
        for (int i = 0; i < kSorties; ++i) {
            // Deferred, as the store begins its units: only the files written take a lock.
            unite.exec("BEGIN");
            sqlite3_bind_double(maj, 1, 1.0);
            sqlite3_bind_text(maj, 2, jour.constData(), -1, SQLITE_STATIC);
            sqlite3_step(maj);
            sqlite3_reset(maj);
            ajout.ajoute("Sortie", jour, 1.0);
            unite.exec("COMMIT");
        }
    }
    state.counters["sorties/s"] = benchmark::Counter(kSorties, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Plancher_Sorties10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_CAPTURE(BM_Regles_Sorties10000, pg, Moteur::Pg)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

QString colonnesArticle() {
    QStringList c;
    for (const auto& f : tables::byHandle(QStringLiteral("TableArticle"))->storedColumns())
        c << QStringLiteral("\"%1\"").arg(f.name);
    return c.join(QLatin1Char(','));
}

// What a whole exit reads and writes, as plain prepared statements through libpq, one statement a
// round trip: the article's stock read before the unit (the negative-stock question), then in one
// transaction the article read under its row lock, its quantity and exit date written, and the
// history record added, committed durably.
void BM_PlancherPg_Sorties10000(benchmark::State& state) {
    bench::PlancherPg p(dossierPg().conninfo);
    const QString article = QStringLiteral("article50");
    // The article the rule takes stock from: the first in code order.
    const std::string premier = p.prepare(
        QStringLiteral("SELECT rowid FROM %1 ORDER BY \"CODE_ARTICLE\", rowid LIMIT 1").arg(article));
    PGresult* r = p.run(premier, {});
    const QByteArray ligne = PQgetvalue(r, 0, 0);
    PQclear(r);
    const std::string lit =
        p.prepare(QStringLiteral("SELECT rowid,%1 FROM %2 WHERE rowid=$1").arg(colonnesArticle(), article));
    const std::string verrou = p.prepare(
        QStringLiteral("SELECT rowid,%1 FROM %2 WHERE rowid=$1 FOR UPDATE").arg(colonnesArticle(), article));
    const std::string maj = p.prepare(
        QStringLiteral("UPDATE %1 SET \"QUANTITE\"=$1, \"DATE_SORTIE\"=$2 WHERE rowid=$3").arg(article));
    QStringList colonnes, places;
    int n = 0;
    for (const char* col : {"Code_article", "Lieu", "Imputation", "Famille", "Fournisseur", "Mouvement",
                            "Date_Mouvement", "Quantite", "Prix_Pondere", "Joker", "Designation", "Reference",
                            "Prix_achat", "Prix_standard", "Prix_HT", "Subdivision", "Coefficient"}) {
        colonnes << QStringLiteral("\"%1\"").arg(QString::fromLatin1(col));
        places << QStringLiteral("$%1").arg(++n);
    }
    const std::string ajout =
        p.prepare(QStringLiteral("INSERT INTO historique50(%1) VALUES(%2)")
                      .arg(colonnes.join(QLatin1Char(',')), places.join(QLatin1Char(','))));
    const QByteArray jour = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    for (auto _ : state) {
        for (int i = 0; i < kSorties; ++i) {
            p.runClear(lit, {ligne.constData()});
            p.exec("BEGIN");
            PGresult* a = p.run(verrou, {ligne.constData()});
            const double stock = QByteArray(PQgetvalue(a, 0, PQfnumber(a, "\"QUANTITE\""))).toDouble();
            PQclear(a);
            const QByteArray reste = QByteArray::number(stock - 1.0, 'g', 17);
            p.runClear(maj, {reste.constData(), jour.constData(), ligne.constData()});
            p.runClear(ajout,
                       {"A000001", "B02", "", "FORETS", "WURTH", "Sortie", jour.constData(), "1", "25000", "",
                        "Foret HSS 8 mm", "DIN338-8", "31000", "31000", "31000", "1", "1"});
            p.exec("COMMIT");
        }
    }
    state.counters["sorties/s"] = benchmark::Counter(kSorties, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlancherPg_Sorties10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Not a floor: the eighteen statements the store sent the server for one whole exit when this
// measure was written (read in the server's statement log, BRAMVALE_BENCH_PG_JOURNAL=1), replayed
// as plain prepared statements, one round trip each. Beside the rule, it tells the cost of those
// round trips from the cost of the store's own work; beside the floor, the cost of the statements
// the floor does without (change counters, savepoints, rows read again after they are written,
// the VAT table read for the calculated fields). When the store sends fewer, the rule moves and
// this stays: the difference is what was saved.
void BM_PlancherPg_SortiesEchangesDuMoteur10000(benchmark::State& state) {
    bench::PlancherPg p(dossierPg().conninfo);
    const std::string premier =
        p.prepare(QStringLiteral("SELECT rowid FROM article50 ORDER BY \"CODE_ARTICLE\", rowid LIMIT 1"));
    PGresult* r = p.run(premier, {});
    const QByteArray ligne = PQgetvalue(r, 0, 0);
    PQclear(r);
    const std::string lit =
        p.prepare(QStringLiteral("SELECT rowid,%1 FROM article50 WHERE rowid=$1").arg(colonnesArticle()));
    const std::string version =
        p.prepare(QStringLiteral("WITH l AS (SELECT name FROM bv_versions WHERE name=$1 FOR UPDATE) UPDATE "
                                 "bv_versions v SET version=v.version+1 FROM l WHERE v.name=l.name RETURNING "
                                 "v.version"));
    const std::string verrou = p.prepare(
        QStringLiteral("SELECT rowid,%1 FROM article50 WHERE rowid=$1 FOR UPDATE").arg(colonnesArticle()));
    const std::string tvaPremiere =
        p.prepare(QStringLiteral("SELECT rowid FROM tva50 ORDER BY \"TVA\" NULLS FIRST, rowid LIMIT 1"));
    const std::string tva =
        p.prepare(QStringLiteral("SELECT rowid,\"TVA\",\"Designation\" FROM tva50 WHERE rowid=$1"));
    const std::string maj = p.prepare(QStringLiteral("UPDATE article50 SET \"QUANTITE\"=$1 WHERE rowid=$2"));
    QStringList colonnes, places;
    int n = 0;
    for (const char* col : {"Code_article", "Lieu", "Imputation", "Famille", "Fournisseur", "Mouvement",
                            "Date_Mouvement", "Quantite", "Prix_Pondere", "Joker", "Designation", "Reference",
                            "Prix_achat", "Prix_standard", "Prix_HT", "Subdivision", "Coefficient"}) {
        colonnes << QStringLiteral("\"%1\"").arg(QString::fromLatin1(col));
        places << QStringLiteral("$%1").arg(++n);
    }
    const std::string ajout =
        p.prepare(QStringLiteral("INSERT INTO historique50(%1) VALUES(%2) RETURNING \"HistoriqueIndex\"")
                      .arg(colonnes.join(QLatin1Char(',')), places.join(QLatin1Char(','))));
    const std::string relit1 =
        p.prepare(QStringLiteral("SELECT 1 FROM historique50 WHERE \"HistoriqueIndex\"=$1 FOR UPDATE"));
    const std::string relit = p.prepare(
        QStringLiteral(
            "SELECT \"HistoriqueIndex\",%1 FROM historique50 WHERE \"HistoriqueIndex\"=$1 FOR UPDATE")
            .arg(colonnes.join(QLatin1Char(','))));
    const QByteArray jour = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    for (auto _ : state) {
        for (int i = 0; i < kSorties; ++i) {
            p.runClear(lit, {ligne.constData()});
            p.exec("BEGIN");
            p.runClear(version, {"article50"});
            p.runClear(version, {"historique50"});
            p.runClear(verrou, {ligne.constData()});
            PGresult* a = p.run(verrou, {ligne.constData()});
            const double stock = QByteArray(PQgetvalue(a, 0, PQfnumber(a, "\"QUANTITE\""))).toDouble();
            PQclear(a);
            PGresult* t = p.run(tvaPremiere, {});
            const QByteArray tvaLigne = PQntuples(t) > 0 ? QByteArray(PQgetvalue(t, 0, 0)) : QByteArray("0");
            PQclear(t);
            p.runClear(tva, {tvaLigne.constData()});
            p.exec("SAVEPOINT bv_w");
            const QByteArray reste = QByteArray::number(stock - 1.0, 'g', 17);
            p.runClear(maj, {reste.constData(), ligne.constData()});
            p.exec("RELEASE SAVEPOINT bv_w");
            p.runClear(verrou, {ligne.constData()});
            p.exec("SAVEPOINT bv_w");
            PGresult* h = p.run(ajout, {"A000001", "B02", nullptr, "FORETS", "WURTH", "Sortie",
                                        jour.constData(), "1", "25000", nullptr, "Foret HSS 8 mm", "DIN338-8",
                                        "31000", "31000", "31000", "1", "1"});
            const QByteArray numero = PQgetvalue(h, 0, 0);
            PQclear(h);
            p.exec("RELEASE SAVEPOINT bv_w");
            p.runClear(relit1, {numero.constData()});
            p.runClear(relit, {numero.constData()});
            p.exec("COMMIT");
        }
    }
    state.counters["sorties/s"] = benchmark::Counter(kSorties, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlancherPg_SortiesEchangesDuMoteur10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_Regles_RecalculePrixHT(benchmark::State& state, Moteur m) {
    TDataModuleBramVale& dm = module(m);
    if (!pret(state, m, dm)) return;
    for (auto _ : state)
        dm.RecalculePrixHT(0);
}
BENCHMARK_CAPTURE(BM_Regles_RecalculePrixHT, sqlite, Moteur::Sqlite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Regles_RecalculePrixHT, pg, Moteur::Pg)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_Regles_ParcoursHistoriqueTotaux(benchmark::State& state, Moteur m) {
    TDataModuleBramVale& dm = module(m);
    if (!pret(state, m, dm)) return;
    dm.TriHistorique(QStringLiteral("Code_article"));
    dm.TypePrixHistorique = 2;
    std::int64_t lignes = 0;
    for (auto _ : state) {
        dm.RemiseAZeroTotauxHistorique();
        store::Table& h = dm.TableHistorique;
        for (h.first(); !h.eof(); h.next())
            ++lignes;
        benchmark::DoNotOptimize(dm.TotauxHisto);
    }
    state.counters["lignes/s"] = benchmark::Counter(static_cast<double>(lignes), benchmark::Counter::kIsRate);
    dm.SupprimeIndexHistorique();
}
BENCHMARK_CAPTURE(BM_Regles_ParcoursHistoriqueTotaux, sqlite, Moteur::Sqlite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Regles_ParcoursHistoriqueTotaux, pg, Moteur::Pg)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    benchmark::Initialize(&argc, argv);
    dossier();
    // Copied to the server before the first measure writes into the folder: both engines start
    // from the same records.
    if (qEnvironmentVariable("BRAMVALE_BENCH_MOTEUR") != QLatin1String("sqlite")) dossierPg();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
