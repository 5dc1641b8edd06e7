#pragma once

#include "history/TFormFiltreRequete.h"

// The pair query, "Requête imputations": the three fields of the article-imputation pairs, every
// value written between quotes; "Article" types in capitals, "Imputation" normally, "ParDefaut"
// keeps the case of the field before.
class TFormFiltreRequeteImput : public TFormFiltreRequete {
    Q_OBJECT
public:
    explicit TFormFiltreRequeteImput(TDataModuleBramVale& donnees, QWidget* parent = nullptr);

    static Variante varianteImputations(const TDataModuleBramVale& donnees);
};
