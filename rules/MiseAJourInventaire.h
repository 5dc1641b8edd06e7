#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class TDataModuleBramVale;

// The stock update from a count file: the counted quantities of a group of locations become the
// stock, every anomaly a result row of TableArtLieu, the locations their final state in
// TableInvLieu. All of it lands in one unit of work or not at all, and the plan file takes the
// extension "in~" only once that unit has committed.
namespace regles {

// The findings of the result rows.
inline const QString kEtatMini = QStringLiteral("MINI");
inline const QString kEtatAbsent = QStringLiteral("ABSENT");
inline const QString kEtatDefautLieu = QStringLiteral("DEFAUT LIEU");
inline const QString kEtatInexistant = QStringLiteral("INEXISTANT");
// The states a location gets.
inline const QString kLieuFait = QStringLiteral("Oui");
inline const QString kLieuErreur = QStringLiteral("Err_lieu");

// The copies of the count file the update works on, in the inventory folder.
inline const QString kCopieDonnees = QStringLiteral("~~~~lieu.DAT");
inline const QString kCopieIndex = QStringLiteral("~~~~lieu.IDX");

enum class ResultatMiseAJour {
    Refusee,    // refused before anything was changed (the reason was shown)
    Echouee,    // given up whole: the data and the plan file are as they were (the reason was shown)
    Faite,      // applied, the plan file renamed
    NonRenommee // applied, but the plan file kept its name (the user was told loudly)
};

// Called with the number of passes over a location done so far (2 per location in all).
using Progression = std::function<void(int)>;

// Applies the count file of the plan file `fichierPlan` ("????lieu.inv", full path) whose
// locations are `lieux`, in that order. Shows its own messages; asks nothing.
ResultatMiseAJour MiseAJourStock(TDataModuleBramVale& data, const QString& fichierPlan,
                                 const QStringList& lieux, const Progression& progression = {});

// A result row with the location being processed. Inside the update's unit of work; a store error
// goes to the caller.
void AjouteResultat(TDataModuleBramVale& data, const QString& etat, const QString& code, double quantite,
                    const QString& lieu);

// The name an applied plan file takes: its first 11 characters followed by "~".
QString NomPlanFait(const QString& nomPlan);
// The name it gets back when the results are cleared: its first 11 characters followed by "v".
QString NomPlanALancer(const QString& nomPlanFait);

// Gives back the extension "inv" to every "????lieu.in~" of the folder. Returns the names of the
// files that could not be renamed (a plan file of that name already there, a read-only folder).
QStringList ReinitialisePlansFaits(const QString& dossier);

// The locations that updates of the current round have applied already: those of the plan files
// of the folder that have the extension "in~" and whose count file is still there (a new inventory
// deletes the count files; clearing the results gives the plan files back "inv"). An article of
// such a location was counted there: a new count of it is added to its stock, and its absence from
// the new count file leaves the stock as that update set it.
QSet<QString> LieuxAppliques(const QString& dossier);

// The locations of a plan file, one per line (cp1252, CR LF); false when it cannot be read.
bool LitPlan(const QString& fichierPlan, QStringList& lieux);

} // namespace regles
