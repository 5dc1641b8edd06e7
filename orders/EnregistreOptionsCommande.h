#pragma once

class TDataModuleBramVale;

// Registers the letterhead options and the order-quantity options.
void enregistreOptionsCommande(TDataModuleBramVale& data);
