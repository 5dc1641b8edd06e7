#pragma once

#include "history/TFormFiltreRequete.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;

// The article query, "Requête article": the article fields, and besides the value box a date box
// (a date picker and "Pas de date") and the yes/no choice "Logique", the field's kind deciding
// which of the three is shown. A number's value is written as typed, without quotes.
class TFormFiltreRequeteArt : public TFormFiltreRequete {
    Q_OBJECT
public:
    explicit TFormFiltreRequeteArt(TDataModuleBramVale& donnees, QWidget* parent = nullptr);

    static Variante varianteArticle(const TDataModuleBramVale& donnees);

    bool modeNombre() const override { return nombre_; }

public slots:
    void DateTimePickerVariableDblClick();
    void CheckBoxPasDeDateClick();
    void RadioGroupLogiqueClick(int choix);

protected:
    TFormFiltreRequeteArt(TDataModuleBramVale& donnees, const Variante& variante, QWidget* parent);

    void ChampChoisi(const Champ& champ) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void creeSaisies();
    // Which of the value box, the date box and the yes/no choice is shown.
    void montreSaisie(Genre genre);

    bool nombre_ = false;
    QGroupBox* GroupBoxDate_ = nullptr;
    QDateEdit* DateTimePickerVariable_ = nullptr;
    QCheckBox* CheckBoxPasDeDate_ = nullptr;
    QGroupBox* RadioGroupLogique_ = nullptr;
    QButtonGroup* ChoixLogique_ = nullptr;
};
