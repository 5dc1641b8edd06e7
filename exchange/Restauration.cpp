#include "exchange/Restauration.h"

namespace echange {

QStringList tablesOuvertes(const QString&) {
    return {};
}

QString messageTablesOuvertes(const QStringList&) {
    return {};
}

ResultatRestauration restaureArchive(const QString&, const QString&, const ProgressionSauvegarde&) {
    throw ErreurSauvegarde(QStringLiteral("Restauration non disponible."));
}

QString restaureCopie(const QString&, const QString&) {
    throw ErreurSauvegarde(QStringLiteral("Restauration non disponible."));
}

} // namespace echange
