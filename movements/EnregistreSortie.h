#pragma once

class TDataModuleBramVale;

// Registers the main window's exit command: it opens the exit window inside the frame, or brings
// the one already open forward.
void enregistreSortie(TDataModuleBramVale& data);
