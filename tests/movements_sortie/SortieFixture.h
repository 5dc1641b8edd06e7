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
#include "tests/support/Saisie.h"
#include "tests/support/ScriptedPresenter.h"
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

// Readable texts in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Stands in front of the scripted presenter and notes every box and question that came while a
// unit of work was open: the user's answer would keep the files locked meanwhile.
class VeilleUnite final : public Presenter {
public:
    explicit VeilleUnite(ScriptedPresenter& p) : p_(p) { setPresenter(this); }
    ~VeilleUnite() override { setPresenter(&p_); }
    VeilleUnite(const VeilleUnite&) = delete;
    VeilleUnite& operator=(const VeilleUnite&) = delete;

    QStringList dansUneUnite;

    void showMessage(Message kind, const QString& text) override {
        note(text);
        p_.showMessage(kind, text);
    }
    bool ask(Question kind, const QString& text) override {
        note(text);
        return p_.ask(kind, text);
    }
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override {
        note(prompt);
        return p_.inputText(caption, prompt, initial);
    }
    QString chooseOpenFile(const QString& c, const QString& f, const QString& d) override {
        return p_.chooseOpenFile(c, f, d);
    }
    QString chooseSaveFile(const QString& c, const QString& f, const QString& d) override {
        return p_.chooseSaveFile(c, f, d);
    }
    QString chooseFolder(const QString& c, const QString& d) override { return p_.chooseFolder(c, d); }
    std::optional<quint32> chooseColour(quint32 initial) override { return p_.chooseColour(initial); }
    void setClipboardText(const QString& text) override { p_.setClipboardText(text); }
    QDate today() override { return p_.today(); }

private:
    void note(const QString& texte) {
        if (store::UnitOfWork::active()) dansUneUnite << texte;
    }
    ScriptedPresenter& p_;
};

namespace sortie {

const QString kConfirmer = QStringLiteral("Confirmer la sortie de l'article");
const QString kEnCommande = QStringLiteral("Confirmer la sortie de l'article, QUI EST EN COMMANDE");
const QString kStockSecurite =
    QStringLiteral("Le stock de sécurité est atteint il est conseillé de passer cet article en commande");
const QString kSansQuantiteCommande =
    QStringLiteral("Le champ \"Stock de sécurité\" dans la fenêtre article est à zéro.\n"
                   " Donc: il n'était pas prévu de passer une commande, lors d'une sortie d'article.\n"
                   "\n"
                   "Cliquez sur \"Oui\" pour ne pas commander, comme prévu.\n"
                   "Cliquez sur \"Non\" pour, commander.");
const QString kHistoriqueNonEcrit = QStringLiteral("L'historique n'a pas été enregistré");
const QString kMouvementAnnule =
    QStringLiteral("Ce mouvement n'a pas été enregistré, le stock est inchangé.");

inline QString absent(const QString& code) {
    return QStringLiteral("Ce code article \"") + code +
           QStringLiteral("\" n'est pas dans la base de données");
}

} // namespace sortie

// A data folder with two imputations; each test adds its articles, then opens the exit window by
// its command inside a frame, in the entry mode the options file gives.
class SortieTest : public ::testing::Test {
protected:
    SortieTest() {
        shell::etat() = {};
        shell::commandes().vide();
        shell::setOuvreurUrl([this](const QUrl& url) {
            urls.push_back(url);
            return true;
        });
        qputenv("BRAMVALE_PROGRAM_DIR", folders.program.toLocal8Bit());
        essai::ajoute(folders.data, "TableImputation", {{"Imputation", "ATELIER"}});
        essai::ajoute(folders.data, "TableImputation", {{"Imputation", "BUREAU"}});
    }

    ~SortieTest() override {
        ferme();
        shell::setBureau(nullptr);
        cadre.reset();
        data.reset();
        shell::commandes().vide();
        shell::etat() = {};
        shell::setOuvreurUrl({});
        qunsetenv("BRAMVALE_PROGRAM_DIR");
    }

    void article(const QString& code, const essai::Valeurs& autres = {}) {
        essai::ajoute(folders.data, "TableArticle", essai::article(code, autres));
    }
    void ligne(const QString& code, const QString& etat = QStringLiteral("NON")) {
        essai::ajoute(folders.data, "TableEnCours",
                      {{"Article", code},
                       {"Fournisseur", "F0"},
                       {"QteCmd", 10.0},
                       {"QteREcu", 0.0},
                       {"DateCmd", QDate(2026, 12, 1)},
                       {"Cmd_a_Envoyer", etat}});
    }
    void mode(int m) { settings::ecrire(folders.program, settings::opt::choixSaisie, QString::number(m)); }

    // The data module, the frame and the exit window through its command.
    TFormSortie& ouvre(int modeSaisie = 0) {
        mode(modeSaisie);
        data = std::make_unique<TDataModuleBramVale>(folders.program);
        EXPECT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
        cadre = std::make_unique<CadreEssai>();
        shell::setBureau(cadre.get());
        cadre->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(cadre.get()));
        enregistreSortie(*data);
        EXPECT_TRUE(shell::commandes().ouvre(shell::Commande::SortiesImputation));
        w = cadre->findChild<TFormSortie*>();
        if (!w) throw testsupport::MissingWidget("no exit window");
        QCoreApplication::processEvents();
        return *w;
    }
    void ferme() {
        if (w) w->close();
        laisseFaire();
    }
    static void laisseFaire() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    template <class T> T* enfant(const char* nom) {
        return testsupport::widget<T>(w, QString::fromLatin1(nom));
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
        editQuantite()->selectAll();
        QTest::keyClicks(editQuantite(), q);
        editCode()->setFocus(Qt::TabFocusReason);
    }
    // Enters the imputation list and picks an imputation as the user does.
    void choisitImputation(const QString& imputation) {
        QComboBox* liste = imputations();
        liste->setFocus(Qt::TabFocusReason);
        const int i = liste->findText(imputation);
        ASSERT_GE(i, 0) << imputation.toStdString();
        liste->setCurrentIndex(i);
        emit liste->activated(i);
    }
    bool labelVisible() { return labelCode()->isVisibleTo(w); }

    // The stored records, as a program opening the folder now reads them.
    std::vector<QVariantMap> fichier(const char* handle) const {
        return lecture::enregistrements(folders.data, handle);
    }
    double stock(const QString& code) const {
        for (const auto& a : fichier("TableArticle"))
            if (a.value("CODE_ARTICLE").toString() == code) return a.value("QUANTITE").toDouble();
        ADD_FAILURE() << "no article " << code.toStdString();
        return 0;
    }
    std::vector<QVariantMap> historique() const { return fichier("TableHistorique"); }
    QStringList paires() const {
        QStringList r;
        for (const auto& p : fichier("TableArtImput"))
            r << p.value("Article").toString() + "/" + p.value("Imputation").toString() + "/" +
                     p.value("ParDefaut").toString();
        return r;
    }
    QStringList lignes() const {
        QStringList r;
        for (const auto& l : fichier("TableEnCours"))
            r << l.value("Article").toString() + " x" + QString::number(l.value("QteCmd").toDouble());
        return r;
    }

    TestFolders folders;
    ScriptedPresenter presenter;
    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<CadreEssai> cadre;
    QPointer<TFormSortie> w;
    std::vector<QUrl> urls;
};
