#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;
class TDataModuleBramVale;

// The filter dialogs as the windows open them. Each shows its dialog modal with `parent` as its
// owner and answers true on Yes; what the user chose is then in the data module's shared answers
// (TexteRequete, PremierTexteFiltre and DernierTexteFiltre, ChoixCoche, NonDate with DateDebut
// and DateFin). Cancel leaves them as they were.
namespace requetes {

// The query builder: "Requête article" (article fields), "Requête historique" (history fields),
// "Requête imputations" (pair fields).
bool requeteArticle(TDataModuleBramVale& data, QWidget* parent);
bool requeteHistorique(TDataModuleBramVale& data, QWidget* parent);
bool requeteImputations(TDataModuleBramVale& data, QWidget* parent);

// The range, yes/no and date dialogs; `titre` is their large title ("Filtre " + the field's
// caption). avecNonDate: whether the date dialog shows "&Champ non daté".
bool filtreTexte(TDataModuleBramVale& data, const QString& titre, QWidget* parent);
bool filtreCoche(TDataModuleBramVale& data, const QString& titre, QWidget* parent);
bool filtreDate(TDataModuleBramVale& data, const QString& titre, bool avecNonDate, QWidget* parent);

// For the tests of the calling windows: when set, each function builds and shows its dialog as
// usual but, instead of running the modal loop, hands it to this function, which fills it by its
// controls' names and presses a button (or none, which answers Cancel). The answer is then read
// from the dialog as after a real click. The controls every dialog has: "BitBtnOui" (Yes) and
// "BitBtnAnnuler" (Cancel); the query builder's result text "ComboBoxRequete" (an editable
// combo box); the range dialog's "EditDe" and "EditA"; the yes/no dialog's "RadioGroupChoix"
// with "RadioCoche" and "RadioNonCoche"; the date dialog's "CheckBoxNonDate",
// "DateTimePicker1" and "DateTimePicker2".
inline std::function<void(QDialog&)> reponseTest;

} // namespace requetes
