/*
 * Converts between the values a store handle keeps and the text that grids and controls show or
 * accept. keptValue turns currency into its raw integer, which displayText and editText read back
 * with Money::fromRaw. typedValue strips number formatting from typed strings.
 */
#include "core/binding/FieldText.h"

#include "core/types/Money.h"
#include "core/types/NumberFormat.h"
#include "shared/Regional.h"

namespace binding {

int significantDigits(const store::TableDef&, const store::FieldDef& field) {
    // The table definition is not consulted; the count comes from the field alone.
    return field.significantDigits;
}

QString displayText(const store::FieldDef& field, const QVariant& kept, int significantDigits) {
    // Null or invalid values show as empty for every field type.
    if (kept.isNull() || !kept.isValid()) return {};
    switch (field.type) {
    case store::FieldType::Text:
    case store::FieldType::Memo:
        return kept.toString();
    case store::FieldType::Float:
        // Zero or fewer digits fall back to the general number format.
        return significantDigits > 0 ? numberformat::significant(kept.toDouble(), significantDigits)
                                     : numberformat::general(kept.toDouble());
    case store::FieldType::Currency: {
        const Money m = Money::fromRaw(kept.toLongLong());
        return numberformat::money(
            significantDigits > 0 ? numberformat::roundSignificant(m, significantDigits) : m);
    }
    case store::FieldType::Date:
        return regional::formatDate(kept.toDate());
    default:
        // Other types show as whole numbers through toLongLong.
        return QString::number(kept.toLongLong());
    }
}

QString editText(const store::FieldDef& field, const QVariant& kept) {
    if (kept.isNull() || !kept.isValid()) return {};
    switch (field.type) {
    case store::FieldType::Float:
        return numberformat::editable(kept.toDouble());
    case store::FieldType::Currency:
        return numberformat::editable(Money::fromRaw(kept.toLongLong()));
    default:
        return displayText(field, kept);
    }
}

QVariant typedValue(const store::FieldDef& field, const QVariant& typed) {
    // Values that are not strings pass through unchanged.
    if (typed.typeId() != QMetaType::QString) return typed;
    switch (field.type) {
    case store::FieldType::Float:
    case store::FieldType::Currency:
    case store::FieldType::Integer:
    case store::FieldType::SmallInt:
        return numberformat::plainTyped(typed.toString());
    default:
        return typed;
    }
}

QVariant keptValue(const store::Field& field) {
    if (field.isNull()) return {};
    // Currency goes out raw, the form that displayText and editText expect.
    if (field.type() == store::FieldType::Currency) return static_cast<qlonglong>(field.asMoney().raw());
    return field.value();
}

} // namespace binding
