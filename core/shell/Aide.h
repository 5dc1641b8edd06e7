#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The help pages: HTML files under "help/" in the program folder, shown in the system browser.
// Every window opens its page with ouvreAide("html/xxx.htm") from F1 or its "Aide" button.
namespace shell {

// The name the options and messages give to the help.
inline const QString kFichierAide = QStringLiteral("bramvale.chm");
inline const QString kPageSommaire = QStringLiteral("html/sommaire.htm");

// The file of a page: "help/" + page in the program folder, or beside the executable when the
// program folder holds only the settings. Empty when neither has it.
QString fichierAide(const QString& page);

// Opens the page in the browser. A missing page or a browser that does not start is reported;
// false then.
bool ouvreAide(const QString& page);

// Who opens the page's address (the system browser by default; tests record it instead).
using OuvreurUrl = std::function<bool(const QUrl&)>;
void setOuvreurUrl(OuvreurUrl ouvreur);

} // namespace shell
