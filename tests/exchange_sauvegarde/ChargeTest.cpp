// Saves made while another program posts exits without a pause: each save, once restored, holds
// every exit whole (the stock lowered and its history record written) or not at all, and the other
// program never fails on a table kept busy by a save.
#include "exchange/Restauration.h"
#include "exchange/Sauvegarde.h"
#include "tests/exchange_sauvegarde/SauvegardeEssai.h"
#include "tests/support/AutreProgramme.h"

namespace {

// Enough saves that one taken without the locks would, nearly always, catch an exit half-written.
constexpr int kSauvegardes = 20;

// Stock of each article now, plus its exits written after the history record `depuis`.
QMap<QString, double> stockPlusSorties(const QString& dossier, qint64 depuis, int& sorties) {
    essai::Base articles(QDir(dossier).filePath(QStringLiteral("article50.db")));
    essai::Base historique(QDir(dossier).filePath(QStringLiteral("Historique50.db")));
    EXPECT_EQ(articles.texte("PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(historique.texte("PRAGMA integrity_check"), QStringLiteral("ok"));
    QMap<QString, double> r = articles.paires("SELECT CODE_ARTICLE, QUANTITE FROM records");
    const QByteArray sql = "SELECT Code_article, Quantite FROM records WHERE Mouvement = 'Sortie' AND rowid > " +
                           QByteArray::number(depuis);
    const auto parArticle = historique.paires(sql.constData());
    sorties = 0;
    for (auto it = parArticle.begin(); it != parArticle.end(); ++it) {
        r[it.key()] += it.value();
        sorties += static_cast<int>(it.value());
    }
    return r;
}

TEST(SauvegardeEnCharge, EachSaveHoldsWholeExitsAndTheOtherProgramNeverFails) {
    TestFolders folders(false);
    essai::remplitDossier(folders.data);
    const QMap<QString, double> depart =
        essai::Base(QDir(folders.data).filePath(QStringLiteral("article50.db")))
            .paires("SELECT CODE_ARTICLE, QUANTITE FROM records");
    const qint64 dernierAvant =
        essai::Base(QDir(folders.data).filePath(QStringLiteral("Historique50.db")))
            .texte("SELECT max(rowid) FROM records")
            .toLongLong();
    ASSERT_GT(depart.size(), 100);

    TempDir sauves;
    const QString stop = sauves.file(QStringLiteral("stop"));
    AutreProgramme autre("sauvegarde_sorties", {folders.program, stop});
    ASSERT_EQ(autre.ligne(), QStringLiteral("ready")) << autre.erreurs();

    int precedent = 0;
    for (int i = 0; i < kSauvegardes; ++i) {
        const bool copie = i % 2 == 1;
        const QString cible = sauves.file(QStringLiteral("Data50_%1%2").arg(i).arg(copie ? "" : ".zip"));
        ASSERT_NO_THROW(echange::sauvegarde(folders.data, cible, copie)) << i;
        QString dossier = cible;
        TempDir extrait;
        if (!copie) {
            // Restored as a store keeper would, into a fresh folder.
            dossier = extrait.file(QStringLiteral("restaure"));
            ASSERT_NO_THROW(echange::restaureArchive(cible, dossier)) << i;
        }
        int sorties = 0;
        const auto vu = stockPlusSorties(dossier, dernierAvant, sorties);
        ASSERT_EQ(vu.size(), depart.size());
        for (auto it = depart.begin(); it != depart.end(); ++it)
            ASSERT_NEAR(vu.value(it.key()), it.value(), 1e-6) << "save " << i << ", article " << it.key().toStdString();
        // The saves were taken while the exits went on.
        EXPECT_GT(sorties, precedent) << "save " << i;
        precedent = sorties;
    }

    QFile(stop).open(QIODevice::WriteOnly);
    ASSERT_TRUE(autre.termine());
    EXPECT_EQ(autre.p.exitCode(), 0) << autre.erreurs();
    const QStringList fin = autre.reste();
    ASSERT_FALSE(fin.isEmpty());
    const int total = fin.last().section(QLatin1Char(' '), 1).toInt();
    EXPECT_GE(total, precedent);
    int sorties = 0;
    const auto vu = stockPlusSorties(folders.data, dernierAvant, sorties);
    EXPECT_EQ(sorties, total);
    for (auto it = depart.begin(); it != depart.end(); ++it)
        EXPECT_NEAR(vu.value(it.key()), it.value(), 1e-6) << it.key().toStdString();
}

} // namespace
