#pragma once

#include "core/store/TableDef.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace store {

// The filter grammar of the table store: comparisons of a field with a constant
// (= <> < > <= >=), `null` tests, AND, OR, NOT and parentheses. Parsed by our own parser and
// turned into SQL in which every constant is a bound parameter converted to the field's type,
// so nothing typed by a user ever becomes SQL text.
class FilterExpression {
public:
    struct Node;
    struct Sql {
        QString where;       // SQL with ? placeholders
        QVariantList params; // one per placeholder, already in storage form
        QStringList columns; // stored columns the expression reads
    };
    // Resolves a field name to the stored column it reads, or nullptr when the table has none.
    using Resolver = std::function<const FieldDef*(const QString&)>;

    // Throws StoreError (FilterSyntax) when the text does not parse.
    static FilterExpression parse(const QString& text);
    // Throws StoreError (UnknownField, InvalidValue) for a name or constant the table refuses.
    Sql toSql(const Resolver& resolve) const;

    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

private:
    std::unique_ptr<Node> root_;
};

// A constant typed by a user, converted to the storage form of a field: text, a double, a
// currency count of ten-thousandths, an ISO date, an integer. Throws StoreError (InvalidValue).
QVariant storageValue(const FieldDef& field, const QVariant& value);

} // namespace store
