#include "core/store/TableFile.h"
#include "exchange/Restauration.h"
#include "tests/exchange_restauration/ArchivesEssai.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using namespace essaizip;

// The zip reader against archives damaged at random: whatever the bytes, a restore either makes
// the archive's folder the data folder or is refused with the live folder as it was; it never
// crashes and never writes outside its folder. The inputs that once broke something, and a few
// hostile archives made by another zip tool, are kept in corpus/ and replayed.
namespace {

class Monde {
public:
    Monde() {
        ecritFichier(live + QStringLiteral("/Lieu50.txt"), "le poste en service");
        ecritFichier(live + QStringLiteral("/sous/note.txt"), "une note");
    }

    // Empty when every promise held; otherwise what broke.
    QString essaie(const QByteArray& octets) {
        ecritFichier(archive, octets);
        // Left in the build when the process dies on it, to be kept in the corpus.
        ecritFichier(QStringLiteral(BRAMVALE_CASSES "/en-cours.zip"), octets);
        const auto avant = contenu(monde);
        const auto avantLive = contenu(live);
        try {
            const auto r = echange::restaureArchive(archive, live);
            QStringList attendus{QStringLiteral("poste/"), QStringLiteral("poste/Data50/"),
                                 QStringLiteral("poste/") + QFileInfo(r.ancienDossier).fileName() +
                                     QLatin1Char('/')};
            for (const QString& n : noms(contenu(monde)))
                if (!n.startsWith(QLatin1String("poste/Data50/")) &&
                    !n.startsWith(QStringLiteral("poste/") + QFileInfo(r.ancienDossier).fileName() +
                                  QLatin1Char('/')) &&
                    !attendus.contains(n))
                    return QStringLiteral("écrit hors du dossier : ") + n;
            if (contenu(r.ancienDossier) != avantLive) return QStringLiteral("ancien dossier altéré");
            if (!store::TableFile::exists(live, QStringLiteral("Lieu50.db")))
                return QStringLiteral("restaurée sans la table");
            // Back as it was for the next input.
            QDir(live).removeRecursively();
            QDir().rename(r.ancienDossier, live);
            if (contenu(monde) != avant) return QStringLiteral("retour impossible");
            accepte_ = true;
        } catch (const echange::ErreurSauvegarde& e) {
            if (e.message().isEmpty()) return QStringLiteral("refus sans raison");
            if (contenu(monde) != avant) return QStringLiteral("refusée mais changée : ") + e.message();
            accepte_ = false;
        } catch (const std::exception& e) {
            return QStringLiteral("exception : ") + QString::fromLocal8Bit(e.what());
        }
        return {};
    }
    bool accepte() const { return accepte_; }

private:
    TempDir tmp;
    QString monde = tmp.file(QStringLiteral("monde"));
    QString live = monde + QStringLiteral("/poste/Data50");
    QString archive = tmp.file(QStringLiteral("entree.zip"));
    bool accepte_ = false;
};

// A small sound save: one empty table, a record file, a sub-folder.
QByteArray graine() {
    TempDir tmp;
    const QString d = tmp.file(QStringLiteral("Data50"));
    QDir().mkpath(d);
    store::TableFile::create(d, *tables::byFile(QStringLiteral("Lieu50.db")));
    ecritFichier(d + QStringLiteral("/OptCmd.dta"), QByteArray("options de commande\r\n").repeated(20));
    ecritFichier(d + QStringLiteral("/Requetes/FReqArt.txt"), "QUANTITE > 0\r\n");
    const QString z = tmp.file(QStringLiteral("graine.zip"));
    ecrit(z, entreesDossier(d, QStringLiteral("Data50")));
    return lit(z);
}

QByteArray mute(QByteArray b, std::mt19937& g) {
    if (b.size() < 8) {
        b.chop(1);
        return b;
    }
    auto pos = [&](qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, n - 1)(g); };
    switch (std::uniform_int_distribution<int>(0, 5)(g)) {
    case 0: // a few bytes flipped
        for (int k = std::uniform_int_distribution<int>(1, 4)(g); k > 0; --k)
            b[pos(b.size())] ^= static_cast<char>(1 << std::uniform_int_distribution<int>(0, 7)(g));
        break;
    case 1: // a byte set to an extreme
        b[pos(b.size())] = std::uniform_int_distribution<int>(0, 1)(g) ? '\xFF' : '\0';
        break;
    case 2: { // a size or offset field made absurd
        const qsizetype i = pos(b.size() - 4);
        for (int k = 0; k < 4; ++k)
            b[i + k] = '\xFF';
        break;
    }
    case 3: // cut short
        b.truncate(pos(b.size()));
        break;
    case 4: { // a slice repeated
        const qsizetype i = pos(b.size());
        b.insert(i, b.mid(pos(b.size()), 64));
        break;
    }
    default: { // a separator or a dot put somewhere: names are the target
        const char c[] = {'/', '\\', '.', ':'};
        b[pos(b.size())] = c[pos(4)];
        break;
    }
    }
    return b;
}

void garde(const QByteArray& octets, const QString& nom) {
    ecritFichier(QStringLiteral(BRAMVALE_CASSES "/") + nom, octets);
}

TEST(FuzzZip, RandomDamageNeverCrashesNorWritesOutside) {
    const QByteArray base = graine();
    ASSERT_FALSE(base.isEmpty());
    Monde monde;
    ASSERT_EQ(monde.essaie(base), QString());
    ASSERT_TRUE(monde.accepte());
    int acceptees = 0, refusees = 0;
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 g(seed);
        for (int i = 0; i < 150; ++i) {
            QByteArray b = base;
            for (int k = std::uniform_int_distribution<int>(1, 3)(g); k > 0 && !b.isEmpty(); --k)
                b = mute(b, g);
            const QString echec = monde.essaie(b);
            if (!echec.isEmpty()) {
                const QString nom = QStringLiteral("casse-%1-%2.zip").arg(seed).arg(i);
                garde(b, nom);
                ADD_FAILURE() << nom.toStdString() << " : " << echec.toStdString();
            }
            (monde.accepte() ? acceptees : refusees) += echec.isEmpty() ? 1 : 0;
        }
    }
    // Most damage is seen; some falls where it changes nothing (dates, comments).
    EXPECT_GT(refusees, 300);
    RecordProperty("acceptees", acceptees);
}

TEST(FuzzZip, TheCorpusIsReplayed) {
    const QDir corpus(QStringLiteral(BRAMVALE_CORPUS));
    const QStringList fichiers = corpus.entryList({QStringLiteral("*.zip")}, QDir::Files);
    ASSERT_FALSE(fichiers.isEmpty());
    Monde monde;
    for (const QString& f : fichiers) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(monde.essaie(lit(corpus.filePath(f))), QString());
        // Those named so were refused from the start and must stay refused.
        if (f.startsWith(QLatin1String("refus"))) {
            EXPECT_FALSE(monde.accepte());
        }
    }
}

} // namespace
