#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/shell/Aide.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/Table.h"
#include "core/types/Money.h"
#include "history/TFormAlerte.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ShellTest.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline Money euros(double v) {
    return *Money::fromDouble(v);
}

// A fresh data folder and program folder, the program-wide state cleared, help pages recorded
// instead of opened, and the data module opened on demand.
class CatalogueTest : public DossierTest {
protected:
    ~CatalogueTest() override {
        data.reset();
        TFormAlerte::reponseTest = nullptr;
    }

    TDataModuleBramVale& ouvre() {
        if (!data) data = std::make_unique<TDataModuleBramVale>(folders.program);
        EXPECT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
        return *data;
    }

    // An article written straight into the file, with its two prices and its family.
    void article(const QString& code, const QString& famille, double achat, double standard,
                 const essai::Valeurs& autres = {}) {
        essai::Valeurs v{{"Famille", famille}, {"PRIX_ACHAT", achat}, {"PRIX_STANDARD", standard}};
        v.insert(v.end(), autres.begin(), autres.end());
        essai::ajoute(folders.data, "TableArticle", essai::article(code, v));
    }

    // A field of an article as a program opening the file now reads it.
    QVariant lu(const QString& code, const char* champ) {
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(folders.data);
        t.open();
        if (!t.locate(QStringLiteral("CODE_ARTICLE"), {code})) {
            ADD_FAILURE() << "no article " << code.toStdString();
            return {};
        }
        return t.field(QString::fromLatin1(champ)).value();
    }
    Money prixStandard(const QString& code) {
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(folders.data);
        t.open();
        if (!t.locate(QStringLiteral("CODE_ARTICLE"), {code})) {
            ADD_FAILURE() << "no article " << code.toStdString();
            return {};
        }
        return t.field(QStringLiteral("PRIX_STANDARD")).asMoney();
    }

    std::unique_ptr<TDataModuleBramVale> data;
};
