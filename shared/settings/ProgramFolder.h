#pragma once

#include <QString>

namespace settings {

// The folder of the running program, as an absolute path without trailing separator; the
// environment variable BRAMVALE_PROGRAM_DIR names another one (tests, packaged installs).
QString programDir();

// The file of dir whose name is name without regard to case (the exact spelling first), or
// dir + "/" + name when there is none: files copied from Windows keep any case.
QString fileInFolder(const QString& dir, const QString& name);

} // namespace settings
