#include "core/data/TDataModuleBramVale.h"

// Placeholder until the filter and sort rules land.
