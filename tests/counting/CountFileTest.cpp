/*
 * Exercises FichierComptage, the paired DAT/IDX count file, and checks both the exact bytes it
 * writes and what it reports. A data file starts with a 33-byte header (free-chain head, live
 * count, freed count), followed by 33-byte records. The index holds 23-byte entries (record
 * number, key length, upper-cased key) in key order. Each test opens with OuvreBase and closes
 * with FermeBase before reading the files back. ScriptedPresenter records each message by kind and
 * text, and the damaged-file tests check that opening rebuilds a missing or inconsistent index
 * from the data file.
 */
#include "tests/counting/CountFileFixture.h"

#include "shared/countfile/Extended.h"
#include "tests/support/ScriptedPresenter.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace countfixture;

namespace {

// Info message expected whenever opening has to rebuild the index.
const QString kReconstruction = QStringLiteral("Fichier d'index endommagé.  \r\nReconstruction de l'index.");
// Error shown when a new code cannot get a record.
const QString kPleine = QStringLiteral("Désolé, la base est pleine.");

// Pads to four digits, so code4(7) is "C0007" and key order follows numeric order.
QString code4(int i) {
    return QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
}

// A missing pair opens with no message. The data file is a lone header with no free record (head
// 0xFFFF) and zero counts, and the index is empty once closed.
TEST(CountFile, NewFileIsAHeaderAndAnEmptyIndex) {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    EXPECT_EQ(lit(t.dat()), entete(0xFFFF, 0, 0));
    t.f.FermeBase();
    EXPECT_TRUE(QFile::exists(t.idx()));
    EXPECT_EQ(lit(t.idx()).size(), 0);
    EXPECT_TRUE(p.shown.empty());
}

// Names come from the plan path by swapping its extension and keeping folder and stem. indexPour
// turns "/x/a.dat" into "/x/a.idx".
TEST(CountFile, DefaultNamesAndNamesFromAPlanFile) {
    FichierComptage f;
    EXPECT_EQ(f.nomDonnees(), QStringLiteral("xxxxlieu.DAT"));
    EXPECT_EQ(f.nomIndex(), QStringLiteral("xxxxlieu.IDX"));
    f.setNomsDepuisPlan(QStringLiteral("/inv/AB12lieu.inv"));
    EXPECT_EQ(f.nomDonnees(), QStringLiteral("/inv/AB12lieu.DAT"));
    EXPECT_EQ(f.nomIndex(), QStringLiteral("/inv/AB12lieu.IDX"));
    EXPECT_EQ(FichierComptage::indexPour(QStringLiteral("/x/a.dat")), QStringLiteral("/x/a.idx"));
}

// Case of a–z does not change the key. Adding 1 twice gives 2, replace mode sets 7, and adding 1
// gives 8. The record keeps the code as last written, "abc".
TEST(CountFile, AddReplaceAndRecordBytes) {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    ASSERT_TRUE(t.ajoute(QStringLiteral("abc"), 1));
    ASSERT_TRUE(t.ajoute(QStringLiteral("ABC"), 1)); // add mode: 2, code as last typed
    EXPECT_EQ(t.f.QuantiteCourante, 2);
    EXPECT_EQ(t.f.CodeCourant, QStringLiteral("ABC"));
    ASSERT_TRUE(t.ajoute(QStringLiteral("Abc"), 7, true)); // replace mode
    EXPECT_EQ(t.f.QuantiteCourante, 7);
    ASSERT_TRUE(t.ajoute(QStringLiteral("abc"), 1));
    EXPECT_EQ(t.f.QuantiteCourante, 8);
    t.f.Remplace = true;
    t.f.CodeCourant = QStringLiteral("NEW");
    t.f.QuantiteAjout = 3;
    // Differs from QuantiteAjout so the assertion shows which of the two a new code takes.
    t.f.QuantiteCourante = 99;
    ASSERT_TRUE(t.f.AjouteComptage()); // a code not yet there gets the quantity to add
    EXPECT_EQ(t.f.QuantiteCourante, 3);
    t.f.FermeBase();

    const QByteArray dat = lit(t.dat());
    // Header plus two records, since abc/ABC/Abc share one key and NEW is the second.
    ASSERT_EQ(dat.size(), 3 * 33);
    EXPECT_EQ(dat.left(33), entete(0xFFFF, 2, 0));
    EXPECT_EQ(dat.mid(33, 33), enreg(0, "abc", 8));
    EXPECT_EQ(dat.mid(66, 33), enreg(0, "NEW", 3));
    // "abc" is indexed as upper-case ABC, which sorts before NEW, so record 1 comes first.
    QByteArray idx = lit(t.idx());
    ASSERT_EQ(idx.size(), 2 * 23);
    EXPECT_EQ(u16(idx, 0), 1);
    // The literal is split because "\x03ABC" would be read as one long hex escape. The explicit
    // length keeps the length byte and the three key bytes.
    EXPECT_EQ(idx.mid(2, 4), QByteArray("\x03"
                                        "ABC",
                                        4));
    EXPECT_EQ(u16(idx, 23), 2);
}

// Only a–z are upper-cased in keys, and é stays cp1252 0xE9. So "Aé" finds the record, "AÉ" does
// not, and "a" is a shorter, different key.
TEST(CountFile, CaseRulesOnlyForAToZ) {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    t.ajoute(QStringLiteral("aé"), 1);
    t.f.FermeBase();
    const QByteArray idx = lit(t.idx());
    EXPECT_EQ(idx.mid(2, 3), QByteArray("\x02"
                                        "A\xE9",
                                        3));
    t.f.OuvreBase();
    struct Case {
        const char16_t* code;
        bool trouve;
    } cases[] = {{u"aé", true}, {u"Aé", true}, {u"AÉ", false}, {u"aÉ", false}, {u"a", false}};
    for (const auto& c : cases) {
        t.f.CodeCourant = QString::fromUtf16(c.code);
        EXPECT_EQ(t.f.TrouveCode(), c.trouve) << t.f.CodeCourant.toStdString();
    }
}

// T, Z, nothing, and XYZ all agree on the first 19 characters, so they add up in one record:
// 1+2+4+8 = 15. The stored code is the last one written, cut to 20 characters.
TEST(CountFile, CodesEqualOnNineteenCharactersShareARecord) {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    const QString base = QStringLiteral("ABCDEFGHIJKLMNOPQRS"); // 19 characters
    t.ajoute(base + QStringLiteral("T"), 1);
    t.ajoute(base + QStringLiteral("Z"), 2);
    t.ajoute(base, 4);
    t.ajoute(base + QStringLiteral("XYZ"), 8); // longer than 20: cut
    EXPECT_EQ(t.f.nombre(), 1);
    EXPECT_EQ(t.f.QuantiteCourante, 15);
    EXPECT_EQ(t.f.CodeCourant, base + QStringLiteral("X"));
    // One character shorter than the shared prefix, so it no longer matches and gets its own
    // record.
    t.ajoute(QStringLiteral("ABCDEFGHIJKLMNOPQR"), 1); // 18 characters: a different key
    EXPECT_EQ(t.f.nombre(), 2);
}

// CherchePosition gives the 1-based index where a key is, or where it would be inserted, ignoring
// a–z case. With B, D, DA, F: "C" would go at 2, "G" at 5 (one past the end), and "" at 1.
// position() is left on the same value.
TEST(CountFile, PositionSearch) {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    for (const char* c : {"B", "D", "DA", "F"})
        t.ajoute(QString::fromLatin1(c), 1);
    struct Case {
        const char* cle;
        int position;
        bool trouve;
    } cases[] = {{"A", 1, false},  {"b", 1, true}, {"C", 2, false}, {"D", 2, true}, {"da", 3, true},
                 {"DB", 4, false}, {"F", 4, true}, {"G", 5, false}, {"", 1, false}};
    for (const auto& c : cases) {
        const auto r = t.f.CherchePosition(QString::fromLatin1(c.cle));
        EXPECT_EQ(r.position, c.position) << c.cle;
        EXPECT_EQ(r.trouve, c.trouve) << c.cle;
        EXPECT_EQ(t.f.position(), c.position);
    }
}

// Deleting 2, then 4, then 3 chains freed records as 3 → 4 → 2, newest first. New codes take them
// in that order, and once the chain is empty the next record is appended.
TEST(CountFile, FreedRecordsAreReusedMostRecentFirst) {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    for (int i = 1; i <= 5; ++i)
        t.ajoute(code4(i), i);
    ASSERT_TRUE(t.efface(code4(2)));
    ASSERT_TRUE(t.efface(code4(4)));
    ASSERT_TRUE(t.efface(code4(3)));
    EXPECT_EQ(t.f.teteLibre(), 3);
    EXPECT_EQ(t.f.liberes(), 3);
    // Size before reuse, to show the freed records are rewritten in place and the data file does
    // not grow.
    const qint64 taille = QFileInfo(t.dat()).size();
    std::vector<int> numeros;
    for (const char* c : {"N1", "N2", "N3"}) {
        t.ajoute(QString::fromLatin1(c), 1);
        numeros.push_back(t.f.numeroTampon());
    }
    EXPECT_EQ(numeros, (std::vector<int>{3, 4, 2}));
    EXPECT_EQ(QFileInfo(t.dat()).size(), taille);
    EXPECT_EQ(t.f.teteLibre(), 0xFFFF);
    EXPECT_EQ(t.f.liberes(), 0);
    t.ajoute(QStringLiteral("N4"), 1);
    EXPECT_EQ(t.f.numeroTampon(), 6); // appended
}

// An unknown code gives an error and changes nothing. Deleting only unlinks the record from the
// index and chains it as free.
TEST(CountFile, DeleteKeepsTheRecordAndReportsUnknownCodes) {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    t.ajoute(QStringLiteral("A"), 1.5L);
    t.ajoute(QStringLiteral("B"), 2);
    EXPECT_FALSE(t.efface(QStringLiteral("Z")));
    EXPECT_EQ(p.texts(QStringLiteral("erreur")), QStringList{QStringLiteral("N'existe pas dans la base.")});
    EXPECT_EQ(t.f.nombre(), 2);
    // Lower-case "a" deletes "A", since keys fold a–z.
    ASSERT_TRUE(t.efface(QStringLiteral("a")));
    t.f.ChargeValeurs(); // the buffer keeps the deleted code and quantity
    EXPECT_EQ(t.f.CodeCourant, QStringLiteral("A"));
    EXPECT_EQ(t.f.QuantiteCourante, 1.5L);
    t.f.FermeBase();
    // The deleted record keeps its code and quantity, and its link becomes 0xFFFF, the end of the
    // chain. The header now has head 1, one live record and one freed.
    const QByteArray dat = lit(t.dat());
    EXPECT_EQ(dat.left(33), entete(1, 1, 1));
    EXPECT_EQ(dat.mid(33, 33), enreg(0xFFFF, "A", 1.5L));
}

// Moves past either end leave the current record where it is: next after the last stays on C at
// position 3, and previous before the first stays on A.
TEST(CountFile, MovesStopAtBothEnds) {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    t.f.ComptageSuivant(); // empty file: nothing
    EXPECT_EQ(t.f.CodeCourant, QString());
    for (const char* c : {"C", "A", "B"})
        t.ajoute(QString::fromLatin1(c), 1);
    t.f.DernierComptage();
    EXPECT_EQ(t.f.CodeCourant, QStringLiteral("C"));
    t.f.ComptageSuivant();
    EXPECT_EQ(t.f.CodeCourant, QStringLiteral("C"));
    EXPECT_EQ(t.f.position(), 3);
    t.f.PremierComptage();
    t.f.ComptagePrecedent();
    EXPECT_EQ(t.f.CodeCourant, QStringLiteral("A"));
    t.f.ComptageSuivant();
    EXPECT_EQ(t.f.CodeCourant, QStringLiteral("B"));
    // tout restarts from the first entry, so earlier moves do not affect it. Afterwards
    // LitSuivantTrie has nothing left to read.
    const auto all = t.tout();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].code, QStringLiteral("A"));
    EXPECT_EQ(all[2].code, QStringLiteral("C"));
    EXPECT_FALSE(t.f.LitSuivantTrie());
}

// Lines are in key order: the code is left-justified in 15 columns, then the quantity with a comma
// separator. An 18-character code runs straight into its quantity, and 1e-7 prints as 1E-7. An
// empty base gives an error and no lines.
TEST(CountFile, ListLines) {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    QStringList lignes;
    t.f.ListeComptages(lignes);
    EXPECT_TRUE(lignes.isEmpty());
    EXPECT_EQ(p.texts(QStringLiteral("erreur")), QStringList{QStringLiteral("La base est vide.")});
    t.ajoute(QStringLiteral("VIS"), 1.5L);
    t.ajoute(QStringLiteral("ABCDEFGHIJKLMNOPQR"), 1e-7L);
    t.ajoute(QStringLiteral("Z"), -2);
    t.f.ListeComptages(lignes);
    EXPECT_EQ(lignes,
              (QStringList{QStringLiteral("ABCDEFGHIJKLMNOPQR1E-7"), QStringLiteral("VIS            1,5"),
                           QStringLiteral("Z              -2")}));
    // Listing leaves the position one past the three entries.
    EXPECT_EQ(t.f.position(), 4);
}

// 7 and 20 share no factor, so i*7%20 visits each of 0–19 once in scrambled order: 20→0, 19→13,
// 18→6, and so on. Two deletions then leave freed records. Rebuilding from the data file alone
// must give back the same index bytes and data bytes.
TEST(CountFile, RebuildGivesTheSameIndex) {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    for (int i = 20; i >= 1; --i)
        t.ajoute(code4(i * 7 % 20), i);
    t.efface(code4(3));
    t.efface(code4(11));
    t.f.FermeBase();
    const QByteArray idx = lit(t.idx());
    const QByteArray dat = lit(t.dat());
    // With the index gone, the next open must rebuild it and say so.
    ASSERT_TRUE(QFile::remove(t.idx()));
    t.f.OuvreBase();
    EXPECT_EQ(p.texts(QStringLiteral("info")), QStringList{kReconstruction});
    t.f.FermeBase();
    EXPECT_EQ(lit(t.idx()), idx);
    EXPECT_EQ(lit(t.dat()), dat); // free head and counts as they were
    // Verifie returns an empty list for a consistent pair.
    EXPECT_TRUE(FichierComptage::Verifie(t.dat(), t.idx()).isEmpty());
}

TEST(CountFile, RebuildGivesDuplicateCodesAnEntryEach) {
    ScriptedPresenter p;
    Paire t;
    // There is no index file, so opening rebuilds it. The header's zero counts are recomputed from
    // the records: three live, and record 2 freed and chained from the head.
    ecrit(t.dat(),
          entete(2, 0, 0) + enreg(0, "b", 1) + enreg(0xFFFF, "x", 9) + enreg(0, "B", 2) + enreg(0, "a", 3));
    t.f.OuvreBase();
    EXPECT_EQ(t.f.nombre(), 3);
    EXPECT_EQ(t.f.liberes(), 1);
    EXPECT_EQ(t.f.teteLibre(), 2);
    const auto all = t.tout();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].numero, 4);
    // The later duplicate goes before the earlier one.
    EXPECT_EQ(all[1].numero, 3);
    EXPECT_EQ(all[2].numero, 1);
}

// Once the capacity is reached, a new code is refused even though freed records exist. A code
// already present still takes its count.
TEST(CountFile, FullFileRefusesNewCodesEvenWithFreedRecords) {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    for (int i = 0; i < FichierComptage::kCapacite; ++i)
        ASSERT_TRUE(t.ajoute(code4(i), 1));
    // Fills the data file with exactly kCapacite live records, one per code.
    t.f.FermeBase();
    // Two freed records beyond the live ones, chained from the header.
    QByteArray dat = lit(t.dat());
    // The first appended record links to the second, whose 0xFFFF link ends the chain.
    dat += enreg(2850, "OLD1", 1) + enreg(0xFFFF, "OLD2", 1);
    // The free head points at the first appended record and the freed count becomes 2. Opening
    // then finds the pair consistent and shows nothing.
    setU16(dat, 0, 2849);
    setU16(dat, 4, 2);
    ecrit(t.dat(), dat);
    t.f.OuvreBase();
    EXPECT_TRUE(p.shown.empty());
    EXPECT_FALSE(t.ajoute(QStringLiteral("NOUVEAU"), 1));
    EXPECT_EQ(p.texts(QStringLiteral("erreur")), QStringList{kPleine});
    EXPECT_EQ(t.f.nombre(), FichierComptage::kCapacite);
    // A code already counted still takes its count.
    EXPECT_TRUE(t.ajoute(code4(5), 1));
    EXPECT_EQ(t.f.QuantiteCourante, 2);
    t.f.FermeBase();
    QByteArray attendu = dat;
    // code4(0) went into record 1, so code4(5) is record 6 at byte 6×33. Only its quantity
    // changes.
    attendu.replace(33 * 6, 33, enreg(0, code4(5).toLatin1(), 2));
    EXPECT_EQ(lit(t.dat()), attendu);
}

// The data file has three live records more than the index can hold, and no index, so opening
// rebuilds it and reports the three left out.
TEST(CountFile, MoreLiveRecordsThanTheIndexHoldsLosesNothing) {
    ScriptedPresenter p;
    Paire t;
    QByteArray dat = entete(0xFFFF, 0, 0);
    for (int i = 0; i < FichierComptage::kCapacite + 3; ++i)
        dat += enreg(0, code4(i).toLatin1(), i);
    ecrit(t.dat(), dat);
    t.f.OuvreBase();
    ASSERT_EQ(p.shown.size(), 2u);
    EXPECT_EQ(p.shown[0].text, kReconstruction);
    EXPECT_TRUE(p.shown[1].text.startsWith(QStringLiteral("3 enregistrement(s) n'ont pas pu être indexé(s)")))
        << p.shown[1].text.toStdString();
    EXPECT_EQ(t.f.nombre(), FichierComptage::kCapacite);
    t.f.DernierComptage();
    // The last indexed code is code4(kCapacite - 1), so the records past the capacity are the ones
    // not indexed.
    EXPECT_EQ(t.f.CodeCourant, code4(FichierComptage::kCapacite - 1));
    t.f.FermeBase();
    // Records left out of the index stay untouched on disk. The header is excluded from this
    // comparison.
    EXPECT_EQ(lit(t.dat()).mid(33), dat.mid(33));
}

// A code with a character outside cp1252 is refused with an error naming that character, and no
// record is made.
TEST(CountFile, CodesOutsideTheCodePageAreRefused) {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    EXPECT_FALSE(t.ajoute(QStringLiteral("AΩ"), 1));
    EXPECT_EQ(t.f.nombre(), 0);
    ASSERT_EQ(p.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_TRUE(p.texts(QStringLiteral("erreur"))[0].contains(QStringLiteral("Ω")));
    // "A?" is stored so the next lookup shows Ω is not turned into '?' and matched against it.
    t.ajoute(QStringLiteral("A?"), 1);
    t.f.CodeCourant = QStringLiteral("AΩ");
    EXPECT_FALSE(t.f.TrouveCode());
    // € is in cp1252, so it is accepted.
    EXPECT_TRUE(t.ajoute(QStringLiteral("€uro"), 1)); // in the code page
}

// Damaged pairs: what opening says and what the listing then shows.
TEST(CountFile, DamagedPairsAreRepairedFromTheDataFile) {
    // Record 1 "A" live, record 2 "X" freed at the end of the chain, record 3 "B" live. The header
    // has head 2, two live records and one freed.
    const QByteArray bon = entete(2, 2, 1) + enreg(0, "A", 1) + enreg(0xFFFF, "X", 5) + enreg(0, "B", 2);
    // Builds one 23-byte index entry: record number, key length, key bytes, zero-padded.
    auto entree = [](int num, const QByteArray& cle) {
        QByteArray e(23, '\0');
        setU16(e, 0, num);
        e[2] = static_cast<char>(cle.size());
        e.replace(3, cle.size(), cle);
        return e;
    };
    const QByteArray bonIdx = entree(1, "A") + entree(3, "B");
    // Each case pairs a data file and index with whether opening must rebuild. A trailing fragment
    // shorter than a record needs no rebuild, while a whole extra live record missing from the
    // index forces one.
    struct Case {
        const char* nom;
        QByteArray dat;
        QByteArray idx;
        bool reconstruit;
    } cases[] = {
        {"sound", bon, bonIdx, false},
        {"index truncated", bon, bonIdx.left(30), true},
        {"index past the data file", bon, entree(1, "A") + entree(40, "B"), true},
        {"index on a freed record", bon, entree(1, "A") + entree(2, "B"), true},
        {"index out of order", bon, entree(3, "B") + entree(1, "A"), true},
        {"key not the record's", bon, entree(1, "A") + entree(3, "C"), true},
        {"header count too high", entete(2, 3, 1) + bon.mid(33), bonIdx, true},
        {"header count beyond capacity", entete(2, 60000, 1) + bon.mid(33), bonIdx, true},
        {"free chain loops", entete(2, 2, 1) + enreg(0, "A", 1) + enreg(2, "X", 5) + enreg(0, "B", 2), bonIdx,
         true},
        {"free head on a live record", entete(3, 2, 1) + bon.mid(33), bonIdx, true},
        {"free head past the end", entete(77, 2, 1) + bon.mid(33), bonIdx, true},
        {"record added after the last close", bon + enreg(0, "C", 3), bonIdx, true},
        {"trailing partial record", bon + QByteArray(5, 'z'), bonIdx, false},
        {"code length above 20",
         entete(2, 2, 1) + enreg(0, "A", 1) + enreg(0xFFFF, "X", 5) +
             QByteArray(bon.mid(99)).replace(2, 1, "\xC8"),
         bonIdx, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nom);
        ScriptedPresenter p;
        Paire t;
        // Both files are written before opening, so the index is checked against this data file.
        ecrit(t.dat(), c.dat);
        ecrit(t.idx(), c.idx);
        t.f.OuvreBase();
        EXPECT_EQ(p.texts(QStringLiteral("info")),
                  c.reconstruit ? QStringList{kReconstruction} : QStringList{});
        const auto all = t.tout();
        ASSERT_GE(all.size(), 2u);
        EXPECT_EQ(all[0].code, QStringLiteral("A"));
        // Only the first letter is checked, since a damaged length byte may make the code read
        // longer than "B".
        EXPECT_EQ(all[1].code.left(1), QStringLiteral("B"));
        // The next new code never lands on a live record.
        ASSERT_TRUE(t.ajoute(QStringLiteral("NOUVEAU"), 1));
        // Records 1 and 3 are live in every case, so a repaired free chain must never hand either
        // out.
        EXPECT_NE(t.f.numeroTampon(), 1);
        EXPECT_NE(t.f.numeroTampon(), 3);
        t.f.FermeBase();
        // Repair never rewrites the first record's bytes.
        EXPECT_EQ(lit(t.dat()).mid(33, 33), c.dat.mid(33, 33));
        // Once closed the pair is consistent: no repair the next time.
        ScriptedPresenter p2;
        t.f.OuvreBase();
        EXPECT_TRUE(p2.shown.empty());
        t.f.FermeBase();
    }
}

// A data file too short to hold a header makes OuvreBase throw and show an error. The file is left
// as it was and the count file stays closed.
TEST(CountFile, UnreadableDataFileIsNotReplaced) {
    struct Case {
        const char* nom;
        QByteArray dat;
    } cases[] = {{"empty", QByteArray()}, {"truncated header", QByteArray(10, '\0')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nom);
        ScriptedPresenter p;
        Paire t;
        ecrit(t.dat(), c.dat);
        EXPECT_THROW(t.f.OuvreBase(), CountFileError);
        EXPECT_EQ(p.texts(QStringLiteral("erreur")),
                  QStringList{QStringLiteral("Impossible de créer la base.")});
        EXPECT_FALSE(t.f.estOuvert());
        EXPECT_EQ(lit(t.dat()), c.dat);
    }
}

// CopieFichier replaces the destination completely, even when the destination was longer. Copying
// a file onto itself leaves it unchanged. A missing source or a folder that cannot be created
// throws CountFileError, with a message naming the path and a non-zero code.
TEST(CountFile, CopyFile) {
    TempDir tmp;
    const QString src = tmp.file(QStringLiteral("a.DAT"));
    const QString dst = tmp.file(QStringLiteral("b.DAT"));
    ecrit(src, "contenu");
    ecrit(dst, "ancien contenu plus long");
    FichierComptage::CopieFichier(src, dst);
    EXPECT_EQ(lit(dst), QByteArray("contenu"));
    FichierComptage::CopieFichier(src, src); // onto itself: unchanged
    EXPECT_EQ(lit(src), QByteArray("contenu"));
    struct Case {
        QString source, destination, debut;
    } cases[] = {
        {tmp.file(QStringLiteral("absent")), dst,
         QStringLiteral("Ne peut ouvrir le fichier ") + tmp.file(QStringLiteral("absent"))},
        {src, tmp.file(QStringLiteral("nul/part.DAT")),
         QStringLiteral("Le fichier %1 de destination ne peut être créée.")
             .arg(tmp.file(QStringLiteral("nul/part.DAT")))},
    };
    for (const auto& c : cases) {
        try {
            FichierComptage::CopieFichier(c.source, c.destination);
            ADD_FAILURE() << "no error";
        } catch (const CountFileError& e) {
            EXPECT_TRUE(e.text().startsWith(c.debut)) << e.text().toStdString();
            EXPECT_NE(e.code(), 0);
        }
    }
    // The failed copies left the earlier destination as it was.
    EXPECT_EQ(lit(dst), QByteArray("contenu"));
    // Hidden files are counted too, so any leftover temporary file would make this more than the
    // two files.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(CountFile, CheckSaysWhatIsWrong) {
    ScriptedPresenter p;
    Paire t;
    // Record 2 is the free head and links to itself, a loop in the chain. The index alone is
    // sound, so only the loop is reported.
    ecrit(t.dat(), entete(2, 1, 1) + enreg(0, "A", 1) + enreg(2, "X", 5));
    QByteArray e(23, '\0');
    setU16(e, 0, 1);
    e[2] = 1;
    e[3] = 'A';
    ecrit(t.idx(), e);
    const QStringList problemes = FichierComptage::Verifie(t.dat(), t.idx());
    ASSERT_EQ(problemes.size(), 1);
    EXPECT_TRUE(problemes[0].contains(QStringLiteral("boucle"))) << problemes[0].toStdString();
    // No freed record now: head 0xFFFF, and one live record matching the index.
    ecrit(t.dat(), entete(0xFFFF, 1, 0) + enreg(0, "A", 1));
    EXPECT_TRUE(FichierComptage::Verifie(t.dat(), t.idx()).isEmpty());
    QFile::remove(t.idx());
    // A missing index is itself reported as a problem.
    EXPECT_FALSE(FichierComptage::Verifie(t.dat(), t.idx()).isEmpty());
}

} // namespace
