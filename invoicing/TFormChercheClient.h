#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTabWidget;
class TDataModuleBramVale;
class TEditColor;
namespace binding {
class DataSource;
class DBNavigator;
} // namespace binding

// The client search of the invoice window: the beginning of a client's name or code moves the
// shared client table to the first client not below it. The invoice window shows the client's
// invoices again when it closes.
class TFormChercheClient : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/RechFactClient.htm");

    explicit TFormChercheClient(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormChercheClient() override;

public slots:
    void BitBtnFermerClick();
    void BitBtnAideClick();

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void creeControles();
    void PageControl1Change(int page);
    // A key released in the field of a tab: the first client whose name or code is not below it.
    void cherche(TEditColor* edit);
    // The clients by name (the order every window expects) or by code (their key).
    void ordonne(bool parCode);

    TDataModuleBramVale& data_;
    bool ferme_ = false;

    binding::DataSource* DataSourceClients_ = nullptr;
    QTabWidget* PageControl1_ = nullptr;
    QLabel* LabelNom_ = nullptr;
    TEditColor* EditColorNom_ = nullptr;
    QLabel* LabelCode_ = nullptr;
    TEditColor* EditColorCode_ = nullptr;
    binding::DBNavigator* DBNavigator1_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
