#pragma once

#include "core/report/Modele.h"
#include "core/report/PageModele.h"

#include <QString>

#include <functional>
#include <optional>

class TDataModuleBramVale;

namespace report {

class SourceEtat;

// The report object of the main program, titled "Bramvale": loads a template of the data
// folder, checks it against the data module and builds its pages. Errors are shown through
// the presenter and leave the previous template loaded. The preview and printing sit on top of
// it in gui/.
class Etat {
public:
    explicit Etat(SourceEtat& source, QString titre = QStringLiteral("Bramvale"));

    const QString& titre() const { return titre_; }
    SourceEtat& source() { return source_; }

    // A name of the data folder ("\fournisseurs.frf": a backslash and the file name) or a
    // path. A template missing from the data folder may be put back from the shipped copy,
    // after asking. False after a message when it cannot be loaded.
    bool charge(const QString& nom);
    bool charge(const Modele& m);
    bool estCharge() const { return charge_; }
    const Modele& modele() const { return modele_; }
    // The file of the data folder a name designates.
    QString chemin(const QString& nom) const;

    // Builds the pages of the loaded template; nullopt after a message on error.
    std::optional<PagesEtat> prepare(const std::function<bool(int)>& progression = {});

    // The program's one report object, set up at start-up once the data module is open;
    // nullptr before (and in tools that make their own).
    static Etat* programme();
    static void fixeProgramme(Etat* etat);

    // The folder of the shipped templates (beside the program); tests point it elsewhere.
    static QString dossierModelesFournis();
    static void fixeDossierModelesFournis(const QString& dossier);

private:
    SourceEtat& source_;
    QString titre_;
    Modele modele_;
    bool charge_ = false;
};

} // namespace report
