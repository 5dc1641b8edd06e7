#pragma once

#include <QString>

// Where the tables of a data folder live. By default they are SQLite files in the folder; a
// folder declared here keeps its nineteen tables on a PostgreSQL server instead (the "Serveur"
// key of "Config.ini"), while templates, record files and pictures stay in the folder. The
// store looks a table's folder up here on every open, so rules and windows never know which
// engine they run on.
namespace store::Serveur {

// The tables of folder live on the server of this libpq connection string from now on; an empty
// string puts them back in the folder's files. Handles already open keep their engine.
void declare(const QString& folder, const QString& conninfo);
// The connection string of the folder's server; empty when its tables are files.
QString of(const QString& folder);
bool onServer(const QString& folder);

// The connection string as it may be shown, logged or written to a file: without a password.
// Passwords come from libpq's own means (~/.pgpass, PGPASSFILE, PGPASSWORD), never from us.
QString withoutPassword(const QString& conninfo);
// True when the string parses as a libpq connection string; otherwise error says why.
bool valid(const QString& conninfo, QString* error = nullptr);

} // namespace store::Serveur
