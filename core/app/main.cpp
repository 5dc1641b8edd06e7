#include "core/app/TFormPrincipale.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/ProgramFolder.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bramvale"));
    QApplication::setApplicationDisplayName(QStringLiteral("Gestion d'un stock-outil"));
    int rc = 0;
    {
        // The data module outlives the windows: it closes the tables when the program ends.
        auto data = std::make_unique<TDataModuleBramVale>(settings::programDir());
        TFormPrincipale fenetre(*data);
        fenetre.show();
        rc = QApplication::exec();
    }
    return rc;
}
