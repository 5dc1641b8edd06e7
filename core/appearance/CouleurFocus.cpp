#include "core/appearance/CouleurFocus.h"

#include "core/appearance/Apparence.h"

#include <QApplication>
#include <QComboBox>
#include <QWidget>

namespace apparence {

CouleurFocus::CouleurFocus(QWidget* control) : control_(control), own_(Apparence::instance().couleurFocus()) {
    changed_ = QObject::connect(&Apparence::instance(), &Apparence::couleurFocusChanged, control,
                                [this](const QColor& c) {
                                    if (!focused_) return;
                                    own_ = c;
                                    peint(c);
                                });
}

CouleurFocus::~CouleurFocus() {
    QObject::disconnect(changed_);
}

void CouleurFocus::focusIn() {
    focused_ = true;
    // Whatever colour the control was given, the program-wide one is painted.
    own_ = Apparence::instance().couleurFocus();
    peint(own_);
}

void CouleurFocus::focusOut() {
    focused_ = false;
    peint(QApplication::palette(control_).color(QPalette::Base));
}

void CouleurFocus::peint(const QColor& c) {
    QPalette p = control_->palette();
    p.setColor(QPalette::Base, c);
    // A combo box without an edit field paints its face with the button colour.
    if (auto* combo = qobject_cast<QComboBox*>(control_); combo && !combo->isEditable()) {
        const QColor bouton = focused_ ? c : QApplication::palette(control_).color(QPalette::Button);
        p.setColor(QPalette::Button, bouton);
    }
    control_->setPalette(p);
}

} // namespace apparence
