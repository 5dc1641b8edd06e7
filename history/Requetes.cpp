#include "history/Requetes.h"

namespace requetes {

bool requeteArticle(TDataModuleBramVale&, QWidget*) { return false; }
bool requeteHistorique(TDataModuleBramVale&, QWidget*) { return false; }
bool requeteImputations(TDataModuleBramVale&, QWidget*) { return false; }
bool filtreTexte(TDataModuleBramVale&, const QString&, QWidget*) { return false; }
bool filtreCoche(TDataModuleBramVale&, const QString&, QWidget*) { return false; }
bool filtreDate(TDataModuleBramVale&, const QString&, bool, QWidget*) { return false; }

} // namespace requetes
