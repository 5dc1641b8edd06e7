#pragma once

#include "core/binding/DBNavigator.h"
#include "core/shell/FenetreFille.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDataModuleBramVale;
class TDBColorGrid;
class TDBComboBoxColor;
class TDBDateEditColor;
class TDBEditColor;
class TDBLookupComboBoxColor;
class TDBMemoEditColor;
class TEditColor;
namespace store {
class Table;
}
namespace binding {
class ChampLie;
class DataSource;
class TableModel;
} // namespace binding

// The catalogue window: the store keeper browses the articles of the shared article table,
// creates, changes and deletes them, prints article lists and orders the article shown. Every
// other window that shows articles shares the same handle, so the window sets up its view (no
// filter, the order lines following the article) when it becomes active and takes it down when
// another window does.
class TFenetreArticles : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/GestArt.htm");
    // The caller name the data-exchange window is given.
    static inline const QString kNomAppelant = QStringLiteral("FenetreArticles");

    // Opens the data-exchange window modally for a caller; set by that window when it is part of
    // the program. Until then "F2 Export" stays greyed.
    static inline std::function<void(const QString& appelant)> EchangeDonnees;

    explicit TFenetreArticles(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFenetreArticles() override;

    // The window's state, as the title and the tests see it.
    bool insertion() const { return insertion_; }
    bool edition() const { return edition_; }
    bool grilleVisible() const { return grilleVisible_; }
    const QString& codeEntree() const { return codeEntree_; }
    // The print choice: 0 purchase price, 1 weighted price, 2 standard or HT/TTC, 3 other.
    int choixImpression() const;
    void setChoixImpression(int choix);
    // The template the print choice and the pictures check box select ("\ListArtAchat.frf").
    QString modeleImpression() const;
    // "Gestion des articles: Article n / m".
    QString titre() const;
    // The filter menu "Filtra&ge" opens, and the description of the active filter.
    QMenu* menuFiltre() const { return PopupMenuFiltre_; }
    QString texteFiltre() const;

public slots:
    void DBNavigatorArticlesClick(binding::DBNavigator::Bouton bouton);
    void BitBtnSupClick();
    void BitBtnRechClick();
    void BitBtnFiltresClick();
    void BitBtnPrintClick();
    void BitBtnVoirImpClick();
    void BitBtnExportClick();
    void BitBtnCdeDirecteClick();
    void BitBtnGrilleClick();
    void BitBtnAideClick();
    void BitBtnFermerClick();
    void SpeedButtonImageClick();
    void DBGridArticlesTitleClick(int colonne);
    // The items of the filter menu.
    void SansFiltrageClick();
    void FiltreSousStockClick();
    void FiltreAvanceClick();

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormCreate();
    void creeControles();
    void appliqueOptions();
    void appliqueTypeGestion();
    void appliqueDroits();
    void appliqueFournisseurEtTva();
    void appliqueModeCommande();
    void DBNavigatorArticlesBeforeAction(binding::DBNavigator::Bouton bouton);
    void DBEditCODE_ARTICLEChange(const QString& texte);
    void DBEditCODE_ARTICLEExit();
    void DBEditREFERENCEExit();
    void DBComboBoxMARQUEEnter();
    void DBLookupComboBoxColorImputDelete();
    void EditTTCChange(const QString& texte);
    void DataSourceArticleDataChange();
    bool enSaisie() const;
    // Before an insert or edit is posted: the controls write what they hold, the TTC entry is
    // taken, the HT price worked out, the order quantity follows the safety stock in mode 1.
    // False after a message when the TTC entry is no number.
    bool prepareEnregistrement();
    // The HT price by the HT mode; a failing division resets the subdivision to 1.
    void calculePrixHT();
    // Posts the insert or edit. False after the reason was shown: the edit is kept, or cancelled
    // and the other article shown when the code belongs to it.
    bool enregistre();
    // ControleCodeUnique on a code: true when it belongs to another article, which is then shown
    // and the window back to browsing.
    bool codeExisteDeja(const QString& code);
    // The window back to browsing after the edit was cancelled from inside.
    void retourLecture();
    // The checks after a posted insert or edit: the default imputation pair and the order
    // proposal below the safety stock.
    void verifApresEdition(bool avecQuestion = true);
    // Read-only mode (every data control read-only, dates and the picture button disabled) or
    // editable mode.
    void modeLecture(bool lecture);
    void montreSaisieTTC(bool visible, const QString& texte = QString());
    // "SANS FILTRAGE": the plain view of the article table, no record test, the label emptied
    // and hidden, nothing remembered for the return from export. Without vueSimple the caller
    // has given the table its plain view already.
    void sansFiltrage(bool vueSimple = true);

    // ---- Filter menu (TFenetreArticlesFiltre.cpp) ----
    // What a text, check-box, date or numeric item set up on an article column.
    enum class GenreIntervalle { Aucun, Texte, Case, Date, Nombre, PrixHT };
    struct Intervalle {
        GenreIntervalle genre = GenreIntervalle::Aucun;
        int colonne = 0;
        QString premier, dernier;
        double min = 0, max = 0;
        bool coche = true;
        QDate debut, fin;
    };
    // The record tests an item set up; each first removes every filter.
    enum class TestEnregistrement { Aucun, Avance, SousStock, NonDate };
    void creeMenuFiltre();
    // The captions that follow the options: the order-quantity mode and the VAT symbol.
    void majMenuFiltre();
    void filtreTexte(int colonne, const QString& prefixe);
    void filtreNombre(int colonne, const QString& prefixe, const QString& titre = QString());
    void filtreCase(int colonne, const QString& prefixe);
    void filtreDate(int colonne, const QString& prefixe, bool avecNonDate);
    // Sets a range up; false after the rules said why it failed.
    bool poseIntervalle(const Intervalle& i);
    // A range in place of the previous one, the record test kept, the label given.
    void appliqueIntervalle(const Intervalle& i, const QString& libelle);
    bool poseRequete(const QString& requete);
    void poseSousStock();
    bool poseNonDate(int colonne);
    // The range on the calculated price before VAT, a record test beside the rules' own.
    void posePrixHT(double min, double max);
    void retirePrixHT();
    // After the export window: the filter in force before it, label included.
    void reappliqueFiltre();
    void afficheFiltre(const QString& texte);
    // The controls up to date after the view changed.
    void apresFiltrage();
    // Posts a record being typed first; false when it stays.
    bool pretAFiltrer();
    // The grid's titles after the order changed.
    void majTitresGrille();
    void imprime(bool apercu);
    void montreGrille(bool visible);
    void majTitre();
    void majCouleurQuantite();
    void majExport();
    // Puts the article table back on an article after a dialog that changed its view.
    void replace(const QString& code);
    QString codeCourant() const;

    TDataModuleBramVale& data_;
    QString programDir_;

    // Options of the article management, read when the window is created.
    int radioPrixHT_ = 0;
    int radioType_ = 0;
    bool cocheCodeChange_ = true;
    bool cocheCode128b_ = false;

    bool grilleVisible_ = true;
    bool insertion_ = false;
    bool edition_ = false;
    // An insert or edit was started: its checks run after the next navigator action.
    bool verifEnAttente_ = false;
    QString codeEntree_;
    // The code the article had when the edit started (empty for a new article).
    QString codeOrigine_;
    // The code-change notice was answered Yes during this edit.
    bool changementAccepte_ = false;
    bool controleEnCours_ = false;
    bool retourExport_ = false;
    QString codeAvantExport_;
    bool ferme_ = false;
    bool montree_ = false;

    binding::DataSource* DataSourceArticle_ = nullptr;
    binding::TableModel* ModeleGrille_ = nullptr;
    QList<QWidget*> controlesDonnees_;

    binding::DBNavigator* DBNavigatorArticles_ = nullptr;
    TDBEditColor* DBEditCODE_ARTICLE_ = nullptr;
    TDBEditColor* DBEditDESIGNATION_ = nullptr;
    TDBEditColor* DBEditREFERENCE_ = nullptr;
    TDBComboBoxColor* DBComboBoxMARQUE_ = nullptr;
    QLabel* LabelFOURNISSEUR_ = nullptr;
    TDBLookupComboBoxColor* DBLookupComboBoxFOURNISSEUR_ = nullptr;
    TDBLookupComboBoxColor* DBLookupComboBoxLIEU_ = nullptr;
    TDBLookupComboBoxColor* DBLookupComboBoxFamille_ = nullptr;
    TDBLookupComboBoxColor* DBLookupComboBoxColorImput_ = nullptr;
    TDBEditColor* DBEditJOKER_ = nullptr;
    TDBEditColor* DBEditSTOCK_SECU_ = nullptr;
    TDBEditColor* DBEditQUANTITE_ = nullptr;
    QCheckBox* DBCheckBoxOBSOLETE_ = nullptr;
    QCheckBox* DBCheckBoxTYPIQUE_ = nullptr;
    TDBEditColor* DBEditFichierImage_ = nullptr;
    QToolButton* SpeedButtonImage_ = nullptr;
    QLabel* LabelChemin_ = nullptr;
    QLabel* LabelFiltre_ = nullptr;

    QTabWidget* PageControl_ = nullptr;
    QLabel* LabelPRIX_ACHAT_ = nullptr;
    TDBEditColor* DBEditPRIX_ACHAT_ = nullptr;
    QLabel* LabelPRIX_PONDERE_ = nullptr;
    TDBEditColor* DBEditPRIX_PONDERE_ = nullptr;
    QLabel* LabelPRIX_STANDARD_ = nullptr;
    TDBEditColor* DBEditPRIX_STANDARD_ = nullptr;
    QLabel* LabelPRIX_HT_ = nullptr;
    TDBEditColor* DBEditPRIX_HT_ = nullptr;
    QLabel* LabelTVA_ = nullptr;
    TDBLookupComboBoxColor* DBLookupComboBoxTVA_ = nullptr;
    QLabel* LabelValeurTVA_ = nullptr;
    TDBEditColor* DBEditValeurTVA_ = nullptr;
    QLabel* LabelprixTTC_ = nullptr;
    TDBEditColor* DBEditprixTTC_ = nullptr;
    TEditColor* EditTTC_ = nullptr;
    TDBEditColor* DBEditQTE_CMD_ = nullptr;
    TDBLookupComboBoxColor* DBLookupComboBoxUNITE_DEBIT_ = nullptr;
    TDBLookupComboBoxColor* DBLookupComboBoxUNIT_STOCK_ = nullptr;
    QLabel* LabelSUBDIVISION_ = nullptr;
    TDBEditColor* DBEditSUBDIVISION_ = nullptr;
    QLabel* LabelCOEFFICIENT_ = nullptr;
    TDBEditColor* DBEditCOEFFICIENT_ = nullptr;
    TDBMemoEditColor* DBMemoNOTE_ = nullptr;
    TDBDateEditColor* DBDateEditDATE_CREATION_ = nullptr;
    TDBDateEditColor* DBDateEditDATE_SORTIE_ = nullptr;
    TDBDateEditColor* DBDateEditDATE_RENTREE_ = nullptr;
    TDBDateEditColor* DBDateEditDATE_INVENTAIRE_ = nullptr;
    QGroupBox* RadioGroupImprim_ = nullptr;
    QButtonGroup* BoutonsImprim_ = nullptr;
    QCheckBox* CheckBoxImg_ = nullptr;

    QMenu* PopupMenuFiltre_ = nullptr;
    QAction* ActionSousStock_ = nullptr;
    QAction* ActionTva_ = nullptr;
    QList<QAction*> actionsPrix_;
    // The filter in force, remembered for the return from the export window.
    Intervalle intervalle_;
    TestEnregistrement test_ = TestEnregistrement::Aucun;
    int colonneNonDate_ = 0;
    QString requete_;
    // The record test of the rules while the price before VAT filters.
    std::function<bool(store::Table&)> testOrigine_;
    bool prixHT_ = false;

    QPushButton* BitBtnSup_ = nullptr;
    QPushButton* BitBtnRech_ = nullptr;
    QPushButton* BitBtnFiltres_ = nullptr;
    QPushButton* BitBtnPrint_ = nullptr;
    QPushButton* BitBtnVoirImp_ = nullptr;
    QPushButton* BitBtnExport_ = nullptr;
    QPushButton* BitBtnCdeDirecte_ = nullptr;
    QPushButton* BitBtnGrille_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
    QWidget* PanelGrille_ = nullptr;
    TDBColorGrid* DBGridArticles_ = nullptr;
};
