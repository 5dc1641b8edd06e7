#include "shared/Regional.h"

#include <QApplication>

#include <gtest/gtest.h>

// Window tests need a QApplication; they run offscreen, also when CTest lists the cases at build
// time, with the regional settings pinned to French.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
