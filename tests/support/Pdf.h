#pragma once

#include "tests/support/RunProgram.h"

#include <QDir>
#include <QPrinterInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Prints go to a PDF only on a computer without a printer; elsewhere they would reach paper.
#define SAUTE_SI_IMPRIMANTE()                                                                                \
    if (!QPrinterInfo::availablePrinters().isEmpty())                                                        \
    GTEST_SKIP() << "this computer has printers: the PDF written in their absence cannot be tested here"

namespace testsupport {

// The PDF files the prints wrote into the prints folder of a data folder, by name.
inline QStringList pdfsImprimes(const QString& dossierDonnees) {
    return QDir(dossierDonnees + QStringLiteral("/Impressions"))
        .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// The text of one of them, laid out as printed; pdftotext ends every page with a form feed.
inline QString textePdf(const QString& dossierDonnees, const QString& nom) {
    const ProgramResult r =
        runProgram(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), dossierDonnees + QStringLiteral("/Impressions/") + nom,
                    QStringLiteral("-")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return r.out;
}

} // namespace testsupport
