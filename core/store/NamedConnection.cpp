/*
 * Keeps named connections and the lock-file folder in one INI file read through QSettings. Each
 * connection is a group named alias_ plus its lowercased name, holding NAME, DRIVER, PATH and
 * perhaps SERVEUR; the folder is kept under store/NETDIR. Each function opens the file afresh.
 * Each writer makes the folder, writes, then calls sync, so a failed write throws Io at once.
 */
#include "core/store/NamedConnection.h"

#include "core/store/Serveur.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace store::NamedConnection {
namespace {

QString group(const QString& name) {
    // Bramvale520 and BRAMVALE520 share alias_bramvale520, and the prefix keeps a connection named
    // store apart from the store group.
    return QStringLiteral("alias_") + name.toLower();
}

void sync(QSettings& s) {
    s.sync();
    // QSettings reports a write failure only through status, which is read here after sync has
    // written.
    if (s.status() != QSettings::NoError)
        throw StoreError(
            StoreError::Kind::Io,
            QStringLiteral("Impossible d'enregistrer la connexion dans \"%1\".").arg(configFile()));
}

} // namespace

QString configFile() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/bramvale/connexions.ini");
}

bool exists(const QString& name) {
    QSettings s(configFile(), QSettings::IniFormat);
    return s.childGroups().contains(group(name));
}

QString path(const QString& name) {
    QSettings s(configFile(), QSettings::IniFormat);
    return s.value(group(name) + QStringLiteral("/PATH")).toString();
}

QString driver(const QString& name) {
    QSettings s(configFile(), QSettings::IniFormat);
    return s.value(group(name) + QStringLiteral("/DRIVER")).toString();
}

void create(const QString& name, const QString& driverName, const QString& folder) {
    QDir().mkpath(QFileInfo(configFile()).absolutePath());
    QSettings s(configFile(), QSettings::IniFormat);
    // Writing into an existing group replaces NAME, DRIVER and PATH and keeps any SERVEUR key.
    s.beginGroup(group(name));
    s.setValue(QStringLiteral("NAME"), name);
    s.setValue(QStringLiteral("DRIVER"), driverName);
    s.setValue(QStringLiteral("PATH"), folder);
    s.endGroup();
    sync(s);
}

void remove(const QString& name) {
    QSettings s(configFile(), QSettings::IniFormat);
    // Drops the whole group, SERVEUR included; an unknown name leaves the settings as they were.
    s.remove(group(name));
    sync(s);
}

QString serveur(const QString& name) {
    QSettings s(configFile(), QSettings::IniFormat);
    return s.value(group(name) + QStringLiteral("/SERVEUR")).toString();
}

void setServeur(const QString& name, const QString& conninfo) {
    QDir().mkpath(QFileInfo(configFile()).absolutePath());
    QSettings s(configFile(), QSettings::IniFormat);
    const QString key = group(name) + QStringLiteral("/SERVEUR");
    // A blank string removes the key; other text is trimmed and stored without its password.
    if (conninfo.trimmed().isEmpty())
        s.remove(key);
    else
        s.setValue(key, Serveur::withoutPassword(conninfo.trimmed()));
    sync(s);
}

QString netDir() {
    QSettings s(configFile(), QSettings::IniFormat);
    return s.value(QStringLiteral("store/NETDIR")).toString();
}

void setNetDir(const QString& folder) {
    QDir().mkpath(QFileInfo(configFile()).absolutePath());
    QSettings s(configFile(), QSettings::IniFormat);
    s.setValue(QStringLiteral("store/NETDIR"), folder);
    sync(s);
}

} // namespace store::NamedConnection
