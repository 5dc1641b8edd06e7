#pragma once

#include "core/app/TFormPrincipale.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Aide.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "core/shell/Inactivite.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ShellTest.h"

#include <QFile>
#include <QTextStream>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A minute timer ticked by hand.
struct MinuterieManuelle final : shell::Minuterie {
    bool actif = false;
    int demarrages = 0;
    void demarre() override {
        actif = true;
        ++demarrages;
    }
    void arrete() override { actif = false; }
    bool active() const override { return actif; }
    // One minute passes (nothing happens while the timer is stopped).
    void tique(int fois = 1) {
        for (int i = 0; i < fois; ++i)
            if (actif && surTic) surTic();
    }
};

// Writes a sectioned file of the program folder.
inline void ecritFichier(const QString& chemin, const QString& contenu) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenu.toUtf8());
}

// A main window over a data folder of empty tables, its minute timer ticked by hand.
class MainWindowTest : public ShellTest {
protected:
    explicit MainWindowTest(bool avecTables = true) : folders(avecTables) {}

    TFormPrincipale& fenetre() {
        if (!window) {
            data = std::make_unique<TDataModuleBramVale>(folders.program);
            auto m = std::make_unique<MinuterieManuelle>();
            minuterie = m.get();
            window = std::make_unique<TFormPrincipale>(*data, folders.program, std::move(m));
        }
        return *window;
    }
    void opt(const QString& contenu) {
        ecritFichier(folders.program + QStringLiteral("/bramvale.opt"), contenu);
    }
    // Registers every command that opens a window, each counting its openings.
    void enregistreTout() {
        for (int i = 0; i < shell::kNombreCommandes; ++i)
            shell::commandes().enregistre(static_cast<shell::Commande>(i), [this, i] { ++ouvertures[i]; });
    }
    int ouvertes(shell::Commande c) const { return ouvertures[static_cast<size_t>(c)]; }

    ~MainWindowTest() override {
        window.reset();
        data.reset();
    }

    TestFolders folders;
    ScriptedPresenter presenter;
    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<TFormPrincipale> window;
    MinuterieManuelle* minuterie = nullptr;
    std::array<int, shell::kNombreCommandes> ouvertures{};
};
