#pragma once

#include "catalogue/FenetreReference.h"

// The units: an editable grid of the units and their designations; the caption stays as it is.
class TFormUnite : public FenetreReference {
    Q_OBJECT
public:
    explicit TFormUnite(TDataModuleBramVale& data, QWidget* parent = nullptr);
};
