/*
 * Looks up a table's fields by name without regard to case, lists the columns its file stores, and
 * converts field types to and from the lowercase names a table file keeps.
 */
#include "core/store/TableDef.h"

namespace store {

int TableDef::fieldIndex(const QString& name) const {
    // The first match wins, so of two names differing only in case the earlier field is found.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const FieldDef* TableDef::field(const QString& name) const {
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields[static_cast<size_t>(i)];
}

std::vector<FieldDef> TableDef::storedColumns() const {
    std::vector<FieldDef> out;
    for (const auto& f : fields)
        if (!f.calculated) out.push_back(f);
    for (const auto& f : hiddenColumns)
        out.push_back(f);
    return out;
}

namespace {
// The order follows FieldType's enumerators, so a type's value indexes its name.
const char* const kTypeNames[] = {"text", "float",   "currency", "date",
                                  "memo", "integer", "smallint", "autoinc"};
}

QString fieldTypeName(FieldType t) {
    return QString::fromLatin1(kTypeNames[static_cast<int>(t)]);
}

std::optional<FieldType> fieldTypeFromName(const QString& name) {
    for (int i = 0; i < 8; ++i)
        if (name == QLatin1String(kTypeNames[i])) return static_cast<FieldType>(i);
    return std::nullopt;
}

} // namespace store
