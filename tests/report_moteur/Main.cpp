#include "shared/Regional.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Like the shared test main, with a QGuiApplication: measuring and drawing text needs one.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
