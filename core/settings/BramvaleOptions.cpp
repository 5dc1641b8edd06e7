/*
 * Reads and writes typed options (bool, int, text) in the options file of the program folder, each
 * option carrying its section, key and default. Each type has three forms: one reads with the
 * option's own default, one reads with a given default, and one takes the program folder and opens
 * the file for a single read or write. It also reads the startup settings in one pass, reads the
 * DIRECTORY section of the config file without writing to it, and finds the server that belongs to
 * a data folder.
 */
#include "core/settings/BramvaleOptions.h"

#include "shared/settings/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace settings {

namespace {

// Option sections, keys and text defaults are kept as UTF-8 C strings and converted on each call.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

QString cheminOptions(const QString& programDir) {
    return fileInFolder(programDir, QString::fromLatin1(kFichierOptions));
}

// These delegate to the overloads with an explicit default, so the option's default is used only
// when no other default is given.
bool lire(IniFile& f, const BoolOption& o) {
    return lire(f, o, o.defaut);
}
int lire(IniFile& f, const IntOption& o) {
    return lire(f, o, o.defaut);
}
QString lire(IniFile& f, const TextOption& o) {
    return lire(f, o, s(o.defaut));
}

bool lire(IniFile& f, const BoolOption& o, bool defaut) {
    return f.readBool(s(o.section), s(o.key), defaut);
}
int lire(IniFile& f, const IntOption& o, int defaut) {
    return f.readInteger(s(o.section), s(o.key), defaut);
}
QString lire(IniFile& f, const TextOption& o, const QString& defaut) {
    return f.readString(s(o.section), s(o.key), defaut);
}

void ecrire(IniFile& f, const BoolOption& o, bool valeur) {
    f.writeBool(s(o.section), s(o.key), valeur);
}
void ecrire(IniFile& f, const IntOption& o, int valeur) {
    f.writeInteger(s(o.section), s(o.key), valeur);
}
void ecrire(IniFile& f, const TextOption& o, const QString& valeur) {
    f.writeString(s(o.section), s(o.key), valeur);
}

// Each of these opens the file again for a single option. To read several options, one IniFile is
// better, as lireReglagesDemarrage uses.
bool lire(const QString& programDir, const BoolOption& o) {
    IniFile f(cheminOptions(programDir));
    return lire(f, o);
}
int lire(const QString& programDir, const IntOption& o) {
    IniFile f(cheminOptions(programDir));
    return lire(f, o);
}
QString lire(const QString& programDir, const TextOption& o) {
    IniFile f(cheminOptions(programDir));
    return lire(f, o);
}
void ecrire(const QString& programDir, const BoolOption& o, bool valeur) {
    IniFile f(cheminOptions(programDir));
    ecrire(f, o, valeur);
}
void ecrire(const QString& programDir, const IntOption& o, int valeur) {
    IniFile f(cheminOptions(programDir));
    ecrire(f, o, valeur);
}
void ecrire(const QString& programDir, const TextOption& o, const QString& valeur) {
    IniFile f(cheminOptions(programDir));
    ecrire(f, o, valeur);
}

QString lireDossierInventaire(IniFile& f, const QString& dataDir) {
    // When the key has no value, the inventory folder falls back to the data folder passed in.
    return lire(f, opt::memDossierInv, dataDir);
}

QString sectionExport(const QString& fichierTable) {
    // Only the last suffix is dropped: "data/Stock.Article.db" gives the section "Stock.Article".
    return QFileInfo(fichierTable).completeBaseName();
}

StartupSettings lireReglagesDemarrage(const QString& programDir) {
    // One IniFile serves all seven reads.
    IniFile f(cheminOptions(programDir));
    StartupSettings r;
    r.radioCalcul = lire(f, opt::radioCalcul);
    r.chemin = lire(f, opt::chemin);
    r.radioType = lire(f, opt::radioType);
    r.timerSave = lire(f, opt::timerSave);
    r.timerMsg = lire(f, opt::timerMsg);
    r.texttva = lire(f, opt::texttva);
    r.zoom = lire(f, opt::zoom);
    return r;
}

ConfigIni lireConfigIni(const QString& programDir) {
    // Read only: a key that cannot be read gives its default without the file being touched.
    IniFile f(fileInFolder(programDir, QString::fromLatin1(kFichierConfig)), IniFile::Access::ReadOnly);
    const QString section = QStringLiteral("DIRECTORY");
    // The fields' initial values in ConfigIni act as the defaults for keys that are missing.
    ConfigIni c;
    c.dataSource = f.readString(section, QStringLiteral("DataSource"), c.dataSource);
    c.dossierNetDir = f.readString(section, QStringLiteral("Dossier_NetDir"), c.dossierNetDir);
    c.bdeAdminNetDir = f.readBool(section, QStringLiteral("BDEAdmin_NetDir"), c.bdeAdminNetDir);
    // The server name is trimmed here, so a name made only of spaces counts as empty in
    // serveurDuDossier.
    c.serveur = f.readString(section, QStringLiteral("Serveur"), c.serveur).trimmed();
    return c;
}

QString serveurDuDossier(const QString& programDir, const QString& dossier) {
    const ConfigIni c = lireConfigIni(programDir);
    // No server is returned unless all three values are non-empty.
    if (c.serveur.isEmpty() || c.dataSource.trimmed().isEmpty() || dossier.trimmed().isEmpty()) return {};
    // Each path is trimmed, made absolute (a relative path is taken from the current directory)
    // and cleaned. Example: "./data/" and "data" then compare equal. The comparison is
    // case-sensitive.
    auto absolu = [](const QString& chemin) {
        return QDir::cleanPath(QFileInfo(chemin.trimmed()).absoluteFilePath());
    };
    return absolu(c.dataSource) == absolu(dossier) ? c.serveur : QString();
}

} // namespace settings
