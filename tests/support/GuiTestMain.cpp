#include "shared/Regional.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Tests that measure or draw text need a GUI application, but no widgets; offscreen, also when
// CTest lists the cases at build time, with the regional settings pinned to French.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
