#pragma once

#include "core/binding/DBNavigator.h"
#include "core/shell/FenetreFille.h"
#include "orders/ImpressionCommandes.h"

#include <QString>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TComboBoxColor;
class TDataModuleBramVale;
class TDBColorGrid;
class TDBMemoEditColor;
namespace binding {
class DataSource;
class TableModel;
} // namespace binding

// The orders window: the store keeper reviews the order lines supplier by supplier, changes a
// quantity, deletes a line, adds lines through the new-order dialog, prints or previews the
// letter of a supplier's orders and sends them. Sending turns lines to send ("OUI") into sent
// ones ("NON"): after a print the user confirms, or when selected lines are copied to the
// clipboard. The order table is shared with the other windows, so the window sets up its view and
// the article table following the lines each time it becomes active.
class TFormCmdEnCours : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/GestCmd.htm");
    using Vue = commandes::Vue;

    // The view chosen last, for the whole run: the next activation and the next opening show it.
    static inline int VueMemorisee = 0;

    explicit TFormCmdEnCours(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormCmdEnCours() override;

    Vue vue() const { return vue_; }
    // The supplier chosen in the list; empty when none is.
    const QString& fournisseurChoisi() const { return fournisseurChoisi_; }

    // The order lines may have changed elsewhere (the new-order dialog closed): the view is shown
    // again when the window is the active one; otherwise its next activation shows it.
    void CommandesModifiees();

public slots:
    void LabelFournisseursClick();
    void ListBoxFourniCmdClick();
    void RadioGroupFiltreClick();
    void DBNavigatorCommandeClick(binding::DBNavigator::Bouton bouton);
    void BitBtnChercherClick();
    void BitBtnCopierClick();
    void BitBtnNouvelleClick();
    void BitBtnQteCdeClick();
    void BitBtnOptionsClick();
    void BitBtnImprimeClick();
    void BitBtnVoirImpClick();
    void BitBtnEffacerClick();
    void BitBtnAideClick();
    void BitBtnFermerClick();

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormCreate();
    void creeControles();
    // The view chosen, over one supplier or all of them (empty or "(Tous)").
    void appliqueVue(const QString& fournisseur = QString());
    // The view over all suppliers, the supplier forgotten and the list built again.
    void reinitialiseListe();
    void remplitListe();
    // The caption and hint of the print button, and "Qté Cde", after the view.
    void majVue();
    // Which buttons act now: the view's lines, the list's choice, the grid's selection, the rights.
    void majBoutons();
    void imprime(bool apercu);
    // After a line was deleted: an empty view is shown again over every supplier.
    void apresSuppression();
    bool supprimeLigne();
    // The order type printed: the text chosen, kept over a change of the table's rows.
    void majTypeCommande();

    TDataModuleBramVale& data_;
    Vue vue_ = Vue::AEnvoyer;
    QString fournisseurChoisi_;
    bool impressionEnCours_ = false;
    bool ferme_ = false;
    bool remplissage_ = false;
    bool modifRefusee_ = false;
    bool impressionRefusee_ = false;
    bool optionsRefusees_ = false;
    QString typeCommande_;

    binding::DataSource* DataSourceCommande_ = nullptr;
    binding::DataSource* DataSourceArticle_ = nullptr;
    binding::TableModel* ModeleGrille_ = nullptr;
    binding::TableModel* ModeleTypes_ = nullptr;

    QLabel* LabelFournisseurs_ = nullptr;
    QListWidget* ListBoxFourniCmd_ = nullptr;
    TDBColorGrid* DBColorGridCommande_ = nullptr;
    binding::DBNavigator* DBNavigatorCommande_ = nullptr;
    QLabel* LabelNote_ = nullptr;
    TDBMemoEditColor* DBMemoNote_ = nullptr;
    QLabel* LabelTitre_ = nullptr;
    TComboBoxColor* DBLookupComboBoxColor1_ = nullptr;
    QGroupBox* RadioGroupFiltre_ = nullptr;
    QButtonGroup* BoutonsFiltre_ = nullptr;
    QPushButton* BitBtnChercher_ = nullptr;
    QPushButton* BitBtnCopier_ = nullptr;
    QPushButton* BitBtnNouvelle_ = nullptr;
    QPushButton* BitBtnQteCde_ = nullptr;
    QPushButton* BitBtnOptions_ = nullptr;
    QPushButton* BitBtnImprime_ = nullptr;
    QPushButton* BitBtnVoirImp_ = nullptr;
    QPushButton* BitBtnEffacer_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
