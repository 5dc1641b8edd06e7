#pragma once

#include <QString>

#include <stdexcept>

namespace report {

// A template that cannot be read or printed. The message names the template and the place and
// is shown to the user as it stands.
class ErreurEtat : public std::runtime_error {
public:
    explicit ErreurEtat(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace report
