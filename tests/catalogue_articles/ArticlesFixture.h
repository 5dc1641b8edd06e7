#pragma once

#include "catalogue/EnregistreArticles.h"
#include "catalogue/TFenetreArticles.h"
#include "core/binding/DBNavigator.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/PrintQString.h"
#include "tests/support/Saisie.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/FenetreTest.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using testsupport::saisit;

// A data folder with a few reference rows, the options written before the data module reads
// them, the article window opened by its command inside a frame, and a scripted presenter.
class ArticlesTest : public FenetreTest<TFenetreArticles> {
protected:
    ArticlesTest() {
        const QString& d = folders.data;
        essai::ajoute(d, "TableTva", {{"TVA", 20.0}, {"Designation", "Normal"}});
        essai::ajoute(d, "TableTva", {{"TVA", 5.5}, {"Designation", "Réduit"}});
        essai::ajoute(d, "TableLieu", {{"Lieu", "L0"}, {"Designation", "Magasin"}});
        essai::ajoute(d, "TableLieu", {{"Lieu", "L1"}, {"Designation", "Atelier"}});
        essai::ajoute(d, "TableUnit", {{"Unite", "U0"}, {"Designation", "Pièce"}});
        essai::ajoute(d, "TableFamille", {{"Famille", "FAM0"}, {"Designation", "Outils"}});
        essai::ajoute(d, "TableFournisseur", {{"NOM", "F0"}, {"CODE", "C0"}});
        essai::ajoute(d, "TableImputation", {{"Imputation", "ATELIER"}});
        essai::ajoute(d, "TableImputation", {{"Imputation", "BUREAU"}});
    }

    ~ArticlesTest() override { TFenetreArticles::EchangeDonnees = {}; }

    void option(const settings::IntOption& o, int v) { settings::ecrire(folders.program, o, v); }
    void option(const settings::BoolOption& o, bool v) { settings::ecrire(folders.program, o, v); }
    void article(const QString& code, const essai::Valeurs& autres = {}) {
        essai::ajoute(folders.data, "TableArticle", essai::article(code, autres));
    }

    // The data module (options read now), the frame and the article window through its command.
    TFenetreArticles& ouvre() {
        ouvreModule();
        ouvreCadre(enregistreArticles);
        return ouvreFenetre(shell::Commande::Articles);
    }

    binding::DBNavigator* nav() { return enfant<binding::DBNavigator>("DBNavigatorArticles"); }
    bool clique(binding::DBNavigator::Bouton b) { return nav()->clique(b); }

    // Types into a bound edit as the user would, then leaves it with Enter.
    void tape(const char* nom, const QString& texte) {
        auto* e = enfant<QLineEdit>(nom);
        e->setFocus();
        e->selectAll();
        saisit(e, texte);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Fills the required fields of a new article straight into the buffer.
    void remplitObligatoires() {
        auto& t = data->TableArticle;
        t.field("LIEU").setValue("L0");
        t.field("UNITE_DEBIT").setValue("U0");
        t.field("QUANTITE").setValue(3.0);
        t.field("REFERENCE").setValue("REF-NEUF");
        t.field("FOURNISSEUR").setValue("F0");
        t.field("Famille").setValue("FAM0");
        t.field("PRIX_STANDARD").setValue(1.0);
        t.field("PRIX_PONDERE").setValue(1.0);
        t.field("STOCK_SECU").setValue(0.0);
    }
    QString code() { return data->TableArticle.field("CODE_ARTICLE").asString(); }
    store::Table::State etatTable() { return data->TableArticle.state(); }
    // The stored article read straight from the file.
    QVariant stocke(const QString& codeArticle, const QString& champ) {
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(folders.data);
        t.open();
        if (!t.findKey({codeArticle})) return {};
        return t.field(champ).value();
    }
    int nombreArticles() {
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(folders.data);
        t.open();
        return t.recordCount();
    }

};
