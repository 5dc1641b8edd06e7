#pragma once

#include "core/report/Modele.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The designer's clipboard form of objects: the template file form itself, the objects held in
// one band of an otherwise empty template, so a copy reads back exactly as it was written.
namespace concepteur::presse {

inline const QString kTypeMime = QStringLiteral("application/x-bramvale-objets-etat");

QByteArray ecritObjets(const std::vector<report::Objet>& objets);
// Empty when the text does not hold objects in that form.
std::vector<report::Objet> lisObjets(const QByteArray& texte);

} // namespace concepteur::presse
