// The counting plan's operations on TableInvLieu (one row per location and the state of its
// count) and TableArtLieu (the findings of the stock update).
#include "core/data/TDataModuleBramVale.h"

#include "core/data/TablesBramvale.h"
#include "core/store/UnitOfWork.h"
#include "rules/MessagesDifferes.h"

using store::StoreError;
using store::Table;

namespace {

const QString kPasFait = QStringLiteral("Pas fait");

// A text constant of a filter expression: quoted, its own quotes doubled, so that a location
// such as "L'ATELIER" is compared as typed and never changes the expression around it.
QString constanteFiltre(const QString& texte) {
    QString doublee = texte;
    doublee.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doublee + QLatin1Char('\'');
}

// Inside a unit opened by the caller, another program keeping a file busy goes to the caller,
// who owns the unit and may start it again; any other failure is this operation's to tell.
void renvoieSiOccupe(const StoreError& e) {
    if (e.kind() == StoreError::Kind::Busy && store::UnitOfWork::active()) throw e;
}

} // namespace

void TDataModuleBramVale::InitPlanComptage() {
    // Emptying and filling are one unit: a failure half-way leaves the plan as it was instead of
    // a plan missing locations that the keeper would take for counted.
    regles::MessagesDifferes messages;
    bool videe = false;
    try {
        uniteDeMouvement({&TableInvLieu}, [&] {
            videe = false;
            TableInvLieu.cancel();
            TableInvLieu.emptyTable();
            videe = true;
            // A handle of its own on the locations: the shared one may be narrowed or placed by
            // the locations window, and every location belongs to the plan.
            Table lieux(*tables::byHandle(QStringLiteral("TableLieu")));
            lieux.setFolder(TableLieu.folder());
            lieux.setAccess(Table::Access::ReadOnly);
            lieux.open();
            for (lieux.first(); !lieux.eof(); lieux.next()) {
                TableInvLieu.insert();
                TableInvLieu.field(QStringLiteral("Lieu"))
                    .setValue(lieux.field(QStringLiteral("Lieu")).value());
                TableInvLieu.field(QStringLiteral("Designation"))
                    .setValue(lieux.field(QStringLiteral("Designation")).value());
                TableInvLieu.field(QStringLiteral("Fait")).setAsString(kPasFait);
                TableInvLieu.post();
            }
            return true;
        });
    } catch (const StoreError& e) {
        TableInvLieu.cancelQuietly();
        renvoieSiOccupe(e);
        // The rollback put the rows back: the view is read again from the file.
        try {
            TableInvLieu.refresh();
        } catch (const StoreError&) {
        }
        messages.erreur((videe ? QStringLiteral("Probléme durant la mise à jour de la table \"")
                               : QStringLiteral("Probléme durant l'effacement de la table \"")) +
                        QStringLiteral("InvLieu50"));
    }
}

bool TDataModuleBramVale::LieuPasFait(const QString& lieu) {
    regles::MessagesDifferes messages;
    try {
        // Under the filter in force: a location it hides is not found.
        if (!TableInvLieu.locate(QStringLiteral("Lieu"), {lieu})) return false;
        TableInvLieu.edit();
        TableInvLieu.field(QStringLiteral("Fait")).setAsString(kPasFait);
        TableInvLieu.field(QStringLiteral("Fichier")).clear();
        TableInvLieu.post();
        return true;
    } catch (const StoreError& e) {
        TableInvLieu.cancelQuietly();
        renvoieSiOccupe(e);
        messages.erreur(e.message());
        return false;
    }
}

void TDataModuleBramVale::FiltreInvLieu(const QString& lieu) {
    regles::MessagesDifferes messages;
    try {
        TableInvLieu.setFilter(QStringLiteral("Lieu=") + constanteFiltre(lieu));
        // On as well: the caller marks the current row next, which must be that location's and
        // not whichever row was current.
        TableInvLieu.setFiltered(true);
    } catch (const StoreError& e) {
        messages.erreur(e.message());
    }
}

bool TDataModuleBramVale::MarqueInvLieu(const QString& etat, const QString& fichier) {
    regles::MessagesDifferes messages;
    try {
        // An empty view has no current row: editing it would start a new one.
        if (!TableInvLieu.isEmpty()) {
            TableInvLieu.edit();
            TableInvLieu.field(QStringLiteral("Fait")).setAsString(etat);
            TableInvLieu.field(QStringLiteral("Fichier")).setAsString(fichier);
            TableInvLieu.post();
            return true;
        }
    } catch (const StoreError& e) {
        TableInvLieu.cancelQuietly();
        renvoieSiOccupe(e);
    }
    messages.erreur(QStringLiteral("Ne peut écrire \"") + etat +
                    QStringLiteral("\" dans la table \"InvLieu50\""));
    return false;
}

void TDataModuleBramVale::LibereInvLieu() {
    regles::MessagesDifferes messages;
    try {
        TableInvLieu.setFilter(QString());
        TableInvLieu.setFiltered(false);
    } catch (const StoreError& e) {
        messages.erreur(e.message());
    }
}

void TDataModuleBramVale::VideInvArtLieu() {
    regles::MessagesDifferes messages;
    try {
        uniteDeMouvement({&TableArtLieu}, [&] {
            TableArtLieu.cancel();
            TableArtLieu.emptyTable();
            return true;
        });
    } catch (const StoreError& e) {
        TableArtLieu.cancelQuietly();
        renvoieSiOccupe(e);
        try {
            TableArtLieu.refresh();
        } catch (const StoreError&) {
        }
        messages.erreur(QStringLiteral("Probléme en effaçant la table ArtLieu50"));
    }
}

void TDataModuleBramVale::IndexInvArtLieu(const QString& nomIndex) {
    regles::MessagesDifferes messages;
    try {
        TableArtLieu.setIndexName(nomIndex);
    } catch (const StoreError&) {
        messages.erreur(QStringLiteral("Probléme avec l'index \"") + nomIndex +
                        QStringLiteral("\" de la table ArtLieu50"));
    }
}

void TDataModuleBramVale::TriInvArtLieu(int colonne) {
    static const QString kIndex[] = {QStringLiteral("idxcode"), QStringLiteral("idxLieu"),
                                     QStringLiteral("idxetat"), QStringLiteral("idxQte")};
    const QString& index = colonne >= 0 && colonne < 4 ? kIndex[colonne] : kIndex[0];
    regles::MessagesDifferes messages;
    try {
        // The order changes on the open handle: closing it first would leave a grid without its
        // table when the reopening failed.
        TableArtLieu.setIndexName(index);
    } catch (const StoreError&) {
        messages.erreur(QStringLiteral("Probléme avec le tri du champ : ") + QString::number(colonne));
    }
}
