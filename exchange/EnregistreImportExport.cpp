#include "exchange/EnregistreImportExport.h"

void enregistreImportExport(TDataModuleBramVale&) {}
