/*
 * Checks TDataModuleBramVale against a prepared test folder. The module creates the Bramvale520
 * named connection on the first run, and a later config does not move it. An empty data source
 * leaves the tables closed, and a config switch picks the lock folder. Opening stops at the first
 * missing table. Indexes added during a session survive closing, even while another process holds
 * the file. The client, invoice and invoice-line tables follow one another as master and detail.
 * Each module is built in its own scope, so its destructor closes the tables before the next step
 * looks at the files.
 */
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/store/NamedConnection.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ScriptedPresenter.h"

#include "tests/support/Paths.h"

#include <QProcess>

#include <gtest/gtest.h>

using store::Table;
namespace nc = store::NamedConnection;

// Gives each test fresh program and data folders, plus a presenter whose shown list shows whether
// the module raised any message.
class DataModule : public ::testing::Test {
protected:
    // Holds the program, data and root folders, and rewrites the config the module reads.
    TestFolders folders;
    ScriptedPresenter presenter;
};

TEST_F(DataModule, FirstRunCreatesTheConnectionWhichThenWins) {
    // The connection must not exist yet, so the first module run is what creates it.
    EXPECT_FALSE(nc::exists(QStringLiteral("Bramvale520")));
    {
        // The inner scope closes this module before the connection is checked and a second module
        // opens.
        TDataModuleBramVale dm(folders.program);
        EXPECT_TRUE(dm.tablesOuvertes());
        EXPECT_EQ(dm.dossierDonnees(), folders.data);
        EXPECT_EQ(dm.fichierReqHist(), folders.data + QStringLiteral("/FReqHist.txt"));
        for (Table* t : dm.ordreOuverture())
            EXPECT_TRUE(t->isOpen());
    }
    // The lookup in lower case still finds it, so connection names match without regard to case.
    EXPECT_TRUE(nc::exists(QStringLiteral("bramvale520")));
    EXPECT_EQ(nc::driver(QStringLiteral("Bramvale520")), QStringLiteral("PARADOX"));
    // A new DataSource does not move an existing connection.
    folders.writeConfig(folders.root.file(QStringLiteral("ailleurs")));
    TDataModuleBramVale dm(folders.program);
    EXPECT_EQ(dm.dossierDonnees(), folders.data);
    EXPECT_TRUE(dm.tablesOuvertes());
    // Opening with an existing connection must not show any message.
    EXPECT_TRUE(presenter.shown.empty());
    // Index names match without regard to case.
    dm.TableArtLieu.setIndexName(QStringLiteral("Idxcode"));
    // "Idxcode" selects the index whose field is CodeArticle.
    EXPECT_EQ(dm.TableArtLieu.indexFields(), QStringList{QStringLiteral("CodeArticle")});
}

TEST_F(DataModule, EmptyDataSourceGivesAnEmptyConnectionAndNoTables) {
    // An empty DataSource still creates the connection, only with an empty path.
    folders.writeConfig(QString());
    TDataModuleBramVale dm(folders.program);
    EXPECT_TRUE(nc::exists(QStringLiteral("Bramvale520")));
    EXPECT_EQ(nc::path(QStringLiteral("Bramvale520")), QString());
    EXPECT_FALSE(dm.tablesOuvertes());
    EXPECT_FALSE(dm.TableArticle.isOpen());
    EXPECT_TRUE(presenter.shown.empty()); // no message: each window reports when it needs a table
}

TEST_F(DataModule, LockFolderSettingFollowsBdeAdminSwitch) {
    // A lock folder set beforehand, to see whether the module overwrites it.
    nc::setNetDir(QStringLiteral("/store/own"));
    // With the switch on, the module leaves the lock folder as it was.
    folders.writeConfig(folders.data, QStringLiteral("/partage/verrous"), true);
    { TDataModuleBramVale dm(folders.program); }
    EXPECT_EQ(nc::netDir(), QStringLiteral("/store/own"));
    // With the switch off, the config's lock folder is applied.
    folders.writeConfig(folders.data, QStringLiteral("/partage/verrous"), false);
    { TDataModuleBramVale dm(folders.program); }
    EXPECT_EQ(nc::netDir(), QStringLiteral("/partage/verrous"));
    // With no lock folder in the config, the module sets "c:\\".
    folders.writeConfig(folders.data);
    { TDataModuleBramVale dm(folders.program); }
    EXPECT_EQ(nc::netDir(), QStringLiteral("c:\\"));
}

TEST_F(DataModule, OpeningStopsAtTheFirstMissingTable) {
    // Removing one file makes the open sequence fail at that table.
    ASSERT_TRUE(QFile::remove(folders.data + QStringLiteral("/Imputation50.db")));
    TDataModuleBramVale dm(folders.program);
    EXPECT_FALSE(dm.tablesOuvertes());
    bool reached = false;
    // Every table before TableImputation in opening order is open; that table and all tables after
    // it stay closed.
    for (Table* t : dm.ordreOuverture()) {
        if (t == &dm.TableImputation) reached = true;
        EXPECT_EQ(t->isOpen(), !reached) << t->definition().handleName.toStdString();
    }
    // The open error names the missing file.
    EXPECT_TRUE(dm.erreurOuverture().contains(QStringLiteral("Imputation50.db")));
}

// The indexes made for sorts and ranges stay for the next session: building them again on a long
// table would hold the file from the other programs for the whole build.
TEST_F(DataModule, CloseKeepsTheIndexesMadeForSorts) {
    {
        TDataModuleBramVale dm(folders.program);
        ASSERT_TRUE(dm.tablesOuvertes());
        // The module is closed at the end of this scope with these added indexes and with MARQUE
        // and Lieu selected.
        dm.TableArticle.addIndex(QStringLiteral("MARQUE"), QStringLiteral("MARQUE"));
        dm.TableArticle.addIndex(QStringLiteral("Date_Creation"), QStringLiteral("Date_Creation"));
        dm.TableHistorique.addIndex(QStringLiteral("Lieu"), QStringLiteral("Lieu"));
        dm.TableHistorique.setIndexName(QStringLiteral("Lieu"));
        dm.TableArticle.setIndexName(QStringLiteral("MARQUE"));
    }
    // A separate Table reopens the file after the module is gone, so only what was kept on disk is
    // seen.
    Table art(*tables::byHandle(QStringLiteral("TableArticle")));
    art.setFolder(folders.data);
    art.open();
    EXPECT_EQ(art.indexNames().size(), 11);
    EXPECT_TRUE(art.hasIndex(QStringLiteral("MARQUE")));
    Table hist(*tables::byHandle(QStringLiteral("TableHistorique")));
    hist.setFolder(folders.data);
    hist.open();
    // The history table holds exactly its declared index plus the added Lieu.
    EXPECT_EQ(hist.indexNames(), (QStringList{QStringLiteral("HistoriqueIndex"), QStringLiteral("Lieu")}));
}

TEST_F(DataModule, CloseKeepsExtraIndexesWhileAnotherProgramHoldsTheFile) {
    {
        // The index is added and the table closed before the other process takes the file.
        Table art(*tables::byHandle(QStringLiteral("TableArticle")));
        art.setFolder(folders.data);
        art.open();
        art.addIndex(QStringLiteral("MARQUE"), QStringLiteral("MARQUE"));
    }
    QProcess other;
    // The helper program opens article50.db in shared mode; the test waits for its first output
    // before going on.
    other.start(binPath("store_holder"),
                {folders.data, QStringLiteral("article50.db"), QStringLiteral("shared")});
    ASSERT_TRUE(other.waitForReadyRead(10000));
    { TDataModuleBramVale dm(folders.program); }
    // Ends the helper's input so it can release the file and exit before the check.
    other.closeWriteChannel();
    other.waitForFinished(10000);
    Table art(*tables::byHandle(QStringLiteral("TableArticle")));
    art.setFolder(folders.data);
    art.open();
    // The lower-case name still finds MARQUE.
    EXPECT_TRUE(art.hasIndex(QStringLiteral("marque")));
}

TEST_F(DataModule, InvoicesFollowTheirClientAndLinesTheirInvoice) {
    TDataModuleBramVale dm(folders.program);
    auto& c = dm.TableClients;
    // Two clients, C1 and C2, to switch between.
    for (auto [nom, code] : {std::pair{"DURAND", "C1"}, {"MARTIN", "C2"}}) {
        c.insert();
        c.field(QStringLiteral("NOM")).setAsString(QString::fromLatin1(nom));
        c.field(QStringLiteral("code")).setAsString(QString::fromLatin1(code));
        c.post();
    }
    // C1 is current while the invoices are inserted.
    c.first();
    for (int n : {10, 11}) {
        dm.TableFactures.insert(); // takes the client's code from the link
        dm.TableFactures.field(QStringLiteral("NumFacture")).setAsInteger(n);
        dm.TableFactures.post();
    }
    // MARTIN has no invoices, so the linked table shows none.
    c.next();
    EXPECT_EQ(dm.TableFactures.recordCount(), 0);
    c.first();
    // Back on C1, both invoices are visible again.
    EXPECT_EQ(dm.TableFactures.recordCount(), 2);
    // Invoice 11 becomes current, so the new line takes its number.
    dm.TableFactures.last();
    dm.TableDetFactures.insert();
    dm.TableDetFactures.field(QStringLiteral("Qte")).setAsFloat(3);
    dm.TableDetFactures.post();
    EXPECT_EQ(dm.TableDetFactures.field(QStringLiteral("NumFacture")).asInteger(), 11);
    dm.TableFactures.first();
    // Invoice 10 has no lines.
    EXPECT_EQ(dm.TableDetFactures.recordCount(), 0);
    EXPECT_EQ(dm.TableFactures.field(QStringLiteral("CodeClient")).asString(), QStringLiteral("C1"));
}
