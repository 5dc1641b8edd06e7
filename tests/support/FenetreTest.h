#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/ShellTest.h"
#include "tests/support/Widgets.h"

#include <QPointer>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// A document window opened by its command inside the test frame, over a data module on the test's
// folders. The window, the frame and the data module go, in that order, before the folders.
template <class Fenetre> class FenetreTest : public DossierTest {
protected:
    ~FenetreTest() override {
        ferme();
        shell::setBureau(nullptr);
        cadre.reset();
        data.reset();
    }

    // The data module, which reads the options now; its tables open.
    void ouvreModule() {
        data = std::make_unique<TDataModuleBramVale>(folders.program);
        ASSERT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
    }
    // The frame, shown and active, with the window's commands registered on the data module.
    void ouvreCadre(void (*enregistre)(TDataModuleBramVale&)) {
        cadre = std::make_unique<CadreEssai>();
        EXPECT_TRUE(cadre->montre());
        enregistre(*data);
    }
    // The window through its command.
    Fenetre& ouvreFenetre(shell::Commande commande) {
        w = cadre->ouvre<Fenetre>(commande);
        return *w;
    }
    // The window closed, and its frame gone with it.
    void ferme() {
        if (w) w->close();
        laisseFaire();
    }

    template <class T> T* enfant(const char* nom) {
        return testsupport::widget<T>(w, QString::fromLatin1(nom));
    }

    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<CadreEssai> cadre;
    QPointer<Fenetre> w;
};
