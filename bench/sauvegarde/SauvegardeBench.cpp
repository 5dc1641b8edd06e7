// Saving a data folder of 100,000 articles and 1,000,000 history records: the zip archive at the
// highest compression and the plain copy, each beside its floor, the same files archived by
// "zip -9 -r" (libzip's own write of the folder, without the consistent snapshot, when the zip
// program is missing) or copied by "cp -r". Restoring that archive into a new folder, checks
// included, beside "unzip" of the same archive followed by a sync.
//
// BRAMVALE_BENCH_DIR names a folder made by "bramvale-data create DIR --articles 100000
// --history 1000000" (only read); without it one is made for the run in a temporary folder.
// The counters give the folder's and the save's sizes.
#include "bench/support/DossierBench.h"
#include "exchange/ArchiveZipEcriture.h"
#include "exchange/Restauration.h"
#include "exchange/Sauvegarde.h"
#include "shared/Regional.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QString dossier() {
    return bench::dossierVolume(100000, 1000000);
}

qint64 taille(const QString& chemin) {
    const QFileInfo info(chemin);
    if (!info.isDir()) return info.size();
    qint64 n = 0;
    QDirIterator it(chemin, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        n += it.fileInfo().size();
    }
    return n;
}

void compteurs(benchmark::State& state, const QString& sauve) {
    state.counters["dossier_Mo"] = static_cast<double>(taille(dossier())) / 1e6;
    state.counters["sauvegarde_Mo"] = static_cast<double>(taille(sauve)) / 1e6;
}

void lance(benchmark::State& state, const QString& programme, const QStringList& arguments,
           const QString& dossierTravail) {
    QProcess p;
    p.setWorkingDirectory(dossierTravail);
    p.start(programme, arguments);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        state.SkipWithError((programme + QStringLiteral(" a échoué : ") + QString::fromLocal8Bit(p.readAllStandardError()))
                                .toUtf8()
                                .constData());
}

void BM_Sauvegarde_Zip(benchmark::State& state) {
    QTemporaryDir sauves;
    const QString cible = sauves.filePath(QStringLiteral("stock_01.zip"));
    for (auto _ : state)
        echange::sauvegarde(dossier(), cible, false);
    compteurs(state, cible);
}
BENCHMARK(BM_Sauvegarde_Zip)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

void BM_Plancher_Zip(benchmark::State& state) {
    QTemporaryDir sauves;
    const QString cible = sauves.filePath(QStringLiteral("floor.zip"));
    const QFileInfo source(dossier());
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (!zip.isEmpty()) {
        state.SetLabel("zip -9 -r");
        for (auto _ : state) {
            QFile::remove(cible);
            lance(state, zip, {QStringLiteral("-9"), QStringLiteral("-r"), QStringLiteral("-q"), cible, source.fileName()},
                  source.absolutePath());
        }
    } else {
        // The files as they lie, written by libzip as the save writes its snapshot.
        state.SetLabel("libzip");
        QStringList dossiers;
        std::vector<echange::EntreeArchive> fichiers;
        const QDir racine(source.absoluteFilePath());
        QDirIterator it(racine.path(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = racine.relativeFilePath(it.next());
            if (it.fileInfo().isDir())
                dossiers << f;
            else
                fichiers.push_back({f, it.fileInfo().size()});
        }
        for (auto _ : state)
            echange::ecritArchive(cible, racine.path(), source.fileName(), dossiers, fichiers);
    }
    compteurs(state, cible);
}
BENCHMARK(BM_Plancher_Zip)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

void BM_Sauvegarde_Copie(benchmark::State& state) {
    QTemporaryDir sauves;
    const QString cible = sauves.filePath(QStringLiteral("Data50_01"));
    for (auto _ : state)
        echange::sauvegarde(dossier(), cible, true);
    compteurs(state, cible);
}
BENCHMARK(BM_Sauvegarde_Copie)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One archive of the folder, made once for the restore cases.
QString archive() {
    static QTemporaryDir sauves;
    static const QString chemin = [] {
        const QString c = sauves.filePath(QStringLiteral("stock_01.zip"));
        echange::sauvegarde(dossier(), c, false);
        return c;
    }();
    return chemin;
}

void BM_Restauration_Zip(benchmark::State& state) {
    const QString source = archive();
    QTemporaryDir cibles;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString cible = cibles.filePath(QStringLiteral("Data50_%1").arg(++n));
        state.ResumeTiming();
        echange::restaureArchive(source, cible);
    }
    compteurs(state, source);
}
BENCHMARK(BM_Restauration_Zip)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

void BM_Plancher_Restauration(benchmark::State& state) {
    const QString source = archive();
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty()) {
        state.SkipWithError("unzip est absent");
        return;
    }
    state.SetLabel("unzip + sync");
    QTemporaryDir cibles;
    int n = 0;
    for (auto _ : state) {
        const QString cible = cibles.filePath(QString::number(++n));
        QDir().mkpath(cible);
        lance(state, unzip, {QStringLiteral("-q"), source, QStringLiteral("-d"), cible}, cibles.path());
        lance(state, QStringLiteral("sync"), {QStringLiteral("-f"), cible}, cibles.path());
    }
    compteurs(state, source);
}
BENCHMARK(BM_Plancher_Restauration)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// The floor of the copy: cp, then sync so that the copy is on the disk as the save's is.
void BM_Plancher_Copie(benchmark::State& state) {
    QTemporaryDir sauves;
    const QString cible = sauves.filePath(QStringLiteral("floor"));
    for (auto _ : state) {
        QDir(cible).removeRecursively();
        lance(state, QStringLiteral("cp"), {QStringLiteral("-r"), dossier(), cible}, sauves.path());
        lance(state, QStringLiteral("sync"), {QStringLiteral("-f"), cible}, sauves.path());
    }
    compteurs(state, cible);
}
BENCHMARK(BM_Plancher_Copie)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::fprintf(stderr, "Dossier : %s\n", qPrintable(dossier()));
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
