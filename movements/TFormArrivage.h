#pragma once

#include "core/binding/DBNavigator.h"
#include "core/report/PageModele.h"
#include "core/shell/FenetreFille.h"
#include "core/store/Table.h"

#include <QString>

#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TDataModuleBramVale;
class TDBColorGrid;
class TDBEditColor;
class TDBMemoEditColor;
class TEditColor;
namespace binding {
class DataSource;
class TableModel;
} // namespace binding

// The reception of ordered goods: the order lines sent to the suppliers, by supplier; the
// quantity received (and a new purchase price when it changed) goes into stock through the
// data module's reception, which writes the history, brings the line forward or closes it, and
// keeps the labels in the list when asked. Labels printed at once go out after the reception
// has landed.
//
// While the window is active the article table follows the current order line, so the price,
// note and reference shown are those of the ordered article.
class TFormArrivage : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/ArrivArt.htm");
    static inline const QString kModele = QStringLiteral("\\ArrivageArticles.frf");
    static inline const QString kAbsente = QStringLiteral("(absente)");

    // The label choice of both radio groups.
    enum ChoixEtiquettes { AvecValidation = 0, DansListe = 1, SansEtiquette = 2 };

    explicit TFormArrivage(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormArrivage() override;

    int choixEtiquettes() const;
    // The supplier chosen in the list ("(Tous)" for all of them).
    const QString& fournisseurChoisi() const { return fournisseur_; }
    // The labels printed by the last reception, as they were sent to the printer.
    const report::PagesEtat& pagesEtiquettes() const { return pagesEtiquettes_; }
    // Sets the shared handles up again while the window is the active one: a dialog opened over
    // it from the main window takes every link down.
    void retablitVue();

public slots:
    void ListBoxFournisseursClick();
    void DBColorGridArrivageCellClick();
    void DBNavigator1Click(binding::DBNavigator::Bouton bouton);
    void EditRechercheEnter();
    void EditRechercheChange(const QString& texte);
    void EditRechercheKeyUp(int touche, const QString& texteTouche);
    // Enter in the search field: what a barcode scanner sends after the code it read.
    void EditRechercheValide();
    void EditQuantiteChange(const QString& texte);
    void EditQuantiteExit();
    void RadioGroupEtiquettesClick(int choix);
    void RadioGroupEtiquettes2Click(int choix);
    void BitBtnOuiClick();
    void BitBtnEffacerClick();
    void BitBtnVoirImpClick();
    void BitBtnAideClick();
    void BitBtnFermerClick();

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormCreate();
    void FormClose();
    void creeControles();
    void appliqueDroits();
    // "Voir imp", "Effaçer" and "Oui" follow whether the view has a line.
    void majBoutons();
    // The remaining quantity and the reference of the current line's article.
    void majLigne();
    void majQuantite();
    QString referenceCourante();
    // The view of sent lines for a supplier, the arrivals flag with it.
    void vueFournisseur(const QString& fournisseur);
    void remplitFournisseurs();
    // Selects an entry of the supplier list without running its choice.
    void selectionneFournisseur(const QString& fournisseur);
    // After a reception or a deletion: the view again, the list when a supplier has no line left.
    void apresMouvement(std::optional<store::Table::Bookmark> ligne);
    // Back on that line when the view still holds it; the buttons and the line's fields follow.
    void revientSur(std::optional<store::Table::Bookmark> ligne);
    // The reference search on a text: as an article code first when exact, then as a reference.
    void chercheReference(const QString& texte, bool codeExact);
    void montreChoixEtiquettes(int choix);
    void imprimeEtiquettes(const QString& code, int nombre, int colonne, int rang,
                           const QString& recommandation);
    QString recommandationCourante();
    // Drops a price or note typed for the current article.
    void annuleSaisieArticle();
    void finValidation();

    TDataModuleBramVale& data_;
    QString programDir_;
    QString fournisseur_;
    std::optional<store::Table::Bookmark> position_;
    report::PagesEtat pagesEtiquettes_;
    bool modifRefusee_ = false;
    bool impressionRefusee_ = false;
    bool calculsAvant_ = true; // the order table's own setting, given back on deactivation
    bool actifVue_ = false;    // the window has set the shared handles up
    bool remplissage_ = false; // the supplier list is being filled
    bool ferme_ = false;

    binding::DataSource* DataSourceEnCours_;
    binding::DataSource* DataSourceArticle_;
    binding::DataSource* DataSourceRecommandation_;
    binding::TableModel* ModeleArrivage_;

    QLabel* PanelFournisseurs_;
    QListWidget* ListBoxFournisseurs_;
    TDBColorGrid* DBColorGridArrivage_;
    binding::DBNavigator* DBNavigator1_;
    QPushButton* BitBtnVoirImp_;
    QPushButton* BitBtnEffacer_;
    QPushButton* BitBtnAide_;
    QPushButton* BitBtnFermer_;
    QPushButton* BitBtnOui_;
    TEditColor* EditRecherche_;
    QLabel* LabelReference_;
    QGroupBox* GroupBoxSaisies_;
    QTabWidget* PageControl_;
    TEditColor* EditQuantite_;
    TDBEditColor* DBEditPrixAchat_;
    TDBMemoEditColor* DBMemoNote_;
    QGroupBox* RadioGroupEtiquettes_;
    QButtonGroup* BoutonsEtiquettes_;
    QGroupBox* RadioGroupEtiquettes2_;
    QButtonGroup* BoutonsEtiquettes2_;
    QLabel* LabelNbrEtiquettes_;
    QSpinBox* SpinNbrEtiquettes_;
    QLabel* LabelHorizontal_;
    QSpinBox* SpinHorizontal_;
    QLabel* LabelVertical_;
    QSpinBox* SpinVertical_;
    QLabel* LabelRecommandation_;
    TDBEditColor* DBEditRecommandation_;
    binding::DBNavigator* DBNavigatorRecommandation_;
    QProgressBar* ProgressBar1_;
};
