/*
 * Creates and checks data folders, and undoes a creation that fails. creeDossier refuses a path
 * that is a file or a folder already holding a table file. It then makes the folder and its
 * missing parents and proves the folder is writable. Before filling, it records in Traces every
 * path the fill may create, then calls remplit: templates, empty tables, small files, then content
 * chosen by the genre. If remplit raises one of the errors it catches, Traces removes the recorded
 * paths and the error's message is raised again inside an ErreurDossier. verifieDossier gives each
 * table an EtatTable: absent, description problems, or errors found when opening it read-only.
 */
#include "tools/bramvale-data/DataFolder.h"

#include "core/data/TablesBramvale.h"
#include "core/settings/DataFolderFiles.h"
#include "core/settings/ErreurFichier.h"
#include "core/store/StoreError.h"
#include "core/store/Table.h"
#include "core/store/TableFile.h"
#include "tools/bramvale-data/BulkData.h"
#include "tools/bramvale-data/DemoData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace demo {
namespace {

QString natif(const QString& p) {
    return QDir::toNativeSeparators(p);
}

// What a creation made, so that a failure can take it away again and leave the disk as it was.
class Traces {
public:
    // racine_ stays empty when dir already existed, so annule then removes only recorded files,
    // never a folder that was there before.
    void dossier(const QString& racine) { racine_ = racine; }
    void fichier(const QString& path) { fichiers_ << path; }
    // Each recorded file goes with the "-journal" and ".lck" files that may sit beside it; a path
    // that was never made just makes QFile::remove return false.
    void annule() {
        for (const QString& f : fichiers_)
            for (const QString& suffixe : {QString(), QStringLiteral("-journal"), QStringLiteral(".lck")})
                QFile::remove(f + suffixe);
        if (!racine_.isEmpty()) QDir(racine_).removeRecursively();
    }

private:
    QString racine_;
    QStringList fichiers_;
};

// The small files a data folder keeps beside its tables; only those missing before creation are
// traced for removal.
const char* const kFichiersDossier[] = {settings::kOptCmd, settings::kOptEtiq4, settings::kEnteteCmd,
                                        settings::kFinCmd};

// The shipped templates the folder does not have yet.
QStringList modelesACopier(const QString& dir, const QString& modeles) {
    QStringList noms;
    // Empty modeles means no templates; otherwise the *.frf files of that folder that dir lacks,
    // in name order.
    if (modeles.isEmpty()) return noms;
    for (const QString& nom : QDir(modeles).entryList({QStringLiteral("*.frf")}, QDir::Files, QDir::Name))
        if (!QFileInfo::exists(QDir(dir).filePath(nom))) noms << nom;
    return noms;
}

void copieModeles(const QString& dir, const QString& modeles, const QStringList& noms) {
    for (const QString& nom : noms) {
        const QString cible = QDir(dir).filePath(nom);
        if (!QFile::copy(QDir(modeles).filePath(nom), cible))
            throw ErreurDossier(QStringLiteral("le modèle d'impression \"%1\" n'a pu être copié.").arg(nom));
        // An installed copy may be read-only; the folder's own copy is the store's to edit.
        QFile::setPermissions(cible, QFile::permissions(cible) | QFileDevice::WriteOwner);
    }
}

void remplit(const QString& dir, const Contenu& contenu, const QStringList& modeles) {
    copieModeles(dir, contenu.modeles, modeles);
    for (const auto& def : tables::all())
        store::TableFile::create(dir, def);
    settings::creerFichiersDossierDonnees(dir);
    // Vide leaves every table empty; Demo and Volume both write the reference tables before their
    // articles.
    switch (contenu.genre) {
    case Contenu::Genre::Vide:
        break;
    case Contenu::Genre::Demo:
        ecritReferences(dir);
        ecritCatalogueDemo(dir, contenu.aujourdhui);
        break;
    case Contenu::Genre::Volume:
        ecritReferences(dir);
        ecritVolume(dir, contenu.articles, contenu.historique, contenu.aujourdhui);
        break;
    }
}

} // namespace

// Walks up until a path exists, keeping the last missing one: for /a/b/c with only /a present it
// returns /a/b. An existing path gives an empty string, and the root check stops the loop.
QString premierAbsent(const QString& path) {
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    QString absent;
    while (!QFileInfo::exists(p)) {
        absent = p;
        const QString parent = QFileInfo(p).path();
        if (parent == p) break;
        p = parent;
    }
    return absent;
}

void creeDossier(const QString& dir, const Contenu& contenu) {
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir())
        throw ErreurDossier(QStringLiteral("\"%1\" existe déjà et n'est pas un dossier : rien n'a été créé.")
                                .arg(natif(dir)));
    if (info.isDir()) {
        QStringList presentes;
        for (const auto& def : tables::all())
            if (store::TableFile::exists(dir, def.fileName))
                presentes << QFileInfo(store::TableFile::find(dir, def.fileName)).fileName();
        if (!presentes.isEmpty())
            throw ErreurDossier(
                QStringLiteral("Le dossier \"%1\" contient déjà des tables (%2) : rien n'a été créé "
                               "ni remplacé.")
                    .arg(natif(dir), presentes.join(QStringLiteral(", "))));
    }

    Traces traces;
    const QString racine = premierAbsent(dir);
    // A partial mkpath may have made some parents already, so they are removed from racine before
    // raising.
    if (!QDir().mkpath(dir)) {
        if (!racine.isEmpty()) QDir(racine).removeRecursively();
        throw ErreurDossier(QStringLiteral("Impossible de créer le dossier \"%1\".").arg(natif(dir)));
    }
    traces.dossier(racine);
    {
        // Opening a temporary file proves dir accepts new files before anything is written; it is
        // deleted when the block closes.
        QTemporaryFile essai(QDir(dir).filePath(QStringLiteral(".bramvale-essai-XXXXXX")));
        if (!essai.open()) {
            traces.annule();
            throw ErreurDossier(
                QStringLiteral("Le dossier \"%1\" n'est pas accessible en écriture : rien n'a été "
                               "créé.")
                    .arg(natif(dir)));
        }
    }
    // Only files that were not there are ours to remove on failure.
    for (const auto& def : tables::all())
        traces.fichier(QDir(dir).filePath(def.fileName));
    // An option file the folder already had is not traced, so a failure never deletes it.
    for (const char* nom : kFichiersDossier)
        if (!QFileInfo::exists(settings::fichierDonnees(dir, nom)))
            traces.fichier(settings::fichierDonnees(dir, nom));
    // Computed once so that the names traced are exactly the ones remplit copies.
    const QStringList modeles = modelesACopier(dir, contenu.modeles);
    for (const QString& nom : modeles)
        traces.fichier(QDir(dir).filePath(nom));

    QString raison;
    try {
        remplit(dir, contenu, modeles);
        // On success the traces are dropped without undoing anything.
        return;
    } catch (const store::StoreError& e) {
        raison = e.message();
    } catch (const ErreurFichier& e) {
        raison = e.message();
    } catch (const ErreurDossier& e) {
        raison = e.message();
    } catch (const std::exception& e) {
        raison = QString::fromLocal8Bit(e.what());
    }
    // The disk is restored before the error is raised, so the caller sees a folder as it was.
    traces.annule();
    throw ErreurDossier(QStringLiteral("La création du dossier de données \"%1\" a échoué : %2\nRien n'a été "
                                       "conservé.")
                            .arg(natif(dir), raison));
}

std::vector<EtatTable> verifieDossier(const QString& dir) {
    if (!QFileInfo(dir).isDir())
        throw ErreurDossier(QStringLiteral("Le dossier \"%1\" n'existe pas.").arg(natif(dir)));
    std::vector<EtatTable> etats;
    for (const auto& def : tables::all()) {
        EtatTable e;
        // fichier is filled even for an absent table, so the report can name it.
        e.fichier = QFileInfo(store::TableFile::find(dir, def.fileName)).fileName();
        if (!store::TableFile::exists(dir, def.fileName)) {
            e.absente = true;
        } else {
            // Only a table whose description passes is opened; its StoreError messages join the
            // same list.
            e.problemes = store::TableFile::check(dir, def);
            if (e.problemes.isEmpty()) {
                // The description may match while the records cannot be read: open it as the program does.
                try {
                    store::Table t(def);
                    t.setFolder(dir);
                    t.setAccess(store::Table::Access::ReadOnly);
                    t.open();
                    t.last();
                    t.close();
                } catch (const store::StoreError& x) {
                    e.problemes << x.message();
                }
            }
        }
        etats.push_back(e);
    }
    return etats;
}

} // namespace demo
