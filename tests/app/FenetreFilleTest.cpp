/*
 * These tests cover shell::FenetreFille, a document window told when it becomes or stops being the
 * active child of an MDI area. Fille logs each hook call, tagged with its name, into a journal
 * shared by the windows, so the order of calls across windows can be checked. Activating a window
 * that is already active, showing a dialog over the frame, or the program losing and getting back
 * the focus must add nothing. A second test checks the window's mark in the program state, which
 * lasts only as long as the window, and that F1 opens its help page.
 */
#include "core/shell/FenetreFille.h"
#include "tests/app/AppFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

class Fille final : public shell::FenetreFille {
public:
    explicit Fille(std::vector<QString>& journal, QString nom) : journal_(journal), nom_(std::move(nom)) {}

protected:
    void FormActivate() override { journal_.push_back(nom_ + QStringLiteral(" active")); }
    void FormDeactivate() override { journal_.push_back(nom_ + QStringLiteral(" quittee")); }

private:
    std::vector<QString>& journal_;
    QString nom_;
};

} // namespace

TEST_F(ShellTest, DocumentWindowsLearnEachChangeOfTheActiveWindowOnce) {
    QMdiArea zone;
    zone.resize(800, 600);
    zone.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&zone));
    std::vector<QString> journal;
    auto* a = new Fille(journal, QStringLiteral("A"));
    auto* b = new Fille(journal, QStringLiteral("B"));
    QMdiSubWindow* ca = zone.addSubWindow(a);
    ca->show();
    zone.setActiveSubWindow(ca);
    QMdiSubWindow* cb = zone.addSubWindow(b);
    cb->show();
    zone.setActiveSubWindow(cb);
    // Activating A when it is already active must not log a second "A active".
    zone.setActiveSubWindow(ca);
    zone.setActiveSubWindow(ca);
    // A dialog over the frame, and the program losing the focus, leave A the active window.
    {
        QDialog dialogue(&zone);
        dialogue.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogue));
    }
    // The whole program losing the focus and getting it back must not count as a change of active
    // child.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&zone);
    EXPECT_EQ(journal, (std::vector<QString>{QStringLiteral("A active"), QStringLiteral("A quittee"),
                                             QStringLiteral("B active"), QStringLiteral("B quittee"),
                                             QStringLiteral("A active")}));
    EXPECT_TRUE(a->estActive());
    EXPECT_FALSE(b->estActive());
}

TEST_F(ShellTest, DocumentWindowHoldsItsMarkAndOpensItsPageOnF1) {
    std::vector<QString> journal;
    {
        Fille f(journal, QStringLiteral("F"));
        // The mark records in the shared state that a Lieux window is open; the window's
        // destructor clears it, as checked after the block.
        f.setMarque(shell::Fenetre::Lieux);
        f.setPageAide(QStringLiteral("html/principale.htm"));
        EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Lieux));
        auto* champ = new QLineEdit(&f);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // The focus is put in a child field, so F1 reaches the window from inside it.
        champ->setFocus();
        // On its own, outside the frame, the top-level activation stands for the frame's.
        EXPECT_EQ(journal, std::vector<QString>{QStringLiteral("F active")});
        QTest::keyClick(champ, Qt::Key_F1);
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_TRUE(urls.front().toString().endsWith(QStringLiteral("html/principale.htm")));
    }
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Lieux));
}
