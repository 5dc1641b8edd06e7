// Sorting the history by a column needs no table to itself: another program reading or writing
// the table meanwhile neither makes the sort fail nor spoils its order.
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Paths.h"
#include "tests/support/ScriptedPresenter.h"

#include <QProcess>

#include <gtest/gtest.h>

using store::Table;

namespace {

class TriDeuxProgrammes : public ::testing::TestWithParam<const char*> {
protected:
    TestFolders folders;
    ScriptedPresenter presenter;

    void SetUp() override {
        // Codes and dates in an order of their own, unlike the records' order.
        Table h(*tables::byHandle(QStringLiteral("TableHistorique")));
        h.setFolder(folders.data);
        h.open();
        for (int i = 0; i < 300; ++i) {
            h.insert();
            h.field(QStringLiteral("Code_article"))
                .setAsString(QStringLiteral("ART%1").arg((i * 37) % 101, 3, 10, QLatin1Char('0')));
            h.field(QStringLiteral("Mouvement")).setAsString(QStringLiteral("Sortie"));
            h.field(QStringLiteral("Date_Mouvement")).setAsDate(QDate(2025, 1, 1).addDays((i * 53) % 365));
            h.field(QStringLiteral("Quantite")).setAsFloat(1);
            h.post();
        }
    }

    // The sorted field's values over the view, checking that each is not below the one before.
    int enOrdre(Table& h, const QString& champ) {
        int n = 0;
        QString avant;
        for (h.first(); !h.eof(); h.next(), ++n) {
            const QString v = h.field(champ).type() == store::FieldType::Date
                                  ? h.field(champ).asDate().toString(Qt::ISODate)
                                  : h.field(champ).asString();
            EXPECT_LE(avant, v) << champ.toStdString() << " out of order at record " << n;
            avant = v;
        }
        return n;
    }
};

} // namespace

TEST_P(TriDeuxProgrammes, HistorySortsByAnyColumnWhileAnotherProgramUsesIt) {
    QProcess autre;
    autre.start(binPath("units_history_holder"), {folders.data, QString::fromLatin1(GetParam())});
    ASSERT_TRUE(autre.waitForReadyRead(30000)) << autre.readAllStandardError().toStdString();
    ASSERT_EQ(autre.readAllStandardOutput().trimmed(), QByteArray("ready"));

    TDataModuleBramVale dm(folders.program);
    ASSERT_TRUE(dm.tablesOuvertes()) << dm.erreurOuverture().toStdString();
    for (const QString& champ : {QStringLiteral("Code_article"), QStringLiteral("Date_Mouvement")}) {
        dm.TriHistorique(champ);
        EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dm.ColonneTriHistorique, champ);
        EXPECT_EQ(dm.TableHistorique.indexName(), champ);
        EXPECT_GE(enOrdre(dm.TableHistorique, champ), 300);
    }
    autre.closeWriteChannel();
    ASSERT_TRUE(autre.waitForFinished(30000));
    EXPECT_EQ(autre.exitCode(), 0) << autre.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Autre, TriDeuxProgrammes, ::testing::Values("read", "write"),
                         [](const auto& p) { return std::string(p.param); });
