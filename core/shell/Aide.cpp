/*
 * Finds a help page under help/ in the program folder, then under help/ in the executable's
 * folder, and opens it as a local file URL. The opener set by setOuvreurUrl is used when one is
 * set, and the desktop's default handler otherwise. A missing page or an opener that fails is
 * reported with an error message and a false result.
 */
#include "core/shell/Aide.h"

#include "shared/Presenter.h"
#include "shared/settings/ProgramFolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {
// One opener shared by every call. It starts empty until setOuvreurUrl gives it a value.
OuvreurUrl& ouvreur() {
    static OuvreurUrl o;
    return o;
}
} // namespace

QString fichierAide(const QString& page) {
    // Page names are fixed by the program, but keep them inside the help folder all the same.
    const QString relatif = QDir::cleanPath(page);
    // cleanPath resolves ".." segments first. "guide/../index.htm" becomes "index.htm" and is
    // kept, while "a/../../x" becomes "../x" and is refused.
    if (relatif.isEmpty() || relatif.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relatif))
        return {};
    // The program folder is tried before the executable's folder, and the first existing file
    // wins.
    for (const QString& dossier : {settings::programDir(), QCoreApplication::applicationDirPath()}) {
        const QString chemin = QDir(dossier).filePath(QStringLiteral("help/") + relatif);
        if (QFileInfo(chemin).isFile()) return chemin;
    }
    return {};
}

bool ouvreAide(const QString& page) {
    const QString fichier = fichierAide(page);
    if (fichier.isEmpty()) {
        MessageErreur(QStringLiteral("La page \"") + page + QStringLiteral("\" de l'aide \"") + kFichierAide +
                      QStringLiteral("\" est introuvable dans le dossier de Bramvale."));
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(fichier);
    // When no opener has been set it tests false, and QDesktopServices opens the URL instead.
    const bool ok = ouvreur() ? ouvreur()(url) : QDesktopServices::openUrl(url);
    if (!ok)
        MessageErreur(QStringLiteral("Impossible d'afficher l'aide \"") + kFichierAide +
                      QStringLiteral("\" : aucun navigateur n'a pu ouvrir ") + fichier);
    return ok;
}

void setOuvreurUrl(OuvreurUrl o) {
    ouvreur() = std::move(o);
}

} // namespace shell
