#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ScriptedPresenter.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

// A fresh data folder with the nineteen tables and a data module open on it.
class RulesTest : public ::testing::Test {
protected:
    TestFolders folders;
    ScriptedPresenter presenter;
    std::unique_ptr<TDataModuleBramVale> dm = std::make_unique<TDataModuleBramVale>(folders.program);

    // Posts an article with every required field; `valeurs` overrides any of them.
    void article(const QString& code, const QVariantMap& valeurs = {}) {
        store::Table& a = dm->TableArticle;
        a.insert();
        QVariantMap v{
            {"CODE_ARTICLE", code},     {"LIEU", "A1"},           {"DESIGNATION", "Foret " + code},
            {"UNITE_DEBIT", "U"},       {"QUANTITE", 10.0},       {"DATE_CREATION", QDate(2026, 1, 5)},
            {"REFERENCE", "R-" + code}, {"FOURNISSEUR", "WURTH"}, {"Famille", "FORETS"},
            {"PRIX_STANDARD", 3.0},     {"PRIX_PONDERE", 2.0},    {"PRIX_ACHAT", 2.0},
            {"STOCK_SECU", 5.0},        {"QTE_CMD", 20.0},        {"TVA", 20.0}};
        for (auto it = valeurs.begin(); it != valeurs.end(); ++it)
            v[it.key()] = it.value();
        for (auto it = v.begin(); it != v.end(); ++it)
            a.field(it.key()).setValue(it.value());
        a.post();
    }

    void va(const QString& code) { ASSERT_TRUE(dm->ChercheArticle(code)) << code.toStdString(); }
    double nombre(const char* champ) { return dm->TableArticle.field(QString::fromLatin1(champ)).asFloat(); }
    QString texte(store::Table& t, const char* champ) {
        return t.field(QString::fromLatin1(champ)).asString();
    }
};
