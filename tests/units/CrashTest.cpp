// A whole exit (the article's stock and its history record, two table files) lands whole or not at
// all, whatever moment the program dies at: another program opening the folder afterwards finds
// the stock and the history in agreement, and every file sound.
#include "core/data/TablesBramvale.h"
#include "core/store/ReadSnapshot.h"
#include "core/store/Table.h"
#include "core/store/UnitOfWork.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/FichiersSains.h"
#include "tests/support/Paths.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ServeurEssai.h"

#include <QDir>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <memory>
#include <random>

using store::Table;

namespace {

constexpr double kDepart = 100000;

class Atomicite : public ::testing::Test {
protected:
    TestFolders folders;

    void SetUp() override {
        essai::ajoute(folders.data, "TableArticle",
                      essai::article(QStringLiteral("CRASH"), {{"QUANTITE", kDepart}, {"QTE_CMD", 0.0}}));
        essai::ajoute(folders.data, "TableImputation", {{"Imputation", QStringLiteral("ATELIER")}});
    }

    struct Bilan {
        double stock = 0;
        double sorties = 0; // the quantities of the "Sortie" history records
        int enregistrements = 0;
    };

    std::unique_ptr<Table> ouvre(const char* handle) {
        auto t = std::make_unique<Table>(*tables::byHandle(QString::fromLatin1(handle)));
        t->setFolder(folders.data);
        t->open();
        return t;
    }

    // The article and its history as a program opening the folder now finds them.
    Bilan bilan() {
        auto a = ouvre("TableArticle");
        auto h = ouvre("TableHistorique");
        return bilan(*a, *h);
    }

    Bilan bilan(Table& a, Table& h) {
        Bilan b;
        a.refresh();
        EXPECT_TRUE(a.locate(QStringLiteral("CODE_ARTICLE"), {QStringLiteral("CRASH")}));
        b.stock = a.field(QStringLiteral("QUANTITE")).asFloat();
        h.refresh();
        for (h.first(); !h.eof(); h.next()) {
            EXPECT_EQ(h.field(QStringLiteral("Code_article")).asString(), QStringLiteral("CRASH"));
            EXPECT_EQ(h.field(QStringLiteral("Mouvement")).asString(), QStringLiteral("Sortie"));
            b.sorties += h.field(QStringLiteral("Quantite")).asFloat();
            ++b.enregistrements;
        }
        return b;
    }

    void fichiersSains() { testsupport::verifieFichiersSains(folders.data); }
};

} // namespace

// The program is killed at random moments while it posts exits one after the other.
TEST_F(Atomicite, KilledAtRandomMomentsNoExitLosesItsHistoryRecord) {
    std::mt19937 alea(20261216);
    std::uniform_int_distribution<int> attente(0, 40);
    for (int i = 0; i < 50; ++i) {
        QProcess p;
        p.start(binPath("units_exits"), {folders.program, QStringLiteral("CRASH")});
        ASSERT_TRUE(p.waitForReadyRead(30000)) << p.readAllStandardError().toStdString();
        QThread::msleep(static_cast<unsigned long>(attente(alea)));
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(30000));
        const Bilan b = bilan();
        ASSERT_EQ(b.stock + b.sorties, kDepart) << "after kill " << i;
    }
    // Each run landed its first exit at least, and most more than that.
    EXPECT_GT(bilan().enregistrements, 50);
    fichiersSains();
}

// The fault switch kills the program at each moment one commit hands to the disk in turn: before
// any file is written, between the two files, after the commit point. Each time, the exit is
// wholly there or wholly absent.
TEST_F(Atomicite, KilledBetweenTheFilesOfOneCommit) {
    if (essai::surServeur())
        GTEST_SKIP()
            << "the moments counted are the syncs and deletions of SQLite's files and journals; on the "
               "server a commit is one message, and KilledAtRandomMoments kills the program around it";
    int tues = 0, aterries = 0, perdues = 0;
    double sortiesAvant = 0;
    for (int k = 1;; ++k) {
        ASSERT_LT(k, 100) << "the exit never ran to its end";
        const ProgramResult r = runProgram(binPath("units_exits"),
                                           {folders.program, QStringLiteral("CRASH"), QString::number(k)});
        const Bilan b = bilan();
        ASSERT_EQ(b.stock + b.sorties, kDepart) << "killed at moment " << k;
        fichiersSains();
        if (r.code == 0) {
            ASSERT_TRUE(r.out.startsWith(QStringLiteral("survived"))) << r.out.toStdString();
            // Two files, each with its journal, and the super-journal that binds them.
            EXPECT_GE(r.out.section(QLatin1Char(' '), 1).trimmed().toInt(), 6) << r.out.toStdString();
            EXPECT_EQ(b.sorties, sortiesAvant + 1);
            break;
        }
        ASSERT_EQ(r.code, -1) << r.err.toStdString();
        ++tues;
        (b.sorties > sortiesAvant ? aterries : perdues) += 1;
        sortiesAvant = b.sorties;
    }
    EXPECT_GT(tues, 4);
    // Killed before the commit point, the exit is gone; after it, the exit is there.
    EXPECT_GT(perdues, 0);
    EXPECT_GT(aterries, 0);
}

// A reader that needs the two files at one moment (a backup, a report over linked tables) takes
// them together, while another program posts whole exits: what it reads always balances, and the
// other program goes on once it is done.
// A data module kept in a static object closes its tables when the program ends, after the
// store's own statics made during its work: the program still ends cleanly, its exit landed.
TEST_F(Atomicite, ModuleInAStaticObjectClosesCleanlyAtExit) {
    const ProgramResult r =
        runProgram(binPath("units_exits"), {folders.program, QStringLiteral("CRASH"), QStringLiteral("static")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const Bilan b = bilan();
    EXPECT_EQ(b.sorties, 1);
    EXPECT_EQ(b.stock, kDepart - 1);
}

TEST_F(Atomicite, SnapshotReadsBothFilesAtOneMomentBesideAWriter) {
    QProcess p;
    p.start(binPath("units_exits"), {folders.program, QStringLiteral("CRASH")});
    ASSERT_TRUE(p.waitForReadyRead(30000)) << p.readAllStandardError().toStdString();
    auto a = ouvre("TableArticle");
    auto h = ouvre("TableHistorique");
    int premiers = 0, derniers = 0;
    for (int i = 0; i < 20; ++i) {
        store::ReadSnapshot vue({a.get(), h.get()});
        const Bilan b = bilan(*a, *h);
        ASSERT_EQ(b.stock + b.sorties, kDepart) << "snapshot " << i;
        if (i == 0) premiers = b.enregistrements;
        derniers = b.enregistrements;
        // Nothing lands meanwhile, and nothing may be written through the snapshot's files.
        QThread::msleep(20);
        EXPECT_EQ(bilan(*a, *h).enregistrements, b.enregistrements);
        EXPECT_THROW(
            {
                store::UnitOfWork u;
                u.lock(*a);
            },
            store::StoreError);
    }
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    ASSERT_TRUE(p.waitForFinished(30000));
    // The writer was not kept out: it went on between the snapshots.
    EXPECT_GT(derniers, premiers);
    const Bilan fin = bilan();
    EXPECT_EQ(fin.stock + fin.sorties, kDepart);
}
