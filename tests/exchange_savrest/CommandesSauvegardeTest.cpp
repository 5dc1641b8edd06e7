// The three commands of the backup, run as the main window runs them: modal over the frame, the
// backup window's mark up while it is open.
#include "tests/exchange_savrest/SavRestFixture.h"

#include "core/shell/Commandes.h"
#include "exchange/EnregistreSauvegarde.h"
#include "exchange/TFormOptSave.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using shell::Commande;
using testsupport::widget;

namespace {

class CommandesSauvegarde : public SavRest {
protected:
    CommandesSauvegarde() { enregistreSauvegarde(*data); }

    // Runs the command; `pendant` sees the modal window it opened. A window still open after a
    // while is closed, and the test fails.
    template <class W> void execute(Commande c, const std::function<void(W&)>& pendant) {
        bool vu = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr) << "no modal window of the expected kind";
            vu = true;
            pendant(*w);
        });
        QTimer garde;
        garde.setSingleShot(true);
        QObject::connect(&garde, &QTimer::timeout, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "the window did not close by itself";
                m->close();
            }
        });
        garde.start(15000);
        EXPECT_TRUE(shell::commandes().ouvre(c));
        EXPECT_TRUE(vu);
    }
};

// The idle path of the main window: the automatic window counts down on its own timer, saves and
// closes, and the command returns.
TEST_F(CommandesSauvegarde, TheAutomaticCommandCountsDownSavesAndCloses) {
    options(dansSauve(QStringLiteral("stock")), dansSauve(QStringLiteral("auto")), true, 10, 1, 1);
    QElapsedTimer chrono;
    chrono.start();
    execute<TFormSavRest>(Commande::SauvegardeAutomatique, [&](TFormSavRest& w) {
        EXPECT_TRUE(w.automatique());
        EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Sauvegarde));
        EXPECT_TRUE(w.isModal());
    });
    EXPECT_GE(chrono.elapsed(), 900) << "a second of warning first";
    EXPECT_EQ(sauvegardes(), QStringList{QStringLiteral("auto_02")});
    EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("La sauvegarde a été effectuée avec succès")});
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Sauvegarde));
    EXPECT_TRUE(data->tablesOuvertes());
}

TEST_F(CommandesSauvegarde, TheMenuCommandOpensTheWindowOnRequest) {
    options(dansSauve(QStringLiteral("stock")), QString(), true);
    execute<TFormSavRest>(Commande::Sauvegarde, [&](TFormSavRest& w) {
        EXPECT_FALSE(w.automatique());
        EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Sauvegarde));
        // A second command while it is open opens nothing more.
        EXPECT_TRUE(shell::commandes().ouvre(Commande::SauvegardeAutomatique));
        EXPECT_EQ(QApplication::activeModalWidget(), &w);
        widget<QPushButton>(&w, QStringLiteral("BitBtnSauvegarde"))->click();
        widget<QPushButton>(&w, QStringLiteral("BitBtnFermer"))->click();
    });
    EXPECT_EQ(sauvegardes(), QStringList{QStringLiteral("stock_02")});
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Sauvegarde));
}

TEST_F(CommandesSauvegarde, TheOptionsCommandOpensTheOptionsAlone) {
    execute<TFormOptSave>(Commande::OptionsSauvegarde, [&](TFormOptSave& w) {
        EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Sauvegarde));
        widget<QPushButton>(&w, QStringLiteral("BitBtnFermer"))->click();
    });
}

} // namespace
