#pragma once

#include "catalogue/RevisionPrix.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TDataModuleBramVale;

// The revision of the standard prices by rule, over the articles the article table shows (the
// article window's filter limits it). Stays open after a revision: a second "&Oui" revises the
// new prices again.
class TFormModifPrixStd : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/ModifPrixStand.htm");

    explicit TFormModifPrixStd(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormModifPrixStd() override;

    revision::Regle regleChoisie() const;

public slots:
    void BitBtnOuiClick();
    void BitBtnFermerClick();
    void BitBtnAideClick();
    void RadioButtonRegle1Click();
    void RadioButtonRegle2Click();
    void RadioButtonRegle3Click();
    void RadioButtonRegle4Click();
    void CheckBoxSigne2Click();
    void CheckBoxSigne3Click();
    void CheckBoxSigne4Click();

private:
    // Only the sign box and the edit of the chosen rule can be changed.
    void activeRegle();
    static void legendeSigne(QCheckBox* signe);
    void progression(int fait, int total);

    TDataModuleBramVale& data_;
    QWidget* GroupBoxOptions_ = nullptr;
    QRadioButton* RadioButtonRegle1_ = nullptr;
    QRadioButton* RadioButtonRegle2_ = nullptr;
    QRadioButton* RadioButtonRegle3_ = nullptr;
    QRadioButton* RadioButtonRegle4_ = nullptr;
    QCheckBox* CheckBoxSigne2_ = nullptr;
    QCheckBox* CheckBoxSigne3_ = nullptr;
    QCheckBox* CheckBoxSigne4_ = nullptr;
    QLineEdit* EditPourcent2_ = nullptr;
    QLineEdit* EditPourcent3_ = nullptr;
    QLineEdit* EditMontant4_ = nullptr;
    QProgressBar* ProgressBar1_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
    int pas_ = 1; // the bar moves once per that many articles
};
