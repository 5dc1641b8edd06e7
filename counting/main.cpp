// recens32: the counting tool.
#include "counting/TForm1.h"
#include "shared/gui/QtPresenter.h"
#include "shared/gui/SingleInstance.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString titre = InstanceUnique::kTitreComptage;

    InstanceUnique instance(titre);
    bool repondu = false;
    // A second start ends here, returning 0 when the running instance answered and 2 when it did
    // not.
    if (instance.autreInstance(&repondu)) return repondu ? 0 : 2;

    QApplication::setApplicationName(titre);
    QtPresenter qtPresenter;
    // The presenter is installed before the window is built and removed only after the block has
    // destroyed the window, so it is set for the window's whole life.
    setPresenter(&qtPresenter);
    int code = 0;
    {
        TForm1 fenetre;
        // A request from another start restores this window and brings it to the front.
        QObject::connect(&instance, &InstanceUnique::premierPlanDemande, &fenetre, [&fenetre] {
            fenetre.showNormal();
            fenetre.raise();
            fenetre.activateWindow();
        });
        fenetre.show();
        code = QApplication::exec();
    }
    setPresenter(nullptr);
    return code;
}
