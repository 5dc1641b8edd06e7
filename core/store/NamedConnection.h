#pragma once

#include <QString>

// Named connections: a name ("Bramvale520") for a data folder, kept between runs for every
// program of this user, and the store's lock-file folder. Kept in "connexions.ini" under
// $XDG_CONFIG_HOME/bramvale/ (~/.config/bramvale/ when unset), so a test or a second user can
// point it elsewhere.
namespace store::NamedConnection {

QString configFile();
// Names match without regard to case.
bool exists(const QString& name);
QString path(const QString& name);
QString driver(const QString& name);
void create(const QString& name, const QString& driver, const QString& path);
void remove(const QString& name);

// The server that holds the tables of the connection's folder (a libpq connection string), empty
// when they are files in the folder. Kept without any password: libpq finds it on its own.
QString serveur(const QString& name);
// Records the server of an existing connection; an empty string puts its tables back in files.
void setServeur(const QString& name, const QString& conninfo);

// The lock-file folder of the store. SQLite keeps its locks beside each file; the setting is
// kept and reported for the options that name it.
QString netDir();
void setNetDir(const QString& folder);

} // namespace store::NamedConnection
