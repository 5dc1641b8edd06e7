#pragma once

#include "history/TFormFiltreRequeteArt.h"

// The history query, "Requête historique": the article query on the history fields, with its own
// file of saved queries.
class TFormFiltreRequeteArtHistorique : public TFormFiltreRequeteArt {
    Q_OBJECT
public:
    explicit TFormFiltreRequeteArtHistorique(TDataModuleBramVale& donnees, QWidget* parent = nullptr);

    static Variante varianteHistorique(const TDataModuleBramVale& donnees);
};
