#pragma once

class TDataModuleBramVale;

// Registers the orders window with the main window's commands: the command opens it inside the
// frame, or brings the one already open forward. An open orders window shows its lines again
// each time the new-order dialog closes.
void enregistreCommandes(TDataModuleBramVale& data);
