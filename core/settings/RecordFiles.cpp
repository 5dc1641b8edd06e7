/*
 * Reads and writes the fixed-size binary records OptCmd.dta and OptEtiq4.dta and the cp1252 text
 * files of the data folder. Encoders lay each field at a fixed byte offset in little-endian order.
 * Decoders accept only a buffer of the exact record size. Every write goes through ecrireFichiers,
 * which stages all of its files with QSaveFile before committing any of them. The lire functions
 * differ on a bad file: lireOptCmd recreates it with the defaults, while lireOptEtiq4 and
 * lireLignes throw ErreurFichier for an unreadable file.
 */
#include "core/settings/RecordFiles.h"

#include "core/settings/DataFolderFiles.h"
#include "core/settings/ErreurFichier.h"
#include "shared/Cp1252.h"
#include "shared/Presenter.h"
#include "shared/settings/TextLines.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace settings {

namespace {

// Each OptCmd text slot is 256 bytes. With 14 slots (14 × 256 = 3584), the flags start at byte
// 3584, and the five flag bytes end the record at 3589, which is kTailleOptCmd.
constexpr qsizetype kTexte = 256; // a length byte and 255 bytes of text
constexpr qsizetype kDrapeaux = 14 * kTexte;

// The text fields of "OptCmd.dta" in file order.
constexpr std::array<QString OptCmd::*, 14> kTextes{
    &OptCmd::societe, &OptCmd::adresse1, &OptCmd::adresse2,      &OptCmd::codeVille, &OptCmd::pays,
    &OptCmd::tel,     &OptCmd::fax,      &OptCmd::affaireSuivie, &OptCmd::emetTel,   &OptCmd::emetFax,
    &OptCmd::info1,   &OptCmd::info2,    &OptCmd::info3,         &OptCmd::info4};
// The flag fields in file order: imprimerSociete is at byte 3584 and imprimerPrix at byte 3588.
constexpr std::array<bool OptCmd::*, 5> kDrapeauxCmd{&OptCmd::imprimerSociete, &OptCmd::imprimerEmetteur,
                                                     &OptCmd::imprimerEntete, &OptCmd::imprimerFin,
                                                     &OptCmd::imprimerPrix};

QString messageLecture(const QString& path) {
    return QStringLiteral("Impossible de lire le fichier \"%1\".").arg(path);
}

QString messageEcriture(const QString& path) {
    return QStringLiteral("Impossible d'écrire le fichier \"%1\".").arg(path);
}

// nullopt when the file is missing or cannot be read.
std::optional<QByteArray> lireFichier(const QString& path) {
    // A folder with that name counts as unreadable.
    if (QFileInfo(path).isDir()) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.readAll();
    // A read error detected after readAll makes the whole file count as unreadable, rather than
    // returning a partial content.
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// Writes every file before renaming any of them over the old ones, so that a failure on one
// file (a full disk) leaves them all as they were.
void ecrireFichiers(const std::vector<std::pair<QString, QByteArray>>& fichiers) {
    // Each QSaveFile is kept open until every file has been written. If an exception is thrown
    // here, the staged files are destroyed without commit and their targets are not replaced.
    std::vector<std::unique_ptr<QSaveFile>> sorties;
    for (const auto& [path, bytes] : fichiers) {
        auto out = std::make_unique<QSaveFile>(path);
        // Opening the file or writing it short counts as a failure for that path.
        if (!out->open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out->write(bytes) != bytes.size())
            throw ErreurFichier(messageEcriture(path), path);
        sorties.push_back(std::move(out));
    }
    // Commits happen in the order of the list given.
    for (auto& out : sorties)
        if (!out->commit()) throw ErreurFichier(messageEcriture(out->fileName()), out->fileName());
}

// Byte by byte, little-endian, inside the record's bounds.
void poserEntier(QByteArray& b, qsizetype at, qint32 v) {
    const auto u = static_cast<quint32>(v);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}
qint32 prendreEntier(const QByteArray& b, qsizetype at) {
    quint32 u = 0;
    for (int i = 0; i < 4; ++i)
        u |= quint32(static_cast<unsigned char>(b.at(at + i))) << (8 * i);
    return static_cast<qint32>(u);
}

} // namespace

// Starts from a buffer of zero bytes, so the unused part of each slot stays zero. Example: pays
// (index 4) puts its length 4 at byte 1024 and "Pays" at bytes 1025 to 1028.
QByteArray encoderOptCmd(const OptCmd& r) {
    QByteArray b(kTailleOptCmd, '\0');
    for (qsizetype i = 0; i < qsizetype(kTextes.size()); ++i) {
        // Cut to 255 bytes so the length always fits in the single byte before the text.
        const QByteArray texte = cp1252::encode(r.*kTextes[i]).left(kTexte - 1);
        b[i * kTexte] = char(texte.size());
        std::copy(texte.begin(), texte.end(), b.begin() + i * kTexte + 1);
    }
    for (qsizetype i = 0; i < qsizetype(kDrapeauxCmd.size()); ++i)
        b[kDrapeaux + i] = r.*kDrapeauxCmd[i] ? 1 : 0;
    return b;
}

// A length byte is at most 255, so decoding never reads past its own 256-byte slot. Any nonzero
// flag byte reads as true.
std::optional<OptCmd> decoderOptCmd(const QByteArray& bytes) {
    if (bytes.size() != kTailleOptCmd) return std::nullopt;
    OptCmd r;
    for (qsizetype i = 0; i < qsizetype(kTextes.size()); ++i) {
        const auto longueur = static_cast<unsigned char>(bytes[i * kTexte]);
        r.*kTextes[i] = cp1252::decode(bytes.constData() + i * kTexte + 1, longueur);
    }
    for (qsizetype i = 0; i < qsizetype(kDrapeauxCmd.size()); ++i)
        r.*kDrapeauxCmd[i] = bytes[kDrapeaux + i] != 0;
    return r;
}

// Layout in bytes: integers at 0, 4 and 8, flags at 12, 13 and 14, an integer at 15 (not on a
// 4-byte boundary), a flag at 19, and integers at 20, 24 and 28. The last integer ends at byte 32,
// which is kTailleOptEtiq4.
QByteArray encoderOptEtiq4(const OptEtiq4& r) {
    QByteArray b(kTailleOptEtiq4, '\0');
    poserEntier(b, 0, r.decalageHorizontal);
    poserEntier(b, 4, r.decalageVertical);
    poserEntier(b, 8, r.recommandation);
    b[12] = r.codeBarre ? 1 : 0;
    b[13] = r.codeBarreLieu ? 1 : 0;
    b[14] = r.motPrix ? 1 : 0;
    poserEntier(b, 15, r.choixImpression);
    b[19] = r.imprimerRecommandation ? 1 : 0;
    poserEntier(b, 20, r.hauteurCodeBarre);
    poserEntier(b, 24, r.moduleCodeBarre);
    poserEntier(b, 28, r.ratioCodeBarre);
    return b;
}

// The buffer must be exactly 32 bytes.
std::optional<OptEtiq4> decoderOptEtiq4(const QByteArray& bytes) {
    if (bytes.size() != kTailleOptEtiq4) return std::nullopt;
    OptEtiq4 r;
    r.decalageHorizontal = prendreEntier(bytes, 0);
    r.decalageVertical = prendreEntier(bytes, 4);
    r.recommandation = prendreEntier(bytes, 8);
    r.codeBarre = bytes[12] != 0;
    r.codeBarreLieu = bytes[13] != 0;
    r.motPrix = bytes[14] != 0;
    r.choixImpression = prendreEntier(bytes, 15);
    r.imprimerRecommandation = bytes[19] != 0;
    r.hauteurCodeBarre = prendreEntier(bytes, 20);
    r.moduleCodeBarre = prendreEntier(bytes, 24);
    r.ratioCodeBarre = prendreEntier(bytes, 28);
    return r;
}

// A missing file, an unreadable one and one of the wrong size are all treated alike: the error
// message is shown first, then the defaults are written and returned. A failure to write them
// raises ErreurFichier.
OptCmd lireOptCmd(const QString& dataDir) {
    const QString path = fichierDonnees(dataDir, kOptCmd);
    if (const auto bytes = lireFichier(path))
        if (const auto r = decoderOptCmd(*bytes)) return *r;
    MessageErreur(QStringLiteral("Le fichier \"OptCmd.dta\" n'a pas été trouvé ou incorrect,il est recréé "
                                 "avec les valeurs par défauts,"));
    const OptCmd defauts;
    ecrireFichierBinaire(path, encoderOptCmd(defauts));
    return defauts;
}

void ecrireOptCmd(const QString& dataDir, const OptCmd& r, const QStringList& entete,
                  const QStringList& fin) {
    const QString path = fichierDonnees(dataDir, kOptCmd);
    if (!QFileInfo::exists(path))
        MessageErreur(QStringLiteral("Le fichier \"OptCmd.dta\" n'a pas été trouvé, le fichier est recréé."));
    // The record and both texts go through one ecrireFichiers call, so all three are staged before
    // any of them is committed.
    ecrireFichiers({{path, encoderOptCmd(r)},
                    {fichierDonnees(dataDir, kEnteteCmd), cp1252::encode(textlines::join(entete))},
                    {fichierDonnees(dataDir, kFinCmd), cp1252::encode(textlines::join(fin))}});
}

// Only a missing file is recreated here. An unreadable file, or one of the wrong size, raises
// ErreurFichier; for example, a 31-byte file gives "31 octets au lieu de 32".
OptEtiq4 lireOptEtiq4(const QString& dataDir) {
    const QString path = fichierDonnees(dataDir, kOptEtiq4);
    if (!QFileInfo::exists(path)) {
        const OptEtiq4 defauts;
        ecrireFichierBinaire(path, encoderOptEtiq4(defauts));
        MessageInfo(QStringLiteral("Le fichier \\OptEtiq4.dta\" n'a pas été trouvé, il est recréé."));
        return defauts;
    }
    const auto bytes = lireFichier(path);
    if (!bytes) throw ErreurFichier(messageLecture(path), path);
    const auto r = decoderOptEtiq4(*bytes);
    if (!r)
        throw ErreurFichier(QStringLiteral("Le fichier \"%1\" est incorrect : %2 octets au lieu de %3.")
                                .arg(path)
                                .arg(bytes->size())
                                .arg(kTailleOptEtiq4),
                            path);
    return *r;
}

void ecrireOptEtiq4(const QString& dataDir, const OptEtiq4& r) {
    const QString path = fichierDonnees(dataDir, kOptEtiq4);
    // Checked before writing, since the file exists once it has been written.
    const bool absent = !QFileInfo::exists(path);
    ecrireFichierBinaire(path, encoderOptEtiq4(r));
    if (absent)
        MessageInfo(QStringLiteral("Le fichier \"\\OptEtiq4.dta\" n'a pas été trouvé, il est recréé."));
}

// A missing file gives no lines, but a file that exists and cannot be read raises ErreurFichier.
QStringList lireLignes(const QString& path) {
    if (!QFileInfo::exists(path)) return {};
    const auto bytes = lireFichier(path);
    if (!bytes) throw ErreurFichier(messageLecture(path), path);
    return textlines::split(cp1252::decode(*bytes));
}

void ecrireLignes(const QString& path, const QStringList& lignes) {
    // A single-file call, so the old file stays as it was if the write fails before the commit.
    ecrireFichiers({{path, cp1252::encode(textlines::join(lignes))}});
}

void ecrireFichierBinaire(const QString& path, const QByteArray& bytes) {
    ecrireFichiers({{path, bytes}});
}

} // namespace settings
