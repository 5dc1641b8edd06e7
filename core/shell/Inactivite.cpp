/*
 * Counts idle minutes on a Minuterie whose ticks call tic(), and starts the automatic backup
 * through the Regles once the count reaches the delay. Key presses and clicks reset the count and
 * arm the counter. Idle moments restart an armed timer, and desarme stops it until the next
 * activity.
 */
#include "core/shell/Inactivite.h"

#include <utility>

namespace shell {

Inactivite::Inactivite(Minuterie& minuterie, Regles regles)
    : minuterie_(minuterie), regles_(std::move(regles)) {
    // The timer calls back into this object; the destructor clears the callback so that a later
    // tick finds nothing to call.
    minuterie_.surTic = [this] { tic(); };
}

Inactivite::~Inactivite() {
    minuterie_.arrete();
    minuterie_.surTic = nullptr;
}

void Inactivite::activite() {
    minuterie_.arrete();
    minutes_ = 0;
    armee_ = true;
}

void Inactivite::repos() {
    // A disarmed counter stays stopped, and a running timer is not restarted, so its current
    // period is not cut short.
    if (armee_ && !minuterie_.active()) minuterie_.demarre();
}

void Inactivite::indice() {
    minuterie_.arrete();
}

void Inactivite::tic() {
    // While suspended, the tick is lost: the count neither grows nor resets.
    if (regles_.suspendue && regles_.suspendue()) return;
    ++minutes_;
    const int delai = regles_.delai ? regles_.delai() : 0;
    // A delay shortened in the options meanwhile counts as reached.
    if (delai > 0 && minutes_ >= delai) {
        minutes_ = 0;
        if (regles_.sauvegarde) regles_.sauvegarde();
    }
}

void Inactivite::desarme() {
    minuterie_.arrete();
    armee_ = false;
}

} // namespace shell
