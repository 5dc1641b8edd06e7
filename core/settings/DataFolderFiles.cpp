/*
 * Finds the small files of the data folder, and seeds a new folder by writing only those that have
 * no file of that name yet. Files already present are left untouched. Any write failure comes out
 * of ecrireFichierBinaire or ecrireLignes.
 */
#include "core/settings/DataFolderFiles.h"

#include "core/settings/RecordFiles.h"
#include "shared/settings/ProgramFolder.h"

#include <QFileInfo>

namespace settings {

QString fichierDonnees(const QString& dataDir, const char* name) {
    return fileInFolder(dataDir, QString::fromLatin1(name));
}

void creerFichiersDossierDonnees(const QString& dataDir) {
    const auto absent = [&](const char* name) { return !QFileInfo::exists(fichierDonnees(dataDir, name)); };
    if (absent(kOptCmd)) ecrireFichierBinaire(fichierDonnees(dataDir, kOptCmd), encoderOptCmd(OptCmd{}));
    if (absent(kOptEtiq4))
        ecrireFichierBinaire(fichierDonnees(dataDir, kOptEtiq4), encoderOptEtiq4(OptEtiq4{}));
    // The two order texts start as files with no lines.
    for (const char* texte : {kEnteteCmd, kFinCmd})
        if (absent(texte)) ecrireLignes(fichierDonnees(dataDir, texte), {});
}

} // namespace settings
