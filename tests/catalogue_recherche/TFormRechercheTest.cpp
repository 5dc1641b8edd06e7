/*
 * Drives the three search dialogs as a user would, over a fresh data folder that the fixture's
 * constructor fills with five articles, three suppliers and three clients. Each test opens a
 * dialog through ouvre, which keeps it in the fixture so it stays alive for the whole test. It
 * then types into the line edits key by key with tape or remplace, and reads the grid's model
 * through resultats and the current record of the data module's tables. The fixture points
 * BRAMVALE_PROGRAM_DIR at the test folders and resets shell::etat() on construction and
 * destruction, so shared state left by one test does not reach the next. A last test builds the
 * demonstration folder instead and saves a picture of each dialog.
 */
#include "catalogue/TFormRecherche.h"
#include "catalogue/TFormRechercheClient.h"
#include "catalogue/TFormRechercheFourniss.h"

#include "core/binding/DBNavigator.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/EtatProgramme.h"
#include "tests/support/Captures.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Widgets.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::widget;

// Typed key by key; Qt Test names only ASCII keys, the others come as their text.
void tape(QWidget* w, const QString& texte) {
    // Characters below 128 go through keyClick as their Latin-1 byte. Others, such as 'é' or 'Î',
    // are sent as a click carrying only their text with Qt::Key_unknown, so the edit still
    // receives the character.
    for (const QChar c : texte) {
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Each test gets new folders, a new data module built over them and at most one open dialog; the
// scripted presenter lets tests check that no message was shown.
class Recherche : public ::testing::Test {
protected:
    Recherche() {
        // Set before any record is written or the data module is built, so everything created
        // below sees this test's program folder.
        qputenv("BRAMVALE_PROGRAM_DIR", folders.program.toLocal8Bit());
        // Clears the shared shell state, which other tests or windows may have changed; the
        // destructor clears it again.
        shell::etat() = {};
        // The codes share prefixes so each key narrows the list: 'A' matches three codes, 'AB'
        // two, 'AB2' one. 'B'400' and 'Y'2' hold a quote so the tests can show it is matched as an
        // ordinary character.
        const auto article = [this](const char* code, const char* reference, const char* designation) {
            essai::ajoute(folders.data, "TableArticle",
                          essai::article(code, {{"REFERENCE", reference}, {"DESIGNATION", designation}}));
        };
        // The reference 'X_1' holds an underscore, so the search 'x_1' also matches 'XA1' through
        // the '_' joker.
        article("AB100", "X_1", "perceuse à colonne");
        article("AB200", "XA1", "PERCEUSE SANS FIL");
        article("AC300", "Y'2", "Pince coupante");
        article("B'400", "Z9", "scie sauteuse");
        article("CB600", "W7", "Clé à molette");
        // The lowercase code 'qc1' lets the supplier test show that supplier codes are matched as
        // typed, not in capitals.
        const auto fournisseur = [this](const char* nom, const char* code, const char* ville) {
            essai::ajoute(folders.data, "TableFournisseur", {{"NOM", nom}, {"CODE", code}, {"VILLE", ville}});
        };
        // Names in capitals, as the supplier window writes them.
        fournisseur("QUINCAILLE DU CENTRE", "qc1", "Paris");
        fournisseur("OUTILLAGE SUD", "OS2", "Nîmes");
        fournisseur("QUARTZ OUTILS", "QZ3", "Lyon");
        const auto client = [this](const char* nom, const char* code, const char* ville) {
            essai::ajoute(folders.data, "TableClients", {{"NOM", nom}, {"CODE", code}, {"VILLE", ville}});
        };
        // The client 'dupont' is in lowercase, so finding it with 'DUP' shows that names match
        // whatever the case.
        client("dupont", "DUP01", "Paris");
        client("Durand", "DUR02", "Pau");
        client("Martin", "MAR03", "Paris");
        // Built only after every record is added, so the tables it opens hold them; if they fail
        // to open, the opening error is printed with the failure.
        data = std::make_unique<TDataModuleBramVale>(folders.program);
        EXPECT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
    }
    ~Recherche() override { shell::etat() = {}; }

    // Builds the dialog over the data module, moves it into dialogue so it lives until the fixture
    // is destroyed, shows it and returns it typed as D. The reference is taken before the move,
    // because d is empty afterwards.
    template <class D> D& ouvre() {
        auto d = std::make_unique<D>(*data);
        D& r = *d;
        dialogue = std::move(d);
        dialogue->show();
        return r;
    }
    // Both look children up by object name in the current dialogue, so ouvre must have been called
    // first.
    QLineEdit* edit(const char* nom) { return widget<QLineEdit>(dialogue.get(), QString::fromLatin1(nom)); }
    QTableView* grille() { return widget<QTableView>(dialogue.get(), "DBGrid1"); }
    // Goes to the page of the edit, as a click on its tab does.
    void page(int i) { widget<QTabWidget>(dialogue.get(), "PageControl")->setCurrentIndex(i); }
    // The results, by one column of the grid.
    QStringList resultats(int colonne = 0) {
        QStringList r;
        // Reads the model the grid shows at that moment, so the list reflects the last filter
        // typed; a filter that finds nothing gives an empty list.
        const QAbstractItemModel* m = grille()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, colonne).data().toString();
        return r;
    }
    // Selects the whole text and erases it with one Backspace before typing, so the dialog reacts
    // to key presses as it would for a user rather than to a setText.
    void remplace(QLineEdit* e, const QString& texte) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        tape(e, texte);
    }

    TestFolders folders;
    ScriptedPresenter presenter;
    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<TFormRecherche> dialogue;
};

TEST_F(Recherche, TypingACodeLetterByLetterNarrowsTheListAndMovesTheArticleTable) {
    ouvre<TFormRecherche>();
    EXPECT_EQ(dialogue->windowTitle(), "Chercher article");
    EXPECT_EQ(widget<QTabWidget>(dialogue.get(), "PageControl")->currentIndex(), 0);
    // Starts from the last article, so each expected position after a key shows that the dialog
    // itself moved the table.
    data->TableArticle.last();
    struct Pas {
        QString touche;
        QStringList liste;
        QString article; // where the article table is after the key
    };
    // Each step gives the key, the codes expected in the grid and the article the table must be
    // on. 'a' lists three codes and moves to the first one, AB100. '9' after 'ab2' finds nothing
    // and leaves the table on AB200. The two Backspaces go back to 'ab2', then to 'ab'.
    const std::vector<Pas> pas = {
        {"a", {"AB100", "AB200", "AC300"}, "AB100"},
        {"b", {"AB100", "AB200"}, "AB100"},
        {"2", {"AB200"}, "AB200"},
        {"9", {}, "AB200"}, // nothing found: the table stays
        {"\b", {"AB200"}, "AB200"},
        {"\b", {"AB100", "AB200"}, "AB100"},
    };
    QLineEdit* code = edit("EditCode");
    code->setFocus();
    for (const Pas& p : pas) {
        SCOPED_TRACE(p.touche.toStdString());
        if (p.touche == "\b")
            QTest::keyClick(code, Qt::Key_Backspace);
        else
            QTest::keyClicks(code, p.touche);
        EXPECT_EQ(resultats(), p.liste);
        EXPECT_EQ(data->CodeCourant(), p.article);
    }
    // The lowercase keys end as 'AB' in the edit, because article codes are typed in capitals.
    EXPECT_EQ(code->text(), "AB");
    EXPECT_TRUE(presenter.shown.empty());
}

// The texts typed are matched at the start of the column, '%' and '_' being the only jokers; a
// quote is a character like any other.
TEST_F(Recherche, ArticlePagesMatchTheBeginningWithTheirJokers) {
    struct Cas {
        int page;
        const char* edit;
        QString texte;
        QStringList codes;
    };
    // Traced cases: '_B' stands for any one character followed by B, giving AB100, AB200 and CB600
    // but not B'400. 'A%00' lets % stand for any run of characters. A lone quote finds nothing,
    // because no code starts with one. 'X_1'; DROP' simply finds nothing. 'clé' finds 'Clé à
    // molette' whatever the case.
    const std::vector<Cas> cas = {
        {0, "EditCode", "_B", {"AB100", "AB200", "CB600"}},
        {0, "EditCode", "A_3", {"AC300"}},
        {0, "EditCode", "A%00", {"AB100", "AB200", "AC300"}},
        {0, "EditCode", "%300", {"AC300"}},
        {0, "EditCode", "AB%100", {"AB100"}},
        {0, "EditCode", "B'", {"B'400"}},
        {0, "EditCode", "'", {}},
        {1, "EditReference", "x_1", {"AB100", "AB200"}},
        {1, "EditReference", "y'", {"AC300"}},
        {1, "EditReference", "X_1'; DROP", {}},
        {2, "EditDesignation", "perc", {"AB100", "AB200"}},
        {2, "EditDesignation", "PERC", {"AB100", "AB200"}},
        {2, "EditDesignation", "PeRcEuSe s", {"AB200"}},
        {2, "EditDesignation", "%COUP", {"AC300"}},
        {2, "EditDesignation", "clé", {"CB600"}},
    };
    ouvre<TFormRecherche>();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        page(c.page);
        remplace(edit(c.edit), c.texte);
        // Sorted because only which codes match is checked here, not the grid's order.
        QStringList codes = resultats();
        codes.sort();
        EXPECT_EQ(codes, c.codes);
    }
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(Recherche, AnEmptyEditListsEveryRecordInThePageOrderAndCodesAreTypedInCapitals) {
    ouvre<TFormRecherche>();
    // At opening every article, by code.
    EXPECT_EQ(resultats(), (QStringList{"AB100", "AB200", "AC300", "B'400", "CB600"}));
    page(1);
    // The 'w' typed shows as 'W' in the reference edit and finds CB600, whose reference is W7.
    remplace(edit("EditReference"), "w");
    EXPECT_EQ(edit("EditReference")->text(), "W");
    EXPECT_EQ(resultats(), QStringList{"CB600"});
    // Erasing the only character empties the filter and every record comes back. Column 1 holds
    // the references, listed in the order W7, XA1, X_1, Y'2, Z9.
    QTest::keyClick(edit("EditReference"), Qt::Key_Backspace);
    EXPECT_EQ(resultats(1), (QStringList{"W7", "XA1", "X_1", "Y'2", "Z9"}));
    // The designation page keeps what is typed.
    page(2);
    remplace(edit("EditDesignation"), "scie");
    EXPECT_EQ(edit("EditDesignation")->text(), "scie");
}

TEST_F(Recherche, TheGridAndTheNavigatorMoveTheArticleTable) {
    ouvre<TFormRecherche>();
    // Filters to the three 'A' codes first, so Last lands on AC300 rather than CB600.
    remplace(edit("EditCode"), "A");
    auto* navigateur = widget<binding::DBNavigator>(dialogue.get(), "DBNavigator1");
    EXPECT_EQ(navigateur->nombreBoutonsVisibles(), 4);
    struct Pas {
        binding::DBNavigator::Bouton bouton;
        QString article;
    };
    using N = binding::DBNavigator;
    // Starting from the three rows AB100, AB200 and AC300, the buttons Last, Prior, First and Next
    // give AC300, AB200, AB100, AB200.
    for (const Pas& p :
         {Pas{N::Last, "AC300"}, Pas{N::Prior, "AB200"}, Pas{N::First, "AB100"}, Pas{N::Next, "AB200"}}) {
        SCOPED_TRACE(N::nomBouton(p.bouton).toStdString());
        navigateur->bouton(p.bouton)->click();
        EXPECT_EQ(data->CodeCourant(), p.article);
    }
    // A click on a row, then a key in the grid.
    QTableView* g = grille();
    // Row 2 of the filtered grid is AC300. The click goes to the viewport at the row's centre,
    // because the viewport is where the view receives mouse events.
    const QRect ligne = g->visualRect(g->model()->index(2, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, ligne.center());
    EXPECT_EQ(data->CodeCourant(), "AC300");
    g->setFocus();
    // Up from row 2 goes to row 1, AB200.
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(data->CodeCourant(), "AB200");
}

// Only "Valider et fermer" answers Yes; every way out closes the query view.
TEST_F(Recherche, OnlyValiderEtFermerAccepts) {
    struct Cas {
        QString sortie;
        std::function<void(QDialog*)> ferme;
        int reponse;
    };
    // Return pressed in the code edit gives Rejected, the same as Escape and Fermer; only the
    // Valider button gives Accepted.
    const std::vector<Cas> cas = {
        {"Valider", [](QDialog* d) { d->findChild<QPushButton*>("BitBtnValider")->click(); },
         QDialog::Accepted},
        {"Fermer", [](QDialog* d) { d->findChild<QPushButton*>("BitBtnFermer")->click(); },
         QDialog::Rejected},
        {"Echap", [](QDialog* d) { QTest::keyClick(d->findChild<QLineEdit*>("EditCode"), Qt::Key_Escape); },
         QDialog::Rejected},
        {"Entree", [](QDialog* d) { QTest::keyClick(d->findChild<QLineEdit*>("EditCode"), Qt::Key_Return); },
         QDialog::Rejected},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.sortie.toStdString());
        // A new dialog for each case, run modally by exec below.
        TFormRecherche dlg(*data);
        QString article;
        // The zero timer queues this until exec's event loop is running with the dialog shown. It
        // then types 'AC', notes where the table went and closes the dialog in the case's way.
        QTimer::singleShot(0, [&] {
            auto* code = dlg.findChild<QLineEdit*>("EditCode");
            // If the edit is missing, nothing is typed and the dialog is never closed this way, so
            // the checks below fail.
            if (!code) return;
            code->setFocus();
            QTest::keyClicks(code, "AC");
            article = data->CodeCourant();
            c.ferme(&dlg);
        });
        EXPECT_EQ(dlg.exec(), c.reponse);
        EXPECT_EQ(article, "AC300");
        // The caller keeps the record chosen.
        EXPECT_EQ(data->CodeCourant(), "AC300");
        // The query behind the grid must be closed, whichever way the dialog was left.
        EXPECT_FALSE(data->QueryArticle.isOpen());
        // Puts the table back on its first record, so the next case's check on AC300 shows that
        // the dialog moved it again.
        data->TableArticle.first();
    }
}

TEST_F(Recherche, SupplierSearchMovesTheSupplierTableByName) {
    ouvre<TFormRechercheFourniss>();
    EXPECT_EQ(dialogue->windowTitle(), "Chercher fournisseur");
    const auto nom = [this] { return data->TableFournisseur.field("NOM").asString(); };
    struct Cas {
        int page;
        const char* edit;
        QString texte;
        QStringList noms;
        QString courant;
    };
    // 'qu' lists QUARTZ OUTILS, then QUINCAILLE DU CENTRE, and moves the table to the first one
    // listed. 'NÎM' finds Nîmes whatever the case of the accented letter.
    const std::vector<Cas> cas = {
        {0, "EditNom", "qu", {"QUARTZ OUTILS", "QUINCAILLE DU CENTRE"}, "QUARTZ OUTILS"},
        {0, "EditNom", "Quin", {"QUINCAILLE DU CENTRE"}, "QUINCAILLE DU CENTRE"},
        // The supplier code is matched as typed: "Q" found QZ3, "QC" nothing, so it stays there.
        {1, "EditCode", "QC", {}, "QUARTZ OUTILS"},
        {1, "EditCode", "qc", {"QUINCAILLE DU CENTRE"}, "QUINCAILLE DU CENTRE"},
        {2, "EditVille", "NÎM", {"OUTILLAGE SUD"}, "OUTILLAGE SUD"},
        {2, "EditVille", "ly", {"QUARTZ OUTILS"}, "QUARTZ OUTILS"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        page(c.page);
        remplace(edit(c.edit), c.texte);
        // The supplier edits keep the text exactly as typed, unlike the article code edit.
        EXPECT_EQ(edit(c.edit)->text(), c.texte);
        EXPECT_EQ(resultats(), c.noms);
        EXPECT_EQ(nom(), c.courant);
    }
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(Recherche, ClientSearchTypesTheCodeInCapitalsAndMovesTheClientTableByCode) {
    ouvre<TFormRechercheClient>();
    EXPECT_EQ(dialogue->windowTitle(), "Recherche client");
    const auto code = [this] { return data->TableClients.field("CODE").asString(); };
    page(1);
    // The 'du' typed becomes 'DU' and lists DUP01 and DUR02 in column 1; the table goes to the
    // first one, DUP01.
    remplace(edit("EditCode"), "du");
    EXPECT_EQ(edit("EditCode")->text(), "DU");
    EXPECT_EQ(resultats(1), (QStringList{"DUP01", "DUR02"}));
    EXPECT_EQ(code(), "DUP01");
    remplace(edit("EditCode"), "dur");
    EXPECT_EQ(code(), "DUR02");
    page(0);
    // The name 'DUP' finds the lowercase 'dupont' and stays in the edit as typed, in capitals.
    remplace(edit("EditNom"), "DUP");
    EXPECT_EQ(edit("EditNom")->text(), "DUP");
    EXPECT_EQ(resultats(), QStringList{"dupont"});
    EXPECT_EQ(code(), "DUP01");
    page(2);
    remplace(edit("EditVille"), "pa");
    // Column 2 holds the towns. 'pa' matches Paris twice and Pau; the list is sorted because order
    // is not checked.
    QStringList villes = resultats(2);
    villes.sort();
    EXPECT_EQ(villes, (QStringList{"Paris", "Paris", "Pau"}));
    EXPECT_TRUE(presenter.shown.empty());
}

// Uses its own TestFolders(false), filled by demo::creeDossier with the demonstration content, not
// the fixture's records.
TEST(RechercheDemo, ScreenshotsOverTheDemoData) {
    TestFolders folders(false);
    qputenv("BRAMVALE_PROGRAM_DIR", folders.program.toLocal8Bit());
    demo::Contenu demonstration;
    demonstration.genre = demo::Contenu::Genre::Demo;
    demo::creeDossier(folders.data, demonstration);
    ScriptedPresenter presenter;
    TDataModuleBramVale data(folders.program);
    ASSERT_TRUE(data.tablesOuvertes());
    const QString dossier = testsupport::dossierCaptures();
    // Shows the dialog and waits until it is exposed, so grab draws real pixels. It then checks
    // that the grid has rows and saves a PNG named after the class in the captures folder.
    const auto photo = [&](TFormRecherche& d, const char* nom) {
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_GT(d.findChild<QTableView*>("DBGrid1")->model()->rowCount(), 0) << nom;
        EXPECT_TRUE(d.grab().save(dossier + "/" + nom + ".png"));
    };
    {
        // Each dialog lives in its own block, so it is destroyed before the next one is built over
        // the same data module.
        TFormRecherche d(data);
        photo(d, "TFormRecherche");
    }
    {
        TFormRechercheFourniss d(data);
        photo(d, "TFormRechercheFourniss");
    }
    {
        TFormRechercheClient d(data);
        photo(d, "TFormRechercheClient");
    }
    EXPECT_TRUE(presenter.shown.empty());
}

} // namespace
