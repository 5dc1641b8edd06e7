#include "core/data/TDataModuleBramVale.h"

// Placeholder until the report variables land.
bool TDataModuleBramVale::frReport1GetValue(const QString&, QVariant&) { return false; }
void TDataModuleBramVale::frReport1EnterRect(QStringList&, report::ObjetImprime&) {}
const QStringList& TDataModuleBramVale::NomsVariablesEtat() {
    static const QStringList noms;
    return noms;
}
void TDataModuleBramVale::CalculeTotauxFacture() {}
QString TDataModuleBramVale::TexteMonnaie(double) { return QString(); }
