// Opens a table as another program would and keeps it open until its standard input closes.
// Arguments: folder, file, "shared" or "exclusive".
#include "core/store/Table.h"
#include "tests/support/ServeurEssai.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // On the server engine, the folder is where the test that started us put it.
    essai::reprendServeurs();
    if (argc < 4) return 2;
    store::Table t;
    t.setFolder(QString::fromLocal8Bit(argv[1]));
    t.setFileName(QString::fromLocal8Bit(argv[2]));
    t.setAccess(std::string(argv[3]) == "exclusive" ? store::Table::Access::Exclusive
                                                    : store::Table::Access::Shared);
    try {
        t.open();
    } catch (const store::StoreError& e) {
        std::printf("failed %s\n", e.message().toUtf8().constData());
        std::fflush(stdout);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
