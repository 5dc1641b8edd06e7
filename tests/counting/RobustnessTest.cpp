// Generated damaged pairs (deterministic seed) through the open-and-list path: no crash, no
// endless loop, no write outside the files, live records kept, and a consistent pair afterwards.
#include "tests/counting/CountFileFixture.h"

#include "tests/support/ScriptedPresenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <random>

using namespace countfixture;

namespace {

struct Cas {
    QByteArray dat;
    QByteArray idx;
    bool avecIndex = true;
};

Cas base() {
    ScriptedPresenter p;
    Paire t;
    t.f.OuvreBase();
    for (int i = 0; i < 40; ++i)
        t.ajoute(QStringLiteral("CODE%1").arg(i * 37 % 41), i + 0.5L);
    for (int i = 0; i < 40; i += 3)
        t.efface(QStringLiteral("CODE%1").arg(i * 37 % 41));
    t.f.FermeBase();
    return {lit(t.dat()), lit(t.idx()), true};
}

Cas mute(const Cas& b, std::mt19937& rng) {
    Cas c = b;
    auto au = [&](int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int nbEnregs = static_cast<int>(c.dat.size() / 33);
    if (nbEnregs < 2 || c.idx.size() < 23) return c; // already cut down by an earlier mutation
    switch (au(9)) {
    case 0: // truncate the data file
        c.dat.truncate(au(static_cast<int>(c.dat.size()) + 1));
        break;
    case 1: // truncate or drop the index
        if (au(3) == 0)
            c.avecIndex = false;
        else
            c.idx.truncate(au(static_cast<int>(c.idx.size()) + 1));
        break;
    case 2: // random bytes in the data file
        for (int k = au(8) + 1; k > 0; --k)
            c.dat[au(static_cast<int>(c.dat.size()))] = static_cast<char>(au(256));
        break;
    case 3: // random bytes in the index
        for (int k = au(8) + 1; k > 0; --k)
            c.idx[au(static_cast<int>(c.idx.size()))] = static_cast<char>(au(256));
        break;
    case 4: // random header fields
        setU16(c.dat, 2 * au(3), au(3) == 0 ? au(65536) : au(nbEnregs + 3));
        break;
    case 5: { // a loop in the free chain
        const int a = 1 + au(nbEnregs - 1);
        const int b2 = 1 + au(nbEnregs - 1);
        setU16(c.dat, 0, a);
        setU16(c.dat, 33 * a, b2);
        setU16(c.dat, 33 * b2, a);
        break;
    }
    case 6: // index entries pointing anywhere
        for (int k = au(3) + 1; k > 0; --k)
            setU16(c.idx, 23 * au(static_cast<int>(c.idx.size() / 23)),
                   au(3) == 0 ? au(65536) : au(nbEnregs + 5));
        break;
    case 7: // records appended after the last close, live or freed
        for (int k = au(5) + 1; k > 0; --k)
            c.dat += enreg(au(2) ? 0 : au(65536), QByteArray::number(au(1000)), au(100));
        break;
    default: // code and key lengths out of range
        c.dat[33 * (1 + au(nbEnregs - 1)) + 2] = static_cast<char>(21 + au(235));
        if (!c.idx.isEmpty())
            c.idx[23 * au(static_cast<int>(c.idx.size() / 23)) + 2] = static_cast<char>(au(256));
        break;
    }
    return c;
}

// A folder in memory when the system has one: thousands of truncated rewrites on a disk file
// system wait for the disk.
std::unique_ptr<QTemporaryDir> dossierRapide() {
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        auto d = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/bramvale-fuzz-XXXXXX"));
        if (d->isValid()) return d;
    }
    return std::make_unique<QTemporaryDir>();
}

// Runs one case in the given folder; returns a description of the fault, empty when none.
std::string essaie(const Cas& c, const QString& dossier) {
    ScriptedPresenter p;
    const QString dat = QDir(dossier).filePath(QStringLiteral("FUZZlieu.DAT"));
    const QString idx = QDir(dossier).filePath(QStringLiteral("FUZZlieu.IDX"));
    ecrit(dat, c.dat);
    QFile::remove(idx);
    if (c.avecIndex) ecrit(idx, c.idx);
    FichierComptage f;
    f.setNoms(dat, idx);
    const qint64 tailleAvant = c.dat.size();
    try {
        f.OuvreBase();
    } catch (const CountFileError&) {
        if (lit(dat) != c.dat) return "a refused data file was changed";
        return {};
    }
    const int n = f.nombre();
    if (n < 0 || n > FichierComptage::kCapacite) return "entry count out of range";
    int lus = 0;
    f.PremierComptage();
    while (f.LitSuivantTrie())
        if (++lus > n) return "sequential read does not end";
    QStringList lignes;
    f.ListeComptages(lignes);
    if (lignes.size() != n) return "listing lost entries";
    f.CodeCourant = QStringLiteral("\x01ZZ");
    f.QuantiteAjout = 1;
    f.AjouteComptage();
    f.FermeBase();
    const QByteArray apres = lit(dat);
    if (apres.size() > std::max<qint64>(tailleAvant, 33) + 33)
        return "data file grew by more than one record";
    // Every record that was live before is unchanged.
    for (qsizetype at = 33; at + 33 <= c.dat.size(); at += 33)
        if (u16(c.dat, at) == 0 && apres.mid(at, 33) != c.dat.mid(at, 33))
            return "live record " + std::to_string(at / 33) + " changed";
    ScriptedPresenter p2;
    f.OuvreBase();
    const bool repare = !p2.texts(QStringLiteral("info")).isEmpty();
    f.FermeBase();
    if (repare) return "pair still inconsistent after a session";
    return {};
}

TEST(CountFileRobustness, GeneratedDamagedPairs) {
    const Cas b = base();
    const auto tmp = dossierRapide();
    std::mt19937 rng(20261216);
    for (int i = 0; i < 3000; ++i) {
        Cas c = mute(b, rng);
        if (rng() % 4 == 0) c = mute(c, rng);
        const std::string faute = essaie(c, tmp->path());
        if (!faute.empty()) {
            ADD_FAILURE() << "case " << i << ": " << faute;
            return;
        }
    }
}

// Inputs kept from earlier runs that once found a fault: NAME.DAT with NAME.IDX when present.
TEST(CountFileRobustness, RegressionCorpus) {
    const QDir dir(QStringLiteral(BRAMVALE_COUNTING_CORPUS));
    const QStringList dats = dir.entryList({QStringLiteral("*.DAT")}, QDir::Files);
    TempDir tmp;
    EXPECT_FALSE(dats.isEmpty());
    for (const QString& name : dats) {
        SCOPED_TRACE(name.toStdString());
        Cas c;
        c.dat = lit(dir.filePath(name));
        const QString idx = dir.filePath(FichierComptage::indexPour(name));
        c.avecIndex = QFile::exists(idx);
        c.idx = lit(idx);
        EXPECT_EQ(essaie(c, tmp.path()), "");
    }
}

} // namespace
