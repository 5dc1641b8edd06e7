/*
 * Fills the article and history tables of an existing data folder with benchmark-sized volumes
 * through plain SQLite, bypassing the table store. ecritVolume calls remplitTable once per table,
 * with a lambda that writes every row. remplitTable opens the file, switches off journaling and
 * syncing, takes an exclusive transaction and drops the indexes. It then hands an Insertion to the
 * lambda, rebuilds the indexes and commits. Insertion prepares one INSERT and maps column names to
 * parameter positions; each row is a series of binds followed by ecrit(). History rows rebuild
 * their article from its index with article(), so their codes and prices match the article rows.
 */
#include "tools/bramvale-data/BulkData.h"

#include "core/data/TablesBramvale.h"
#include "core/store/TableFile.h"
#include "tools/bramvale-data/Catalogue.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <map>
#include <utility>
#include <vector>

namespace demo {
namespace {

// One table file opened straight with SQLite. The layout is the store's: the table "records"
// with one column per stored field; currency in ten-thousandths, dates as ISO text, empty text
// as NULL.
class Fichier {
public:
    // Opens read-write without SQLITE_OPEN_CREATE, so the table file must already exist. If the
    // open fails, the error text comes from the handle when SQLite set one, else "?".
    explicit Fichier(const QString& path) : path_(path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            echec(QStringLiteral("ouverture"));
    }
    // Insertion only ever lives in an inner block of remplitTable, so its statement is finalized
    // before this close runs.
    ~Fichier() { sqlite3_close(db_); }
    Fichier(const Fichier&) = delete;
    Fichier& operator=(const Fichier&) = delete;

    sqlite3* db() const { return db_; }
    // For statements that return no rows. On failure, the first 40 characters of the SQL name the
    // failing step in the error message.
    void exec(const QString& sql) {
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            echec(sql.left(40));
    }
    // Every SQLite failure in this file ends here as an ErreurDossier. The message carries the
    // file's name without its folder, the step, and SQLite's last message for this connection.
    [[noreturn]] void echec(const QString& quoi) const {
        throw ErreurDossier(
            QStringLiteral("Erreur d'écriture dans la table \"%1\" (%2) : %3")
                .arg(QFileInfo(path_).fileName(), quoi, QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "?")));
    }

private:
    QString path_;
    sqlite3* db_ = nullptr;
};

// A prepared INSERT of every stored column but the auto-increment one, bound by column name.
class Insertion {
public:
    // Lists the stored columns in storedColumns() order, skipping AutoInc so SQLite assigns that
    // value itself. Because cols.size() is read after the append, the first kept column maps to
    // parameter 1, which matches SQLite's 1-based parameters.
    Insertion(Fichier& f, const store::TableDef& def) : f_(f) {
        QStringList cols, marques;
        for (const auto& c : def.storedColumns()) {
            if (c.type == store::FieldType::AutoInc) continue;
            cols << QStringLiteral("\"%1\"").arg(c.name);
            marques << QStringLiteral("?");
            numero_[c.name.toLower()] = static_cast<int>(cols.size());
        }
        const QString sql = QStringLiteral("INSERT INTO records (%1) VALUES (%2)")
                                .arg(cols.join(QLatin1Char(',')), marques.join(QLatin1Char(',')));
        // A failed prepare, for example when the description names a column the file lacks, throws
        // before any row is written.
        if (sqlite3_prepare_v2(f.db(), sql.toUtf8().constData(), -1, &st_, nullptr) != SQLITE_OK)
            f.echec(QStringLiteral("préparation"));
    }
    ~Insertion() { sqlite3_finalize(st_); }
    Insertion(const Insertion&) = delete;
    Insertion& operator=(const Insertion&) = delete;

    // The lookup is case-insensitive, so "Famille" and "FAMILLE" give the same position. An
    // unknown name throws, so a field missing from the description stops the fill before the first
    // row.
    int colonne(const char* nom) const {
        auto it = numero_.find(QString::fromLatin1(nom).toLower());
        if (it == numero_.end())
            throw ErreurDossier(QStringLiteral("Champ %1 absent de la description.").arg(QLatin1String(nom)));
        return it->second;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes. This copy is needed because u is destroyed
    // when the method returns.
    void texte(int i, const QString& v) {
        if (v.isEmpty()) {
            sqlite3_bind_null(st_, i);
            return;
        }
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(st_, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    }
    void reel(int i, double v) { sqlite3_bind_double(st_, i, v); }
    // Binds Money's raw integer as it is, with no conversion.
    void monnaie(int i, Money m) { sqlite3_bind_int64(st_, i, m.raw()); }
    // An invalid QDate, such as a default-constructed one, is stored as NULL. A valid one goes
    // through texte as YYYY-MM-DD text.
    void date(int i, const QDate& d) {
        if (d.isValid())
            texte(i, d.toString(Qt::ISODate));
        else
            sqlite3_bind_null(st_, i);
    }
    // After the step, the statement is reset and every binding is cleared. A column the caller
    // leaves unbound on the next row is therefore inserted as NULL instead of keeping the previous
    // value; history entries rely on this for Imputation.
    void ecrit() {
        if (sqlite3_step(st_) != SQLITE_DONE) f_.echec(QStringLiteral("insertion"));
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }

private:
    Fichier& f_;
    sqlite3_stmt* st_ = nullptr;
    // Maps each lowercased stored column name to its 1-based parameter position.
    std::map<QString, int> numero_;
};

// Fills one empty table in one transaction, its indexes dropped meanwhile and built once at the
// end, which is several times faster than keeping them up to date row by row. Nothing here
// needs to survive a crash: a failed creation removes the whole folder.
template <class Remplir> void remplitTable(const QString& dir, const char* handle, Remplir remplir) {
    // The handle must name a known table, because the lookup result is dereferenced without a
    // check.
    const store::TableDef& def = *tables::byHandle(QString::fromLatin1(handle));
    Fichier f(store::TableFile::find(dir, def.fileName));
    // Without a rollback journal or syncing, the fill skips almost all disk flushes.
    f.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    f.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    // A negative cache_size counts KiB, so this sets about 256 MiB of page cache.
    f.exec(QStringLiteral("PRAGMA cache_size=-262144"));
    f.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    // Lets SQLite use up to four helper threads, for example for the sorts behind CREATE INDEX.
    f.exec(QStringLiteral("PRAGMA threads=4"));
    // The whole table is filled inside this one transaction, which holds the file's lock until
    // COMMIT.
    f.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    std::vector<std::pair<QString, QString>> index;
    {
        sqlite3_stmt* st = nullptr;
        // Saves each index's name and CREATE text before dropping it. Rows with NULL sql are
        // automatic indexes created by constraints; they cannot be dropped and are left in place.
        if (sqlite3_prepare_v2(
                f.db(),
                "SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name='records' "
                "AND sql IS NOT NULL",
                -1, &st, nullptr) != SQLITE_OK)
            f.echec(QStringLiteral("index"));
        while (sqlite3_step(st) == SQLITE_ROW)
            index.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                               QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
        sqlite3_finalize(st);
    }
    // Index names are quoted, so names with odd characters still drop.
    for (const auto& [nom, sql] : index)
        f.exec(QStringLiteral("DROP INDEX \"%1\"").arg(nom));
    {
        // Insertion sits in its own block so that its statement is finalized before the indexes
        // are rebuilt and the transaction commits.
        Insertion ins(f, def);
        remplir(ins);
    }
    // Each index is rebuilt once, from its saved CREATE text, over the filled table.
    for (const auto& [nom, sql] : index)
        f.exec(sql);
    f.exec(QStringLiteral("COMMIT"));
}

} // namespace

// The code width depends on the article count, and the same width goes to both fills. A history
// row rebuilt from article index n therefore carries the same code as the row written for n.
void ecritVolume(const QString& dir, std::int64_t articles, std::int64_t historique,
                 const QDate& aujourdhui) {
    const int chiffres = chiffresCode(articles);
    remplitTable(dir, "TableArticle", [&](Insertion& ins) {
        const int code = ins.colonne("CODE_ARTICLE"), lieu = ins.colonne("LIEU"),
                  designation = ins.colonne("DESIGNATION"), uniteDebit = ins.colonne("UNITE_DEBIT"),
                  quantite = ins.colonne("QUANTITE"), creation = ins.colonne("DATE_CREATION"),
                  reference = ins.colonne("REFERENCE"), marque = ins.colonne("MARQUE"),
                  fournisseur = ins.colonne("FOURNISSEUR"), sortie = ins.colonne("DATE_SORTIE"),
                  rentree = ins.colonne("DATE_RENTREE"), famille = ins.colonne("Famille"),
                  obsolete = ins.colonne("OBSOLETE"), inventaire = ins.colonne("DATE_INVENTAIRE"),
                  standard = ins.colonne("PRIX_STANDARD"), imputation = ins.colonne("IMPUTATION"),
                  pondere = ins.colonne("PRIX_PONDERE"), achat = ins.colonne("PRIX_ACHAT"),
                  typique = ins.colonne("TYPIQUE"), secu = ins.colonne("STOCK_SECU"),
                  cmd = ins.colonne("QTE_CMD"), tva = ins.colonne("TVA"), prixHT = ins.colonne("PRIX_HT"),
                  joker = ins.colonne("JOKER"), subdivision = ins.colonne("SUBDIVISION"),
                  coefficient = ins.colonne("COEFFICIENT"), uniteStock = ins.colonne("UNIT_STOCK");
        const QString vrai = QStringLiteral("True"), faux = QStringLiteral("False");
        // The seed is fixed, so the same counts and day always give the same exit and entry dates.
        // Every other field comes from article(n).
        Alea r(0xB01C'0000ull);
        for (std::int64_t n = 0; n < articles; ++n) {
            const Article a = article(n, chiffres, aujourdhui);
            ins.texte(code, a.code);
            ins.texte(lieu, a.lieu);
            ins.texte(designation, a.designation);
            ins.texte(uniteDebit, a.uniteDebit);
            ins.reel(quantite, a.quantite);
            ins.date(creation, a.creation);
            ins.texte(reference, a.reference);
            ins.texte(marque, a.marque);
            ins.texte(fournisseur, a.fournisseur);
            // About 70 % of articles get a last-exit date, up to 300 days back, and about 80 % a
            // last-entry date. The rest are stored as NULL.
            ins.date(sortie, r.chance(0.7) ? aujourdhui.addDays(-r.entre(0, 300)) : QDate());
            ins.date(rentree, r.chance(0.8) ? aujourdhui.addDays(-r.entre(0, 300)) : QDate());
            ins.texte(famille, a.famille);
            // Booleans are stored as the text True or False.
            ins.texte(obsolete, a.obsolete ? vrai : faux);
            ins.date(inventaire, a.inventaire);
            ins.monnaie(standard, a.prixStandard);
            ins.texte(imputation, a.imputation);
            ins.monnaie(pondere, a.prixPondere);
            ins.monnaie(achat, a.prixAchat);
            ins.texte(typique, a.typique ? vrai : faux);
            ins.reel(secu, a.stockSecu);
            ins.reel(cmd, a.qteCmd);
            ins.reel(tva, a.tva);
            // The article table gets the pre-tax price as a real, while the history table binds it
            // as Money.
            ins.reel(prixHT, a.prixHT().toDouble());
            ins.texte(joker, a.joker);
            ins.reel(subdivision, a.subdivision);
            ins.reel(coefficient, a.coefficient);
            ins.texte(uniteStock, a.uniteStock);
            ins.ecrit();
        }
    });
    remplitTable(dir, "TableHistorique", [&](Insertion& ins) {
        const int code = ins.colonne("Code_article"), lieu = ins.colonne("Lieu"),
                  imputation = ins.colonne("Imputation"), famille = ins.colonne("Famille"),
                  fournisseur = ins.colonne("Fournisseur"), mouvement = ins.colonne("Mouvement"),
                  date = ins.colonne("Date_Mouvement"), quantite = ins.colonne("Quantite"),
                  joker = ins.colonne("Joker"), designation = ins.colonne("Designation"),
                  achat = ins.colonne("Prix_achat"), standard = ins.colonne("Prix_standard"),
                  prixHT = ins.colonne("Prix_HT"), subdivision = ins.colonne("Subdivision"),
                  coefficient = ins.colonne("Coefficient"), reference = ins.colonne("Reference"),
                  pondere = ins.colonne("Prix_Pondere");
        const QString entree = QStringLiteral("Entrée"), horsCommande = QStringLiteral("+Entrée"),
                      sortieCode = QStringLiteral("Sortie");
        // Clamped to at least 1 so the modulo below never divides by zero. With no articles, every
        // history row refers to article 0.
        const std::int64_t catalogue = std::max<std::int64_t>(articles, 1);
        Alea r(0x415C'0000ull);
        // Dates grow with j over the last year. With historique 1000, j 0 gives 364 days ago, and
        // j 999 gives -364 + 364635/1000 = -364 + 364, which is today. With historique 0 the loop
        // never runs, so there is no division by zero.
        for (std::int64_t j = 0; j < historique; ++j) {
            // article(n) depends only on n, chiffres and the day, so the article is rebuilt here
            // instead of being kept in memory.
            const Article a =
                article(static_cast<std::int64_t>(r.suivant() % static_cast<std::uint64_t>(catalogue)),
                        chiffres, aujourdhui);
            // Numbered in date order, over the last year.
            const QDate jour = aujourdhui.addDays(-364 + j * 365 / historique);
            // One draw picks the movement type: below 0.6 an exit (60 %), below 0.9 an entry (30
            // %), otherwise an entry outside any order (10 %).
            const double tirage = r.reel();
            ins.texte(code, a.code);
            ins.texte(lieu, a.lieu);
            ins.texte(famille, a.famille);
            ins.texte(fournisseur, a.fournisseur);
            // Only exits carry an imputation, with 1 to 6 units. On entries, Imputation stays
            // unbound and is stored as NULL.
            if (tirage < 0.6) {
                ins.texte(mouvement, sortieCode);
                ins.texte(imputation, a.imputation);
                ins.reel(quantite, r.entre(1, 6));
            } else {
                ins.texte(mouvement, tirage < 0.9 ? entree : horsCommande);
                // An ordinary entry takes the article's order quantity, and an out-of-order entry
                // takes 1 to 10 units.
                ins.reel(quantite, tirage < 0.9 ? a.qteCmd : r.entre(1, 10));
            }
            ins.date(date, jour);
            ins.texte(joker, a.joker);
            ins.texte(designation, a.designation);
            ins.monnaie(achat, a.prixAchat);
            ins.monnaie(standard, a.prixStandard);
            ins.monnaie(prixHT, a.prixHT());
            ins.reel(subdivision, a.subdivision);
            ins.reel(coefficient, a.coefficient);
            ins.texte(reference, a.reference);
            ins.monnaie(pondere, a.prixPondere);
            ins.ecrit();
        }
    });
}

} // namespace demo
