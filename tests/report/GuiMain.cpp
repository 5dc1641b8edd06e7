#include "shared/Regional.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Fonts and painting need a GUI application; the regional settings are French.
int main(int argc, char** argv) {
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
