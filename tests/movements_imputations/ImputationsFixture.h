/*
 * Declares the fixture shared by the imputation window tests, together with the message texts
 * those tests expect. Each test starts from a data folder seeded with the report templates.
 * Helpers write imputations, articles and article–imputation pairs straight into its table files,
 * and read them back later to check what reached disk. The data module, report object and frame
 * are built lazily on first need, and the windows then open through the frame's commands. Guarded
 * pointers track the open windows, and the destructor takes everything down in reverse order.
 */
#pragma once

#include "catalogue/EnregistreArticles.h"
#include "core/appearance/TDBColorGrid.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/report/Etat.h"
#include "core/report/gui/TApercuEtat.h"
#include "core/reportsource/SourceBramvale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "movements/EnregistreImputations.h"
#include "movements/TFormEtatsImputation.h"
#include "movements/TFormImputation.h"
#include "tests/datafolder/FolderReaders.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/EtatEssai.h"
#include "tests/support/Paths.h"
#include "tests/support/PrintQString.h"
#include "tests/support/Requetes.h"
#include "tests/support/Saisie.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ShellTest.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace imputations {

// Assertions compare these texts whole, so any change to the program's wording must be copied
// here.
const QString kQuestion = QStringLiteral("Voulez-vous réellement SUPPRIMER !! cette imputation");
const QString kEnRelation = QStringLiteral("Cette imputation est en relation avec un, ou des articles\n"
                                           "Supprimer cette ou ces relations, depuis la fenêtre \"Etats des "
                                           "stocks par imputation\"");
const QString kNonSupprimee = QStringLiteral("L'imputation n'a pu être supprimée");
const QString kNonCorrigee =
    QStringLiteral("L'imputation par défaut n'a pas été corrigée dans la \"Gestion des articles\"");
// Text of the filter label when no query is applied.
const QString kSansFiltre = QStringLiteral("[Pas de filtre]");

} // namespace imputations

// A fresh data folder holding the shipped templates; the data module with the program's report
// object, and the frame in which the commands of the two windows (and of the article window)
// open them.
class ImputationsTest : public DossierTest {
protected:
    ImputationsTest() {
        // Copies every .frf from the binary's templates folder into the data folder so that
        // reports find their layouts. QFile::copy leaves an existing target untouched.
        const QDir fournis(binDir() + QStringLiteral("/templates"));
        for (const QString& f : fournis.entryList({QStringLiteral("*.frf")}, QDir::Files))
            QFile::copy(fournis.filePath(f), folders.data + QLatin1Char('/') + f);
    }

    ~ImputationsTest() override {
        if (cadre) {
            // Subwindows are closed and their events processed while the frame and data module
            // still exist, so their close handlers run against live objects.
            cadre->zone->closeAllSubWindows();
            laisseFaire();
        }
        // The desk is cleared before the frame goes, and the frame before the report object and
        // data module, which is the reverse of the order in donnees().
        shell::setBureau(nullptr);
        cadre.reset();
        laisseFaire();
        etat.reset();
        data.reset();
        // Resets the scripted answer so that a later test does not inherit this one's.
        requetes::reponseTest = {};
    }

    // The query dialog, each time it opens, answered by its controls: the text typed then Yes, or
    // Cancel.
    void requete(const std::optional<QString>& texte) {
        // The lambda keeps its own copy of the text, so every opening of the dialog gets the same
        // answer until requete is called again.
        requetes::reponseTest = [texte](QDialog& d) {
            EXPECT_TRUE(testsupport::repondRequete(d, texte)) << "the query dialog lacks its controls";
        };
    }

    void imputation(const QString& code, const QString& designation = {}) {
        // Writes to the folder's file directly, not through the data module's table handles.
        essai::ajoute(folders.data, "TableImputation", {{"Imputation", code}, {"Designation", designation}});
    }
    void article(const QString& code, const essai::Valeurs& autres = {}) {
        essai::ajoute(folders.data, "TableArticle", essai::article(code, autres));
    }
    void paire(const QString& article, const QString& imputation, bool parDefaut = false) {
        // The default flag is stored as the text "Oui" or "Non", which paires() reads back
        // unchanged.
        essai::ajoute(folders.data, "TableArtImput",
                      {{"Article", article},
                       {"Imputation", imputation},
                       {"ParDefaut", parDefaut ? QStringLiteral("Oui") : QStringLiteral("Non")}});
    }

    // The data module, its report object and the frame with the commands, once.
    TDataModuleBramVale& donnees() {
        // Built once per test, and later calls return the same module. EXPECT rather than ASSERT
        // reports a failed opening but lets setup carry on.
        if (!data) {
            data = std::make_unique<TDataModuleBramVale>(folders.program);
            EXPECT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
            etat = std::make_unique<EtatEssai>(*data);
            cadre = std::make_unique<CadreEssai>();
            EXPECT_TRUE(cadre->montre());
            // Registration comes after the frame exists, and cadre->ouvre relies on it to open the
            // windows by command.
            enregistreImputations(*data);
            enregistreArticles(*data);
        }
        return *data;
    }

    TFormImputation& ouvreImputations() {
        donnees();
        // The QPointer turns null once the window is closed and deleted, which tests check after
        // closing.
        imputations_ = cadre->ouvre<TFormImputation>(shell::Commande::Imputations);
        return *imputations_;
    }
    TFormEtatsImputation& ouvreEtats() {
        donnees();
        etats_ = cadre->ouvre<TFormEtatsImputation>(shell::Commande::EtatsStocks);
        return *etats_;
    }
    // Makes the window the active one of the frame, as a click on it does.
    void active(QWidget* fenetre) {
        auto* sous = qobject_cast<QMdiSubWindow*>(fenetre->parentWidget());
        // A failed ASSERT only returns from this helper, so the calling test goes on.
        ASSERT_NE(sous, nullptr);
        cadre->zone->setActiveSubWindow(sous);
        QCoreApplication::processEvents();
    }

    template <class T> T* dans(QWidget* fenetre, const char* nom) {
        return testsupport::widget<T>(fenetre, QString::fromLatin1(nom));
    }
    // Needs ouvreEtats() to have run first. Controls are looked up by object name inside that
    // window.
    template <class T> T* etats(const char* nom) { return dans<T>(etats_, nom); }
    QPushButton* bouton(const char* nom) { return etats<QPushButton>(nom); }
    binding::DBNavigator* navigateurEtats() { return etats<binding::DBNavigator>("DBNavigator1"); }
    QLabel* labelFiltre() { return etats<QLabel>("LabelFiltre"); }

    // The pairs as a program opening the folder now reads them: "article/imputation/default".
    QStringList paires() const {
        QStringList r;
        for (const auto& p : lecture::enregistrements(folders.data, "TableArtImput"))
            r << p.value("Article").toString() + "/" + p.value("Imputation").toString() + "/" +
                     p.value("ParDefaut").toString();
        // Sorting makes comparisons independent of file order, for example "A1/ATELIER/Oui" sorts
        // before "A1/BUREAU/Non".
        r.sort();
        return r;
    }
    QStringList imputationsFichier() const {
        QStringList r;
        for (const auto& p : lecture::enregistrements(folders.data, "TableImputation"))
            r << p.value("Imputation").toString();
        r.sort();
        return r;
    }
    QString imputationDeLArticle(const QString& code) const {
        for (const auto& a : lecture::enregistrements(folders.data, "TableArticle"))
            if (a.value("CODE_ARTICLE").toString() == code) return a.value("IMPUTATION").toString();
        ADD_FAILURE() << "no article " << code.toStdString();
        return {};
    }

    // Moves the shared pairs to a pair, as a click on its row does.
    void surPaire(const QString& article, const QString& imputation) {
        // Uses data directly, so donnees() must already have run. Locating moves the module's
        // shared handle, which the grid and the article table follow.
        ASSERT_TRUE(data->TableArtImput.locate(QStringLiteral("Article;Imputation"), {article, imputation}))
            << article.toStdString() << "/" << imputation.toStdString();
        QCoreApplication::processEvents();
    }

    // The destructor resets these explicitly in reverse order rather than leaving it to member
    // destruction.
    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<EtatEssai> etat;
    std::unique_ptr<CadreEssai> cadre;
    QPointer<TFormImputation> imputations_;
    QPointer<TFormEtatsImputation> etats_;
};
