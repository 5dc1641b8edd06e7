#pragma once

#include "history/RequetesCommun.h"

#include <QString>

class TEditColor;

// The range dialog, "Filtre": a first and a last text (or number), both "..." at first, the open
// end of a range. Yes hands both texts over as typed; the caller reads them as texts or numbers.
class TFormeFiltre : public requetes::DialogueFiltre {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/FiltreTextChiff.htm");

    explicit TFormeFiltre(TDataModuleBramVale& donnees, QWidget* parent = nullptr);

public slots:
    void BitBtnOuiClick() override;

private:
    TEditColor* EditDe_ = nullptr;
    TEditColor* EditA_ = nullptr;
};
