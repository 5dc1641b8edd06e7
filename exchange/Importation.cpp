#include "exchange/Importation.h"

#include "core/store/Table.h"

namespace echange {

QString fichierEtape(int) {
    return {};
}

FichierDelimite lisFichierDelimite(const QString&, const FormatDelimite&) {
    throw ErreurImport(QStringLiteral("Importation non disponible."));
}

ResultatImport importeEtape(int, store::Table&, const std::vector<QStringList>&, int, const OptionsImport&,
                            const std::function<void(qint64, qint64)>&) {
    ResultatImport r;
    r.erreur = QStringLiteral("Importation non disponible.");
    return r;
}

} // namespace echange
