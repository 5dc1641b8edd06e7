#pragma once

#include <QString>

namespace settings {

// "Version " followed by the program's version, as the about box and splash window show it.
QString texteVersion();

} // namespace settings
