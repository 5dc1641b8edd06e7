/*
 * Builds a zip archive of a folder with libzip: each folder and file is queued on an Archive, and
 * nothing is read, compressed or written until ferme calls zip_close. A Suivi records each queued
 * entry's name and byte size in queue order, so that libzip's progress, given as a fraction of the
 * entries, can be turned into bytes done; progresse and abandonne share it through libzip's
 * callback state. An exception from the progress callback is kept in the Suivi, abandonne then
 * stops zip_close, and ecritArchive removes the partial archive and rethrows that exception.
 */
#include "exchange/ArchiveZipEcriture.h"

#include "exchange/Sauvegarde.h"
#include "exchange/SauvegardeFichiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace echange {
namespace {

// Progress state shared with the libzip callbacks: avant and tailles run parallel to noms, and
// dernier and dernierFait hold the last pair reported.
struct Suivi {
    const ProgressionArchive* progression = nullptr;
    QStringList noms;
    std::vector<qint64> avant; // bytes of the entries before each one
    std::vector<qint64> tailles;
    qint64 total = 0;
    int dernier = -1;
    qint64 dernierFait = -1;
    std::exception_ptr erreur;
};

// libzip tells how far it is as a fraction of its entries, each entry taking an equal part.
void progresse(zip_t*, double fraction, void* donnees) {
    auto* s = static_cast<Suivi*>(donnees);
    if (s->erreur || s->noms.isEmpty()) return;
    const auto n = static_cast<double>(s->noms.size());
    // With entries of 0, 100 and 300 bytes (avant 0, 0, 100; total 400), fraction 0.5 gives x =
    // 1.5, i = 1, fait = 0 + 0.5 × 100 = 50; fraction 1 gives x = 3, i clamped to 2, fait = 100 +
    // 300 = 400.
    const double x = std::clamp(fraction, 0.0, 1.0) * n;
    const int i = std::min(static_cast<int>(std::floor(x)), static_cast<int>(s->noms.size()) - 1);
    const qint64 fait = s->avant[i] + static_cast<qint64>((x - i) * static_cast<double>(s->tailles[i]));
    // libzip may report the same point again; the caller only hears of a change.
    if (i == s->dernier && fait == s->dernierFait) return;
    s->dernier = i;
    s->dernierFait = fait;
    try {
        (*s->progression)(s->noms[i], fait, s->total);
    } catch (...) {
        // Nothing may cross libzip's C code: the archive is abandoned and the error given afterwards.
        s->erreur = std::current_exception();
    }
}

// A nonzero return makes libzip cancel zip_close once a progress error has been stored.
int abandonne(zip_t*, void* donnees) {
    return static_cast<Suivi*>(donnees)->erreur ? 1 : 0;
}

[[noreturn]] void echecArchive(const QString& archive, const QString& detail) {
    throw ErreurSauvegarde(QStringLiteral("L'archive \"%1\" n'a pas pu être écrite (%2) : le disque est "
                                          "peut-être plein ou protégé en écriture.")
                               .arg(QDir::toNativeSeparators(archive), detail));
}

// The archive being made; discarded unless closed.
class Archive {
public:
    // ZIP_TRUNCATE replaces an existing archive; on failure libzip's code becomes its text and is
    // thrown.
    explicit Archive(const QString& chemin) : chemin_(chemin) {
        int code = 0;
        za_ = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!za_) {
            zip_error_t e;
            zip_error_init_with_code(&e, code);
            const QString detail = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
            echecArchive(chemin, detail);
        }
    }
    // Reached without ferme when an entry fails to be queued or zip_close fails, so the half-made
    // archive is never written.
    ~Archive() {
        if (za_) zip_discard(za_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    zip_t* get() const { return za_; }
    [[noreturn]] void echoue() { echecArchive(chemin_, QString::fromUtf8(zip_strerror(za_))); }
    // za_ is cleared only after a successful close; when zip_close fails, echoue throws first and
    // the destructor still discards.
    void ferme() {
        if (zip_close(za_) != 0) echoue();
        za_ = nullptr;
    }

private:
    QString chemin_;
    zip_t* za_ = nullptr;
};

// An invalid date leaves the entry with libzip's default time.
void dateDe(zip_t* za, zip_int64_t index, const QString& chemin) {
    const QDateTime m = QFileInfo(chemin).lastModified();
    if (m.isValid()) zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), static_cast<time_t>(m.toSecsSinceEpoch()), 0);
}

} // namespace

void ecritArchive(const QString& archive, const QString& dossier, const QString& racine,
                  const QStringList& dossiers, const std::vector<EntreeArchive>& fichiers,
                  const ProgressionArchive& progression) {
    const QDir source(dossier);
    Suivi suivi;
    suivi.progression = &progression;
    {
        // The scope ends the Archive before the checks below, so a failure inside it has already
        // discarded the archive.
        Archive za(archive);
        auto ajouteDossier = [&](const QString& nom, const QString& chemin) {
            const QByteArray n = nom.toUtf8();
            const zip_int64_t i = zip_dir_add(za.get(), n.constData(), ZIP_FL_ENC_UTF_8);
            if (i < 0) za.echoue();
            // rwxr-xr-x and the MS-DOS folder bit: not the world-writable folder libzip would say.
            zip_file_set_external_attributes(za.get(), static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                             (040755u << 16) | 0x10u);
            dateDe(za.get(), i, chemin);
            suivi.noms << nom;
            // Folders count zero bytes: they take a share of libzip's fraction but add nothing to
            // the bytes done.
            suivi.tailles.push_back(0);
        };
        ajouteDossier(racine + QLatin1Char('/'), dossier);
        for (const QString& d : dossiers)
            ajouteDossier(racine + QLatin1Char('/') + d + QLatin1Char('/'), source.filePath(d));
        for (const auto& f : fichiers) {
            const QString chemin = source.filePath(f.relatif);
            // The file is read only when the archive is closed, from offset 0 to its end (-1).
            zip_source_t* src = zip_source_file(za.get(), QFile::encodeName(chemin).constData(), 0, -1);
            if (!src) za.echoue();
            const QString nom = racine + QLatin1Char('/') + f.relatif;
            const QByteArray n = nom.toUtf8();
            const zip_int64_t i = zip_file_add(za.get(), n.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // When the add fails the source is still ours and must be freed; once added, libzip
            // owns it.
            if (i < 0) {
                zip_source_free(src);
                za.echoue();
            }
            if (zip_set_file_compression(za.get(), static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 9) != 0)
                za.echoue();
            suivi.noms << nom;
            suivi.tailles.push_back(f.taille);
        }
        // avant holds prefix sums: sizes 0, 100, 300 give 0, 0, 100 and a total of 400.
        qint64 cumul = 0;
        for (const qint64 t : suivi.tailles) {
            suivi.avant.push_back(cumul);
            cumul += t;
        }
        suivi.total = cumul;
        if (progression) {
            zip_register_progress_callback_with_state(za.get(), 0.001, progresse, nullptr, &suivi);
            zip_register_cancel_callback_with_state(za.get(), abandonne, nullptr, &suivi);
        }
        // When the close failed because a callback threw, that exception is the one rethrown
        // rather than libzip's error.
        try {
            za.ferme();
        } catch (...) {
            QFile::remove(archive);
            if (suivi.erreur) std::rethrow_exception(suivi.erreur);
            throw;
        }
    }
    // A callback may throw on its last report after zip_close has already succeeded; the written
    // archive is then removed as well.
    if (suivi.erreur) {
        QFile::remove(archive);
        std::rethrow_exception(suivi.erreur);
    }
    // zip_close writes no file for an archive without entries, so a missing file means nothing was
    // written.
    if (!QFileInfo(archive).isFile()) echecArchive(archive, QStringLiteral("archive vide"));
    try {
        synchroniseFichier(archive);
    } catch (...) {
        QFile::remove(archive);
        throw;
    }
    // The last report always brings the caller to total out of total.
    if (progression) progression(suivi.noms.isEmpty() ? QString() : suivi.noms.back(), suivi.total, suivi.total);
}

} // namespace echange
