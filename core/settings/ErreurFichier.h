#pragma once

#include <QString>

#include <stdexcept>

// A record or text file of the data folder that could not be read or written. The message is
// French, names the file and is meant to be shown as it stands.
class ErreurFichier : public std::runtime_error {
public:
    ErreurFichier(const QString& message, const QString& path);

    const QString& message() const { return message_; }
    const QString& path() const { return path_; }

private:
    QString message_;
    QString path_;
};
