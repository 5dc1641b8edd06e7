/*
 * Holds one designer callback in a function-local static: each registration replaces it, and it
 * stays empty until one.
 */
#include "core/report/Concepteur.h"

namespace report {

namespace {
OuvreConcepteur& instance() {
    static OuvreConcepteur c;
    return c;
}
} // namespace

void enregistreConcepteur(OuvreConcepteur ouvre) {
    instance() = std::move(ouvre);
}

const OuvreConcepteur& concepteur() {
    return instance();
}

} // namespace report
