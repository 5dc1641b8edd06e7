// recens32: the counting tool.
#include "counting/SingleInstance.h"
#include "counting/TForm1.h"
#include "shared/gui/QtPresenter.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString titre = QStringLiteral("Inventaire V3.0 dédié à Bramvale");

    InstanceUnique instance(titre);
    bool repondu = false;
    if (instance.autreInstance(&repondu)) return repondu ? 0 : 2;

    QApplication::setApplicationName(titre);
    QtPresenter qtPresenter;
    setPresenter(&qtPresenter);
    int code = 0;
    {
        TForm1 fenetre;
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
