#pragma once

#include "core/appearance/CouleurFocus.h"

#include "core/binding/DBControls.h"

// A data-bound lookup combo box; the mouse wheel moves the selection painted with the program-wide focus
// colour while it has the focus.
class TDBLookupComboBoxColor : public binding::DBLookupComboBox {
    Q_OBJECT
    Q_PROPERTY(QColor couleurFocus READ couleurFocus WRITE setCouleurFocus)
public:
    explicit TDBLookupComboBoxColor(QWidget* parent = nullptr);

    // Kept, but the program-wide focus colour is the one painted.
    QColor couleurFocus() const { return focus_.couleur(); }
    void setCouleurFocus(const QColor& c) { focus_.setCouleur(c); }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    apparence::CouleurFocus focus_{this};
};
