// The table store on a large data folder, on both engines side by side: each measure beside its
// floor, the same work done with plain prepared statements (SQLite on the same files; libpq on the
// same PostgreSQL server over its Unix socket). "/sqlite" and "/pg" name the engine of a store
// measure, BM_Plancher_ and BM_PlancherPg_ the floors.
//
// BRAMVALE_BENCH_DIR names a folder made by "bramvale-data create DIR --articles 1000000
// --history 2000000"; without it a folder of 100,000 articles is made once in a temporary folder.
// Its tables are copied to the benchmark server (bench/support/ServeurBench.h) before the
// measures, unless BRAMVALE_BENCH_MOTEUR=sqlite leaves the server out. The edit benchmarks run
// twice, +1 then -1, so the folder is left as it was.
#include "bench/support/DossierBench.h"
#include "bench/support/Memoire.h"
#include "bench/support/Plancher.h"
#include "bench/support/ServeurBench.h"
#include "core/data/TablesBramvale.h"
#include "core/store/Table.h"
#include "core/store/TableFile.h"
#include "core/store/UnitOfWork.h"
#include "shared/Regional.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const char* const kLieu = "B02";
constexpr int kEditions = 100000;

enum class Moteur { Sqlite, Pg };

QString dossier() {
    return bench::dossierVolume(100000, 200000);
}

const bench::DossierServeur& dossierPg() {
    static const bench::DossierServeur d = bench::surServeur(dossier(), false);
    return d;
}

QString dossier(Moteur m) {
    return m == Moteur::Pg ? dossierPg().dossier : dossier();
}

const store::TableDef& articleDef() {
    return *tables::byHandle(QStringLiteral("TableArticle"));
}

std::unique_ptr<store::Table> ouvreArticles(Moteur m) {
    auto t = std::make_unique<store::Table>(articleDef());
    t->setFolder(dossier(m));
    t->open();
    return t;
}

// Reads every field of the current record, as a grid or a report would.
void litChamps(store::Table& t, double& somme) {
    for (int i = 0; i < t.fieldCount(); ++i) {
        const QVariant v = t.field(i).value();
        benchmark::DoNotOptimize(v);
        somme += static_cast<double>(v.isNull());
    }
}

// The floor: a raw SQLite connection on the same file, set up as the store sets up its own.
struct Base : bench::Plancher {
    explicit Base(const store::TableDef& def) : Plancher(store::TableFile::find(dossier(), def.fileName)) {}
};

QString colonnes(const store::TableDef& def) {
    QStringList c;
    for (const auto& f : def.storedColumns())
        c << QStringLiteral("\"%1\"").arg(f.name);
    return c.join(QLatin1Char(','));
}

// Every column of the row, by its storage class, as cheaply as SQLite allows.
void litColonnes(sqlite3_stmt* st, int n, double& somme) {
    for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_TEXT: {
            const unsigned char* t = sqlite3_column_text(st, c);
            benchmark::DoNotOptimize(t);
            somme += sqlite3_column_bytes(st, c);
            break;
        }
        case SQLITE_FLOAT:
            somme += sqlite3_column_double(st, c);
            break;
        case SQLITE_INTEGER:
            somme += static_cast<double>(sqlite3_column_int64(st, c));
            break;
        default:
            break;
        }
    }
}

// The same, into the Qt values the store keeps (QString, double, qlonglong): how much of the
// store's cost is the value representation alone.
void litColonnesQt(sqlite3_stmt* st, int n, double& somme) {
    for (int c = 0; c < n; ++c) {
        QVariant v;
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_TEXT:
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                  sqlite3_column_bytes(st, c));
            break;
        case SQLITE_FLOAT:
            v = sqlite3_column_double(st, c);
            break;
        case SQLITE_INTEGER:
            v = static_cast<qlonglong>(sqlite3_column_int64(st, c));
            break;
        default:
            break;
        }
        benchmark::DoNotOptimize(v);
        somme += static_cast<double>(v.isNull());
    }
}

// ---------------------------------------------------------------------------------------------
// The floor on the server: the same statements through libpq, on the server table of the file.

struct BasePg : bench::PlancherPg {
    BasePg() : PlancherPg(dossierPg().conninfo) {}
};

QString tablePg(const store::TableDef& def) {
    QString n = def.fileName.toLower();
    if (n.endsWith(QLatin1String(".db"))) n.chop(3);
    return n;
}

// Every column of a row as the server sends it (text), as cheaply as libpq allows.
void litColonnesPg(const PGresult* r, int ligne, int n, double& somme) {
    for (int c = 0; c < n; ++c) {
        const char* v = PQgetvalue(r, ligne, c);
        benchmark::DoNotOptimize(v);
        somme += PQgetlength(r, ligne, c);
    }
}

// Sends a prepared read and takes its rows one at a time, as the store reads a view (libpq never
// holds a large result whole); calls f(result) for each row.
template <typename F>
void parLigne(bench::PlancherPg& p, const std::string& nom, const std::vector<const char*>& params, F&& f) {
    p.send(nom, params);
    while (PGresult* r = PQgetResult(p.conn())) {
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) f(r);
        PQclear(r);
    }
}

// ---------------------------------------------------------------------------------------------
// Memory of a 1M-row view. First registered, so the heap is still fresh.

void BM_Memoire_VueArticles(benchmark::State& state, Moteur m) {
    dossier(m);
    double somme = 0;
    long vue = 0, marche = 0, positions = 0, lignes = 0;
    for (auto _ : state) {
        bench::remetPic();
        const long avant = bench::statusKo("VmRSS:");
        auto t = ouvreArticles(m);
        lignes = t->recordCount();
        vue = bench::statusKo("VmHWM:") - avant;
        for (t->first(); !t->eof(); t->next())
            litChamps(*t, somme);
        marche = bench::statusKo("VmHWM:") - avant;
        // What a window's refresh adds: the row id -> position map.
        t->refresh();
        positions = bench::statusKo("VmHWM:") - avant;
    }
    state.counters["lignes"] = static_cast<double>(lignes);
    state.counters["vue_Mo"] = static_cast<double>(vue) / 1024.0;
    state.counters["parcours_Mo"] = static_cast<double>(marche) / 1024.0;
    state.counters["refresh_Mo"] = static_cast<double>(positions) / 1024.0;
    benchmark::DoNotOptimize(somme);
}
BENCHMARK_CAPTURE(BM_Memoire_VueArticles, sqlite, Moteur::Sqlite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Memoire_VueArticles, pg, Moteur::Pg)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------------------------------------
// Index order and a range of one location.

// Ready to show: index set, range set, first record read.
void BM_Store_IndexPlageLieu_Prete(benchmark::State& state, Moteur m) {
    auto t = ouvreArticles(m);
    double somme = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t->setIndexName(QString());
        state.ResumeTiming();
        t->setIndexName(QStringLiteral("LIEU"));
        t->setRange({QString::fromLatin1(kLieu)}, {QString::fromLatin1(kLieu)});
        litChamps(*t, somme);
    }
    state.counters["lignes"] = t->recordCount();
}

// Only the range changes, on an index already set (the store keeper picks another location).
void BM_Store_PlageLieu_Changee(benchmark::State& state, Moteur m) {
    auto t = ouvreArticles(m);
    t->setIndexName(QStringLiteral("LIEU"));
    double somme = 0;
    bool b = false;
    for (auto _ : state) {
        const QString lieu = QString::fromLatin1((b = !b) ? kLieu : "C03");
        t->setRange({lieu}, {lieu});
        litChamps(*t, somme);
    }
}

// The floor of being ready: the ordered row ids of the range in memory.
void BM_Plancher_PlageLieu_Prete(benchmark::State& state) {
    Base b(articleDef());
    sqlite3_stmt* st =
        b.prepare(QStringLiteral("SELECT rowid FROM records WHERE \"LIEU\" = ? ORDER BY \"LIEU\", rowid"));
    for (auto _ : state) {
        std::vector<std::int64_t> rows;
        sqlite3_bind_text(st, 1, kLieu, -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.push_back(sqlite3_column_int64(st, 0));
        sqlite3_reset(st);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_PlancherPg_PlageLieu_Prete(benchmark::State& state) {
    BasePg b;
    const std::string st = b.prepare(
        QStringLiteral("SELECT rowid FROM %1 WHERE \"LIEU\" = $1 ORDER BY \"LIEU\" NULLS FIRST, rowid")
            .arg(tablePg(articleDef())));
    for (auto _ : state) {
        std::vector<std::int64_t> rows;
        PGresult* r = b.run(st, {kLieu});
        const int n = PQntuples(r);
        rows.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            rows.push_back(std::strtoll(PQgetvalue(r, i, 0), nullptr, 10));
        PQclear(r);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK_CAPTURE(BM_Store_IndexPlageLieu_Prete, sqlite, Moteur::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Store_PlageLieu_Changee, sqlite, Moteur::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plancher_PlageLieu_Prete)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Store_IndexPlageLieu_Prete, pg, Moteur::Pg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Store_PlageLieu_Changee, pg, Moteur::Pg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlancherPg_PlageLieu_Prete)->Unit(benchmark::kMillisecond);

void BM_Store_IndexPlageLieu_Parcours(benchmark::State& state, Moteur m) {
    auto t = ouvreArticles(m);
    double somme = 0;
    std::int64_t lignes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t->setIndexName(QString());
        state.ResumeTiming();
        t->setIndexName(QStringLiteral("LIEU"));
        t->setRange({QString::fromLatin1(kLieu)}, {QString::fromLatin1(kLieu)});
        for (t->first(); !t->eof(); t->next()) {
            litChamps(*t, somme);
            ++lignes;
        }
    }
    state.SetItemsProcessed(lignes);
}

void BM_Plancher_PlageLieu_Parcours(benchmark::State& state) {
    Base b(articleDef());
    sqlite3_stmt* st =
        b.prepare(QStringLiteral("SELECT rowid,%1 FROM records WHERE \"LIEU\" = ? ORDER BY \"LIEU\", rowid")
                      .arg(colonnes(articleDef())));
    const int n = sqlite3_column_count(st);
    double somme = 0;
    std::int64_t lignes = 0;
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, kLieu, -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            litColonnes(st, n, somme);
            ++lignes;
        }
        sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(somme);
    state.SetItemsProcessed(lignes);
}

void BM_PlancherPg_PlageLieu_Parcours(benchmark::State& state) {
    BasePg b;
    const std::string st = b.prepare(
        QStringLiteral("SELECT rowid,%1 FROM %2 WHERE \"LIEU\" = $1 ORDER BY \"LIEU\" NULLS FIRST, rowid")
            .arg(colonnes(articleDef()), tablePg(articleDef())));
    double somme = 0;
    std::int64_t lignes = 0;
    for (auto _ : state) {
        parLigne(b, st, {kLieu}, [&](const PGresult* r) {
            litColonnesPg(r, 0, PQnfields(r), somme);
            ++lignes;
        });
    }
    benchmark::DoNotOptimize(somme);
    state.SetItemsProcessed(lignes);
}
BENCHMARK_CAPTURE(BM_Store_IndexPlageLieu_Parcours, sqlite, Moteur::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plancher_PlageLieu_Parcours)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Store_IndexPlageLieu_Parcours, pg, Moteur::Pg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlancherPg_PlageLieu_Parcours)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Walking every article in key order, every field read; the view is computed again each time.

void BM_Store_ParcoursTout(benchmark::State& state, Moteur m) {
    auto t = ouvreArticles(m);
    double somme = 0;
    std::int64_t lignes = 0;
    for (auto _ : state) {
        t->setIndexName(QString());
        for (t->first(); !t->eof(); t->next()) {
            litChamps(*t, somme);
            ++lignes;
        }
    }
    state.SetItemsProcessed(lignes);
}

void BM_Plancher_ParcoursTout(benchmark::State& state) {
    Base b(articleDef());
    sqlite3_stmt* st =
        b.prepare(QStringLiteral("SELECT rowid,%1 FROM records ORDER BY \"CODE_ARTICLE\", rowid")
                      .arg(colonnes(articleDef())));
    const int n = sqlite3_column_count(st);
    double somme = 0;
    std::int64_t lignes = 0;
    for (auto _ : state) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            litColonnes(st, n, somme);
            ++lignes;
        }
        sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(somme);
    state.SetItemsProcessed(lignes);
}

void BM_PlancherQt_ParcoursTout(benchmark::State& state) {
    Base b(articleDef());
    sqlite3_stmt* st =
        b.prepare(QStringLiteral("SELECT rowid,%1 FROM records ORDER BY \"CODE_ARTICLE\", rowid")
                      .arg(colonnes(articleDef())));
    const int n = sqlite3_column_count(st);
    double somme = 0;
    std::int64_t lignes = 0;
    for (auto _ : state) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            litColonnesQt(st, n, somme);
            ++lignes;
        }
        sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(somme);
    state.SetItemsProcessed(lignes);
}

void BM_PlancherPg_ParcoursTout(benchmark::State& state) {
    BasePg b;
    const std::string st =
        b.prepare(QStringLiteral("SELECT rowid,%1 FROM %2 ORDER BY \"CODE_ARTICLE\" NULLS FIRST, rowid")
                      .arg(colonnes(articleDef()), tablePg(articleDef())));
    double somme = 0;
    std::int64_t lignes = 0;
    for (auto _ : state) {
        parLigne(b, st, {}, [&](const PGresult* r) {
            litColonnesPg(r, 0, PQnfields(r), somme);
            ++lignes;
        });
    }
    benchmark::DoNotOptimize(somme);
    state.SetItemsProcessed(lignes);
}
BENCHMARK_CAPTURE(BM_Store_ParcoursTout, sqlite, Moteur::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plancher_ParcoursTout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlancherQt_ParcoursTout)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Store_ParcoursTout, pg, Moteur::Pg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlancherPg_ParcoursTout)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Editing and posting 100,000 articles in one unit of work. Two iterations: +1 then -1.

void BM_Store_Edition100000(benchmark::State& state, Moteur m) {
    auto t = ouvreArticles(m);
    const int quantite = t->definition().fieldIndex(QStringLiteral("QUANTITE"));
    double delta = 1;
    for (auto _ : state) {
        store::UnitOfWork u;
        int n = 0;
        for (t->first(); !t->eof() && n < kEditions; t->next(), ++n) {
            t->edit();
            store::Field q = t->field(quantite);
            q.setAsFloat(q.asFloat() + delta);
            t->post();
        }
        u.commit();
        delta = -delta;
    }
    state.SetItemsProcessed(state.iterations() * kEditions);
}

// The floor: the same rows read in key order, then 100,000 UPDATE ... WHERE rowid=? in one
// transaction.
void BM_Plancher_Edition100000(benchmark::State& state) {
    Base b(articleDef());
    sqlite3_stmt* lit = b.prepare(
        QStringLiteral("SELECT rowid, \"QUANTITE\" FROM records ORDER BY \"CODE_ARTICLE\", rowid LIMIT %1")
            .arg(kEditions));
    sqlite3_stmt* ecrit = b.prepare(QStringLiteral("UPDATE records SET \"QUANTITE\" = ? WHERE rowid = ?"));
    double delta = 1;
    for (auto _ : state) {
        b.exec("BEGIN IMMEDIATE");
        std::vector<std::pair<std::int64_t, double>> lignes;
        while (sqlite3_step(lit) == SQLITE_ROW)
            lignes.emplace_back(sqlite3_column_int64(lit, 0), sqlite3_column_double(lit, 1));
        sqlite3_reset(lit);
        for (const auto& [row, q] : lignes) {
            sqlite3_bind_double(ecrit, 1, q + delta);
            sqlite3_bind_int64(ecrit, 2, row);
            if (sqlite3_step(ecrit) != SQLITE_DONE) state.SkipWithError("UPDATE");
            sqlite3_reset(ecrit);
        }
        b.exec("COMMIT");
        delta = -delta;
    }
    state.SetItemsProcessed(state.iterations() * kEditions);
}

// The same on the server: the rows read, then one UPDATE a round trip, one transaction.
void BM_PlancherPg_Edition100000(benchmark::State& state) {
    BasePg b;
    const QString table = tablePg(articleDef());
    const std::string lit = b.prepare(
        QStringLiteral(
            "SELECT rowid, \"QUANTITE\" FROM %1 ORDER BY \"CODE_ARTICLE\" NULLS FIRST, rowid LIMIT %2")
            .arg(table)
            .arg(kEditions));
    const std::string ecrit =
        b.prepare(QStringLiteral("UPDATE %1 SET \"QUANTITE\" = $1 WHERE rowid = $2").arg(table));
    double delta = 1;
    for (auto _ : state) {
        b.exec("BEGIN");
        std::vector<std::pair<QByteArray, double>> lignes;
        parLigne(b, lit, {}, [&](const PGresult* r) {
            lignes.emplace_back(QByteArray(PQgetvalue(r, 0, 0)), std::strtod(PQgetvalue(r, 0, 1), nullptr));
        });
        for (const auto& [row, q] : lignes) {
            const QByteArray v = QByteArray::number(q + delta, 'g', 17);
            b.runClear(ecrit, {v.constData(), row.constData()});
        }
        b.exec("COMMIT");
        delta = -delta;
    }
    state.SetItemsProcessed(state.iterations() * kEditions);
}
BENCHMARK_CAPTURE(BM_Store_Edition100000, sqlite, Moteur::Sqlite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_Plancher_Edition100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_Store_Edition100000, pg, Moteur::Pg)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlancherPg_Edition100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---------------------------------------------------------------------------------------------
// Opening the nineteen tables.

void BM_Store_OuvertureDixNeufTables(benchmark::State& state, Moteur m) {
    for (auto _ : state) {
        std::vector<std::unique_ptr<store::Table>> handles;
        for (const auto& def : tables::all()) {
            auto t = std::make_unique<store::Table>(def);
            t->setFolder(dossier(m));
            t->open();
            handles.push_back(std::move(t));
        }
        benchmark::DoNotOptimize(handles.data());
        state.PauseTiming();
        handles.clear();
        state.ResumeTiming();
    }
}

void BM_Plancher_OuvertureDixNeufTables(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::unique_ptr<Base>> bases;
        for (const auto& def : tables::all()) {
            bases.push_back(std::make_unique<Base>(def));
            benchmark::DoNotOptimize(
                bases.back()->prepare(QStringLiteral("SELECT rowid,%1 FROM records").arg(colonnes(def))));
        }
        state.PauseTiming();
        bases.clear();
        state.ResumeTiming();
    }
}

// On the server one connection serves every table, as the store's session does: connecting, then
// a read of each table prepared.
void BM_PlancherPg_OuvertureDixNeufTables(benchmark::State& state) {
    for (auto _ : state) {
        auto b = std::make_unique<BasePg>();
        for (const auto& def : tables::all())
            benchmark::DoNotOptimize(
                b->prepare(QStringLiteral("SELECT %1 FROM %2").arg(colonnes(def), tablePg(def))));
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_Store_OuvertureDixNeufTables, sqlite, Moteur::Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plancher_OuvertureDixNeufTables)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Store_OuvertureDixNeufTables, pg, Moteur::Pg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlancherPg_OuvertureDixNeufTables)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::fprintf(stderr, "Dossier : %s\n", qPrintable(dossier()));
    // The server's copy is made before the measures, never inside one.
    if (qEnvironmentVariable("BRAMVALE_BENCH_MOTEUR") != QLatin1String("sqlite")) dossierPg();
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
