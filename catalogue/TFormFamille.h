#pragma once

#include "catalogue/TFormLieu.h"

// The article families: the location window over the family table.
class TFormFamille : public TFormLieu {
    Q_OBJECT
public:
    explicit TFormFamille(TDataModuleBramVale& data, QWidget* parent = nullptr);
};
