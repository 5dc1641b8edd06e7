#include "core/data/TDataModuleBramVale.h"
