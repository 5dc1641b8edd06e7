#include "core/shell/Bureau.h"

namespace shell {

namespace {
Bureau*& courant() {
    static Bureau* b = nullptr;
    return b;
}
} // namespace

Bureau* bureau() {
    return courant();
}

void setBureau(Bureau* b) {
    courant() = b;
}

} // namespace shell
