/*
 * Feeds echange::restaureArchive archives that must be refused, and checks through the fixture's
 * refusee helper that each refusal carries the expected words and leaves the whole test folder
 * unchanged byte for byte. Hostile archives are a sound set of entries from a demonstration folder
 * plus one bad entry, placed both first and last. Damaged archives come from one sound archive,
 * cut short or patched at the ZIP format's central and local header fields. Forged ZIP64 archives
 * announce sizes beyond reason or beyond the free space. Each sound base is first restored
 * elsewhere, so every refusal comes from its single change.
 */
#include "exchange/Restauration.h"
#include "tests/exchange_restauration/ArchivesEssai.h"
#include "tests/support/PrintQString.h"
#include "tests/support/TempDir.h"

#include <QStorageInfo>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace essaizip;

namespace {

// A live data folder, a sound save beside it, and everything under the test's folder listed
// before each restore: a refused archive must leave every byte as it was, everywhere.
class ArchivesRefusees : public ::testing::Test {
protected:
    TempDir tmp;
    // The save folder the sound entries are read from; restores never target it.
    QString source = tmp.file(QStringLiteral("sauve/Data50"));
    // The folder every refused restore must leave exactly as it was.
    QString live = tmp.file(QStringLiteral("poste/Data50"));
    // Entries of source under the top folder Data50, filled in SetUp; each case copies them and
    // adds or swaps one entry.
    std::vector<Entree> saines;

    void SetUp() override {
        dossierDemo(source);
        dossierDemo(live);
        // A file found only in the live folder makes it differ from the save, so a restore that
        // went through would show in the comparison.
        ecritFichier(live + QStringLiteral("/FReqArt.txt"), "les requêtes du poste");
        saines = entreesDossier(source, QStringLiteral("Data50"));
    }

    // The restore is refused with a message holding `attendu`, and nothing changed anywhere.
    void refusee(const QString& archive, const QString& attendu) {
        // The snapshot covers the whole test folder, with source and the archive itself, not just
        // live.
        const auto avant = contenu(tmp.path());
        try {
            echange::restaureArchive(archive, live);
            // ADD_FAILURE rather than FAIL, so the snapshot comparison below still runs after an
            // unwanted success.
            ADD_FAILURE() << "archive restaurée : " << archive.toStdString();
        } catch (const echange::ErreurSauvegarde& e) {
            // Only a case-insensitive substring is required, so each case pins a key phrase and
            // not the full wording.
            EXPECT_TRUE(e.message().contains(attendu, Qt::CaseInsensitive))
                << e.message().toStdString() << "\n  attendu : " << attendu.toStdString();
        }
        const auto apres = contenu(tmp.path());
        // Names are compared first for a readable diff; the next line compares the contents as
        // well.
        EXPECT_EQ(noms(apres), noms(avant));
        EXPECT_TRUE(apres == avant) << "un fichier a changé";
    }
};

// One hostile entry: its name, its bytes, an optional Unix mode and the phrase the refusal must
// contain.
struct Hostile {
    QString nom;
    QByteArray donnees;
    // Unset for plain files; 0120777 carries the POSIX symbolic link type bits and 010644 the FIFO
    // type bits.
    std::optional<quint32> mode;
    QString attendu;
};

TEST_F(ArchivesRefusees, EntriesThatWouldLandOutsideAreRefusedBeforeAnythingIsWritten) {
    // An absolute name aimed at the test's own folder, where a careless extractor would write.
    const QString absolu = tmp.file(QStringLiteral("poste/pirate.txt"));
    // Each name escapes the folder or breaks its shape. There are parent steps with either
    // separator, even after going down first (Data50/sous/../../.. climbs one level above the
    // archive root), and drive letters with and without a backslash. A UNC path, a link whose
    // target climbs out and a special file follow. Last come a second or a missing top folder, and
    // names clashing with the sound set's article50.db, by letter case or as a folder.
    const std::vector<Hostile> cas = {
        {QStringLiteral("../pirate.txt"), "x", {}, QStringLiteral("remontée")},
        {absolu, "x", {}, QStringLiteral("chemin absolu")},
        {QStringLiteral("C:\\pirate.txt"), "x", {}, QStringLiteral("lecteur")},
        {QStringLiteral("c:pirate.txt"), "x", {}, QStringLiteral("lecteur")},
        {QStringLiteral("Data50/../../pirate.txt"), "x", {}, QStringLiteral("remontée")},
        {QStringLiteral("Data50\\..\\..\\pirate.txt"), "x", {}, QStringLiteral("remontée")},
        {QStringLiteral("Data50/sous/../../../pirate.txt"), "x", {}, QStringLiteral("remontée")},
        {QStringLiteral("\\\\serveur\\partage\\pirate.txt"), "x", {}, QStringLiteral("chemin absolu")},
        // A link, then a file written through it, is the other way out.
        {QStringLiteral("Data50/lien"), "../../", 0120777u, QStringLiteral("lien symbolique")},
        {QStringLiteral("Data50/tube"), "", 010644u, QStringLiteral("fichier ordinaire")},
        {QStringLiteral("Autre/pirate.txt"), "x", {}, QStringLiteral("un seul dossier")},
        {QStringLiteral("pirate.txt"), "x", {}, QStringLiteral("aucun dossier")},
        {QStringLiteral("Data50/ARTICLE50.DB"), "x", {}, QStringLiteral("deux fois")},
        {QStringLiteral("Data50/article50.db/pirate.txt"), "x", {}, QStringLiteral("deux fois")},
    };
    // Every case is tried as the first and as the last entry, so a refusal that came only after
    // the sound entries were extracted would show as a change.
    for (const Hostile& h : cas)
        for (bool enTete : {false, true}) {
            SCOPED_TRACE(h.nom.toStdString() + (enTete ? " (en tête)" : " (à la fin)"));
            std::vector<Entree> entrees = saines;
            // Name, bytes and mode come from the case; the remaining fields stay false.
            Entree e{h.nom, h.donnees, false, h.mode, false, false};
            if (enTete)
                entrees.insert(entrees.begin(), e);
            else
                entrees.push_back(e);
            const QString z = tmp.file(QStringLiteral("hostile.zip"));
            ecrit(z, entrees);
            refusee(z, h.attendu);
            // An absolute entry targets exactly this path, so its absence is checked after every
            // run.
            EXPECT_FALSE(QFileInfo::exists(absolu));
            QFile::remove(z);
        }
}

// The sound set plus one entry with its last flag set, the encrypted entry of the test's name.
TEST_F(ArchivesRefusees, AnEncryptedEntryIsRefused) {
    std::vector<Entree> entrees = saines;
    entrees.push_back({QStringLiteral("Data50/secret.txt"), "secret", false, {}, false, true});
    const QString z = tmp.file(QStringLiteral("chiffre.zip"));
    ecrit(z, entrees);
    refusee(z, QStringLiteral("chiffrée"));
}

// The offset of the central record of an entry and of its local header, found by name.
struct Emplacement {
    // Both stay -1 when no central record carries the name.
    qsizetype central = -1;
    qsizetype local = -1;
};
// Walks every central directory signature PK\x01\x02. In each record, the 16-bit field at offset
// 28 is the file name length, the name starts at offset 46, and the 32-bit field at offset 42
// holds the offset of the entry's local header.
Emplacement trouve(const QByteArray& zip, const QByteArray& nom) {
    for (qsizetype i = zip.indexOf("PK\x01\x02"); i >= 0; i = zip.indexOf("PK\x01\x02", i + 4)) {
        const auto n = qFromLittleEndian<quint16>(zip.constData() + i + 28);
        if (zip.mid(i + 46, n) == nom)
            return {i, static_cast<qsizetype>(qFromLittleEndian<quint32>(zip.constData() + i + 42))};
    }
    // Returned as {-1, -1} when no record matches.
    return {};
}

// Writes a 32-bit little-endian value in place; the caller must keep offset + 4 inside the array.
void ecritTaille(QByteArray& zip, qsizetype offset, quint32 taille) {
    qToLittleEndian(taille, zip.data() + offset);
}

TEST_F(ArchivesRefusees, MissingDamagedTruncatedEmptyAndTablelessArchivesAreRefused) {
    const QString z = tmp.file(QStringLiteral("saine.zip"));
    // 4000 bytes of one letter; the CRC case below finds them verbatim in the archive.
    const QByteArray marque(4000, 'M');
    std::vector<Entree> entrees = saines;
    entrees.push_back({QStringLiteral("Data50/notes.txt"), marque, false, {}, true, false});
    entrees.push_back({QStringLiteral("Data50/texte.txt"), QByteArray(5000, 'T'), false, {}, false, false});
    ecrit(z, entrees);
    // The sound archive's bytes, copied and changed once for each case below.
    const QByteArray octets = lit(z);
    // The archive itself is sound: the cases below differ from it in one way each.
    {
        TempDir ailleurs;
        // The unmodified archive restores into a new folder, so each refusal below is due to its
        // one change.
        echange::restaureArchive(z, ailleurs.file(QStringLiteral("Data50")));
    }

    struct Cas {
        const char* quoi;
        QByteArray octets;
        QString attendu;
    };
    std::vector<Cas> cas;
    cas.push_back({"fichier vide", {}, QStringLiteral("vide")});
    cas.push_back({"pas un zip", "Ceci n'est pas une archive.\r\n", QStringLiteral("pas une archive zip")});
    cas.push_back(
        {"coupée de moitié", octets.left(octets.size() / 2), QStringLiteral("ne peut pas être lue")});
    cas.push_back({"fin coupée", octets.left(octets.size() - 10), QStringLiteral("ne peut pas être lue")});
    // Dropping the first 100 bytes shifts every offset the archive records.
    cas.push_back({"début coupé", octets.mid(100), QStringLiteral("ne peut pas être lue")});
    {
        // One byte of a stored file changed: the CRC tells it on reading.
        QByteArray b = octets;
        const qsizetype i = b.indexOf(marque);
        ASSERT_GE(i, 0);
        // i + 2000 lands in the middle of the 4000 marker bytes; all sizes stay right and only the
        // CRC disagrees.
        b[i + 2000] = 'X';
        cas.push_back({"erreur de CRC", b, QStringLiteral("CRC")});
    }
    // Announced sizes of 4993, 5007 and 1000005000 bytes against the 5000 the data give; none
    // overflows 32 bits.
    for (const qint64 ecart : {-7, 7, 1'000'000'000}) {
        // A compressed file whose announced size is not what its data give.
        QByteArray b = octets;
        const Emplacement e = trouve(b, "Data50/texte.txt");
        ASSERT_GE(e.central, 0);
        // Offset 24 of the central record and offset 22 of the local header are the uncompressed
        // size fields. Both are changed, so the two headers agree with each other and only the
        // data contradict them.
        ecritTaille(b, e.central + 24, static_cast<quint32>(5000 + ecart));
        ecritTaille(b, e.local + 22, static_cast<quint32>(5000 + ecart));
        // The refusal must name the file whose size lies.
        cas.push_back({"taille annoncée fausse", b, QStringLiteral("texte.txt")});
    }
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        const QString f = tmp.file(QStringLiteral("abimee.zip"));
        ecritFichier(f, c.octets);
        refusee(f, c.attendu);
        QFile::remove(f);
    }

    // A missing path and a folder given as the archive each have a message of their own.
    refusee(tmp.file(QStringLiteral("absente.zip")), QStringLiteral("n'existe pas"));
    refusee(tmp.path(), QStringLiteral("pas un fichier"));

    const QString vide = tmp.file(QStringLiteral("vide.zip"));
    // An archive with no entries at all; the next one, with folder entries only, counts as empty
    // too.
    ecritZipVide(vide);
    refusee(vide, QStringLiteral("vide"));

    const QString dossiers = tmp.file(QStringLiteral("dossiers.zip"));
    ecrit(dossiers, {{QStringLiteral("Data50/"), {}, true, {}, false, false},
                     {QStringLiteral("Data50/sous/"), {}, true, {}, false, false}});
    refusee(dossiers, QStringLiteral("vide"));

    const QString sansTable = tmp.file(QStringLiteral("sanstable.zip"));
    // Files but no table at the top of Data50: article50.db sits only in a sub-folder, and the
    // refusal says no table was found.
    ecrit(sansTable, {{QStringLiteral("Data50/OptCmd.dta"), "options", false, {}, false, false},
                      {QStringLiteral("Data50/sous/article50.db"),
                       lit(source + QStringLiteral("/article50.db")),
                       false,
                       {},
                       false,
                       false}});
    refusee(sansTable, QStringLiteral("aucune table"));
}

// Sizes no data folder has, or more than the disk holds: refused before a byte is written.
TEST_F(ArchivesRefusees, AbsurdAnnouncedSizesAreRefused) {
    // A sound table's bytes; they back the true-sized entry of each forged archive.
    const QByteArray table = lit(source + QStringLiteral("/lieu50.db"));
    const QString z = tmp.file(QStringLiteral("taille.zip"));
    // The forged archive is read as any other when its sizes are true.
    ecritFichier(z, zip64({{"Data50/lieu50.db", table, static_cast<quint64>(table.size())}}));
    {
        TempDir ailleurs;
        // Restored elsewhere first, so only the announced sizes below make the difference.
        echange::restaureArchive(z, ailleurs.file(QStringLiteral("Data50")));
    }
    // One entry announcing 100 GiB (100 << 30 bytes) with a single byte of data.
    ecritFichier(z, zip64({{"Data50/lieu50.db", table, static_cast<quint64>(table.size())},
                           {"Data50/gros.bin", "x", 100ULL << 30}}));
    refusee(z, QStringLiteral("taille invraisemblable"));
    // Two entries of 40 GiB each, 80 GiB together.
    ecritFichier(z, zip64({{"Data50/lieu50.db", table, static_cast<quint64>(table.size())},
                           {"Data50/a.bin", "x", 40ULL << 30},
                           {"Data50/b.bin", "x", 40ULL << 30}}));
    refusee(z, QStringLiteral("taille invraisemblable"));

    // The entry announces the free space plus 1 GiB, just beyond what fits. With 63 GiB or more
    // free, that size would reach 64 GiB, so the test is skipped instead.
    const qint64 libre = QStorageInfo(tmp.path()).bytesAvailable();
    if (libre <= 0 || libre + (1LL << 30) >= (64LL << 30)) GTEST_SKIP() << "disque trop grand pour l'essai";
    ecritFichier(z, zip64({{"Data50/lieu50.db", table, static_cast<quint64>(table.size())},
                           {"Data50/gros.bin", "x", static_cast<quint64>(libre + (1LL << 30))}}));
    refusee(z, QStringLiteral("pas assez de place"));
}

// Files named as tables that are not tables of ours, or whose structure is not the table's.
TEST_F(ArchivesRefusees, TableFilesThatAreNotTablesAreRefused) {
    // Three wrong contents under table names: plain text, a sound table under another table's
    // name, and an empty file.
    const std::vector<std::pair<QString, QByteArray>> cas = {
        {QStringLiteral("Data50/article50.db"), "ceci n'est pas une table"},
        // A sound table file under another table's name: its fields are not the article's.
        {QStringLiteral("Data50/article50.db"), lit(source + QStringLiteral("/lieu50.db"))},
        {QStringLiteral("Data50/lieu50.db"), QByteArray()},
    };
    // The sound entry of the same name is dropped first, so the archive holds that name once and
    // the duplicate check is not what refuses it.
    for (const auto& [nom, donnees] : cas) {
        SCOPED_TRACE(nom.toStdString());
        std::vector<Entree> entrees;
        for (const Entree& e : saines)
            if (e.nom != nom) entrees.push_back(e);
        entrees.push_back({nom, donnees, false, {}, false, false});
        const QString z = tmp.file(QStringLiteral("table.zip"));
        ecrit(z, entrees);
        // The refusal must name the table file alone, without the Data50/ prefix.
        refusee(z, QFileInfo(nom).fileName());
    }
}

} // namespace
