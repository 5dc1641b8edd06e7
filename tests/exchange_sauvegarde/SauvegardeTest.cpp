// Saving a data folder as a copy and as a zip archive: what the save holds, the replacing of the
// oldest save of a name, and the failures that must leave an earlier save and no temporary files.
#include "core/store/TableFile.h"
#include "exchange/Instantane.h"
#include "exchange/Sauvegarde.h"
#include "tests/exchange_sauvegarde/SauvegardeEssai.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QProcess>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <thread>

namespace {

using essai::attendu;
using essai::contenuArchive;
using essai::contenuDossier;

QByteArray lit(const QString& chemin) {
    QFile f(chemin);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// What a folder holds beside the saves: nothing left behind by a save.
QStringList entrees(const QString& dossier) {
    return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class Sauvegarde : public ::testing::TestWithParam<bool> {
protected:
    Sauvegarde() { essai::remplitDossier(folders.data); }
    bool copie() const { return GetParam(); }
    QString cible(const QString& nom = QStringLiteral("stock_2")) const {
        return sauves.file(copie() ? nom : nom + QStringLiteral(".zip"));
    }
    // The save as a listing of the data folder's own files.
    QMap<QString, QByteArray> lu(const QString& chemin) const {
        return copie() ? contenuDossier(chemin) : contenuArchive(chemin);
    }
    QMap<QString, QByteArray> attenduDe(const QString& dossier) const {
        return copie() ? attendu(dossier) : essai::sous(QStringLiteral("donnees"), attendu(dossier));
    }

    TestFolders folders{false};
    TempDir sauves;
};

INSTANTIATE_TEST_SUITE_P(Modes, Sauvegarde, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& cas) { return cas.param ? "Copie" : "Archive"; });

// Every file and folder is there with its bytes, under the data folder's own name (here not
// "Data50") in an archive; the tables of the save open and match their definitions.
TEST_P(Sauvegarde, HoldsTheWholeFolderAndItsTablesOpen) {
    const auto avant = attendu(folders.data);
    ASSERT_TRUE(avant.contains(QStringLiteral("images/2026/perceuse.jpg")));
    ASSERT_TRUE(avant.contains(QStringLiteral("vide/")));
    ASSERT_TRUE(avant.contains(QStringLiteral("notes.db")));
    QStringList fichiers;
    qint64 dernier = -1, total = 0;
    bool recule = false;
    const auto r = echange::sauvegarde(folders.data, cible(), copie(), [&](const QString& f, qint64 fait, qint64 t) {
        fichiers << f;
        recule = recule || fait < dernier || fait > t;
        dernier = fait;
        total = t;
    });

    const auto sauve = lu(cible());
    EXPECT_EQ(essai::noms(sauve), essai::noms(attenduDe(folders.data)));
    EXPECT_TRUE(sauve == attenduDe(folders.data));
    int nbFichiers = 0;
    for (auto it = avant.begin(); it != avant.end(); ++it)
        if (!it.key().endsWith(QLatin1Char('/'))) ++nbFichiers;
    EXPECT_EQ(r.fichiers, nbFichiers);
    EXPECT_EQ(r.chemin, cible());
    EXPECT_EQ(entrees(sauves.path()), QStringList{QFileInfo(cible()).fileName()});

    TempDir extrait;
    QString dossierSauve = cible();
    if (!copie()) {
        essai::extrais(cible(), extrait.path());
        dossierSauve = extrait.file(QStringLiteral("donnees"));
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (!unzip.isEmpty()) {
            EXPECT_EQ(QProcess::execute(unzip, {QStringLiteral("-tqq"), cible()}), 0);
        }
    }
    for (const auto& t : demo::verifieDossier(dossierSauve)) {
        EXPECT_FALSE(t.absente) << t.fichier.toStdString();
        EXPECT_TRUE(t.problemes.isEmpty()) << t.fichier.toStdString() << " " << t.problemes.join(' ').toStdString();
    }

    EXPECT_FALSE(recule);
    EXPECT_EQ(dernier, total);
    EXPECT_TRUE(fichiers.contains(copie() ? QStringLiteral("article50.db") : QStringLiteral("donnees/article50.db")))
        << fichiers.join(' ').toStdString();
}

// The oldest save of a name is replaced by the new one, whole.
TEST_P(Sauvegarde, ReplacesTheOldestSaveOfItsName) {
    echange::sauvegarde(folders.data, cible(), copie());
    QFile::remove(QDir(folders.data).filePath(QStringLiteral("images/2026/perceuse.jpg")));
    {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(QDir(folders.data).filePath(QStringLiteral("article50.db"))).constData(), &db);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE records SET QUANTITE = 4321", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    echange::sauvegarde(folders.data, cible(), copie());
    EXPECT_TRUE(lu(cible()) == attenduDe(folders.data));
    EXPECT_EQ(entrees(sauves.path()), QStringList{QFileInfo(cible()).fileName()});
}

// The process may write no more than `octets` into any file while it lives: a full disk.
class DisquePlein {
public:
    DisquePlein() : signal_(std::signal(SIGXFSZ, SIG_IGN)) { getrlimit(RLIMIT_FSIZE, &avant_); }
    ~DisquePlein() {
        setrlimit(RLIMIT_FSIZE, &avant_);
        std::signal(SIGXFSZ, signal_);
    }
    void remplit(rlim_t octets) {
        rlimit l = avant_;
        l.rlim_cur = octets;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    void vide() { setrlimit(RLIMIT_FSIZE, &avant_); }

private:
    void (*signal_)(int);
    rlimit avant_{};
};

// The disk fills while the copy is made, or, for an archive, while it is compressed: the earlier
// save of that name is as it was and nothing else is left in its folder.
TEST_P(Sauvegarde, DiskFullLeavesTheEarlierSaveAndNoTemporaryFile) {
    echange::sauvegarde(folders.data, cible(), copie());
    const auto ancienne = lu(cible());
    {
        DisquePlein disque;
        echange::ProgressionSauvegarde remplit;
        if (copie())
            disque.remplit(16 * 1024);
        else
            remplit = [&](const QString&, qint64 fait, qint64 total) {
                if (fait >= total / 2) disque.remplit(1);
            };
        try {
            echange::sauvegarde(folders.data, cible(), copie(), remplit);
            ADD_FAILURE() << "la sauvegarde n'a pas échoué";
        } catch (const echange::ErreurSauvegarde& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("plein"))) << e.what();
        }
    }
    EXPECT_TRUE(lu(cible()) == ancienne);
    EXPECT_EQ(entrees(sauves.path()), QStringList{QFileInfo(cible()).fileName()});
}

// A folder nobody may write into, root included (immutable for root, read-only otherwise).
class DossierProtege {
public:
    explicit DossierProtege(const QString& chemin) : chemin_(QFile::encodeName(chemin)) {
        if (geteuid() == 0)
            immuable_ = change(true);
        else
            ::chmod(chemin_.constData(), 0555);
    }
    ~DossierProtege() {
        if (immuable_)
            change(false);
        else
            ::chmod(chemin_.constData(), 0755);
    }
    bool effectif() const {
        const QByteArray essai = chemin_ + "/essai";
        const int fd = ::open(essai.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(essai.constData());
        return false;
    }

private:
    bool change(bool immuable) {
        const int fd = ::open(chemin_.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int drapeaux = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &drapeaux) == 0;
        if (ok) {
            drapeaux = immuable ? (drapeaux | FS_IMMUTABLE_FL) : (drapeaux & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &drapeaux) == 0;
        }
        ::close(fd);
        return ok;
    }
    QByteArray chemin_;
    bool immuable_ = false;
};

TEST_P(Sauvegarde, ReadOnlyTargetFolderIsRefusedAndTheEarlierSaveKept) {
    echange::sauvegarde(folders.data, cible(), copie());
    const auto ancienne = lu(cible());
    {
        DossierProtege protege(sauves.path());
        if (!protege.effectif()) GTEST_SKIP() << "ce système ne sait pas protéger un dossier en écriture";
        try {
            echange::sauvegarde(folders.data, cible(), copie());
            ADD_FAILURE() << "la sauvegarde n'a pas échoué";
        } catch (const echange::ErreurSauvegarde& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Impossible d'écrire dans le dossier de la sauvegarde")))
                << e.what();
        }
    }
    EXPECT_TRUE(lu(cible()) == ancienne);
    EXPECT_EQ(entrees(sauves.path()), QStringList{QFileInfo(cible()).fileName()});
}

// Saves that cannot be made say why and change nothing, neither in the data folder nor beside
// the save.
TEST_P(Sauvegarde, RefusesWhatCannotBeSaved) {
    TempDir sansTables;
    QDir(sansTables.path()).mkpath(QStringLiteral("Data50"));
    const QString data = folders.data;
    const QString parent = QFileInfo(data).absolutePath();
    struct Cas {
        QString source, cible, message;
    };
    std::vector<Cas> cas = {
        {sauves.file(QStringLiteral("absent")), cible(), QStringLiteral("n'existe pas")},
        {sansTables.file(QStringLiteral("Data50")), cible(), QStringLiteral("ne contient aucune table")},
        {data, sauves.file(QStringLiteral("absent/stock_1.zip")), QStringLiteral("n'existe pas")},
        {data, QString(), QStringLiteral("Aucun nom")},
        // Inside the data folder, the data folder itself, a folder holding it.
        {data, QDir(data).filePath(QStringLiteral("sauve.zip")), QStringLiteral("ni dans le dossier des données")},
        {data, data, QStringLiteral("ni dans le dossier des données")},
        {data, parent, QStringLiteral("ni dans le dossier des données")},
        {data, parent + QStringLiteral("/./donnees/../donnees"), QStringLiteral("ni dans le dossier des données")},
    };
    if (!copie()) {
        QDir(sauves.path()).mkdir(QStringLiteral("dossier.zip"));
        cas.push_back({data, sauves.file(QStringLiteral("dossier.zip")), QStringLiteral("est un dossier")});
    }
    const auto donnees = contenuDossier(parent);
    const QStringList aCote = entrees(sauves.path());
    for (const Cas& c : cas) {
        try {
            echange::sauvegarde(c.source, c.cible, copie());
            ADD_FAILURE() << "acceptée : " << c.source.toStdString() << " -> " << c.cible.toStdString();
        } catch (const echange::ErreurSauvegarde& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.what();
        }
        EXPECT_TRUE(contenuDossier(parent) == donnees) << c.cible.toStdString();
        EXPECT_EQ(entrees(sauves.path()), aCote) << c.cible.toStdString();
    }
}

// A write lock another program keeps for good: the table is named once the deadline is over.
TEST(Instantane, NamesTheTableThatStaysBusy) {
    TestFolders folders(false);
    essai::remplitDossier(folders.data);
    sqlite3* autre = nullptr;
    sqlite3_open(QFile::encodeName(QDir(folders.data).filePath(QStringLiteral("Historique50.db"))).constData(), &autre);
    ASSERT_EQ(sqlite3_exec(autre, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    TempDir copie;
    echange::OptionsInstantane options;
    options.delaiMs = 300;
    try {
        echange::prendInstantane(folders.data, copie.path(), options);
        ADD_FAILURE() << "l'instantané a été pris";
    } catch (const echange::ErreurSauvegarde& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("La table \"Historique50.db\" est restée occupée")))
            << e.what();
    }
    sqlite3_exec(autre, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(autre);
    // Nothing is kept locked: the next one goes through.
    TempDir encore;
    EXPECT_NO_THROW(echange::prendInstantane(folders.data, encore.path(), options));
}

// A program in the middle of a change: the save waits for its commit and holds the change.
TEST(Instantane, WaitsForACommitInProgressAndHoldsIt) {
    TestFolders folders(false);
    essai::remplitDossier(folders.data);
    const QString historique = QDir(folders.data).filePath(QStringLiteral("Historique50.db"));
    std::promise<void> verrouille;
    std::thread autre([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(historique).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE records SET Quantite = 777.5 WHERE rowid = "
                         "(SELECT min(rowid) FROM records)",
                     nullptr, nullptr, nullptr);
        verrouille.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    verrouille.get_future().wait();
    TempDir sauves;
    const QString cible = sauves.file(QStringLiteral("stock_1.zip"));
    EXPECT_NO_THROW(echange::sauvegarde(folders.data, cible, false));
    autre.join();
    TempDir extrait;
    essai::extrais(cible, extrait.path());
    essai::Base b(extrait.file(QStringLiteral("donnees/Historique50.db")));
    EXPECT_EQ(b.texte("SELECT Quantite FROM records ORDER BY rowid LIMIT 1"), QStringLiteral("777.5"));
}

// A program died in the middle of a commit, its journal left hot beside the table: the save holds
// the table as the last commit left it, not the half-written file.
TEST(Instantane, RollsBackAHotJournalBeforeTheCopy) {
    TestFolders folders(false);
    essai::remplitDossier(folders.data);
    const QString historique = QDir(folders.data).filePath(QStringLiteral("Historique50.db"));
    const QByteArray avant = lit(historique);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A small cache spills the changed pages into the file before any commit.
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(historique).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA cache_size=2; BEGIN; UPDATE records SET Designation = hex(randomblob(100))",
                     nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    ASSERT_TRUE(QFileInfo::exists(historique + QStringLiteral("-journal")));
    ASSERT_NE(lit(historique), avant) << "le fichier n'a pas été touché : le journal n'est pas chaud";

    TempDir sauves;
    const QString cible = sauves.file(QStringLiteral("Data50_1"));
    echange::sauvegarde(folders.data, cible, true);
    EXPECT_EQ(lit(QDir(cible).filePath(QStringLiteral("Historique50.db"))), avant);
    EXPECT_FALSE(QFileInfo::exists(QDir(cible).filePath(QStringLiteral("Historique50.db-journal"))));
    EXPECT_EQ(essai::Base(QDir(cible).filePath(QStringLiteral("Historique50.db"))).texte("PRAGMA integrity_check"),
              QStringLiteral("ok"));
}

} // namespace
