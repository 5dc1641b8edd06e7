#pragma once

#include "catalogue/TFormRecherche.h"

// Finds a client by the beginning of its name, its code or its town and moves the client table
// onto it (by code, its key).
class TFormRechercheClient : public TFormRecherche {
    Q_OBJECT
public:
    explicit TFormRechercheClient(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormRechercheClient() override;
};
