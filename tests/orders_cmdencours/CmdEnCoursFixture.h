/*
 * Builds the order data, letterhead and templates that each orders-window test runs against, then
 * opens that window on demand through its command. The constructor writes two suppliers, five
 * articles, four order lines, two order types, the letterhead and titled copies of the order
 * templates into the data folder, all before anything is opened. ouvre() then builds the data
 * module, the report source and the report object once, registers the commands again, and opens
 * the window. The helpers read the window's list and grid, or reread the order file on disk. The
 * destructor takes these down in reverse order and resets the statics the window and the new-order
 * dialog keep.
 */
#pragma once

#include "core/appearance/TDBColorGrid.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/reportsource/SourceBramvale.h"
#include "core/settings/RecordFiles.h"
#include "core/shell/Aide.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "orders/EnregistreCommandes.h"
#include "orders/TFormCmdEnCours.h"
#include "orders/TFormNewCmd.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/Paths.h"
#include "tests/support/Pdf.h"
#include "tests/support/PrintQString.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/FenetreTest.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QUrl>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

// One order line as the file holds it.
struct LigneCmd {
    double quantite = 0;
    QString etat;
    double prix = 0;
    bool operator==(const LigneCmd&) const = default;
};
inline void PrintTo(const LigneCmd& l, std::ostream* os) {
    *os << l.quantite << " " << l.etat.toStdString() << " " << l.prix;
}

// Two suppliers: "OUTILLAGE SUD" without second address line, with two lines to send at two VAT
// rates; "QUINCAILLE" with one, with a sent line and a line partly received. The shipped order
// templates, each titled with its own file name so that a print tells which one it used; the
// letterhead with a second address line and prices off; the orders window opened by its command
// inside the test frame, the report object of the program set up.
class CmdEnCoursTest : public FenetreTest<TFormCmdEnCours> {
protected:
    CmdEnCoursTest() {
        // Starts from view 0 whatever a previous test left in the static.
        TFormCmdEnCours::VueMemorisee = 0;
        const QString& d = folders.data;
        essai::ajoute(d, "TableFournisseur", {{"NOM", "OUTILLAGE SUD"}, {"ADRESSE", "3 RUE DU PORT"}});
        essai::ajoute(d, "TableFournisseur",
                      {{"NOM", "QUINCAILLE"}, {"ADRESSE", "12 RUE DES FORGES"}, {"ADRESSE2", "ZI NORD"}});
        article("A100", "OUTILLAGE SUD", "Foret 6", 10.0, 20.0);
        article("B200", "OUTILLAGE SUD", "Douille 10", 2.5, 5.5);
        article("C300", "QUINCAILLE", "Vis 4x40", 4.0, 20.0);
        article("D400", "QUINCAILLE", "Cheville 8", 1.2, 20.0);
        article("E500", "OUTILLAGE SUD", "Lime plate", 7.0, 20.0);
        ligne("A100", "OUTILLAGE SUD", 3, "OUI");
        ligne("B200", "OUTILLAGE SUD", 4, "OUI");
        ligne("C300", "QUINCAILLE", 5, "NON");
        // D400 has 2 ordered and 1 received, with state "NON" and a receipt date, so it is the
        // partly received line.
        ligne("D400", "QUINCAILLE", 2, "NON", 1, QDate(2026, 12, 1));
        essai::ajoute(d, "TableCmdType", {{"ChoixTexte", "Commande"}});
        essai::ajoute(d, "TableCmdType", {{"ChoixTexte", "Commande urgente"}});
        settings::OptCmd entete;
        // With prices turned off in the letterhead, a print can be checked for prices that should
        // not be there.
        entete.imprimerPrix = false;
        enTete(entete);
        copieModeles();
    }

    // The window is closed first. The program's report object is then cleared before etat is
    // destroyed, etat goes before the source it was built on, and the source goes before the data
    // module it reads.
    ~CmdEnCoursTest() override {
        ferme();
        report::Etat::fixeProgramme(nullptr);
        etat.reset();
        source.reset();
        cadre.reset();
        data.reset();
        // CommandesModifiees is static, so it is emptied here to keep one test's changes out of
        // the next.
        TFormNewCmd::CommandesModifiees = {};
        TFormCmdEnCours::VueMemorisee = 0;
    }

    void article(const QString& code, const QString& fournisseur, const QString& designation, double prix,
                 double tva) {
        essai::ajoute(folders.data, "TableArticle",
                      essai::article(code, {{"FOURNISSEUR", fournisseur},
                                            {"DESIGNATION", designation},
                                            {"PRIX_ACHAT", prix},
                                            {"TVA", tva},
                                            {"NOTE", "Note de " + code}}));
    }
    void ligne(const QString& code, const QString& fournisseur, double quantite, const QString& etatLigne,
               double recu = 0, const QDate& dateRecu = {}) {
        // Every line gets the same order date. A receipt date is only added when one is given, so
        // otherwise the record has no DateRecu value at all.
        essai::Valeurs v{{"Article", code},          {"Fournisseur", fournisseur}, {"QteCmd", quantite},
                         {"QteREcu", recu},          {"Cmd_a_Envoyer", etatLigne}, {"DateCmd", QDate(2026, 11, 2)}};
        if (dateRecu.isValid()) v.emplace_back("DateRecu", dateRecu);
        essai::ajoute(folders.data, "TableEnCours", v);
    }
    void enTete(const settings::OptCmd& r) {
        settings::ecrireFichierBinaire(folders.data + QStringLiteral("/OptCmd.dta"), settings::encoderOptCmd(r));
    }
    // The shipped order templates, titled with their names.
    void copieModeles() {
        // Only files matching Cde*.frf are copied. A failed ASSERT here leaves copieModeles alone,
        // and the constructor goes on.
        const QDir fournis(binDir() + QStringLiteral("/templates"));
        for (const QString& nom : fournis.entryList({QStringLiteral("Cde*.frf")}, QDir::Files)) {
            QFile f(fournis.filePath(nom));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nom.toStdString();
            QString texte = QString::fromUtf8(f.readAll());
            // Every "titre" value is replaced by the file's base name, so a template CdeA.frf
            // prints the title "CdeA".
            texte.replace(QRegularExpression(QStringLiteral("\"titre\": \"[^\"]*\"")),
                          QStringLiteral("\"titre\": \"%1\"").arg(QFileInfo(nom).completeBaseName()));
            QFile copie(folders.data + QLatin1Char('/') + nom);
            ASSERT_TRUE(copie.open(QIODevice::WriteOnly));
            copie.write(texte.toUtf8());
        }
    }

    // The data module, the frame, the report object, and the window through its command.
    TFormCmdEnCours& ouvre() {
        // The data module, source and report object are built on the first call only; later calls
        // reuse them.
        if (!data) {
            ouvreModule();
            source = std::make_unique<reportsource::SourceBramvale>(*data);
            etat = std::make_unique<report::Etat>(*source);
            report::Etat::fixeProgramme(etat.get());
        }
        // The commands are registered again each time, the hook of the new-order dialog with them.
        if (!cadre)
            ouvreCadre(enregistreCommandes);
        else
            enregistreCommandes(*data);
        return ouvreFenetre(shell::Commande::GestionCommandes);
    }

    QPushButton* bouton(const char* nom) { return enfant<QPushButton>(nom); }
    void clique(const char* nom) {
        QPushButton* b = bouton(nom);
        // A disabled button fails the test and returns from clique without clicking, while the
        // caller's next line still runs.
        ASSERT_TRUE(b->isEnabled()) << nom;
        b->click();
    }
    QListWidget* liste() { return enfant<QListWidget>("ListBoxFourniCmd"); }
    TDBColorGrid* grille() { return enfant<TDBColorGrid>("DBColorGridCommande"); }
    QStringList fournisseursListes() {
        QStringList l;
        for (int i = 0; i < liste()->count(); ++i)
            l << liste()->item(i)->text();
        return l;
    }
    void choisitFournisseur(const QString& nom) {
        // The name must match exactly one entry, so a missing or doubled supplier fails here.
        const auto trouves = liste()->findItems(nom, Qt::MatchExactly);
        ASSERT_EQ(trouves.size(), 1) << nom.toStdString();
        liste()->setCurrentItem(trouves.first());
    }
    void choisitVue(const char* radio) { enfant<QRadioButton>(radio)->click(); }
    // The article codes of the grid's rows, in order.
    QStringList articlesAffiches() {
        QStringList l;
        auto* m = grille()->model();
        // Column 0 holds the article code, as selectionneLignes also expects.
        for (int r = 0; r < m->rowCount(); ++r)
            l << m->index(r, 0).data().toString();
        return l;
    }
    void selectionneLignes(const QStringList& codes) {
        auto* m = grille()->model();
        // The selection is cleared first, so only the rows whose codes are listed end up selected;
        // codes not on the grid are ignored.
        grille()->clearSelection();
        for (int r = 0; r < m->rowCount(); ++r)
            if (codes.contains(m->index(r, 0).data().toString()))
                grille()->selectionModel()->select(m->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The order lines as the file holds them, by article.
    std::map<QString, LigneCmd> lignes() const {
        // A separate table opened on the data folder reads what was written to disk, apart from
        // the window's data module. Two records for one article keep only the last one read.
        store::Table t(*tables::byHandle(QStringLiteral("TableEnCours")));
        t.setFolder(folders.data);
        t.open();
        std::map<QString, LigneCmd> r;
        for (t.first(); !t.eof(); t.next())
            r[t.field("Article").asString()] = {t.field("QteCmd").asFloat(), t.field("Cmd_a_Envoyer").asString(),
                                                t.field("Prix").asMoney().toDouble()};
        return r;
    }
    QString etatDe(const QString& code) const {
        const auto l = lignes();
        const auto it = l.find(code);
        // An article with no line in the file reports "(effacée)" instead of a state.
        return it == l.end() ? QStringLiteral("(effacée)") : it->second.etat;
    }
    // The PDF files the prints wrote, by name.
    QStringList pdfs() const { return testsupport::pdfsImprimes(folders.data); }
    QString textePdf(const QString& nom) const { return testsupport::textePdf(folders.data, nom); }

    // The source and the report object are owned here. etat holds a reference to *source and is
    // reset before it in the destructor.
    std::unique_ptr<reportsource::SourceBramvale> source;
    std::unique_ptr<report::Etat> etat;
};
