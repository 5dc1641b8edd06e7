#include "exchange/Sauvegarde.h"

namespace echange {

NumeroSauvegarde numeroSuivant(int, int) {
    return {};
}

QString nomNumerote(const QString& nom, const QString&, bool) {
    return nom;
}

QString prochainNom(const QString&, const QString& nom) {
    return nom;
}

ResultatSauvegarde sauvegarde(const QString&, const QString&, bool, const ProgressionSauvegarde&) {
    throw ErreurSauvegarde(QStringLiteral("Sauvegarde non disponible."));
}

} // namespace echange
