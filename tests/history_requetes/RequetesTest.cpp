// The query builder and the filter dialogs, offscreen: what each action appends to the query,
// the files of saved queries, and what each dialog hands over to its caller.
#include "history/Requetes.h"
#include "core/data/TDataModuleBramVale.h"
#include "history/TFormFiltreRequeteArt.h"
#include "history/TFormFiltreRequeteArtHistorique.h"
#include "history/TFormFiltreRequeteImput.h"
#include "shared/Regional.h"
#include "tests/support/PrintQString.h"
#include "tests/support/ShellTest.h"
#include "tests/support/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using testsupport::widget;

// Fixed day given to the presenter as today; the date pickers open on it and kDate is its short
// form.
const QDate kAujourdhui{2026, 12, 16};

// Fixture: a data module over the program folder, helpers for files in the data folder, and a way
// to answer a query dialog through the test hook.
class Requetes : public DossierTest {
protected:
    Requetes() {
        // Set before the data module is built, so anything reading today from the presenter sees
        // the fixed day.
        presenter.fixedToday = kAujourdhui;
        data = std::make_unique<TDataModuleBramVale>(folders.program);
    }
    ~Requetes() override {
        // The hook is cleared so that no dialog opened after this fixture is gone runs a lambda
        // that refers to its members.
        requetes::reponseTest = nullptr;
        data.reset();
    }

    // Path of a file in the data folder, where the saved query files live.
    QString fichier(const char* nom) const { return folders.data + QLatin1Char('/') + QLatin1String(nom); }
    // Writes the bytes exactly as given; an open failure stops this helper and fails the test.
    static void ecrit(const QString& chemin, const QByteArray& octets) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    // Returns the marker "<absent>" when the file cannot be opened, so a missing file is checked
    // by comparing like any content.
    static QByteArray lit(const QString& chemin) {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly)) return "<absent>";
        return f.readAll();
    }

    // The article query answered by typing a text into the result and pressing a button; what the
    // dialog showed when it opened is kept.
    bool repond(const QString& texte, const char* bouton = "BitBtnOui",
                const std::function<bool(TDataModuleBramVale&, QWidget*)>& ouvre = requetes::requeteArticle) {
        // The hook is handed the opened dialog in place of a user: it records what the dialog
        // shows, puts the text in the result combo and clicks the button.
        requetes::reponseTest = [&](QDialog& d) {
            auto* resultat = widget<QComboBox>(&d, QStringLiteral("ComboBoxRequete"));
            // Caption, opening text and opening list are read before the text is replaced, so they
            // tell what the dialog loaded by itself.
            titre = d.windowTitle();
            texteOuverture = resultat->currentText();
            listeOuverture.clear();
            for (int i = 0; i < resultat->count(); ++i)
                listeOuverture << resultat->itemText(i);
            resultat->setEditText(texte);
            // With no button name nothing is clicked; the test of Cancel expects that answer to
            // count as Cancel.
            if (bouton) widget<QPushButton>(&d, QString::fromLatin1(bouton))->click();
        };
        // The result is what the opening function returns: true on Oui, false on Annuler or no
        // answer, as the tests below expect.
        return ouvre(*data, nullptr);
    }

    std::unique_ptr<TDataModuleBramVale> data;
    // Filled by the hook at each repond: the dialog caption and the combo's current text when it
    // opened.
    QString titre, texteOuverture;
    // The combo's items when it opened, in their order.
    QStringList listeOuverture;
};

// ---- Composing ----------------------------------------------------------------------------------

enum class Variante { Article, Historique, Imputations };

// One gesture: 'C' double-click on a field, 'O' an operator button, 'V' a value typed into the
// emptied value box then double-clicked, 'D' the value box double-clicked as it stands, 'T' the
// date picker double-clicked, 'N' a click on "Pas de date", 'L' a choice of "Logique", 'E'
// "&Effacer".
struct Geste {
    // One of the letters listed above; fait fails the test on any other.
    char genre;
    // Field name, button name, radio name or text to type; left empty for gestures that take none.
    const char* argument = "";
};

// One parametrised case; nom becomes the suffix of the test's name.
struct CasComposition {
    const char* nom;
    Variante variante;
    std::vector<Geste> gestes;
    QString attendu;
};

// Builds the dialog of the variant without a parent; an unlisted value gives an empty pointer.
std::unique_ptr<TFormFiltreRequete> ouvreVariante(Variante v, TDataModuleBramVale& data) {
    switch (v) {
    case Variante::Article:
        return std::make_unique<TFormFiltreRequeteArt>(data);
    case Variante::Historique:
        return std::make_unique<TFormFiltreRequeteArtHistorique>(data);
    case Variante::Imputations:
        return std::make_unique<TFormFiltreRequeteImput>(data);
    }
    return {};
}

// Plays one gesture on the dialog through its child widgets' names. ASSERT and FAIL here return
// from fait only, so the test goes on to the next gesture and its final comparison.
void fait(QDialog& d, const Geste& g) {
    const QString arg = QString::fromUtf8(g.argument);
    switch (g.genre) {
    case 'C': {
        auto* liste = widget<QListWidget>(&d, QStringLiteral("ListBoxChamps"));
        const auto items = liste->findItems(arg, Qt::MatchExactly);
        // The field name must match exactly one item, otherwise the click would land on an unknown
        // one.
        ASSERT_EQ(items.size(), 1) << g.argument;
        // Scrolled into view first, so that the item's rectangle is inside the viewport where the
        // clicks land.
        liste->scrollToItem(items.first());
        // A click first: the view takes a double-click only on the item it was pressed on.
        const QPoint centre = liste->visualItemRect(items.first()).center();
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, centre);
        break;
    }
    case 'O':
        widget<QToolButton>(&d, arg)->click();
        break;
    case 'V': {
        auto* valeur = widget<QLineEdit>(&d, QStringLiteral("EditVariable"));
        // Emptied before typing, so only the new value is appended; 'D' skips this and appends the
        // box's current content again.
        valeur->clear();
        QTest::keyClicks(valeur, arg);
        QTest::mouseDClick(valeur, Qt::LeftButton);
        break;
    }
    case 'D':
        QTest::mouseDClick(widget<QLineEdit>(&d, QStringLiteral("EditVariable")), Qt::LeftButton);
        break;
    case 'T':
        // Double-clicking the picker appends its date, quoted, in short format.
        QTest::mouseDClick(widget<QDateEdit>(&d, QStringLiteral("DateTimePickerVariable")), Qt::LeftButton);
        break;
    case 'N':
        // Each click on "Pas de date" appends " NULL ", ticking and unticking alike.
        widget<QCheckBox>(&d, QStringLiteral("CheckBoxPasDeDate"))->click();
        break;
    case 'L':
        widget<QRadioButton>(&d, arg)->click();
        break;
    case 'E':
        widget<QPushButton>(&d, QStringLiteral("BitBtnEffacer"))->click();
        break;
    default:
        FAIL() << "geste inconnu " << g.genre;
    }
}

class Composition : public Requetes, public ::testing::WithParamInterface<CasComposition> {};

// Shows the variant, plays every gesture, then expects the built text both from texteRequete and
// in the result combo, with no message raised.
TEST_P(Composition, AppendsEachGestureToTheEndOfTheText) {
    const CasComposition& c = GetParam();
    auto d = ouvreVariante(c.variante, *data);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    for (const Geste& g : c.gestes)
        fait(*d, g);
    EXPECT_EQ(d->texteRequete(), c.attendu);
    EXPECT_EQ(widget<QComboBox>(d.get(), QStringLiteral("ComboBoxRequete"))->currentText(), c.attendu);
    EXPECT_TRUE(presenter.shown.empty());
}

// The fixed day as the date picker is expected to write it.
const QString kDate = QStringLiteral("16/12/2026");

// Worked cases: two fields with no operator are joined bare and the value is quoted after the text
// field; an operator adds a space on each side, so adjacent ones show two spaces; Lieu, Reference
// and ParDefaut values go to capitals while Designation and Imputation keep their case;
// Subdivision is quoted, Prix_Achat is not and keeps its comma; 'D' doubles 'ABC'; Effacer empties
// what came before. The last argument names each instance after its nom.
INSTANTIATE_TEST_SUITE_P(
    Cas, Composition,
    ::testing::Values(CasComposition{"ExempleDeLAide",
                                     Variante::Article,
                                     {{'C', "Quantite"},
                                      {'O', "SpeedButtonSupEgal"},
                                      {'V', "5"},
                                      {'O', "SpeedButtonEt"},
                                      {'C', "Lieu"},
                                      {'O', "SpeedButtonEgal"},
                                      {'V', "a12"}},
                                     QStringLiteral("Quantite >= 5 AND Lieu = 'A12'")},
                      CasComposition{"UnTexteApresUnNombreEstEntreGuillemets",
                                     Variante::Article,
                                     {{'C', "Quantite"}, {'C', "Designation"}, {'V', "vis"}},
                                     QStringLiteral("QuantiteDesignation'vis'")},
                      CasComposition{"UnTexteGardeSaCasse",
                                     Variante::Article,
                                     {{'C', "Designation"}, {'O', "SpeedButtonEgal"}, {'V', "Vis M6"}},
                                     QStringLiteral("Designation = 'Vis M6'")},
                      CasComposition{"LaValeurResteDansLaBoite",
                                     Variante::Article,
                                     {{'C', "Famille"}, {'O', "SpeedButtonEgal"}, {'V', "abc"}, {'D'}},
                                     QStringLiteral("Famille = 'ABC''ABC'")},
                      CasComposition{"SubdivisionEstEntreGuillemets",
                                     Variante::Article,
                                     {{'C', "Subdivision"}, {'O', "SpeedButtonInf"}, {'V', "2"}},
                                     QStringLiteral("Subdivision < '2'")},
                      CasComposition{"UneDateAuFormatCourt",
                                     Variante::Article,
                                     {{'C', "Date_sortie"}, {'O', "SpeedButtonInfEgal"}, {'T'}},
                                     QStringLiteral("Date_sortie <= '") + kDate + QLatin1Char('\'')},
                      CasComposition{"PasDeDateCocheeEtDecochee",
                                     Variante::Article,
                                     {{'C', "Date_rentree"}, {'O', "SpeedButtonEgal"}, {'N'}, {'N'}},
                                     QStringLiteral("Date_rentree =  NULL  NULL ")},
                      CasComposition{"Logique",
                                     Variante::Article,
                                     {{'C', "Typique"},
                                      {'O', "SpeedButtonEgal"},
                                      {'L', "RadioLogiqueCoche"},
                                      {'O', "SpeedButtonOu"},
                                      {'C', "Obsolete"},
                                      {'O', "SpeedButtonDiff"},
                                      {'L', "RadioLogiqueNonCoche"}},
                                     QStringLiteral("Typique = 'True' OR Obsolete <> 'False'")},
                      CasComposition{"LesNeufOperateurs",
                                     Variante::Article,
                                     {{'O', "SpeedButtonEgal"},
                                      {'O', "SpeedButtonInf"},
                                      {'O', "SpeedButtonSup"},
                                      {'O', "SpeedButtonDiff"},
                                      {'O', "SpeedButtonInfEgal"},
                                      {'O', "SpeedButtonSupEgal"},
                                      {'O', "SpeedButtonPas"},
                                      {'O', "SpeedButtonEt"},
                                      {'O', "SpeedButtonOu"}},
                                     QStringLiteral(" =  <  >  <>  <=  >=  NOT  AND  OR ")},
                      CasComposition{"EffacerVideLeTexte",
                                     Variante::Article,
                                     {{'C', "Lieu"}, {'O', "SpeedButtonEgal"}, {'E'}, {'C', "Quantite"}},
                                     QStringLiteral("Quantite")},
                      CasComposition{"HistoriqueReferenceEnCapitales",
                                     Variante::Historique,
                                     {{'C', "Reference"}, {'O', "SpeedButtonEgal"}, {'V', "ab-1"}},
                                     QStringLiteral("Reference = 'AB-1'")},
                      CasComposition{"HistoriquePrixAchatSansGuillemets",
                                     Variante::Historique,
                                     {{'C', "Prix_Achat"}, {'O', "SpeedButtonSup"}, {'V', "12,5"}},
                                     QStringLiteral("Prix_Achat > 12,5")},
                      CasComposition{"HistoriqueDateMouvement",
                                     Variante::Historique,
                                     {{'C', "Date_mouvement"}, {'O', "SpeedButtonSupEgal"}, {'T'}},
                                     QStringLiteral("Date_mouvement >= '") + kDate + QLatin1Char('\'')},
                      CasComposition{"PairesParDefautGardeLesCapitales",
                                     Variante::Imputations,
                                     {{'C', "Article"},
                                      {'O', "SpeedButtonEgal"},
                                      {'V', "a1"},
                                      {'O', "SpeedButtonEt"},
                                      {'C', "ParDefaut"},
                                      {'O', "SpeedButtonEgal"},
                                      {'V', "oui"}},
                                     QStringLiteral("Article = 'A1' AND ParDefaut = 'OUI'")},
                      CasComposition{"PairesImputationNormale",
                                     Variante::Imputations,
                                     {{'C', "Imputation"}, {'O', "SpeedButtonEgal"}, {'V', "Atelier"}},
                                     QStringLiteral("Imputation = 'Atelier'")}),
    [](const ::testing::TestParamInfo<CasComposition>& i) { return std::string(i.param.nom); });

// The field's kind shows one of the three inputs; "Pas de date" hides the picker while ticked.
TEST_F(Requetes, TheFieldKindChoosesTheInputOfTheArticleQuery) {
    // Only the value box shows at opening and the text starts empty; each field kind then switches
    // the visible input.
    TFormFiltreRequeteArt d(*data);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* valeur = widget<QLineEdit>(&d, QStringLiteral("EditVariable"));
    auto* date = widget<QGroupBox>(&d, QStringLiteral("GroupBoxDate"));
    auto* picker = widget<QDateEdit>(&d, QStringLiteral("DateTimePickerVariable"));
    auto* logique = widget<QGroupBox>(&d, QStringLiteral("RadioGroupLogique"));
    // Visibility of the value box, the date group and the logic group, in that order.
    const auto visibles = [&] {
        return std::vector<bool>{valeur->isVisible(), date->isVisible(), logique->isVisible()};
    };
    EXPECT_EQ(visibles(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(d.texteRequete(), QString());
    fait(d, {'C', "Date_creation"});
    EXPECT_EQ(visibles(), (std::vector<bool>{false, true, false}));
    // Choosing a date field sets the picker to the fixed today.
    EXPECT_EQ(picker->date(), kAujourdhui);
    // Ticked hides the picker, unticked shows it again.
    fait(d, {'N'});
    EXPECT_FALSE(picker->isVisible());
    fait(d, {'N'});
    EXPECT_TRUE(picker->isVisible());
    fait(d, {'C', "Obsolete"});
    EXPECT_EQ(visibles(), (std::vector<bool>{false, false, true}));
    fait(d, {'C', "Prix_HT"});
    EXPECT_EQ(visibles(), (std::vector<bool>{true, false, false}));
    // A price field puts the builder in number mode, which leaves values unquoted.
    EXPECT_TRUE(d.modeNombre());
    fait(d, {'C', "Marque"});
    EXPECT_FALSE(d.modeNombre());
    // Marque leaves number mode and puts values in capitals.
    EXPECT_TRUE(d.modeMajuscules());
}

// Checks caption, number of fields, first and last field names, absent close button, cancel
// tooltip, and that only the pair query lacks the date group.
TEST_F(Requetes, EachVariantHasItsCaptionItsFieldsAndNoCloseBox) {
    struct Cas {
        Variante v;
        QString titre;
        int champs;
        QString premier, dernier;
    };
    // 27, 17 and 3 fields; the article and history lists both start with Code_Article.
    for (const Cas& c : {Cas{Variante::Article, QStringLiteral("Requête article"), 27,
                             QStringLiteral("Code_Article"), QStringLiteral("Unit_Stock")},
                         Cas{Variante::Historique, QStringLiteral("Requête historique"), 17,
                             QStringLiteral("Code_Article"), QStringLiteral("Reference")},
                         Cas{Variante::Imputations, QStringLiteral("Requête imputations"), 3,
                             QStringLiteral("Article"), QStringLiteral("ParDefaut")}}) {
        auto d = ouvreVariante(c.v, *data);
        EXPECT_EQ(d->windowTitle(), c.titre);
        auto* liste = widget<QListWidget>(d.get(), QStringLiteral("ListBoxChamps"));
        ASSERT_EQ(liste->count(), c.champs) << c.titre.toStdString();
        EXPECT_EQ(liste->item(0)->text(), c.premier);
        EXPECT_EQ(liste->item(c.champs - 1)->text(), c.dernier);
        // The caption bar offers no close button, so the dialog is left only by its own buttons.
        EXPECT_FALSE(d->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(widget<QPushButton>(d.get(), QStringLiteral("BitBtnAnnuler"))->toolTip(),
                  QStringLiteral("Annule la requête et supprime le filtre"));
        // The pair query has only the value box.
        EXPECT_EQ(d->findChild<QGroupBox*>(QStringLiteral("GroupBoxDate")) != nullptr,
                  c.v != Variante::Imputations);
    }
}

// ---- Saved queries ------------------------------------------------------------------------------

TEST_F(Requetes, AnIdenticalQueryIsNotAddedOneMoreSpaceIsAndAnEmptyTextOnce) {
    // Saved queries of the article dialog: when a text is added to FReqArt.txt, and in which byte
    // form.
    const QString f = fichier("FReqArt.txt");
    // Three CRLF lines; 'lieu' and 'Lieu' differ only in case and both stay.
    const QByteArray depart = "lieu = 'a'\r\nLieu = 'B'\r\nQuantite > 5\r\n";
    ecrit(f, depart);

    // A text already in the file leaves it byte for byte unchanged, yet becomes the query; the
    // combo opened on the file's lines in order with an empty edit text.
    ASSERT_TRUE(repond(QStringLiteral("Quantite > 5")));
    EXPECT_EQ(titre, QStringLiteral("Requête article"));
    EXPECT_EQ(texteOuverture, QString());
    EXPECT_EQ(listeOuverture, (QStringList{"lieu = 'a'", "Lieu = 'B'", "Quantite > 5"}));
    EXPECT_EQ(data->TexteRequete, QStringLiteral("Quantite > 5"));
    EXPECT_EQ(lit(f), depart);

    // One more space makes a new text; it is not appended at the end but lands before "Quantite >
    // 5".
    ASSERT_TRUE(repond(QStringLiteral("Quantite >  5")));
    EXPECT_EQ(lit(f), QByteArray("lieu = 'a'\r\nLieu = 'B'\r\nQuantite >  5\r\nQuantite > 5\r\n"));

    // An empty answer empties the query text and adds one empty line at the head of the file; a
    // second empty answer adds none.
    ASSERT_TRUE(repond(QString()));
    EXPECT_EQ(data->TexteRequete, QString());
    const QByteArray avecVide = "\r\nlieu = 'a'\r\nLieu = 'B'\r\nQuantite >  5\r\nQuantite > 5\r\n";
    EXPECT_EQ(lit(f), avecVide);
    ASSERT_TRUE(repond(QString()));
    EXPECT_EQ(lit(f), avecVide);
    // The empty entry plus the four saved texts.
    EXPECT_EQ(listeOuverture.size(), 5);

    // Written in the code page of the files, the list showing it back.
    ASSERT_TRUE(repond(QStringLiteral("Designation = 'Clé'")));
    // The é is written as a single byte, not in its two-byte UTF-8 form.
    EXPECT_TRUE(lit(f).contains("\r\nDesignation = 'Cl\xE9'\r\n"));
    // Opened again only to read its list, then cancelled, which returns false; the saved line
    // shows back with its é.
    ASSERT_FALSE(repond(QString(), "BitBtnAnnuler"));
    EXPECT_TRUE(listeOuverture.contains(QStringLiteral("Designation = 'Clé'")));
    EXPECT_TRUE(presenter.shown.empty());
}

// Cancel and no answer alike return false and change neither the query text nor the file, and the
// history file is never created.
TEST_F(Requetes, CancelLeavesTheListTheFileAndTheQueryText) {
    const QString f = fichier("FReqArt.txt");
    ecrit(f, "Lieu = 'B'\r\n");
    // Set beforehand, so that an unchanged value proves Cancel did not touch it.
    data->TexteRequete = QStringLiteral("Lieu = 'B'");
    EXPECT_FALSE(repond(QStringLiteral("Quantite < 0"), "BitBtnAnnuler"));
    // No button at all answers Cancel too.
    EXPECT_FALSE(repond(QStringLiteral("Quantite < 0"), nullptr));
    EXPECT_EQ(data->TexteRequete, QStringLiteral("Lieu = 'B'"));
    EXPECT_EQ(lit(f), QByteArray("Lieu = 'B'\r\n"));
    EXPECT_EQ(lit(fichier("FReqHist.txt")), QByteArray("<absent>"));
}

// Each variant keeps its own file; a missing one is no error, the first Yes writes it.
TEST_F(Requetes, EachVariantWritesItsOwnFile) {
    // Each variant opens its own caption and writes its own file, created by the first Oui.
    struct Cas {
        std::function<bool(TDataModuleBramVale&, QWidget*)> ouvre;
        const char* fichier;
        QString titre;
    };
    const std::vector<Cas> cas{
        {requetes::requeteArticle, "FReqArt.txt", QStringLiteral("Requête article")},
        {requetes::requeteHistorique, "FReqHist.txt", QStringLiteral("Requête historique")},
        {requetes::requeteImputations, "FReqImp.txt", QStringLiteral("Requête imputations")}};
    for (const Cas& c : cas) {
        // The file name is put in the text so that each file's content tells which variant wrote
        // it.
        const QString texte = QStringLiteral("Lieu = '%1'").arg(QLatin1String(c.fichier));
        ASSERT_TRUE(repond(texte, "BitBtnOui", c.ouvre));
        EXPECT_EQ(titre, c.titre);
        // No file before the first use, so the combo opens empty and no error is raised.
        EXPECT_TRUE(listeOuverture.isEmpty());
        EXPECT_EQ(data->TexteRequete, texte);
        // The file holds exactly the text as Latin-1 bytes followed by CRLF.
        EXPECT_EQ(lit(fichier(c.fichier)), texte.toLatin1() + "\r\n");
    }
    EXPECT_TRUE(presenter.shown.empty());
}

// A folder made at the file's path so that reading it fails.
TEST_F(Requetes, AFileThatCannotBeReadIsToldAndKeptTheQueryStillHandedOver) {
    const QString f = fichier("FReqArt.txt");
    ASSERT_TRUE(QDir().mkpath(f));
    ASSERT_TRUE(repond(QStringLiteral("Quantite > 1")));
    // One error message, naming the path in quotes.
    EXPECT_EQ(presenter.texts("erreur"),
              QStringList{QStringLiteral("Impossible de lire le fichier \"%1\".").arg(f)});
    EXPECT_TRUE(listeOuverture.isEmpty());
    // The answer is still handed over though the list could not be loaded.
    EXPECT_EQ(data->TexteRequete, QStringLiteral("Quantite > 1"));
    // Not replaced by a file of one line: what it holds is not lost.
    EXPECT_TRUE(QFileInfo(f).isDir());
}

// Reading succeeds but writing fails, and the query is still handed over with one error message.
TEST_F(Requetes, AFileThatCannotBeWrittenIsToldAndTheQueryStillHandedOver) {
    const QString f = fichier("FReqHist.txt");
    ecrit(f, "Lieu = 'B'\r\n");
    // The hook swaps the file for a folder after the dialog has read it and before Oui, so only
    // the write hits the folder.
    requetes::reponseTest = [&](QDialog& d) {
        widget<QComboBox>(&d, QStringLiteral("ComboBoxRequete"))->setEditText(QStringLiteral("Quantite > 2"));
        // Another program put a folder in the file's place meanwhile.
        QFile::remove(f);
        QDir().mkpath(f);
        widget<QPushButton>(&d, QStringLiteral("BitBtnOui"))->click();
    };
    EXPECT_TRUE(requetes::requeteHistorique(*data, nullptr));
    EXPECT_EQ(data->TexteRequete, QStringLiteral("Quantite > 2"));
    ASSERT_EQ(presenter.texts("erreur").size(), 1);
    // Only the start is compared; the message may carry more after the quoted path.
    EXPECT_TRUE(presenter.texts("erreur")[0].startsWith(
        QStringLiteral("Impossible d'écrire le fichier \"%1\"").arg(f)))
        << presenter.texts("erreur")[0].toStdString();
}

// ---- Range, yes/no and date dialogs ---------------------------------------------------------------

TEST_F(Requetes, TheRangeDialogHandsOverBothTextsAsTyped) {
    // Range dialog: what it shows at opening and what it stores in the data module on each button.
    QString vuTitre, vuLegende;
    QStringList bornes;
    // Installs a hook that records the caption, label and opening bounds, lets saisie edit the two
    // boxes, then clicks the named button; saisie and bouton are copied into the hook.
    const auto repondPar = [&](std::function<void(QLineEdit*, QLineEdit*)> saisie, const char* bouton) {
        requetes::reponseTest = [&, saisie, bouton](QDialog& d) {
            vuLegende = d.windowTitle();
            vuTitre = widget<QLabel>(&d, QStringLiteral("LabelTitre"))->text();
            auto* de = widget<QLineEdit>(&d, QStringLiteral("EditDe"));
            auto* a = widget<QLineEdit>(&d, QStringLiteral("EditA"));
            bornes = {de->text(), a->text()};
            saisie(de, a);
            widget<QPushButton>(&d, QString::fromLatin1(bouton))->click();
        };
        // The title given here goes to the label; the caption stays "Filtre".
        return requetes::filtreTexte(*data, QStringLiteral("Filtre lieu"), nullptr);
    };
    // Left as opened, both boxes hold "..." and are stored as is.
    EXPECT_TRUE(repondPar([](QLineEdit*, QLineEdit*) {}, "BitBtnOui"));
    EXPECT_EQ(vuLegende, QStringLiteral("Filtre"));
    EXPECT_EQ(vuTitre, QStringLiteral("Filtre lieu"));
    EXPECT_EQ(bornes, (QStringList{"...", "..."}));
    EXPECT_EQ(data->PremierTexteFiltre, QStringLiteral("..."));
    EXPECT_EQ(data->DernierTexteFiltre, QStringLiteral("..."));

    EXPECT_TRUE(repondPar(
        [](QLineEdit* de, QLineEdit* a) {
            de->setText(QStringLiteral("A1"));
            // An emptied box is stored as an empty string, not brought back to "...".
            a->clear();
        },
        "BitBtnOui"));
    EXPECT_EQ(data->PremierTexteFiltre, QStringLiteral("A1"));
    EXPECT_EQ(data->DernierTexteFiltre, QString());
    // Each opening starts from "..." again; Cancel stores nothing.
    EXPECT_FALSE(
        repondPar([](QLineEdit* de, QLineEdit*) { de->setText(QStringLiteral("Z")); }, "BitBtnAnnuler"));
    EXPECT_EQ(bornes, (QStringList{"...", "..."}));
    EXPECT_EQ(data->PremierTexteFiltre, QStringLiteral("A1"));
    EXPECT_EQ(data->DernierTexteFiltre, QString());
}

// Yes/no dialog: starts on Coche and hands the selection over on Oui and on Annuler alike.
TEST_F(Requetes, TheYesNoDialogStartsOnCocheAndHandsEveryChangeOver) {
    bool cocheAOuverture = false, choixAOuverture = false;
    const auto repondPar = [&](const char* radio, const char* bouton) {
        requetes::reponseTest = [&, radio, bouton](QDialog& d) {
            EXPECT_EQ(widget<QLabel>(&d, QStringLiteral("LabelTitre"))->text(),
                      QStringLiteral("Filtre typique"));
            widget<QGroupBox>(&d, QStringLiteral("RadioGroupChoix"));
            cocheAOuverture = widget<QRadioButton>(&d, QStringLiteral("RadioCoche"))->isChecked();
            // Read while the dialog is open: it is already true though set false beforehand, so
            // opening sets the choice to match the Coche default.
            choixAOuverture = data->ChoixCoche;
            if (radio) widget<QRadioButton>(&d, QString::fromLatin1(radio))->click();
            if (bouton) widget<QPushButton>(&d, QString::fromLatin1(bouton))->click();
        };
        return requetes::filtreCoche(*data, QStringLiteral("Filtre typique"), nullptr);
    };
    data->ChoixCoche = false;
    EXPECT_TRUE(repondPar(nullptr, "BitBtnOui"));
    EXPECT_TRUE(cocheAOuverture);
    EXPECT_TRUE(choixAOuverture);
    EXPECT_TRUE(data->ChoixCoche);

    // Choosing RadioNonCoche then Oui stores false.
    EXPECT_TRUE(repondPar("RadioNonCoche", "BitBtnOui"));
    EXPECT_FALSE(data->ChoixCoche);
    // The choice follows the selection even when the dialog is cancelled.
    EXPECT_FALSE(repondPar("RadioNonCoche", "BitBtnAnnuler"));
    EXPECT_TRUE(cocheAOuverture);
    EXPECT_FALSE(data->ChoixCoche);
}

TEST_F(Requetes, TheDateDialogHandsOverTheDatesAsPickedOrTheNotDatedSwitch) {
    struct Vu {
        QDate d1, d2;
        bool nonDateVisible = false;
    } vu;
    // Installs a hook that checks the label, records both pickers and whether the not-dated box
    // shows, plays the gesture, then clicks the button.
    const auto repondPar = [&](std::function<void(QDialog&)> geste, bool avecNonDate, const char* bouton) {
        requetes::reponseTest = [&, geste, bouton](QDialog& d) {
            EXPECT_EQ(widget<QLabel>(&d, QStringLiteral("LabelTitre"))->text(),
                      QStringLiteral("Filtre dates"));
            vu.d1 = widget<QDateEdit>(&d, QStringLiteral("DateTimePicker1"))->date();
            vu.d2 = widget<QDateEdit>(&d, QStringLiteral("DateTimePicker2"))->date();
            vu.nonDateVisible = widget<QCheckBox>(&d, QStringLiteral("CheckBoxNonDate"))->isVisible();
            geste(d);
            widget<QPushButton>(&d, QString::fromLatin1(bouton))->click();
        };
        // avecNonDate decides whether the not-dated box is offered.
        return requetes::filtreDate(*data, QStringLiteral("Filtre dates"), avecNonDate, nullptr);
    };
    const QDate mars{2026, 3, 1}, janvier{2026, 1, 15};
    // The first date later than the second: both go over as picked.
    EXPECT_TRUE(repondPar(
        [&](QDialog& d) {
            widget<QDateEdit>(&d, QStringLiteral("DateTimePicker1"))->setDate(mars);
            widget<QDateEdit>(&d, QStringLiteral("DateTimePicker2"))->setDate(janvier);
        },
        true, "BitBtnOui"));
    // Both pickers open on the fixed today.
    EXPECT_EQ(vu.d1, kAujourdhui);
    EXPECT_EQ(vu.d2, kAujourdhui);
    EXPECT_TRUE(vu.nonDateVisible);
    EXPECT_FALSE(data->NonDate);
    // No reordering: the later date stays first, as picked.
    EXPECT_EQ(data->DateDebut, mars);
    EXPECT_EQ(data->DateFin, janvier);

    // Not dated: the switch on, the dates of the previous use kept; the pickers go while ticked.
    EXPECT_TRUE(repondPar(
        [](QDialog& d) {
            auto* coche = widget<QCheckBox>(&d, QStringLiteral("CheckBoxNonDate"));
            auto* p1 = widget<QDateEdit>(&d, QStringLiteral("DateTimePicker1"));
            coche->click();
            EXPECT_FALSE(p1->isVisible());
            coche->click();
            EXPECT_TRUE(p1->isVisible());
            // Three clicks leave the box ticked, and the date picked while ticked is not stored:
            // DateDebut stays on the first date below.
            coche->click();
            p1->setDate(QDate(2020, 1, 1));
        },
        true, "BitBtnOui"));
    EXPECT_TRUE(data->NonDate);
    EXPECT_EQ(data->DateDebut, mars);
    EXPECT_EQ(data->DateFin, janvier);

    // Cancel changes nothing; without the not-dated choice the box is not shown.
    EXPECT_FALSE(repondPar(
        [](QDialog& d) {
            // Cancelled, nothing is stored: NonDate stays true and DateDebut stays on the March
            // date.
            widget<QDateEdit>(&d, QStringLiteral("DateTimePicker1"))->setDate(QDate(2020, 1, 1));
        },
        false, "BitBtnAnnuler"));
    EXPECT_FALSE(vu.nonDateVisible);
    EXPECT_TRUE(data->NonDate);
    EXPECT_EQ(data->DateDebut, mars);
    // Oui without the not-dated choice clears NonDate, and the pickers, opened on today again,
    // store today.
    EXPECT_TRUE(repondPar([](QDialog&) {}, false, "BitBtnOui"));
    EXPECT_FALSE(data->NonDate);
    EXPECT_EQ(data->DateDebut, kAujourdhui);
}

// The help button of each dialog opens exactly one link ending in its page.
TEST_F(Requetes, EachDialogOpensItsHelpPage) {
    const std::vector<std::pair<std::function<bool(TDataModuleBramVale&, QWidget*)>, QString>> cas{
        {requetes::requeteArticle, QStringLiteral("html/Requete.htm")},
        {requetes::requeteImputations, QStringLiteral("html/Requete.htm")},
        {[](TDataModuleBramVale& d, QWidget* p) {
             return requetes::filtreTexte(d, QStringLiteral("Filtre"), p);
         },
         QStringLiteral("html/FiltreTextChiff.htm")},
        {[](TDataModuleBramVale& d, QWidget* p) {
             return requetes::filtreCoche(d, QStringLiteral("Filtre"), p);
         },
         QStringLiteral("html/filtrecoche.htm")},
        {[](TDataModuleBramVale& d, QWidget* p) {
             return requetes::filtreDate(d, QStringLiteral("Filtre"), true, p);
         },
         QStringLiteral("html/filtredate.htm")}};
    // The hook only clicks Aide and gives no answer, so every opening returns false.
    requetes::reponseTest = [](QDialog& d) {
        widget<QPushButton>(&d, QStringLiteral("BitBtnAide"))->click();
    };
    for (const auto& [ouvre, page] : cas) {
        // urls gathers the links opened; cleared so each case counts only its own.
        urls.clear();
        EXPECT_FALSE(ouvre(*data, nullptr));
        ASSERT_EQ(urls.size(), 1u) << page.toStdString();
        EXPECT_TRUE(urls[0].toString().endsWith(page)) << urls[0].toString().toStdString();
    }
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
