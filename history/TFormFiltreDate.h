#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class TDataModuleBramVale;

// The date dialog, "Filtre": two dates, or "&Champ non daté" for the records without a date.
// Both dates start at today each time the dialog shows; they are handed over as picked, even the
// wrong way round.
class TFormFiltreDate : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/filtredate.htm");

    explicit TFormFiltreDate(TDataModuleBramVale& donnees, QWidget* parent = nullptr);

    void setTitre(const QString& titre);
    QString titre() const;
    // Shows or hides "&Champ non daté" (a field every record has needs none).
    void setAvecNonDate(bool avec);

public slots:
    void CheckBoxNonDateClick();
    void BitBtnOuiClick();
    void BitBtnAideClick();
    void BitBtnAnnulerClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDataModuleBramVale& data_;
    QLabel* LabelTitre_ = nullptr;
    QCheckBox* CheckBoxNonDate_ = nullptr;
    QDateEdit* DateTimePicker1_ = nullptr;
    QDateEdit* DateTimePicker2_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnAnnuler_ = nullptr;
};
