#pragma once

#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TMaskEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/RecordFiles.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "labels/EnregistreEtiquettes.h"
#include "labels/TFormDlgEtiq.h"
#include "labels/TFormListEtiq.h"
#include "labels/TFormOptionsEtiq.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/Pdf.h"
#include "tests/support/PrintQString.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ShellTest.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// A data folder with a few articles and recommendations, the data module, the test frame with the
// three label commands registered, and a scripted presenter.
class EtiquettesTest : public DossierTest {
protected:
    ~EtiquettesTest() override {
        if (cadre) {
            cadre->zone->closeAllSubWindows();
            laisseFaire();
        }
        cadre.reset();
        data.reset();
        laisseFaire();
    }

    // An article whose designation names it, so that each label can be told apart in a print.
    void article(const QString& code, const essai::Valeurs& autres = {}) {
        essai::Valeurs v{{"DESIGNATION", QStringLiteral("Designation ") + code},
                         {"REFERENCE", QStringLiteral("REF") + QString::number(++references_)}};
        v.insert(v.end(), autres.begin(), autres.end());
        essai::ajoute(folders.data, "TableArticle", essai::article(code, v));
    }
    void recommandation(const QString& texte) {
        essai::ajoute(folders.data, "TableRecommandation", {{"Recommandation", texte}});
    }
    void entree(const QString& code, int n, const QString& recom = {}) {
        essai::ajoute(folders.data, "TableListEtiq", {{"ARTICLE", code}, {"QteEtiq", n}, {"ReCom", recom}});
    }
    // Written before the windows open: the note that the file was made is not theirs.
    void options(const settings::OptEtiq4& o) {
        settings::ecrireOptEtiq4(folders.data, o);
        presenter.shown.clear();
    }

    // The data module, then the frame with the commands registered. The label options are
    // written first unless the test wants them missing.
    void demarre(bool avecOptions = true) {
        if (avecOptions && !QFile::exists(folders.data + QStringLiteral("/OptEtiq4.dta")))
            options(settings::OptEtiq4{});
        data = std::make_unique<TDataModuleBramVale>(folders.program);
        ASSERT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
        cadre = std::make_unique<CadreEssai>();
        ASSERT_TRUE(cadre->montre());
        enregistreEtiquettes(*data);
    }
    // A window opened by its command inside the frame.
    template <class W> W* ouvre(shell::Commande c) {
        EXPECT_TRUE(shell::commandes().ouvre(c));
        QCoreApplication::processEvents();
        W* w = nullptr;
        for (W* x : cadre->findChildren<W*>())
            if (x->isVisible()) w = x;
        if (!w) throw testsupport::MissingWidget("the window of the command did not open");
        return w;
    }
    template <class T> static T* enfant(QWidget* w, const char* nom) {
        return testsupport::widget<T>(w, QString::fromLatin1(nom));
    }
    static void saisit(QWidget* w, const char* nom, const QString& texte) {
        enfant<QLineEdit>(w, nom)->setText(texte);
    }
    static QString texte(QWidget* w, const char* nom) { return enfant<QLabel>(w, nom)->text(); }

    // Chooses a row of a grid as the user does: a click, with Ctrl to add it to the others.
    static void choisit(QWidget* w, int ligne, Qt::KeyboardModifiers touches = Qt::ControlModifier) {
        auto* g = enfant<TDBColorGrid>(w, "DBColorGrid1");
        const QRect r = g->visualRect(g->model()->index(ligne, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, touches, r.center());
    }
    // Chooses rows in that order: a plain click on the first, Ctrl+click on each of the others.
    static void choisitLignes(QWidget* w, const std::vector<int>& lignes) {
        Qt::KeyboardModifiers touches = Qt::NoModifier;
        for (const int ligne : lignes) {
            choisit(w, ligne, touches);
            touches = Qt::ControlModifier;
        }
    }

    // The rows of the label list as the file holds them: "code/n/recommendation".
    QStringList liste() const {
        store::Table t(*tables::byHandle(QStringLiteral("TableListEtiq")));
        t.setFolder(folders.data);
        t.open();
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.field("ARTICLE").asString() + u'/' + t.field("QteEtiq").asString() + u'/' +
                       t.field("ReCom").asString();
        return out;
    }

    // The PDFs of the prints folder, and the text of one.
    QStringList pdfs() const { return testsupport::pdfsImprimes(folders.data); }
    QString textePdf(const QString& nom) const { return testsupport::textePdf(folders.data, nom); }
    // The one PDF printed so far, as text; fails when there is not exactly one.
    QString seulPdf() const {
        const QStringList l = pdfs();
        EXPECT_EQ(l.size(), 1) << l.join(u',').toStdString();
        return l.isEmpty() ? QString() : textePdf(l.first());
    }
    static int pages(const QString& texte) {
        // pdftotext ends every page with a form feed.
        return static_cast<int>(texte.count(QChar(u'\f')));
    }
    static int etiquettes(const QString& texte) { return static_cast<int>(texte.count(QStringLiteral("Art:"))); }

    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<CadreEssai> cadre;

private:
    int references_ = 0;
};
