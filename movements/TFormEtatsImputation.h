#pragma once

#include "core/binding/DBNavigator.h"
#include "core/shell/FenetreFille.h"

#include <QString>

#include <utility>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QPushButton;
class TDBColorGrid;
class TDBLookupComboBoxColor;
class TDataModuleBramVale;

namespace binding {
class CellDelegate;
class DataSource;
class InsertRowModel;
} // namespace binding

// "Etats des stocks par imputation": the article-imputation pairs (which imputations each article
// may be charged to, and which one is its default), ordered by a click on a column title and
// filtered by a query, and the stock state printed article by article, grouped by imputation or
// by article, with the stock-value totals.
class TFormEtatsImputation : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/etatsimput.htm");

    explicit TFormEtatsImputation(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormEtatsImputation() override;

    // The pair order: the field of the column title clicked last ("Imputation" at first).
    const QString& ordrePaires() const { return ordre_; }
    // The query in force, empty when none.
    const QString& requete() const { return requete_; }

public slots:
    void BitBtnSansFiltreClick();
    void BitBtnFiltreClick();
    void BitBtnImprimerClick();
    void BitBtnVoirImpClick();
    void BitBtnSupClick();
    void BitBtnAideClick();
    void BitBtnFermerClick();
    // A click on the title of a column: the pairs are ordered by it.
    void DBGrid1TitleClick(int colonne);

    // The size the frame gives the window when it opens.
    QSize sizeHint() const override { return {860, 600}; }

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void creeControles();
    // The rights, once.
    void ModifAdmin();
    void DBNavigator1BeforeAction(binding::DBNavigator::Bouton b);
    void DBNavigator1Click(binding::DBNavigator::Bouton b);
    // The entry group hidden and the grid read-only, or the group shown and the grid editable.
    void montreSaisie(bool visible);
    // The pairs in the pair order: by its index, or by the field when there is no such index.
    void ordonne();
    // The query on the pairs; false after a message when the store refuses it, the filter then
    // removed.
    bool appliqueRequete(const QString& texte);
    void retireRequete();
    // A pair being typed is posted first (its message shown when refused): false then.
    bool termineSaisie();
    // The window's own view of the shared handles: the article follows the pair, the pairs in
    // the pair order under the query; back on the pair given when it is still there.
    void retablitVue(const QString& article = {}, const QString& imputation = {});
    void imprime(bool apercu);
    // The article window closes before a print: both open make the totals wrong.
    void fermeFenetreArticles();
    void FormClose();
    // The pairs left to the other windows: the window's flag down, its order kept for its next
    // opening, the article of its pair remembered, the article table no longer following the pairs.
    // The pair it was on.
    std::pair<QString, QString> laissePaires();

    TDataModuleBramVale& data_;
    QString ordre_;
    QString requete_;
    // The pair the window was on when another window became active.
    std::pair<QString, QString> paireQuittee_;
    bool ferme_ = false;

    binding::DataSource* DataSourceArtImput_ = nullptr;
    binding::InsertRowModel* modele_ = nullptr;
    binding::CellDelegate* delegue_ = nullptr;
    QGroupBox* GroupBoxSaisie_ = nullptr;
    QLabel* LabelArticle_ = nullptr;
    TDBLookupComboBoxColor* DBLookupComboBoxArticle_ = nullptr;
    QLabel* LabelImputation_ = nullptr;
    TDBLookupComboBoxColor* DBLookupComboBoxImputation_ = nullptr;
    QLabel* LabelTypeFiltre_ = nullptr;
    QLabel* LabelFiltre_ = nullptr;
    TDBColorGrid* DBGrid1_ = nullptr;
    binding::DBNavigator* DBNavigator1_ = nullptr;
    QPushButton* BitBtnSansFiltre_ = nullptr;
    QPushButton* BitBtnFiltre_ = nullptr;
    QPushButton* BitBtnImprimer_ = nullptr;
    QPushButton* BitBtnVoirImp_ = nullptr;
    QPushButton* BitBtnSup_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
