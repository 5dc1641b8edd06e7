/*
 * Locates the programs' folder and finds files in it despite differences of case.
 */
#include "shared/settings/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace settings {

QString programDir() {
    const QString env = qEnvironmentVariable("BRAMVALE_PROGRAM_DIR");
    if (!env.isEmpty()) return QDir::cleanPath(QFileInfo(env).absoluteFilePath());
    return QCoreApplication::applicationDirPath();
}

QString fileInFolder(const QString& dir, const QString& name) {
    const QDir d(dir);
    const QString exact = d.filePath(name);
    if (QFileInfo::exists(exact)) return exact;
    const QStringList entries =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return d.filePath(e);
    // Nothing matches: the exact path, where the file can be created.
    return exact;
}

} // namespace settings
