// Bramvale: the stock-management program.
#include "core/app/Demarrage.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return executeBramvale();
}
