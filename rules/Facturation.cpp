#include "rules/Facturation.h"
