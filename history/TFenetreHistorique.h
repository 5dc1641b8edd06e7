#pragma once

#include "core/shell/FenetreFille.h"
#include "history/TFormOptCopier.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QRadioButton;
class TDataModuleBramVale;
class TDBColorGrid;
namespace binding {
class DataSource;
class DBNavigator;
class TableModel;
} // namespace binding

// "Historique des mouvements": the movement history, one row per movement, sorted by any column,
// narrowed by a query, valued at the price chosen, copied to the clipboard, printed with or
// without statistics by the sort column, exported; the rows a query shows may be deleted. The
// history handle is the data module's: while the window exists it keeps the history sorted
// (by article code at first) and the history report variables answer.
class TFenetreHistorique : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/histmouv.htm");
    // The caller name the data-exchange window is given.
    static inline const QString kNomAppelant = QStringLiteral("FenetreHistorique");

    // Opens the data-exchange window modally for a caller; set by that window when it is part of
    // the program. Until then "F2 Export ..." stays greyed.
    static inline std::function<void(const QString& appelant)> EchangeDonnees;

    // The price choices, numbered as the history price type.
    enum Prix { PrixAchat = 1, PrixPondere = 2, PrixStandard = 3, PrixHT = 4 };

    explicit TFenetreHistorique(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFenetreHistorique() override;

    int choixPrix() const;
    void setChoixPrix(int prix);
    bool statistiques() const;
    // The template a print would use now ("\HistCode_article.frf").
    QString modeleImpression() const;
    // The title of the PrixTotal column for a price choice: "Total prix achat"...
    static QString titrePrixTotal(int prix);
    // The text "&Copier..." puts on the clipboard for these options and the grid rows given, in
    // that order: tab-separated, CR LF line ends, no tab after the joker.
    QString texteCopie(const TFormOptCopier::Options& options, const QList<int>& rangs) const;

public slots:
    void BitBtnEffacerClick();
    void BitBtnFiltreClick();
    void BitBtnSansFiltreClick();
    void BitBtnVoirImpClick();
    void BitBtnImprimerClick();
    void BitBtnCopierClick();
    void BitBtnExportClick();
    void BitBtnAideClick();
    void BitBtnFermerClick();
    void RadioGroupPrixClick(int prix);
    void DBGridHistoriqueTitleClick(int colonne);

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    void creeControles();
    void lireReglages();
    void ecrireReglages();
    void appliqueDroits();
    void majCopier();
    void majExport();
    void majTitres();
    // The filter of the history removed and off, the query forgotten, the label cleared.
    void sansFiltre();
    // A pending change of the history is posted; false when it could not be (the reason shown).
    bool valideSaisie();
    void imprime(bool apercu);
    // Deletes every row the history's view shows, all in one write. False after the message.
    bool effaceVue();

    TDataModuleBramVale& data_;
    QString programDir_;
    bool modifRefusee_ = false;
    bool ferme_ = false;
    bool montree_ = false;
    int largeur_ = 0, hauteur_ = 0; // as read from the options, applied once shown
    // The sort part of the description label; the query's text is shown after it.
    QString libelleTri_;

    binding::DataSource* DataSourceHistorique_ = nullptr;
    binding::TableModel* ModeleGrille_ = nullptr;
    TDBColorGrid* DBGridHistorique_ = nullptr;
    QLabel* LabelFiltre_ = nullptr;
    QGroupBox* RadioGroupPrix_ = nullptr;
    QButtonGroup* BoutonsPrix_ = nullptr;
    QCheckBox* CheckBoxStat_ = nullptr;
    binding::DBNavigator* DBNavigatorHistorique_ = nullptr;
    QPushButton* BitBtnEffacer_ = nullptr;
    QPushButton* BitBtnFiltre_ = nullptr;
    QPushButton* BitBtnSansFiltre_ = nullptr;
    QPushButton* BitBtnVoirImp_ = nullptr;
    QPushButton* BitBtnImprimer_ = nullptr;
    QPushButton* BitBtnCopier_ = nullptr;
    QPushButton* BitBtnExport_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
