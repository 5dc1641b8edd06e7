/*
 * Keeps the one Bureau that the main window installs, and sends document windows and modal dialogs
 * through it. While none is installed, windows are shown as plain top-level windows instead. A
 * document window shown inside a frame can get a close watcher: a SuiviFermeture, made a child of
 * the frame, filters the window's Close events. Once the window's own handler has decided, it
 * closes the frame if the window is gone or was hidden by the close.
 */
#include "core/shell/Bureau.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace shell {

namespace {
// A function-local static, so the pointer starts null before any caller reads it; setBureau writes
// through the reference returned here.
Bureau*& courant() {
    static Bureau* b = nullptr;
    return b;
}
class SuiviFermeture final : public QObject {
public:
    // Parented to the frame, so the watcher is deleted with it; the filter sits on the inner
    // window, whose Close events it only observes.
    SuiviFermeture(QMdiSubWindow* cadre, QWidget* fenetre) : QObject(cadre), cadre_(cadre), fenetre_(fenetre) {
        fenetre->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (objet == fenetre_ && e->type() == QEvent::Close) {
            // Taken before the close runs: a window already hidden when closed does not take its
            // frame down afterwards.
            const bool visible = !fenetre_->isHidden();
            // Whether the window accepted is known once its own handler has run.
            QMetaObject::invokeMethod(
                cadre_,
                [cadre = cadre_, fenetre = fenetre_, visible] {
                    if (cadre->isHidden()) return; // the frame is closing already
                    // The QPointer is null when the close deleted the window; otherwise a window
                    // that was visible and is hidden now accepted the close. A refused close
                    // leaves it visible and the frame open.
                    if (!fenetre || (visible && fenetre->isHidden())) cadre->close();
                },
                Qt::QueuedConnection);
        }
        // False lets the window still receive the Close event and decide on it itself.
        return false;
    }

private:
    QMdiSubWindow* cadre_;
    QPointer<QWidget> fenetre_;
};
} // namespace

void suitFermeture(QMdiSubWindow* cadre, QWidget* fenetre) {
    new SuiviFermeture(cadre, fenetre);
}

Bureau* bureau() {
    return courant();
}

void setBureau(Bureau* b) {
    courant() = b;
}

QWidget* parentModal() {
    Bureau* b = bureau();
    return b ? b->cadre() : nullptr;
}

void amenePremierPlan(QWidget* fenetre) {
    // A window inside the frame has a QMdiSubWindow as parent; making that sub-window active in
    // its area is what brings it forward there.
    if (auto* cadre = qobject_cast<QMdiSubWindow*>(fenetre->parentWidget())) {
        if (QMdiArea* zone = cadre->mdiArea()) zone->setActiveSubWindow(cadre);
        return;
    }
    fenetre->raise();
    fenetre->activateWindow();
}

QMdiSubWindow* montreFenetreFille(QWidget* fenetre) {
    if (Bureau* b = bureau()) return b->ajouteFenetreFille(fenetre);
    // Without a frame nobody owns the window, so it deletes itself when closed.
    fenetre->setAttribute(Qt::WA_DeleteOnClose);
    fenetre->show();
    return nullptr;
}

} // namespace shell
