#include "catalogue/EnregistreArticles.h"

#include "catalogue/TFenetreArticles.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"

#include <QPointer>

void enregistreArticles(TDataModuleBramVale& data) {
    shell::commandes().enregistre(shell::Commande::Articles, [&data] {
        // At most one article window: a second command brings it forward.
        static QPointer<TFenetreArticles> ouverte;
        shell::ouvreUnique(ouverte, [&data] { return new TFenetreArticles(data); });
    });
}
