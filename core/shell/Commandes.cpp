/*
 * Keeps, for each Commande, how to open its window and an optional extra condition, in an array
 * indexed by the enum value. After each registration, removal or clearing it calls every observer.
 * Observers are kept under increasing ids so that one can be forgotten by its id.
 */
#include "core/shell/Commandes.h"

#include <utility>

namespace shell {

namespace {
// The enum's values run from 0 to kNombreCommandes - 1, so they index entrees_ directly.
size_t indice(Commande c) {
    return static_cast<size_t>(c);
}
} // namespace

void RegistreCommandes::enregistre(Commande c, Ouverture ouvre, Condition condition) {
    entrees_[indice(c)] = {std::move(ouvre), std::move(condition)};
    signale();
}

void RegistreCommandes::retire(Commande c) {
    entrees_[indice(c)] = {};
    signale();
}

void RegistreCommandes::vide() {
    entrees_ = {};
    signale();
}

bool RegistreCommandes::disponible(Commande c) const {
    // Registered means an opening was given: an entry with an empty function counts as absent.
    return static_cast<bool>(entrees_[indice(c)].ouvre);
}

bool RegistreCommandes::conditionRemplie(Commande c) const {
    const Entree& e = entrees_[indice(c)];
    // No condition counts as met, so a command registered without one passes this check.
    return !e.condition || e.condition();
}

bool RegistreCommandes::ouvre(Commande c) const {
    // A copy: the opening may replace its own registration.
    const Ouverture f = entrees_[indice(c)].ouvre;
    if (!f) return false;
    f();
    return true;
}

int RegistreCommandes::observe(std::function<void()> observateur) {
    // Ids start at 1 and only grow, so a forgotten id is not handed out again.
    const int id = prochainObservateur_++;
    observateurs_[id] = std::move(observateur);
    return id;
}

void RegistreCommandes::oublie(int id) {
    observateurs_.erase(id);
}

void RegistreCommandes::signale() const {
    // Copied so that an observer may stop observing while it is told.
    const auto observateurs = observateurs_;
    // The std::map runs in id order, so observers are told in the order they began observing.
    for (const auto& [id, f] : observateurs)
        if (f) f();
}

RegistreCommandes& commandes() {
    static RegistreCommandes r;
    return r;
}

} // namespace shell
