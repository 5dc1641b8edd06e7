#pragma once

#include "shared/Presenter.h"

#include <QString>
#include <QStringList>

namespace regles {

// Error boxes a rule wants to show while it holds a write lock: kept, and shown once the lock is
// released, so that no other program waits on a box left open.
class MessagesDifferes {
public:
    MessagesDifferes() = default;
    ~MessagesDifferes() { montre(); }
    MessagesDifferes(const MessagesDifferes&) = delete;
    MessagesDifferes& operator=(const MessagesDifferes&) = delete;

    void erreur(const QString& texte) { textes_ << texte; }
    void montre() {
        const QStringList t = std::exchange(textes_, {});
        for (const QString& s : t)
            MessageErreur(s);
    }
    void vide() { textes_.clear(); }

private:
    QStringList textes_;
};

} // namespace regles
