// The stock rules on a large data folder: 10,000 whole exits, each one durable unit over the
// article and history files, beside the floor of the same UPDATE and INSERT statements in one
// transaction over the same attached files; the price walk over every article; a history walk with the
// group totals.
//
// BRAMVALE_BENCH_DIR names a folder made by "bramvale-data create DIR --articles 100000
// --history 1000000", which the run copies first and leaves as it was; without it one is made
// once in a temporary folder. The exits take stock
// from one article, which is given enough stock first.
#include "bench/support/DossierBench.h"
#include "bench/support/Plancher.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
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

QString dossier() {
    return bench::dossierVolumeCopie(100000, 1000000);
}

// A program folder pointing at the data folder, and a connection file of its own.
TDataModuleBramVale& module() {
    static QTemporaryDir programme;
    static std::unique_ptr<TDataModuleBramVale> dm = [] {
        qputenv("XDG_CONFIG_HOME", (programme.path() + QStringLiteral("/config")).toLocal8Bit());
        QFile f(programme.path() + QStringLiteral("/Config.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(("[DIRECTORY]\r\nDataSource=" + dossier() + "\r\n").toLocal8Bit());
        f.close();
        return std::make_unique<TDataModuleBramVale>(programme.path());
    }();
    return *dm;
}

void stockSuffisant(TDataModuleBramVale& dm) {
    dm.TableArticle.first();
    dm.TableArticle.edit();
    dm.TableArticle.field(QStringLiteral("QUANTITE")).setAsFloat(1e6);
    dm.TableArticle.post();
}

void BM_Regles_Sorties10000(benchmark::State& state) {
    TDataModuleBramVale& dm = module();
    stockSuffisant(dm);
    for (auto _ : state) {
        for (int i = 0; i < kSorties; ++i) {
            dm.MouvementSortie(QStringLiteral("1"), false, TDataModuleBramVale::ModeImputationChoisie);
        }
    }
    state.counters["sorties/s"] = benchmark::Counter(kSorties, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Regles_Sorties10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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

void BM_Regles_RecalculePrixHT(benchmark::State& state) {
    TDataModuleBramVale& dm = module();
    for (auto _ : state)
        dm.RecalculePrixHT(0);
}
BENCHMARK(BM_Regles_RecalculePrixHT)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Regles_ParcoursHistoriqueTotaux(benchmark::State& state) {
    TDataModuleBramVale& dm = module();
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
BENCHMARK(BM_Regles_ParcoursHistoriqueTotaux)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    benchmark::Initialize(&argc, argv);
    dossier();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
