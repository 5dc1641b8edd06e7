#pragma once

#include <QValidator>

// Forces letters to upper case as they are typed, as the name fields of the login dialog and of
// the administration tool do.
class ValidateurMajuscules final : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};
