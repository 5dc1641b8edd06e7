#pragma once

#include "catalogue/FenetreReference.h"

// The storage locations: an editable grid of the codes (typed in capitals) and their
// designations, titled with the record position.
class TFormLieu : public FenetreReference {
    Q_OBJECT
    // The title before the record position.
    Q_PROPERTY(QString TitreFenetre READ TitreFenetre WRITE setTitreFenetre)
public:
    explicit TFormLieu(TDataModuleBramVale& data, QWidget* parent = nullptr);

    const QString& TitreFenetre() const { return titreFenetre_; }
    void setTitreFenetre(const QString& titre);

protected:
    // For the windows made the same way on another table.
    TFormLieu(TDataModuleBramVale& data, Description description, QWidget* parent);

    void AfficheTitre() override;

private:
    QString titreFenetre_;
};
