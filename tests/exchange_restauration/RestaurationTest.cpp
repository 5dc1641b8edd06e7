/*
 * Exercises echange::restaureArchive on sound archives and against a data folder in use, and
 * echange::restaureCopie on what echange::sauvegarde writes. The fixture's live folder is
 * poste/donnees, a name unlike any archive's top folder; archives of a demonstration Data50 folder
 * are built with any top folder name and separator. The result gives the file count and where the
 * replaced folder was kept, empty when there was none; an optional callback gets the current file,
 * the bytes done and the total. A table held open here or locked by another process makes the
 * restore refuse.
 */
#include "exchange/Restauration.h"
#include "core/store/FileLock.h"
#include "tests/exchange_restauration/ArchivesEssai.h"
#include "tests/support/PrintQString.h"
#include "tests/support/TempDir.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace essaizip;

namespace {

// A demonstration folder ("Data50" beside the live one) and archives of it.
class Restauration : public ::testing::Test {
protected:
    TempDir tmp;
    QString source = tmp.file(QStringLiteral("sauve/Data50"));
    QString racine = tmp.file(QStringLiteral("poste"));
    // Named unlike any archive's top folder, so the restore cannot rely on the two names matching.
    QString live = racine + QStringLiteral("/donnees");

    void SetUp() override {
        dossierDemo(source);
        // Only the parent exists; live itself is made by each test or by the restore.
        QDir().mkpath(racine);
    }

    // An archive of source whose entry names start with nomRacine and use sep between parts, e.g.
    // "Data50\article50.db" with a backslash.
    QString archive(const QString& nomRacine = QStringLiteral("Data50"), QChar sep = QLatin1Char('/')) {
        const QString z = tmp.file(nomRacine + QStringLiteral(".zip"));
        ecrit(z, entreesDossier(source, nomRacine, sep));
        return z;
    }
};

// One archive shape: the top folder name and the separator its entries use.
struct Forme {
    const char* racine;
    char separateur;
};

class RestaurationFormes : public Restauration, public ::testing::WithParamInterface<Forme> {};

// Entries with "/" or with "\" as older archives hold them, and a top folder of any name: the
// folder restored is the archive's, byte for byte, and its tables open with their records.
TEST_P(RestaurationFormes, MakesTheArchivedFolderTheDataFolder) {
    const QString z = archive(QString::fromLatin1(GetParam().racine), QLatin1Char(GetParam().separateur));
    const auto attendu = contenu(source);

    const auto r = echange::restaureArchive(z, live);

    EXPECT_EQ(contenu(live), attendu);
    const auto entrees = entreesDossier(source, QStringLiteral("Data50"));
    // fichiers counts files only, not folder entries.
    EXPECT_EQ(r.fichiers,
              std::count_if(entrees.begin(), entrees.end(), [](const Entree& e) { return !e.dossier; }));
    // Live did not exist before, so no folder was kept.
    EXPECT_TRUE(r.ancienDossier.isEmpty());
    EXPECT_EQ(enregistrements(live, QStringLiteral("article50.db")),
              enregistrements(source, QStringLiteral("article50.db")));
    EXPECT_GT(enregistrements(live, QStringLiteral("article50.db")), 0);
    EXPECT_GT(enregistrements(live, QStringLiteral("Historique50.db")), 0);
    // Nothing else beside it: no temporary folder left behind.
    EXPECT_EQ(QDir(racine).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("donnees")});
}

INSTANTIATE_TEST_SUITE_P(Noms, RestaurationFormes,
                         ::testing::Values(Forme{"Data50", '/'}, Forme{"Data50", '\\'},
                                           Forme{"Stock atelier", '/'}),
                         [](const ::testing::TestParamInfo<Forme>& i) {
                             // The test names must be distinct: barre_Data50, antislash_Data50 and
                             // barre_AutreNom.
                             return std::string(i.param.separateur == '/' ? "barre_" : "antislash_") +
                                    (i.param.racine[0] == 'D' ? "Data50" : "AutreNom");
                         });

TEST_F(Restauration, KeepsTheReplacedFolderUnderADatedName) {
    // Live already exists with content of its own, which must move to the kept folder.
    ecritFichier(live + QStringLiteral("/ancien.txt"), "les données d'avant");
    const QString z = archive();
    const auto avant = contenu(live);

    const auto r = echange::restaureArchive(z, live);

    EXPECT_EQ(contenu(live), contenu(source));
    ASSERT_FALSE(r.ancienDossier.isEmpty());
    // The kept name is the live folder's name, an underscore, eight digits, a dash and six digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^donnees_\\d{8}-\\d{6}$"))
                    .match(QFileInfo(r.ancienDossier).fileName())
                    .hasMatch())
        << r.ancienDossier.toStdString();
    // The kept folder sits in the same parent as the live one.
    EXPECT_EQ(QFileInfo(r.ancienDossier).absolutePath(), QFileInfo(live).absolutePath());
    EXPECT_EQ(contenu(r.ancienDossier), avant);

    // Again within the same second: a name of its own, the first kept folder as it was.
    const auto r2 = echange::restaureArchive(z, live);
    // Both restores can fall within one second; the second must still choose another name and not
    // overwrite the first.
    EXPECT_NE(r2.ancienDossier, r.ancienDossier);
    EXPECT_EQ(contenu(r.ancienDossier), avant);
    // The second restore replaced the result of the first, which is the save's content.
    EXPECT_EQ(contenu(r2.ancienDossier), contenu(source));
}

TEST_F(Restauration, MakesTheParentsOfANewDataFolder) {
    // Neither nouveau nor nouveau/poste exists yet; the restore must create them.
    const QString loin = tmp.file(QStringLiteral("nouveau/poste/Data50"));
    const auto r = echange::restaureArchive(archive(), loin);
    EXPECT_EQ(contenu(loin), contenu(source));
    EXPECT_TRUE(r.ancienDossier.isEmpty());
}

TEST_F(Restauration, ReportsProgressFileByFileUpToTheWhole) {
    const QString z = archive();
    QStringList fichiers;
    qint64 dernier = -1, total = -1;
    bool croissant = true;
    // The callback gets the file being written, the bytes written so far and the bytes in all.
    echange::restaureArchive(z, live, [&](const QString& f, qint64 fait, qint64 tout) {
        // Each file is recorded once, however many consecutive calls report it.
        if (!f.isEmpty() && (fichiers.isEmpty() || fichiers.back() != f)) fichiers << f;
        // fait must never decrease nor exceed tout over the whole run.
        croissant = croissant && fait >= dernier && fait <= tout;
        dernier = fait;
        total = tout;
    });
    qint64 octets = 0;
    // The expected total is the sum of the source file sizes, so folders count for nothing and the
    // sizes are uncompressed ones.
    for (const auto& [nom, donnees] : contenu(source).asKeyValueRange())
        octets += donnees.size();
    EXPECT_TRUE(croissant);
    EXPECT_EQ(total, octets);
    // The last report reaches the total.
    EXPECT_EQ(dernier, total);
    EXPECT_TRUE(fichiers.contains(QStringLiteral("article50.db"))) << fichiers.join(',').toStdString();
}

TEST_F(Restauration, RefusedWhileATableOfTheFolderIsOpenNamingIt) {
    dossierDemo(live);
    const auto avant = contenu(live);
    const QString z = archive();
    {
        store::Table ouverte(*tables::byFile(QStringLiteral("Fourniss50.db")));
        ouverte.setFolder(live);
        // The table stays open until the end of this block.
        ouverte.open();
        // tablesOuvertes reports the open table by its file name.
        EXPECT_EQ(echange::tablesOuvertes(live), QStringList{QStringLiteral("Fourniss50.db")});
        try {
            echange::restaureArchive(z, live);
            FAIL() << "restauré malgré la table ouverte";
        } catch (const echange::ErreurSauvegarde& e) {
            EXPECT_EQ(e.message(), echange::messageTablesOuvertes({QStringLiteral("Fourniss50.db")}));
            EXPECT_TRUE(e.message().contains(QStringLiteral("Fourniss50.db")));
            EXPECT_TRUE(e.message().contains(QStringLiteral("Fermez Bramvale")));
            EXPECT_TRUE(e.message().contains(QStringLiteral("recens32")));
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("puis recommencez.")));
        }
        EXPECT_EQ(contenu(live), avant);
        // No extraction folder is left beside live either.
        EXPECT_EQ(QDir(racine).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("donnees")});
    }
    // Once it is closed the same restore goes through.
    EXPECT_TRUE(echange::tablesOuvertes(live).isEmpty());
    // Outside the block the table is closed, so the same archive now restores.
    echange::restaureArchive(z, live);
    EXPECT_EQ(contenu(live), contenu(source));
}

// Another program holding the tables, as the store's handles do: a shared lock on the lock file.
TEST_F(Restauration, RefusedWhileAnotherProgramHoldsATable) {
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty()) GTEST_SKIP() << "flock absent";
    dossierDemo(live);
    // A lock file named after article50.db; a shared lock held on it is what makes that table
    // count as open.
    const QString verrou = live + QStringLiteral("/article50.db.lck");
    ecritFichier(verrou, {});
    // The shell keeps the locked descriptor as it becomes the sleep: killing it frees the lock.
    QProcess autre;
    // $1 is the lock file and $2 the flock program. The shell opens the lock file on descriptor 9,
    // takes a shared lock on it, prints pret, then becomes sleep while still holding descriptor 9.
    autre.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("exec 9<\"$1\"; \"$2\" -s 9; echo pret; exec sleep 30"),
                 QStringLiteral("sh"), verrou, flock});
    // Waiting for pret makes sure the lock is held before the checks run.
    ASSERT_TRUE(autre.waitForReadyRead(10000));
    const QStringList ouvertes = echange::tablesOuvertes(live);
    EXPECT_EQ(ouvertes, QStringList{QStringLiteral("article50.db")});
    EXPECT_THROW(echange::restaureArchive(archive(), live), echange::ErreurSauvegarde);
    // Killing the sleep closes the descriptor, which releases the lock.
    autre.kill();
    autre.waitForFinished(5000);
    EXPECT_TRUE(echange::tablesOuvertes(live).isEmpty());
}

TEST(MessageTablesOuvertes, NamesEveryOpenTable) {
    const QString m =
        echange::messageTablesOuvertes({QStringLiteral("article50.db"), QStringLiteral("Lieu50.db")});
    // Names are joined by a comma and a space, in the order given.
    EXPECT_TRUE(m.contains(QStringLiteral("article50.db, Lieu50.db"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("les tables"))) << m.toStdString();
    // No open table gives no message.
    EXPECT_TRUE(echange::messageTablesOuvertes({}).isEmpty());
}

// While the archive is extracted and the folders swapped, no program can open a table of the
// live folder: the restore holds their locks.
TEST_F(Restauration, KeepsEveryProgramOutOfTheFolderWhileItWorks) {
    dossierDemo(live);
    bool essaye = false;
    // The progress callback runs while the restore is under way, so opening a table from inside it
    // tests the locks the restore holds.
    echange::restaureArchive(archive(), live, [&](const QString&, qint64, qint64) {
        // Only the first call tries, so the table is opened at most once.
        if (essaye) return;
        essaye = true;
        store::Table t(*tables::byFile(QStringLiteral("article50.db")));
        t.setFolder(live);
        try {
            t.open();
            ADD_FAILURE() << "table ouverte pendant la restauration";
        } catch (const store::StoreError& e) {
            // The open must fail because of the lock, not for another reason.
            EXPECT_EQ(e.kind(), store::StoreError::Kind::Locked);
        }
    });
    // Proves the callback ran at least once.
    EXPECT_TRUE(essaye);
}

// A table file that opens as SQLite but whose pages are damaged fails the integrity check: the
// live folder stays as it was.
TEST_F(Restauration, RefusesATableThatFailsItsIntegrityCheck) {
    dossierDemo(live);
    const auto avant = contenu(live);
    auto entrees = entreesDossier(source, QStringLiteral("Data50"));
    for (auto& e : entrees)
        if (e.nom == QLatin1String("Data50/Historique50.db")) {
            // The schema stays sound; the cells at the end of a page in the middle are scrambled.
            const qsizetype pages = e.donnees.size() / 4096;
            ASSERT_GT(pages, 4);
            // The end of page pages/2 + 1, counted from one: with 10 pages, fin is 6 × 4096 =
            // 24576, and bytes 23576 to 24575 are XORed with 0x5A.
            const qsizetype fin = (pages / 2 + 1) * 4096;
            for (qsizetype i = fin - 1000; i < fin; ++i)
                e.donnees[i] = static_cast<char>(e.donnees[i] ^ 0x5A);
        }
    const QString z = tmp.file(QStringLiteral("abime.zip"));
    ecrit(z, entrees);
    try {
        echange::restaureArchive(z, live);
        FAIL() << "table abîmée restaurée";
    } catch (const echange::ErreurSauvegarde& e) {
        // The refusal names the damaged table.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Historique50.db"))) << e.message().toStdString();
    }
    EXPECT_EQ(contenu(live), avant);
    // No temporary folder is left beside live.
    EXPECT_EQ(QDir(racine).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("donnees")});
}

TEST_F(Restauration, RefusesAFileInPlaceOfTheDataFolderAndAnUnknownFolder) {
    // A plain file stands where the data folder should be, and it must come out unchanged.
    ecritFichier(live, "pas un dossier");
    EXPECT_THROW(echange::restaureArchive(archive(), live), echange::ErreurSauvegarde);
    EXPECT_EQ(lit(live), QByteArray("pas un dossier"));
    try {
        echange::restaureArchive(archive(), QString());
        FAIL();
    } catch (const echange::ErreurSauvegarde& e) {
        // An empty data folder path gets this exact message.
        EXPECT_EQ(e.message(), QStringLiteral("Le dossier de restauration n'est pas connu, voir le fichier "
                                              "\"config.ini\" ou utilisez l'application BDEAdmin.exe"));
    }
}

} // namespace

namespace {

// What the save writes, in both its forms, comes back whole through the matching restore.
TEST_F(Restauration, RestoresWhatTheSaveWroteInBothForms) {
    dossierDemo(live);
    auto attendu = contenu(source);
    attendu.remove(QStringLiteral(".bramvale-unites")); // the store's own file, left out of saves

    const QString z = tmp.file(QStringLiteral("sauvegarde.zip"));
    // With false the save writes the archive at z; with true, below, it writes a folder copy.
    echange::sauvegarde(source, z, false);
    const auto r = echange::restaureArchive(z, live);
    EXPECT_EQ(noms(contenu(live)), noms(attendu));
    EXPECT_TRUE(contenu(live) == attendu);
    // Live existed before, so the replaced folder was kept.
    EXPECT_FALSE(r.ancienDossier.isEmpty());

    const QString copie = tmp.file(QStringLiteral("copies/Data50_01"));
    QDir().mkpath(tmp.file(QStringLiteral("copies")));
    echange::sauvegarde(source, copie, true);
    // The copy is named Data50_Restauration even though the live folder is called donnees.
    EXPECT_EQ(echange::restaureCopie(copie, live), racine + QStringLiteral("/Data50_Restauration"));
    EXPECT_EQ(noms(contenu(racine + QStringLiteral("/Data50_Restauration"))), noms(attendu));
    // Records are checked through the table as well as by file names.
    EXPECT_EQ(enregistrements(racine + QStringLiteral("/Data50_Restauration"), QStringLiteral("article50.db")),
              enregistrements(source, QStringLiteral("article50.db")));
}

} // namespace
