#pragma once

class TDataModuleBramVale;

// The backup window on request and in automatic mode, and its options dialog.
void enregistreSauvegarde(TDataModuleBramVale& data);
