/*
 * Runs the counting program as a separate process on a temporary data file and checks its exit
 * code, standard output and error text for each command. The steps share one file, so each expects
 * the state the earlier ones left. The final checks read the file's raw bytes against records
 * built by enreg.
 */
#include "tests/counting/CountFileFixture.h"
#include "tests/support/RunProgram.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace countfixture;

namespace {

using Resultat = ProgramResult;

// Twenty-second limit, so a hung program fails the test instead of blocking it.
Resultat lance(const QStringList& args) {
    return runProgram(QStringLiteral(BRAMVALE_RECENS32_FICHIER), args, 20000);
}

TEST(CommandLine, AddSetListDelete) {
    TempDir tmp;
    const QString dat = tmp.file(QStringLiteral("ABCDlieu.DAT"));
    // Names match without regard to case: "VIS 2" adds to the existing 0.1, giving 2.1, and takes
    // the new spelling. Code 1 means a missing record or file, code 2 bad input or an unknown
    // command.
    struct Etape {
        QStringList args;
        int code;
        QString sortie;
    } etapes[] = {
        {{"add", dat, "vis", "0.1"}, 0, "1\tvis\t0.1\n"},
        {{"add", dat, "VIS", "2"}, 0, "1\tVIS\t2.1\n"},
        {{"add", dat, "écrou", "1e-300"}, 0, "2\técrou\t1e-300\n"},
        {{"set", dat, "Vis", "-7.5"}, 0, "1\tVis\t-7.5\n"},
        {{"add", dat, "A", "1,5"}, 0, "3\tA\t1.5\n"},
        {{"list", dat}, 0, "3\tA\t1.5\n1\tVis\t-7.5\n2\técrou\t1e-300\n"},
        {{"delete", dat, "a"}, 0, ""},
        {{"delete", dat, "a"}, 1, ""},
        {{"add", dat, "X", "abc"}, 2, ""},
        {{"check", dat}, 0, "OK\n"},
        {{"list", tmp.file(QStringLiteral("absent.DAT"))}, 1, ""},
        {{"frobnicate", dat}, 2, ""},
    };
    for (const auto& e : etapes) {
        SCOPED_TRACE(e.args.join(QLatin1Char(' ')).toStdString());
        const Resultat r = lance(e.args);
        EXPECT_EQ(r.code, e.code) << r.err.toStdString();
        EXPECT_EQ(r.out, e.sortie);
        // Each failing call must also explain itself on standard error.
        if (e.code != 0) {
            EXPECT_FALSE(r.err.isEmpty());
        }
    }
    EXPECT_TRUE(lance({"delete", dat, "a"}).err.contains(QStringLiteral("N'existe pas dans la base.")));
    // Text goes straight to extended precision: 0.1 is the extended 0.1, not the double.
    const QByteArray d = lit(dat);
    ASSERT_GE(d.size(), 66);
    // Records are 33 bytes long, so this is the second slot, which holds Vis at -7.5.
    EXPECT_EQ(d.mid(33, 33), enreg(0, "Vis", -7.5L));
    lance({"set", dat, "q", "0.1"});
    // Only the last ten bytes are compared.
    EXPECT_EQ(lit(dat).right(10), enreg(0, "q", 0.1L).right(10));
}

TEST(CommandLine, CheckAndRebuild) {
    TempDir tmp;
    const QString dat = tmp.file(QStringLiteral("ABCDlieu.DAT"));
    const QString idx = tmp.file(QStringLiteral("ABCDlieu.IDX"));
    lance({"add", dat, "A", "1"});
    lance({"add", dat, "B", "2"});
    const QByteArray bon = lit(idx);
    // Cutting the index to 23 bytes must make check fail and report that size; rebuild must then
    // restore it byte for byte.
    ecrit(idx, bon.left(23));
    const Resultat r = lance({"check", dat});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("index a 23 octet(s)"))) << r.out.toStdString();
    EXPECT_EQ(lance({"rebuild", dat}).code, 0);
    EXPECT_EQ(lit(idx), bon);
    EXPECT_EQ(lance({"check", dat}).code, 0);
    // Seven zero bytes are not a readable data file, so list must fail.
    ecrit(dat, QByteArray(7, '\0'));
    const Resultat damaged = lance({"list", dat});
    EXPECT_NE(damaged.code, 0);
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("Impossible de créer la base.")))
        << damaged.err.toStdString();
}

} // namespace
