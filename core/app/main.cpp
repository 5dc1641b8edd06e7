#include "core/app/TFormPrincipale.h"
#include "core/data/TDataModuleBramVale.h"
#include "shared/gui/QtPresenter.h"
#include "shared/settings/ProgramFolder.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bramvale"));
    QApplication::setApplicationDisplayName(QStringLiteral("Gestion d'un stock-outil"));
    QtPresenter boites;
    setPresenter(&boites);
    int rc = 0;
    {
        // The data module outlives the windows: it closes the tables when the program ends.
        auto data = std::make_unique<TDataModuleBramVale>(settings::programDir());
        TFormPrincipale fenetre(*data);
        fenetre.show();
        rc = QApplication::exec();
    }
    setPresenter(nullptr);
    return rc;
}
