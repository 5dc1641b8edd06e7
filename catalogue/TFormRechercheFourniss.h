#pragma once

#include "catalogue/TFormRecherche.h"

// Finds a supplier by the beginning of its name, its code or its town and moves the supplier
// table onto it (by name, its key).
class TFormRechercheFourniss : public TFormRecherche {
    Q_OBJECT
public:
    explicit TFormRechercheFourniss(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormRechercheFourniss() override;
};
