#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/FenetreFille.h"

#include <QString>

#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class TDBLookupComboBoxColor;
class TDBMemoEditColor;
class TEditColor;
namespace binding {
class DataSource;
class DBNavigator;
} // namespace binding

// The exit window: the store keeper finds an article by its code (typed, scanned, or through the
// search dialog), types the quantity, may charge the exit to an imputation, and confirms. Each
// exit is one unit of work: the stock, the history record, the article-imputation pair and, in
// the direct mode, the order line land together or not at all.
class TFormSortie : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/sortie.htm");

    // How the article is found from the code typed.
    enum ModeSaisie {
        Incrementale = 0,           // the first code that starts with the text
        ExacteAvecConfirmation = 1, // the very code, and a question before the exit
        ExacteCommandeDirecte = 2,  // the very code, no question, the order line written at once
    };

    explicit TFormSortie(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormSortie() override;

    int modeSaisie() const;
    void setModeSaisie(int mode);
    // On while the user has entered the imputation list and not dropped the choice.
    bool imputationChoisie() const { return imputationChoisie_; }

public slots:
    void BitBtnOuiClick();
    void BitBtnChercherClick();
    void BitBtnAideClick();
    void BitBtnFermerClick();
    void RadioGroupSaisieClick();

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormCreate();
    void creeControles();
    void EditCodeChange(const QString& texte);
    // Enter in the code field: the article found, the quantity is next.
    void EditCodeReturn();
    // Leaving the quantity: a text that is no number becomes "0" after the message. False then.
    bool EditQuantiteExit();
    void EditQuantiteReturn();
    void DBLookupComboBoxImputationEnter();
    void DBLookupComboBoxImputationDelete();
    void DBNavigatorArticleClick();
    void DataSourceArticleDataChange();

    // The exit of the current article: the pair, the stock and the history as one unit. nullopt
    // when nothing was written; else whether the reorder point was reached.
    std::optional<bool> Sortie(TDataModuleBramVale::ControleCommande controle);
    // Whether the article has an order line, in any state.
    bool ligneCommandeExiste(const QString& code);
    // The imputation the list shows, empty when none.
    QString imputationAffichee() const;
    void montreListeImputation(bool visible);
    void abandonneImputation();
    // After a validation, whatever came of it.
    void reinitialise();
    // The Yes button follows the user's rights.
    void regleBoutonOui();
    void majLabelCode();
    // The code field shows the article the table is on (after the search dialog, the navigator).
    void suitArticleCourant();
    // The window's view of the shared handles, back after a dialog that took it down.
    void retablitVue(const QString& code);
    void lisModeSaisie();
    void ecritModeSaisie();

    TDataModuleBramVale& data_;
    QString programDir_;
    bool imputationChoisie_ = false;
    bool listeImputation_ = true;
    // The code typed matches an article (modes 1 and 2).
    bool codeTrouve_ = false;
    bool modifRefusee_ = false;
    bool ferme_ = false;
    bool enValidation_ = false;
    bool suitArticle_ = false;

    binding::DataSource* DataSourceArticle_ = nullptr;
    binding::DataSource* DataSourceArtImput_ = nullptr;
    QLabel* LabelTitreCode_ = nullptr;
    QLabel* LabelCode_ = nullptr;
    QGroupBox* GroupBoxCode_ = nullptr;
    QLabel* LabelEditCode_ = nullptr;
    TEditColor* EditCode_ = nullptr;
    QLabel* LabelNote_ = nullptr;
    QGroupBox* RadioGroupSaisie_ = nullptr;
    QButtonGroup* BoutonsSaisie_ = nullptr;
    QLabel* LabelQuantite_ = nullptr;
    TEditColor* EditQuantite_ = nullptr;
    QLabel* LabelImputation_ = nullptr;
    TDBLookupComboBoxColor* DBLookupComboBoxImputation_ = nullptr;
    QLabel* LabelNotes_ = nullptr;
    TDBMemoEditColor* DBMemoNote_ = nullptr;
    QGroupBox* GroupBoxRecherche_ = nullptr;
    QPushButton* BitBtnChercher_ = nullptr;
    binding::DBNavigator* DBNavigatorArticle_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
