#pragma once

class TDataModuleBramVale;

// Registers the reception window and the new-entry dialog with the main window's commands.
void enregistreArrivage(TDataModuleBramVale& data);
