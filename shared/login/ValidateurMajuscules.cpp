#include "shared/login/ValidateurMajuscules.h"

#include "shared/users/Noms.h"

QValidator::State ValidateurMajuscules::validate(QString& input, int& /*pos*/) const {
    // One character for one: the cursor stays where it is.
    input = users::enMajuscules(input);
    return Acceptable;
}

void ValidateurMajuscules::fixup(QString& input) const {
    input = users::enMajuscules(input);
}
