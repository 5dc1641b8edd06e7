#pragma once

#include "core/store/Table.h"

#include <QString>
#include <QVariant>

// The texts of a field's value in the grids and bound controls: what is shown, what an edit
// offers while the user types, and what is written back. Windows take them from here and never
// format numbers by hand.
namespace binding {

// The significant digits a table declares for one of its fields; 0 when it declares none.
int significantDigits(const store::TableDef& table, const store::FieldDef& field);

// A value as the handle keeps it (currency in ten-thousandths), shown: currency in the regional
// money format, numbers with the field's significant digits when it has them (the given count),
// dates in the short date format; empty for no value.
QString displayText(const store::FieldDef& field, const QVariant& kept, int significantDigits = 0);
// The plain text an edit offers: numbers without currency symbol or thousands separators.
QString editText(const store::FieldDef& field, const QVariant& kept);
// What the user typed, ready for the store: the currency symbol and the thousands separators of
// a number field are taken out.
QVariant typedValue(const store::FieldDef& field, const QVariant& typed);
// The value of a handle's field as the handle keeps it.
QVariant keptValue(const store::Field& field);

} // namespace binding
