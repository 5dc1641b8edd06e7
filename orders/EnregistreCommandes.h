#pragma once

class TDataModuleBramVale;

// Registers the orders window with the main window's commands.
void enregistreCommandes(TDataModuleBramVale& data);
