/*
 * Fixture for the print tests: on construction it points the report engine at the shipped template
 * folder and copies every .frf file from there into the test data folder. The data module and the
 * report source over it are built on first use, so tests can write records into the tables first.
 * imprime prepares the context as a window would and then builds; construit builds from the module
 * exactly as the test left it; construitTexte builds from JSON held in memory. textes flattens the
 * text primitives for the checks.
 */
#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/report/LecteurModele.h"
#include "core/report/PageModele.h"
#include "core/reportsource/SourceBramvale.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/ScriptedPresenter.h"
#include "tools/bramvale-report/ContexteImpression.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <variant>

// A data folder holding the shipped templates, records written straight into its tables, and
// the data module opened once the records are there.
class ImpressionTest : public ::testing::Test {
protected:
    TestFolders folders;
    ScriptedPresenter presenter;

    ImpressionTest() {
        // Tells the report engine where the shipped templates are, and copies them so each test
        // prints from its own copies.
        report::Etat::fixeDossierModelesFournis(QStringLiteral(BRAMVALE_TEMPLATES_DIR));
        const QDir fournis(QStringLiteral(BRAMVALE_TEMPLATES_DIR));
        for (const QString& f : fournis.entryList({QStringLiteral("*.frf")}, QDir::Files))
            QFile::copy(fournis.filePath(f), folders.data + QLatin1Char('/') + f);
    }

    TDataModuleBramVale& data() {
        if (!dm_) {
            dm_ = std::make_unique<TDataModuleBramVale>(folders.program);
            // The source reads through the data module and is built together with it, on the same
            // first call.
            source_ = std::make_unique<reportsource::SourceBramvale>(*dm_);
        }
        return *dm_;
    }
    reportsource::SourceBramvale& source() {
        data();
        return *source_;
    }

    // Prints a template as its window would; nullopt (with the message recorded) on failure.
    std::optional<report::PagesEtat> imprime(const QString& modele,
                                             contexte::Fenetre f = contexte::Fenetre::Automatique) {
        // Sets the data module up for the given window and template, then builds as construit
        // does.
        contexte::prepare(data(), f, modele);
        return construit(modele);
    }
    // Prints with the data module as the test left it.
    std::optional<report::PagesEtat> construit(const QString& modele) {
        report::Etat etat(source());
        // A template that fails to load gives nullopt; the presenter keeps the message for the
        // test to print.
        if (!etat.charge(modele)) return std::nullopt;
        return etat.prepare();
    }
    std::optional<report::PagesEtat> construitTexte(const QByteArray& json) {
        report::Etat etat(source());
        // The JSON is loaded under the name essai.frf, which any message about it will carry.
        if (!etat.charge(report::lisModeleTexte(json, QStringLiteral("essai.frf")))) return std::nullopt;
        return etat.prepare();
    }

    // Texts in page order, then in primitive order within each page; primitives other than text
    // are skipped.
    static QStringList textes(const report::PagesEtat& p) {
        QStringList t;
        for (const auto& page : p.pages)
            for (const auto& prim : page.primitives)
                if (const auto* x = std::get_if<report::PrimTexte>(&prim)) t << x->texte;
        return t;
    }
    static QString monnaie(double v) { return TDataModuleBramVale::TexteMonnaie(v); }

private:
    // Declared before source_, so source_ is destroyed first, while the module it reads from still
    // exists.
    std::unique_ptr<TDataModuleBramVale> dm_;
    std::unique_ptr<reportsource::SourceBramvale> source_;
};
