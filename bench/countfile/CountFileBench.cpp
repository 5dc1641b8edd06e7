// Filling a count file to its capacity in random order, then listing it, beside the floor of
// the same number of 33-byte record writes.
#include "shared/Presenter.h"
#include "shared/countfile/CountFile.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

QStringList codesAuHasard() {
    QStringList codes;
    for (int i = 0; i < FichierComptage::kCapacite; ++i)
        codes << QStringLiteral("ART%1").arg(i * 7919 % 100000, 6, 10, QLatin1Char('0'));
    std::mt19937 rng(42);
    std::shuffle(codes.begin(), codes.end(), rng);
    return codes;
}

void BM_AjouteComptagePuisListe(benchmark::State& state) {
    const QStringList codes = codesAuHasard();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        FichierComptage f;
        f.setNoms(dir.filePath(QStringLiteral("BENClieu.DAT")), dir.filePath(QStringLiteral("BENClieu.IDX")));
        f.OuvreBase();
        state.ResumeTiming();
        for (const QString& c : codes) {
            f.CodeCourant = c;
            f.QuantiteAjout = 1;
            f.AjouteComptage();
        }
        QStringList lignes;
        f.ListeComptages(lignes);
        benchmark::DoNotOptimize(lignes);
        state.PauseTiming();
        f.FermeBase();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * codes.size());
}
BENCHMARK(BM_AjouteComptagePuisListe)->Unit(benchmark::kMillisecond);

// The floor: the same number of 33-byte writes at their record positions.
void BM_EcrituresSeules(benchmark::State& state) {
    char enreg[33] = {};
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const int fd = ::open(QFile::encodeName(dir.filePath(QStringLiteral("floor.DAT"))).constData(),
                              O_RDWR | O_CREAT | O_TRUNC, 0644);
        state.ResumeTiming();
        for (int i = 1; i <= FichierComptage::kCapacite; ++i)
            benchmark::DoNotOptimize(::pwrite(fd, enreg, sizeof enreg, static_cast<off_t>(i) * 33));
        state.PauseTiming();
        ::close(fd);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * FichierComptage::kCapacite);
}
BENCHMARK(BM_EcrituresSeules)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
