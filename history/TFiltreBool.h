#pragma once

#include "history/RequetesCommun.h"

#include <QString>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

// The yes/no dialog, "Filtre": "Coché" or "Non coché". The choice is handed over as soon as it
// changes; "Coché" is chosen again each time the dialog shows.
class TFiltreBool : public requetes::DialogueFiltre {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/filtrecoche.htm");

    explicit TFiltreBool(TDataModuleBramVale& donnees, QWidget* parent = nullptr);

public slots:
    void RadioGroupChoixClick(int choix);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QGroupBox* RadioGroupChoix_ = nullptr;
    QButtonGroup* Choix_ = nullptr;
    QRadioButton* RadioCoche_ = nullptr;
    QRadioButton* RadioNonCoche_ = nullptr;
};
