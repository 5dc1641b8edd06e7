/*
 * Keeps the French message as the what() text and as a QString, together with the file's path.
 */
#include "core/settings/ErreurFichier.h"

ErreurFichier::ErreurFichier(const QString& message, const QString& path)
    : std::runtime_error(message.toStdString()), message_(message), path_(path) {}
