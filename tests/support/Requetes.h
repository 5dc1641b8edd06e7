#pragma once

#include "history/Requetes.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QString>

#include <optional>

// The query builder answered as a user answers it, through requetes::reponseTest: a text typed into
// "ComboBoxRequete" then "BitBtnOui", or "BitBtnAnnuler". Free of GoogleTest, for the child
// programs as well as the tests.
namespace testsupport {

// Types the text into the result and presses Yes; without a text, presses Cancel. False, nothing
// pressed (which the dialog takes as Cancel), when a control is missing.
inline bool repondRequete(QDialog& d, const std::optional<QString>& texte) {
    auto* resultat = d.findChild<QComboBox*>(QStringLiteral("ComboBoxRequete"));
    auto* bouton =
        d.findChild<QPushButton*>(texte ? QStringLiteral("BitBtnOui") : QStringLiteral("BitBtnAnnuler"));
    if (!resultat || !bouton) return false;
    if (texte) resultat->setEditText(*texte);
    bouton->click();
    return true;
}

} // namespace testsupport
