#pragma once

#include "core/binding/DBNavigator.h"
#include "core/shell/FenetreFille.h"

#include <QString>

#include <optional>

class QCloseEvent;
class QLabel;
class QPushButton;
class QSplitter;
class TDBColorGrid;
class TDBMemoEditColor;
class TDataModuleBramVale;

namespace binding {
class CellDelegate;
class DataSource;
class InsertRowModel;
} // namespace binding

// The imputations, the cost accounts or destinations the exits are charged to: a one-column grid
// typed into, the description of the current one in a memo beside it, and the preview of their
// list. An imputation that article-imputation pairs still use cannot be deleted here.
class TFormImputation : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/imput.htm");
    static inline const QString kModele = QStringLiteral("\\Imputation.frf");

    explicit TFormImputation(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormImputation() override;

public slots:
    void BitBtnVoirImpClick();
    void BitBtnAideClick();
    void BitBtnFermerClick();

    // The size the frame gives the window when it opens.
    QSize sizeHint() const override { return {640, 440}; }

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormCreate();
    void creeControles();
    // The rights, once: a refused modification leaves the moves and Refresh, a refused printing
    // greys the preview.
    void ModifAdmin();
    // "Imputation : " with the record number and the count.
    void AfficheTitre();
    void DBNavigator1BeforeAction(binding::DBNavigator::Bouton b);
    void DBNavigator1Click(binding::DBNavigator::Bouton b);
    // Whether article-imputation pairs use the imputation, as the file holds them whatever view
    // another window keeps on the shared pairs. nullopt after a message when it cannot be read.
    std::optional<bool> imputationUtilisee(const QString& imputation);
    void FormClose();

    TDataModuleBramVale& data_;
    bool ferme_ = false;

    binding::DataSource* DataSourceImputation_ = nullptr;
    binding::InsertRowModel* modele_ = nullptr;
    binding::CellDelegate* delegue_ = nullptr;
    QLabel* LabelImputation_ = nullptr;
    QLabel* LabelDesignation_ = nullptr;
    QSplitter* Splitter1_ = nullptr;
    TDBColorGrid* DBGrid1_ = nullptr;
    TDBMemoEditColor* DBMemoDesignation_ = nullptr;
    binding::DBNavigator* DBNavigator1_ = nullptr;
    QPushButton* BitBtnVoirImp_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
