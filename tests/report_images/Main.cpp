#include "shared/Regional.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Like the shared test main, with a QGuiApplication: fonts and painting on images need one.
int main(int argc, char** argv) {
    // CTest sets the platform for the runs, but not when it lists the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
