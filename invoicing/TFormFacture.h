#pragma once

#include "core/shell/FenetreFille.h"
#include "shared/users/AdminOpt.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TDataModuleBramVale;
class TDBColorGrid;
class TDBEditColor;
class TDBMemoEditColor;
namespace binding {
class DataSource;
class DBNavigator;
} // namespace binding
namespace facturation {
class ModeleFactures;
class ModelePrixMasques;
} // namespace facturation

// The invoice window: for the client chosen, that client's invoices and the lines of the current
// one with its totals. The store keeper creates invoices under a running number, adds lines
// through the invoice-line dialog (each a stock exit "FSortie"), deletes lines (putting the
// quantity back in stock or not) and whole invoices, shows the unpaid ones only, and prints the
// invoice. Adding or deleting lines happens in the line-edit mode, in which the article table is
// freed of its link to the lines so that the dialog moves over every article.
class TFormFacture : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/Facture.htm");
    static inline const QString kModele = QStringLiteral("\\facture.frf");

    explicit TFormFacture(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormFacture() override;

    bool modeEdition() const { return modeEdition_; }
    // The displayed number of the current invoice as worked out last.
    const QString& numeroAffiche() const { return numeroAffiche_; }

    // The displayed number: prefix, number plus the offset, suffix.
    static QString transcode(qint64 numFacture, const users::NumerotationFacture& n);

public slots:
    void BitBtnNewClick();
    void BitBtnModifierClick();
    void BitBtnAjouterClick();
    void BitBtnSupprimeClick();
    void BitBtnAbandonClick();
    void BitBtnSupFactureClick();
    void BitBtnOuvreClientsClick();
    void BitBtnChercheNumFactureClick();
    void CheckBoxpasPayeClick();
    void BitBtnImprimeClick();
    void BitBtnVoirImpClick();
    void BitBtnAideClick();
    void BitBtnFermerClick();

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void closeEvent(QCloseEvent* e) override;
    // FormResize: the invoices' five columns share the grid's width.
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormCreate();
    void creeControles();
    QWidget* creePanneauTotaux();
    QWidget* creeBoutons();

    // The totals of the current invoice and its displayed number, worked out again and shown.
    void rafraichit();
    // The buttons after the client's invoices: none, nothing to print, delete or edit.
    void boutonsParContenu();
    // The buttons of the browse mode, within the rights.
    void boutonsHorsEdition();
    void entreModeEdition();
    void quitteModeEdition();
    // The invoice-line dialog, then the browse mode again.
    void ouvreChoixArticles();
    // The article table follows the current line (browse mode) or moves freely (line-edit mode).
    void lieArticles();
    // A note, a mention or a cell being typed is kept; false when the store refused it.
    bool enregistreSaisieFacture();
    void imprime(bool apercu);
    // The tax name in the VAT column and the VAT total.
    void titreTva();
    bool aFacture();
    bool aClient();
    // The number proposed when the last number given is unknown, the question, the answer kept.
    void demandeDernierNumero();

    TDataModuleBramVale& data_;
    QString programDir_;
    users::NumerotationFacture numerotation_;
    QString numeroAffiche_;
    bool modeEdition_ = false;
    bool ferme_ = false;
    bool prixRefuse_ = false;
    bool modifRefusee_ = false;
    bool impressionRefusee_ = false;

    binding::DataSource* DataSourceClients_ = nullptr;
    binding::DataSource* DataSourceFactures_ = nullptr;
    facturation::ModeleFactures* ModeleFactures_ = nullptr;
    facturation::ModelePrixMasques* ModeleDetail_ = nullptr;

    QGroupBox* GroupBoxClients_ = nullptr;
    TDBEditColor* DBEditColorClient_ = nullptr;
    TDBEditColor* DBEditColorAdresse1_ = nullptr;
    TDBEditColor* DBEditColorAdresse2_ = nullptr;
    TDBEditColor* DBEditColorCP_ = nullptr;
    TDBEditColor* DBEditColorVille_ = nullptr;
    TDBEditColor* DBEditColorPays_ = nullptr;
    TDBEditColor* DBEditColorCode_ = nullptr;
    binding::DBNavigator* DBNavigatorClients_ = nullptr;
    QPushButton* BitBtnOuvreClients_ = nullptr;

    QGroupBox* GroupBoxFactures_ = nullptr;
    TDBColorGrid* RxDBGridFacture_ = nullptr;
    binding::DBNavigator* DBNavigatorFactures_ = nullptr;
    QPushButton* BitBtnChercheNumFacture_ = nullptr;
    QLabel* Label1_ = nullptr;
    QLabel* LabelNumFact_ = nullptr;
    TDBMemoEditColor* DBMemoEditColorNote_ = nullptr;
    TDBEditColor* DBEditColorMention_ = nullptr;

    TDBColorGrid* RxDBGridDetail_ = nullptr;
    QWidget* PanelTotaux_ = nullptr;
    QLabel* LabelTitreTotalHT_ = nullptr;
    QLabel* LabelTitreRemise_ = nullptr;
    QLabel* LabelTitreTVA_ = nullptr;
    QLabel* LabelTitreTotalTTC_ = nullptr;
    QLabel* LabelTotalHT_ = nullptr;
    QLabel* LabelValRemise_ = nullptr;
    QLabel* LabelValeurTVA_ = nullptr;
    QLabel* LabelTotalTTC_ = nullptr;
    QCheckBox* CheckBoxpasPaye_ = nullptr;

    QPushButton* BitBtnAjouter_ = nullptr;
    QPushButton* BitBtnSupprime_ = nullptr;
    QPushButton* BitBtnAbandon_ = nullptr;
    QPushButton* BitBtnNew_ = nullptr;
    QPushButton* BitBtnSupFacture_ = nullptr;
    QPushButton* BitBtnModifier_ = nullptr;
    QPushButton* BitBtnVoirImp_ = nullptr;
    QPushButton* BitBtnImprime_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
