#pragma once

class TDataModuleBramVale;

// Registers the commands of this module's windows with the main window.
void enregistreHistorique(TDataModuleBramVale& data);
