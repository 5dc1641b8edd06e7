#pragma once

class TDataModuleBramVale;

// Registers the label dialog, the label list and the label options: each opens inside the frame,
// once at a time (a second command brings the open one forward), with a border of fixed size.
void enregistreEtiquettes(TDataModuleBramVale& data);
