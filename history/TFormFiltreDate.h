#pragma once

#include "history/RequetesCommun.h"

#include <QString>

class QCheckBox;
class QDateEdit;

// The date dialog, "Filtre": two dates, or "&Champ non daté" for the records without a date.
// Both dates start at today each time the dialog shows; they are handed over as picked, even the
// wrong way round.
class TFormFiltreDate : public requetes::DialogueFiltre {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/filtredate.htm");

    explicit TFormFiltreDate(TDataModuleBramVale& donnees, QWidget* parent = nullptr);

    // Shows or hides "&Champ non daté" (a field every record has needs none).
    void setAvecNonDate(bool avec);

public slots:
    void CheckBoxNonDateClick();
    void BitBtnOuiClick() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QCheckBox* CheckBoxNonDate_ = nullptr;
    QDateEdit* DateTimePicker1_ = nullptr;
    QDateEdit* DateTimePicker2_ = nullptr;
};
