#pragma once

#include "catalogue/TFormFournisseurs.h"

// The clients: the supplier window on the client table, with the civility field, the client
// search and the client right. Its edits take what is typed only between the navigator's Insert
// or Edit and the end of that change.
class TFormClient : public TFormFournisseurs {
    Q_OBJECT
public:
    explicit TFormClient(TDataModuleBramVale& data, QWidget* parent = nullptr);

public slots:
    void BitBtnRechercheClick() override;

protected:
    void FormClose() override;
    void FormCreate() override;
    void ModifAdmin() override;
    void AfficheTitre() override;
};
