#pragma once

#include "core/shell/EtatProgramme.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TDataModuleBramVale;
class TDBLookupComboBoxColor;
class TEditColor;
namespace binding {
class DataSource;
}

// The modal dialog with which order lines are written by hand: an article, an optional
// imputation for it and a quantity per line, as many lines as wanted before it closes. It works
// on the data module's shared handles: a pending line of TableEnCours and a pending pair of
// TableArtImput, which the rule EnregistreCommande completes and posts.
//
// The new-entry dialog derives from it and replaces the three entry steps; the controls are
// protected for it. The steps first run when the dialog is first shown, so the overrides apply.
class TFormNewCmd : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/NewCmd.htm");

    // codePreset: the article the opener was on, chosen at once in the list (empty: none).
    TFormNewCmd(TDataModuleBramVale& donnees, const QString& codePreset, QWidget* parent = nullptr);
    ~TFormNewCmd() override;

    // Run each time the dialog closes: the order lines may have changed, so an open orders
    // window shows its list again. Set by whoever shows that list.
    static inline std::function<void()> CommandesModifiees;

public slots:
    void BitBtnValiderClick();
    void BitBtnAutreClick();
    void BitBtnAnnulerClick();
    void BitBtnFermerClick();
    void BitBtnAideClick();
    void RadioGroupChoixClick();
    // An article chosen in the list (drop-down closed, a key in the list).
    void DBLookupComboBoxColorArtCloseUp();

protected:
    // Prepares a new entry: the pending order line and the pending article-imputation pair.
    virtual void NouvelleSaisie();
    // Cancels the pending entry.
    virtual void AnnuleSaisie();
    // Records the entry. False when it was given up before anything went to the rule (the
    // predefined-quantity question not answered Yes); the rule reports its own failures.
    virtual bool EnregistreSaisie();

    virtual void FormActivate();
    virtual void FormDeactivate();
    // However the dialog closes; run once.
    virtual void FormClose();

    // The quantity typed, checked: nullopt after its message when it is refused.
    std::optional<double> quantiteSaisie();
    // The article and the imputation the lists hold.
    bool articleChoisi() const;
    bool imputationChoisie() const;
    // Moves the article table to the article the list holds; false when it holds none.
    bool placeArticleChoisi();
    // The quantity field preset from the current article by the order-quantity mode.
    void prechargeQuantite();
    // The imputation list shows its imputations, or nothing after Del.
    void montreContenuImputation(bool visible);
    // Entering: "Valider" and both lists on, "Autre" off; recorded: the reverse.
    void etatSaisie(bool saisie);
    // Replaces the window-open mark (the new-entry dialog has its own).
    void setMarque(shell::Fenetre f);
    // Whether closing tells that the order lines may have changed.
    void setSignaleCommandes(bool oui) { signaleCommandes_ = oui; }
    void setPageAide(const QString& page) { pageAide_ = page; }

    bool eventFilter(QObject* objet, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

    TDataModuleBramVale& data_;
    QString codePreset_;
    double quantite_ = 0;
    bool modifRefusee_ = false;

    binding::DataSource* DataSourceEnCours_;
    binding::DataSource* DataSourceArtImput_;
    QGroupBox* GroupBoxCommande_;
    QLabel* LabelArticle_;
    TDBLookupComboBoxColor* DBLookupComboBoxColorArt_;
    QLabel* LabelImputation_;
    TDBLookupComboBoxColor* DBLookupComboBoxColor1_;
    QGroupBox* RadioGroupChoix_;
    QButtonGroup* BoutonsChoix_;
    QRadioButton* RadioButtonArticles_;
    QRadioButton* RadioButtonReferences_;
    QLabel* LabelQuantite_;
    TEditColor* EditColor1_;
    QPushButton* BitBtnAutre_;
    QPushButton* BitBtnValider_;
    QPushButton* BitBtnAnnuler_;
    QPushButton* BitBtnAide_;
    QPushButton* BitBtnFermer_;

private:
    void FormCreate();

    std::optional<shell::Fenetre> marque_;
    QString pageAide_ = kPageAide;
    bool montre_ = false;
    bool ferme_ = false;
    bool signaleCommandes_ = true;
    bool contenuImputation_ = true;
};

// Frees the article table of every link, filter, range and index choice, so that the list of a
// dialog shows every article in code order. Returns the code of the article it was on, which the
// dialog opens on.
QString libereArticles(TDataModuleBramVale& donnees);

// Opens the dialog on the current article, modally, the article table freed first.
void ouvreNouvelleCommande(TDataModuleBramVale& donnees, QWidget* parent);
