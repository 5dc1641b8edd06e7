#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TDataModuleBramVale;

namespace requetes {

// What the range, yes/no and date dialogs share: the caption "Filtre"; the large title
// ("LabelTitre") the caller fills with "Filtre " and the field's caption; under what each dialog
// asks, the row "&Oui" (the default button), "F1 Aide", "A&nnuler"; F1 opens the dialog's page.
class DialogueFiltre : public QDialog {
    Q_OBJECT
public:
    void setTitre(const QString& titre);
    QString titre() const;

public slots:
    // Closes on Yes; each dialog first hands over what was chosen.
    virtual void BitBtnOuiClick();
    void BitBtnAideClick();
    void BitBtnAnnulerClick();

protected:
    // The hints of the three buttons.
    struct Bulles {
        QString oui, aide, annuler;
    };

    // The title shows `titre` until the caller gives its own.
    DialogueFiltre(TDataModuleBramVale& donnees, const char* nom, const QString& titre,
                   const QString& pageAide, QWidget* parent);

    // The row of buttons under what the dialog put in `corps_` (made last, it comes last in the tab
    // order), and the narrowest width of the dialog.
    void ajouteBoutons(const Bulles& bulles, int largeur);

    TDataModuleBramVale& data_;
    // Under the title: what the dialog asks.
    QVBoxLayout* corps_ = nullptr;

private:
    QString pageAide_;
    QLabel* LabelTitre_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnAnnuler_ = nullptr;
};

} // namespace requetes
