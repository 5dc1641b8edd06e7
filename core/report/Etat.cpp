/*
 * Loads, checks and builds report templates for Etat, and keeps two process-wide settings in
 * function-local statics: the program's report object and an override for the shipped-template
 * folder. charge(nom) resolves the name with chemin, may restore a missing file from the shipped
 * folder after asking, reads it with lisModele and hands the model to charge(Modele), which
 * validates it against the source before it replaces the loaded one. prepare builds pages from the
 * loaded model. Errors from reading, checking and building are caught here, shown through
 * MessageErreur and turned into false or nullopt.
 */
#include "core/report/Etat.h"

#include "core/report/ErreurEtat.h"
#include "core/report/LecteurModele.h"
#include "core/report/Moteur.h"
#include "core/report/SourceEtat.h"
#include "core/store/StoreError.h"
#include "shared/Presenter.h"
#include "shared/settings/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace report {

namespace {
Etat*& etatProgramme() {
    static Etat* e = nullptr;
    return e;
}
QString& dossierFourni() {
    static QString d;
    return d;
}
} // namespace

Etat::Etat(SourceEtat& source, QString titre) : source_(source), titre_(std::move(titre)) {}

Etat* Etat::programme() {
    return etatProgramme();
}

void Etat::fixeProgramme(Etat* etat) {
    etatProgramme() = etat;
}

// The override wins whenever it is non-empty; setting it back to an empty string returns to the
// templates folder beside the program.
QString Etat::dossierModelesFournis() {
    if (!dossierFourni().isEmpty()) return dossierFourni();
    return settings::programDir() + QStringLiteral("/templates");
}

void Etat::fixeDossierModelesFournis(const QString& dossier) {
    dossierFourni() = dossier;
}

QString Etat::chemin(const QString& nom) const {
    // The windows name their templates as the data folder's files are addressed: a backslash
    // and the file name.
    QString n = nom;
    // The leading backslash is dropped first, so "\fournisseurs.frf" is never taken for an
    // absolute path; a path that is absolute without it is returned untouched, separators
    // included.
    if (n.startsWith(QLatin1Char('\\'))) n = n.mid(1);
    else if (QFileInfo(n).isAbsolute()) return n;
    // Remaining backslashes become slashes, so "\sous\liste.frf" resolves to sous/liste.frf inside
    // the data folder.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return settings::fileInFolder(source_.dossierDonnees(), n);
}

bool Etat::charge(const QString& nom) {
    const QString fichier = chemin(nom);
    if (!QFileInfo::exists(fichier)) {
        // Only the file name is looked up among the shipped templates, so any subfolder in nom is
        // ignored there, while the copy still goes to the resolved path in the data folder.
        const QString nomSeul = QFileInfo(fichier).fileName();
        const QString fourni = settings::fileInFolder(dossierModelesFournis(), nomSeul);
        if (!QFileInfo::exists(fourni)) {
            MessageErreur(QStringLiteral("Le modèle d'impression \"%1\" est introuvable dans le dossier des "
                                         "données :\n%2")
                              .arg(nomSeul, QDir::toNativeSeparators(source_.dossierDonnees())));
            return false;
        }
        if (!DemandeOuiNon(QStringLiteral("Le modèle d'impression \"%1\" est absent du dossier des données.\n"
                                          "Voulez-vous reprendre le modèle livré avec Bramvale ?")
                               .arg(nomSeul)))
            return false;
        if (!QFile::copy(fourni, fichier)) {
            MessageErreur(QStringLiteral("Le modèle d'impression \"%1\" n'a pas pu être copié dans le dossier "
                                         "des données :\n%2")
                              .arg(nomSeul, QDir::toNativeSeparators(source_.dossierDonnees())));
            return false;
        }
        // Shipped files may be read-only; the store's copy must stay editable.
        QFile::setPermissions(fichier, QFile::permissions(fichier) | QFileDevice::WriteOwner);
    }
    // An ErreurEtat from reading is shown here; a model that reads still goes through the
    // validating overload, which may refuse it.
    try {
        return charge(lisModele(fichier));
    } catch (const ErreurEtat& e) {
        MessageErreur(e.message());
        return false;
    }
}

bool Etat::charge(const Modele& m) {
    try {
        valideModele(m, source_);
    } catch (const ErreurEtat& e) {
        MessageErreur(e.message());
        return false;
    } catch (const store::StoreError& e) {
        MessageErreur(QStringLiteral("Le modèle d'impression \"%1\" ne peut pas être vérifié : %2")
                          .arg(QFileInfo(m.fichier).fileName(), e.message()));
        return false;
    }
    // Assigned only after valideModele has returned, which is how a check that throws keeps the
    // earlier model and the loaded flag as they were.
    modele_ = m;
    charge_ = true;
    return true;
}

// The progression callback is passed unchanged to construit.
std::optional<PagesEtat> Etat::prepare(const std::function<bool(int)>& progression) {
    if (!charge_) {
        MessageErreur(QStringLiteral("Aucun modèle d'impression n'est chargé."));
        return std::nullopt;
    }
    try {
        PagesEtat pages = construit(modele_, source_, progression);
        // A title set by the built pages takes precedence; otherwise the template's own title, and
        // only when that is empty too the title given to the constructor.
        if (pages.titre.isEmpty()) pages.titre = modele_.titre.isEmpty() ? titre_ : modele_.titre;
        return pages;
    } catch (const ErreurEtat& e) {
        MessageErreur(e.message());
    } catch (const store::StoreError& e) {
        MessageErreur(QStringLiteral("Impression de \"%1\" impossible : %2")
                          .arg(QFileInfo(modele_.fichier).fileName(), e.message()));
    }
    // Reached only after one of the two caught errors has been shown.
    return std::nullopt;
}

} // namespace report
