#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TDataModuleBramVale;
class TDBColorGrid;
class TEditColor;
namespace binding {
class DataSource;
class DBNavigator;
class TableModel;
} // namespace binding

// The invoice-line dialog: the store keeper picks an article in the article table (by its code or
// the grid), types the quantity and, when it differs, the price before VAT, and adds the line to
// the current invoice; the dialog stays open for the next line. Each line is a stock exit
// ("FSortie"), written with it as one unit. The invoice window frees the article table of its
// links before showing it, so the grid moves over every article.
class TFormChoixArticles : public QDialog {
    Q_OBJECT
public:
    explicit TFormChoixArticles(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormChoixArticles() override;

public slots:
    void BitBtnValiderClick();
    void BitBtnFermerClick();

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    void done(int r) override;

private:
    void creeControles();
    // Each key released in the search field: the first article whose code is not below the text.
    void EditColorArticleKeyUp();
    // However the dialog closes; run once.
    void FormClose();

    TDataModuleBramVale& data_;
    bool ferme_ = false;
    bool enValidation_ = false;

    binding::DataSource* DataSourceArticle_ = nullptr;
    binding::TableModel* ModeleArticles_ = nullptr;
    TDBColorGrid* DBColorGrid1_ = nullptr;
    binding::DBNavigator* DBNavigator1_ = nullptr;
    QLabel* LabelArticle_ = nullptr;
    TEditColor* EditColorArticle_ = nullptr;
    QLabel* LabelQte_ = nullptr;
    TEditColor* EditColorQte_ = nullptr;
    QLabel* LabelAutrePrixHT_ = nullptr;
    TEditColor* EditColorAutrePrixHT_ = nullptr;
    QPushButton* BitBtnValider_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
