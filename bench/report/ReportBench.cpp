// The history list of 100,000 records sorted by article, with the group totals, built into
// pages and written to PDF: time, pages per second, and the peak memory of the process.
#include "bench/support/DossierBench.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/report/ImageEtat.h"
#include "core/report/Rendu.h"
#include "core/reportsource/SourceBramvale.h"
#include "core/store/UnitOfWork.h"
#include "shared/settings/ProgramFolder.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

// The history benchmark builds its folder with 2,000 articles and 100,000 history records.
// records_per_s also counts kHistorique per iteration, so a change to the folder size flows into
// that rate.
constexpr std::int64_t kArticles = 2'000;
constexpr std::int64_t kHistorique = 100'000;

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB. It is the peak of the whole
// process so far, so a benchmark that runs later reports at least the peak of those before it.
double memoireMaxMo() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The history window's print: sorted by article, totals reset, purchase prices.
void prepareHistorique(TDataModuleBramVale& data) {
    // These settings run before every build. Without the totals reset, a later iteration would
    // start from the totals of the one before.
    data.FenetreHistoriqueOuverte = true;
    data.TriHistorique(QStringLiteral("Code_article"));
    data.TypePrixHistorique = 1;
    data.RemiseAZeroTotauxHistorique();
}

// The template is copied only when the data folder lacks it, so an existing copy is kept. The path
// comes back even if the copy fails; that failure then shows up as charge failing.
QString modeleHistorique(const QString& dossier) {
    const QString cible = dossier + QStringLiteral("/HistCode_articleStat.frf");
    if (!QFile::exists(cible))
        QFile::copy(settings::programDir() + QStringLiteral("/templates/HistCode_articleStat.frf"), cible);
    return cible;
}

// Argument 1: built and written to PDF; 0: the pages built only, the share of the layout.
void BM_Historique(benchmark::State& state) {
    // Arg(1) and Arg(0) build the same pages. Taking the 0 time from the 1 time gives the cost of
    // writing the PDF.
    const bool pdf = state.range(0) != 0;
    const QString dossier = bench::dossierVolume(kArticles, kHistorique);
    TDataModuleBramVale data(settings::programDir(), dossier);
    reportsource::SourceBramvale source(data);
    report::Etat etat(source);
    if (!etat.charge(modeleHistorique(dossier))) {
        state.SkipWithError("the history template does not load");
        return;
    }
    // The temporary directory removes the PDF when the function returns, so its size is read
    // before then.
    QTemporaryDir sortie;
    const QString fichier = sortie.filePath(QStringLiteral("h.pdf"));
    std::size_t pages = 0;
    for (auto _ : state) {
        prepareHistorique(data);
        auto resultat = etat.prepare();
        if (!resultat) {
            state.SkipWithError("the report did not build");
            return;
        }
        QString erreur;
        if (pdf && !report::exportePdf(*resultat, fichier, &erreur)) {
            state.SkipWithError(erreur.toStdString().c_str());
            return;
        }
        pages = resultat->pages.size();
        benchmark::DoNotOptimize(pages);
    }
    // kIsRate divides by the elapsed time. For example, 500 pages in one iteration taking 10 s
    // gives pages_per_s of 50.
    const double fois = static_cast<double>(state.iterations());
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(pages) * fois, benchmark::Counter::kIsRate);
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(kHistorique) * fois, benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = memoireMaxMo();
    if (pdf) state.counters["pdf_MiB"] = static_cast<double>(QFileInfo(fichier).size()) / (1024.0 * 1024.0);
}
// One iteration per argument, because each build takes seconds.
BENCHMARK(BM_Historique)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);

// An article list with a picture per article: 40 distinct photographs of 1600 x 1200 pixels
// shared by the articles of the demonstration folder. The page model keeps the pictures on
// disk; only the few the cache holds are ever decoded at once.
void BM_ArticlesAvecImages(benchmark::State& state) {
    // Static, so the demonstration folder and the photos last until the program exits.
    static QTemporaryDir tmp;
    const QString dossier = tmp.filePath(QStringLiteral("demo"));
    demo::Contenu c;
    c.genre = demo::Contenu::Genre::Demo;
    demo::creeDossier(dossier, c);
    QStringList images;
    // Each photo is one colour, with hue i * 9 running from 0 to 351, so all 40 files differ.
    for (int i = 0; i < 40; ++i) {
        QImage photo(1600, 1200, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 9, 160, 200));
        const QString chemin = tmp.filePath(QStringLiteral("photo%1.jpg").arg(i));
        photo.save(chemin, "JPEG", 85);
        images << chemin;
    }
    QFile::copy(settings::programDir() + QStringLiteral("/templates/ListArtAchatImg.frf"),
                dossier + QStringLiteral("/ListArtAchatImg.frf"));
    TDataModuleBramVale data(settings::programDir(), dossier);
    int articles = 0;
    {
        store::UnitOfWork lot;
        for (data.TableArticle.first(); !data.TableArticle.eof(); data.TableArticle.next()) {
            data.TableArticle.edit();
            // The articles cycle through the photos: the 41st article gets index 40 % 40 = 0,
            // which is photo0 again.
            data.TableArticle.field(QStringLiteral("FichierImage")).setAsString(images[articles++ % images.size()]);
            data.TableArticle.post();
        }
        lot.commit();
    }
    reportsource::SourceBramvale source(data);
    report::Etat etat(source);
    if (!etat.charge(QStringLiteral("\\ListArtAchatImg.frf"))) {
        state.SkipWithError("the article list template does not load");
        return;
    }
    QTemporaryDir sortie;
    std::size_t pages = 0;
    int decodees = 0;
    for (auto _ : state) {
        // These fields are reset before each build so that every iteration starts from the same
        // state.
        data.FenetreArticleOuverte = true;
        data.TotauxValeurStock = {};
        data.TableArticle.autoCalcFields = true;
        data.TotauxActifs = true;
        auto resultat = etat.prepare();
        if (!resultat) {
            state.SkipWithError("the report did not build");
            return;
        }
        QString erreur;
        if (!report::exportePdf(*resultat, sortie.filePath(QStringLiteral("a.pdf")), &erreur)) {
            state.SkipWithError(erreur.toStdString().c_str());
            return;
        }
        pages = resultat->pages.size();
        // Read after the export, so it counts the pictures still decoded at the end, not the most
        // decoded at once.
        decodees = report::ImageEtat::imagesDecodees();
    }
    state.counters["articles"] = articles;
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pictures_decoded_at_end"] = decodees;
    state.counters["peak_MiB"] = memoireMaxMo();
}
BENCHMARK(BM_ArticlesAvecImages)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Set only when the variable is empty, so a platform given in the environment wins. It must be
    // set before QGuiApplication is constructed, and it lets the run work without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
