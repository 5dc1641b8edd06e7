// The history list of 100,000 records sorted by article, with the group totals, built into
// pages and written to PDF: time, pages per second, and the peak memory of the process.
#include "bench/support/DossierBench.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/report/ImageEtat.h"
#include "core/report/Rendu.h"
#include "core/report/SourceBramvale.h"
#include "shared/settings/ProgramFolder.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

constexpr std::int64_t kArticles = 2'000;
constexpr std::int64_t kHistorique = 100'000;

double memoireMaxMo() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The history window's print: sorted by article, totals reset, purchase prices.
void prepareHistorique(TDataModuleBramVale& data) {
    data.FenetreHistoriqueOuverte = true;
    data.TriHistorique(QStringLiteral("Code_article"));
    data.TypePrixHistorique = 1;
    data.RemiseAZeroTotauxHistorique();
}

QString modeleHistorique(const QString& dossier) {
    const QString cible = dossier + QStringLiteral("/HistCode_articleStat.frf");
    if (!QFile::exists(cible))
        QFile::copy(settings::programDir() + QStringLiteral("/templates/HistCode_articleStat.frf"), cible);
    return cible;
}

void BM_HistoriqueVersPdf(benchmark::State& state) {
    const QString dossier = bench::dossierVolume(kArticles, kHistorique);
    TDataModuleBramVale data(settings::programDir(), dossier);
    report::SourceBramvale source(data);
    report::Etat etat(source);
    if (!etat.charge(modeleHistorique(dossier))) {
        state.SkipWithError("the history template does not load");
        return;
    }
    QTemporaryDir sortie;
    std::size_t pages = 0;
    for (auto _ : state) {
        prepareHistorique(data);
        auto resultat = etat.prepare();
        if (!resultat) {
            state.SkipWithError("the report did not build");
            return;
        }
        QString erreur;
        if (!report::exportePdf(*resultat, sortie.filePath(QStringLiteral("h.pdf")), &erreur)) {
            state.SkipWithError(erreur.toStdString().c_str());
            return;
        }
        pages = resultat->pages.size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["records_per_s"] = benchmark::Counter(
        static_cast<double>(kHistorique) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = memoireMaxMo();
    state.counters["pdf_MiB"] =
        static_cast<double>(QFileInfo(sortie.filePath(QStringLiteral("h.pdf"))).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_HistoriqueVersPdf)->Unit(benchmark::kSecond)->Iterations(1);

// The same build without the PDF: the share of the layout alone.
void BM_HistoriquePages(benchmark::State& state) {
    const QString dossier = bench::dossierVolume(kArticles, kHistorique);
    TDataModuleBramVale data(settings::programDir(), dossier);
    report::SourceBramvale source(data);
    report::Etat etat(source);
    if (!etat.charge(modeleHistorique(dossier))) {
        state.SkipWithError("the history template does not load");
        return;
    }
    for (auto _ : state) {
        prepareHistorique(data);
        auto resultat = etat.prepare();
        if (!resultat) {
            state.SkipWithError("the report did not build");
            return;
        }
        benchmark::DoNotOptimize(resultat->pages.size());
    }
    state.counters["peak_MiB"] = memoireMaxMo();
}
BENCHMARK(BM_HistoriquePages)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
