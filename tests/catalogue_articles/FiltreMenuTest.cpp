// The article window's filter menu: each item through its action, the filter dialogs answered by
// their controls; what the list keeps, what the label says, what comes back after the export
// window, and the refused bounds and queries.
#include "core/report/Etat.h"
#include "core/report/gui/TApercuEtat.h"
#include "history/Requetes.h"
#include "tests/catalogue_articles/ArticlesFixture.h"
#include "tests/support/DossierDemo.h"
#include "tests/support/EtatEssai.h"
#include "tests/support/Paths.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

namespace {

using testsupport::widget;

class FiltreMenu : public ArticlesTest {
protected:
    // Clears the global dialog hook. A lambda set by repond captures this fixture, so it must not
    // be left to answer dialogs after the fixture is gone.
    ~FiltreMenu() override { requetes::reponseTest = nullptr; }

    // Finds a filter-menu action by its object name, for example "MenuLieu", so a test can trigger
    // it or read its caption, shortcut or enabled state.
    QAction* item(const char* nom) { return widget<QAction>(w->menuFiltre(), QString::fromLatin1(nom)); }
    // The label that states the filter in force. Tests compare its text, and its visibility, which
    // is off when no filter is left.
    QLabel* etiquette() { return enfant<QLabel>("LabelFiltre"); }
    // The codes the article table shows now, in its order.
    QStringList codes() {
        // Collects the codes in the table's current order, so the expected lists below are in
        // filter order, not in sorted order.
        QStringList out;
        store::Table& t = data->TableArticle;
        for (t.first(); !t.eof(); t.next())
            out << t.field("CODE_ARTICLE").asString();
        // Walking the table moves its cursor, so the cursor goes back to the first record. Later
        // checks, such as "Article 1" in the window title, then do not depend on where this walk
        // ended.
        t.first();
        return out;
    }

    // The dialogs answered by their controls: what the test does with the dialog, then the button.
    void repond(std::function<void(QDialog&)> geste, const char* bouton = "BitBtnOui") {
        // Each call replaces the previous hook. The last repond before a trigger answers every
        // dialog that trigger opens, and it stays in force for later triggers until replaced.
        // geste and bouton are captured by value, and the fixture by this.
        requetes::reponseTest = [this, geste, bouton](QDialog& d) {
            // titreVu keeps the title of the last dialog that had a LabelTitre. A dialog without
            // one leaves the previous title in place.
            if (auto* titre = d.findChild<QLabel*>(QStringLiteral("LabelTitre"))) titreVu = titre->text();
            // Counts every dialog answered since the fixture was built, so a test can check how
            // many dialogs a series of triggers opened.
            ++dialogues;
            // An empty geste leaves every control at its default. For the check-box dialog that
            // default keeps the checked articles.
            if (geste) geste(d);
            // A null bouton clicks nothing. The default "BitBtnOui" confirms the dialog, and
            // annule passes "BitBtnAnnuler" instead.
            if (bouton) widget<QPushButton>(&d, QString::fromLatin1(bouton))->click();
        };
    }
    // Answers a range dialog by typing the two bounds into EditDe and EditA. The tests write "..."
    // for an open bound, and an empty lower bound shows as "..." in the label too.
    void plage(const QString& de, const QString& a) {
        repond([de, a](QDialog& d) {
            widget<QLineEdit>(&d, QStringLiteral("EditDe"))->setText(de);
            widget<QLineEdit>(&d, QStringLiteral("EditA"))->setText(a);
        });
    }
    // Answers the next dialog with its cancel button, touching no control.
    void annule() { repond({}, "BitBtnAnnuler"); }
    // Types the query into the editable combo box of the advanced-filter dialog, then confirms
    // with the default button.
    void requete(const QString& texte) {
        repond([texte](QDialog& d) {
            widget<QComboBox>(&d, QStringLiteral("ComboBoxRequete"))->setEditText(texte);
        });
    }

    // Title of the last dialog answered.
    QString titreVu;
    // Running count of dialogs answered; it is never reset within a test.
    int dialogues = 0;
};

// ---- The menu -----------------------------------------------------------------------------------

TEST_F(FiltreMenu, HoldsEveryItemInOrderAndOpensBesideItsButton) {
    // The VAT caption setting is written before the window opens. The VAT item's caption, its
    // dialog title and its label then all read "IVA".
    settings::ecrire(folders.program, settings::opt::texttva, QStringLiteral("IVA"));
    article("A001");
    ouvre();
    QStringList legendes;
    // Separators are skipped, so the list compared holds captions only. Each "&" marks the
    // accelerator letter.
    for (QAction* a : w->menuFiltre()->actions())
        if (!a->isSeparator()) legendes << a->text();
    EXPECT_EQ(legendes, (QStringList{"SANS FILTRA&GE",
                                     "&Code article...",
                                     "Référe&nce...",
                                     "&Lieu...",
                                     "&Joker",
                                     "I&mputation par défaut...",
                                     "F&ournisseur...",
                                     "&Famille...",
                                     "Ma&rque...",
                                     "&Unité d'achat...",
                                     "T&ypique...",
                                     "O&bsolète...",
                                     "&Date de création...",
                                     "Date dernière sort&ie...",
                                     "Date dernière r&entrée...",
                                     "Date d'in&ventaire...",
                                     "Stoc&k de sécurité...",
                                     "Quan&tité de commande...",
                                     "&Quantité stock...",
                                     "Quantité <= Stock &sécurité",
                                     "Prix d'ac&hat...",
                                     "&Prix pondéré...",
                                     "Prix  HT",
                                     "Pri&x standard...",
                                     "IVA...",
                                     "Subdivision...",
                                     "Coefficient...",
                                     "Unité de stock...",
                                     "FILTRE &AVANCE..."}));
    // Five of the later items carry Ctrl shortcuts: P, T, S, C and U.
    EXPECT_EQ(item("MenuPrixHT")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(item("MenuTva")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_EQ(item("MenuSubdivision")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(item("MenuCoefficient")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(item("MenuUniteStock")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));

    // The filter button pops the menu up. The menu is closed again so the triggers below run with
    // no popup open.
    enfant<QPushButton>("BitBtnFiltres")->click();
    EXPECT_TRUE(w->menuFiltre()->isVisible());
    w->menuFiltre()->close();

    // The VAT item asks with the VAT symbol.
    plage(QStringLiteral("..."), QStringLiteral("..."));
    // Both bounds are open, so nothing is narrowed, but the title and label still show the VAT
    // symbol from the setting.
    item("MenuTva")->trigger();
    EXPECT_EQ(titreVu, QStringLiteral("Filtre IVA"));
    EXPECT_EQ(etiquette()->text(), QStringLiteral("IVA : DE ... à ..."));
    // No message reached the user; if one did, the joined texts are printed with the failure.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// With the price right refused, the four price items are disabled. A non-price item such as the
// stock quantity stays enabled.
TEST_F(FiltreMenu, WithoutThePriceRightThePriceItemsAreGreyed) {
    shell::etat().droits.setRefuse(users::Droit::AdPrix, true);
    article("A001");
    ouvre();
    for (const char* nom : {"MenuPrixAchat", "MenuPrixPondere", "MenuPrixHT", "MenuPrixStandard"})
        EXPECT_FALSE(item(nom)->isEnabled()) << nom;
    EXPECT_TRUE(item("MenuQuantite")->isEnabled());
}

// ---- Ranges -------------------------------------------------------------------------------------

struct CasPlage {
    // Suffix of the generated test name, passed to gtest by the name generator of the
    // instantiation.
    const char* nom;
    // Object name of the menu item each case triggers.
    const char* item;
    // Bounds typed into the dialog's first and second fields.
    QString de, a;
    // Expected codes after filtering, in the table's order.
    QStringList codes;
    // Expected dialog title and label text.
    QString titre, etiquette;
};

// Each case builds the same four articles, applies one range through one item, and checks the
// list, title, label and window title.
class Plages : public FiltreMenu, public ::testing::WithParamInterface<CasPlage> {};

TEST_P(Plages, KeepTheRangeAndSayItInTheLabel) {
    const CasPlage& c = GetParam();
    // Four articles spread over the cases. Places are L0 and L1, brands are ZETA, ALPHA and BETA
    // (A004 has none), quantities are -5, 10, 11 and 0, and purchase prices are 10, 0, 30 and 20.
    article("A001", {{"LIEU", "L0"}, {"MARQUE", "ZETA"}, {"QUANTITE", -5.0}, {"PRIX_ACHAT", 10.0}});
    article("A002", {{"LIEU", "L1"}, {"MARQUE", "ALPHA"}, {"QUANTITE", 10.0}, {"PRIX_ACHAT", 0.0}});
    article(
        "A003",
        {{"LIEU", "L1"}, {"MARQUE", "BETA"}, {"QUANTITE", 11.0}, {"PRIX_ACHAT", 30.0}, {"COEFFICIENT", 2.0}});
    article("A004", {{"LIEU", "L0"}, {"QUANTITE", 0.0}, {"PRIX_ACHAT", 20.0}, {"SUBDIVISION", 4.0}});
    ouvre();
    plage(c.de, c.a);
    // The trigger runs the dialog through the hook installed just above.
    item(c.item)->trigger();
    EXPECT_EQ(dialogues, 1);
    EXPECT_EQ(titreVu, c.titre);
    // The order follows the filtered column. For QuantiteJusquA10 it is A001 (-5), A004 (0), A002
    // (10), and A003 (11) is left out.
    EXPECT_EQ(codes(), c.codes);
    EXPECT_EQ(etiquette()->text(), c.etiquette);
    EXPECT_TRUE(etiquette()->isVisibleTo(w));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    // The title counts the articles kept.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestion des articles: Article 1 / %1").arg(c.codes.size()));
}

// Named by nom. In Marque, ZETA lies above C and A004 has no brand, so ALPHA and BETA stay. In
// PrixAchatDe15 only 20 and 30 pass. In PrixHT only A001 (10) and A004 (5) lie within 5..10.
INSTANTIATE_TEST_SUITE_P(
    Cas, Plages,
    ::testing::Values(
        CasPlage{
            "LieuFinOuverte", "MenuLieu", "L1", "...", {"A002", "A003"}, "Filtre lieu", "Lieu : DE L1 à ..."},
        CasPlage{"CodeDebutVide",
                 "MenuCodeArticle",
                 "",
                 "A002",
                 {"A001", "A002"},
                 "Filtre code article",
                 "Code article : DE ... à A002"},
        // A column without a permanent index: it is made on demand.
        CasPlage{"Marque", "MenuMarque", "A", "C", {"A002", "A003"}, "Filtre marque", "Marque : DE A à C"},
        // The lower bound untouched: negative quantities are kept.
        CasPlage{"QuantiteJusquA10",
                 "MenuQuantite",
                 "...",
                 "10",
                 {"A001", "A004", "A002"},
                 "Filtre quantité du STOCK",
                 "Quantité : DE ... à 10"},
        CasPlage{"QuantiteDecimale",
                 "MenuQuantite",
                 "-5,5",
                 "0",
                 {"A001", "A004"},
                 "Filtre quantité du STOCK",
                 "Quantité : DE -5,5 à 0"},
        // A price starts at 0 and has no end: the money column takes both open bounds.
        CasPlage{"PrixAchatOuvert",
                 "MenuPrixAchat",
                 "...",
                 "...",
                 {"A002", "A001", "A004", "A003"},
                 "Filtre prix d'achat",
                 "Prix d'achat : DE ... à ..."},
        CasPlage{"PrixAchatDe15",
                 "MenuPrixAchat",
                 "15",
                 "...",
                 {"A004", "A003"},
                 "Filtre prix d'achat",
                 "Prix d'achat : DE 15 à ..."},
        // The price before VAT is worked out: 10, 0, 60 and 5 here.
        CasPlage{
            "PrixHT", "MenuPrixHT", "5", "10", {"A001", "A004"}, "Filtre prix HT", "Prix HT : DE 5 à 10"}),
    [](const ::testing::TestParamInfo<CasPlage>& i) { return std::string(i.param.nom); });

// A place range is applied first. The refusals below must then leave the table with no filter at
// all, not just keep the earlier one.
TEST_F(FiltreMenu, ABoundThatIsNoNumberLeavesNoFilterAtAll) {
    article("A001", {{"LIEU", "L0"}});
    article("A002", {{"LIEU", "L1"}});
    ouvre();
    plage(QStringLiteral("L1"), QStringLiteral("L1"));
    item("MenuLieu")->trigger();
    // ASSERT, because the loop would prove nothing if this first range had not applied.
    ASSERT_EQ(codes(), QStringList{"A002"});

    struct Cas {
        QString de, a, message;
    };
    // On the safety-stock item, "abc" is refused in the first field. An empty second field is
    // refused as well, even though "..." in the first field is accepted.
    for (const Cas& c :
         {Cas{"abc", "10", QStringLiteral("Erreur de saisie dans le premier champ\n(PAS DE FILTRE!!)")},
          Cas{"...", "", QStringLiteral("Erreur de saisie dans le deuxiéme champ\n(PAS DE FILTRE!!)")}}) {
        // Earlier messages are dropped so each case sees only its own error.
        presenter.shown.clear();
        plage(c.de, c.a);
        item("MenuStockSecu")->trigger();
        // Exactly one error per refusal, naming which field was wrong.
        EXPECT_EQ(presenter.texts("erreur"), QStringList{c.message});
        EXPECT_EQ(codes(), (QStringList{"A001", "A002"}));
        EXPECT_EQ(etiquette()->text(), QString());
        EXPECT_FALSE(etiquette()->isVisibleTo(w));
        // The table holds no range either, so the empty label matches an unfiltered list.
        EXPECT_FALSE(data->TableArticle.hasRange());
    }
}

// A place range is set, then four items of different kinds are cancelled in turn.
TEST_F(FiltreMenu, CancellingADialogKeepsTheFilterAndItsLabel) {
    article("A001", {{"LIEU", "L0"}, {"TYPIQUE", "True"}});
    article("A002", {{"LIEU", "L1"}, {"TYPIQUE", "False"}});
    article("A003", {{"LIEU", "L1"}, {"TYPIQUE", "True"}});
    ouvre();
    plage(QStringLiteral("L1"), QStringLiteral("L1"));
    item("MenuLieu")->trigger();
    const QStringList lieu{"A002", "A003"};
    ASSERT_EQ(codes(), lieu);
    // After each cancel, the list and the label must still show the place range.
    for (const char* nom : {"MenuQuantite", "MenuCodeArticle", "MenuTypique", "MenuDateSortie"}) {
        annule();
        item(nom)->trigger();
        EXPECT_EQ(codes(), lieu) << nom;
        EXPECT_EQ(etiquette()->text(), QStringLiteral("Lieu : DE L1 à L1")) << nom;
    }
    // One dialog for the place range plus one per cancelled item: 1 + 4 = 5.
    EXPECT_EQ(dialogues, 5);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// A001 is typical, left on 1 Feb 2026 and was created in 2025. A002 is not typical, has no exit
// date and was created in June 2026. A003 sets no TYPIQUE and left on 1 Sep 2026.
TEST_F(FiltreMenu, CheckBoxesAndDates) {
    article("A001",
            {{"TYPIQUE", "True"}, {"DATE_SORTIE", QDate(2026, 2, 1)}, {"DATE_CREATION", QDate(2025, 6, 1)}});
    article("A002", {{"TYPIQUE", "False"}, {"DATE_CREATION", QDate(2026, 6, 1)}});
    article("A003", {{"DATE_SORTIE", QDate(2026, 9, 1)}});
    ouvre();
    // "Non coché" keeps A002 alone. A003, which sets no TYPIQUE, is kept by neither choice.
    repond([](QDialog& d) { widget<QRadioButton>(&d, QStringLiteral("RadioNonCoche"))->click(); });
    item("MenuTypique")->trigger();
    EXPECT_EQ(titreVu, QStringLiteral("Filtre typique"));
    EXPECT_EQ(codes(), QStringList{"A002"});
    EXPECT_EQ(etiquette()->text(), QStringLiteral("Typique : Non coché"));
    // No gesture keeps the dialog's default choice, the checked one, which keeps A001 alone.
    repond({});
    item("MenuTypique")->trigger();
    EXPECT_EQ(codes(), QStringList{"A001"});
    EXPECT_EQ(etiquette()->text(), QStringLiteral("Typique : Coché"));

    // Installs a hook that sets both date pickers and confirms.
    const auto periode = [this](QDate d1, QDate d2) {
        repond([d1, d2](QDialog& d) {
            widget<QDateEdit>(&d, QStringLiteral("DateTimePicker1"))->setDate(d1);
            widget<QDateEdit>(&d, QStringLiteral("DateTimePicker2"))->setDate(d2);
        });
    };
    // The first quarter of 2026 holds A001's exit on 1 Feb but not A003's on 1 Sep.
    periode(QDate(2026, 1, 1), QDate(2026, 3, 31));
    item("MenuDateSortie")->trigger();
    EXPECT_EQ(codes(), QStringList{"A001"});
    EXPECT_EQ(etiquette()->text(), QStringLiteral("Date de dernière sortie : Du 01/01/2026  au  31/03/2026"));

    // Ticking CheckBoxNonDate keeps the articles with no exit date instead: A002 only, since A001
    // and A003 both have one.
    repond([](QDialog& d) { widget<QCheckBox>(&d, QStringLiteral("CheckBoxNonDate"))->click(); });
    item("MenuDateSortie")->trigger();
    EXPECT_EQ(codes(), QStringList{"A002"});
    EXPECT_EQ(etiquette()->text(), QStringLiteral("Date de dernière sortie :  [Pas daté]"));

    // The creation date every article has: no not-dated choice.
    bool nonDateVisible = true;
    // nonDateVisible is captured by reference and set while the dialog is being answered during
    // the trigger below, before the check reads it.
    repond([&](QDialog& d) {
        nonDateVisible = widget<QCheckBox>(&d, QStringLiteral("CheckBoxNonDate"))->isVisible();
        widget<QDateEdit>(&d, QStringLiteral("DateTimePicker1"))->setDate(QDate(2026, 1, 1));
        widget<QDateEdit>(&d, QStringLiteral("DateTimePicker2"))->setDate(QDate(2026, 12, 31));
    });
    item("MenuDateCreation")->trigger();
    EXPECT_FALSE(nonDateVisible);
    EXPECT_EQ(titreVu, QStringLiteral("Filtre date de création"));
    // The 2026 creation range keeps A002 (June 2026) and leaves out A001 (2025).
    EXPECT_EQ(codes(), QStringList{"A002"});
    EXPECT_EQ(etiquette()->text(), QStringLiteral("Date de création : Du 01/01/2026  au  31/12/2026"));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// ---- Record tests -------------------------------------------------------------------------------

struct CasSecurite {
    // Value written to the radioCalcul setting before the window opens.
    int mode;
    // Expected caption of the below-safety item for that mode; the label shows it without "&".
    QString legende;
    // Codes expected once the record test applies.
    QStringList codes;
};

// One case per calculation mode. The caption and the comparison both follow the mode.
class SousStockSecurite : public FiltreMenu, public ::testing::WithParamInterface<CasSecurite> {};

TEST_P(SousStockSecurite, KeepsTheArticlesToOrderByTheMode) {
    const CasSecurite& c = GetParam();
    // Written before opening, so the window reads this mode when it builds the item.
    settings::ecrire(folders.program, settings::opt::radioCalcul, c.mode);
    // All three articles have a safety stock of 5. Quantities 5, 4 and 6 separate "<=" from "<":
    // A001 passes only under "<=".
    article("A001", {{"STOCK_SECU", 5.0}, {"QUANTITE", 5.0}, {"LIEU", "L1"}});
    article("A002", {{"STOCK_SECU", 5.0}, {"QUANTITE", 4.0}, {"LIEU", "L0"}});
    article("A003", {{"STOCK_SECU", 5.0}, {"QUANTITE", 6.0}, {"LIEU", "L1"}});
    ouvre();
    // A range in force goes first.
    plage(QStringLiteral("L1"), QStringLiteral("L1"));
    item("MenuLieu")->trigger();
    ASSERT_EQ(codes(), (QStringList{"A001", "A003"}));
    QAction* a = item("MenuSousStockSecu");
    EXPECT_EQ(a->text(), c.legende);
    a->trigger();
    EXPECT_EQ(codes(), c.codes);
    // The label is the item's caption with the accelerator "&" removed.
    EXPECT_EQ(etiquette()->text(), QString(c.legende).remove(QLatin1Char('&')));
    // A range then narrows the test's list, the label telling the range only.
    plage(QStringLiteral("L0"), QStringLiteral("L0"));
    item("MenuLieu")->trigger();
    // A002 passes the test in every mode, so the L0 range gives A002 alone whichever mode is set.
    EXPECT_EQ(codes(), QStringList{"A002"});
    EXPECT_EQ(etiquette()->text(), QStringLiteral("Lieu : DE L0 à L0"));
    item("MenuSansFiltrage")->trigger();
    EXPECT_EQ(codes(), (QStringList{"A001", "A002", "A003"}));
    EXPECT_FALSE(etiquette()->isVisibleTo(w));
    // "SANS FILTRAGE" also clears the safety-stock flag on the data module, not only the list and
    // the label.
    EXPECT_FALSE(data->FiltreStockSecurite);
}

// Modes 1 and 2 compare strictly and keep A002. Mode 0 also keeps A001, whose quantity equals its
// safety stock.
INSTANTIATE_TEST_SUITE_P(Modes, SousStockSecurite,
                         ::testing::Values(CasSecurite{0, "Quantité <= Stock &sécurité", {"A001", "A002"}},
                                           CasSecurite{1, "Quantité < Stock &sécurité", {"A002"}},
                                           CasSecurite{2, "Quantité < Stock &sécurité", {"A002"}}));

TEST_F(FiltreMenu, TheAdvancedQueryFiltersRefusedItLeavesNoFilterAndNoLabel) {
    article("A001", {{"QUANTITE", 2.0}, {"LIEU", "L0"}});
    article("A002", {{"QUANTITE", 7.0}, {"LIEU", "L1"}});
    article("A003", {{"QUANTITE", 9.0}, {"LIEU", "L0"}});
    ouvre();
    // A query in the store's filter syntax, with string values in single quotes.
    const QString texte = QStringLiteral("Quantite >= 5 AND Lieu = 'L0'");
    requete(texte);
    item("MenuFiltreAvance")->trigger();
    // Only A003 has a quantity of at least 5 and sits in L0.
    EXPECT_EQ(codes(), QStringList{"A003"});
    EXPECT_EQ(etiquette()->text(), texte);
    EXPECT_TRUE(etiquette()->isVisibleTo(w));
    // The text typed is handed to the table as its filter, unchanged, and shown as the label.
    EXPECT_EQ(data->TableArticle.filter(), texte);

    // A text the store cannot read: its reason, then no filter at all.
    plage(QStringLiteral("L1"), QStringLiteral("L1"));
    item("MenuLieu")->trigger();
    requete(QStringLiteral("Quantite >= (5"));
    item("MenuFiltreAvance")->trigger();
    ASSERT_EQ(presenter.texts("erreur").size(), 1);
    // Only the start of the message is checked; the reason after it is not compared.
    EXPECT_TRUE(
        presenter.texts("erreur")[0].startsWith(QStringLiteral("Le filtre \"Quantite >= (5\" est incorrect")))
        << presenter.texts("erreur")[0].toStdString();
    EXPECT_EQ(codes(), (QStringList{"A001", "A002", "A003"}));
    EXPECT_EQ(etiquette()->text(), QString());
    EXPECT_FALSE(etiquette()->isVisibleTo(w));
    EXPECT_TRUE(data->TableArticle.filter().isEmpty());
    presenter.shown.clear();

    // An unknown field is refused the same way.
    requete(QStringLiteral("Quantitee > 1"));
    item("MenuFiltreAvance")->trigger();
    EXPECT_EQ(presenter.texts("erreur"), QStringList{QStringLiteral("Champ 'Quantitee' non trouvé.")});
    // All three articles again: the refused text left no filter behind.
    EXPECT_EQ(codes().size(), 3);
    presenter.shown.clear();

    // Cancel takes the query away and forgets its text.
    requete(texte);
    item("MenuFiltreAvance")->trigger();
    ASSERT_EQ(codes(), QStringList{"A003"});
    // Cancelling the advanced dialog while a query is in force removes the query.
    repond({}, "BitBtnAnnuler");
    item("MenuFiltreAvance")->trigger();
    EXPECT_EQ(codes().size(), 3);
    // The stored query text is cleared along with the filter.
    EXPECT_TRUE(data->TexteRequete.isEmpty());
    EXPECT_FALSE(etiquette()->isVisibleTo(w));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// ---- Back from the export window ------------------------------------------------------------------

TEST_F(FiltreMenu, TheFilterInForceComesBackAfterTheExportWindow) {
    article("A001", {{"LIEU", "L0"}, {"QUANTITE", 1.0}});
    article("A002", {{"LIEU", "L1"}, {"QUANTITE", 2.0}, {"PRIX_ACHAT", 5.0}});
    article("A003", {{"LIEU", "L1"}, {"QUANTITE", 8.0}});
    // The export button runs this hook. It drops the order link and closes the table, so after
    // each return the window must reopen the table and put back the filter and label.
    TFenetreArticles::EchangeDonnees = [this](const QString&) {
        // The exchange window leaves the table closed and unfiltered.
        data->SupprimeLienCommandeArticle();
        data->TableArticle.close();
    };
    ouvre();
    // Clicks export and checks the table is open again afterwards.
    const auto exporte = [this] {
        enfant<QPushButton>("BitBtnExport")->click();
        EXPECT_TRUE(data->TableArticle.isOpen());
    };

    plage(QStringLiteral("L1"), QStringLiteral("L1"));
    item("MenuLieu")->trigger();
    // A cancelled dialog changes nothing of what comes back.
    annule();
    item("MenuQuantite")->trigger();
    exporte();
    EXPECT_EQ(codes(), (QStringList{"A002", "A003"}));
    EXPECT_EQ(etiquette()->text(), QStringLiteral("Lieu : DE L1 à L1"));
    // The current table is linked to the article table again as its master.
    EXPECT_EQ(data->TableEnCours.master(), &data->TableArticle);

    // A record test with a range on it: both come back, the label as it was.
    requete(QStringLiteral("Quantite > 1"));
    item("MenuFiltreAvance")->trigger();
    plage(QStringLiteral("..."), QStringLiteral("5"));
    item("MenuQuantite")->trigger();
    ASSERT_EQ(codes(), QStringList{"A002"});
    exporte();
    EXPECT_EQ(codes(), QStringList{"A002"});
    EXPECT_EQ(etiquette()->text(), QStringLiteral("Quantité : DE ... à 5"));

    // The price before VAT is a record test of the window's own.
    // In place of the quantity range, beside the query.
    plage(QStringLiteral("1"), QStringLiteral("..."));
    item("MenuPrixHT")->trigger();
    ASSERT_EQ(codes(), QStringList{"A002"});
    exporte();
    EXPECT_EQ(codes(), QStringList{"A002"});
    EXPECT_EQ(etiquette()->text(), QStringLiteral("Prix HT : DE 1 à ..."));

    // After "SANS FILTRAGE" nothing comes back, and nothing is said.
    item("MenuSansFiltrage")->trigger();
    exporte();
    EXPECT_EQ(codes().size(), 3);
    EXPECT_FALSE(etiquette()->isVisibleTo(w));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// Closing the window takes every filter down, the price test included.
TEST_F(FiltreMenu, ClosingTheWindowTakesThePriceTestAway) {
    article("A001", {{"PRIX_ACHAT", 10.0}});
    article("A002", {{"PRIX_ACHAT", 30.0}});
    ouvre();
    plage(QStringLiteral("20"), QStringLiteral("..."));
    item("MenuPrixHT")->trigger();
    ASSERT_EQ(codes(), QStringList{"A002"});
    // Closes the window through the fixture.
    ferme();
    // Once the window is closed, the table's filtering is off.
    EXPECT_FALSE(data->TableArticle.filtered());
    // Turning filtering back on still shows both records, so the price-before-VAT test was
    // removed, not just switched off.
    data->TableArticle.setFiltered(true);
    EXPECT_EQ(data->TableArticle.recordCount(), 2);
    data->TableArticle.setFiltered(false);
}

// ---- The label on the printed list ----------------------------------------------------------------

class FiltreMenuDemo : public FiltreMenu {
protected:
    // Builds a demonstration folder under a temporary root from the templates next to the binary,
    // and writes it into the configuration before ouvre reads it.
    FiltreMenuDemo() {
        demoDir = racine.file(QStringLiteral("demo"));
        testsupport::creeDossierDemo(demoDir, binDir() + QStringLiteral("/templates"));
        folders.writeConfig(demoDir);
    }
    // Owns the temporary root that holds the demonstration folder for the test's lifetime.
    TempDir racine;
    QString demoDir;
};

TEST_F(FiltreMenuDemo, TheListPrintsTheFilteredArticlesUnderTheLabel) {
    ouvre();
    const QStringList tous = codes();
    // More than ten articles, so the first and last codes differ.
    ASSERT_GT(tous.size(), 10);
    const QString premier = tous.first();
    const QString dernier = tous.last();
    // A range from the first code to itself keeps only that article.
    plage(premier, premier);
    item("MenuCodeArticle")->trigger();
    ASSERT_EQ(codes(), QStringList{premier});

    // Kept alive for the rest of the test, over the same data module the window uses.
    const EtatEssai impression(*data);
    // Print choice 0, without images, then the preview button.
    w->setChoixImpression(0);
    enfant<QCheckBox>("CheckBoxImg")->setChecked(false);
    enfant<QPushButton>("BitBtnVoirImp")->click();
    // Previewing copies the label's text into FiltreFenetreArticle, which the printed pages must
    // then contain.
    EXPECT_EQ(data->FiltreFenetreArticle, QStringLiteral("Code article : DE %1 à %1").arg(premier));
    auto* apercu = w->findChild<TApercuEtat*>();
    ASSERT_NE(apercu, nullptr);
    const QString texte = apercu->pages().texte();
    EXPECT_TRUE(texte.contains(data->FiltreFenetreArticle)) << texte.toStdString();
    EXPECT_TRUE(texte.contains(premier));
    // The last code is absent, so only the filtered article was printed.
    EXPECT_FALSE(texte.contains(dernier));
    apercu->close();
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
