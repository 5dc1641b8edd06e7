// The movement windows on a large data folder, driven offscreen as the store keeper drives them:
// 1,000 receptions of sent order lines in the reception window, 1,000 exits in the exit window
// (mode "Exacte avec confirmation", the common one: the code typed, the quantity, "Oui" and its
// question answered Yes). Beside each, its floor: the same writes as plain prepared statements,
// one durable transaction over the same attached files per movement.
//
// BRAMVALE_BENCH_DIR names a folder made by "bramvale-data create DIR --articles 100000
// --history 1000000"; it is copied into a temporary folder first and never written. Without it,
// one is made for the run. BRAMVALE_BENCH_MOUVEMENTS runs fewer movements, to look at one closely;
// BRAMVALE_BENCH_PEINTURES lists the painting time of each widget at the end.
//
// The summary printed last gives, per movement, the mean and median wall time, the process CPU
// time, the part the windows spent painting, and the window's median wall time over its floor's,
// with and without painting.
//
// The receptions take 1,000 articles spread over the file, each with one line of 10 sent to its
// supplier (written beforehand in one unit of work); every second reception takes 4 of the 10 and
// leaves the line waiting, the others take the whole remaining quantity and close it. The exits
// take other articles, whose stock stays above their reorder point and that have no order line.
#include "bench/support/DossierBench.h"
#include "bench/support/Plancher.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/Table.h"
#include "core/store/TableFile.h"
#include "core/store/UnitOfWork.h"
#include "movements/TFormArrivage.h"
#include "movements/TFormSortie.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "shared/settings/ProgramFolder.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const int kMouvements = qEnvironmentVariableIsSet("BRAMVALE_BENCH_MOUVEMENTS")
                            ? qEnvironmentVariableIntValue("BRAMVALE_BENCH_MOUVEMENTS")
                            : 1000;
constexpr double kCommande = 10; // each line orders 10
constexpr double kPartie = 4;    // what a partial reception takes

QString dossier() {
    return bench::dossierVolumeCopie(100000, 1000000);
}

QString fichier(const char* handle) {
    return store::TableFile::find(dossier(), tables::byHandle(QString::fromLatin1(handle))->fileName);
}

// Answers every question Yes and only counts the boxes: a benchmark has nobody in front of it.
class ToujoursOui final : public Presenter {
public:
    void showMessage(Message kind, const QString& text) override {
        if (kind == Message::Info) {
            ++infos;
        } else {
            ++erreurs;
            derniereErreur = text;
        }
    }
    bool ask(Question, const QString&) override {
        ++questions;
        return true;
    }
    std::optional<QString> inputText(const QString&, const QString& prompt, const QString&) override {
        ++erreurs;
        derniereErreur = prompt;
        return {};
    }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<quint32> chooseColour(quint32) override { return {}; }
    void setClipboardText(const QString&) override {}
    QDate today() override { return QDate::currentDate(); }

    void remet() {
        infos = erreurs = questions = 0;
        derniereErreur.clear();
    }
    int infos = 0, erreurs = 0, questions = 0;
    QString derniereErreur;
};

// A read-only connection on one table file, for choosing the articles and checking the files.
class Lecture : public bench::ConnexionBrute {
public:
    explicit Lecture(const QString& path) : ConnexionBrute(path, SQLITE_OPEN_READONLY) {}
    std::int64_t entier(const char* sql) {
        sqlite3_stmt* st = prepare(QString::fromUtf8(sql));
        const std::int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_reset(st);
        return n;
    }
};

QString texte(sqlite3_stmt* st, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
}

struct Article {
    std::int64_t rowid = 0;
    QString code, fournisseur;
};

// The articles of the receptions, one every hundred from the first, and those of the exits, one
// in each other half-hundred whose stock stays above the reorder point after the exit.
struct Choix {
    std::vector<Article> entrees, sorties;
};

const Choix& choix() {
    static const Choix c = [] {
        Choix r;
        Lecture art(fichier("TableArticle"));
        sqlite3_stmt* st = art.prepare(
            QStringLiteral("SELECT rowid, CODE_ARTICLE, FOURNISSEUR FROM records WHERE rowid % 100 = 1 "
                           "AND FOURNISSEUR IS NOT NULL ORDER BY rowid LIMIT %1")
                .arg(kMouvements));
        while (sqlite3_step(st) == SQLITE_ROW)
            r.entrees.push_back({sqlite3_column_int64(st, 0), texte(st, 1), texte(st, 2)});
        st = art.prepare(QStringLiteral("SELECT min(rowid), CODE_ARTICLE, FOURNISSEUR FROM records WHERE "
                                        "rowid % 100 >= 50 AND QUANTITE >= STOCK_SECU + 5 "
                                        "GROUP BY rowid / 100 ORDER BY 1 LIMIT %1")
                             .arg(kMouvements));
        while (sqlite3_step(st) == SQLITE_ROW)
            r.sorties.push_back({sqlite3_column_int64(st, 0), texte(st, 1), texte(st, 2)});
        return r;
    }();
    return c;
}

// The application, which times the painting: what the window spends in it is told apart from
// the movement itself in the summary.
class Application final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::Paint && t != QEvent::UpdateRequest) return QApplication::notify(o, e);
        const bool dehors = !enPeinture_;
        if (!dehors && !detail_) return QApplication::notify(o, e);
        enPeinture_ = true;
        QElapsedTimer chrono;
        chrono.start();
        const bool r = QApplication::notify(o, e);
        const qint64 ns = chrono.nsecsElapsed();
        if (dehors) {
            peinture += static_cast<double>(ns) / 1e9;
            enPeinture_ = false;
        }
        if (detail_) {
            // Each widget's own paint, and the whole updates of a window.
            QByteArray nom = QByteArray(o->metaObject()->className()) + ' ' + o->objectName().toUtf8();
            if (o->parent()) nom += " in " + o->parent()->objectName().toUtf8();
            auto& [n, temps] = parWidget_[nom + (t == QEvent::Paint ? "" : " (update)")];
            ++n;
            temps += static_cast<double>(ns) / 1e9;
        }
        return r;
    }
    void detail(bool d) { detail_ = d; }
    void montreDetail() const {
        for (const auto& [nom, x] : parWidget_)
            std::fprintf(stderr, "%-60s %6d %8.1f ms\n", nom.constData(), x.first, x.second * 1e3);
    }
    double peinture = 0;

private:
    bool enPeinture_ = false;
    bool detail_ = false;
    std::map<QByteArray, std::pair<int, double>> parWidget_;
};

Application* application() {
    return static_cast<Application*>(QCoreApplication::instance());
}

// Wall and process CPU time of the measured work, the part of it spent painting, and the wall
// time of each movement: on a machine shared with others, a burst of their disk writes slows a few
// movements, which the median leaves aside.
struct Mesure {
    double mur = 0, cpu = 0, peinture = 0;
    std::vector<double> tours;
    double mediane() const {
        if (tours.empty()) return 0;
        std::vector<double> t = tours;
        std::nth_element(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(t.size() / 2), t.end());
        return t[t.size() / 2];
    }
};
std::map<std::string, Mesure>& mesures() {
    static std::map<std::string, Mesure> m;
    return m;
}

double cpuProcessus() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class Chrono {
public:
    Chrono() : cpu0_(cpuProcessus()), peinture0_(application()->peinture) {
        t_.start();
        tours_.reserve(static_cast<size_t>(kMouvements));
    }
    // One movement done.
    void tour() {
        const qint64 maintenant = t_.nsecsElapsed();
        tours_.push_back(static_cast<double>(maintenant - dernier_) / 1e9);
        dernier_ = maintenant;
    }
    void note(const char* nom) {
        mesures()[nom] = {static_cast<double>(t_.nsecsElapsed()) / 1e9, cpuProcessus() - cpu0_,
                          application()->peinture - peinture0_, std::move(tours_)};
    }

private:
    QElapsedTimer t_;
    double cpu0_, peinture0_;
    qint64 dernier_ = 0;
    std::vector<double> tours_;
};

std::int64_t historiques() {
    return Lecture(fichier("TableHistorique")).entier("SELECT count(*) FROM records");
}

// ---- Floors ----------------------------------------------------------------------------------

// A reception as plain statements: the article's quantity, weighted price and date, its
// history record, then the line brought forward or deleted; one transaction over the three files.
void BM_Plancher_Receptions(benchmark::State& state) {
    const Choix& c = choix();
    const QByteArray jour = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    bench::PlancherUnite unite(
        QDir(dossier()).filePath(QStringLiteral(".plancher-unites")),
        {fichier("TableArticle"), fichier("TableHistorique"), fichier("TableEnCours")});
    // The floor's own lines, written beforehand and removed after.
    std::vector<std::int64_t> lignes;
    {
        sqlite3_stmt* ligne = unite.prepare(QStringLiteral(
            "INSERT INTO t2.records(Article, QteREcu, QteCmd, DateCmd, Fournisseur, Cmd_a_Envoyer) "
            "VALUES(?, 0, ?, ?, ?, 'NON')"));
        unite.exec("BEGIN");
        for (const Article& a : c.entrees) {
            const QByteArray code = a.code.toUtf8(), fournisseur = a.fournisseur.toUtf8();
            sqlite3_bind_text(ligne, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ligne, 2, kCommande);
            sqlite3_bind_text(ligne, 3, jour.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(ligne, 4, fournisseur.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(ligne);
            sqlite3_reset(ligne);
            lignes.push_back(sqlite3_last_insert_rowid(sqlite3_db_handle(ligne)));
        }
        unite.exec("COMMIT");
    }
    sqlite3_stmt* article = unite.prepare(QStringLiteral(
        "UPDATE t0.records SET QUANTITE=QUANTITE+?1, "
        "PRIX_PONDERE=round((QUANTITE*PRIX_PONDERE+?1*PRIX_ACHAT)/(QUANTITE+?1)), DATE_RENTREE=?2 "
        "WHERE rowid=?3"));
    bench::HistoriquePlancher historique(unite, "t1");
    sqlite3_stmt* avance =
        unite.prepare(QStringLiteral("UPDATE t2.records SET QteREcu=QteREcu+?, DateRecu=? WHERE rowid=?"));
    sqlite3_stmt* solde = unite.prepare(QStringLiteral("DELETE FROM t2.records WHERE rowid=?"));
    const std::int64_t avant = historiques();
    for (auto _ : state) {
        Chrono chrono;
        for (size_t i = 0; i < c.entrees.size(); ++i) {
            const bool partielle = i % 2 == 1;
            const double q = partielle ? kPartie : kCommande;
            unite.exec("BEGIN");
            sqlite3_bind_double(article, 1, q);
            sqlite3_bind_text(article, 2, jour.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(article, 3, c.entrees[i].rowid);
            sqlite3_step(article);
            sqlite3_reset(article);
            historique.ajoute("Entrée", jour, q);
            sqlite3_stmt* l = partielle ? avance : solde;
            if (partielle) {
                sqlite3_bind_double(l, 1, q);
                sqlite3_bind_text(l, 2, jour.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_int64(l, 3, lignes[i]);
            } else {
                sqlite3_bind_int64(l, 1, lignes[i]);
            }
            sqlite3_step(l);
            sqlite3_reset(l);
            unite.exec("COMMIT");
            chrono.tour();
        }
        chrono.note("receptions floor");
    }
    if (historiques() - avant != static_cast<std::int64_t>(c.entrees.size()))
        state.SkipWithError("the floor did not write every history record");
    // The waiting lines go: the window's view holds its own lines only.
    unite.exec("BEGIN");
    sqlite3_stmt* efface = unite.prepare(QStringLiteral("DELETE FROM t2.records WHERE rowid=?"));
    for (size_t i = 1; i < lignes.size(); i += 2) {
        sqlite3_bind_int64(efface, 1, lignes[i]);
        sqlite3_step(efface);
        sqlite3_reset(efface);
    }
    unite.exec("COMMIT");
    state.counters["receptions/s"] =
        benchmark::Counter(static_cast<double>(c.entrees.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Plancher_Receptions)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// An exit as plain statements: the article's quantity and date, its history record; one
// transaction over the two files.
void BM_Plancher_Sorties(benchmark::State& state) {
    const Choix& c = choix();
    const QByteArray jour = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    bench::PlancherUnite unite(QDir(dossier()).filePath(QStringLiteral(".plancher-unites")),
                               {fichier("TableArticle"), fichier("TableHistorique")});
    sqlite3_stmt* article = unite.prepare(
        QStringLiteral("UPDATE t0.records SET QUANTITE=QUANTITE-?, DATE_SORTIE=? WHERE rowid=?"));
    bench::HistoriquePlancher historique(unite, "t1");
    const std::int64_t avant = historiques();
    for (auto _ : state) {
        Chrono chrono;
        for (const Article& a : c.sorties) {
            unite.exec("BEGIN");
            sqlite3_bind_double(article, 1, 1.0);
            sqlite3_bind_text(article, 2, jour.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(article, 3, a.rowid);
            sqlite3_step(article);
            sqlite3_reset(article);
            historique.ajoute("Sortie", jour, 1.0);
            unite.exec("COMMIT");
            chrono.tour();
        }
        chrono.note("exits floor");
    }
    if (historiques() - avant != static_cast<std::int64_t>(c.sorties.size()))
        state.SkipWithError("the floor did not write every history record");
    state.counters["exits/s"] =
        benchmark::Counter(static_cast<double>(c.sorties.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Plancher_Sorties)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// ---- Windows ---------------------------------------------------------------------------------

struct Contexte {
    ToujoursOui oui;
    std::unique_ptr<TDataModuleBramVale> data;

    Contexte() {
        setPresenter(&oui);
        shell::etat() = {};
        data = std::make_unique<TDataModuleBramVale>(settings::programDir(), dossier());
    }
    ~Contexte() { setPresenter(nullptr); }
};

Contexte& contexte() {
    static Contexte c;
    return c;
}

// The window shown and active, as the frame leaves it after its command.
template <class Fenetre> std::unique_ptr<Fenetre> ouvre(TDataModuleBramVale& data) {
    auto f = std::make_unique<Fenetre>(data);
    f->resize(1280, 800);
    f->show();
    f->activateWindow();
    for (int i = 0; i < 1000 && !f->estActive(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return f;
}

template <class T> T* enfant(QWidget* w, const char* nom) {
    T* t = w->findChild<T*>(QString::fromLatin1(nom));
    if (!t) throw std::runtime_error(std::string("no widget ") + nom);
    return t;
}

// Sends a line to the supplier of each article of the receptions, in one unit of work.
void ecritLignes(const std::vector<Article>& articles) {
    store::Table lignes(*tables::byHandle(QStringLiteral("TableEnCours")));
    lignes.setFolder(dossier());
    lignes.open();
    store::UnitOfWork unite;
    unite.lock(lignes);
    const QDate envoi = QDate::currentDate().addDays(-7);
    for (const Article& a : articles) {
        lignes.append();
        lignes.field(QStringLiteral("Article")).setAsString(a.code);
        lignes.field(QStringLiteral("Fournisseur")).setAsString(a.fournisseur);
        lignes.field(QStringLiteral("QteCmd")).setAsFloat(kCommande);
        lignes.field(QStringLiteral("QteREcu")).setAsFloat(0);
        lignes.field(QStringLiteral("DateCmd")).setAsDate(envoi);
        lignes.field(QStringLiteral("Cmd_a_Envoyer")).setAsString(QStringLiteral("NON"));
        lignes.post();
    }
    unite.commit();
}

// The controls of the reception window the user works with.
struct EcranArrivage {
    TDataModuleBramVale& data;
    QTableView* grille;
    QLineEdit* quantite;
    QAbstractButton* sansEtiquette;
    QPushButton* oui;
};

// One reception, on the line of the grid's row `rang`; an empty text when it went as expected.
// Out of line, so that a profiler can be told to look at the movements alone.
[[gnu::noinline]] QString recoitLigne(const EcranArrivage& e, int rang, bool partielle,
                                      std::set<QString>& recus) {
    const QModelIndex ligne = e.grille->model()->index(rang, 0);
    if (!ligne.isValid()) return QStringLiteral("no line on row %1").arg(rang);
    e.grille->scrollTo(ligne);
    QTest::mouseClick(e.grille->viewport(), Qt::LeftButton, {}, e.grille->visualRect(ligne).center());
    store::Table& enCours = e.data.TableEnCours;
    const QString code = enCours.field(QStringLiteral("Article")).asString();
    if (enCours.recNo() != rang + 1 || e.data.CodeCourant() != code || !recus.insert(code).second)
        return QStringLiteral("row %1 is not a new line (%2)").arg(rang).arg(code);
    const QString tape = partielle ? QString::number(kPartie) : e.quantite->text();
    e.quantite->setFocus();
    e.quantite->selectAll();
    QTest::keyClicks(e.quantite, tape);
    e.sansEtiquette->click();
    QTest::mouseClick(e.oui, Qt::LeftButton);
    // Back to the event loop, which paints the window, before the next line.
    QCoreApplication::processEvents();
    return {};
}

// Each reception: the user clicks the line in the grid, types the quantity, chooses "Pas
// d'étiquette" and clicks "Oui"; the question is answered Yes and the box of the result shown. The
// lines are taken in the grid's order: a closed line leaves it, a waiting one stays, so the next
// line is on the same row after a closed one and on the next row after a waiting one.
void BM_Fenetre_Receptions(benchmark::State& state) {
    const Choix& c = choix();
    const int n = static_cast<int>(c.entrees.size());
    ecritLignes(c.entrees);
    Contexte& ctx = contexte();
    TDataModuleBramVale& data = *ctx.data;
    const std::int64_t avant = historiques();
    auto f = ouvre<TFormArrivage>(data);
    if (!f->estActive()) {
        state.SkipWithError("the reception window did not become active");
        return;
    }
    const EcranArrivage ecran{data, enfant<QTableView>(f.get(), "DBColorGridArrivage"),
                              enfant<QLineEdit>(f.get(), "EditQuantite"),
                              enfant<QAbstractButton>(f.get(), "RadioButtonSansEtiquette"),
                              enfant<QPushButton>(f.get(), "BitBtnOui")};
    ctx.oui.remet();
    std::set<QString> recus;
    QString erreur;
    for (auto _ : state) {
        Chrono chrono;
        int rang = 0;
        for (int i = 0; i < n && erreur.isEmpty(); ++i) {
            const bool partielle = i % 2 == 1;
            erreur = recoitLigne(ecran, rang, partielle, recus);
            if (partielle) ++rang;
            chrono.tour();
        }
        chrono.note("receptions window");
    }
    const ToujoursOui& p = ctx.oui;
    if (erreur.isEmpty() && p.erreurs > 0) erreur = p.derniereErreur;
    if (erreur.isEmpty() && (p.questions != n || p.infos != n))
        erreur = QStringLiteral("%1 questions and %2 boxes for %3 receptions")
                     .arg(p.questions)
                     .arg(p.infos)
                     .arg(n);
    if (erreur.isEmpty() && historiques() - avant != n) erreur = QStringLiteral("history records missing");
    if (erreur.isEmpty() &&
        Lecture(fichier("TableEnCours")).entier("SELECT count(*) FROM records WHERE QteREcu = 4") != n / 2)
        erreur = QStringLiteral("the waiting lines are not those expected");
    if (!erreur.isEmpty()) state.SkipWithError(qPrintable(erreur));
    f->close();
    f.reset();
    QCoreApplication::processEvents();
    state.counters["receptions/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Fenetre_Receptions)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The controls of the exit window the user works with.
struct EcranSortie {
    QLineEdit* code;
    QLineEdit* quantite;
    QPushButton* oui;
};

// One exit of one piece of an article. Out of line, for a profiler.
[[gnu::noinline]] void sortArticle(const EcranSortie& e, const QString& code) {
    e.code->setFocus();
    QTest::keyClicks(e.code, code);
    e.quantite->setFocus();
    e.quantite->selectAll();
    QTest::keyClicks(e.quantite, QStringLiteral("1"));
    QTest::mouseClick(e.oui, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Each exit: the code typed key by key (as a scanner sends it), the quantity typed, "Oui" clicked
// and its question answered Yes.
void BM_Fenetre_Sorties(benchmark::State& state) {
    const Choix& c = choix();
    const int n = static_cast<int>(c.sorties.size());
    Contexte& ctx = contexte();
    TDataModuleBramVale& data = *ctx.data;
    settings::ecrire(settings::programDir(), settings::opt::choixSaisie,
                     QString::number(TFormSortie::ExacteAvecConfirmation));
    const std::int64_t avant = historiques();
    auto f = ouvre<TFormSortie>(data);
    if (!f->estActive() || f->modeSaisie() != TFormSortie::ExacteAvecConfirmation) {
        state.SkipWithError("the exit window is not active in mode 1");
        return;
    }
    const EcranSortie ecran{enfant<QLineEdit>(f.get(), "EditCode"),
                            enfant<QLineEdit>(f.get(), "EditQuantite"),
                            enfant<QPushButton>(f.get(), "BitBtnOui")};
    ctx.oui.remet();
    QString erreur;
    for (auto _ : state) {
        Chrono chrono;
        for (const Article& a : c.sorties) {
            sortArticle(ecran, a.code);
            chrono.tour();
        }
        chrono.note("exits window");
    }
    const ToujoursOui& p = ctx.oui;
    if (p.erreurs > 0) erreur = p.derniereErreur;
    if (erreur.isEmpty() && (p.questions != n || p.infos != 0))
        erreur =
            QStringLiteral("%1 questions and %2 boxes for %3 exits").arg(p.questions).arg(p.infos).arg(n);
    if (erreur.isEmpty() && historiques() - avant != n) erreur = QStringLiteral("history records missing");
    if (!erreur.isEmpty()) state.SkipWithError(qPrintable(erreur));
    f->close();
    f.reset();
    QCoreApplication::processEvents();
    state.counters["exits/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Fenetre_Sorties)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// Per movement, the window beside its floor: the mean wall time, the median one, the process CPU
// time and the painting; the ratios of the window's median wall time to its floor's, with and
// without the painting.
void resume() {
    const auto& m = mesures();
    std::printf("\n%-18s %7s %10s %12s %9s %9s %12s %14s\n", "", "per s", "wall ms", "median ms", "CPU ms",
                "paint ms", "median/floor", "minus paint");
    for (const char* genre : {"receptions", "exits"}) {
        const auto plancher = m.find(std::string(genre) + " floor");
        for (const char* voie : {"floor", "window"}) {
            const auto it = m.find(std::string(genre) + " " + voie);
            if (it == m.end() || it->second.tours.empty()) continue;
            const Mesure& x = it->second;
            const double n = static_cast<double>(x.tours.size());
            const double mediane = x.mediane() * 1e3, peinture = x.peinture / n * 1e3;
            double ratio = 0, sansPeinture = 0;
            if (plancher != m.end() && plancher->second.mediane() > 0) {
                const double base = plancher->second.mediane() * 1e3;
                ratio = mediane / base;
                sansPeinture = (mediane - peinture) / base;
            }
            std::printf("%-18s %7.1f %10.3f %12.3f %9.3f %9.3f %12.2f %14.2f\n", it->first.c_str(), n / x.mur,
                        x.mur / n * 1e3, mediane, x.cpu / n * 1e3, peinture, ratio, sansPeinture);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The windows' options go to a program folder of the run, never beside the benchmark.
    QTemporaryDir programme;
    qputenv("BRAMVALE_PROGRAM_DIR", programme.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (programme.path() + QStringLiteral("/config")).toLocal8Bit());
    Application app(argc, argv);
    app.detail(qEnvironmentVariableIsSet("BRAMVALE_BENCH_PEINTURES"));
    regional::pinLocale(QStringLiteral("fr_FR"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        if (choix().entrees.size() != static_cast<size_t>(kMouvements) ||
            choix().sorties.size() != static_cast<size_t>(kMouvements)) {
            std::fprintf(stderr, "the data folder has too few articles for %d movements\n", kMouvements);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    resume();
    app.montreDetail();
    return 0;
}
