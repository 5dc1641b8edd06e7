/*
 * Opens a zip with libzip read-only with its consistency checked, and describes every entry once,
 * in the constructor, as EntreeZip records (name, size, folder, Unix type, encryption); extrait
 * then copies one entry's data to an open QFile in 256 KiB blocks. Failures from libzip are turned
 * into French reasons by raisonZip and thrown as ErreurSauvegarde, by refuse for the archive and
 * by extrait's echec for an entry. decoupeNomEntree checks entry names on its own, refusing any
 * that would lead outside the folder they are extracted into.
 */
#include "exchange/ArchiveZipLecture.h"

#include "exchange/Sauvegarde.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>

#include <sys/stat.h>
#include <zip.h>

namespace echange {
namespace {

QString natif(const QString& chemin) {
    return QDir::toNativeSeparators(chemin);
}

// libzip's own texts are English; the store keeper reads French.
QString raisonZip(int code, const QString& detail = {}) {
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("ce n'est pas une archive zip");
    case ZIP_ER_INCONS:
        return QStringLiteral("l'archive est incohérente ou endommagée");
    case ZIP_ER_EOF:
        return QStringLiteral("l'archive est tronquée");
    case ZIP_ER_CRC:
        return QStringLiteral("erreur de contrôle (CRC) : les données sont altérées");
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
        return QStringLiteral("les données comprimées sont endommagées");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("méthode de compression non prise en charge");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("l'archive est chiffrée");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("les archives en plusieurs volumes ne sont pas prises en charge");
    case ZIP_ER_MEMORY:
        return QStringLiteral("mémoire insuffisante");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("lecture impossible") +
               (detail.isEmpty() ? QString() : QStringLiteral(" : ") + detail);
    default:
        return detail.isEmpty() ? QStringLiteral("erreur %1").arg(code) : detail;
    }
}

QString texteErreur(zip_error_t* e) {
    return QString::fromLocal8Bit(zip_error_strerror(e));
}

[[noreturn]] void refuse(const QString& chemin, const QString& raison) {
    throw ErreurSauvegarde(
        QStringLiteral("L'archive \"%1\" ne peut pas être lue : %2.").arg(natif(chemin), raison));
}

} // namespace

// "a\.\b//c" becomes "a/./b//c" and gives parts a, b, c; "x/../y" is refused; "./" leaves no part
// and is refused as an empty name.
QString decoupeNomEntree(const QString& nom, QStringList& parties) {
    parties.clear();
    QString n = nom;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty()) return QStringLiteral("nom vide");
    if (n.contains(QChar(0))) return QStringLiteral("nom invalide");
    if (n.startsWith(QLatin1Char('/'))) return QStringLiteral("chemin absolu");
    // "C:x" is as much outside the folder as "C:\x" on the systems that made these archives.
    if (n.size() >= 2 && n[1] == QLatin1Char(':') && n[0].isLetter()) return QStringLiteral("lecteur");
    for (const QString& p : n.split(QLatin1Char('/'))) {
        if (p.isEmpty() || p == QLatin1String(".")) continue;
        if (p == QLatin1String("..")) return QStringLiteral("remontée \"..\"");
        parties << p;
    }
    if (parties.isEmpty()) return QStringLiteral("nom vide");
    return {};
}

// Missing, non-file and empty paths are caught before libzip so each gets its own message;
// ZIP_CHECKCONS has libzip check the archive's structure on open.
ArchiveZipLecture::ArchiveZipLecture(const QString& chemin) : chemin_(chemin) {
    const QFileInfo info(chemin);
    if (!info.exists())
        throw ErreurSauvegarde(QStringLiteral("L'archive \"%1\" n'existe pas.").arg(natif(chemin)));
    if (!info.isFile()) refuse(chemin, QStringLiteral("ce n'est pas un fichier"));
    if (info.size() == 0) refuse(chemin, QStringLiteral("le fichier est vide"));
    int code = 0;
    zip_ = zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip_) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString detail = texteErreur(&e);
        zip_error_fini(&e);
        refuse(chemin, raisonZip(code, detail));
    }
    const zip_int64_t n = zip_get_num_entries(zip_, 0);
    // A constructor that throws runs no destructor, so the handle is discarded here before each
    // refusal.
    if (n < 0) {
        zip_discard(zip_);
        zip_ = nullptr;
        refuse(chemin, raisonZip(ZIP_ER_INCONS));
    }
    // The reservation is capped so that an absurd announced entry count cannot force one huge
    // allocation.
    entrees_.reserve(static_cast<size_t>(std::min<zip_int64_t>(n, 100'000)));
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(n); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry whose name or size cannot be read refuses the whole archive; ZIP_ER_INCONS
        // stands in when libzip gives no code.
        if (zip_stat_index(zip_, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            const int c = zip_error_code_zip(zip_get_error(zip_));
            const QString detail = texteErreur(zip_get_error(zip_));
            zip_discard(zip_);
            zip_ = nullptr;
            refuse(chemin, raisonZip(c ? c : ZIP_ER_INCONS, detail));
        }
        EntreeZip e;
        e.index = i;
        e.nom = QString::fromUtf8(st.name);
        // A size beyond what a signed count holds is as absurd as any: the caller's bound refuses it.
        e.taille = st.size > static_cast<zip_uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<qint64>(st.size);
        e.dossier = e.nom.endsWith(QLatin1Char('/')) || e.nom.endsWith(QLatin1Char('\\'));
        e.chiffree = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        zip_uint8_t systeme = 0;
        zip_uint32_t attributs = 0;
        // Only Unix and macOS creators keep a file mode in the upper 16 bits; entries from other
        // systems stay neither link nor special.
        if (zip_file_get_external_attributes(zip_, i, 0, &systeme, &attributs) == 0 &&
            (systeme == ZIP_OPSYS_UNIX || systeme == ZIP_OPSYS_OS_X)) {
            const unsigned mode = (attributs >> 16) & S_IFMT;
            e.lien = mode == S_IFLNK;
            // A mode of 0 records no type and is taken as an ordinary entry.
            e.special = mode != 0 && mode != S_IFREG && mode != S_IFDIR && mode != S_IFLNK;
        }
        entrees_.push_back(std::move(e));
    }
}

ArchiveZipLecture::~ArchiveZipLecture() {
    if (zip_) zip_discard(zip_);
}

void ArchiveZipLecture::extrait(const EntreeZip& entree, QFile& fichier,
                                const std::function<void(qint64)>& avance) const {
    auto echec = [&](int code, const QString& detail) {
        throw ErreurSauvegarde(QStringLiteral("L'entrée \"%1\" de l'archive \"%2\" est illisible : %3.")
                                   .arg(entree.nom, natif(chemin_), raisonZip(code, detail)));
    };
    zip_file_t* zf = zip_fopen_index(zip_, entree.index, 0);
    if (!zf) echec(zip_error_code_zip(zip_get_error(zip_)), texteErreur(zip_get_error(zip_)));
    // Closes the entry on every throw below; it is disarmed before the explicit close at the end.
    struct Ferme {
        zip_file_t* f;
        ~Ferme() {
            if (f) zip_fclose(f);
        }
    } ferme{zf};
    constexpr qint64 kBloc = 256 * 1024;
    QByteArray tampon(kBloc, Qt::Uninitialized);
    qint64 fait = 0;
    for (;;) {
        // One byte beyond the announced size is enough to see an entry that lies about it.
        const qint64 voulu = std::min<qint64>(kBloc, entree.taille - fait + 1);
        const zip_int64_t lu = zip_fread(zf, tampon.data(), static_cast<zip_uint64_t>(voulu));
        if (lu < 0) echec(zip_error_code_zip(zip_file_get_error(zf)), texteErreur(zip_file_get_error(zf)));
        if (lu == 0) break;
        if (lu > entree.taille - fait) echec(ZIP_ER_INCONS, {});
        if (fichier.write(tampon.constData(), lu) != lu)
            throw ErreurSauvegarde(QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2.")
                                       .arg(natif(fichier.fileName()), fichier.errorString()));
        fait += lu;
        if (avance) avance(fait);
    }
    // Fewer bytes than announced means the data was cut short.
    if (fait != entree.taille) echec(ZIP_ER_EOF, {});
    ferme.f = nullptr;
    // The close is checked on its own because libzip may report a data error only when the entry
    // is closed.
    const int fin = zip_fclose(zf);
    if (fin != 0) echec(fin, {});
}

} // namespace echange
