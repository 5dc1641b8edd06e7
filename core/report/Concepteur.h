#pragma once

#include <QString>

#include <functional>

class QWidget;

// Where the template designer plugs in. "&Modifier les impressions ..." picks a template and
// hands its path here; the designer reads it with lisModele, edits the model and saves it
// with ecritModele. Until a designer registers, the command says it is not available.
namespace report {

using OuvreConcepteur = std::function<void(const QString& cheminModele, QWidget* parent)>;

void enregistreConcepteur(OuvreConcepteur ouvre);
// Empty when no designer is registered.
const OuvreConcepteur& concepteur();

} // namespace report
