#include "core/shell/FenetreFille.h"

#include "core/shell/Aide.h"

#include <QEvent>
#include <QMdiArea>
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
    // Outside the frame (tests, a window on its own) the top-level activation stands for it, and
    // only another such window takes the activity away.
    if (e->type() == QEvent::ActivationChange && !cadre_ && isWindow() && isActiveWindow()) activation();
    QWidget::changeEvent(e);
}

void FenetreFille::suisCadre() {
    auto* cadre = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (cadre == cadre_) return;
    disconnect(suivi_);
    disconnect(suiviZone_);
    suiviZone_ = {};
    cadre_ = cadre;
    if (cadre_)
        suivi_ = connect(cadre_, &QMdiSubWindow::windowStateChanged, this,
                         [this](Qt::WindowStates, Qt::WindowStates nouvel) {
                             suisZone();
                             if (nouvel.testFlag(Qt::WindowActive)) activation();
                         });
}

void FenetreFille::suisZone() {
    // The frame joins its area after the window joined the frame: the area is known from its first
    // change of state on. A window of another kind made active in the area takes the activity too.
    if (suiviZone_ || !cadre_ || !cadre_->mdiArea()) return;
    suiviZone_ = connect(cadre_->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* s) {
        if (!s || s == cadre_ || !active_) return;
        active_ = false;
        FormDeactivate();
    });
}

namespace {
// The document window that was active last. Only another document window takes the activity
// from it: a dialog opened over it, a pop-up, or the whole program losing the focus leaves it so.
QPointer<FenetreFille>& courante() {
    static QPointer<FenetreFille> f;
    return f;
}
} // namespace

void FenetreFille::activation() {
    if (active_) return;
    // The window left takes its settings of the shared handles down before this one sets its own.
    if (FenetreFille* avant = courante(); avant && avant != this && avant->active_) {
        avant->active_ = false;
        avant->FormDeactivate();
    }
    courante() = this;
    active_ = true;
    FormActivate();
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
