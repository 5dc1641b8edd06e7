#include "exchange/Restauration.h"

#include "core/data/TablesBramvale.h"
#include "core/store/Serveur.h"
#include "core/store/StoreError.h"
#include "core/store/Table.h"
#include "core/store/TableCopy.h"
#include "core/store/TableFile.h"
#include "exchange/ArchiveZipLecture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace echange {
namespace {

// A data folder of a small store is a few megabytes; a benchmark folder a few gigabytes. An
// archive announcing more than this, or more entries, is not one of ours whatever it says.
constexpr qint64 kTailleMaximale = 64LL * 1024 * 1024 * 1024;
constexpr size_t kEntreesMaximales = 100'000;
// Room kept free on the disk beyond the files themselves, for the tables' journals afterwards.
constexpr qint64 kMargeDisque = 16LL * 1024 * 1024;

// The line break of the program's multi-line messages.
const QString kSaut = QStringLiteral("\n");

QString natif(const QString& chemin) {
    return QDir::toNativeSeparators(chemin);
}

QString dossierInconnu() {
    return QStringLiteral("Le dossier de restauration n'est pas connu, voir le fichier \"config.ini\" ou "
                          "utilisez l'application BDEAdmin.exe");
}

// The absolute, cleaned path; empty for an empty name.
QString absolu(const QString& chemin) {
    if (chemin.trimmed().isEmpty()) return {};
    return QDir::cleanPath(QFileInfo(chemin).absoluteFilePath());
}

bool existe(const QString& chemin) {
    struct stat st;
    return ::lstat(QFile::encodeName(chemin).constData(), &st) == 0;
}

// Renames without ever replacing what may have appeared at the destination meanwhile.
bool renomme(const QString& de, const QString& vers, QString& erreur) {
    const QByteArray a = QFile::encodeName(de);
    const QByteArray b = QFile::encodeName(vers);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system that cannot promise it (some network shares): check, then rename.
        if (existe(vers)) {
            erreur = QStringLiteral("\"%1\" existe déjà").arg(natif(vers));
            return false;
        }
        if (::rename(a.constData(), b.constData()) == 0) return true;
    }
    erreur = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// Asks the disk to keep what was written under that name (a folder: its list of names).
void synchronise(const QString& chemin) {
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Exclusive locks on the lock files of the tables of a folder. Every open handle of the store holds
// a shared lock on its table's lock file, so a table whose lock cannot be had is open somewhere,
// in this program or another. Held, they keep every program out of the folder until released.
class VerrousDossier {
public:
    explicit VerrousDossier(const QString& dossier) {
        if (!QFileInfo(dossier).isDir()) return;
        for (const auto& def : tables::all()) {
            const QString table = store::TableFile::find(dossier, def.fileName);
            if (!QFileInfo::exists(table)) continue;
            const QString verrou = table + QStringLiteral(".lck");
            const QByteArray v = QFile::encodeName(verrou);
            int fd = ::open(v.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0) fd = ::open(v.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                // Without a lock file nobody holds it; one we may not open we cannot vouch for.
                if (existe(verrou)) ouvertes_ << QFileInfo(table).fileName();
                continue;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                ouvertes_ << QFileInfo(table).fileName();
                continue;
            }
            fds_.push_back(fd);
        }
    }
    ~VerrousDossier() {
        for (int fd : fds_)
            ::close(fd);
    }
    VerrousDossier(const VerrousDossier&) = delete;
    VerrousDossier& operator=(const VerrousDossier&) = delete;

    const QStringList& ouvertes() const { return ouvertes_; }

private:
    std::vector<int> fds_;
    QStringList ouvertes_;
};

// The tables of a folder on a server that a handle has open, on any workstation: each is tried
// for exclusive use, which the server refuses while another handle has it.
QStringList ouvertesSurServeur(const QString& dossier) {
    QStringList ouvertes;
    if (!QFileInfo(dossier).isDir()) return ouvertes;
    try {
        for (const auto& def : tables::all()) {
            if (!store::TableFile::exists(dossier, def.fileName)) continue;
            store::Table t(def);
            t.setFolder(dossier);
            t.setFileName(def.fileName);
            t.setAccess(store::Table::Access::Exclusive);
            try {
                t.open();
                t.close();
            } catch (const store::StoreError& e) {
                if (e.kind() != store::StoreError::Kind::Locked) throw;
                ouvertes << def.fileName;
            }
        }
    } catch (const store::StoreError& e) {
        throw ErreurSauvegarde(e.message() + QStringLiteral(" Rien n'a été restauré."));
    }
    return ouvertes;
}

// The definitions of the tables a folder has, on its engine.
std::vector<store::TableDef> tablesPresentes(const QString& dossier) {
    std::vector<store::TableDef> presentes;
    for (const auto& def : tables::all())
        if (store::TableFile::exists(dossier, def.fileName)) presentes.push_back(def);
    return presentes;
}

[[noreturn]] void refuseArchive(const QString& archive, const QString& raison) {
    throw ErreurSauvegarde(QStringLiteral("L'archive \"%1\" est refusée : %2. Rien n'a été restauré.")
                               .arg(natif(archive), raison));
}

// What the archive holds, checked whole before anything is written.
struct Plan {
    struct Element {
        const EntreeZip* entree;
        QString relatif; // inside the data folder, "/" separated
    };
    QString racine;
    std::vector<Element> dossiers;
    std::vector<Element> fichiers;
    qint64 total = 0;
};

Plan planifie(const ArchiveZipLecture& archive) {
    const QString& chemin = archive.chemin();
    const auto& entrees = archive.entrees();
    if (entrees.empty())
        throw ErreurSauvegarde(
            QStringLiteral("L'archive \"%1\" est vide : aucun fichier à restaurer.").arg(natif(chemin)));
    if (entrees.size() > kEntreesMaximales)
        refuseArchive(chemin, QStringLiteral("elle annonce %1 fichiers, bien plus qu'un dossier de données")
                                  .arg(entrees.size()));
    Plan plan;
    QSet<QString> fichiersVus, dossiersVus;
    int tables = 0;
    for (const EntreeZip& e : entrees) {
        QStringList parties;
        const QString raison = decoupeNomEntree(e.nom, parties);
        if (!raison.isEmpty())
            refuseArchive(
                chemin,
                QStringLiteral("l'entrée \"%1\" sortirait du dossier de données (%2)").arg(e.nom, raison));
        if (e.lien)
            refuseArchive(chemin, QStringLiteral("l'entrée \"%1\" est un lien symbolique, qui pourrait mener "
                                                 "hors du dossier de données")
                                      .arg(e.nom));
        if (e.special)
            refuseArchive(chemin,
                          QStringLiteral("l'entrée \"%1\" n'est pas un fichier ordinaire").arg(e.nom));
        if (e.chiffree) refuseArchive(chemin, QStringLiteral("l'entrée \"%1\" est chiffrée").arg(e.nom));
        if (parties.size() == 1 && !e.dossier)
            refuseArchive(chemin,
                          QStringLiteral("le fichier \"%1\" n'est dans aucun dossier de données").arg(e.nom));
        if (plan.racine.isEmpty())
            plan.racine = parties.first();
        else if (parties.first().compare(plan.racine, Qt::CaseInsensitive) != 0)
            refuseArchive(chemin,
                          QStringLiteral("elle doit contenir un seul dossier de données, elle en contient "
                                         "plusieurs (\"%1\" et \"%2\")")
                              .arg(plan.racine, parties.first()));
        if (parties.size() == 1) continue; // the data folder itself
        const QString relatif = parties.mid(1).join(QLatin1Char('/'));
        // Folders of the target may be told apart by case only where the archives were made.
        const QString cle = relatif.toLower();
        if (fichiersVus.contains(cle) || (!e.dossier && dossiersVus.contains(cle)))
            refuseArchive(chemin, QStringLiteral("l'entrée \"%1\" y figure deux fois").arg(e.nom));
        for (qsizetype i = 2; i < parties.size(); ++i) {
            const QString ancetre = parties.mid(1, i - 1).join(QLatin1Char('/')).toLower();
            if (fichiersVus.contains(ancetre))
                refuseArchive(chemin, QStringLiteral("l'entrée \"%1\" y figure deux fois").arg(e.nom));
            dossiersVus.insert(ancetre);
        }
        if (e.dossier) {
            dossiersVus.insert(cle);
            plan.dossiers.push_back({&e, relatif});
            continue;
        }
        fichiersVus.insert(cle);
        if (e.taille < 0 || e.taille > kTailleMaximale - plan.total)
            refuseArchive(
                chemin, QStringLiteral("elle annonce une taille invraisemblable (entrée \"%1\")").arg(e.nom));
        plan.total += e.taille;
        plan.fichiers.push_back({&e, relatif});
        if (parties.size() == 2 && tables::byFile(parties[1])) ++tables;
    }
    if (plan.fichiers.empty())
        throw ErreurSauvegarde(
            QStringLiteral("L'archive \"%1\" est vide : aucun fichier à restaurer.").arg(natif(chemin)));
    if (tables == 0)
        throw ErreurSauvegarde(
            QStringLiteral("L'archive \"%1\" ne contient aucune table de Bramvale : ce n'est "
                           "pas une sauvegarde des données. Rien n'a été restauré.")
                .arg(natif(chemin)));
    return plan;
}

// SQLite's own check of every page and index of a table file; empty when sound.
QString integrite(const QString& fichier) {
    sqlite3* db = nullptr;
    QString probleme;
    int rc = sqlite3_open_v2(fichier.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(20)", -1, &st, nullptr);
        QStringList lignes;
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                lignes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        if (rc != SQLITE_DONE) lignes << QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        if (lignes != QStringList{QStringLiteral("ok")}) probleme = lignes.join(QStringLiteral(" ; "));
    } else {
        probleme = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
    sqlite3_close(db);
    return probleme;
}

// Every table file of the extracted folder must be one of ours, as its definition says, and sound.
void verifieTables(const QString& dossier, const QString& racine) {
    const QString temporaire = natif(dossier);
    for (const auto& def : tables::all()) {
        const QString fichier = store::TableFile::find(dossier, def.fileName);
        if (!QFileInfo::exists(fichier)) continue;
        const QString nom = QFileInfo(fichier).fileName();
        QStringList problemes = store::TableFile::check(dossier, def);
        if (problemes.isEmpty()) {
            const QString p = integrite(fichier);
            if (!p.isEmpty()) problemes << QStringLiteral("contrôle d'intégrité : ") + p;
        }
        if (!problemes.isEmpty()) {
            // The temporary folder means nothing to the user; the archive's folder does.
            for (QString& p : problemes)
                p.replace(temporaire, racine);
            throw ErreurSauvegarde(
                QStringLiteral(
                    "La table \"%1\" de l'archive est endommagée ou n'est pas une table de Bramvale "
                    "(%2). Rien n'a été restauré.")
                    .arg(nom, problemes.join(QStringLiteral(" ; "))));
        }
    }
}

void extrait(const ArchiveZipLecture& archive, const Plan& plan, const QString& dossier,
             const ProgressionSauvegarde& progression) {
    QDir racine(dossier);
    for (const auto& d : plan.dossiers)
        if (!racine.mkpath(d.relatif))
            throw ErreurSauvegarde(
                QStringLiteral("Impossible de créer le dossier \"%1\". Rien n'a été restauré.")
                    .arg(natif(racine.filePath(d.relatif))));
    qint64 fait = 0;
    for (const auto& f : plan.fichiers) {
        const QString chemin = racine.filePath(f.relatif);
        const QString parent = QFileInfo(chemin).path();
        if (!QDir().mkpath(parent))
            throw ErreurSauvegarde(
                QStringLiteral("Impossible de créer le dossier \"%1\". Rien n'a été restauré.")
                    .arg(natif(parent)));
        if (progression) progression(f.relatif, fait, plan.total);
        QFile sortie(chemin);
        // NewOnly: never through a name that already exists, be it a file or a link.
        if (!sortie.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw ErreurSauvegarde(QStringLiteral("Impossible de créer le fichier \"%1\" : %2. Rien n'a été "
                                                  "restauré.")
                                       .arg(natif(chemin), sortie.errorString()));
        const qint64 avant = fait;
        archive.extrait(*f.entree, sortie, [&](qint64 n) {
            if (progression) progression(f.relatif, avant + n, plan.total);
        });
        fait = avant + f.entree->taille;
        if (!sortie.flush())
            throw ErreurSauvegarde(QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2. Rien n'a été "
                                                  "restauré.")
                                       .arg(natif(chemin), sortie.errorString()));
        sortie.close();
    }
}

// On the disk before the swap, so that a power cut after it finds whole files. Once all are
// written, the disk takes them in far fewer passes than file by file.
void synchroniseTout(const Plan& plan, const QString& dossier) {
    const QDir racine(dossier);
    for (const auto& f : plan.fichiers) {
        const QString chemin = racine.filePath(f.relatif);
        const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const QString erreur = QString::fromLocal8Bit(std::strerror(errno));
            if (fd >= 0) ::close(fd);
            throw ErreurSauvegarde(QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2. Rien n'a été "
                                                  "restauré.")
                                       .arg(natif(chemin), erreur));
        }
        ::close(fd);
    }
    QSet<QString> dossiers;
    for (const auto& d : plan.dossiers)
        dossiers.insert(racine.filePath(d.relatif));
    for (const auto& f : plan.fichiers)
        dossiers.insert(QFileInfo(racine.filePath(f.relatif)).path());
    for (const QString& d : dossiers)
        synchronise(d);
    synchronise(dossier);
}

// A name beside the data folder that nothing bears yet: "<name>_<yyyyMMdd-HHmmss>", then "_2"...
QString nomGarde(const QString& dossier) {
    const QString base =
        dossier + QLatin1Char('_') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString nom = base;
    for (int i = 2; existe(nom); ++i)
        nom = base + QLatin1Char('_') + QString::number(i);
    return nom;
}

bool copieArbre(const QString& de, const QString& vers, const QString& exclu) {
    const QFileInfoList entrees =
        QDir(de).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entrees) {
        const QString cible = vers + QLatin1Char('/') + fi.fileName();
        if (fi.isSymLink()) {
            // Copied as the link it is: following it could copy half the disk, or loop.
            QByteArray lien(4096, '\0');
            const ssize_t n =
                ::readlink(QFile::encodeName(fi.filePath()).constData(), lien.data(), lien.size());
            if (n < 0 || n >= lien.size()) return false;
            lien.truncate(n);
            if (::symlink(lien.constData(), QFile::encodeName(cible).constData()) != 0) return false;
        } else if (fi.isDir()) {
            if (fi.canonicalFilePath() == exclu) continue; // the copy being made, when it lies inside
            if (!QDir().mkdir(cible)) return false;
            QFile::setPermissions(cible, fi.permissions());
            if (!copieArbre(fi.filePath(), cible, exclu)) return false;
        } else if (fi.isFile()) {
            if (!QFile::copy(fi.filePath(), cible)) return false;
        }
        // Pipes, sockets and devices are no part of a save; reading a pipe would never end.
    }
    return true;
}

} // namespace

QStringList tablesOuvertes(const QString& dossierDonnees) {
    const QString dossier = absolu(dossierDonnees);
    if (dossier.isEmpty()) return {};
    QStringList ouvertes = VerrousDossier(dossier).ouvertes();
    if (store::Serveur::onServer(dossier))
        for (const QString& t : ouvertesSurServeur(dossier))
            if (!ouvertes.contains(t, Qt::CaseInsensitive)) ouvertes << t;
    return ouvertes;
}

QString messageTablesOuvertes(const QStringList& tables) {
    if (tables.isEmpty()) return {};
    return QStringLiteral("La restauration est impossible : %1 du dossier de données %2 encore ouverte%3 par "
                          "Bramvale, recens32 ou un autre programme, sur ce poste ou sur un autre :")
               .arg(tables.size() > 1 ? QStringLiteral("les tables") : QStringLiteral("la table"),
                    tables.size() > 1 ? QStringLiteral("sont") : QStringLiteral("est"),
                    tables.size() > 1 ? QStringLiteral("s") : QString()) +
           kSaut + tables.join(QStringLiteral(", ")) + kSaut +
           QStringLiteral("Fermez Bramvale, recens32 et les autres programmes qui utilisent ces données sur "
                          "tous les postes, puis recommencez.");
}

ResultatRestauration restaureArchive(const QString& archive, const QString& dossierDonnees,
                                     const ProgressionSauvegarde& progression) {
    const QString cible = absolu(dossierDonnees);
    if (cible.isEmpty()) throw ErreurSauvegarde(dossierInconnu());
    const QFileInfo infoCible(cible);
    const QString nom = infoCible.fileName();
    const QString parent = infoCible.absolutePath();
    if (nom.isEmpty()) throw ErreurSauvegarde(dossierInconnu());
    if (existe(cible) && !infoCible.isDir())
        throw ErreurSauvegarde(QStringLiteral("\"%1\" n'est pas un dossier : la restauration est impossible.")
                                   .arg(natif(cible)));

    // Everything the archive holds is read and judged before anything is written.
    const ArchiveZipLecture zip(archive);
    const Plan plan = planifie(zip);

    if (!QDir().mkpath(parent))
        throw ErreurSauvegarde(QStringLiteral("Impossible de créer le dossier \"%1\". Rien n'a été restauré.")
                                   .arg(natif(parent)));
    const QStorageInfo disque(parent);
    if (disque.isValid() && disque.bytesAvailable() >= 0 &&
        plan.total > disque.bytesAvailable() - kMargeDisque)
        throw ErreurSauvegarde(
            QStringLiteral(
                "Il n'y a pas assez de place sur le disque de \"%1\" : l'archive contient %2 Mo, il "
                "reste %3 Mo. Rien n'a été restauré.")
                .arg(natif(parent))
                .arg(plan.total / (1024 * 1024) + 1)
                .arg(disque.bytesAvailable() / (1024 * 1024)));

    // Held to the end: nobody opens the tables while they are replaced.
    const VerrousDossier verrous(cible);
    if (!verrous.ouvertes().isEmpty()) throw ErreurSauvegarde(messageTablesOuvertes(verrous.ouvertes()));
    // A folder whose tables are on a server gets the archive's tables there; its other files are
    // restored as those of any folder.
    const bool surServeur = store::Serveur::onServer(cible);
    if (surServeur) {
        const QStringList ouvertes = ouvertesSurServeur(cible);
        if (!ouvertes.isEmpty()) throw ErreurSauvegarde(messageTablesOuvertes(ouvertes));
    }

    QTemporaryDir temporaire(QDir(parent).filePath(nom + QStringLiteral(".restauration-XXXXXX")));
    if (!temporaire.isValid())
        throw ErreurSauvegarde(
            QStringLiteral(
                "Impossible de créer un dossier temporaire dans \"%1\" : %2. Rien n'a été restauré.")
                .arg(natif(parent), temporaire.errorString()));
    try {
        extrait(zip, plan, temporaire.path(), progression);
        verifieTables(temporaire.path(), plan.racine);
        synchroniseTout(plan, temporaire.path());
    } catch (const store::StoreError& e) {
        throw ErreurSauvegarde(e.message() + QStringLiteral(" Rien n'a été restauré."));
    }
    // The private rights of a temporary folder are not those of a shared data folder.
    QFile::setPermissions(temporaire.path(), infoCible.isDir()
                                                 ? QFileInfo(cible).permissions()
                                                 : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                       QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                       QFileDevice::ExeOther);

    ResultatRestauration resultat;
    resultat.fichiers = static_cast<int>(plan.fichiers.size());
    QString erreur;
    // On a server: its tables as they are now are kept as files, then the archive's replace them
    // in one unit. Until that unit commits nothing has changed.
    std::unique_ptr<QTemporaryDir> anciennes;
    if (surServeur) {
        anciennes =
            std::make_unique<QTemporaryDir>(QDir(parent).filePath(nom + QStringLiteral(".anciennes-XXXXXX")));
        if (!anciennes->isValid())
            throw ErreurSauvegarde(
                QStringLiteral(
                    "Impossible de créer un dossier temporaire dans \"%1\" : %2. Rien n'a été restauré.")
                    .arg(natif(parent), anciennes->errorString()));
        std::vector<store::TableDef> archivees;
        try {
            const auto actuelles = tablesPresentes(cible);
            if (!actuelles.empty()) store::TableCopy::copy(cible, anciennes->path(), actuelles);
            archivees = tablesPresentes(temporaire.path());
            store::TableCopy::Options remplace;
            remplace.replace = true;
            store::TableCopy::copy(temporaire.path(), cible, archivees, remplace);
        } catch (const store::StoreError& e) {
            throw ErreurSauvegarde(e.message() + QStringLiteral(" Rien n'a été restauré."));
        }
        // Their records are on the server now: the folder keeps no stale copy of them.
        for (const auto& def : archivees)
            QFile::remove(store::TableFile::find(temporaire.path(), def.fileName));
    }
    // Past this point the tables of a server are restored already: a failure says so.
    const QString rien = surServeur
                             ? QStringLiteral("Les tables ont été restaurées sur le serveur, les autres "
                                              "fichiers du dossier ne l'ont pas été.")
                             : QStringLiteral("Rien n'a été restauré.");
    if (infoCible.isDir()) {
        const QString garde = nomGarde(cible);
        if (!renomme(cible, garde, erreur))
            throw ErreurSauvegarde(
                QStringLiteral("Impossible de mettre de côté le dossier de données \"%1\" : %2. %3")
                    .arg(natif(cible), erreur, rien));
        resultat.ancienDossier = garde;
    }
    if (!renomme(temporaire.path(), cible, erreur)) {
        QString retour;
        if (!resultat.ancienDossier.isEmpty() && !renomme(resultat.ancienDossier, cible, retour))
            throw ErreurSauvegarde(
                QStringLiteral(
                    "La restauration a échoué (%1) et le dossier de données n'a pas pu reprendre sa "
                    "place : il est gardé sous \"%2\". Renommez-le en \"%3\".")
                    .arg(erreur, natif(resultat.ancienDossier), natif(cible)));
        throw ErreurSauvegarde(
            QStringLiteral("Impossible de mettre en place le dossier restauré : %1. %2").arg(erreur, rien));
    }
    temporaire.setAutoRemove(false);
    if (anciennes && !QDir(anciennes->path()).isEmpty(QDir::Files | QDir::NoDotAndDotDot)) {
        // The server's former tables join the former folder, which is then a whole data folder of
        // files; beside its other files, a table file it kept from before the move gives way.
        if (resultat.ancienDossier.isEmpty()) {
            const QString garde = nomGarde(cible);
            if (renomme(anciennes->path(), garde, erreur)) {
                anciennes->setAutoRemove(false);
                resultat.ancienDossier = garde;
            }
        } else {
            for (const QString& f : QDir(anciennes->path()).entryList(QDir::Files | QDir::NoDotAndDotDot)) {
                const QString vers = QDir(resultat.ancienDossier).filePath(f);
                QFile::remove(vers);
                QFile::rename(QDir(anciennes->path()).filePath(f), vers);
            }
        }
        const QDir reste(anciennes->path());
        const bool rangees = !resultat.ancienDossier.isEmpty() &&
                             (!reste.exists() || reste.isEmpty(QDir::Files | QDir::NoDotAndDotDot));
        if (!rangees) {
            anciennes->setAutoRemove(false);
            throw ErreurSauvegarde(
                QStringLiteral("La restauration est faite, mais les anciennes tables du serveur n'ont pas "
                               "pu être rangées : elles sont gardées dans \"%1\".")
                    .arg(natif(anciennes->path())));
        }
    }
    synchronise(parent);
    if (progression) progression(QString(), plan.total, plan.total);
    return resultat;
}

// The folder to rename into is the data folder's own name ("Data50" in a standard installation).
QString messageCopieExiste(const QString& dossierDonnees) {
    const QFileInfo donnees(absolu(dossierDonnees));
    const QString p = natif(donnees.absolutePath());
    return QStringLiteral("Un dossier \"") + p + QStringLiteral("\\Data50_Restauration\" existe déja") +
           kSaut +
           QStringLiteral("supprimer ce dossier et recommencez la restauration ou alors renommez le en \"") +
           p + QLatin1Char('\\') + donnees.fileName() + QLatin1Char('"');
}

QString messageCopieRestauree(const QString& dossierDonnees) {
    const QFileInfo donnees(absolu(dossierDonnees));
    const QString p = natif(donnees.absolutePath());
    return QStringLiteral(
               "Afin d'utiliser la restauration, il vous faut quitter Bramvale, ouvrir l'explorateur "
               "de Windows et renommer le dossier ") +
           kSaut + p + QStringLiteral("\\Data50_Restauration") + kSaut + QStringLiteral("en ") + kSaut + p +
           QLatin1Char('\\') + donnees.fileName();
}

QString restaureCopie(const QString& dossierChoisi, const QString& dossierDonnees) {
    const QString donnees = absolu(dossierDonnees);
    if (donnees.isEmpty() || QFileInfo(donnees).fileName().isEmpty())
        throw ErreurSauvegarde(dossierInconnu());
    const QString parent = QFileInfo(donnees).absolutePath();
    const QString cible = QDir(parent).filePath(QStringLiteral("Data50_Restauration"));
    if (existe(cible)) throw ErreurSauvegarde(messageCopieExiste(donnees));

    const QString echec = QStringLiteral("Problème lors de la copie du dossier.");
    const QString source = absolu(dossierChoisi);
    if (source.isEmpty() || !QFileInfo(source).isDir()) throw ErreurSauvegarde(echec);
    // Made whole under a temporary name, then renamed: never a half copy under the final name.
    QTemporaryDir temporaire(QDir(parent).filePath(QStringLiteral("Data50_Restauration.copie-XXXXXX")));
    if (!temporaire.isValid()) throw ErreurSauvegarde(echec);
    if (!copieArbre(source, temporaire.path(), QFileInfo(temporaire.path()).canonicalFilePath()))
        throw ErreurSauvegarde(echec);
    QFile::setPermissions(temporaire.path(), QFileInfo(source).permissions());
    QString erreur;
    if (existe(cible)) throw ErreurSauvegarde(messageCopieExiste(donnees));
    if (!renomme(temporaire.path(), cible, erreur)) throw ErreurSauvegarde(echec);
    temporaire.setAutoRemove(false);
    return cible;
}

} // namespace echange
