#include "core/appearance/TDBDateEditColor.h"

TDBDateEditColor::TDBDateEditColor(QWidget* parent) : TDBEditColor(parent) {}
