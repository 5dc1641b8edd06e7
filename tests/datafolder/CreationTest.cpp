/*
 * Checks that demo::creeDossier completes a data folder without disturbing what is already there.
 * A store's own files and templates must survive, and only the missing shipped templates may be
 * added. A failure partway must leave the folder byte for byte as it was. Each test compares
 * lecture::instantane snapshots, so any created, changed or removed entry shows up as a
 * difference.
 */
#include "core/data/TablesBramvale.h"
#include "core/store/TableFile.h"
#include "tests/datafolder/FolderReaders.h"
#include "tests/support/TempDir.h"
#include "tools/bramvale-data/DataFolder.h"

#include <gtest/gtest.h>

namespace {

// Truncates any earlier content. ASSERT_TRUE inside a void helper returns from the helper only, so
// a failed open skips the write but the calling test goes on.
void ecrit(const QString& path, const QByteArray& octets) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

// The existing notes and header files must come out byte for byte as written. verifieDossier must
// then report every file it knows as present and free of problems.
TEST(Creation, CompletesAnExistingFolderWithoutTouchingItsFiles) {
    TempDir tmp;
    ecrit(tmp.file(QStringLiteral("notes.txt")), "à garder");
    ecrit(tmp.file(QStringLiteral("entetecmd.dta")), "Texte d'en-tête du magasin\r\n");
    demo::creeDossier(tmp.path());
    EXPECT_EQ(lecture::instantane(tmp.path()).value(QStringLiteral("notes.txt")), QByteArray("à garder"));
    EXPECT_EQ(lecture::instantane(tmp.path()).value(QStringLiteral("entetecmd.dta")),
              QByteArray("Texte d'en-tête du magasin\r\n"));
    for (const auto& e : demo::verifieDossier(tmp.path()))
        EXPECT_TRUE(!e.absente && e.problemes.isEmpty()) << e.fichier.toStdString();
}

// Shipped templates: a store's own copy is kept, the missing ones are copied as shipped.
TEST(Creation, CopiesTheShippedTemplatesWithoutReplacingTheFoldersOwn) {
    TempDir livres;
    ecrit(livres.file(QStringLiteral("facture.frf")), "{\"titre\": \"livrée\"}");
    ecrit(livres.file(QStringLiteral("lieu.frf")), "{\"titre\": \"lieux\"}");
    // The shipped folder also holds a file that is not a template, and the test requires that it
    // is not copied.
    ecrit(livres.file(QStringLiteral("lisezmoi.txt")), "pas un modèle");
    TempDir tmp;
    ecrit(tmp.file(QStringLiteral("facture.frf")), "{\"titre\": \"la nôtre\"}");
    demo::Contenu c;
    c.modeles = livres.path();
    demo::creeDossier(tmp.path(), c);
    const auto apres = lecture::instantane(tmp.path());
    EXPECT_EQ(apres.value(QStringLiteral("facture.frf")), QByteArray("{\"titre\": \"la nôtre\"}"));
    EXPECT_EQ(apres.value(QStringLiteral("lieu.frf")), QByteArray("{\"titre\": \"lieux\"}"));
    EXPECT_FALSE(apres.contains(QStringLiteral("lisezmoi.txt")));
    // The copied template must end up writable, whatever the permissions of its source.
    EXPECT_TRUE(QFileInfo(tmp.file(QStringLiteral("lieu.frf"))).isWritable());
}

TEST(Creation, AFailureHalfwayLeavesTheFolderAsItWas) {
    TempDir tmp;
    ecrit(tmp.file(QStringLiteral("notes.txt")), "à garder");
    ecrit(tmp.file(QStringLiteral("facture.frf")), "la nôtre");
    TempDir livres;
    ecrit(livres.file(QStringLiteral("facture.frf")), "livrée");
    ecrit(livres.file(QStringLiteral("lieu.frf")), "livrée");
    // The order-type table cannot get its journal: it fails after the templates and nine tables
    // were made.
    QDir().mkpath(tmp.file(QStringLiteral("CmdType50.db-journal")));
    // The snapshot includes the blocking directory itself, recorded as "<dossier>", so the
    // rollback must keep it too.
    const auto avant = lecture::instantane(tmp.path());
    // Both kinds of content are tried in turn on the same folder. Each run must restore the
    // snapshot, so the second run starts from exactly the state the first did.
    for (const auto genre : {demo::Contenu::Genre::Vide, demo::Contenu::Genre::Demo}) {
        demo::Contenu c;
        c.genre = genre;
        c.modeles = livres.path();
        try {
            demo::creeDossier(tmp.path(), c);
            // Reached only if creeDossier returned instead of throwing ErreurDossier.
            ADD_FAILURE() << "la création aurait dû échouer";
        } catch (const demo::ErreurDossier& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("a échoué"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Rien n'a été conservé")));
        }
        // Checked after the try block, so the folder is compared whether the exception came or
        // not.
        EXPECT_EQ(lecture::instantane(tmp.path()), avant);
    }
}

} // namespace
