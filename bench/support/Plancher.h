#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <stdexcept>
#include <vector>

namespace bench {

// A raw SQLite connection running plain prepared statements, finalized with it. Single-threaded
// like the store's connections, so neither pays for SQLite's mutexes.
class ConnexionBrute {
public:
    ConnexionBrute(const ConnexionBrute&) = delete;
    ConnexionBrute& operator=(const ConnexionBrute&) = delete;
    ~ConnexionBrute() {
        for (auto* st : statements_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_stmt* prepare(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        statements_.push_back(st);
        return st;
    }

protected:
    ConnexionBrute(const QString& path, int flags) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3* db_ = nullptr;

private:
    std::vector<sqlite3_stmt*> statements_;
};

// The floor of a benchmark: a raw SQLite connection on a table file, set up as the store sets up
// its own (rollback journal, full durability).
class Plancher : public ConnexionBrute {
public:
    explicit Plancher(const QString& path) : ConnexionBrute(path, SQLITE_OPEN_READWRITE) {
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA cache_size=-16000");
    }
};

// The floor of a unit of work over several table files: one connection whose main file is a real,
// never written file of the folder, the table files attached to it with the store's durability,
// so that one COMMIT lands them all through SQLite's super-journal, as the store's units do.
// Statements name the files t0, t1... in the order given.
class PlancherUnite : public ConnexionBrute {
public:
    PlancherUnite(const QString& mainFile, const std::vector<QString>& tables)
        : ConnexionBrute(mainFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
        for (size_t i = 0; i < tables.size(); ++i) {
            const QByteArray nom = QByteArray("t") + QByteArray::number(static_cast<qulonglong>(i));
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db_, (QByteArray("ATTACH ? AS ") + nom).constData(), -1, &st, nullptr);
            const QByteArray chemin = tables[i].toUtf8();
            sqlite3_bind_text(st, 1, chemin.constData(), -1, SQLITE_TRANSIENT);
            const int rc = sqlite3_step(st);
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
            exec((QByteArray("PRAGMA ") + nom + ".journal_mode=DELETE").constData());
            exec((QByteArray("PRAGMA ") + nom + ".synchronous=FULL").constData());
            exec((QByteArray("PRAGMA ") + nom + ".cache_size=-4000").constData());
        }
    }
};

// The history record a movement writes, as a plain prepared INSERT of the columns the store
// writes into the history file named `fichier` ("t1" in a PlancherUnite), with the values of a
// typical article.
class HistoriquePlancher {
public:
    HistoriquePlancher(ConnexionBrute& c, const char* fichier) {
        QStringList colonnes, places;
        for (const char* col :
             {"Code_article", "Lieu", "Imputation", "Famille", "Fournisseur", "Mouvement", "Date_Mouvement",
              "Quantite", "Prix_Pondere", "Joker", "Designation", "Reference", "Prix_achat", "Prix_standard",
              "Prix_HT", "Subdivision", "Coefficient"}) {
            colonnes << QStringLiteral("\"%1\"").arg(QString::fromLatin1(col));
            places << QStringLiteral("?");
        }
        st_ = c.prepare(QStringLiteral("INSERT INTO %1.records(%2) VALUES(%3)")
                            .arg(QString::fromLatin1(fichier), colonnes.join(QLatin1Char(',')),
                                 places.join(QLatin1Char(','))));
    }
    // One record: the movement's code ("Sortie", "Entrée"), its day as an ISO date, its quantity.
    void ajoute(const char* mouvement, const QByteArray& jour, double quantite) {
        int n = 1;
        for (const char* t : {"A000001", "B02", "", "FORETS", "WURTH"})
            sqlite3_bind_text(st_, n++, t, -1, SQLITE_STATIC);
        sqlite3_bind_text(st_, n++, mouvement, -1, SQLITE_STATIC);
        sqlite3_bind_text(st_, n++, jour.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_double(st_, n++, quantite);
        sqlite3_bind_int64(st_, n++, 25000);
        for (const char* t : {"", "Foret HSS 8 mm", "DIN338-8"})
            sqlite3_bind_text(st_, n++, t, -1, SQLITE_STATIC);
        for (int k = 0; k < 3; ++k)
            sqlite3_bind_int64(st_, n++, 31000);
        sqlite3_bind_double(st_, n++, 1.0);
        sqlite3_bind_double(st_, n++, 1.0);
        sqlite3_step(st_);
        sqlite3_reset(st_);
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

} // namespace bench
