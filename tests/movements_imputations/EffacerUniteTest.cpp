// "Effaçer" on a default pair deletes the pair and empties the article's default imputation as one
// unit of work: a program killed at any moment of the commit leaves both as they were or both
// done, never the one without the other.
#include "tests/movements_imputations/ImputationsFixture.h"
#include "tests/support/RunProgram.h"

namespace {

using EffacerUnite = ImputationsTest;

TEST_F(EffacerUnite, KilledAtAnyMomentOfTheCommitThePairAndTheArticleAreBothBeforeOrBothAfter) {
    imputation(QStringLiteral("ATELIER"));
    imputation(QStringLiteral("BUREAU"));
    article(QStringLiteral("K1"), {{"IMPUTATION", "ATELIER"}});
    paire(QStringLiteral("K1"), QStringLiteral("ATELIER"), true);
    paire(QStringLiteral("K1"), QStringLiteral("BUREAU"));
    int tues = 0, aterries = 0, perdues = 0;
    for (int k = 1;; ++k) {
        ASSERT_LT(k, 100) << "the deletion never ran to its end";
        const ProgramResult r = runProgram(binPath("imputations_crash_child"),
                                           {folders.program, QStringLiteral("K1"), QStringLiteral("ATELIER"),
                                            QString::number(k)});
        const bool paireLa = paires().contains(QStringLiteral("K1/ATELIER/Oui"));
        const QString defaut = imputationDeLArticle(QStringLiteral("K1"));
        ASSERT_TRUE((paireLa && defaut == QLatin1String("ATELIER")) || (!paireLa && defaut.isEmpty()))
            << "killed at " << k << ": pair " << paireLa << ", default \"" << defaut.toStdString() << "\"";
        ASSERT_TRUE(paires().contains(QStringLiteral("K1/BUREAU/Non"))) << "killed at " << k;
        if (r.code == 0) {
            ASSERT_TRUE(r.out.startsWith(QStringLiteral("survived"))) << r.out.toStdString() << r.err.toStdString();
            EXPECT_FALSE(paireLa);
            // Two files, each with its journal, and the super-journal that binds them.
            EXPECT_GE(r.out.section(QLatin1Char(' '), 1).trimmed().toInt(), 4) << r.out.toStdString();
            break;
        }
        ASSERT_EQ(r.code, -1) << r.out.toStdString() << r.err.toStdString();
        ++tues;
        if (paireLa) {
            ++perdues;
            continue;
        }
        // Landed before the process died: the next run starts from the same pair again.
        ++aterries;
        paire(QStringLiteral("K1"), QStringLiteral("ATELIER"), true);
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(folders.data);
        t.open();
        ASSERT_TRUE(t.locate(QStringLiteral("CODE_ARTICLE"), {QStringLiteral("K1")}));
        t.edit();
        t.field("IMPUTATION").setAsString(QStringLiteral("ATELIER"));
        t.post();
    }
    EXPECT_GT(tues, 2);
    // Killed before the commit point, the deletion is gone; after it, it is there.
    EXPECT_GT(perdues, 0);
    EXPECT_GT(aterries, 0);
}

} // namespace
