/*
 * Gives the single program-wide state, built on the first call and shared by every caller.
 */
#include "core/shell/EtatProgramme.h"

namespace shell {

EtatProgramme& etat() {
    static EtatProgramme e;
    return e;
}

} // namespace shell
