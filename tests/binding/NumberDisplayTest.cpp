/*
 * Tests how number fields read and write as text. displayText formats money and float fields by
 * their type and by an optional significant-digit rule. editText gives the plain number the user
 * edits, and typedValue with numberformat::parseTyped reads typed text back, symbol and separators
 * included. BoundNumbers runs the same rules through TableModel and DBEdit on a small table of its
 * own. ArticleNumbers checks the rules the article table declares. Money keeps a whole count of
 * ten-thousandths: 2500.75 is kept as 25007500.
 */
#include "core/binding/DBControls.h"
#include "core/binding/DataSource.h"
#include "core/binding/FieldText.h"
#include "core/binding/TableModel.h"
#include "core/store/TableFile.h"
#include "core/types/NumberFormat.h"
#include "shared/Regional.h"
#include "tests/binding/BindingFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Saisie.h"

#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace binding;
using store::FieldDef;
using store::FieldType;
using store::Table;

namespace {

// French money as QLocale writes it: thousands grouped with a narrow no-break space (U+202F),
// a no-break space (U+00A0) before the euro sign.
QString euros(const char* montant) {
    QString s = QString::fromUtf8(montant);
    s.replace(QLatin1Char(' '), QChar(0x202F));
    return s + QChar(0x00A0) + QChar(0x20AC);
}

// Gives the form a currency field keeps: the raw count of ten-thousandths, as a qlonglong
// QVariant.
QVariant raw(double amount) {
    return static_cast<qlonglong>(Money::fromDouble(amount)->raw());
}

using testsupport::saisit;

const FieldDef kMoney = store::makeField(QStringLiteral("PRIX"), FieldType::Currency);
const FieldDef kFloat = store::makeField(QStringLiteral("SUBDIVISION"), FieldType::Float);

// One display case: kept is the stored value, digits the significant-digit rule, 0 meaning none.
struct Affichage {
    const char* cas;
    const FieldDef* field;
    QVariant kept;
    int digits;
    QString attendu;
};

} // namespace

TEST(NumberDisplay, FieldsShowAsTheirTypeAndRuleDeclare) {
    // Worked cases: -0.125 rounds half away from zero to -0,13, and -0.0049 rounds to zero and
    // drops its sign. 999.6 at 3 digits rounds to 1000, written 1E3. The largest raw count shows
    // its fraction ,5807 rounded to ,58.
    const Affichage cases[] = {
        {"money", &kMoney, raw(1234.5), 0, euros("1 234,50")},
        {"money negative", &kMoney, raw(-12.3), 0, QStringLiteral("-") + euros("12,30")},
        {"money zero", &kMoney, raw(0), 0, euros("0,00")},
        {"money millions", &kMoney, raw(1234567.891), 0, euros("1 234 567,89")},
        {"money half a cent away from zero", &kMoney, raw(-0.125), 0, QStringLiteral("-") + euros("0,13")},
        {"money below a cent has no sign", &kMoney, raw(-0.0049), 0, euros("0,00")},
        {"money largest", &kMoney, static_cast<qlonglong>(std::numeric_limits<std::int64_t>::max()), 0,
         euros("922 337 203 685 477,58")},
        {"money null", &kMoney, QVariant(), 0, QString()},
        // The three stock values: money rounded to 4 significant digits.
        {"money 4 digits", &kMoney, raw(1234.5), 4, euros("1 235,00")},
        {"money 4 digits negative", &kMoney, raw(-98765.4321), 4, QStringLiteral("-") + euros("98 770,00")},
        {"money 4 digits small", &kMoney, raw(0.0005), 4, euros("0,00")},
        {"money 4 digits million", &kMoney, raw(1e6), 4, euros("1 000 000,00")},
        {"money 4 digits null", &kMoney, QVariant(), 4, QString()},
        // Subdivision and coefficient: 3 significant digits, the platform's general format.
        {"3 digits small", &kFloat, 0.0005, 3, QStringLiteral("0,0005")},
        {"3 digits thousands", &kFloat, 1234.5, 3, QStringLiteral("1,23E3")},
        {"3 digits million", &kFloat, 1e6, 3, QStringLiteral("1E6")},
        {"3 digits rounds the decimal form", &kFloat, 2.675, 3, QStringLiteral("2,68")},
        {"3 digits carry", &kFloat, 999.6, 3, QStringLiteral("1E3")},
        {"3 digits third", &kFloat, 1.0 / 3, 3, QStringLiteral("0,333")},
        {"3 digits whole", &kFloat, 12.0, 3, QStringLiteral("12")},
        {"3 digits negative", &kFloat, -0.5, 3, QStringLiteral("-0,5")},
        {"3 digits tiny", &kFloat, 0.000001, 3, QStringLiteral("1E-6")},
        {"4 digits thousands", &kFloat, 1234.5, 4, QStringLiteral("1235")},
        {"4 digits small", &kFloat, 0.0005, 4, QStringLiteral("0,0005")},
        {"4 digits million", &kFloat, 1e6, 4, QStringLiteral("1E6")},
        {"float null", &kFloat, QVariant(), 3, QString()},
        // Without a rule a float keeps the store's general form.
        {"float plain", &kFloat, 12.5, 0, QStringLiteral("12,5")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayText(*c.field, c.kept, c.digits), c.attendu) << c.cas;
}

TEST(NumberDisplay, EditTextIsPlainAndReadsBack) {
    const struct {
        const char* cas;
        const FieldDef* field;
        QVariant kept;
        QString edit;
    } cases[] = {
        {"money", &kMoney, raw(1234.5), QStringLiteral("1234,5")},
        {"money negative", &kMoney, raw(-12.3), QStringLiteral("-12,3")},
        {"money ten-thousandth", &kMoney, raw(0.0001), QStringLiteral("0,0001")},
        {"money whole", &kMoney, raw(1e6), QStringLiteral("1000000")},
        {"float", &kFloat, 1234.5, QStringLiteral("1234,5")},
        {"float small", &kFloat, 0.0005, QStringLiteral("0,0005")},
        {"null", &kMoney, QVariant(), QString()},
    };
    for (const auto& c : cases) {
        const QString e = editText(*c.field, c.kept);
        EXPECT_EQ(e, c.edit) << c.cas;
        // A null value offers empty text; there is nothing to read back.
        if (e.isEmpty()) continue;
        // What the edit offered reads back as the same number.
        const auto back = regional::parseNumber(typedValue(*c.field, e).toString());
        ASSERT_TRUE(back) << c.cas;
        // Money is compared on the raw count, since only that shows every kept ten-thousandth
        // exactly.
        if (c.field->type == FieldType::Currency)
            EXPECT_EQ(Money::fromDouble(*back)->raw(), c.kept.toLongLong()) << c.cas;
        else
            EXPECT_EQ(*back, c.kept.toDouble()) << c.cas;
    }
}

TEST(NumberDisplay, EveryDigitOfMoneyIsOffered) {
    // Beyond what a double holds exactly: written from the whole count of ten-thousandths.
    EXPECT_EQ(editText(kMoney, static_cast<qlonglong>(std::numeric_limits<std::int64_t>::max())),
              QStringLiteral("922337203685477,5807"));
}

TEST(NumberDisplay, TypedNumbersAreReadWithOrWithoutSymbolAndSeparators) {
    const struct {
        const char* cas;
        QString tape;
        std::optional<double> attendu;
    } cases[] = {
        {"as shown", euros("1 234,50"), 1234.5},
        {"plain", QStringLiteral("1234,5"), 1234.5},
        {"point", QStringLiteral("1234.5"), 1234.5},
        {"ordinary spaces", QStringLiteral(" 1 234,50 € "), 1234.5},
        {"symbol stuck", QStringLiteral("1234,50€"), 1234.5},
        {"negative", QStringLiteral("-") + euros("12,30"), -12.3},
        {"not a number", QStringLiteral("12,5x"), std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberformat::parseTyped(c.tape), c.attendu) << c.cas;
    // What is no number is passed on as typed, for the store's own message.
    EXPECT_EQ(typedValue(kMoney, QStringLiteral("12,5x")).toString(), QStringLiteral("12,5x"));
    // Text fields are never touched.
    const FieldDef texte = store::makeField(QStringLiteral("NOM"), FieldType::Text, 20);
    EXPECT_EQ(typedValue(texte, euros("1 234,50")).toString(), euros("1 234,50"));
}

// A small table of its own, with a money field, a float and a money field that the table
// declares with 3 and 4 significant digits.
class BoundNumbers : public ::testing::Test {
protected:
    // Builds the definition anew each call, since it is used twice: once to create the file and
    // once for the table. Only SUBDIVISION (3 digits) and VALEUR (4 digits) carry a rule; PRIX has
    // none.
    static store::TableDef definition() {
        store::TableDef d;
        d.handleName = QStringLiteral("TablePrix");
        d.fileName = QStringLiteral("prixessai.db");
        d.fields = {store::makeField(QStringLiteral("CODE"), FieldType::Text, 10, true),
                    store::makeField(QStringLiteral("PRIX"), FieldType::Currency),
                    store::makeField(QStringLiteral("SUBDIVISION"), FieldType::Float),
                    store::makeField(QStringLiteral("VALEUR"), FieldType::Currency)};
        d.fields[2].significantDigits = 3;
        d.fields[3].significantDigits = 4;
        d.key = store::IndexDef{QStringLiteral("CODE"), {QStringLiteral("CODE")}, true};
        return d;
    }

    void SetUp() override {
        // The file is created in the temporary folder before the table is pointed at it and
        // opened. Records A and B follow, and the handle goes back to A.
        store::TableFile::create(dir.path(), definition());
        table.setDefinition(definition());
        table.setFolder(dir.path());
        table.open();
        ajoute("A", 1234.5, 1234.5, 1234.5);
        ajoute("B", -12.3, 0.0005, 1e6);
        table.first();
    }

    void ajoute(const char* code, double prix, double subdivision, double valeur) {
        table.append();
        table.field("CODE").setAsString(QString::fromLatin1(code));
        table.field("PRIX").setAsFloat(prix);
        table.field("SUBDIVISION").setAsFloat(subdivision);
        table.field("VALEUR").setAsFloat(valeur);
        table.post();
    }

    // Declared first, so it is destroyed last, after the table that uses its folder.
    TempDir dir;
    ScriptedPresenter presenter;
    Table table;
};

TEST_F(BoundNumbers, GridShowsTheDeclaredFormatsAndEditsThePlainNumber) {
    TableModel model(table);
    const int prix = model.columnOf(QStringLiteral("PRIX"));
    const int subdivision = model.columnOf(QStringLiteral("SUBDIVISION"));
    const int valeur = model.columnOf(QStringLiteral("VALEUR"));
    // One row per record, columns PRIX, SUBDIVISION and VALEUR. For B, 1e6 at 4 digits stays 1 000
    // 000,00.
    const QString attendus[2][3] = {
        {euros("1 234,50"), QStringLiteral("1,23E3"), euros("1 235,00")},
        {QStringLiteral("-") + euros("12,30"), QStringLiteral("0,0005"), euros("1 000 000,00")},
    };
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(model.data(model.index(row, prix)).toString(), attendus[row][0]) << row;
        EXPECT_EQ(model.data(model.index(row, subdivision)).toString(), attendus[row][1]) << row;
        EXPECT_EQ(model.data(model.index(row, valeur)).toString(), attendus[row][2]) << row;
        EXPECT_EQ(model.text(row, QStringLiteral("VALEUR")), attendus[row][2]) << row;
    }
    // The editor starts from the plain number; the value role keeps every digit.
    EXPECT_EQ(model.data(model.index(0, prix), Qt::EditRole).toString(), QStringLiteral("1234,5"));
    EXPECT_EQ(model.data(model.index(0, subdivision), Qt::EditRole).toString(), QStringLiteral("1234,5"));
    EXPECT_DOUBLE_EQ(model.data(model.index(0, valeur), TableModel::ValueRole).toDouble(), 1234.5);

    // What the user types back, symbol and separators included.
    ASSERT_TRUE(model.setData(model.index(1, prix), euros("2 500,75")));
    ASSERT_NO_THROW(table.post());
    EXPECT_EQ(table.field("PRIX").asMoney().raw(), 25007500);
    EXPECT_EQ(model.data(model.index(1, prix)).toString(), euros("2 500,75"));

    // A text that is no number is refused with the store's message; the record is as it was.
    EXPECT_FALSE(model.setData(model.index(1, prix), QStringLiteral("douze")));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    table.cancel();
    EXPECT_EQ(table.field("PRIX").asMoney().raw(), 25007500);
}

TEST_F(BoundNumbers, EditShowsMoneyAndThePlainNumberWhileFocused) {
    DataSource source(&table);
    QWidget fenetre;
    auto* layout = new QVBoxLayout(&fenetre);
    auto* prix = new DBEdit;
    auto* autre = new DBEdit;
    layout->addWidget(prix);
    layout->addWidget(autre);
    prix->setDataSource(&source);
    prix->setDataField(QStringLiteral("PRIX"));
    autre->setDataSource(&source);
    autre->setDataField(QStringLiteral("SUBDIVISION"));
    fenetre.show();
    fenetre.activateWindow();
    // The window must be active, or setFocus would not move the focus between the two edits.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
    autre->setFocus();

    // The unfocused edit shows money, and the focused one the plain number. Moving the focus swaps
    // the two forms.
    EXPECT_EQ(prix->text(), euros("1 234,50"));
    EXPECT_EQ(autre->text(), QStringLiteral("1234,5")); // it has the focus
    prix->setFocus();
    EXPECT_EQ(prix->text(), QStringLiteral("1234,5"));
    EXPECT_EQ(autre->text(), QStringLiteral("1,23E3"));

    // Typed with the symbol and a thousands separator, written when the edit is left.
    prix->selectAll();
    saisit(prix, QStringLiteral("1 000,5 €"));
    EXPECT_EQ(table.state(), Table::State::Edit);
    // The typed text is written when the focus leaves: 1000.5 is kept as 10005000, and the edit
    // turns back to money.
    autre->setFocus();
    EXPECT_EQ(table.field("PRIX").asMoney().raw(), 10005000);
    EXPECT_EQ(prix->text(), euros("1 000,50"));
    ASSERT_TRUE(source.post());
    EXPECT_EQ(prix->text(), euros("1 000,50"));

    // Another record shows formatted too.
    table.next();
    EXPECT_EQ(prix->text(), QStringLiteral("-") + euros("12,30"));
    EXPECT_EQ(autre->text(), QStringLiteral("0,0005"));

    // A refused number shows its message and the edit shows the record again.
    prix->setFocus();
    prix->selectAll();
    saisit(prix, QStringLiteral("12x"));
    // "12x" is refused as the focus leaves, with one message. cancel restores -12.3 (raw -123000)
    // in both the record and the edit.
    autre->setFocus();
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    source.cancel();
    EXPECT_EQ(table.field("PRIX").asMoney().raw(), -123000);
    EXPECT_EQ(prix->text(), QStringLiteral("-") + euros("12,30"));
}

// The article table of the data module declares its own rules.
class ArticleNumbers : public DemoFolder {};

TEST_F(ArticleNumbers, ArticleTableDeclaresItsSignificantDigits) {
    // The stock values are worked out while the article window counts them.
    dm->TotauxActifs = true;
    dm->FenetreArticleOuverte = true;
    Table& art = dm->TableArticle;
    art.first();
    art.edit();
    // SUBDIVISION is 1234.5, shown 1,23E3 under its 3-digit rule; COEFFICIENT is 0.0005, shown
    // 0,0005.
    art.field("SUBDIVISION").setAsFloat(1234.5);
    art.field("COEFFICIENT").setAsFloat(0.0005);
    art.post();

    TableModel model(art,
                     QStringList{QStringLiteral("SUBDIVISION"), QStringLiteral("COEFFICIENT"),
                                 QStringLiteral("ValeurStockAchat"), QStringLiteral("ValeurStockPondere"),
                                 QStringLiteral("ValeurStockStandard"), QStringLiteral("PRIX_ACHAT")});
    const int row = model.currentRow();
    EXPECT_EQ(model.text(row, QStringLiteral("SUBDIVISION")), QStringLiteral("1,23E3"));
    EXPECT_EQ(model.text(row, QStringLiteral("COEFFICIENT")), QStringLiteral("0,0005"));
    for (const char* valeur : {"ValeurStockAchat", "ValeurStockPondere", "ValeurStockStandard"}) {
        const Money m = art.field(valeur).asMoney();
        // A zero value would round to zero under any rule, so it would not show that 4-digit
        // rounding is applied.
        ASSERT_NE(m.raw(), 0) << valeur;
        EXPECT_EQ(model.text(row, QString::fromLatin1(valeur)),
                  numberformat::money(numberformat::roundSignificant(m, 4)))
            << valeur;
    }
    // PRIX_ACHAT declares no rule and shows as plain money.
    EXPECT_EQ(model.text(row, QStringLiteral("PRIX_ACHAT")),
              numberformat::money(art.field("PRIX_ACHAT").asMoney()));

    DataSource source(&art);
    DBEdit coefficient;
    coefficient.setDataSource(&source);
    coefficient.setDataField(QStringLiteral("COEFFICIENT"));
    // An unfocused DBEdit shows the field's formatted form.
    EXPECT_EQ(coefficient.text(), QStringLiteral("0,0005"));
}
