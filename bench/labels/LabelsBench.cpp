// The label dialog's run on the demonstration catalogue, with barcodes and the recommendation:
// one full sheet of 21 different articles and 100 sheets (each article 100 times), laid out into
// pages and written to PDF. Time, labels per second and the size of the file.
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Rendu.h"
#include "labels/Etiquettes.h"
#include "shared/settings/ProgramFolder.h"
#include "tools/bramvale-data/DataFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The demonstration folder, made once for the run.
QString dossierDemo() {
    static QTemporaryDir tmp;
    static const QString dossier = [] {
        const QString d = tmp.filePath(QStringLiteral("demo"));
        demo::Contenu c;
        c.genre = demo::Contenu::Genre::Demo;
        demo::creeDossier(d, c);
        return d;
    }();
    return dossier;
}

// The first 21 article codes of the catalogue.
QStringList codes(TDataModuleBramVale& data) {
    QStringList r;
    for (data.TableArticle.first(); !data.TableArticle.eof() && r.size() < 21; data.TableArticle.next())
        r << data.TableArticle.field(QStringLiteral("CODE_ARTICLE")).asString();
    return r;
}

// Argument 0: the number of each article's labels (1: one sheet, 100: 100 sheets); argument 1:
// 1 written to PDF, 0 laid out only.
void BM_Etiquettes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool pdf = state.range(1) != 0;
    TDataModuleBramVale data(settings::programDir(), dossierDemo());
    data.TableRecommandation.first();
    const QStringList articles = codes(data);
    if (articles.size() < 21) {
        state.SkipWithError("the demonstration catalogue has fewer than 21 articles");
        return;
    }
    etiquettes::Options options;
    options.dpi = etiquettes::kDpiPdf;
    QTemporaryDir sortie;
    const QString fichier = sortie.filePath(QStringLiteral("etiquettes.pdf"));
    std::size_t pages = 0;
    for (auto _ : state) {
        const report::PagesEtat resultat = etiquettes::ImprimeEtiquettes(data, options, 1, 1, n, articles);
        if (resultat.pages.empty()) {
            state.SkipWithError("the labels were refused");
            return;
        }
        QString erreur;
        if (pdf && !report::exportePdf(resultat, fichier, &erreur)) {
            state.SkipWithError(erreur.toStdString().c_str());
            return;
        }
        pages = resultat.pages.size();
        benchmark::DoNotOptimize(pages);
    }
    const double fois = static_cast<double>(state.iterations());
    state.counters["sheets"] = static_cast<double>(pages);
    state.counters["labels_per_s"] = benchmark::Counter(21.0 * n * fois, benchmark::Counter::kIsRate);
    if (pdf) state.counters["pdf_KiB"] = static_cast<double>(QFileInfo(fichier).size()) / 1024.0;
}
BENCHMARK(BM_Etiquettes)
    ->ArgsProduct({{1, 100}, {1, 0}})
    ->ArgNames({"n", "pdf"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
