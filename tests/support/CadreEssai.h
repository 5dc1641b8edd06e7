#pragma once

#include "core/shell/Bureau.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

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

    QMdiArea* zone;
};
