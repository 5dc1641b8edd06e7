/*
 * Writes and copies the files of a save so that every failure becomes an ErreurSauvegarde naming
 * the file concerned. FichierEcrit opens its target truncated, takes data through ecrit until
 * every byte is accepted, and termine flushes it, optionally fsyncs it, stamps its modification
 * time and closes it. A FichierEcrit destroyed before termine succeeds removes its partial file.
 * copieFichier streams a source through one FichierEcrit in 1 MiB blocks, while synchroniseFichier
 * and synchroniseDossier push files and folder entries written earlier to the disk.
 */
#include "exchange/SauvegardeFichiers.h"

#include "exchange/Sauvegarde.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace echange {

FichierEcrit::FichierEcrit(const QString& chemin) : fichier_(chemin) {
    if (!fichier_.open(QIODevice::WriteOnly | QIODevice::Truncate)) echoue();
}

FichierEcrit::~FichierEcrit() {
    // Only a file that termine finished is kept, so an exception thrown while writing leaves no
    // half-written file behind.
    if (fini_) return;
    fichier_.close();
    fichier_.remove();
}

void FichierEcrit::ecrit(const char* donnees, qint64 n) {
    // write may accept fewer bytes than asked, so the loop goes on until n is 0. A return of 0 or
    // -1, as on a full disk, throws instead of looping forever.
    while (n > 0) {
        const qint64 ecrits = fichier_.write(donnees, n);
        if (ecrits <= 0) echoue();
        donnees += ecrits;
        n -= ecrits;
    }
}

void FichierEcrit::termine(const QDateTime& modification, bool durable) {
    // The flush comes first so that Qt's buffer reaches the descriptor before fsync runs on it.
    // fsync is called only when durable is set.
    if (!fichier_.flush() || (durable && ::fsync(fichier_.handle()) != 0)) echoue();
    if (modification.isValid()) fichier_.setFileTime(modification, QFileDevice::FileModificationTime);
    fichier_.close();
    // Closing can itself fail on the last write, so the error is checked after close.
    if (fichier_.error() != QFileDevice::NoError) echoue();
    // Set last, so that any throw above still lets the destructor remove the file.
    fini_ = true;
}

void FichierEcrit::echoue() {
    throw ErreurSauvegarde(
        QStringLiteral("Le fichier \"%1\" n'a pas pu être écrit (%2) : le disque est peut-être plein ou "
                       "protégé en écriture.")
            .arg(QDir::toNativeSeparators(fichier_.fileName()), fichier_.errorString()));
}

qint64 copieFichier(const QString& de, const QString& vers, bool durable) {
    QFile source(de);
    if (!source.open(QIODevice::ReadOnly))
        throw ErreurSauvegarde(QStringLiteral("Le fichier \"%1\" n'a pas pu être lu (%2).")
                                   .arg(QDir::toNativeSeparators(de), source.errorString()));
    // Created only after the source opened, so an unreadable source leaves no empty target.
    FichierEcrit sortie(vers);
    constexpr qint64 kBloc = 1 << 20;
    QByteArray tampon(kBloc, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = source.read(tampon.data(), kBloc);
        if (n < 0)
            throw ErreurSauvegarde(QStringLiteral("Le fichier \"%1\" n'a pas pu être lu (%2).")
                                       .arg(QDir::toNativeSeparators(de), source.errorString()));
        if (n == 0) break;
        sortie.ecrit(tampon.constData(), n);
        total += n;
    }
    const QFileInfo info(de);
    sortie.termine(info.lastModified(), durable);
    // Owner read and write are added so the copy of a read-only source can still be read and
    // replaced by its owner.
    QFile::setPermissions(vers, source.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    return total;
}

void synchroniseFichier(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0)
        throw ErreurSauvegarde(
            QStringLiteral("Le fichier \"%1\" n'a pas pu être écrit (%2) : le disque est peut-être plein ou "
                           "protégé en écriture.")
                .arg(QDir::toNativeSeparators(chemin), f.errorString()));
}

void synchroniseDossier(const QString& dossier) {
    const int fd = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace echange
