#pragma once

class TDataModuleBramVale;

// Registers the main window's article command: it opens the article window inside the frame, or
// brings the one already open forward.
void enregistreArticles(TDataModuleBramVale& data);
