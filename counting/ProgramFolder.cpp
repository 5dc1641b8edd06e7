/*
 * Uses the environment variable when it is not empty, else the executable's folder.
 */
#include "counting/ProgramFolder.h"

#include <QCoreApplication>

QString dossierProgramme() {
    const QString env = qEnvironmentVariable("BRAMVALE_PROGRAM_DIR");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
}
