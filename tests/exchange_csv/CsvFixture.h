/*
 * Shared helpers for the delimited-text tests: lit returns a file's whole contents, or an empty
 * array when the file cannot be opened; ecrit replaces a file's contents; format builds a
 * FormatDelimite from two characters.
 */
#pragma once

#include "exchange/Delimite.h"
#include "tests/support/PrintQString.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// What the tests of the delimited-text library share: reading and writing whole files.
namespace csvessai {

inline QByteArray lit(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline void ecrit(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    // A failed ASSERT here only returns from ecrit, so the calling test goes on unless it checks
    // for a fatal failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
    ASSERT_EQ(f.write(octets), octets.size());
}

inline echange::FormatDelimite format(char delimiteur, char separateur) {
    echange::FormatDelimite f;
    f.delimiteur = QLatin1Char(delimiteur);
    f.separateur = QLatin1Char(separateur);
    return f;
}

} // namespace csvessai
