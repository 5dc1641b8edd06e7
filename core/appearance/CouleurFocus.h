#pragma once

#include <QColor>
#include <QMetaObject>

class QWidget;

namespace apparence {

// The focus colour of one input control: the program-wide focus colour as background while
// the control has the focus, the system window colour otherwise. The control's own focus
// colour is kept as a property but the program-wide one wins, as in every input field of the
// program.
class CouleurFocus {
public:
    explicit CouleurFocus(QWidget* control);
    ~CouleurFocus();
    CouleurFocus(const CouleurFocus&) = delete;
    CouleurFocus& operator=(const CouleurFocus&) = delete;

    QColor couleur() const { return own_; }
    void setCouleur(const QColor& c) { own_ = c; }

    void focusIn();
    void focusOut();
    bool actif() const { return focused_; }

private:
    void peint(const QColor& c);

    QWidget* control_;
    QColor own_;
    bool focused_ = false;
    QMetaObject::Connection changed_;
};

} // namespace apparence
