#pragma once

class TDataModuleBramVale;

// Registers the exit window with the main window's commands.
void enregistreSortie(TDataModuleBramVale& data);
