#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TDataModuleBramVale;

// The yes/no dialog, "Filtre": "Coché" or "Non coché". The choice is handed over as soon as it
// changes; "Coché" is chosen again each time the dialog shows.
class TFiltreBool : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/filtrecoche.htm");

    explicit TFiltreBool(TDataModuleBramVale& donnees, QWidget* parent = nullptr);

    void setTitre(const QString& titre);
    QString titre() const;

public slots:
    void RadioGroupChoixClick(int choix);
    void BitBtnOuiClick();
    void BitBtnAideClick();
    void BitBtnAnnulerClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDataModuleBramVale& data_;
    QLabel* LabelTitre_ = nullptr;
    QGroupBox* RadioGroupChoix_ = nullptr;
    QButtonGroup* Choix_ = nullptr;
    QRadioButton* RadioCoche_ = nullptr;
    QRadioButton* RadioNonCoche_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnAnnuler_ = nullptr;
};
