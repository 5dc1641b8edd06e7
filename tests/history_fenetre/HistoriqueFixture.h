#pragma once

#include "core/appearance/TDBColorGrid.h"
#include "core/binding/DBNavigator.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/reportsource/SourceBramvale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "history/EnregistreHistorique.h"
#include "history/TFenetreHistorique.h"
#include "history/TFormAlerte.h"
#include "history/TFormOptCopier.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/EtatEssai.h"
#include "tests/support/FenetreTest.h"
#include "tests/support/PrintQString.h"
#include "tests/support/Requetes.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Widgets.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>

// A small history of four articles, the history window opened by its command inside the test
// frame, the report object of the program set up, and the query dialog answered by its controls
// from answers given in advance (a text typed then Yes, nothing for Cancel).
class HistoriqueTest : public FenetreTest<TFenetreHistorique> {
protected:
    HistoriqueTest() {
        mouvement("B200", "Entrée", 7, {{"Lieu", "L2"}, {"Famille", "VIS"}, {"Prix_achat", 1.5}});
        mouvement("A100", "Entrée", 10, {{"Designation", "Foret 6"}, {"Joker", "J1"}});
        mouvement("C300", "FSortie", 1, {{"Imputation", "1052"}, {"Lieu", "L3"}});
        mouvement("A100", "Sortie", 4,
                  {{"Designation", "Foret 6"}, {"Imputation", "ATELIER"}, {"Joker", "J1"}});
        requetes::reponseTest = [this](QDialog& d) {
            EXPECT_FALSE(reponses.empty()) << "the query dialog was not expected";
            std::optional<QString> r;
            if (!reponses.empty()) {
                r = reponses.front();
                reponses.pop_front();
            }
            EXPECT_TRUE(testsupport::repondRequete(d, r)) << "the query dialog lacks its controls";
        };
    }

    ~HistoriqueTest() override {
        ferme();
        etat.reset();
        cadre.reset();
        data.reset();
        requetes::reponseTest = {};
        TFenetreHistorique::EchangeDonnees = {};
        TFormAlerte::reponseTest = {};
        TFormOptCopier::reponseTest = {};
    }

    // One history record written straight into the file; prices 2 purchase, 2.5 weighted,
    // 3 standard, 4 before VAT unless given.
    void mouvement(const QString& code, const QString& mvt, double quantite,
                   const essai::Valeurs& autres = {}) {
        essai::ajoute(folders.data, "TableHistorique",
                      essai::avec({{"Code_article", code},
                                   {"Mouvement", mvt},
                                   {"Quantite", quantite},
                                   {"Date_Mouvement", QDate(2026, 12, 1)},
                                   {"Lieu", "L1"},
                                   {"Famille", "OUTILS"},
                                   {"Fournisseur", "OUTILLAGE SUD"},
                                   {"Designation", "Article " + code},
                                   {"Reference", "R-" + code},
                                   {"Prix_achat", 2.0},
                                   {"Prix_Pondere", 2.5},
                                   {"Prix_standard", 3.0},
                                   {"Prix_HT", 4.0},
                                   {"Subdivision", 1.0},
                                   {"Coefficient", 1.0}},
                                  autres));
    }

    // The data module, the frame, the report object and the window through its command.
    TFenetreHistorique& ouvre() {
        if (!data) {
            ouvreModule();
            etat = std::make_unique<EtatEssai>(*data);
        }
        if (!cadre) ouvreCadre(enregistreHistorique);
        return ouvreFenetre(shell::Commande::Historique);
    }
    // The window closed and opened again by its command.
    TFenetreHistorique& rouvre() {
        ferme();
        return ouvreFenetre(shell::Commande::Historique);
    }

    QPushButton* bouton(const char* nom) { return enfant<QPushButton>(nom); }
    void clique(const char* nom) {
        QPushButton* b = bouton(nom);
        ASSERT_TRUE(b->isEnabled()) << nom;
        b->click();
    }
    TDBColorGrid* grille() { return enfant<TDBColorGrid>("DBGridHistorique"); }
    QAbstractItemModel* modele() { return grille()->model(); }
    int colonne(const QString& champ) { return grille()->tableModel()->columnOf(champ); }
    QString titre(const QString& champ) {
        return modele()->headerData(colonne(champ), Qt::Horizontal, Qt::DisplayRole).toString();
    }
    void cliqueTitre(const QString& champ) {
        const int c = colonne(champ);
        ASSERT_GE(c, 0) << champ.toStdString();
        emit grille()->horizontalHeader()->sectionClicked(c);
    }
    // One column of the grid, row by row, as shown.
    QStringList valeurs(const QString& champ) {
        QStringList l;
        const int c = colonne(champ);
        for (int r = 0; r < modele()->rowCount(); ++r)
            l << modele()->index(r, c).data().toString();
        return l;
    }
    void selectionne(const QList<int>& rangs) {
        grille()->clearSelection();
        for (int r : rangs)
            grille()->selectionModel()->select(modele()->index(r, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QString libelle() { return enfant<QLabel>("LabelFiltre")->text(); }

    // The history as the file holds it: the code and movement of each record, in key order.
    QStringList fichier() const {
        store::Table t(*tables::byHandle(QStringLiteral("TableHistorique")));
        t.setFolder(folders.data);
        t.open();
        QStringList l;
        for (t.first(); !t.eof(); t.next())
            l << t.field("Code_article").asString() + QLatin1Char('/') + t.field("Mouvement").asString();
        return l;
    }

    // The answers to the query dialog, in turn: a text for Yes, nothing for Cancel.
    std::deque<std::optional<QString>> reponses;
    std::unique_ptr<EtatEssai> etat;
};
