#pragma once

#include "core/appearance/TDBEditColor.h"

// A data-bound date edit painted with the focus colour, with a calendar button beside it.
// (Placeholder: completed with the article window.)
class TDBDateEditColor : public TDBEditColor {
    Q_OBJECT
public:
    explicit TDBDateEditColor(QWidget* parent = nullptr);
};
