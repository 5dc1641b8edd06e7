#pragma once

#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "tests/support/Widgets.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtWidgets/qtestsupport_widgets.h>

#include <string>

// The frame of the main program as the document windows see it, for window tests: a
// multiple-document area where the commands put their windows, which it installs as the frame
// for its lifetime.
class CadreEssai : public QMainWindow, public shell::Bureau {
public:
    CadreEssai() : zone(new QMdiArea(this)) {
        setCentralWidget(zone);
        resize(1200, 950);
        shell::setBureau(this);
    }
    ~CadreEssai() override {
        if (shell::bureau() == this) shell::setBureau(nullptr);
    }

    QMdiSubWindow* ajouteFenetreFille(QWidget* fenetre) override {
        QMdiSubWindow* cadre = zone->addSubWindow(fenetre);
        cadre->setAttribute(Qt::WA_DeleteOnClose);
        shell::suitFermeture(cadre, fenetre);
        fenetre->show();
        cadre->show();
        zone->setActiveSubWindow(cadre);
        return cadre;
    }
    void echelle(QWidget*) override {}
    QWidget* cadre() override { return this; }

    // Shown and active, as the main window is when the user runs a command. False when it never
    // became active.
    bool montre() {
        show();
        return QTest::qWaitForWindowActive(this);
    }

    // Runs the command and returns the window of that type it put into the area. A command that
    // does not run fails the test; no such window stops it.
    template <class W> W* ouvre(shell::Commande commande) {
        EXPECT_TRUE(shell::commandes().ouvre(commande));
        W* w = findChild<W*>();
        if (!w)
            throw testsupport::MissingWidget(std::string("no ") + W::staticMetaObject.className() +
                                             " in the frame");
        QCoreApplication::processEvents();
        return w;
    }

    QMdiArea* zone;
};
