#pragma once

#include "shared/users/Droits.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QCheckBox;

namespace Ui {
class TFormAdmin;
}

// The administration window: switches user administration on or off, creates, changes and
// deletes users with their passwords and refusals, and sets the invoice number layout, all in
// "admin.opt" of the program folder. Nothing is written until "Valider" is confirmed, except a
// user erased by "Supprimer". Password fields never show a stored password: they start empty.
class TFormAdmin : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormAdmin(const QString& programDir, QWidget* parent = nullptr);
    ~TFormAdmin() override;

    // The check box of one refusal.
    QCheckBox* caseDroit(users::Droit d) const { return cases_[static_cast<size_t>(d)]; }

public slots:
    // Loads the user list, the first user, the administrator's name and the invoice layout.
    void FormActivate();
    void ComboBoxNomChange(int index);
    void ComboBoxNomEdit(const QString& texte);
    void BitBtnValiderClick();
    void BitBtnSupprimerClick();
    void CheckBoxVoirClick(bool voir);
    void CheckBoxVoirAdminClick(bool voir);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chargeUtilisateur(const QString& nom);
    users::Droits droitsCoches() const;
    void ajouteALaListe(const QString& nom);

    std::unique_ptr<Ui::TFormAdmin> ui;
    QString programDir_;
    std::array<QCheckBox*, users::kNombreDroits> cases_{};
};
