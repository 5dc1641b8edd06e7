/*
 * Shared setup for the exit-window tests. It holds the exact message texts the window shows and a
 * fixture that seeds two imputations, writes the entry mode to the options file, then opens the
 * data module, the frame and the exit window through its command. Helpers drive the code, quantity
 * and imputation fields the way a user does. The readers go back to the stored files through
 * lecture::enregistrements, so the checks see what a program opening the folder reads, not what
 * the open handles hold. Each test adds its articles and order lines before it calls ouvre.
 */
#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Aide.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/UnitOfWork.h"
#include "movements/EnregistreSortie.h"
#include "movements/TFormSortie.h"
#include "tests/datafolder/FolderReaders.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/PrintQString.h"
#include "tests/support/Saisie.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/FenetreTest.h"
#include "tests/support/VeilleUnite.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace sortie {

// The tests compare these with the presenter's texts using EXPECT_EQ, so they must match character
// for character, accents and punctuation included.
const QString kConfirmer = QStringLiteral("Confirmer la sortie de l'article");
const QString kEnCommande = QStringLiteral("Confirmer la sortie de l'article, QUI EST EN COMMANDE");
const QString kStockSecurite =
    QStringLiteral("Le stock de sécurité est atteint il est conseillé de passer cet article en commande");
// Yes to this question keeps to ordering nothing, and No asks for an order; the new-order test
// answers No and sees the dialog open.
const QString kSansQuantiteCommande =
    QStringLiteral("Le champ \"Stock de sécurité\" dans la fenêtre article est à zéro.\n"
                   " Donc: il n'était pas prévu de passer une commande, lors d'une sortie d'article.\n"
                   "\n"
                   "Cliquez sur \"Oui\" pour ne pas commander, comme prévu.\n"
                   "Cliquez sur \"Non\" pour, commander.");
// The direct-mode fault cases expect these messages in this order, the first naming the failed
// step and the second the cancelled movement followed by the store error's text.
const QString kHistoriqueNonEcrit = QStringLiteral("L'historique n'a pas été enregistré");
const QString kMouvementAnnule =
    QStringLiteral("Ce mouvement n'a pas été enregistré, le stock est inchangé.");

// Builds the information text shown for an unknown code, with the code in quotes: for example,
// absent("AB1") gives Ce code article "AB1" n'est pas dans la base de données.
inline QString absent(const QString& code) {
    return QStringLiteral("Ce code article \"") + code +
           QStringLiteral("\" n'est pas dans la base de données");
}

} // namespace sortie

// A data folder with two imputations; each test adds its articles, then opens the exit window by
// its command inside a frame, in the entry mode the options file gives.
class SortieTest : public FenetreTest<TFormSortie> {
protected:
    // Written straight into the folder before anything opens, ATELIER first and BUREAU second, so
    // every test has two imputations to pick from.
    SortieTest() {
        essai::ajoute(folders.data, "TableImputation", {{"Imputation", "ATELIER"}});
        essai::ajoute(folders.data, "TableImputation", {{"Imputation", "BUREAU"}});
    }

    // autres carries only the fields a test relies on, such as QUANTITE, STOCK_SECU, QTE_CMD or
    // NOTE, on top of what essai::article builds for the code.
    void article(const QString& code, const essai::Valeurs& autres = {}) {
        essai::ajoute(folders.data, "TableArticle", essai::article(code, autres));
    }
    // One order line of 10 from supplier F0, none received, marked "NON" by default; the tests use
    // it to mean "already on order", and lignes() then reads "P1 x10".
    void ligne(const QString& code, const QString& etat = QStringLiteral("NON")) {
        essai::ajoute(folders.data, "TableEnCours",
                      {{"Article", code},
                       {"Fournisseur", "F0"},
                       {"QteCmd", 10.0},
                       {"QteREcu", 0.0},
                       {"DateCmd", QDate(2026, 12, 1)},
                       {"Cmd_a_Envoyer", etat}});
    }
    // The tests use 0 for the incremental mode, 1 for the exact mode with questions and 2 for the
    // direct mode.
    void mode(int m) { settings::ecrire(folders.program, settings::opt::choixSaisie, QString::number(m)); }

    // The data module, the frame and the exit window through its command.
    TFormSortie& ouvre(int modeSaisie = 0) {
        // The option is written before the module and the window open, so the window starts in
        // this mode; the tests that change it later check that it is read again.
        mode(modeSaisie);
        ouvreModule();
        ouvreCadre(enregistreSortie);
        return ouvreFenetre(shell::Commande::SortiesImputation);
    }

    QLineEdit* editCode() { return enfant<QLineEdit>("EditCode"); }
    QLineEdit* editQuantite() { return enfant<QLineEdit>("EditQuantite"); }
    QComboBox* imputations() { return enfant<QComboBox>("DBLookupComboBoxImputation"); }
    QLabel* labelCode() { return enfant<QLabel>("LabelCode"); }
    QPushButton* oui() { return enfant<QPushButton>("BitBtnOui"); }

    // Types a code key by key, as the keyboard or a scanner sends it.
    void tapeCode(const QString& code) {
        editCode()->setFocus();
        editCode()->clear();
        QTest::keyClicks(editCode(), code);
    }
    // Types a quantity and leaves the field for the code field, as the Tab key would.
    void tapeQuantite(const QString& q) {
        editQuantite()->setFocus();
        // Selecting all makes the typed text replace the default "1" rather than add to it.
        editQuantite()->selectAll();
        QTest::keyClicks(editQuantite(), q);
        // Moving the focus to the code field makes the quantity field lose it, and that is when
        // the tests see the value checked: "abc" gives the error and becomes "0".
        editCode()->setFocus(Qt::TabFocusReason);
    }
    // Enters the imputation list and picks an imputation as the user does.
    void choisitImputation(const QString& imputation) {
        // An ASSERT inside a helper only returns from the helper; the failure is still recorded,
        // but the calling test goes on.
        ASSERT_TRUE(testsupport::choisitDansListe(imputations(), imputation, Qt::TabFocusReason))
            << imputation.toStdString();
    }
    // isVisibleTo asks about visibility relative to the window, so the answer does not depend on
    // how the frame is shown offscreen.
    bool labelVisible() { return labelCode()->isVisibleTo(w); }

    // The stored records, as a program opening the folder now reads them.
    std::vector<QVariantMap> fichier(const char* handle) const {
        return lecture::enregistrements(folders.data, handle);
    }
    // Reads the stored stock, not the handle's. An unknown code records a test failure and gives
    // 0, so the test still fails even if it expected 0.
    double stock(const QString& code) const {
        for (const auto& a : fichier("TableArticle"))
            if (a.value("CODE_ARTICLE").toString() == code) return a.value("QUANTITE").toDouble();
        ADD_FAILURE() << "no article " << code.toStdString();
        return 0;
    }
    std::vector<QVariantMap> historique() const { return fichier("TableHistorique"); }
    // Each pair reads Article/Imputation/ParDefaut, for example "F1/ATELIER/Non", in the file's
    // order.
    QStringList paires() const {
        QStringList r;
        for (const auto& p : fichier("TableArtImput"))
            r << p.value("Article").toString() + "/" + p.value("Imputation").toString() + "/" +
                     p.value("ParDefaut").toString();
        return r;
    }
    // Each line reads as the article and the ordered quantity; QString::number(20.0) gives "20",
    // so a line reads "P1 x20".
    QStringList lignes() const {
        QStringList r;
        for (const auto& l : fichier("TableEnCours"))
            r << l.value("Article").toString() + " x" + QString::number(l.value("QteCmd").toDouble());
        return r;
    }

};
