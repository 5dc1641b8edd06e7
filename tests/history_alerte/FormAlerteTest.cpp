/*
 * These tests cover the confirmation window: it shows given lines in a read-only box under a fixed
 * title, and only its Oui button counts as a yes. TFormAlerte::demande opens the window, hands it
 * to the reponseTest hook while it is visible, and returns the answer as a bool. The fixture sends
 * links to a recorder so F1 can be checked without a browser. It clears both the hook and the link
 * opener on teardown, so no later test inherits them.
 */
#include "core/shell/Aide.h"
#include "history/TFormAlerte.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Widgets.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

using testsupport::widget;

namespace {

const QStringList kLignes{QStringLiteral("ATTENTION"), QStringLiteral("Le filtre est vide et activé"),
                          QStringLiteral("Vous allez vider entièrement"), QStringLiteral("l'historique.")};

class FormAlerte : public ::testing::Test {
protected:
    FormAlerte() {
        shell::setOuvreurUrl([this](const QUrl& url) {
            urls.push_back(url);
            return true;
        });
    }
    ~FormAlerte() override {
        TFormAlerte::reponseTest = nullptr;
        shell::setOuvreurUrl({});
    }
    ScriptedPresenter presenter;
    std::vector<QUrl> urls;
};

TEST_F(FormAlerte, ShowsTheLinesInAReadOnlyBoxUnderItsCaption) {
    TFormAlerte f(kLignes);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("A T T E N T I O N  ! !"));
    auto* memo = widget<QPlainTextEdit>(&f, QStringLiteral("MemoTexte"));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), kLignes.join(QLatin1Char('\n')));
    EXPECT_EQ(f.lignes(), kLignes);
    auto* oui = widget<QPushButton>(&f, QStringLiteral("BitBtnOui"));
    auto* annuler = widget<QPushButton>(&f, QStringLiteral("BitBtnAnnuler"));
    EXPECT_EQ(oui->text(), QStringLiteral("&Oui"));
    EXPECT_EQ(oui->toolTip(), QStringLiteral("Active l'opération en cours"));
    EXPECT_EQ(annuler->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(annuler->toolTip(), QStringLiteral("Quitte et annule l'opération en cours"));
    // Annuler is the default button, so Enter cancels.
    EXPECT_TRUE(annuler->isDefault());
    EXPECT_FALSE(oui->isDefault());
}

// Only "&Oui" answers yes; every other way out of the window answers no.
TEST_F(FormAlerte, OnlyOuiAnswersYes) {
    struct Cas {
        const char* nom;
        std::function<void(TFormAlerte&)> geste;
        bool attendu;
    };
    const Cas cas[] = {
        {"Oui", [](TFormAlerte& f) { widget<QPushButton>(&f, QStringLiteral("BitBtnOui"))->click(); }, true},
        {"Annuler", [](TFormAlerte& f) { widget<QPushButton>(&f, QStringLiteral("BitBtnAnnuler"))->click(); },
         false},
        {"Esc", [](TFormAlerte& f) { QTest::keyClick(&f, Qt::Key_Escape); }, false},
        // Enter presses the default button, which is "Annuler": a slip of the key never confirms.
        {"Enter", [](TFormAlerte& f) { QTest::keyClick(&f, Qt::Key_Return); }, false},
        {"close box", [](TFormAlerte& f) { f.close(); }, false},
        {"nothing pressed", [](TFormAlerte&) {}, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QStringList vues;
        // The hook sees the window while it is shown, checks the lines it received, then acts out
        // the case.
        TFormAlerte::reponseTest = [&](TFormAlerte& f) {
            vues = f.lignes();
            EXPECT_TRUE(f.isVisible());
            c.geste(f);
        };
        EXPECT_EQ(TFormAlerte::demande(kLignes, nullptr), c.attendu);
        EXPECT_EQ(vues, kLignes);
    }
    // Answering the question shows no other message.
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(FormAlerte, F1OpensItsHelpPage) {
    TFormAlerte f(kLignes);
    f.show();
    // The key press reaches the window only once it is exposed and active.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    QTest::keyClick(widget<QPushButton>(&f, QStringLiteral("BitBtnAnnuler")), Qt::Key_F1);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls[0].toString().endsWith(QStringLiteral("html/Alerte.htm")))
        << urls[0].toString().toStdString();
}

} // namespace
