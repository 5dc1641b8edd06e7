#include "core/store/TableCopy.h"

#include "core/store/StoreError.h"

namespace store::TableCopy {

void copy(const QString&, const QString&, const std::vector<TableDef>&, const Options&) {
    throw StoreError(StoreError::Kind::General, QStringLiteral("Copie de tables : pas encore disponible."));
}

qint64 recordCount(const QString&, const TableDef&) {
    return -1;
}

} // namespace store::TableCopy
