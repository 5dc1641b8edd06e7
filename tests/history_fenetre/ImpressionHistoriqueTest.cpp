// The history prints: the template chosen, the group totals printed, the price the rows are
// valued at; and a picture of the window over the demonstration data.
#include "core/report/gui/TApercuEtat.h"
#include "tests/history_fenetre/HistoriqueFixture.h"
#include "tests/support/Captures.h"
#include "tests/support/DossierDemo.h"
#include "tests/support/Paths.h"
#include "tests/support/Pdf.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Spaces of every kind as plain spaces: money is written with narrow no-break spaces.
QString plat(QString s) {
    for (QChar& c : s)
        if (c.isSpace()) c = QLatin1Char(' ');
    return s;
}

// The shipped history templates, each titled with its own file name so that a print tells which
// one it used.
class ImpressionTest : public HistoriqueTest {
protected:
    ImpressionTest() {
        const QDir fournis(binDir() + QStringLiteral("/templates"));
        const QStringList noms = fournis.entryList({QStringLiteral("Hist*.frf")}, QDir::Files);
        EXPECT_EQ(noms.size(), 32);
        for (const QString& nom : noms) {
            QFile f(fournis.filePath(nom));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nom.toStdString();
            QString texte = QString::fromUtf8(f.readAll());
            texte.replace(QRegularExpression(QStringLiteral("\"titre\": \"[^\"]*\"")),
                          QStringLiteral("\"titre\": \"%1\"").arg(QFileInfo(nom).completeBaseName()));
            QFile copie(folders.data + QLatin1Char('/') + nom);
            EXPECT_TRUE(copie.open(QIODevice::WriteOnly));
            copie.write(texte.toUtf8());
        }
        // A second entry in L1, so that the group's entry total is none of its rows' values.
        mouvement("D400", "Entrée", 5);
    }
    QStringList pdfs() const { return testsupport::pdfsImprimes(folders.data); }
    QString textePdf(const QString& nom) const { return plat(testsupport::textePdf(folders.data, nom)); }
    static QString monnaie(double v) { return plat(TDataModuleBramVale::TexteMonnaie(v)); }
};

TEST_F(ImpressionTest, ThePrintWithStatisticsTotalsEachGroupOfTheSortColumn) {
    SAUTE_SI_IMPRIMANTE();
    ouvre();
    cliqueTitre(QStringLiteral("Lieu"));
    enfant<QCheckBox>("CheckBoxStat")->setChecked(true);
    ASSERT_TRUE(data->TableHistorique.locate(QStringLiteral("Code_article"), {QStringLiteral("C300")}));
    for (int fois = 1; fois <= 2; ++fois) {
        clique("BitBtnImprimer");
        // No printer: the pages went to a PDF and the user was told where.
        ASSERT_EQ(presenter.shown.size(), static_cast<size_t>(fois))
            << presenter.texts().join(u'|').toStdString();
        EXPECT_EQ(presenter.shown.back().kind, QStringLiteral("info"));
        ASSERT_EQ(pdfs().size(), fois);
        const QString nom = pdfs().last();
        EXPECT_TRUE(nom.startsWith(QStringLiteral("HistLieuStat "))) << nom.toStdString();
        const QString texte = textePdf(nom);
        // Valued at the purchase price; L1 holds two entries (20 and 10) and an exit (8).
        EXPECT_TRUE(texte.contains(QStringLiteral("Prix achat"))) << texte.toStdString();
        for (double total : {30.0, 8.0, 10.5, 2.0})
            EXPECT_TRUE(texte.contains(monnaie(total))) << total << "\n" << texte.toStdString();
        // The totals start again from nothing at each print.
        EXPECT_FALSE(texte.contains(monnaie(60.0))) << texte.toStdString();
        EXPECT_FALSE(shell::etat().ImpressionEnCours);
        // Back on the row it was on.
        EXPECT_EQ(data->TableHistorique.field("Code_article").asString(), QStringLiteral("C300"));
    }
}

TEST_F(ImpressionTest, ThePreviewUsesTheTemplateOfTheSortAndThePriceChosen) {
    ouvre();
    // Sorted by a column without templates of its own: the list by article code, even with
    // statistics.
    cliqueTitre(QStringLiteral("Designation"));
    enfant<QCheckBox>("CheckBoxStat")->setChecked(true);
    enfant<QRadioButton>("RadioPxPonderet")->click();
    clique("BitBtnVoirImp");
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    auto* apercu = w->findChild<TApercuEtat*>();
    ASSERT_NE(apercu, nullptr);
    const QString texte = plat(apercu->pages().texte());
    EXPECT_TRUE(texte.contains(QStringLiteral("HistCode_article"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("HistCode_articleStat"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Prix pondéré"))) << texte.toStdString();
    // 10 x 2.5 for the first entry of A100.
    EXPECT_TRUE(texte.contains(monnaie(25.0))) << texte.toStdString();
    EXPECT_EQ(data->TypePrixHistorique, 2);
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
    apercu->close();
}

TEST_F(ImpressionTest, WithoutAReportEngineThePrintSaysSo) {
    ouvre();
    report::Etat::fixeProgramme(nullptr);
    clique("BitBtnVoirImp");
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
}

// ---- A picture of the window ---------------------------------------------------------------------

using CaptureHistorique = DemoTest;

TEST_F(CaptureHistorique, TheWindowOverTheDemoData) {
    TDataModuleBramVale data(folders.program);
    ASSERT_TRUE(data.tablesOuvertes());
    ASSERT_GT(data.TableHistorique.recordCount(), 20);
    {
        TFenetreHistorique f(data);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.resize(testsupport::kEcran);
        auto* grille = testsupport::widget<TDBColorGrid>(&f, QStringLiteral("DBGridHistorique"));
        emit grille->horizontalHeader()->sectionClicked(
            grille->tableModel()->columnOf(QStringLiteral("Date_Mouvement")));
        testsupport::widget<QRadioButton>(&f, QStringLiteral("RadioPxPonderet"))->click();
        testsupport::widget<QCheckBox>(&f, QStringLiteral("CheckBoxStat"))->setChecked(true);
        for (int r : {2, 3, 4})
            grille->selectionModel()->select(grille->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        testsupport::captureEcran(f, QStringLiteral("TFenetreHistorique.png"));
        f.close();
    }
    {
        TFormOptCopier d;
        EXPECT_TRUE(testsupport::capture(d, QStringLiteral("TFormOptCopier.png")));
    }
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
