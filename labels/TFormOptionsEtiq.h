#pragma once

#include "core/settings/RecordFiles.h"
#include "core/shell/FenetreFille.h"

#include <QString>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TDataModuleBramVale;
class TDBEditColor;
namespace binding {
class DataSource;
class DBNavigator;
} // namespace binding

// The label options: shifts of the sheet, barcodes, the price printed, the recommendation line,
// and the recommendation texts themselves (TableRecommandation), kept in "OptEtiq4.dta".
class TFormOptionsEtiq : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/OptEtiq.htm");

    explicit TFormOptionsEtiq(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormOptionsEtiq() override;

    // The record the controls show now, as "&Validation" would write it.
    settings::OptEtiq4 options() const;

public slots:
    void BitBtnOuiClick();
    void BitBtnAideClick();
    void BitBtnFermerClick();

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void creeControles();
    void ModifAdmin();
    // Every control takes its option.
    void montre(const settings::OptEtiq4& o);

    TDataModuleBramVale& data_;
    bool ferme_ = false;

    binding::DataSource* DataSourceRecom_ = nullptr;
    QLabel* LabelMsgEtiq_ = nullptr;
    QSpinBox* SpinEditHoriz_ = nullptr;
    QSpinBox* SpinEditVert_ = nullptr;
    QCheckBox* CheckBoxCodeBarres_ = nullptr;
    QCheckBox* CheckBoxCdBarreLieu_ = nullptr;
    QSpinBox* SpinEditTailleVert_ = nullptr;
    QSpinBox* SpinEditEchelle_ = nullptr;
    QSpinBox* SpinEditProportion_ = nullptr;
    QGroupBox* RadioGroupImprime_ = nullptr;
    QButtonGroup* BoutonsPrix_ = nullptr;
    QCheckBox* CheckBoxChoixTextPrix_ = nullptr;
    QCheckBox* CheckBoxMsg_ = nullptr;
    TDBEditColor* DBEditRecom_ = nullptr;
    binding::DBNavigator* DBNavigator1_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
