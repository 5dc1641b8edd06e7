#include "exchange/Delimite.h"

namespace echange {

FormatDelimite FormatDelimite::depuis(const QString& delimiteur, const QString& separateur) {
    FormatDelimite f;
    if (!delimiteur.isEmpty()) f.delimiteur = delimiteur.front();
    if (!separateur.isEmpty()) f.separateur = separateur.front();
    return f;
}

QString ecritLigne(const QStringList&, const FormatDelimite&) {
    return {};
}

QString ecritEntete(const QStringList&, const FormatDelimite&) {
    return {};
}

QStringList decoupeLigne(QStringView, const FormatDelimite&) {
    return {};
}

} // namespace echange
