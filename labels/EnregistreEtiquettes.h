#pragma once

class TDataModuleBramVale;

// Registers the label options, the label dialog and the label list.
void enregistreEtiquettes(TDataModuleBramVale& data);
