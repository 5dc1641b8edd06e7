#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TDataModuleBramVale;

// The options of the article management (section GesArt of "bramvale.opt"): the code-change
// notice, the supplier shown by name or code, the Code 128 B check, the management type, the
// way the price before VAT is worked out and the VAT symbol. A new price mode recalculates the
// articles once the strong confirmation agrees.
class TFormOptionsGestion : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/OptGestArt.htm");

    explicit TFormOptionsGestion(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormOptionsGestion() override;

public slots:
    void BitBtnOuiClick();
    void BitBtnAnnulerClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The values of the option file, read each time the dialog is shown.
    void FormActivate();
    static int choix(const QButtonGroup* groupe);

    TDataModuleBramVale& data_;
    QCheckBox* CocheCodeChange_ = nullptr;
    QCheckBox* CocheCodeFourn_ = nullptr;
    QCheckBox* CocheCode128b_ = nullptr;
    QGroupBox* RadioType_ = nullptr;
    QGroupBox* RadioPrixHT_ = nullptr;
    QButtonGroup* choixType_ = nullptr;
    QButtonGroup* choixPrixHT_ = nullptr;
    QLineEdit* EditTexttva_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnAnnuler_ = nullptr;
};
