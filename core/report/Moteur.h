#pragma once

#include "core/report/Modele.h"
#include "core/report/PageModele.h"

#include <functional>

namespace report {

class SourceEtat;

// Builds the pages of a template from the bound tables as they stand. The data band walks its
// handle from the first record with first()/next(), so the table hooks (calculated fields,
// before-scroll totals) run as records go by, and every variable is asked for at the moment
// its object is printed. Each walked handle is put back on the record it was on.
// progression(pages so far) may return false to stop: ErreurEtat "Impression interrompue".
// Raises ErreurEtat for an error met while building; nothing is returned then.
PagesEtat construit(const Modele& m, SourceEtat& source, const std::function<bool(int)>& progression = {});

} // namespace report
