/*
 * Builds demonstration and large-volume data folders with demo::creeDossier and reads them back
 * through the store, as the program would. Every article field that names a record must find it in
 * its table. Order lines and history must agree with their articles, and the same inputs must give
 * the same records. The Demo fixture creates one folder for the whole suite, dated kAujourdhui.
 * The Volume test builds its own larger folder and walks an index range, and the Catalogue test
 * checks generated texts against field widths without writing any folder.
 */
#include "tools/bramvale-data/DemoData.h"
#include "core/data/TablesBramvale.h"
#include "tests/datafolder/FolderReaders.h"
#include "tests/support/TempDir.h"
#include "tools/bramvale-data/Catalogue.h"
#include "tools/bramvale-data/DataFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixed "today" passed to every generation, so the dated fields and the repeatability comparison
// never depend on the clock.
const QDate kAujourdhui(2024, 6, 15);

// Every article's references are records of their tables, and its default imputation is its
// one "Oui" pair.
void verifieReferences(const QString& dir, std::size_t articlesAttendus) {
    // An ASSERT in this void helper returns from the helper only. A wrong count therefore skips
    // the per-article checks, while the calling test continues.
    const auto articles = lecture::enregistrements(dir, "TableArticle");
    ASSERT_EQ(articles.size(), articlesAttendus);
    const auto lieux = lecture::textes(lecture::enregistrements(dir, "TableLieu"), "Lieu");
    const auto familles = lecture::textes(lecture::enregistrements(dir, "TableFamille"), "Famille");
    const auto fournisseurs = lecture::textes(lecture::enregistrements(dir, "TableFournisseur"), "NOM");
    const auto unites = lecture::textes(lecture::enregistrements(dir, "TableUnit"), "Unite");
    const auto imputations = lecture::textes(lecture::enregistrements(dir, "TableImputation"), "Imputation");
    // Rates are compared as doubles, and the set must be exactly these three: an extra rate or a
    // missing one fails.
    QSet<double> taux;
    for (const auto& t : lecture::enregistrements(dir, "TableTva"))
        taux.insert(t.value(QStringLiteral("TVA")).toDouble());
    EXPECT_EQ(taux, (QSet<double>{20, 10, 5.5}));

    for (const auto& a : articles) {
        const std::string code = a.value(QStringLiteral("CODE_ARTICLE")).toString().toStdString();
        EXPECT_TRUE(lieux.contains(a.value(QStringLiteral("LIEU")).toString())) << code;
        EXPECT_TRUE(familles.contains(a.value(QStringLiteral("Famille")).toString())) << code;
        EXPECT_TRUE(fournisseurs.contains(a.value(QStringLiteral("FOURNISSEUR")).toString())) << code;
        EXPECT_TRUE(unites.contains(a.value(QStringLiteral("UNITE_DEBIT")).toString())) << code;
        EXPECT_TRUE(unites.contains(a.value(QStringLiteral("UNIT_STOCK")).toString())) << code;
        EXPECT_TRUE(imputations.contains(a.value(QStringLiteral("IMPUTATION")).toString())) << code;
        EXPECT_TRUE(taux.contains(a.value(QStringLiteral("TVA")).toDouble())) << code;
        EXPECT_TRUE(a.value(QStringLiteral("DATE_CREATION")).toDate().isValid()) << code;
        EXPECT_FALSE(a.value(QStringLiteral("REFERENCE")).toString().isEmpty()) << code;
        // The purchase price must be strictly positive, while subdivision and coefficient need
        // only be nonzero.
        EXPECT_GT(a.value(QStringLiteral("PRIX_ACHAT")).toDouble(), 0) << code;
        EXPECT_NE(a.value(QStringLiteral("SUBDIVISION")).toDouble(), 0) << code;
        EXPECT_NE(a.value(QStringLiteral("COEFFICIENT")).toDouble(), 0) << code;
        // These flags are read back as text, so each must be exactly "True" or "False".
        for (const char* oui : {"OBSOLETE", "TYPIQUE"})
            EXPECT_TRUE((QSet<QString>{"True", "False"}).contains(a.value(QLatin1String(oui)).toString()))
                << code;
    }
}

// One demonstration folder, read by every test below.
class Demo : public ::testing::Test {
protected:
    // Runs once before the fixture's first test. The folder then stays in the static tmp_ until
    // TearDownTestSuite releases the TempDir, so tests must only read it.
    static void SetUpTestSuite() {
        tmp_ = std::make_unique<TempDir>();
        demo::Contenu c;
        c.genre = demo::Contenu::Genre::Demo;
        c.aujourdhui = kAujourdhui;
        demo::creeDossier(dir(), c);
    }
    static void TearDownTestSuite() { tmp_.reset(); }
    static QString dir() { return tmp_->path(); }

private:
    // static inline lets every test of the fixture share the one folder without a definition
    // outside the class.
    static inline std::unique_ptr<TempDir> tmp_;
};

TEST_F(Demo, ArticlesReferToExistingRecords) {
    verifieReferences(dir(), demo::kArticlesDemo);
    const auto articles = lecture::enregistrements(dir(), "TableArticle");
    const auto codes = lecture::textes(articles, "CODE_ARTICLE");
    const auto imputations =
        lecture::textes(lecture::enregistrements(dir(), "TableImputation"), "Imputation");
    // Maps each article code to the imputation of its "Oui" pair, so it can be compared with the
    // article's own IMPUTATION field.
    QMap<QString, QString> parDefaut;
    for (const auto& p : lecture::enregistrements(dir(), "TableArtImput")) {
        const QString article = p.value(QStringLiteral("Article")).toString();
        EXPECT_TRUE(codes.contains(article)) << article.toStdString();
        EXPECT_TRUE(imputations.contains(p.value(QStringLiteral("Imputation")).toString()));
        const QString defaut = p.value(QStringLiteral("ParDefaut")).toString();
        ASSERT_TRUE(defaut == QLatin1String("Oui") || defaut == QLatin1String("Non")) << defaut.toStdString();
        if (defaut == QLatin1String("Oui")) {
            // Checked before the insert, because QMap::insert would silently overwrite a second
            // default.
            EXPECT_FALSE(parDefaut.contains(article))
                << "deux imputations par défaut pour " << article.toStdString();
            parDefaut.insert(article, p.value(QStringLiteral("Imputation")).toString());
        }
    }
    // value() gives an empty string for an article with no "Oui" pair. Such an article therefore
    // fails unless its IMPUTATION is empty too.
    for (const auto& a : articles)
        EXPECT_EQ(parDefaut.value(a.value(QStringLiteral("CODE_ARTICLE")).toString()),
                  a.value(QStringLiteral("IMPUTATION")).toString());
    // A few of each kind, not all alike.
    int obsoletes = 0, subdivises = 0;
    QSet<QString> lieux;
    for (const auto& a : articles) {
        obsoletes += a.value(QStringLiteral("OBSOLETE")).toString() == QLatin1String("True");
        // Counts the articles whose subdivision is anything other than 1.
        subdivises += a.value(QStringLiteral("SUBDIVISION")).toDouble() != 1;
        lieux.insert(a.value(QStringLiteral("LIEU")).toString());
    }
    EXPECT_GT(obsoletes, 0);
    EXPECT_LT(obsoletes, 30);
    EXPECT_GT(subdivises, 0);
    // The demo articles must use exactly twelve distinct locations, no more and no fewer.
    EXPECT_EQ(lieux.size(), 12);
}

TEST_F(Demo, OrderLinesInEveryState) {
    const auto articles = lecture::enregistrements(dir(), "TableArticle");
    QMap<QString, QVariantMap> parCode;
    for (const auto& a : articles)
        parCode.insert(a.value(QStringLiteral("CODE_ARTICLE")).toString(), a);
    const auto fournisseurs = lecture::textes(lecture::enregistrements(dir(), "TableFournisseur"), "NOM");
    int aEnvoyer = 0, envoyees = 0, enPartieRecues = 0;
    // A line marked "OUI" is still to send, with nothing received and no reception date. A line
    // marked "NON" was sent, and it has either received nothing yet or only part, less than
    // ordered and dated no earlier than the order.
    for (const auto& l : lecture::enregistrements(dir(), "TableEnCours")) {
        const QString code = l.value(QStringLiteral("Article")).toString();
        ASSERT_TRUE(parCode.contains(code)) << code.toStdString();
        EXPECT_EQ(l.value(QStringLiteral("Fournisseur")).toString(),
                  parCode[code].value(QStringLiteral("FOURNISSEUR")).toString());
        EXPECT_TRUE(fournisseurs.contains(l.value(QStringLiteral("Fournisseur")).toString()));
        const double commandee = l.value(QStringLiteral("QteCmd")).toDouble();
        // The field name keeps its mixed case as the table defines it.
        const double recue = l.value(QStringLiteral("QteREcu")).toDouble();
        EXPECT_GT(commandee, 0);
        EXPECT_TRUE(l.value(QStringLiteral("DateCmd")).toDate().isValid());
        EXPECT_LE(l.value(QStringLiteral("DateCmd")).toDate(), kAujourdhui);
        const QString etat = l.value(QStringLiteral("Cmd_a_Envoyer")).toString();
        if (etat == QLatin1String("OUI")) {
            ++aEnvoyer;
            EXPECT_EQ(recue, 0);
            EXPECT_FALSE(l.value(QStringLiteral("DateRecu")).toDate().isValid());
        } else {
            ASSERT_EQ(etat, QStringLiteral("NON"));
            ++envoyees;
            if (recue > 0) {
                ++enPartieRecues;
                EXPECT_LT(recue, commandee);
                EXPECT_GE(l.value(QStringLiteral("DateRecu")).toDate(),
                          l.value(QStringLiteral("DateCmd")).toDate());
            }
        }
    }
    EXPECT_GE(aEnvoyer, 5);
    // envoyees also counts the partly received lines, so subtracting them leaves sent lines with
    // nothing received. Each of the three states needs at least five lines.
    EXPECT_GE(envoyees - enPartieRecues, 5);
    EXPECT_GE(enPartieRecues, 5);
}

TEST_F(Demo, HistoryCopiesItsArticleOverTheLastYear) {
    QMap<QString, QVariantMap> parCode;
    for (const auto& a : lecture::enregistrements(dir(), "TableArticle"))
        parCode.insert(a.value(QStringLiteral("CODE_ARTICLE")).toString(), a);
    QMap<QString, QSet<QString>> imputationsDe;
    for (const auto& p : lecture::enregistrements(dir(), "TableArtImput"))
        imputationsDe[p.value(QStringLiteral("Article")).toString()].insert(
            p.value(QStringLiteral("Imputation")).toString());
    const auto histo = lecture::enregistrements(dir(), "TableHistorique");
    EXPECT_GE(histo.size(), 450u);
    QMap<QString, int> parMouvement;
    // Pairs of history and article field names whose values must be equal in every history record
    // of that article.
    const struct {
        const char* historique;
        const char* article;
    } copies[] = {{"Lieu", "LIEU"},
                  {"Famille", "Famille"},
                  {"Fournisseur", "FOURNISSEUR"},
                  {"Designation", "DESIGNATION"},
                  {"Reference", "REFERENCE"},
                  {"Prix_achat", "PRIX_ACHAT"},
                  {"Prix_standard", "PRIX_STANDARD"},
                  {"Subdivision", "SUBDIVISION"},
                  {"Coefficient", "COEFFICIENT"}};
    // Starts invalid, so the first record has no predecessor to compare with.
    QDate precedente;
    for (const auto& h : histo) {
        const QString code = h.value(QStringLiteral("Code_article")).toString();
        ASSERT_TRUE(parCode.contains(code)) << code.toStdString();
        const QVariantMap& a = parCode[code];
        for (const auto& c : copies)
            EXPECT_EQ(h.value(QLatin1String(c.historique)), a.value(QLatin1String(c.article)))
                << code.toStdString() << ' ' << c.historique;
        const QString mouvement = h.value(QStringLiteral("Mouvement")).toString();
        ++parMouvement[mouvement];
        if (mouvement == QLatin1String("Sortie")) {
            EXPECT_TRUE(imputationsDe[code].contains(h.value(QStringLiteral("Imputation")).toString()))
                << code.toStdString();
        }
        const QDate d = h.value(QStringLiteral("Date_Mouvement")).toDate();
        EXPECT_GE(d, kAujourdhui.addDays(-365));
        EXPECT_LE(d, kAujourdhui);
        // Numbered in the order of the movements.
        if (precedente.isValid()) {
            EXPECT_GE(d, precedente);
        }
        precedente = d;
        EXPECT_GT(h.value(QStringLiteral("Quantite")).toDouble(), 0);
    }
    // QMap keys come sorted, so this requires exactly these three movement kinds, each at least
    // once.
    EXPECT_EQ(parMouvement.keys(), (QStringList{"+Entrée", "Entrée", "Sortie"}));
    // The weighted price moves with the receptions: the last record of an article holds the
    // article's own.
    QMap<QString, QVariant> dernierPondere;
    // Later records overwrite earlier ones, leaving each article's last weighted price in history
    // order.
    for (const auto& h : histo)
        dernierPondere[h.value(QStringLiteral("Code_article")).toString()] = h.value(QStringLiteral("Prix_Pondere"));
    for (auto it = dernierPondere.begin(); it != dernierPondere.end(); ++it)
        EXPECT_EQ(it.value(), parCode[it.key()].value(QStringLiteral("PRIX_PONDERE"))) << it.key().toStdString();
    // The article's last dates are those of its movements.
    for (const auto& h : histo) {
        const QVariantMap& a = parCode[h.value(QStringLiteral("Code_article")).toString()];
        // An exit is checked against DATE_SORTIE and both entry kinds against DATE_RENTREE. The
        // article's date must not be earlier than any of its movements.
        const char* champ = h.value(QStringLiteral("Mouvement")).toString() == QLatin1String("Sortie")
                                ? "DATE_SORTIE"
                                : "DATE_RENTREE";
        EXPECT_GE(a.value(QLatin1String(champ)).toDate(), h.value(QStringLiteral("Date_Mouvement")).toDate());
    }
}

// A second folder made from the same content and date must give identical records in five tables,
// so generation depends on nothing but these inputs.
TEST_F(Demo, IsTheSameEveryTime) {
    TempDir autre;
    demo::Contenu c;
    c.genre = demo::Contenu::Genre::Demo;
    c.aujourdhui = kAujourdhui;
    demo::creeDossier(autre.path(), c);
    for (const char* table :
         {"TableArticle", "TableEnCours", "TableHistorique", "TableArtImput", "TableFournisseur"})
        EXPECT_EQ(lecture::enregistrements(autre.path(), table), lecture::enregistrements(dir(), table))
            << table;
}

TEST(Volume, LargeFolderIsSoundWithItsIndexes) {
    TempDir tmp;
    demo::Contenu c;
    c.genre = demo::Contenu::Genre::Volume;
    // Exact sizes, checked below: 600 distinct article codes and 1500 history records, each naming
    // one of those articles.
    c.articles = 600;
    c.historique = 1500;
    c.aujourdhui = kAujourdhui;
    demo::creeDossier(tmp.path(), c);
    for (const auto& e : demo::verifieDossier(tmp.path()))
        EXPECT_TRUE(!e.absente && e.problemes.isEmpty())
            << e.fichier.toStdString() << e.problemes.join(';').toStdString();
    verifieReferences(tmp.path(), 600);
    const auto codes = lecture::textes(lecture::enregistrements(tmp.path(), "TableArticle"), "CODE_ARTICLE");
    EXPECT_EQ(codes.size(), 600);
    const auto histo = lecture::enregistrements(tmp.path(), "TableHistorique");
    ASSERT_EQ(histo.size(), 1500u);
    for (const auto& h : histo)
        EXPECT_TRUE(codes.contains(h.value(QStringLiteral("Code_article")).toString()));
    // History numbering starts at 1 in the first record read back.
    EXPECT_EQ(histo.front().value(QStringLiteral("HistoriqueIndex")).toLongLong(), 1);

    // The rebuilt location index serves a range as the windows use it.
    store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
    t.setFolder(tmp.path());
    t.open();
    // With the LIEU index chosen, a range from "B02" to "B02" limits the walk to that one
    // location. More than twenty records must fall in it, and every record visited must carry that
    // location.
    t.setIndexName(QStringLiteral("LIEU"));
    t.setRange({QStringLiteral("B02")}, {QStringLiteral("B02")});
    EXPECT_GT(t.recordCount(), 20);
    for (t.first(); !t.eof(); t.next())
        EXPECT_EQ(t.field(QStringLiteral("LIEU")).asString(), QStringLiteral("B02"));
}

// Large folders are written past the store, which would otherwise cut texts to their width.
TEST(Catalogue, TextsFitTheirFields) {
    const store::TableDef& art = *tables::byHandle(QStringLiteral("TableArticle"));
    // Fails on any value with more characters than the field's text width.
    auto tient = [](const store::TableDef& def, const char* champ, const QString& v) {
        const store::FieldDef* f = def.field(QString::fromLatin1(champ));
        EXPECT_LE(v.size(), f->textWidth()) << champ << ' ' << v.toStdString();
    };
    // Samples 3000 articles spread over numbers 0 to 992,669 in steps of 331, so widely varied
    // generated texts are checked without building a folder.
    for (std::int64_t n = 0; n < 3000; ++n) {
        const demo::Article a = demo::article(n * 331, 7, kAujourdhui);
        tient(art, "CODE_ARTICLE", a.code);
        tient(art, "LIEU", a.lieu);
        tient(art, "DESIGNATION", a.designation);
        tient(art, "UNITE_DEBIT", a.uniteDebit);
        tient(art, "UNIT_STOCK", a.uniteStock);
        tient(art, "REFERENCE", a.reference);
        tient(art, "MARQUE", a.marque);
        tient(art, "FOURNISSEUR", a.fournisseur);
        tient(art, "Famille", a.famille);
        tient(art, "IMPUTATION", a.imputation);
        tient(art, "JOKER", a.joker);
    }
    const store::TableDef& fou = *tables::byHandle(QStringLiteral("TableFournisseur"));
    const store::TableDef& cli = *tables::byHandle(QStringLiteral("TableClients"));
    for (const auto* liste : {&demo::fournisseurs(), &demo::clients()}) {
        // Picks the definition by comparing the list's address with demo::fournisseurs(), so each
        // list is checked against its own table.
        const store::TableDef& def = liste == &demo::fournisseurs() ? fou : cli;
        for (const auto& t : *liste) {
            tient(def, "NOM", t.nom);
            tient(def, "CODE", t.code);
            tient(def, "CONTACT", t.contact);
            tient(def, "ADRESSE", t.adresse);
            tient(def, "VILLE", t.ville);
            tient(def, "E-MAIL", t.email);
        }
    }
}

} // namespace
