#pragma once

#include "catalogue/EnregistreReferences.h"
#include "catalogue/FenetreReference.h"
#include "core/appearance/TDBColorGrid.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/report/Etat.h"
#include "core/reportsource/SourceBramvale.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ShellTest.h"
#include "tests/support/Widgets.h"

#include <QAction>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

// The frame of the main program as the reference windows see it: a multiple-document area, and
// the VAT menu item the VAT window renames when it closes.
class CadreReferences final : public CadreEssai {
public:
    CadreReferences() {
        actionTva = new QAction(QStringLiteral("Tva..."), this);
        actionTva->setObjectName(QStringLiteral("Tva"));
        resize(1100, 800);
    }

    QAction* actionTva;
};

// A fresh data folder and program folder, the windows opened by their commands inside the frame,
// addresses and help pages recorded instead of opened, and a scripted presenter.
class ReferencesTest : public DossierTest {
protected:
    ReferencesTest() {
        FenetreReference::setOuvreurAdresse([this](const QString& adresse) {
            adresses << adresse;
            return ouvreurReussit;
        });
    }

    ~ReferencesTest() override {
        if (cadre) {
            cadre->zone->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        shell::setBureau(nullptr);
        cadre.reset();
        if (report::Etat::programme() == etat.get()) report::Etat::fixeProgramme(nullptr);
        etat.reset();
        sourceEtat.reset();
        data.reset();
        FenetreReference::setOuvreurAdresse({});
    }

    void ajoute(const char* table, const essai::Valeurs& valeurs) {
        essai::ajoute(folders.data, table, valeurs);
    }

    // Changes a record straight in its file, as another workstation would.
    void modifie(const char* handle, const QString& champCle, const QVariant& cle,
                 const essai::Valeurs& valeurs) {
        store::Table t(*tables::byHandle(QString::fromLatin1(handle)));
        t.setFolder(folders.data);
        t.open();
        ASSERT_TRUE(t.locate(champCle, {cle}));
        t.edit();
        for (const auto& [nom, v] : valeurs)
            t.field(nom).setValue(v);
        t.post();
    }
    void supprime(const char* handle, const QString& champCle, const QVariant& cle) {
        store::Table t(*tables::byHandle(QString::fromLatin1(handle)));
        t.setFolder(folders.data);
        t.open();
        ASSERT_TRUE(t.locate(champCle, {cle}));
        t.deleteRecord();
    }

    // The data module, the report object, the frame and the six commands, once.
    TDataModuleBramVale& donnees() {
        if (!data) {
            data = std::make_unique<TDataModuleBramVale>(folders.program);
            EXPECT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
            sourceEtat = std::make_unique<reportsource::SourceBramvale>(*data);
            etat = std::make_unique<report::Etat>(*sourceEtat);
            report::Etat::fixeProgramme(etat.get());
            cadre = std::make_unique<CadreReferences>();
            EXPECT_TRUE(cadre->montre());
            enregistreReferences(*data);
        }
        return *data;
    }

    // Opens a window by its command; it is the active one of the frame.
    FenetreReference& ouvre(shell::Commande c) {
        donnees();
        EXPECT_TRUE(shell::commandes().ouvre(c));
        QMdiSubWindow* sous = cadre->zone->activeSubWindow();
        auto* f = sous ? qobject_cast<FenetreReference*>(sous->widget()) : nullptr;
        if (!f) {
            ADD_FAILURE() << "the command opened no reference window";
            throw testsupport::MissingWidget("no reference window");
        }
        QCoreApplication::processEvents();
        return *f;
    }

public:
    // Controls of a window by name, for the helpers of the test files too.
    template <class T> static T* enfant(const QWidget& w, const char* nom) {
        return testsupport::widget<T>(&w, QString::fromLatin1(nom));
    }
    static binding::DBNavigator* nav(const QWidget& w) {
        return enfant<binding::DBNavigator>(w, "DBNavigator1");
    }
    // Clicks a navigator button as the user does: nothing happens when it is greyed or hidden.
    static void clique(const QWidget& w, binding::DBNavigator::Bouton b) {
        QToolButton* bouton = nav(w)->bouton(b);
        ASSERT_TRUE(bouton->isVisible() && bouton->isEnabled())
            << binding::DBNavigator::nomBouton(b).toStdString();
        bouton->click();
    }
    static void bouton(const QWidget& w, const char* nom) {
        auto* b = enfant<QPushButton>(w, nom);
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << nom;
        b->click();
    }
    static TDBColorGrid* grille(const QWidget& w) { return enfant<TDBColorGrid>(w, "DBGrid1"); }
    // The editor open in a grid cell.
    static QLineEdit* editeurCellule(const QWidget& w) {
        for (QLineEdit* e : grille(w)->findChildren<QLineEdit*>(QStringLiteral("EditeurCellule")))
            if (!e->isHidden()) return e;
        ADD_FAILURE() << "no cell editor open";
        throw testsupport::MissingWidget("no cell editor");
    }
    // Leaves a control for another one of the window, as Tab does.
    static void quitte(QWidget* controle) {
        QFocusEvent sortie(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(controle, &sortie);
    }

protected:
    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<reportsource::SourceBramvale> sourceEtat;
    std::unique_ptr<report::Etat> etat;
    std::unique_ptr<CadreReferences> cadre;
    QStringList adresses;
    bool ouvreurReussit = true;
};
