#pragma once

class TDataModuleBramVale;

// Registers the commands that open the six reference-table windows (locations, families, units,
// VAT rates, suppliers, clients), each at most once at a time, inside the frame.
void enregistreReferences(TDataModuleBramVale& data);
