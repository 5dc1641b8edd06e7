#pragma once

#include "core/appearance/CouleurFocus.h"

#include <QLineEdit>

// A single-line edit painted with the program-wide focus colour while it has the focus.
class TEditColor : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor couleurFocus READ couleurFocus WRITE setCouleurFocus)
public:
    explicit TEditColor(QWidget* parent = nullptr);

    // Kept, but the program-wide focus colour is the one painted.
    QColor couleurFocus() const { return focus_.couleur(); }
    void setCouleurFocus(const QColor& c) { focus_.setCouleur(c); }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    apparence::CouleurFocus focus_{this};
};
