#pragma once

class TDataModuleBramVale;

// Registers, with the command registry, how to open each window that is part of the program.
// Called once the data module exists and before the main window is created.
void enregistreFenetres(TDataModuleBramVale& data);
