#pragma once

#include "shared/Presenter.h"

#include <QString>

#include <utility>
#include <vector>

namespace regles {

// Boxes a rule wants to show while it holds a write lock: kept, and shown once the lock is
// released, so that no other program waits on a box left open. Lists nest: one made while
// another is alive hands its boxes to that one, so a rule called inside a bigger unit of work
// shows nothing before the rule that opened the unit has finished it.
class MessagesDifferes {
public:
    MessagesDifferes() : englobante_(courante()) { courante() = this; }
    ~MessagesDifferes() {
        montre();
        courante() = englobante_;
    }
    MessagesDifferes(const MessagesDifferes&) = delete;
    MessagesDifferes& operator=(const MessagesDifferes&) = delete;

    void erreur(const QString& texte) { textes_.push_back({Presenter::Message::Error, texte}); }
    void info(const QString& texte) { textes_.push_back({Presenter::Message::Info, texte}); }
    // Shows the boxes kept so far (or hands them to the list around this one).
    void montre() {
        const auto t = std::exchange(textes_, {});
        for (const auto& [genre, texte] : t) {
            if (englobante_)
                englobante_->textes_.push_back({genre, texte});
            else if (genre == Presenter::Message::Error)
                MessageErreur(texte);
            else
                MessageInfo(texte);
        }
    }
    // Forgets the boxes of an attempt given up.
    void vide() { textes_.clear(); }
    bool estVide() const { return textes_.empty(); }

private:
    static MessagesDifferes*& courante() {
        static MessagesDifferes* c = nullptr;
        return c;
    }

    MessagesDifferes* englobante_;
    std::vector<std::pair<Presenter::Message, QString>> textes_;
};

} // namespace regles
