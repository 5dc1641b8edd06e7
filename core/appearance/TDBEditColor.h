#pragma once

#include "core/appearance/CouleurFocus.h"

#include "core/binding/DBControls.h"

// A data-bound edit painted with the program-wide focus colour while it has the focus.
class TDBEditColor : public binding::DBEdit {
    Q_OBJECT
    Q_PROPERTY(QColor couleurFocus READ couleurFocus WRITE setCouleurFocus)
public:
    explicit TDBEditColor(QWidget* parent = nullptr);

    // Kept, but the program-wide focus colour is the one painted.
    QColor couleurFocus() const { return focus_.couleur(); }
    void setCouleurFocus(const QColor& c) { focus_.setCouleur(c); }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    apparence::CouleurFocus focus_{this};
};
