#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "exchange/TFormSavRest.h"
#include "history/TFormAlerte.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ShellTest.h"
#include "tests/support/Widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

// A data module over a fresh data folder holding one article, a folder for the saves beside it,
// and the backup window over them.
class SavRest : public DossierTest {
protected:
    SavRest() {
        essai::ajoute(folders.data, "TableArticle", essai::article(QStringLiteral("A1")));
        sauve = folders.root.file(QStringLiteral("sauve"));
        QDir().mkpath(sauve);
        data = std::make_unique<TDataModuleBramVale>(folders.program);
        EXPECT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
    }
    ~SavRest() override {
        fenetre.reset();
        data.reset();
        TFormAlerte::reponseTest = nullptr;
    }

    // The backup options as the options dialog writes them.
    void options(const QString& volontaire, const QString& automatique, bool copie, int maxIncrement = 10,
                 int increment = 1, int timerMsg = 10) const {
        IniFile f(settings::cheminOptions(folders.program));
        settings::ecrire(f, settings::opt::fichiersData, volontaire);
        settings::ecrire(f, settings::opt::fichiersDataAuto, automatique);
        settings::ecrire(f, settings::opt::zip, copie);
        settings::ecrire(f, settings::opt::maxIncrement, maxIncrement);
        settings::ecrire(f, settings::opt::increment, increment);
        settings::ecrire(f, settings::opt::timerMsg, timerMsg);
    }
    int increment() const { return settings::lire(folders.program, settings::opt::increment); }
    QString dansSauve(const QString& nom) const { return sauve + QLatin1Char('/') + nom; }
    // The files of the folder for the saves.
    QStringList sauvegardes() const {
        return QDir(sauve).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    TFormSavRest& ouvre(bool automatique = false) {
        fenetre = std::make_unique<TFormSavRest>(*data, automatique);
        fenetre->show();
        return *fenetre;
    }
    template <class T = QPushButton> T* controle(const char* nom) const {
        return testsupport::widget<T>(fenetre.get(), QString::fromLatin1(nom));
    }
    void clique(const char* nom) const { controle(nom)->click(); }

    // The article codes of the live data folder, read straight from its file.
    bool articlePresent(const QString& code) const {
        return !essai::fiche(folders.data, "TableArticle", QStringLiteral("CODE_ARTICLE"), code).isEmpty();
    }

    QString sauve;
    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<TFormSavRest> fenetre;
};
