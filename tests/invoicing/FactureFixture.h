/*
 * Shared setup for the invoice tests. A fixture writes two clients, two articles and the invoice
 * template into the data folder, and its helpers add invoices, lines, order lines and option files
 * before anything opens. ouvre() then creates the data module and report object once and opens the
 * invoice window through its command inside a frame. Further helpers click the window's buttons
 * and drive its modal dialogs through queued timers. Readers reopen the stored files to show what
 * actually landed on disk, and the message constants are compared with what the presenter
 * received.
 */
#pragma once

#include "core/appearance/TDBColorGrid.h"
#include "core/binding/DBNavigator.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/reportsource/SourceBramvale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/settings/RecordFiles.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "invoicing/EnregistreFacture.h"
#include "invoicing/TFormChercheClient.h"
#include "invoicing/TFormChercheFacture.h"
#include "invoicing/TFormChoixArticles.h"
#include "invoicing/TFormFacture.h"
#include "rules/Facturation.h"
#include "tests/datafolder/FolderReaders.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/EtatEssai.h"
#include "tests/support/FenetreTest.h"
#include "tests/support/Paths.h"
#include "tests/support/PrintQString.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace facture {

// Exact texts of the program's messages, compared character for character with the presenter's
// output. The spelling must stay as the program writes it.
const QString kErreurChoix = QStringLiteral("Une erreur est apparue lors du choix d'un article");
const QString kNumeroExistant = QStringLiteral("Le numéro de facture existe déja.");
const QString kNonValable = QStringLiteral("Le numéro de facture n'est pas valable");
const QString kEffacerLigne = QStringLiteral("Etes-vous sûr de vouloir effacer cette ligne de la facture");
const QString kEffacerFacture = QStringLiteral("Etes-vous sûr de vouloir effacer cette facture");
const QString kReintegrer = QStringLiteral("Souhaitez-vous réintegrer la quantité dans le stock ?");
// The embedded newlines are part of the comparison.
const QString kDernierNumero =
    QStringLiteral("Après ce message Bramvale vous proposera de rentrer votre dernier numéro de facture\n"
                   "afin d'avoir des numéros qui se suivent.\n"
                   "Pour information:\n"
                   " ce numéro est mémorisé dans le fichier\n"
                   "\"bramvale.opt\" qui est un fichier \"ini\" à la section [DernierNumFacture] et la clef\n"
                   "Numero= , il suffit d'y inscrire une valeur juste après le signe égal.");
const QString kHistoriqueNonEcrit = QStringLiteral("L'historique n'a pas été enregistré");
const QString kStockSecurite =
    QStringLiteral("Le stock de sécurité est atteint il est conseillé de passer cet article en commande");

// One invoice line as the file holds it.
struct Ligne {
    QString reference;
    double qte = 0;
    double prix = 0;
    double tva = 0;
    // The defaulted == compares all four fields, with the doubles compared exactly, so a price
    // typed as "4,50" must be stored as 4.5.
    bool operator==(const Ligne&) const = default;
};
// On failure, gtest prints a line like "B2 x1 @4.5 5.5%" instead of raw bytes.
inline void PrintTo(const Ligne& l, std::ostream* os) {
    *os << l.reference.toStdString() << " x" << l.qte << " @" << l.prix << " " << l.tva << "%";
}

// Spaces of any kind as plain spaces: the currency format uses narrow no-break ones.
inline QString plat(QString s) {
    // QChar::isSpace is true for Unicode space separators, tabs and newlines. So "1 234,50 €"
    // written with U+202F compares equal to the same text written with plain spaces.
    for (QChar& c : s)
        if (c.isSpace()) c = QLatin1Char(' ');
    return s;
}

} // namespace facture

// Two clients, DUPONT SA (C1) and MARTIN (C2); two articles, A1 "Foret 6" at 12.50 before VAT, 20 %,
// ten in stock, and B2 "Douille 10" at 4.00, 5.5 %, five in stock; the shipped invoice template.
// Each test adds its invoices, then opens the invoice window by its command inside a frame, with
// the program's report object.
class FactureTest : public FenetreTest<TFormFacture> {
protected:
    // Everything is written straight into the folder's files before any module opens. The template
    // is copied from the built program's templates directory.
    FactureTest() {
        const QString& d = folders.data;
        essai::ajoute(d, "TableClients",
                      {{"NOM", "DUPONT SA"},
                       {"CODE", "C1"},
                       {"ADRESSE", "3 RUE DU PORT"},
                       {"CODEPOSTAL", "21000"},
                       {"VILLE", "DIJON"},
                       {"PAYS", "FRANCE"}});
        essai::ajoute(d, "TableClients", {{"NOM", "MARTIN"}, {"CODE", "C2"}, {"VILLE", "BEAUNE"}});
        article("A1", {{"DESIGNATION", "Foret 6"}, {"QUANTITE", 10.0}, {"PRIX_ACHAT", 12.5}, {"TVA", 20.0}});
        article("B2", {{"DESIGNATION", "Douille 10"}, {"QUANTITE", 5.0}, {"PRIX_ACHAT", 4.0}, {"TVA", 5.5}});
        QFile::copy(binDir() + QStringLiteral("/templates/facture.frf"), d + QStringLiteral("/facture.frf"));
    }
    // ferme() runs first. The report object, which was built from *data, is released before the
    // data module.
    ~FactureTest() override {
        ferme();
        etat.reset();
        cadre.reset();
        data.reset();
    }

    void article(const QString& code, const essai::Valeurs& autres = {}) {
        essai::ajoute(folders.data, "TableArticle", essai::article(code, autres));
    }
    // Defaults to an unpaid invoice with no discount. No sale date or mention is written.
    void facture(int numero, const QString& code, const QString& nom,
                 const QString& mode = QStringLiteral("Impayées"), double remise = 0) {
        essai::ajoute(folders.data, "TableFactures",
                      {{"NumFacture", numero},
                       {"Client", nom},
                       {"CodeClient", code},
                       {"DateEmission", QDate(2026, 12, 1)},
                       {"ModePayement", mode},
                       {"Remise", remise}});
    }
    // The designation is "Désignation de " followed by the reference, the text the print test
    // looks for in the PDF.
    void ligne(int numero, const QString& reference, double qte, double prix, double tva) {
        essai::ajoute(folders.data, "TableDetFactures",
                      {{"NumFacture", numero},
                       {"Reference", reference},
                       {"Designation", "Désignation de " + reference},
                       {"Qte", qte},
                       {"PrixHT", prix},
                       {"Tva", tva}});
    }
    // An order line for supplier F0, with its ordered and received quantities and Cmd_a_Envoyer
    // set to "NON".
    void ligneCommande(const QString& code, double commandee, double recue) {
        essai::ajoute(folders.data, "TableEnCours",
                      {{"Article", code},
                       {"Fournisseur", "F0"},
                       {"QteCmd", commandee},
                       {"QteREcu", recue},
                       {"DateCmd", QDate(2026, 12, 1)},
                       {"Cmd_a_Envoyer", "NON"}});
    }
    void dernierNumero(int n) { settings::ecrire(folders.program, settings::opt::dernierNumFacture, n); }
    int dernierNumero() const { return settings::lire(folders.program, settings::opt::dernierNumFacture); }
    // Rewrites the whole admin.opt as Latin-1 with CRLF line ends. For example, "F-", 1000 and
    // "/A" make invoice 101 display as F-1101/A. A failed open ends only this helper.
    void numerotation(const QString& prefixe, int plus, const QString& suffixe) {
        QFile f(folders.program + QStringLiteral("/admin.opt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[Facture]\r\nprefixe=%1\r\nValeurPlus=%2\r\nsuffixe=%3\r\n")
                    .arg(prefixe)
                    .arg(plus)
                    .arg(suffixe)
                    .toLatin1());
    }

    // The data module, the frame, the report object and the window through its command.
    TFormFacture& ouvre() {
        // The module and the report object are made on the first call only, and the frame
        // likewise. The window itself is opened through its command on every call.
        if (!data) {
            ouvreModule();
            etat = std::make_unique<EtatEssai>(*data);
        }
        if (!cadre) ouvreCadre(enregistreFacture);
        TFormFacture& f = ouvreFenetre(shell::Commande::SortiesFacture);
        laisseFaire();
        return f;
    }

    QPushButton* bouton(const char* nom) { return enfant<QPushButton>(nom); }
    // QAbstractButton::click does nothing on a disabled button, so the check makes such a click
    // fail with the button's name.
    void clique(const char* nom) {
        QPushButton* b = bouton(nom);
        ASSERT_TRUE(b->isEnabled()) << nom;
        b->click();
        laisseFaire();
    }
    QString texte(const char* label) { return enfant<QLabel>(label)->text(); }
    TDBColorGrid* grilleFactures() { return enfant<TDBColorGrid>("RxDBGridFacture"); }
    TDBColorGrid* grilleLignes() { return enfant<TDBColorGrid>("RxDBGridDetail"); }
    // Reads the display text of column c for each row of the grid's model, top to bottom.
    QStringList colonne(TDBColorGrid* g, int c) {
        QStringList l;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            l << g->model()->index(r, c).data().toString();
        return l;
    }
    QStringList numerosAffiches() { return colonne(grilleFactures(), 0); }

    void choisitFacture(int numero) {
        ASSERT_TRUE(data->TableFactures.locate(QStringLiteral("NumFacture"), {numero})) << numero;
        laisseFaire();
    }

    // Runs `pendant` on the modal dialog of type D once it shows, while `action` opens it.
    template <class D>
    bool avecDialogue(const std::function<void(D*)>& pendant, const std::function<void()>& action) {
        bool vu = false;
        QTimer::singleShot(0, [&] {
            auto* dialogue = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!dialogue) {
                ADD_FAILURE() << "no modal " << D::staticMetaObject.className();
                // A modal of another type is closed, so that action can return.
                if (QWidget* autre = QApplication::activeModalWidget()) autre->close();
                return;
            }
            vu = true;
            // A missing widget ends pendant early, but the dialog is still closed below, so the
            // modal loop ends.
            try {
                pendant(dialogue);
            } catch (const testsupport::MissingWidget&) {
            }
            // pendant may already have closed the dialog, for example by validating it.
            if (dialogue->isVisible()) dialogue->close();
        });
        action();
        laisseFaire();
        // True only when a modal of type D was found and handed to pendant.
        return vu;
    }
    // Picks an article by its code in the line dialog, types a quantity and a price, validates.
    static void ajouteLigne(TFormChoixArticles* d, const QString& code, const QString& quantite,
                            const QString& prix = QString()) {
        auto* recherche = testsupport::widget<QLineEdit>(d, QStringLiteral("EditColorArticle"));
        recherche->setFocus();
        // The search field is cleared and the quantity selected, so each typed value replaces the
        // old one. The price field is not cleared, and an empty prix types nothing into it.
        recherche->clear();
        QTest::keyClicks(recherche, code);
        auto* qte = testsupport::widget<QLineEdit>(d, QStringLiteral("EditColorQte"));
        qte->setFocus();
        qte->selectAll();
        QTest::keyClicks(qte, quantite);
        auto* autre = testsupport::widget<QLineEdit>(d, QStringLiteral("EditColorAutrePrixHT"));
        autre->setFocus();
        QTest::keyClicks(autre, prix);
        testsupport::widget<QPushButton>(d, QStringLiteral("BitBtnValider"))->click();
    }

    // The stored records, as a program opening the folder now reads them.
    std::vector<QVariantMap> fichier(const char* handle) const {
        // Read from the files, not through the open module, so only what has been written to disk
        // is seen.
        return lecture::enregistrements(folders.data, handle);
    }
    double stock(const QString& code) const {
        const QVariantMap a =
            essai::fiche(folders.data, "TableArticle", QStringLiteral("CODE_ARTICLE"), code);
        EXPECT_FALSE(a.isEmpty()) << "no article " << code.toStdString();
        // For an unknown code the expectation fails, and the empty map's QUANTITE converts to 0.0.
        return a.value("QUANTITE").toDouble();
    }
    std::vector<facture::Ligne> lignes(int numero) const {
        std::vector<facture::Ligne> r;
        // Lines are kept in file order, which is the order the vector comparisons in the tests
        // expect.
        for (const auto& l : fichier("TableDetFactures"))
            if (l.value("NumFacture").toInt() == numero)
                r.push_back({l.value("Reference").toString(), l.value("Qte").toDouble(),
                             l.value("PrixHT").toDouble(), l.value("Tva").toDouble()});
        return r;
    }
    QList<int> factures() const {
        QList<int> r;
        for (const auto& f : fichier("TableFactures"))
            r << f.value("NumFacture").toInt();
        std::sort(r.begin(), r.end());
        return r;
    }
    QVariantMap factureNumero(int numero) const {
        for (const auto& f : fichier("TableFactures"))
            if (f.value("NumFacture").toInt() == numero) return f;
        // An empty map when no invoice has that number.
        return {};
    }
    std::vector<QVariantMap> historique() const { return fichier("TableHistorique"); }

    // Report object made by ouvre() from the data module and released in the destructor before it.
    std::unique_ptr<EtatEssai> etat;
};
