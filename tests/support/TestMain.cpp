/*
 * Runs every GoogleTest case inside a QCoreApplication, with the regional settings pinned to
 * French.
 */
#include "shared/Regional.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
