#pragma once

class TDataModuleBramVale;

// The import and export command of the main menu, and the export of the article and history
// windows.
void enregistreImportExport(TDataModuleBramVale& data);
