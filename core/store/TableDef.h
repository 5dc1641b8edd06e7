#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace store {

enum class FieldType { Text, Float, Currency, Date, Memo, Integer, SmallInt, AutoInc };

// One field of a table as the program declares it.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0; // characters of a text field; 0 = the default width of 20
    bool required = false;
    QVariant defaultValue;     // given to a new record
    QString label;             // display label used in messages; the name when empty
    bool calculated = false;   // worked out by the handle's calculated-fields hook, never stored
    QString nonZeroMessage;    // when set, posting the value 0 is refused with this message
    QString invalidMessage;    // when set, text that is not of the field's type is refused with it
    QString calcErrorText;     // shown by the calculated-fields hook when its sum fails
    bool upperCase = false;    // input mask: typed letters become capitals
    int significantDigits = 0; // shown rounded to this many significant digits; 0: as its type shows it

    QString displayLabel() const { return label.isEmpty() ? name : label; }
    int textWidth() const { return width > 0 ? width : 20; }
    bool isText() const { return type == FieldType::Text || type == FieldType::Memo; }
};

inline FieldDef makeField(const QString& name, FieldType type, int width = 0, bool required = false) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.width = width;
    f.required = required;
    return f;
}

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false;
};

// A table file: its handle fields (stored and calculated, in declaration order), stored columns
// the handle does not show, its key and its secondary indexes.
struct TableDef {
    QString handleName; // e.g. "TableArticle"
    QString fileName;   // e.g. "article50.db"
    std::vector<FieldDef> fields;
    std::vector<FieldDef> hiddenColumns; // stored, shadowed by a calculated field of the same name
    std::optional<IndexDef> key;
    std::vector<IndexDef> indexes;

    // Case-insensitive lookups; -1 when absent.
    int fieldIndex(const QString& name) const;
    const FieldDef* field(const QString& name) const;
    // The stored columns of the file, in file order.
    std::vector<FieldDef> storedColumns() const;
};

QString fieldTypeName(FieldType t);
std::optional<FieldType> fieldTypeFromName(const QString& name);

} // namespace store
