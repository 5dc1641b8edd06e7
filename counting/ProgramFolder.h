#pragma once

#include <QString>

// The program folder: the folder of the running executable, or BRAMVALE_PROGRAM_DIR when set.
QString dossierProgramme();
