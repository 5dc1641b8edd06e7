/*
 * Turns a filter text into a parameterized SQL condition in three passes. tokenize splits the text
 * into tokens that keep their offsets. Parser builds a tree of Node by recursive descent, with OR
 * binding loosest, then AND, then NOT. toSql walks the tree, writing the WHERE text, the
 * parameters and the columns it reads. parse builds the tree once, and it can then be turned into
 * SQL with any resolver.
 */
#include "core/store/FilterExpression.h"

#include "core/store/Connection.h"
#include "core/store/StoreError.h"
#include "core/types/Money.h"
#include "shared/Regional.h"

#include <cmath>
#include <vector>

namespace store {

// And and Or nodes hold two children and Not holds one; only Compare nodes use field, op, constant
// and isNull, and a null test leaves constant empty.
struct FilterExpression::Node {
    enum class Kind { And, Or, Not, Compare } kind = Kind::Compare;
    std::vector<std::unique_ptr<Node>> children;
    QString field;
    QString op;
    QString constant;
    bool isNull = false;
};

namespace {

struct Token {
    enum class Type { Name, String, Number, Op, LParen, RParen, End } type = Type::End;
    QString text;
    // Offset of the token's first character; syntaxError shows it one-based.
    int pos = 0;
};

[[noreturn]] void syntaxError(const QString& text, int pos, const QString& what) {
    throw StoreError(StoreError::Kind::FilterSyntax,
                     QStringLiteral("Le filtre \"%1\" est incorrect (position %2) : %3.")
                         .arg(text)
                         .arg(pos + 1)
                         .arg(what));
}

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int i = 0;
    const int n = static_cast<int>(s.size());
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            t.type = c == QLatin1Char('(') ? Token::Type::LParen : Token::Type::RParen;
            ++i;
        } else if (c == QLatin1Char('\'')) {
            t.type = Token::Type::String;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s.at(i) == QLatin1Char('\'')) {
                    // Two apostrophes inside a string stand for one: 'l''eau' gives the text
                    // l'eau.
                    if (i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) {
                        t.text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                t.text += s.at(i++);
            }
            if (!closed) syntaxError(s, t.pos, QStringLiteral("apostrophe de fin manquante"));
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            // Bracketed or double-quoted names run to the first closing character with no escape,
            // so a name can hold spaces, as in [Nom client].
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            const int end = static_cast<int>(s.indexOf(close, i + 1));
            if (end < 0) syntaxError(s, i, QStringLiteral("nom de champ non fermé"));
            t.type = Token::Type::Name;
            t.text = s.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            t.type = Token::Type::Op;
            t.text = c;
            ++i;
            // Only <=, >= and <> are joined into one operator. After = the next character is never
            // taken, so == leaves a second = that the parser then refuses as a value.
            if (i < n &&
                (s.at(i) == QLatin1Char('=') || (c == QLatin1Char('<') && s.at(i) == QLatin1Char('>')))) {
                if (c != QLatin1Char('=')) t.text += s.at(i++);
            }
        } else if (c.isDigit() ||
                   ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i + 1 < n && s.at(i + 1).isDigit())) {
            // A sign starts a number only when a digit follows it, so x>-3 reads as > and then -3.
            // Both . and , are kept in the text, which storageValue later parses by the field's
            // type.
            t.type = Token::Type::Number;
            t.text += c;
            ++i;
            while (i < n &&
                   (s.at(i).isDigit() || s.at(i) == QLatin1Char('.') || s.at(i) == QLatin1Char(','))) {
                t.text += s.at(i++);
            }
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            t.type = Token::Type::Name;
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_')))
                t.text += s.at(i++);
        } else {
            syntaxError(s, i, QStringLiteral("caractère '%1' inattendu").arg(c));
        }
        out.push_back(t);
    }
    // Every token list ends with End at the text's length, so peek always has a token to read and
    // an error at the end points just past the last character.
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

bool isKeyword(const Token& t, const char* word) {
    return t.type == Token::Type::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

class Parser {
public:
    Parser(const QString& text) : text_(text), tokens_(tokenize(text)) {}

    std::unique_ptr<FilterExpression::Node> parseAll() {
        if (peek().type == Token::Type::End) syntaxError(text_, 0, QStringLiteral("filtre vide"));
        auto n = parseOr();
        // Anything left after a full expression, such as the stray ) in a=1), is reported at that
        // token.
        if (peek().type != Token::Type::End)
            syntaxError(text_, peek().pos, QStringLiteral("« %1 » inattendu").arg(peek().text));
        return n;
    }

private:
    using NodePtr = std::unique_ptr<FilterExpression::Node>;
    using Kind = FilterExpression::Node::Kind;

    const Token& peek() const { return tokens_[pos_]; }
    const Token& take() { return tokens_[pos_++]; }

    NodePtr combine(Kind kind, NodePtr a, NodePtr b) {
        auto n = std::make_unique<FilterExpression::Node>();
        n->kind = kind;
        n->children.push_back(std::move(a));
        n->children.push_back(std::move(b));
        return n;
    }

    // Each loop folds to the left, so a=1 OR b=2 OR c=3 becomes Or(Or(a,b),c). Each side comes
    // from parseAnd, so a=1 OR b=2 AND c=3 is a=1 OR (b=2 AND c=3).
    NodePtr parseOr() {
        auto left = parseAnd();
        while (isKeyword(peek(), "OR")) {
            take();
            left = combine(Kind::Or, std::move(left), parseAnd());
        }
        return left;
    }

    NodePtr parseAnd() {
        auto left = parseNot();
        while (isKeyword(peek(), "AND")) {
            take();
            left = combine(Kind::And, std::move(left), parseNot());
        }
        return left;
    }

    // NOT covers only the next NOT or primary: NOT a=1 AND b=2 is (NOT a=1) AND b=2.
    NodePtr parseNot() {
        if (isKeyword(peek(), "NOT")) {
            take();
            auto n = std::make_unique<FilterExpression::Node>();
            n->kind = Kind::Not;
            n->children.push_back(parseNot());
            return n;
        }
        return parsePrimary();
    }

    NodePtr parsePrimary() {
        if (peek().type == Token::Type::LParen) {
            take();
            auto n = parseOr();
            if (peek().type != Token::Type::RParen)
                syntaxError(text_, peek().pos, QStringLiteral("parenthèse fermante attendue"));
            take();
            return n;
        }
        // Each take that can land on the End token is followed by a check that throws, so pos_
        // never moves past the end of tokens_.
        const Token& name = take();
        if (name.type != Token::Type::Name || isKeyword(name, "AND") || isKeyword(name, "OR") ||
            isKeyword(name, "NULL"))
            syntaxError(text_, name.pos, QStringLiteral("nom de champ attendu"));
        const Token& op = take();
        if (op.type != Token::Type::Op)
            syntaxError(text_, op.pos, QStringLiteral("opérateur attendu après « %1 »").arg(name.text));
        const Token& value = take();
        auto n = std::make_unique<FilterExpression::Node>();
        n->field = name.text;
        n->op = op.text;
        if (isKeyword(value, "NULL")) {
            n->isNull = true;
            if (op.text != QLatin1String("=") && op.text != QLatin1String("<>"))
                syntaxError(text_, value.pos, QStringLiteral("null ne se compare qu'avec = ou <>"));
        } else if (value.type == Token::Type::String || value.type == Token::Type::Number) {
            n->constant = value.text;
        } else if (isKeyword(value, "True") || isKeyword(value, "False")) {
            n->constant = value.text.at(0).toUpper() + value.text.mid(1).toLower();
        } else {
            syntaxError(text_, value.pos, QStringLiteral("valeur attendue après « %1 »").arg(op.text));
        }
        return n;
    }

    QString text_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

QString invalid(const FieldDef& f, const QString& text) {
    return f.invalidMessage.isEmpty()
               ? QStringLiteral("'%1' n'est pas une valeur correcte pour le champ '%2'")
                     .arg(text, f.displayLabel())
               : f.invalidMessage;
}

void toSql(const FilterExpression::Node& n, const FilterExpression::Resolver& resolve,
           FilterExpression::Sql& out) {
    using Kind = FilterExpression::Node::Kind;
    switch (n.kind) {
    case Kind::And:
    case Kind::Or:
        // Each And or Or is wrapped in parentheses so the SQL groups as the tree does: Or(a,
        // And(b, c)) gives (A OR (B AND C)).
        out.where += QLatin1Char('(');
        toSql(*n.children[0], resolve, out);
        out.where += n.kind == Kind::And ? QLatin1String(" AND ") : QLatin1String(" OR ");
        toSql(*n.children[1], resolve, out);
        out.where += QLatin1Char(')');
        return;
    case Kind::Not:
        out.where += QLatin1String("(NOT ");
        toSql(*n.children[0], resolve, out);
        out.where += QLatin1Char(')');
        return;
    case Kind::Compare:
        break;
    }
    const FieldDef* f = resolve(n.field);
    if (!f)
        throw StoreError(StoreError::Kind::UnknownField,
                         QStringLiteral("Champ '%1' non trouvé.").arg(n.field));
    // A field read twice is listed once, compared without regard to case, under the spelling met
    // first.
    if (!out.columns.contains(f->name, Qt::CaseInsensitive)) out.columns << f->name;
    const QString col = quoteIdentifier(f->name);
    if (n.isNull) {
        out.where +=
            col + (n.op == QLatin1String("=") ? QLatin1String(" IS NULL") : QLatin1String(" IS NOT NULL"));
        return;
    }
    const QString op = n.op == QLatin1String("<>") ? QStringLiteral("<>") : n.op;
    // Blank text is kept as no value; compared with a text it counts as the empty text.
    if (f->isText())
        out.where += QStringLiteral("COALESCE(%1,'') %2 ?").arg(col, op);
    else
        out.where += QStringLiteral("%1 %2 ?").arg(col, op);
    // Placeholders and params are appended together, left to right, so they stay in order. For
    // Ville = 'Lyon' AND Age < 30, with Ville a text field and Age an integer one, where becomes
    // (COALESCE(<Ville>,'') = ? AND <Age> < ?) and params gets Lyon, then 30.
    out.params << storageValue(*f, n.constant);
}

} // namespace

QVariant storageValue(const FieldDef& f, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return value.toString();
    case FieldType::Date: {
        // A QDate is written as ISO text directly; any other value is read as a regional date text
        // and refused when it does not parse.
        if (value.typeId() == QMetaType::QDate) return value.toDate().toString(Qt::ISODate);
        const QDate d = regional::parseDate(value.toString());
        if (!d.isValid()) throw StoreError(StoreError::Kind::InvalidValue, invalid(f, value.toString()));
        return d.toString(Qt::ISODate);
    }
    default:
        break;
    }
    double v = 0;
    // Text goes through the regional number parser; other variants must convert to a finite
    // double, so infinity and NaN are refused.
    if (value.typeId() == QMetaType::QString) {
        auto parsed = regional::parseNumber(value.toString());
        if (!parsed) throw StoreError(StoreError::Kind::InvalidValue, invalid(f, value.toString()));
        v = *parsed;
    } else {
        bool ok = false;
        v = value.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            throw StoreError(StoreError::Kind::InvalidValue, invalid(f, value.toString()));
    }
    switch (f.type) {
    case FieldType::Float:
        return v;
    case FieldType::Currency: {
        auto m = Money::fromDouble(v);
        if (!m) throw StoreError(StoreError::Kind::InvalidValue, invalid(f, value.toString()));
        // The currency is stored as Money's raw integer; a value Money::fromDouble cannot hold is
        // refused.
        return static_cast<qlonglong>(m->raw());
    }
    default: {
        // Every other type needs a whole number within its range: SmallInt takes -32768 to 32767
        // and the rest take the 32-bit range. So 2.5 is refused everywhere and 40000 only for
        // SmallInt.
        const double lo = f.type == FieldType::SmallInt ? -32768.0 : -2147483648.0;
        const double hi = f.type == FieldType::SmallInt ? 32767.0 : 2147483647.0;
        if (v != std::trunc(v) || v < lo || v > hi)
            throw StoreError(StoreError::Kind::InvalidValue, invalid(f, value.toString()));
        return static_cast<qlonglong>(v);
    }
    }
}

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

FilterExpression FilterExpression::parse(const QString& text) {
    FilterExpression e;
    // Parsing runs at once, so a syntax error throws before any expression is returned.
    e.root_ = Parser(text).parseAll();
    return e;
}

FilterExpression::Sql FilterExpression::toSql(const Resolver& resolve) const {
    Sql out;
    // A default-constructed expression has no tree and yields an empty Sql.
    if (root_) store::toSql(*root_, resolve, out);
    return out;
}

} // namespace store
