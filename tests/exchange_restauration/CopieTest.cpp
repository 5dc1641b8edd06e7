/*
 * Checks echange::restaureCopie, which copies a chosen save folder to Data50_Restauration beside
 * the data folder and returns that path, and checks its two messages. The fixture's chosen folder
 * holds a hidden file, a file in a sub-folder and an empty folder, so the copy must carry all
 * three. Snapshots taken before each call show that the save and the live folder come out
 * unchanged. Failures must come as ErreurSauvegarde with exact messages and leave nothing half
 * copied.
 */
#include "exchange/Restauration.h"
#include "tests/exchange_restauration/ArchivesEssai.h"
#include "tests/support/PrintQString.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace essaizip;

namespace {

// The copy restore: the chosen save is copied beside the data folder as "Data50_Restauration",
// the live data are never touched.
class CopieRestauration : public ::testing::Test {
protected:
    TempDir tmp;
    QString p = tmp.file(QStringLiteral("stock"));
    QString live = p + QStringLiteral("/Data50");
    QString choisi = tmp.file(QStringLiteral("sauvegardes/Data50_03"));
    // The fixed name in p, whatever the chosen folder is called.
    QString copie = p + QStringLiteral("/Data50_Restauration");

    void SetUp() override {
        ecritFichier(live + QStringLiteral("/article50.db"), "les données en service");
        ecritFichier(choisi + QStringLiteral("/article50.db"), "la sauvegarde");
        // A hidden file and an empty folder check that the copy skips neither.
        ecritFichier(choisi + QStringLiteral("/.cache"), "caché");
        ecritFichier(choisi + QStringLiteral("/Requetes/FReqArt.txt"), "une requête");
        QDir().mkpath(choisi + QStringLiteral("/vide"));
    }

    QStringList voisins() const {
        // Hidden entries are included, so a leftover hidden file or folder beside Data50 would
        // show.
        return QDir(p).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(CopieRestauration, CopiesTheChosenFolderBesideTheDataFolder) {
    const auto avantChoisi = contenu(choisi);
    const auto avantLive = contenu(live);

    // The return value is the path of the copy.
    EXPECT_EQ(echange::restaureCopie(choisi, live), copie);

    EXPECT_EQ(contenu(copie), avantChoisi);
    EXPECT_EQ(contenu(choisi), avantChoisi);
    EXPECT_EQ(contenu(live), avantLive);
    // Exactly the data folder and the copy, sorted by name.
    EXPECT_EQ(voisins(), (QStringList{QStringLiteral("Data50"), QStringLiteral("Data50_Restauration")}));
}

TEST_F(CopieRestauration, AnExistingRestaurationFolderRefusesWithTheMessageAndTouchesNothing) {
    // A previous restoration already sits in the way; it too must come out untouched.
    ecritFichier(copie + QStringLiteral("/article50.db"), "une restauration précédente");
    const auto avant = contenu(tmp.path());
    try {
        echange::restaureCopie(choisi, live);
        FAIL() << "copie faite par-dessus";
    } catch (const echange::ErreurSauvegarde& e) {
        // The parent path in native form, followed by backslash-joined names, as the message
        // builds it.
        const QString n = QDir::toNativeSeparators(p);
        EXPECT_EQ(e.message(),
                  QStringLiteral("Un dossier \"") + n +
                      QStringLiteral("\\Data50_Restauration\" existe déja\nsupprimer ce dossier et "
                                     "recommencez la restauration ou alors renommez le en \"") +
                      n + QStringLiteral("\\Data50\""));
        // The message helper gives the same text from the live folder alone.
        EXPECT_EQ(e.message(), echange::messageCopieExiste(live));
    }
    EXPECT_EQ(contenu(tmp.path()), avant);
}

TEST_F(CopieRestauration, AFailedCopyLeavesNothingHalfMade) {
    const auto avant = contenu(tmp.path());
    // A missing folder, an empty path and a file in place of a folder all give the same message.
    for (const QString& introuvable :
         {tmp.file(QStringLiteral("nulle/part")), QString(), live + QStringLiteral("/article50.db")}) {
        SCOPED_TRACE(introuvable.toStdString());
        try {
            echange::restaureCopie(introuvable, live);
            ADD_FAILURE() << "copie faite";
        } catch (const echange::ErreurSauvegarde& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Problème lors de la copie du dossier."));
        }
        // Checked after each attempt, so a partial copy from any of them would fail here.
        EXPECT_EQ(contenu(tmp.path()), avant);
    }
}

// A file that cannot be read in the middle of the copy: the part already copied is removed.
TEST_F(CopieRestauration, AFileThatCannotBeReadLeavesNothingHalfMade) {
    // An administrator reads them all.
    if (::geteuid() == 0) GTEST_SKIP() << "lancé en administrateur : tout fichier se lit";
    const QString illisible = choisi + QStringLiteral("/Requetes/FReqArt.txt");
    // With no permission bits at all, opening this file for reading fails partway through the
    // copy.
    QFile::setPermissions(illisible, {});
    // The snapshot covers p only, since the chosen folder now holds a file the snapshot could not
    // read.
    const auto avant2 = contenu(p);
    EXPECT_THROW(echange::restaureCopie(choisi, live), echange::ErreurSauvegarde);
    // Read access is given back before the checks.
    QFile::setPermissions(illisible, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(contenu(p), avant2);
    // No Data50_Restauration remains, not even an empty one.
    EXPECT_EQ(voisins(), QStringList{QStringLiteral("Data50")});
}

// The chosen folder may hold the copy's own place (the parent of the data folder): the copy does
// not copy itself over and over.
TEST_F(CopieRestauration, ChoosingTheParentOfTheDataFolderDoesNotCopyTheCopy) {
    const auto avant = contenu(p);
    // p holds Data50 and is also where the copy goes. The copy must equal p as it was before,
    // Data50 only, with no nested Data50_Restauration.
    EXPECT_EQ(echange::restaureCopie(p, live), copie);
    EXPECT_EQ(contenu(copie), avant);
}

TEST_F(CopieRestauration, TheInformationTellsWhatToRename) {
    const QString n = QDir::toNativeSeparators(p);
    // The notice tells to rename the copy to the data folder's name; both paths are built as in
    // the refusal message.
    EXPECT_EQ(
        echange::messageCopieRestauree(live),
        QStringLiteral("Afin d'utiliser la restauration, il vous faut quitter Bramvale, ouvrir l'explorateur "
                       "de Windows et renommer le dossier \n") +
            n + QStringLiteral("\\Data50_Restauration\nen \n") + n + QStringLiteral("\\Data50"));
}

TEST_F(CopieRestauration, AnUnknownDataFolderIsSaidSo) {
    try {
        // An empty data folder path is refused with its own message.
        echange::restaureCopie(choisi, QString());
        FAIL();
    } catch (const echange::ErreurSauvegarde& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Le dossier de restauration n'est pas connu")));
    }
}

} // namespace
