#pragma once

class TDataModuleBramVale;

// Registers the main window's commands of the price revision, the article options, the article
// information window and the article picture window.
void enregistreOptionsCatalogue(TDataModuleBramVale& data);
