#pragma once

class TDataModuleBramVale;

// Registers the main window's "&Nouvelle commande..." command and sets the data module's hook
// that opens the dialog, both on the current article. The data module must outlive the registry
// entry and the hook.
void enregistreNouvelleCommande(TDataModuleBramVale& data);
