#pragma once

#include "core/appearance/CouleurFocus.h"

#include <QPlainTextEdit>

// A memo painted with the program-wide focus colour while it has the focus.
class TMemoEditColor : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QColor couleurFocus READ couleurFocus WRITE setCouleurFocus)
public:
    explicit TMemoEditColor(QWidget* parent = nullptr);

    // Kept, but the program-wide focus colour is the one painted.
    QColor couleurFocus() const { return focus_.couleur(); }
    void setCouleurFocus(const QColor& c) { focus_.setCouleur(c); }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    apparence::CouleurFocus focus_{this};
};
