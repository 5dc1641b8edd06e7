#pragma once

#include "core/report/SourceEtat.h"

#include <QStringList>

class TDataModuleBramVale;

// The program's side of the report engine: the engine knows tables only through the source
// interface, and this library plugs the data module into it.
namespace reportsource {

// The data module as the source of every report: the thirteen bindings, every table handle
// by its name, and the variables and marked objects of the stock rules.
class SourceBramvale : public report::SourceEtat {
public:
    explicit SourceBramvale(TDataModuleBramVale& data) : data_(data) {}

    store::Table* liaison(const QString& nom) override;
    bool variableConnue(const QString& nom) const override;
    bool valeur(const QString& nom, QVariant& valeur) override;
    void entreObjet(report::ObjetImprime& objet) override;
    QString dossierDonnees() const override;

    // The handle behind a binding name ("frDBDataSetFourn" -> "TableFournisseur"); empty when
    // the name is not a binding.
    static QString tableDeLiaison(const QString& nom);
    // The thirteen binding names, in the order of the table above (the designer lists them).
    static const QStringList& nomsLiaisons();

private:
    TDataModuleBramVale& data_;
};

} // namespace reportsource
