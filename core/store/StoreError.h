#pragma once

#include <QString>

#include <stdexcept>

namespace store {

// A failing store operation. The message is French and meant for the user.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        General,
        NotOpen,
        FileMissing,
        NotATable,    // the file is not a table file of ours, or is damaged
        Locked,       // held by another program or handle
        NotExclusive, // the operation needs an exclusive handle
        Busy,         // another program kept the file locked too long
        RequiredField,
        KeyViolation,
        Constraint,
        InvalidValue,
        UnknownField,
        UnknownIndex,
        FilterSyntax,
        WrongState,
        RecordChanged, // another user changed or deleted the record being edited
        NoRecord,
        ReadOnly,
        Io,
    };

    StoreError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), kind_(kind), message_(message) {}

    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

// Ends an operation silently: a hook has already told the user what went wrong.
class AbortError : public std::exception {
public:
    const char* what() const noexcept override { return "abort"; }
};

} // namespace store
