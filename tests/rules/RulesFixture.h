#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "core/store/UnitOfWork.h"
#include "tests/datafolder/FolderReaders.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/VeilleUnite.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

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

    // An imputation record, left current.
    void imputation(const QString& code) {
        store::Table& t = dm->TableImputation;
        t.insert();
        t.field(QStringLiteral("Imputation")).setAsString(code);
        t.post();
    }

    // An order line, left current.
    void ligne(const QString& article, double qteCmd, double qteRecu = 0,
               const QString& etat = QStringLiteral("NON")) {
        store::Table& c = dm->TableEnCours;
        c.append();
        c.field(QStringLiteral("Article")).setAsString(article);
        c.field(QStringLiteral("Fournisseur")).setAsString(QStringLiteral("WURTH"));
        c.field(QStringLiteral("QteCmd")).setAsFloat(qteCmd);
        c.field(QStringLiteral("QteREcu")).setAsFloat(qteRecu);
        c.field(QStringLiteral("DateCmd")).setAsDate(QDate(2026, 12, 1));
        c.field(QStringLiteral("Cmd_a_Envoyer")).setAsString(etat);
        c.post();
    }

    // The records of a table as its file holds them.
    std::vector<QVariantMap> fichier(const char* handle) const {
        return lecture::enregistrements(folders.data, handle);
    }
    // An article as its file holds it (empty when there is none).
    QVariantMap articleEnFichier(const QString& code) const {
        for (const auto& a : fichier("TableArticle"))
            if (a.value(QStringLiteral("CODE_ARTICLE")).toString() == code) return a;
        return {};
    }
    // The records of a table whose field holds the value, as its file holds them.
    std::vector<QVariantMap> fichier(const char* handle, const char* champ, const QVariant& valeur) const {
        std::vector<QVariantMap> out;
        for (const auto& r : fichier(handle))
            if (r.value(QString::fromLatin1(champ)) == valeur) out.push_back(r);
        return out;
    }

    // Every post of the handle fails from now on, as a full disk or a damaged file would make it.
    static void refuse(store::Table& t) {
        t.beforePost = [](store::Table&) {
            throw store::StoreError(store::StoreError::Kind::Io, QStringLiteral("Écriture refusée"));
        };
    }

    void va(const QString& code) { ASSERT_TRUE(dm->ChercheArticle(code)) << code.toStdString(); }
    double nombre(const char* champ) { return dm->TableArticle.field(QString::fromLatin1(champ)).asFloat(); }
    QString texte(store::Table& t, const char* champ) {
        return t.field(QString::fromLatin1(champ)).asString();
    }
};
