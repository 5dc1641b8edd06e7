#include "core/shell/FenetreFille.h"

#include "core/shell/Aide.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QShortcut>

namespace shell {

FenetreFille::FenetreFille(QWidget* parent) : QWidget(parent) {
    installeAide(this, QString());
    suisCadre();
}

FenetreFille::~FenetreFille() {
    if (marque_) etat().marque(*marque_, false);
}

void FenetreFille::setMarque(Fenetre f) {
    if (marque_) etat().marque(*marque_, false);
    marque_ = f;
    etat().marque(f, true);
}

void FenetreFille::aide() {
    if (!pageAide_.isEmpty()) ouvreAide(pageAide_);
}

bool FenetreFille::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange) suisCadre();
    return QWidget::event(e);
}

void FenetreFille::changeEvent(QEvent* e) {
    // Outside the frame (tests, a window on its own) the top-level activation stands for it.
    if (e->type() == QEvent::ActivationChange && !cadre_ && isWindow()) activation(isActiveWindow());
    QWidget::changeEvent(e);
}

void FenetreFille::suisCadre() {
    auto* cadre = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (cadre == cadre_) return;
    disconnect(suivi_);
    cadre_ = cadre;
    if (cadre_)
        suivi_ = connect(cadre_, &QMdiSubWindow::windowStateChanged, this,
                         [this](Qt::WindowStates, Qt::WindowStates nouvel) {
                             activation(nouvel.testFlag(Qt::WindowActive));
                         });
}

void FenetreFille::activation(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active)
        FormActivate();
    else
        FormDeactivate();
}

void installeAide(QWidget* fenetre, const QString& page) {
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), fenetre);
    f1->setContext(Qt::WidgetWithChildrenShortcut);
    if (auto* fille = qobject_cast<FenetreFille*>(fenetre)) {
        QObject::connect(f1, &QShortcut::activated, fille, &FenetreFille::aide);
        if (!page.isEmpty()) fille->setPageAide(page);
    } else {
        QObject::connect(f1, &QShortcut::activated, fenetre, [page] { ouvreAide(page); });
    }
}

} // namespace shell
