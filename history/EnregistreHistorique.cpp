#include "history/EnregistreHistorique.h"

void enregistreHistorique(TDataModuleBramVale&) {}
