#pragma once

#include "catalogue/FenetreReference.h"

class TEditColor;

// The VAT rates: an editable grid of the rates and their designations, and the symbol the
// program gives the tax ("TVA"), which is also the caption and the rate column's title.
class TFormTva : public FenetreReference {
    Q_OBJECT
public:
    explicit TFormTva(TDataModuleBramVale& data, QWidget* parent = nullptr);

    const QString& symbole() const { return symbole_; }

public slots:
    // Leaving the symbol edit: the symbol typed becomes the program's.
    void EditTexttvaExit();

protected:
    void FormActivate() override;
    void FormClose() override;
    void AfficheTitre() override;

private:
    void lisSymbole();
    void appliqueSymbole(const QString& symbole);

    TEditColor* EditTexttva_ = nullptr;
    QString symbole_;
};
