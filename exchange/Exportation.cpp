#include "exchange/Exportation.h"

#include "core/store/Table.h"

namespace echange {

QString texteExport(const store::Field& champ) {
    return champ.asString();
}

ResultatExport exporteTable(store::Table&, const QStringList&, const QString&, const FormatDelimite&, bool,
                            const std::function<void(qint64, qint64)>&) {
    return {0, QStringLiteral("Exportation non disponible.")};
}

QString avecExtensionCsv(const QString& chemin) {
    return chemin;
}

} // namespace echange
