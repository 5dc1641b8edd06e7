#pragma once

class TDataModuleBramVale;

// Plugs the template designer into "&Modifier les impressions ...".
void enregistreConcepteur(TDataModuleBramVale& data);
