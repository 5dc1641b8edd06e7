/*
 * Seeds a data folder for the reception window tests with supporting tables, two suppliers, two
 * recommendations, four articles and their order lines, with the label choice set to none. It then
 * opens the data module, the frame and the window through the reception command, in that order,
 * each only when missing. Helpers drive the window: they type a quantity, answer the confirmation,
 * pick a supplier and walk the grid with the navigator. Fichiers reads the same folder through
 * freshly opened Tables, apart from the data module, so assertions see what reached the files.
 * Ligne, Mouvement and EntreeListe are value records compared with a defaulted ==. Their PrintTo
 * overloads let gtest print them when a comparison fails.
 */
#pragma once

#include "core/binding/DBNavigator.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "core/shell/ReglesActivation.h"
#include "movements/EnregistreArrivage.h"
#include "movements/TFormArrivage.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/PrintQString.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/FenetreTest.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace arrivage {

// Message texts the tests compare with what the scripted presenter was shown.
inline const QString kSoldee =
    QStringLiteral("La quantité commandée est bien reçue, cette commande est soldée.");
inline const QString kEnAttente = QStringLiteral("La commande non soldée est toujours en attente.");
inline const QString kNonEnregistre = QStringLiteral("Ce mouvement n'a pas été enregistré");
inline const QString kQuestion = QStringLiteral("Confirmer pour enregistrer la rentrée de l'article.\n\n");
inline const QDate kAujourdhui{2026, 12, 16};

// An order line as the file holds it.
struct Ligne {
    // etat holds the Cmd_a_Envoyer column as text: "NON" for a sent line, "OUI" for a line still
    // to send, as the seeding uses them.
    QString article, fournisseur, etat;
    double commande = 0, recu = 0;
    QDate dateRecu;
    bool operator==(const Ligne&) const = default;
};
// Declared in the record's namespace, so gtest finds it by argument-dependent lookup when printing
// a failed comparison.
inline void PrintTo(const Ligne& l, std::ostream* os) {
    *os << l.article.toStdString() << " " << l.fournisseur.toStdString() << " " << l.etat.toStdString() << " "
        << l.commande << "/" << l.recu << " " << l.dateRecu.toString(Qt::ISODate).toStdString();
}

struct Mouvement {
    QString article, mouvement, imputation;
    double quantite = 0;
    bool operator==(const Mouvement&) const = default;
};
inline void PrintTo(const Mouvement& m, std::ostream* os) {
    *os << m.article.toStdString() << " " << m.mouvement.toStdString() << " " << m.quantite << " \""
        << m.imputation.toStdString() << "\"";
}

// One row of the label list: the article, its label count (QteEtiq) and its recommendation text
// (ReCom).
struct EntreeListe {
    QString article;
    int nombre = 0;
    QString recommandation;
    bool operator==(const EntreeListe&) const = default;
};
inline void PrintTo(const EntreeListe& e, std::ostream* os) {
    *os << e.article.toStdString() << " x" << e.nombre << " \"" << e.recommandation.toStdString() << "\"";
}

// What the files of a data folder hold, read as another program would.
class Fichiers {
public:
    explicit Fichiers(QString dossier) : dossier_(std::move(dossier)) {}

    // Each call builds and opens a new Table on the folder, owned by the returned pointer. Every
    // read therefore reflects the file at that moment, not a cursor kept from before.
    std::unique_ptr<store::Table> table(const char* handle) const {
        auto t = std::make_unique<store::Table>(*tables::byHandle(QString::fromLatin1(handle)));
        t->setFolder(dossier_);
        t->open();
        return t;
    }
    // Gives an empty QVariant when the code is not found. stock() then turns it into 0, the same
    // as a real stock of zero, so use article() to tell the two apart.
    QVariant article(const QString& code, const char* champ) const {
        auto t = table("TableArticle");
        if (!t->findKey({code})) return {};
        return t->field(QString::fromLatin1(champ)).value();
    }
    double stock(const QString& code) const { return article(code, "QUANTITE").toDouble(); }
    // Lines in the file's order, read from first to eof.
    std::vector<Ligne> lignes() const {
        auto t = table("TableEnCours");
        std::vector<Ligne> r;
        for (t->first(); !t->eof(); t->next())
            r.push_back({t->field("Article").asString(), t->field("Fournisseur").asString(),
                         t->field("Cmd_a_Envoyer").asString(), t->field("QteCmd").asFloat(),
                         t->field("QteREcu").asFloat(), t->field("DateRecu").asDate()});
        return r;
    }
    // The first line for that article, or nullopt when there is none.
    std::optional<Ligne> ligne(const QString& code) const {
        for (const Ligne& l : lignes())
            if (l.article == code) return l;
        return std::nullopt;
    }
    std::vector<Mouvement> historique() const {
        auto t = table("TableHistorique");
        std::vector<Mouvement> r;
        for (t->first(); !t->eof(); t->next())
            r.push_back({t->field("Code_article").asString(), t->field("Mouvement").asString(),
                         t->field("Imputation").asString(), t->field("Quantite").asFloat()});
        return r;
    }
    std::vector<EntreeListe> listeEtiquettes() const {
        auto t = table("TableListEtiq");
        std::vector<EntreeListe> r;
        for (t->first(); !t->eof(); t->next())
            r.push_back({t->field("ARTICLE").asString(), static_cast<int>(t->field("QteEtiq").asInteger()),
                         t->field("ReCom").asString()});
        return r;
    }
    // Each pairing as "article/imputation", in file order.
    QStringList paires() const {
        auto t = table("TableArtImput");
        QStringList r;
        for (t->first(); !t->eof(); t->next())
            r << t->field("Article").asString() + QLatin1Char('/') + t->field("Imputation").asString();
        return r;
    }

private:
    QString dossier_;
};

// Four articles of two suppliers: three lines sent and waiting, one still to send; the label
// choice "Pas d'étiquette" unless a test asks for labels.
class ArrivageTest : public FenetreTest<TFormArrivage> {
protected:
    // fichiers can use folders.data here because the base class, and its folder, is built before
    // this member. The order lines are: A100 with 10 ordered and 4 received, B200 with 3 and 0,
    // C300 with 8 and 0. All three are "NON", so they are sent and waiting. D400 is "OUI", so it
    // is still to send.
    ArrivageTest() : fichiers(folders.data) {
        const QString& d = folders.data;
        essai::ajoute(d, "TableTva", {{"TVA", 20.0}, {"Designation", "Normal"}});
        essai::ajoute(d, "TableLieu", {{"Lieu", "L0"}, {"Designation", "Magasin"}});
        essai::ajoute(d, "TableUnit", {{"Unite", "U0"}, {"Designation", "Pièce"}});
        essai::ajoute(d, "TableFamille", {{"Famille", "FAM0"}, {"Designation", "Outils"}});
        essai::ajoute(d, "TableFournisseur", {{"NOM", "OUTILLAGE SUD"}, {"CODE", "C1"}});
        essai::ajoute(d, "TableFournisseur", {{"NOM", "QUINCAILLE"}, {"CODE", "C2"}});
        essai::ajoute(d, "TableRecommandation", {{"Recommandation", "Fragile"}});
        essai::ajoute(d, "TableRecommandation", {{"Recommandation", "Stocker au sec"}});
        article("A100", {{"QUANTITE", 20.0},
                         {"PRIX_PONDERE", 2.0},
                         {"PRIX_ACHAT", 3.0},
                         {"REFERENCE", "VIS-M6-20"},
                         {"DESIGNATION", "Vis tête hexagonale M6x20"},
                         {"FOURNISSEUR", "OUTILLAGE SUD"}});
        article("B200", {{"QUANTITE", 5.0}, {"REFERENCE", "FORET-8"}, {"FOURNISSEUR", "QUINCAILLE"}});
        article("C300", {{"QUANTITE", 0.0}, {"REFERENCE", "CLE-13"}, {"FOURNISSEUR", "QUINCAILLE"}});
        // No QUANTITE is given, so D400's stock is whatever essai::article fills in by default.
        article("D400", {{"REFERENCE", "GANT-L"}, {"FOURNISSEUR", "OUTILLAGE SUD"}});
        ligne("A100", "OUTILLAGE SUD", 10, 4);
        ligne("B200", "QUINCAILLE", 3, 0);
        ligne("C300", "QUINCAILLE", 8, 0);
        ligne("D400", "OUTILLAGE SUD", 5, 0, "OUI");
        choixEtiquettes(TFormArrivage::SansEtiquette);
    }

    void article(const QString& code, const essai::Valeurs& autres = {}) {
        essai::ajoute(folders.data, "TableArticle", essai::article(code, autres));
    }
    void ligne(const QString& code, const QString& fournisseur, double commande, double recu,
               const QString& etat = QStringLiteral("NON")) {
        essai::ajoute(folders.data, "TableEnCours",
                      {{"Article", code},
                       {"Fournisseur", fournisseur},
                       {"QteCmd", commande},
                       {"QteREcu", recu},
                       {"DateCmd", QDate(2026, 12, 1)},
                       {"Cmd_a_Envoyer", etat}});
    }
    // The label choice is a program setting, so it goes into the program folder, not the data
    // folder.
    void choixEtiquettes(int choix) {
        settings::ecrire(folders.program, settings::opt::valeurCocheEtiq, choix);
    }

    // The data module, the frame and the window through its command, as the main window opens it.
    TFormArrivage& ouvre() {
        // Each step is taken only when missing, so calling ouvre() again reuses the module and the
        // frame.
        if (!data) ouvreModule();
        // A module that still fails to open stops the test with an exception, not with a null
        // dereference later.
        if (!data) throw testsupport::MissingWidget("no data module");
        // The frame gets enregistreArrivage, so the reception command can open the window.
        if (!cadre) ouvreCadre(enregistreArrivage);
        return ouvreFenetre(shell::Commande::Reception);
    }

    QPushButton* bouton(const char* nom) { return enfant<QPushButton>(nom); }
    QLineEdit* quantite() { return enfant<QLineEdit>("EditQuantite"); }
    QLineEdit* recherche() { return enfant<QLineEdit>("EditRecherche"); }
    QString reference() { return enfant<QLabel>("LabelReference")->text(); }
    QListWidget* fournisseurs() { return enfant<QListWidget>("ListBoxFournisseurs"); }
    // Supplier names in the order the list shows them.
    QStringList listeFournisseurs() {
        QStringList r;
        for (int i = 0; i < fournisseurs()->count(); ++i)
            r << fournisseurs()->item(i)->text();
        return r;
    }
    void choisitFournisseur(const QString& nom) {
        const auto trouves = fournisseurs()->findItems(nom, Qt::MatchExactly);
        // A fatal assertion in a void helper returns only from the helper; the calling test goes
        // on, and the failure is still recorded.
        ASSERT_FALSE(trouves.isEmpty()) << nom.toStdString();
        fournisseurs()->setCurrentItem(trouves.first());
    }
    // The codes of the lines the grid shows, in its order.
    QStringList grille() {
        // Reads each record by index instead of moving the cursor, so the grid's current line
        // stays where it was.
        QStringList r;
        store::Table& c = data->TableEnCours;
        for (int i = 0; i < c.recordCount(); ++i)
            r << c.recordValuesAt(i)[static_cast<size_t>(c.field("Article").index())].toString();
        return r;
    }
    // The grid's current line, moved as the user does with the navigator.
    void vaSur(const QString& code) {
        // Starts from the first line and clicks Next until the code is current. It stops with a
        // failure at eof when the code is not in the grid.
        auto* nav = enfant<binding::DBNavigator>("DBNavigator1");
        ASSERT_TRUE(nav->clique(binding::DBNavigator::First));
        while (data->TableEnCours.field("Article").asString() != code) {
            ASSERT_FALSE(data->TableEnCours.eof()) << code.toStdString();
            ASSERT_TRUE(nav->clique(binding::DBNavigator::Next)) << code.toStdString();
        }
    }
    QString ligneCourante() { return data->TableEnCours.field("Article").asString(); }
    void choisit(const char* radio) { enfant<QRadioButton>(radio)->click(); }
    // A quantity typed, then "Oui" and the answer to its question.
    void recoit(const QString& q, bool oui = true) {
        quantite()->setText(q);
        // The answer is queued before the click, because the question is asked inside the click's
        // handler.
        presenter.expectQuestion(oui);
        bouton("BitBtnOui")->click();
    }

    // Reads the files the tests check against, built on the same data folder as the window's
    // module.
    Fichiers fichiers;
};

} // namespace arrivage
