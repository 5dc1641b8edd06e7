#pragma once

#include "core/store/Table.h"

#include <initializer_list>

namespace regles {

// After a unit of work gave up: each open handle drops what it still had pending and reads its
// view again, since what the unit had posted is no longer in the files. A view that cannot be
// read again shows what it gives next.
inline void relit(std::initializer_list<store::Table*> tables) {
    for (store::Table* t : tables) {
        if (!t->isOpen()) continue;
        t->cancelQuietly();
        try {
            t->refresh();
        } catch (const store::StoreError&) {
        }
    }
}

} // namespace regles
