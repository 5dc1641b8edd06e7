/*
 * Keeps a count file pair: a data file of fixed-size records and an index file of sorted keys. In
 * the data file, record 0 is a header holding the head of the free chain, the number of index
 * entries and the number of freed records. In each later record, the first two bytes are zero for
 * a record in service or link to the next freed record, followed by the code length, the code, and
 * from byte 23 the quantity. OuvreBase reads both files, checks them with analyse and rebuilds the
 * index when needed, then keeps the entries in m_entrees until FermeBase writes them back with the
 * header. Between the two, lookups use a binary search that also places the cursor m_position.
 * Each record read or written lands in m_tampon, from which ChargeValeurs fills CodeCourant and
 * QuantiteCourante. Failures are thrown as CountFileError, which carries the system error code.
 */
#include "shared/countfile/CountFile.h"

#include "shared/Cp1252.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "shared/countfile/Extended.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kIndexEndommage = QStringLiteral("Fichier d'index endommagé.  \r\nReconstruction de l'index.");
const QString kImpossibleCreer = QStringLiteral("Impossible de créer la base.");
const QString kBasePleine = QStringLiteral("Désolé, la base est pleine.");
const QString kNExistePas = QStringLiteral("N'existe pas dans la base.");
const QString kBaseVide = QStringLiteral("La base est vide.");
const QString kProbleme = QStringLiteral("Problème avec l'enregistrement #");

// Fills the "%s" of a message, in order.
QString remplit(QString texte, const QStringList& valeurs) {
    // The search resumes after the inserted value, so a value that itself contains "%s" is not
    // filled in again. Values beyond the last placeholder are ignored.
    qsizetype from = 0;
    for (const QString& v : valeurs) {
        const qsizetype at = texte.indexOf(QStringLiteral("%s"), from);
        if (at < 0) break;
        texte.replace(at, 2, v);
        from = at + v.size();
    }
    return texte;
}

// Record numbers are 16 bits and 0xFFFF ends the free chain: the highest usable number.
constexpr int kNumeroMax = 0xFFFE;

QByteArray chemin(const QString& path) {
    return QFile::encodeName(path);
}

QString texteSysteme(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Retries when a signal interrupts the call. O_CLOEXEC keeps the descriptor out of child
// processes.
int ouvre(const QString& path, int flags, mode_t mode = 0644) {
    int fd;
    do
        fd = ::open(chemin(path).constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Whole reads and writes at an offset; false with errno set on failure, a short read gives EIO.
bool lisA(int fd, void* buf, std::size_t n, off_t at) {
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, n, at);
        if (r < 0 && errno == EINTR) continue;
        // Reaching the end of the file before n bytes counts as a failure, reported as EIO because
        // pread sets no errno in that case.
        if (r <= 0) {
            if (r == 0) errno = EIO;
            return false;
        }
        p += r;
        n -= static_cast<std::size_t>(r);
        at += r;
    }
    return true;
}

bool ecrisA(int fd, const void* buf, std::size_t n, off_t at) {
    const auto* p = static_cast<const char*>(buf);
    while (n > 0) {
        const ssize_t r = ::pwrite(fd, p, n, at);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
        at += r;
    }
    return true;
}

// Reads at most limit bytes of a file from its start.
bool lisTout(int fd, QByteArray& out, qsizetype limit) {
    out.clear();
    char buf[65536];
    // Reads in pieces of up to 64 KiB until the limit or the end of the file. Stopping at the end
    // of the file is a success, so a short file simply gives a shorter array.
    while (out.size() < limit) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<qsizetype>(sizeof buf, limit - out.size()));
        const ssize_t r = ::pread(fd, buf, want, static_cast<off_t>(out.size()));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) break;
        out.append(buf, r);
    }
    return true;
}

std::uint16_t u16(const std::uint8_t* p) {
    // Little-endian: bytes 0x34 0x12 read as 0x1234.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void setU16(std::uint8_t* p, int v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

int longueurCode(const std::uint8_t* enreg) {
    // The stored length byte is clamped so that a damaged length never reaches past the code
    // field.
    return std::min<int>(enreg[2], FichierComptage::kLongueurCode);
}

FichierComptage::Entree entreePour(const QByteArray& code, int numero) {
    FichierComptage::Entree e;
    // The key is the truncated, uppercased code, so lookups and ordering ignore the case of ASCII
    // letters.
    const QByteArray cle = FichierComptage::cleDe(code);
    e.numero = static_cast<std::uint16_t>(numero);
    e.longueur = static_cast<std::uint8_t>(cle.size());
    std::memcpy(e.cle.data(), cle.constData(), static_cast<std::size_t>(cle.size()));
    return e;
}

} // namespace

// Keeps the text and the system code beside the runtime_error message built from that text.
CountFileError::CountFileError(const QString& text, int code)
    : std::runtime_error(text.toStdString()), m_text(text), m_code(code) {}

// What reading a pair found out.
struct FichierComptage::Diagnostic {
    QStringList problemes;
    bool enteteAbsent = false;
    bool indexAbime = false;
    bool chaineAbimee = false;
};

// The pair names used until setNoms or setNomsDepuisPlan replaces them.
FichierComptage::FichierComptage() {
    m_nomDonnees = QStringLiteral("xxxxlieu.DAT");
    m_nomIndex = QStringLiteral("xxxxlieu.IDX");
}

FichierComptage::~FichierComptage() {
    // A destructor must not throw, so a failed close is only shown to the user.
    try {
        FermeBase();
    } catch (const CountFileError& e) {
        MessageErreur(e.text());
    }
}

void FichierComptage::setNoms(const QString& donnees, const QString& index) {
    m_nomDonnees = donnees;
    m_nomIndex = index;
}

void FichierComptage::setNomsDepuisPlan(const QString& fichierPlan) {
    const QFileInfo fi(fichierPlan);
    // The first four characters of the plan file name become the prefix. A plan named
    // "ABCDplan.xyz" gives ABCDlieu.DAT and ABCDlieu.IDX in the same folder.
    const QString prefixe = fi.fileName().left(4);
    const QDir dir = fi.dir();
    setNoms(dir.filePath(prefixe + QStringLiteral("lieu.DAT")),
            dir.filePath(prefixe + QStringLiteral("lieu.IDX")));
}

QString FichierComptage::indexPour(const QString& donnees) {
    const QFileInfo fi(donnees);
    const QString suffixe = fi.suffix();
    // The index extension follows the case of the data extension's first letter: "x.dat" gives
    // "x.idx", while "x.DAT" or a name with no extension gives "x.IDX".
    const QString ext =
        (!suffixe.isEmpty() && suffixe.at(0).isLower()) ? QStringLiteral("idx") : QStringLiteral("IDX");
    const QString base =
        suffixe.isEmpty() ? fi.fileName() : fi.fileName().left(fi.fileName().size() - suffixe.size() - 1);
    return fi.dir().filePath(base + QLatin1Char('.') + ext);
}

QByteArray FichierComptage::cleDe(const QByteArray& code) {
    QByteArray cle = code.left(kLongueurCode);
    // Only ASCII a to z are raised. Bytes of accented letters stay as they are.
    for (char& c : cle)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return cle;
}

int FichierComptage::compareCles(const std::uint8_t* a, int la, const std::uint8_t* b, int lb) {
    // Keys are compared on at most kLongueurComparee bytes, byte by byte as unsigned values. When
    // one key is a prefix of the other, the shorter one sorts first.
    la = std::min(la, kLongueurComparee);
    lb = std::min(lb, kLongueurComparee);
    const int n = std::min(la, lb);
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

namespace {
// The same ordering without the kLongueurComparee limit. CherchePosition calls it only to place a
// key its search did not find.
int compareComplet(const std::uint8_t* a, int la, const std::uint8_t* b, int lb) {
    const int n = std::min(la, lb);
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return la == lb ? 0 : (la < lb ? -1 : 1);
}
} // namespace

// Always throws, with the system's text for the code appended.
void FichierComptage::erreurSysteme(const QString& quoi, int code) const {
    throw CountFileError(quoi + QStringLiteral(" : ") + texteSysteme(code), code);
}

// --- reading a pair ------------------------------------------------------------------------

FichierComptage::Diagnostic FichierComptage::analyse(const QByteArray& donnees, const QByteArray* index) {
    Diagnostic d;
    // A data file shorter than one record has no header, so nothing else can be checked.
    if (donnees.size() < kTailleEnreg) {
        d.enteteAbsent = true;
        d.problemes << QStringLiteral("En-tête absent ou incomplet : le fichier de données a %1 octet(s).")
                           .arg(donnees.size());
        return d;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(donnees.constData());
    // Records beyond the 16-bit numbering are ignored. Record 0 is the header, so record numbers
    // run from 1 to nbEnregs - 1.
    const int nbEnregs = static_cast<int>(std::min<qsizetype>(donnees.size() / kTailleEnreg, kNumeroMax + 1));
    if (donnees.size() % kTailleEnreg != 0)
        d.problemes << QStringLiteral("%1 octet(s) en trop après le dernier enregistrement complet.")
                           .arg(donnees.size() % kTailleEnreg);
    if (donnees.size() / kTailleEnreg > kNumeroMax + 1)
        d.problemes << QStringLiteral("Le fichier de données dépasse %1 enregistrements.").arg(kNumeroMax);
    // The three header fields: head of the free chain, number of index entries, number of freed
    // records.
    const int tete = u16(data);
    const int n = u16(data + 2);
    const int libres = u16(data + 4);
    auto enreg = [&](int num) { return data + static_cast<qsizetype>(num) * kTailleEnreg; };

    int vivants = 0;
    int liberes = 0;
    // A record whose first two bytes are zero is in service, and any other value marks it freed.
    // These counts come from the records themselves, whatever the chain says.
    for (int i = 1; i < nbEnregs; ++i) {
        if (u16(enreg(i)) == 0)
            ++vivants;
        else
            ++liberes;
        if (enreg(i)[2] > kLongueurCode)
            d.problemes << QStringLiteral("Enregistrement %1 : longueur de code %2 supérieure à 20.")
                               .arg(i)
                               .arg(enreg(i)[2]);
    }

    // Free chain.
    std::vector<bool> vu(static_cast<std::size_t>(nbEnregs), false);
    int chaine = 0;
    // Walks the chain from its head. The walk stops on a number outside the file, a record seen
    // twice or a record not marked freed; each of these sets chaineAbimee and ends the walk.
    for (int num = tete; num != kFinChaine;) {
        if (num < 1 || num >= nbEnregs) {
            d.chaineAbimee = true;
            d.problemes << QStringLiteral(
                               "Chaîne des enregistrements libérés : le numéro %1 est hors du fichier "
                               "de données (%2 enregistrements).")
                               .arg(num)
                               .arg(nbEnregs);
            break;
        }
        if (vu[static_cast<std::size_t>(num)]) {
            d.chaineAbimee = true;
            d.problemes << QStringLiteral(
                               "Chaîne des enregistrements libérés : elle boucle sur l'enregistrement %1.")
                               .arg(num);
            break;
        }
        vu[static_cast<std::size_t>(num)] = true;
        const int lien = u16(enreg(num));
        if (lien == 0) {
            d.chaineAbimee = true;
            d.problemes << QStringLiteral(
                               "Chaîne des enregistrements libérés : l'enregistrement %1 n'est pas libéré.")
                               .arg(num);
            break;
        }
        ++chaine;
        num = lien;
    }
    // The counts are compared only when the walk reached kFinChaine, since a broken walk gives no
    // meaningful length.
    if (!d.chaineAbimee) {
        if (chaine != libres)
            d.problemes << QStringLiteral(
                               "L'en-tête compte %1 enregistrement(s) libéré(s), la chaîne en contient %2.")
                               .arg(libres)
                               .arg(chaine);
        if (chaine != liberes)
            d.problemes
                << QStringLiteral("%1 enregistrement(s) libéré(s) hors de la chaîne.").arg(liberes - chaine);
    }

    // Index.
    if (!index) {
        // Without an index only the data checks can be made. indexAbime is set so that the caller
        // rebuilds.
        d.indexAbime = true;
        d.problemes << QStringLiteral("Le fichier d'index est absent ou illisible.");
        return d;
    }
    if (n > kCapacite) {
        d.indexAbime = true;
        d.problemes << QStringLiteral("L'en-tête annonce %1 entrées, au-delà de la capacité de %2.")
                           .arg(n)
                           .arg(kCapacite);
    }
    // For example, n = 3 needs exactly 3 * kTailleEntree bytes. A longer or shorter file is
    // flagged, but its entries are still checked up to the capacity.
    if (index->size() != static_cast<qsizetype>(n) * kTailleEntree) {
        d.indexAbime = true;
        d.problemes << QStringLiteral(
                           "L'en-tête annonce %1 entrée(s) mais le fichier d'index a %2 octet(s) (%3 "
                           "attendus).")
                           .arg(n)
                           .arg(index->size())
                           .arg(static_cast<qsizetype>(n) * kTailleEntree);
    }
    const auto* idx = reinterpret_cast<const std::uint8_t*>(index->constData());
    // At most kCapacite entries are examined, even when the file holds more.
    const int nbEntrees = static_cast<int>(std::min<qsizetype>(index->size() / kTailleEntree, kCapacite));
    std::vector<bool> indexe(static_cast<std::size_t>(nbEnregs), false);
    int indexesVivants = 0;
    for (int i = 0; i < nbEntrees; ++i) {
        const std::uint8_t* e = idx + static_cast<qsizetype>(i) * kTailleEntree;
        const int num = u16(e);
        const int lg = e[2];
        if (lg > kLongueurCode) {
            d.indexAbime = true;
            d.problemes << QStringLiteral("Entrée %1 de l'index : longueur de clé %2 supérieure à 20.")
                               .arg(i + 1)
                               .arg(lg);
            continue;
        }
        // Order is checked against the previous entry only when that entry had a valid length.
        // Keys that are equal on their compared bytes count as being in order.
        if (i > 0) {
            const std::uint8_t* prec = e - kTailleEntree;
            if (prec[2] <= kLongueurCode && compareCles(prec + 3, prec[2], e + 3, lg) > 0) {
                d.indexAbime = true;
                d.problemes
                    << QStringLiteral("Entrée %1 de l'index : les clés ne sont pas en ordre.").arg(i + 1);
            }
        }
        if (num < 1 || num >= nbEnregs) {
            d.indexAbime = true;
            d.problemes << QStringLiteral(
                               "Entrée %1 de l'index : l'enregistrement %2 est hors du fichier de données "
                               "(%3 enregistrements).")
                               .arg(i + 1)
                               .arg(num)
                               .arg(nbEnregs);
            continue;
        }
        // A record may be indexed only once. Later entries pointing at it are reported and
        // skipped.
        if (indexe[static_cast<std::size_t>(num)]) {
            d.indexAbime = true;
            d.problemes << QStringLiteral("Entrée %1 de l'index : l'enregistrement %2 est déjà indexé.")
                               .arg(i + 1)
                               .arg(num);
            continue;
        }
        indexe[static_cast<std::size_t>(num)] = true;
        const std::uint8_t* r = enreg(num);
        if (u16(r) != 0) {
            d.indexAbime = true;
            d.problemes << QStringLiteral("Entrée %1 de l'index : l'enregistrement %2 est libéré.")
                               .arg(i + 1)
                               .arg(num);
            continue;
        }
        ++indexesVivants;
        // The expected key is rebuilt from the record's own code the same way an insertion builds
        // it, then compared as a lookup would compare it.
        const QByteArray cle = cleDe(QByteArray(reinterpret_cast<const char*>(r + 3), longueurCode(r)));
        if (compareCles(reinterpret_cast<const std::uint8_t*>(cle.constData()), static_cast<int>(cle.size()),
                        e + 3, lg) != 0) {
            d.indexAbime = true;
            d.problemes << QStringLiteral("Entrée %1 de l'index : la clé ne correspond pas au code de "
                                          "l'enregistrement %2.")
                               .arg(i + 1)
                               .arg(num);
        }
    }
    // Only a shortfall is reported: more records in service than valid entries means some codes
    // could never be found.
    if (vivants > indexesVivants) {
        d.indexAbime = true;
        d.problemes << QStringLiteral("%1 enregistrement(s) en service absent(s) de l'index.")
                           .arg(vivants - indexesVivants);
    }
    return d;
}

QStringList FichierComptage::Verifie(const QString& donnees, const QString& index) {
    const int fd = ouvre(donnees, O_RDONLY);
    if (fd < 0)
        return {QStringLiteral("Ne peut ouvrir le fichier %1 : %2").arg(donnees, texteSysteme(errno))};
    QByteArray data;
    // Reads up to one record more than the numbering allows, so that analyse can report an
    // oversized file.
    const bool ok = lisTout(fd, data, static_cast<qsizetype>(kNumeroMax + 2) * kTailleEnreg);
    // errno is saved before close can change it.
    const int err = errno;
    ::close(fd);
    if (!ok) return {QStringLiteral("Lecture impossible du fichier %1 : %2").arg(donnees, texteSysteme(err))};
    QByteArray idx;
    bool idxOk = false;
    // Failing to open or read the index is not an error here. It reaches analyse as a missing
    // index.
    const int fi = ouvre(index, O_RDONLY);
    if (fi >= 0) {
        idxOk = lisTout(fi, idx, static_cast<qsizetype>(kCapacite + 1) * kTailleEntree);
        ::close(fi);
    }
    return analyse(data, idxOk ? &idx : nullptr).problemes;
}

// --- open and close ------------------------------------------------------------------------

int FichierComptage::nombreEnregs() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        erreurSysteme(QStringLiteral("Erreur de lecture du fichier %1").arg(m_nomDonnees), errno);
    // The number of whole records, clamped to kNumeroMax + 1. This is also the number a record
    // appended at the end would receive.
    return static_cast<int>(std::min<off_t>(st.st_size / kTailleEnreg, kNumeroMax + 1));
}

void FichierComptage::OuvreBase() {
    // Reopening first closes the open pair, which writes its index and header.
    if (estOuvert()) FermeBase();
    m_entrees.clear();
    m_entrees.reserve(kCapacite);
    m_position = 1;
    m_tampon.fill(0);
    m_numeroTampon = 0;

    // Every failure while opening goes through here: the descriptor is closed, the entries are
    // dropped, the user is told, and a CountFileError carrying the detail is thrown. It never
    // returns.
    auto echec = [this](const QString& detail, int code) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        m_entrees = {};
        MessageErreur(kImpossibleCreer);
        throw CountFileError(kImpossibleCreer + QStringLiteral("\n") + detail, code);
    };

    m_fd = ouvre(m_nomDonnees, O_RDWR);
    if (m_fd < 0) {
        const int err = errno;
        // Only a missing data file starts a new count: an existing one is never replaced.
        if (err != ENOENT) echec(QStringLiteral("%1 : %2").arg(m_nomDonnees, texteSysteme(err)), err);
        // O_EXCL makes the call fail, instead of truncating, if the file appeared in the meantime.
        m_fd = ouvre(m_nomDonnees, O_RDWR | O_CREAT | O_EXCL);
        if (m_fd < 0) echec(QStringLiteral("%1 : %2").arg(m_nomDonnees, texteSysteme(errno)), errno);
        // A new count starts with an empty free chain and a data file holding only the header. The
        // index file is first written by FermeBase.
        m_teteLibre = kFinChaine;
        m_nombre = 0;
        m_liberes = 0;
        std::array<std::uint8_t, kTailleEnreg> entete{};
        setU16(entete.data(), kFinChaine);
        if (!ecrisA(m_fd, entete.data(), entete.size(), 0))
            echec(QStringLiteral("%1 : %2").arg(m_nomDonnees, texteSysteme(errno)), errno);
        return;
    }

    QByteArray data;
    // Reading stops at kNumeroMax + 1 records, the most that record numbers can address.
    if (!lisTout(m_fd, data, static_cast<qsizetype>(kNumeroMax + 1) * kTailleEnreg))
        echec(QStringLiteral("%1 : %2").arg(m_nomDonnees, texteSysteme(errno)), errno);
    if (data.size() < kTailleEnreg)
        echec(QStringLiteral("%1 : en-tête absent ou incomplet (%2 octet(s)).")
                  .arg(m_nomDonnees)
                  .arg(data.size()),
              EIO);
    const auto* h = reinterpret_cast<const std::uint8_t*>(data.constData());
    m_teteLibre = u16(h);
    m_nombre = u16(h + 2);
    m_liberes = u16(h + 4);

    QByteArray idx;
    bool idxLu = false;
    // A missing or unreadable index does not stop the opening: it is rebuilt from the data.
    const int fi = ouvre(m_nomIndex, O_RDONLY);
    if (fi >= 0) {
        idxLu = lisTout(fi, idx, static_cast<qsizetype>(kCapacite + 1) * kTailleEntree);
        ::close(fi);
    }
    try {
        if (!idxLu) {
            MessageInfo(kIndexEndommage);
            // The free chain on disk is rewritten only when analyse found it broken.
            reconstruit(data, analyse(data, nullptr).chaineAbimee);
        } else {
            const Diagnostic d = analyse(data, &idx);
            if (d.indexAbime || d.chaineAbimee) {
                MessageInfo(kIndexEndommage);
                reconstruit(data, d.chaineAbimee);
            } else {
                const auto* e = reinterpret_cast<const std::uint8_t*>(idx.constData());
                // The entries are taken in file order because analyse found them sorted, in range
                // and matching their records. It also found that the file size equals m_nombre
                // entries, so exactly m_nombre entries are read.
                for (int i = 0; i < m_nombre; ++i, e += kTailleEntree) {
                    Entree en;
                    en.numero = u16(e);
                    en.longueur = e[2];
                    std::memcpy(en.cle.data(), e + 3, kLongueurCode);
                    m_entrees.push_back(en);
                }
            }
        }
    } catch (const CountFileError& err) {
        // A failed rebuild becomes the same opening failure, so the file is closed.
        echec(err.text(), err.code());
    }
    m_position = 1;
}

void FichierComptage::reconstruit(const QByteArray& donnees, bool refaitChaine) {
    // Rebuilds from the records alone. Each entry is inserted at its sorted position, so the
    // result is in order whatever the old index held.
    m_entrees.clear();
    m_nombre = 0;
    m_liberes = 0;
    const auto* data = reinterpret_cast<const std::uint8_t*>(donnees.constData());
    const int nbEnregs = static_cast<int>(std::min<qsizetype>(donnees.size() / kTailleEnreg, kNumeroMax + 1));
    std::vector<int> libres;
    int nonIndexes = 0;
    for (int num = 1; num < nbEnregs; ++num) {
        const std::uint8_t* r = data + static_cast<qsizetype>(num) * kTailleEnreg;
        if (u16(r) != 0) {
            ++m_liberes;
            libres.push_back(num);
            continue;
        }
        // Beyond kCapacite records in service, the rest stay unindexed and are counted for the
        // message below.
        if (m_nombre >= kCapacite) {
            ++nonIndexes;
            continue;
        }
        const QByteArray code(reinterpret_cast<const char*>(r + 3), longueurCode(r));
        // CherchePosition works on m_nombre and m_entrees as built so far, which is why both were
        // reset first.
        const Position p = CherchePosition(code);
        insereEntree(p.position, entreePour(code, num));
    }
    // Without refaitChaine, the head read from the header is kept.
    if (refaitChaine) {
        // The freed records are chained again in ascending order; their contents stay.
        int suivant = kFinChaine;
        // Walking the freed numbers backwards builds the chain forwards. Freed records 3, 7 and 9
        // give head 3, then 3→7, 7→9 and 9→kFinChaine.
        for (auto it = libres.rbegin(); it != libres.rend(); ++it) {
            std::uint8_t lien[2];
            setU16(lien, suivant);
            if (!ecrisA(m_fd, lien, 2, static_cast<off_t>(*it) * kTailleEnreg))
                erreurSysteme(QStringLiteral("Erreur d'écriture dans le fichier %1").arg(m_nomDonnees),
                              errno);
            suivant = *it;
        }
        m_teteLibre = suivant;
    }
    m_position = 1;
    // These records stay in service in the data file but cannot be found until some entries are
    // erased and the index is rebuilt.
    if (nonIndexes > 0)
        MessageErreur(
            QStringLiteral("%1 enregistrement(s) n'ont pas pu être indexé(s) : la base est limitée à %2 "
                           "codes. Ils restent dans le fichier de données %3.")
                .arg(nonIndexes)
                .arg(kCapacite)
                .arg(QDir::toNativeSeparators(m_nomDonnees)));
}

void FichierComptage::ReconstruitIndex() {
    // Rereads the whole data file from disk, so records written since opening are included.
    if (!estOuvert()) return;
    QByteArray data;
    if (!lisTout(m_fd, data, static_cast<qsizetype>(kNumeroMax + 1) * kTailleEnreg))
        erreurSysteme(QStringLiteral("Erreur de lecture du fichier %1").arg(m_nomDonnees), errno);
    reconstruit(data, analyse(data, nullptr).chaineAbimee);
}

void FichierComptage::ecrisEntete() {
    std::array<std::uint8_t, kTailleEnreg> entete{};
    // The header record is rewritten whole, with zeros after its three counters.
    setU16(entete.data(), m_teteLibre);
    setU16(entete.data() + 2, m_nombre);
    setU16(entete.data() + 4, m_liberes);
    if (!ecrisA(m_fd, entete.data(), entete.size(), 0))
        erreurSysteme(QStringLiteral("Erreur d'écriture dans le fichier %1").arg(m_nomDonnees), errno);
}

void FichierComptage::FermeBase() {
    if (!estOuvert()) return;
    QString erreur;
    int code = 0;
    // The in-memory entries are laid out in order, in the same format OuvreBase reads back.
    QByteArray bloc(static_cast<qsizetype>(m_nombre) * kTailleEntree, '\0');
    auto* b = reinterpret_cast<std::uint8_t*>(bloc.data());
    for (int i = 0; i < m_nombre; ++i, b += kTailleEntree) {
        const Entree& e = m_entrees[static_cast<std::size_t>(i)];
        setU16(b, e.numero);
        b[2] = e.longueur;
        std::memcpy(b + 3, e.cle.data(), kLongueurCode);
    }
    // The index file is truncated and rewritten in full on every close.
    const int fi = ouvre(m_nomIndex, O_WRONLY | O_CREAT | O_TRUNC);
    if (fi < 0 || !ecrisA(fi, bloc.constData(), static_cast<std::size_t>(bloc.size()), 0)) {
        code = errno;
        erreur = QStringLiteral("Erreur d'écriture du fichier %1 : %2").arg(m_nomIndex, texteSysteme(code));
    }
    if (fi >= 0 && ::close(fi) != 0 && erreur.isEmpty()) {
        code = errno;
        erreur = QStringLiteral("Erreur d'écriture du fichier %1 : %2").arg(m_nomIndex, texteSysteme(code));
    }
    // The header is written even when the index failed, and the data file is closed in every case.
    // Only the first error met is thrown, after the state is cleared.
    try {
        ecrisEntete();
    } catch (const CountFileError& e) {
        if (erreur.isEmpty()) {
            erreur = e.text();
            code = e.code();
        }
    }
    ::close(m_fd);
    m_fd = -1;
    m_entrees = {};
    if (!erreur.isEmpty()) throw CountFileError(erreur, code);
}

// --- records and entries ------------------------------------------------------------------------

void FichierComptage::lisEnreg(int numero) {
    std::array<std::uint8_t, kTailleEnreg> r{};
    // Numbers below 1 are refused with EINVAL, since record 0 is the header. A read past the end
    // of the file fails with EIO from lisA.
    if (numero < 1 || !lisA(m_fd, r.data(), r.size(), static_cast<off_t>(numero) * kTailleEnreg))
        erreurSysteme(QStringLiteral("Erreur de lecture de l'enregistrement %1 du fichier %2")
                          .arg(numero)
                          .arg(m_nomDonnees),
                      numero < 1 ? EINVAL : errno);
    // m_tampon and m_numeroTampon hold the last record read or written. ChargeValeurs and the
    // update paths work from them.
    m_tampon = r;
    m_numeroTampon = numero;
}

void FichierComptage::ecrisEnreg(int numero, const std::array<std::uint8_t, kTailleEnreg>& enreg) {
    // Numbers above kNumeroMax are refused because they would not fit the 16-bit fields.
    if (numero < 1 || numero > kNumeroMax ||
        !ecrisA(m_fd, enreg.data(), enreg.size(), static_cast<off_t>(numero) * kTailleEnreg))
        erreurSysteme(QStringLiteral("Erreur d'écriture de l'enregistrement %1 du fichier %2")
                          .arg(numero)
                          .arg(m_nomDonnees),
                      numero < 1 || numero > kNumeroMax ? EINVAL : errno);
    m_tampon = enreg;
    m_numeroTampon = numero;
}

void FichierComptage::lisEntree(int i) {
    // Positions are 1-based: entry i is m_entrees[i - 1].
    lisEnreg(m_entrees[static_cast<std::size_t>(i - 1)].numero);
}

void FichierComptage::ChargeValeurs() {
    // With no entries, the current values are left as they were.
    if (m_nombre == 0) return;
    CodeCourant =
        cp1252::decode(reinterpret_cast<const char*>(m_tampon.data() + 3), longueurCode(m_tampon.data()));
    // The quantity is stored from byte 23 in the form read by extended::fromBytes.
    QuantiteCourante = extended::fromBytes(m_tampon.data() + 23);
}

void FichierComptage::insereEntree(int p, const Entree& e) {
    // p is 1-based and may be m_nombre + 1, which appends.
    m_entrees.insert(m_entrees.begin() + (p - 1), e);
    ++m_nombre;
}

// --- operations ---------------------------------------------------------------------------------

FichierComptage::Position FichierComptage::CherchePosition(const QString& cle) {
    // The text is cut to kLongueurCode characters before encoding.
    return CherchePosition(cp1252::encode(cle.left(kLongueurCode)));
}

FichierComptage::Position FichierComptage::CherchePosition(const QByteArray& brute) {
    const QByteArray cle = cleDe(brute);
    const auto* k = reinterpret_cast<const std::uint8_t*>(cle.constData());
    const int lk = static_cast<int>(cle.size());
    Position res;
    // In an empty index, every key belongs at position 1.
    if (m_nombre == 0) {
        m_position = 1;
        return res;
    }
    auto entree = [this](int i) -> const Entree& { return m_entrees[static_cast<std::size_t>(i - 1)]; };
    int lo = 1;
    int hi = m_nombre;
    // Binary search over 1-based positions. With 5 entries it starts at 3.
    int mid = (m_nombre + 1) / 2;
    while (!res.trouve && lo <= hi) {
        const Entree& e = entree(mid);
        const int c = compareCles(k, lk, e.cle.data(), e.longueur);
        if (c < 0)
            hi = mid - 1;
        else if (c == 0)
            res.trouve = true;
        else
            lo = mid + 1;
        // When the loop ends without a match, lo = hi + 1, so mid becomes hi: the entry just
        // before the gap, or 0 when the key sorts before them all.
        if (!res.trouve) mid = (lo + hi) / 2;
    }
    if (res.trouve) {
        res.position = mid;
    } else if (mid == 0) {
        res.position = 1;
    } else {
        const Entree& e = entree(mid);
        // Comparing all bytes decides whether the key belongs after entry mid or in its place.
        res.position = compareComplet(k, lk, e.cle.data(), e.longueur) > 0 ? mid + 1 : mid;
    }
    // The found position or insertion point becomes the cursor, so a following LitSuivantTrie
    // starts there.
    m_position = res.position;
    return res;
}

bool FichierComptage::TrouveCode() {
    // A code that cannot be encoded cannot be stored, so it is reported as not found without
    // searching.
    if (!estOuvert() || !cp1252::isEncodable(CodeCourant.left(kLongueurCode))) return false;
    const Position p = CherchePosition(CodeCourant);
    if (!p.trouve) return false;
    lisEntree(p.position);
    ChargeValeurs();
    return true;
}

bool FichierComptage::AjouteComptage() {
    if (!estOuvert()) return false;
    const QString code = CodeCourant.left(kLongueurCode);
    for (QChar c : code)
        if (cp1252::byteOf(c) < 0) {
            MessageErreur(
                QStringLiteral("Code article refusé : le caractère \"%1\" n'existe pas dans la page de "
                               "code Windows 1252.")
                    .arg(c));
            return false;
        }
    const QByteArray octets = cp1252::encode(code);
    const Position p = CherchePosition(octets);
    if (p.trouve) {
        // An existing code is updated in place and keeps its record number. Since lookup ignores
        // case, the stored code takes the spelling just given.
        lisEntree(p.position);
        std::array<std::uint8_t, kTailleEnreg> r = m_tampon;
        // Like a short-string assignment: the bytes after the new length keep what they held.
        r[2] = static_cast<std::uint8_t>(octets.size());
        std::memcpy(r.data() + 3, octets.constData(), static_cast<std::size_t>(octets.size()));
        // With Remplace, QuantiteCourante is written as is. Otherwise QuantiteAjout is added to
        // the stored quantity: 4 stored plus 2.5 gives 6.5.
        const long double q =
            Remplace ? QuantiteCourante : extended::fromBytes(r.data() + 23) + QuantiteAjout;
        const extended::Bytes qb = extended::toBytes(q);
        std::copy(qb.begin(), qb.end(), r.begin() + 23);
        // Set by lisEntree just above.
        const int numero = m_numeroTampon;
        ecrisEnreg(numero, r);
        QuantiteCourante = q;
    } else {
        if (m_nombre >= kCapacite) {
            MessageErreur(kBasePleine);
            return false;
        }
        // The new record starts zeroed, so its first two bytes mark it in service.
        std::array<std::uint8_t, kTailleEnreg> r{};
        r[2] = static_cast<std::uint8_t>(octets.size());
        std::memcpy(r.data() + 3, octets.constData(), static_cast<std::size_t>(octets.size()));
        const extended::Bytes qb = extended::toBytes(QuantiteAjout);
        std::copy(qb.begin(), qb.end(), r.begin() + 23);
        int numero = 0;
        int nouvelleTete = m_teteLibre;
        const int total = nombreEnregs();
        // A freed record is reused first. Its link is read back and checked, so a broken chain is
        // caught before anything is written.
        if (m_teteLibre != kFinChaine) {
            std::uint8_t lien[2];
            if (m_teteLibre < 1 || m_teteLibre >= total ||
                !lisA(m_fd, lien, 2, static_cast<off_t>(m_teteLibre) * kTailleEnreg) || u16(lien) == 0)
                throw CountFileError(
                    QStringLiteral("Chaîne des enregistrements libérés endommagée dans le fichier %1 "
                                   "(enregistrement %2) : fermez et rouvrez le fichier.")
                        .arg(m_nomDonnees)
                        .arg(m_teteLibre),
                    EIO);
            numero = m_teteLibre;
            nouvelleTete = u16(lien);
        } else {
            // With no freed record, the new one is appended. Its number is the current record
            // count, so a file holding the header and 4 records gives 5.
            numero = total;
            if (numero > kNumeroMax) {
                MessageErreur(kBasePleine);
                return false;
            }
        }
        ecrisEnreg(numero, r);
        // The chain head and the freed count change only when a freed record was taken.
        if (numero == m_teteLibre) {
            m_teteLibre = nouvelleTete;
            --m_liberes;
            if (m_liberes < 0) m_liberes = 0;
        }
        // The entry goes where CherchePosition placed it, which keeps the index sorted.
        insereEntree(p.position, entreePour(octets, numero));
    }
    // Reloads the current values from m_tampon, which ecrisEnreg just filled.
    ChargeValeurs();
    return true;
}

bool FichierComptage::EffaceCode() {
    if (!estOuvert() || m_nombre == 0) return false;
    const QString code = CodeCourant.left(kLongueurCode);
    // An unencodable code skips the search and gets a position marked not found, so it is reported
    // as missing.
    const Position p = cp1252::isEncodable(code) ? CherchePosition(code) : Position{m_position, false};
    if (!p.trouve) {
        MessageErreur(kNExistePas);
        return false;
    }
    lisEntree(p.position);
    std::array<std::uint8_t, kTailleEnreg> r = m_tampon;
    // The record goes to the head of the free chain: its first two bytes take the old head. Its
    // code and quantity stay in the file.
    setU16(r.data(), m_teteLibre);
    const int numero = m_numeroTampon;
    ecrisEnreg(numero, r);
    m_teteLibre = numero;
    // Later entries move up one place, so positions held elsewhere shift by one.
    m_entrees.erase(m_entrees.begin() + (p.position - 1));
    --m_nombre;
    ++m_liberes;
    return true;
}

void FichierComptage::PremierComptage() {
    if (!estOuvert() || m_nombre == 0) return;
    lisEntree(1);
    m_position = 1;
    ChargeValeurs();
}

void FichierComptage::DernierComptage() {
    if (!estOuvert() || m_nombre == 0) return;
    lisEntree(m_nombre);
    m_position = m_nombre;
    ChargeValeurs();
}

void FichierComptage::ComptageSuivant() {
    if (!estOuvert() || m_nombre == 0) return;
    // At the end the cursor stays on the last entry instead of moving past it.
    const int p = m_position >= m_nombre ? m_nombre : m_position + 1;
    lisEntree(p);
    m_position = p;
    ChargeValeurs();
}

void FichierComptage::ComptagePrecedent() {
    if (!estOuvert() || m_nombre == 0) return;
    // Clamped to the first entry, and to m_nombre when the cursor is past the end, as it is after
    // ListeComptages or LitSuivantTrie.
    const int p = m_position <= 1 ? 1 : std::min(m_position - 1, m_nombre);
    lisEntree(p);
    m_position = p;
    ChargeValeurs();
}

bool FichierComptage::LitSuivantTrie() {
    // Returns the entry at m_position and then advances. After CherchePosition, it lists codes
    // from the insertion point onward, and it gives false once past the last entry.
    if (!estOuvert() || m_position > m_nombre || m_position < 1) return false;
    lisEntree(m_position);
    ChargeValeurs();
    ++m_position;
    return true;
}

void FichierComptage::ListeComptages(QStringList& lignes) {
    if (!estOuvert() || m_nombre == 0) {
        MessageErreur(kBaseVide);
        return;
    }
    const QChar sep = regional::decimalSeparator();
    for (int i = 1; i <= m_nombre; ++i) {
        const int numero = m_entrees[static_cast<std::size_t>(i - 1)].numero;
        std::array<std::uint8_t, kTailleEnreg> r{};
        // A record that cannot be read is reported and skipped, and the listing goes on with the
        // next one.
        if (!lisA(m_fd, r.data(), r.size(), static_cast<off_t>(numero) * kTailleEnreg)) {
            MessageErreur(kProbleme + QString::number(numero));
            m_position = i;
            continue;
        }
        m_tampon = r;
        m_numeroTampon = numero;
        const QString code =
            cp1252::decode(reinterpret_cast<const char*>(r.data() + 3), longueurCode(r.data()));
        // Codes are padded to 15 columns, and the quantity follows in general format with the
        // regional separator.
        lignes << code.leftJustified(15, QLatin1Char(' ')) +
                      extended::formatGeneral(extended::fromBytes(r.data() + 23), sep);
    }
    // The cursor ends past the last entry.
    m_position = m_nombre + 1;
}

void FichierComptage::CopieFichier(const QString& source, const QString& destination) {
    const int src = ouvre(source, O_RDONLY);
    if (src < 0) {
        const int err = errno;
        throw CountFileError(remplit(QStringLiteral("Ne peut ouvrir le fichier %s"), {source}) +
                                 QStringLiteral(" (") + texteSysteme(err) + QLatin1Char(')'),
                             err);
    }
    // The copy goes to a temporary file renamed at the end: an existing destination stays whole
    // when the copy fails, and a file copied onto itself is not destroyed.
    const QFileInfo di(destination);
    // The temporary file is hidden beside the destination: "/x/base.DAT" gives
    // "/x/.base.DAT.XXXXXX", with mkostemp filling in the X's. This keeps the final rename within
    // one file system.
    QByteArray tmpl =
        chemin(di.dir().filePath(QStringLiteral(".") + di.fileName() + QStringLiteral(".XXXXXX")));
    const int dst = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (dst < 0) {
        const int err = errno;
        ::close(src);
        throw CountFileError(
            remplit(QStringLiteral("Le fichier %s de destination ne peut être créée."), {destination}) +
                QStringLiteral(" (") + texteSysteme(err) + QLatin1Char(')'),
            err);
    }
    bool ok = true;
    int err = 0;
    char buf[65536];
    off_t ecrit = 0;
    for (;;) {
        const ssize_t r = ::read(src, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            ok = false;
            err = errno;
            break;
        }
        if (r == 0) break;
        if (!ecrisA(dst, buf, static_cast<std::size_t>(r), ecrit)) {
            ok = false;
            err = errno;
            break;
        }
        ecrit += r;
    }
    struct stat st {};
    // The copy takes the source's permission bits. A failure of fstat or fchmod does not count as
    // a copy failure.
    if (ok && ::fstat(src, &st) == 0) ::fchmod(dst, st.st_mode & 07777);
    // A failing close can report a deferred write error, so it counts as a failed copy.
    if (::close(dst) != 0 && ok) {
        ok = false;
        err = errno;
    }
    ::close(src);
    // rename replaces an existing destination in one step.
    if (ok && ::rename(tmpl.constData(), chemin(destination).constData()) != 0) {
        ok = false;
        err = errno;
    }
    // On any failure the temporary file is removed and the destination is left as it was.
    if (!ok) {
        ::unlink(tmpl.constData());
        throw CountFileError(
            remplit(QStringLiteral("Ne peut copier le fichier %s vers %s"), {source, destination}) +
                QStringLiteral(" (") + texteSysteme(err) + QLatin1Char(')'),
            err);
    }
}
