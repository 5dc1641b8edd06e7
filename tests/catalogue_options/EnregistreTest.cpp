// The four commands registered for the main window.
#include "catalogue/EnregistreOptionsCatalogue.h"
#include "catalogue/TFormImage.h"
#include "catalogue/TFormInformations.h"
#include "core/shell/Commandes.h"
#include "tests/catalogue_options/CatalogueFixture.h"

#include <QApplication>

namespace {

using EnregistreOptions = CatalogueTest;
using shell::Commande;

// Counts only the visible top-level widgets of type T; hidden ones and widgets of other types are
// not counted.
template <class T> int ouvertes() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<T*>(w) && w->isVisible()) ++n;
    return n;
}

TEST_F(EnregistreOptions, RegistersItsCommandsAndOpensOnePictureWindowOnly) {
    // The registry is emptied first, so only this module's commands are counted, and it is emptied
    // again at the end of the test.
    shell::commandes().vide();
    enregistreOptionsCatalogue(ouvre());
    for (Commande c : {Commande::ModifPrixStandard, Commande::OptionsArticles, Commande::InformationsArticle,
                       Commande::ImageArticle})
        EXPECT_TRUE(shell::commandes().disponible(c)) << static_cast<int>(c);

    EXPECT_TRUE(shell::commandes().ouvre(Commande::ImageArticle));
    // A second request for the picture window still leaves one open, whereas two requests for the
    // information window open two.
    EXPECT_TRUE(shell::commandes().ouvre(Commande::ImageArticle));
    EXPECT_EQ(ouvertes<TFormImage>(), 1);
    EXPECT_TRUE(shell::commandes().ouvre(Commande::InformationsArticle));
    EXPECT_TRUE(shell::commandes().ouvre(Commande::InformationsArticle));
    EXPECT_EQ(ouvertes<TFormInformations>(), 2);

    // Closed, each goes, and the marks with them.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFormImage*>(w) || qobject_cast<TFormInformations*>(w)) w->close();
    // Sending the deferred-delete events now lets the closed windows be destroyed before the marks
    // and the picture link are checked below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ouvertes<TFormImage>() + ouvertes<TFormInformations>(), 0);
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Image));
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Information));
    EXPECT_FALSE(data->LienImage);
    shell::commandes().vide();
}

} // namespace
