#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class TDataModuleBramVale;

// How the quantity to order is worked out when an exit reaches the safety stock: one of three
// modes, kept in the option file and made the program's mode at once by "Oui". The dialog stays
// open after "Oui"; "Fermer" or Esc closes it.
class TFormOptQteCmd : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/CalAlerte.htm");

    explicit TFormOptQteCmd(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormOptQteCmd() override;

    // The item selected, -1 when none is.
    int choix() const;

public slots:
    void BitBtnOuiClick();
    void BitBtnFermerClick();
    void BitBtnAideClick();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The mode of the option file becomes the program's and is selected.
    void FormActivate();

    TDataModuleBramVale& data_;
    QGroupBox* RadioGroupCalcul_ = nullptr;
    QButtonGroup* choixCalcul_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
