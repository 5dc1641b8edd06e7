// Export and import of a hundred thousand articles (a folder made once for the run, or the one
// BRAMVALE_BENCH_DIR names), each beside its floor: the bytes of the export written plainly in
// large pieces, and the rows of the import inserted by one prepared SQLite statement in one
// transaction, their values already converted.
#include "bench/support/DossierBench.h"
#include "bench/support/Plancher.h"
#include "core/data/TablesBramvale.h"
#include "core/store/Table.h"
#include "core/store/TableFile.h"
#include "core/types/Money.h"
#include "exchange/Exportation.h"
#include "exchange/Importation.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <variant>

namespace {

constexpr std::int64_t kArticles = 100'000;

QString dossier() {
    return bench::dossierVolume(kArticles, 0);
}

const echange::FormatDelimite& format() {
    static const echange::FormatDelimite f;
    return f;
}

struct Sortie {
    QTemporaryDir dir;
    QString chemin() const { return dir.filePath(QStringLiteral("articles.csv")); }
};

Sortie& sortie() {
    static Sortie s;
    return s;
}

// The export of every article once, for the floors and the import to start from.
const QString& fichierExporte() {
    static const QString chemin = [] {
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(dossier());
        t.setAccess(store::Table::Access::ReadOnly);
        t.open();
        const auto r = echange::exporteTable(t, {}, sortie().chemin(), format(), true);
        if (!r.reussi()) throw std::runtime_error(r.erreur.toStdString());
        return sortie().chemin();
    }();
    return chemin;
}

void BM_Export(benchmark::State& state) {
    store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
    t.setFolder(dossier());
    t.setAccess(store::Table::Access::ReadOnly);
    t.open();
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("export.csv"));
    qint64 n = 0;
    for (auto _ : state) {
        QElapsedTimer chrono;
        chrono.start();
        const auto r = echange::exporteTable(t, {}, chemin, format(), true);
        state.SetIterationTime(static_cast<double>(chrono.nsecsElapsed()) / 1e9);
        if (!r.reussi()) state.SkipWithError(r.erreur.toStdString().c_str());
        n = r.enregistrements;
    }
    state.counters["records"] = static_cast<double>(n);
    state.counters["MiB"] = static_cast<double>(QFileInfo(chemin).size()) / (1 << 20);
}
BENCHMARK(BM_Export)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same bytes written whole under a temporary name, in pieces of a mebibyte.
void BM_ExportPlancher(benchmark::State& state) {
    QFile source(fichierExporte());
    source.open(QIODevice::ReadOnly);
    const QByteArray octets = source.readAll();
    QTemporaryDir dir;
    for (auto _ : state) {
        QElapsedTimer chrono;
        chrono.start();
        QSaveFile f(dir.filePath(QStringLiteral("plancher.csv")));
        f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        for (qsizetype i = 0; i < octets.size(); i += 1 << 20)
            f.write(octets.constData() + i, std::min<qsizetype>(1 << 20, octets.size() - i));
        if (!f.commit()) state.SkipWithError("write failed");
        state.SetIterationTime(static_cast<double>(chrono.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ExportPlancher)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

const echange::FichierDelimite& fichierLu() {
    static const echange::FichierDelimite f = echange::lisFichierDelimite(fichierExporte(), format());
    return f;
}

void BM_LectureFichier(benchmark::State& state) {
    const QString chemin = fichierExporte();
    for (auto _ : state) {
        const auto f = echange::lisFichierDelimite(chemin, format());
        benchmark::DoNotOptimize(f.colonnes);
    }
}
BENCHMARK(BM_LectureFichier)->Unit(benchmark::kMillisecond)->Iterations(3);

// An empty article table in a folder of its own.
struct TableVide {
    QTemporaryDir dir;
    TableVide() { store::TableFile::create(dir.path(), *tables::byHandle(QStringLiteral("TableArticle"))); }
    QString fichier() const { return store::TableFile::find(dir.path(), QStringLiteral("article50.db")); }
};

void BM_Import(benchmark::State& state) {
    const auto& grille = fichierLu().lignes;
    echange::OptionsImport options;
    int importes = 0;
    for (auto _ : state) {
        TableVide vide;
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(vide.dir.path());
        t.open();
        QElapsedTimer chrono;
        chrono.start();
        const auto r = echange::importeEtape(8, t, grille, 1, options);
        state.SetIterationTime(static_cast<double>(chrono.nsecsElapsed()) / 1e9);
        if (!r.erreur.isEmpty()) state.SkipWithError(r.erreur.toStdString().c_str());
        importes = r.importes;
    }
    state.counters["records"] = importes;
}
BENCHMARK(BM_Import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The rows of the grid as the stored columns take them, converted before the clock starts.
using Valeur = std::variant<std::monostate, QByteArray, double, qint64>;

std::vector<std::vector<Valeur>> lignesConverties(std::vector<store::FieldDef>& colonnes) {
    const auto& grille = fichierLu().lignes;
    const store::TableDef def = *tables::byHandle(QStringLiteral("TableArticle"));
    std::vector<int> source;
    for (const auto& f : def.fields) {
        if (f.calculated) continue;
        colonnes.push_back(f);
        source.push_back(static_cast<int>(grille.front().indexOf(f.name)));
    }
    std::vector<std::vector<Valeur>> lignes;
    for (size_t i = 1; i < grille.size(); ++i) {
        std::vector<Valeur> l;
        for (size_t c = 0; c < colonnes.size(); ++c) {
            const QString cellule = source[c] >= 0 ? grille[i].value(source[c]) : QString();
            if (cellule.isEmpty()) {
                l.emplace_back();
                continue;
            }
            switch (colonnes[c].type) {
            case store::FieldType::Float:
                l.emplace_back(regional::parseNumber(cellule).value_or(0));
                break;
            case store::FieldType::Currency:
                l.emplace_back(static_cast<qint64>(Money::fromDouble(regional::parseNumber(cellule).value_or(0))->raw()));
                break;
            case store::FieldType::Date:
                l.emplace_back(regional::parseDate(cellule).toString(Qt::ISODate).toUtf8());
                break;
            default:
                l.emplace_back(cellule.toUtf8());
                break;
            }
        }
        lignes.push_back(std::move(l));
    }
    return lignes;
}

void BM_ImportPlancher(benchmark::State& state) {
    std::vector<store::FieldDef> colonnes;
    const auto lignes = lignesConverties(colonnes);
    QStringList noms, places;
    for (const auto& c : colonnes) {
        noms << QStringLiteral("\"%1\"").arg(c.name);
        places << QStringLiteral("?");
    }
    for (auto _ : state) {
        TableVide vide;
        bench::Plancher p(vide.fichier());
        sqlite3_stmt* st = p.prepare(QStringLiteral("INSERT INTO records(%1) VALUES(%2)")
                                         .arg(noms.join(QLatin1Char(',')), places.join(QLatin1Char(','))));
        QElapsedTimer chrono;
        chrono.start();
        p.exec("BEGIN IMMEDIATE");
        for (const auto& l : lignes) {
            for (size_t c = 0; c < l.size(); ++c) {
                const int n = static_cast<int>(c) + 1;
                if (const auto* t = std::get_if<QByteArray>(&l[c]))
                    sqlite3_bind_text(st, n, t->constData(), static_cast<int>(t->size()), SQLITE_STATIC);
                else if (const auto* d = std::get_if<double>(&l[c]))
                    sqlite3_bind_double(st, n, *d);
                else if (const auto* m = std::get_if<qint64>(&l[c]))
                    sqlite3_bind_int64(st, n, *m);
                else
                    sqlite3_bind_null(st, n);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        p.exec("COMMIT");
        state.SetIterationTime(static_cast<double>(chrono.nsecsElapsed()) / 1e9);
    }
    state.counters["records"] = static_cast<double>(lignes.size());
}
BENCHMARK(BM_ImportPlancher)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    PresenterMuet muet;
    setPresenter(&muet);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setPresenter(nullptr);
    return 0;
}
