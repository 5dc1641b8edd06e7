#include "shared/Regional.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Windows are tested offscreen, also when CTest lists the cases at build time.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
