// A picture of the update window inside the frame, over the demonstration data, once a group of
// locations has been applied, for a look at its layout.
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Commandes.h"
#include "inventory/EnregistreAjoursInv.h"
#include "inventory/TFormAjoursInv.h"
#include "shared/countfile/CountFile.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/Captures.h"
#include "tests/support/DossierDemo.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/Widgets.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>

#include <QtTest/QTest>

#include <algorithm>

namespace {

// A fixture over the demonstration data that points TMPDIR at a temporary folder of its own for
// the test's lifetime, as AjoursTest does, so that a counting tool started by another test is not
// taken for the user's.
class CaptureAjours : public DemoTest {
protected:
    CaptureAjours() {
        ancienTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp_.path().toLocal8Bit());
    }
    // Restores the saved TMPDIR. An empty saved value is treated as unset, so a TMPDIR that was
    // set but empty comes back unset.
    ~CaptureAjours() override {
        if (ancienTmp_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", ancienTmp_);
    }

    // Unlike the fixture's helper, this writes the plan file into the data folder itself, encodes
    // each location as Latin-1 and ends each line with CR LF.
    void plan(const QString& prefixe, const QStringList& lieux) {
        QFile f(QDir(folders.data).filePath(prefixe + QStringLiteral("lieu.inv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lieux)
            f.write(l.toLatin1() + "\r\n");
    }

    QTemporaryDir tmp_;
    QByteArray ancienTmp_;
};

TEST_F(CaptureAjours, WindowOverTheDemoData) {
    // The articles of the demonstration data by location, as the file holds them.
    QMap<QString, QStringList> parLieu;
    QMap<QString, double> quantites;
    {
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(folders.data);
        t.open();
        for (t.first(); !t.eof(); t.next()) {
            parLieu[t.field("LIEU").asString()] << t.field("CODE_ARTICLE").asString();
            quantites[t.field("CODE_ARTICLE").asString()] = t.field("QUANTITE").asFloat();
        }
    }
    QStringList planifies;
    // Takes, in key order, the first three locations holding at least three articles each.
    for (auto it = parLieu.begin(); it != parLieu.end() && planifies.size() < 3; ++it)
        if (it.value().size() >= 3) planifies << it.key();
    ASSERT_EQ(planifies.size(), 3);
    QString autre;
    // Each unplanned location overwrites this, so it ends as the first article of the last
    // unplanned location in key order.
    for (auto it = parLieu.begin(); it != parLieu.end(); ++it)
        if (!planifies.contains(it.key())) autre = it.value().first();
    ASSERT_FALSE(autre.isEmpty());

    // Gives every location a row: planned ones are "En cours" with MAGAlieu.inv, the others "Pas
    // fait" with no file.
    for (auto it = parLieu.begin(); it != parLieu.end(); ++it) {
        const bool prevu = planifies.contains(it.key());
        essai::ajoute(folders.data, "TableInvLieu",
                      {{"Lieu", it.key()},
                       {"Fait", prevu ? QStringLiteral("En cours") : QStringLiteral("Pas fait")},
                       {"Fichier", prevu ? QStringLiteral("MAGAlieu.inv") : QString()}});
    }
    // Most articles found as the stock says, one short, one missing; one counted in the wrong
    // group, one code unknown.
    {
        FichierComptage f;
        f.setNoms(QDir(folders.data).filePath("MAGAlieu.DAT"), QDir(folders.data).filePath("MAGAlieu.IDX"));
        f.OuvreBase();
        int n = 0;
        for (const QString& lieu : planifies)
            for (const QString& code : parLieu[lieu]) {
                // n runs over all planned articles. Multiples of 5 are skipped and left uncounted.
                // Other multiples of 7 are counted as 1, e.g. n=7 gives 1, while n=35 is skipped
                // because the skip test runs first. All the rest are counted at the larger of
                // their stock and 2.
                if (++n % 5 == 0) continue;
                f.CodeCourant = code;
                f.QuantiteAjout = n % 7 == 0 ? 1 : std::max(quantites[code], 2.0);
                ASSERT_TRUE(f.AjouteComptage());
            }
        for (const auto& [code, q] : {std::pair{autre, 2.0}, std::pair{QStringLiteral("PERCEUSE-X"), 1.0}}) {
            f.CodeCourant = code;
            f.QuantiteAjout = q;
            ASSERT_TRUE(f.AjouteComptage());
        }
        f.FermeBase();
    }
    // RESE names only the last location and gets no count file of its own.
    plan(QStringLiteral("MAGA"), planifies);
    plan(QStringLiteral("RESE"), {parLieu.lastKey()});

    {
        // The scope closes the module and the frame before the presenter's messages are checked.
        TDataModuleBramVale data(folders.program);
        ASSERT_TRUE(data.tablesOuvertes());
        CadreEssai cadre;
        cadre.resize(testsupport::kEcran);
        ASSERT_TRUE(cadre.montre());
        enregistreAjoursInv(data);
        auto* w = cadre.ouvre<TFormAjoursInv>(shell::Commande::MiseAJourStock);
        auto* fichiers = testsupport::widget<QListWidget>(w, QStringLiteral("FileListBox1"));
        // Both plan files are listed. Once the update has run, the list holds one entry.
        ASSERT_EQ(fichiers->count(), 2);
        fichiers->setCurrentRow(0);
        // Scripts a yes to the confirmation question that the Lancer button asks.
        presenter.expectQuestion(true);
        testsupport::widget<QPushButton>(w, QStringLiteral("BitBtnLancer"))->click();
        ASSERT_EQ(fichiers->count(), 1);
        fichiers->setCurrentRow(0);
        testsupport::captureEcran(cadre, QStringLiteral("TFormAjoursInv.png"));
        w->close();
        laisseFaire();
    }
    EXPECT_EQ(presenter.texts(QStringLiteral("avertit")).size(), 1);
    EXPECT_EQ(presenter.shown.size(), 1u) << presenter.texts().join(u'|').toStdString();
}

} // namespace
