#include "core/data/TDataModuleBramVale.h"

// The counting plan's operations on TableInvLieu and TableArtLieu.

void TDataModuleBramVale::InitPlanComptage() {}
bool TDataModuleBramVale::LieuPasFait(const QString&) { return false; }
void TDataModuleBramVale::FiltreInvLieu(const QString&) {}
bool TDataModuleBramVale::MarqueInvLieu(const QString&, const QString&) { return false; }
void TDataModuleBramVale::LibereInvLieu() {}
void TDataModuleBramVale::VideInvArtLieu() {}
void TDataModuleBramVale::IndexInvArtLieu(const QString&) {}
void TDataModuleBramVale::TriInvArtLieu(int) {}
