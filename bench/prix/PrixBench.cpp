// The revision of the standard prices of 100,000 articles, as the dialog runs it: the whole
// revision, how long the article file stays locked for writing, and the peak memory; then the
// same beside another program posting exits on the same folder, to see how long its exits wait
// and whether any fails. Last, the stock chart of the information window on a history of a
// million records: the index it makes once, then one article's months.
//
// BRAMVALE_BENCH_DIR names a folder made by "bramvale-data create DIR --articles 100000
// --history 1000000"; without it one is made once in a temporary folder. Either way the
// benchmarks run on a copy.
#include "bench/support/DossierBench.h"
#include "bench/support/Memoire.h"
#include "catalogue/GraphiqueStock.h"
#include "catalogue/RevisionPrix.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "shared/Regional.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString copie() {
    static QTemporaryDir tmp;
    static const QString dir = [] {
        const QDir source(bench::dossierVolume(100000, 1000000));
        const QString cible = tmp.path() + QStringLiteral("/donnees");
        QDir().mkpath(cible);
        for (const QString& f : source.entryList(QDir::Files | QDir::Hidden))
            if (!f.endsWith(QLatin1String(".lck")))
                QFile::copy(source.filePath(f), cible + QLatin1Char('/') + f);
        return cible;
    }();
    return dir;
}

QTemporaryDir& programme() {
    static QTemporaryDir p;
    return p;
}

std::unique_ptr<TDataModuleBramVale>& moduleOuvert() {
    static std::unique_ptr<TDataModuleBramVale> dm = [] {
        qputenv("XDG_CONFIG_HOME", (programme().path() + QStringLiteral("/config")).toLocal8Bit());
        QFile f(programme().path() + QStringLiteral("/Config.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(("[DIRECTORY]\r\nDataSource=" + copie() + "\r\n").toLocal8Bit());
        f.close();
        return std::make_unique<TDataModuleBramVale>(programme().path());
    }();
    return dm;
}

TDataModuleBramVale& module() {
    return *moduleOuvert();
}

const revision::Consigne kPlusUnPourCent{revision::Regle::StandardPlusPourcentage, true, 1.0, Money()};

struct Mesure {
    revision::Bilan bilan;
    qint64 totalMs = 0, verrouMs = 0;
};

// The lock is taken just before the progress is first told 0 and let go when the commit returns.
Mesure revise(TDataModuleBramVale& dm) {
    Mesure m;
    QElapsedTimer t;
    t.start();
    qint64 verrou = -1;
    m.bilan = revision::revise(dm, kPlusUnPourCent, [&](int fait, int) {
        if (fait == 0) verrou = t.elapsed();
    });
    m.totalMs = t.elapsed();
    m.verrouMs = verrou >= 0 ? m.totalMs - verrou : 0;
    return m;
}

void BM_RevisionPrix100000(benchmark::State& state) {
    TDataModuleBramVale& dm = module();
    Mesure m;
    long pic = 0;
    for (auto _ : state) {
        bench::remetPic();
        const long avant = bench::statusKo("VmRSS:");
        m = revise(dm);
        pic = bench::statusKo("VmHWM:") - avant;
    }
    if (!m.bilan.reussi) state.SkipWithError(m.bilan.erreur.toStdString().c_str());
    state.counters["articles"] = m.bilan.revises;
    state.counters["verrou_ms"] = static_cast<double>(m.verrouMs);
    state.counters["hors_verrou_ms"] = static_cast<double>(m.totalMs - m.verrouMs);
    state.counters["pic_Mo"] = static_cast<double>(pic) / 1024.0;
    state.counters["VmHWM_Mo"] = static_cast<double>(bench::statusKo("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_RevisionPrix100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Another program posts exits on the first article all along the revision.
void BM_RevisionPrix100000_AutrePoste(benchmark::State& state) {
    TDataModuleBramVale& dm = module();
    store::Table& a = dm.TableArticle;
    a.first();
    const QString code = a.field(QStringLiteral("CODE_ARTICLE")).asString();
    a.edit();
    a.field(QStringLiteral("QUANTITE")).setAsFloat(1e6);
    a.post();
    Mesure m;
    QString rapport;
    for (auto _ : state) {
        QProcess autre;
        autre.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_prix_sorties"),
                    {programme().path(), code});
        if (!autre.waitForReadyRead(60000)) {
            state.SkipWithError("the other program did not start");
            return;
        }
        autre.readAllStandardOutput();
        m = revise(dm);
        autre.write("stop\n");
        autre.closeWriteChannel();
        autre.waitForFinished(120000);
        rapport = QString::fromLocal8Bit(autre.readAllStandardOutput()).trimmed();
    }
    if (!m.bilan.reussi) state.SkipWithError(m.bilan.erreur.toStdString().c_str());
    const QStringList mots = rapport.split(QLatin1Char(' '));
    if (mots.size() != 6) {
        state.SkipWithError(("unexpected report: " + rapport).toStdString().c_str());
        return;
    }
    state.counters["articles"] = m.bilan.revises;
    state.counters["verrou_ms"] = static_cast<double>(m.verrouMs);
    state.counters["autre_sorties"] = mots[1].toDouble();
    state.counters["autre_echecs"] = mots[3].toDouble();
    state.counters["autre_attente_max_ms"] = mots[5].toDouble();
}
BENCHMARK(BM_RevisionPrix100000_AutrePoste)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The chart of the information window on a history of a million records: the index on the
// article code made once (when the history has none), then one article's months.
void BM_GraphiqueStock_Index(benchmark::State& state) {
    TDataModuleBramVale& dm = module();
    store::Table h(*tables::byHandle(QStringLiteral("TableHistorique")));
    h.setFolder(dm.dossierDonnees());
    h.open();
    const int lignes = h.recordCount();
    const bool present = h.hasIndex(QStringLiteral("Code_article"));
    for (auto _ : state)
        graphique::mouvementsArticle(h, QStringLiteral("?"));
    state.counters["historique"] = lignes;
    state.counters["index_deja_la"] = present ? 1 : 0;
}
BENCHMARK(BM_GraphiqueStock_Index)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_GraphiqueStock_Article(benchmark::State& state) {
    TDataModuleBramVale& dm = module();
    store::Table& a = dm.TableArticle;
    a.first();
    const QString code = a.field(QStringLiteral("CODE_ARTICLE")).asString();
    const double quantite = a.field(QStringLiteral("QUANTITE")).asFloat();
    store::Table h(*tables::byHandle(QStringLiteral("TableHistorique")));
    h.setFolder(dm.dossierDonnees());
    std::size_t mouvements = 0;
    for (auto _ : state) {
        // As the window does: open, read the article's range, close.
        h.open();
        const auto m = graphique::mouvementsArticle(h, code);
        h.close();
        mouvements = m.size();
        benchmark::DoNotOptimize(graphique::stockMensuel(quantite, m, QDate::currentDate()));
    }
    state.counters["mouvements"] = static_cast<double>(mouvements);
}
BENCHMARK(BM_GraphiqueStock_Article)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    benchmark::Initialize(&argc, argv);
    copie();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed before the store's own statics go, which the first unit of work made after it.
    moduleOuvert().reset();
    return 0;
}
