// The article window over a folder of a million articles (BRAMVALE_BENCH_DIR, or one made once in
// a temporary folder for the run), on both engines side by side ("/sqlite": the folder's files;
// "/pg": its tables copied to the benchmark server of bench/support/ServeurBench.h): opening the
// window, moving to the last record, sorting by a click on a grid title, a search by the
// beginning of a code as the search dialog runs it, the brand list and the new-order dialog.
// Each case reports its time and the peak memory of the process while it ran (the peak is reset
// before each case), with the memory the process held before it. BRAMVALE_BENCH_MOTEUR=sqlite
// leaves the server out.
#include "bench/support/DossierBench.h"
#include "bench/support/Memoire.h"
#include "bench/support/ServeurBench.h"
#include "catalogue/TFenetreArticles.h"
#include "core/binding/DBNavigator.h"
#include "core/data/TDataModuleBramVale.h"
#include "orders/TFormNewCmd.h"
#include "shared/Presenter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr std::int64_t kArticles = 1'000'000;

// Answers every question No and keeps quiet: a benchmark has nobody in front of it.
class Silence final : public PresenterMuet {
public:
    void showMessage(Message, const QString& text) override { messages << text; }
    QStringList messages;
};

enum class Moteur { Sqlite, Pg };

Silence& silence() {
    static Silence s;
    return s;
}

// The data module of an engine: on the folder's files, or on the same records copied to the
// server, its folder declared there as a workstation's "Config.ini" declares it.
struct Contexte {
    std::unique_ptr<TDataModuleBramVale> data;

    explicit Contexte(Moteur m) {
        setPresenter(&silence());
        QString dossier = bench::dossierVolume(kArticles, 10'000);
        if (m == Moteur::Pg) {
            dossier = bench::surServeur(dossier, false).dossier;
        }
        data = std::make_unique<TDataModuleBramVale>(qEnvironmentVariable("BRAMVALE_PROGRAM_DIR"), dossier);
    }
    ~Contexte() { setPresenter(nullptr); }
};

Contexte& contexte(Moteur m) {
    if (m == Moteur::Pg) {
        static Contexte pg(Moteur::Pg);
        return pg;
    }
    static Contexte c(Moteur::Sqlite);
    return c;
}

// The window shown and active, as the frame leaves it after its command.
std::unique_ptr<TFenetreArticles> ouvre(TDataModuleBramVale& data) {
    auto f = std::make_unique<TFenetreArticles>(data);
    f->show();
    f->activateWindow();
    for (int i = 0; i < 1000 && !f->estActive(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return f;
}

void compteurs(benchmark::State& state, double avant) {
    state.counters["peak_MiB"] = bench::statusMio("VmHWM:");
    state.counters["before_MiB"] = avant;
}

void BM_OuvertureFenetre(benchmark::State& state, Moteur m) {
    TDataModuleBramVale& data = *contexte(m).data;
    const double avant = bench::statusMio("VmRSS:");
    bench::remetPic();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto f = ouvre(data);
        // The title holds the record number and the count: the whole view is known.
        benchmark::DoNotOptimize(f->windowTitle());
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        if (!f->estActive()) state.SkipWithError("the window did not become active");
        f->close();
    }
    compteurs(state, avant);
}
BENCHMARK_CAPTURE(BM_OuvertureFenetre, sqlite, Moteur::Sqlite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_OuvertureFenetre, pg, Moteur::Pg)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_DernierArticle(benchmark::State& state, Moteur m) {
    TDataModuleBramVale& data = *contexte(m).data;
    auto f = ouvre(data);
    auto* nav = f->findChild<binding::DBNavigator*>(QStringLiteral("DBNavigatorArticles"));
    const double avant = bench::statusMio("VmRSS:");
    bench::remetPic();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool ok = nav->clique(binding::DBNavigator::Last);
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        if (!ok || !f->windowTitle().endsWith(QStringLiteral("Article %1 / %1").arg(kArticles)))
            state.SkipWithError(qPrintable(f->windowTitle()));
        nav->clique(binding::DBNavigator::First);
        QCoreApplication::processEvents();
    }
    compteurs(state, avant);
    f->close();
}
BENCHMARK_CAPTURE(BM_DernierArticle, sqlite, Moteur::Sqlite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_DernierArticle, pg, Moteur::Pg)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// 0: the supplier column, whose index the table has from its creation; 1: the designation, whose
// index a first sort made; 2: the designation again, its index removed before each click, so the
// click builds it.
void BM_TriColonne(benchmark::State& state, Moteur m) {
    TDataModuleBramVale& data = *contexte(m).data;
    auto f = ouvre(data);
    const int colonne = state.range(0) == 0 ? 4 : 2; // FOURNISSEUR, DESIGNATION in the grid
    const QString index = state.range(0) == 0 ? QStringLiteral("FOURNISSEUR") : QStringLiteral("DESIGNATION");
    if (state.range(0) == 1) f->DBGridArticlesTitleClick(colonne);
    const double avant = bench::statusMio("VmRSS:");
    bench::remetPic();
    for (auto _ : state) {
        f->DBGridArticlesTitleClick(1); // back to the code order
        QCoreApplication::processEvents();
        if (state.range(0) == 2 && data.TableArticle.hasIndex(index)) data.TableArticle.deleteIndex(index);
        QElapsedTimer t;
        t.start();
        f->DBGridArticlesTitleClick(colonne);
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        if (data.TableArticle.indexName().compare(index, Qt::CaseInsensitive) != 0)
            state.SkipWithError("the table is not sorted by the column");
    }
    compteurs(state, avant);
    f->close();
}
BENCHMARK_CAPTURE(BM_TriColonne, sqlite, Moteur::Sqlite)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_TriColonne, pg, Moteur::Pg)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A code beginning typed into the search dialog: the query view of the codes that begin so, its
// count for the grid, and the article table on the first of them.
void BM_RechercheCode(benchmark::State& state, Moteur m) {
    TDataModuleBramVale& data = *contexte(m).data;
    auto f = ouvre(data);
    store::Table& vue = data.QueryArticle;
    // Codes from the middle of the table: a beginning that a hundred of them share.
    data.TableArticle.setRecNo(kArticles / 2);
    const QString code = data.TableArticle.field(QStringLiteral("CODE_ARTICLE")).asString();
    const QString debut = code.left(code.size() - 2);
    data.TableArticle.first();
    const double avant = bench::statusMio("VmRSS:");
    bench::remetPic();
    int trouves = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        vue.close();
        vue.open();
        vue.setIndexFieldNames(QStringLiteral("CODE_ARTICLE"));
        vue.setLikeCondition(QStringLiteral("CODE_ARTICLE"), debut + QLatin1Char('%'), false);
        trouves = vue.recordCount();
        if (!vue.isEmpty())
            data.TableArticle.findNearest({vue.field(QStringLiteral("CODE_ARTICLE")).asString()});
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        if (trouves == 0 ||
            !data.TableArticle.field(QStringLiteral("CODE_ARTICLE")).asString().startsWith(debut))
            state.SkipWithError("the search found nothing");
        data.TableArticle.first();
    }
    vue.setLikeCondition(QString(), QString(), false);
    vue.close();
    state.counters["found"] = trouves;
    compteurs(state, avant);
    f->close();
}
BENCHMARK_CAPTURE(BM_RechercheCode, sqlite, Moteur::Sqlite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_RechercheCode, pg, Moteur::Pg)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Entering the brand field while an article is edited: its list is built again from every article.
void BM_ListeMarques(benchmark::State& state, Moteur m) {
    TDataModuleBramVale& data = *contexte(m).data;
    auto f = ouvre(data);
    f->findChild<binding::DBNavigator*>(QStringLiteral("DBNavigatorArticles"))
        ->clique(binding::DBNavigator::Edit);
    auto* marque = f->findChild<QWidget*>(QStringLiteral("DBComboBoxMARQUE"));
    auto* joker = f->findChild<QWidget*>(QStringLiteral("DBEditJOKER"));
    const double avant = bench::statusMio("VmRSS:");
    bench::remetPic();
    for (auto _ : state) {
        joker->setFocus();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        marque->setFocus();
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
    }
    state.counters["brands"] = data.ListeMarques.size();
    compteurs(state, avant);
    f->findChild<binding::DBNavigator*>(QStringLiteral("DBNavigatorArticles"))
        ->clique(binding::DBNavigator::Cancel);
    f->close();
}
BENCHMARK_CAPTURE(BM_ListeMarques, sqlite, Moteur::Sqlite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ListeMarques, pg, Moteur::Pg)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// "Cde directe" on the last article: the new-order dialog shown with its article list over the
// whole table and the article chosen in it.
void BM_NouvelleCommande(benchmark::State& state, Moteur m) {
    TDataModuleBramVale& data = *contexte(m).data;
    data.TableArticle.last();
    const QString code = data.CodeCourant();
    const double avant = bench::statusMio("VmRSS:");
    bench::remetPic();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        TFormNewCmd dialogue(data, code);
        dialogue.show();
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        auto* liste = dialogue.findChild<QComboBox*>(QStringLiteral("DBLookupComboBoxColorArt"));
        if (!liste || liste->currentText() != code) state.SkipWithError("the article is not chosen");
        dialogue.reject();
    }
    compteurs(state, avant);
}
BENCHMARK_CAPTURE(BM_NouvelleCommande, sqlite, Moteur::Sqlite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_NouvelleCommande, pg, Moteur::Pg)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Typing the beginning of a code in the new-order dialog's article list, from the first article:
// the list goes to the first article whose code begins with it.
void BM_NouvelleCommandeFrappe(benchmark::State& state, Moteur m) {
    TDataModuleBramVale& data = *contexte(m).data;
    data.TableArticle.last();
    const QString cible = data.CodeCourant();
    data.TableArticle.first();
    TFormNewCmd dialogue(data, data.CodeCourant());
    dialogue.show();
    QCoreApplication::processEvents();
    auto* liste = dialogue.findChild<QComboBox*>(QStringLiteral("DBLookupComboBoxColorArt"));
    const double avant = bench::statusMio("VmRSS:");
    bench::remetPic();
    for (auto _ : state) {
        state.PauseTiming();
        liste->setCurrentIndex(0);
        liste->setFocus();
        // A pause between two searches, as between two words typed.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        QTest::keyClicks(liste, cible.left(3));
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
        if (!liste->currentText().startsWith(cible.left(3)))
            state.SkipWithError(qPrintable(cible + QStringLiteral(" / ") + liste->currentText()));
    }
    compteurs(state, avant);
    dialogue.reject();
}
BENCHMARK_CAPTURE(BM_NouvelleCommandeFrappe, sqlite, Moteur::Sqlite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_NouvelleCommandeFrappe, pg, Moteur::Pg)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's options go to a program folder of the run, never beside the benchmark.
    QTemporaryDir programme;
    if (qEnvironmentVariableIsEmpty("BRAMVALE_PROGRAM_DIR"))
        qputenv("BRAMVALE_PROGRAM_DIR", programme.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The server's copy is made before the measures, never inside one.
    if (qEnvironmentVariable("BRAMVALE_BENCH_MOTEUR") != QLatin1String("sqlite")) contexte(Moteur::Pg);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
