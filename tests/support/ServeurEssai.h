#pragma once

#include <QString>

// PostgreSQL servers for the tests: a private one a test starts, stops and starts again, and the
// run's shared one, which a CTest fixture starts once (pg_essai) and whose folder the tests of the
// server engine find in BRAMVALE_PG_ESSAI. Every server listens only on a Unix socket inside its
// own folder, runs as the unprivileged user "postgres" when we are root (initdb refuses root),
// without fsync (a test server need not survive a power cut) and trusts every local connection.
namespace essai {

class ServeurPg {
public:
    // A fresh folder under the temporary folder, a new cluster in it, started.
    ServeurPg();
    // Stops the server if it runs and removes its folder.
    ~ServeurPg();
    ServeurPg(const ServeurPg&) = delete;
    ServeurPg& operator=(const ServeurPg&) = delete;

    // Stops the server at once, as a crash or an unplugged machine would: the sessions of every
    // client end in the middle of whatever they were doing.
    void arrete();
    // Starts it again on the same folder, with everything it held.
    void demarre();
    bool enMarche() const { return enMarche_; }

    const QString& dossier() const { return dossier_; }
    // The libpq connection string of the server; its tables in `schema` when one is given.
    QString conninfo(const QString& schema = {}) const { return conninfo(dossier_, schema); }
    // Creates a schema of a name no other call takes and returns the connection string on it.
    QString nouveauSchema() const { return nouveauSchema(dossier_); }

    // The same for a server kept in a folder beyond the process that started it (the run's
    // shared server). A failure throws std::runtime_error with the server's own words.
    static void cree(const QString& dossier);    // a new cluster in the folder, started
    static void detruit(const QString& dossier); // stopped if it runs, the folder removed
    static QString conninfo(const QString& dossier, const QString& schema);
    static QString nouveauSchema(const QString& dossier);

private:
    QString dossier_;
    bool enMarche_ = false;
};

// The run tests the server engine (BRAMVALE_ENGINE=postgres).
bool surServeur();
// A fresh schema on the run's shared server, of a name no other call takes, in this process or
// another: the connection string on it. Throws when the run has no shared server.
QString schemaPartage();
// On the server engine, the tables of `folder` go to a fresh schema of the shared server, and the
// child programs this process starts from now on put them there too (reprendServeurs); returns
// its connection string. On SQLite, does nothing and returns "".
QString placeSurServeur(const QString& folder);
// Puts the folder's tables back in its files, for this process and the children it starts.
void oublieServeur(const QString& folder);
// In a child program started by a test: the folders its parent placed on a server are on the same
// server here. Nothing on SQLite.
void reprendServeurs();

} // namespace essai
