#include "exchange/Importation.h"

#include "core/store/Table.h"
#include "core/store/UnitOfWork.h"
#include "core/types/NumberFormat.h"
#include "shared/Cp1252.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

namespace echange {
namespace {

using store::FieldType;
using store::StoreError;
using store::Table;

// What a file to import may hold at most. Well beyond a catalogue of a hundred thousand
// articles, and far below what would exhaust the memory of the workstation: each cell of the
// grid costs some sixty bytes once read.
constexpr qint64 kOctetsMax = qint64(64) << 20;
constexpr qint64 kCellulesMax = 5'000'000;
constexpr int kColonnesMax = 1024;

const char* const kFichiers[kEtapesImport] = {"LIEU50.DB",       "FAMILLE50.DB", "UNITE50.DB",
                                              "IMPUTATION50.DB", "TVA50.DB",     "FOURNISS50.DB",
                                              "CLIENTS50.DB",    "ARTICLE50.DB"};
constexpr int kEtapeTva = 5;
constexpr int kEtapeFournisseurs = 6;
constexpr int kEtapeClients = 7;
constexpr int kEtapeArticles = 8;

QString nomFichier(const QString& chemin) {
    return QFileInfo(chemin).fileName();
}

// The text of the file: cp1252 as the programs write it; UTF-8 when the file says so by its mark
// or is valid UTF-8 with characters beyond ASCII (a spreadsheet's "CSV UTF-8"), which read as
// cp1252 would turn every accent into two odd characters; UTF-16 when it begins with its mark.
QString texteDe(const QByteArray& octets, const QString& chemin) {
    auto binaire = [&] {
        return ErreurImport(QStringLiteral("Le fichier \"%1\" n'est pas un fichier texte : il ne peut pas être "
                                           "importé.")
                                .arg(nomFichier(chemin)));
    };
    if (octets.startsWith("\xFF\xFE") || octets.startsWith("\xFE\xFF")) {
        QStringDecoder d(octets.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                         QStringConverter::Flag::Stateless);
        const QString texte = d(octets.mid(2));
        if (d.hasError() || texte.contains(QChar(0))) throw binaire();
        return texte;
    }
    if (octets.contains('\0')) throw binaire();
    if (octets.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString texte = d(octets.mid(3));
        if (!d.hasError()) return texte;
        return cp1252::decode(octets.constData() + 3, octets.size() - 3);
    }
    const bool ascii = std::all_of(octets.begin(), octets.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) {
        QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString texte = d(octets);
        if (!d.hasError()) return texte;
    }
    return cp1252::decode(octets);
}

// The pieces a line splits into, counted without making them: a line of a hundred thousand
// separators is refused before it costs anything.
qsizetype comptePieces(QStringView ligne, const FormatDelimite& f, qsizetype plafond) {
    const bool delimite = f.delimiteur != f.separateur;
    bool dedans = false;
    qsizetype n = 1;
    for (const QChar c : ligne) {
        if (delimite && c == f.delimiteur)
            dedans = !dedans;
        else if (c == f.separateur && !dedans && ++n > plafond)
            return n;
    }
    return n;
}

enum class Issue { Importee, Doublon, Donnees, Magasin, Ecartee };

struct Refus {
    int ligne = 0;
    bool donnees = false; // a bad value (Yes/No) rather than a store failure (Abandon/Ignorer)
    QString texte;
};

QString questionDonnees(const QString& erreur) {
    return QStringLiteral("Souhaitez-vous continuer, pour cette ligne?\n\n"
                          "Mauvaise données ou mauvais choix de colonne par rapport à la donnée \n") +
           erreur + QStringLiteral("\nOu une donnée d'importation est manquante, il suffit de continuer");
}

bool erreurDeDonnees(StoreError::Kind k) {
    return k == StoreError::Kind::RequiredField || k == StoreError::Kind::Constraint ||
           k == StoreError::Kind::InvalidValue;
}

// One import step over a handle: the columns each field takes its value from, and the rows.
class Importeur {
public:
    Importeur(int etape, Table& table, const std::vector<QStringList>& grille, int premiereLigne,
              const OptionsImport& options, const std::function<void(qint64, qint64)>& progression)
        : etape_(etape), table_(table), grille_(grille),
          premiere_(std::max(1, premiereLigne)), options_(options), progression_(progression),
          aujourdhui_(presenter().today()) {
        const store::TableDef& def = table.definition();
        const QStringList noms = grille.empty() ? QStringList() : grille.front();
        for (int i = 0; i < static_cast<int>(def.fields.size()); ++i) {
            const store::FieldDef& f = def.fields[static_cast<size_t>(i)];
            if (f.calculated || f.type == FieldType::AutoInc) continue; // never written by a program
            int colonne = -1;
            for (qsizetype c = 0; c < noms.size() && colonne < 0; ++c)
                if (noms[c].trimmed().compare(f.name, Qt::CaseInsensitive) == 0) colonne = static_cast<int>(c);
            champs_.push_back({i, colonne});
        }
    }

    int premiere() const { return premiere_; }
    int fin() const { return static_cast<int>(grille_.size()); }

    // One run of the step inside one unit of work. Commits and returns no refusal when no row
    // needs the user's answer; otherwise rolls back and returns the rows to ask about, in order.
    std::vector<Refus> passe(const std::map<int, bool>& reponses, ResultatImport& r, QStringList& doublons) {
        r = ResultatImport();
        doublons.clear();
        std::vector<Refus> refus;
        store::UnitOfWork unite;
        unite.lock(table_);
        insereDefaut();
        vueParesseuse();
        bool premiere = true;
        if (!options_.sansDonnees) {
            const qint64 total = std::max(0, fin() - premiere_);
            for (int ligne = premiere_; ligne < fin(); ++ligne) {
                if (auto it = reponses.find(ligne); it != reponses.end()) {
                    ++r.ecartes;
                    if (!it->second) {
                        r.abandonne = true;
                        break;
                    }
                    continue;
                }
                QString erreur;
                switch (insere(ligne, erreur)) {
                case Issue::Importee:
                    ++r.importes;
                    if (premiere) vueParesseuse();
                    premiere = false;
                    break;
                case Issue::Doublon:
                    ++r.doublons;
                    if (options_.doublons) doublons << ligneRefaite(ligne);
                    break;
                case Issue::Ecartee:
                    ++r.ecartes;
                    break;
                case Issue::Donnees:
                    refus.push_back({ligne, true, questionDonnees(erreur)});
                    break;
                case Issue::Magasin:
                    // The file may have left the unit's transaction: nothing more is written in it.
                    refus.push_back({ligne, false, QStringLiteral("Données non acceptées : ") + erreur});
                    return refus;
                }
                if (progression_) progression_(ligne - premiere_ + 1, total);
            }
        }
        if (refus.empty()) unite.commit();
        return refus;
    }

private:
    struct Champ {
        int index;
        int colonne; // -1 when no column feeds it
    };

    // A handle whose whole view is known places each new record in it, a few look-ups and a move
    // of the list each: over a hundred thousand rows, minutes. Its order given again (the same),
    // it knows only its first record and the rows go in at the cost of their insert. A handle
    // with a range keeps it, and its slower path.
    void vueParesseuse() {
        if (table_.hasRange() || table_.isEditing()) return;
        try {
            if (table_.indexName().isEmpty())
                table_.setIndexFieldNames(table_.indexFields().join(QLatin1Char(';')));
            else
                table_.setIndexName(table_.indexName());
        } catch (const StoreError&) {
        }
    }

    // Inserted with the step, its refusal ignored: it is there already after a first import.
    void insereDefaut() {
        try {
            table_.insert();
            auto met = [&](const char* nom, const QVariant& v) {
                if (auto f = table_.findField(QString::fromLatin1(nom))) f->setValue(v);
            };
            const QString zero = QStringLiteral("0");
            const QString parDefaut = QStringLiteral("Par défaut");
            switch (etape_) {
            case 1:
                met("Lieu", zero), met("Designation", parDefaut);
                break;
            case 2:
                met("Famille", zero), met("Designation", parDefaut);
                break;
            case 3:
                met("Unite", zero), met("Designation", parDefaut);
                break;
            case 4:
                met("Imputation", zero), met("Designation", parDefaut);
                break;
            case kEtapeTva:
                met("TVA", 0.0), met("Designation", parDefaut);
                break;
            case kEtapeFournisseurs:
            case kEtapeClients:
                met("NOM", zero), met("CODE", zero);
                break;
            default:
                for (const char* nom : {"CODE_ARTICLE", "LIEU", "Famille", "IMPUTATION", "FOURNISSEUR", "UNITE_DEBIT"})
                    met(nom, zero);
                met("TVA", 0.0), met("QUANTITE", 0.0), met("DATE_CREATION", aujourdhui_);
                break;
            }
            table_.post();
        } catch (const StoreError&) {
            table_.cancelQuietly();
        } catch (const store::AbortError&) {
            table_.cancelQuietly();
        }
    }

    static double nombre(const QString& cellule) {
        return numberformat::parseTyped(cellule).value_or(0.0);
    }

    // A cell given to a field of its type: numbers with either decimal separator (0 when not a
    // number), dates in the short format (today when not a date), text as it is.
    void metCellule(store::Field f, const QString& cellule) {
        switch (f.type()) {
        case FieldType::Text:
        case FieldType::Memo:
            f.setValue(cellule);
            break;
        case FieldType::Date: {
            const QDate d = regional::parseDate(cellule);
            f.setValue(d.isValid() ? d : aujourdhui_);
            break;
        }
        case FieldType::Float:
        case FieldType::Currency:
            f.setValue(nombre(cellule));
            break;
        default:
            f.setValue(std::trunc(nombre(cellule)));
            break;
        }
    }

    // What an article field without a value gets; other fields keep the new record's own.
    void metDefautArticle(store::Field f, int ligne) {
        const QString& nom = f.name();
        auto est = [&](const char* n) { return nom.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
        if (est("CODE_ARTICLE"))
            f.setValue(QString::number(ligne));
        else if (est("LIEU") || est("FAMILLE") || est("FOURNISSEUR") || est("UNITE_DEBIT") || est("IMPUTATION"))
            f.setValue(QStringLiteral("0"));
        else if (est("TVA") || est("QUANTITE"))
            f.setValue(0.0);
        else if (est("DATE_CREATION"))
            f.setValue(aujourdhui_);
    }

    void remplit(int ligne) {
        const QStringList& cellules = grille_[static_cast<size_t>(ligne)];
        for (const Champ& c : champs_) {
            store::Field f = table_.field(c.index);
            const bool fourni = c.colonne >= 0;
            const QString cellule = fourni ? cellules.value(c.colonne) : QString();
            if (etape_ == kEtapeArticles) {
                if (fourni && !cellule.trimmed().isEmpty())
                    metCellule(f, cellule);
                else
                    metDefautArticle(f, ligne);
            } else if (f.def().isText()) {
                if (fourni)
                    f.setValue(cellule);
                else if ((etape_ == kEtapeFournisseurs || etape_ == kEtapeClients) &&
                         f.name().compare(QLatin1String("CODE"), Qt::CaseInsensitive) == 0)
                    f.setValue(QString::number(ligne));
            } else if (fourni || f.type() == FieldType::Float || f.type() == FieldType::Currency) {
                // The rate of a VAT record is always a number: 0 when the cell holds none.
                metCellule(f, cellule);
            }
        }
    }

    Issue insere(int ligne, QString& erreur) {
        try {
            table_.insert();
            remplit(ligne);
            table_.post();
            return Issue::Importee;
        } catch (const StoreError& e) {
            table_.cancelQuietly();
            erreur = e.message();
            if (e.kind() == StoreError::Kind::KeyViolation) return Issue::Doublon;
            return erreurDeDonnees(e.kind()) ? Issue::Donnees : Issue::Magasin;
        } catch (const store::AbortError&) {
            // A hook of the handle refused the record and said why.
            table_.cancelQuietly();
            return Issue::Ecartee;
        }
    }

    // The row as the duplicates file keeps it: each cell that feeds a field, in the table's
    // order, between double quotes.
    QString ligneRefaite(int ligne) const {
        const QStringList& cellules = grille_[static_cast<size_t>(ligne)];
        QStringList valeurs;
        for (const Champ& c : champs_)
            if (c.colonne >= 0) valeurs << cellules.value(c.colonne);
        FormatDelimite f = options_.format;
        f.delimiteur = QLatin1Char('"');
        return ecritLigne(valeurs, f);
    }

    int etape_;
    Table& table_;
    const std::vector<QStringList>& grille_;
    int premiere_;
    const OptionsImport& options_;
    const std::function<void(qint64, qint64)>& progression_;
    QDate aujourdhui_;
    std::vector<Champ> champs_;
};

// The handle's own reaction to a refused post is left out while the step runs: the step tells
// refusals its own way, and never inside its unit of work.
class SansReactionAuRefus {
public:
    explicit SansReactionAuRefus(Table& t) : t_(t), garde_(std::move(t.onPostError)) { t_.onPostError = nullptr; }
    ~SansReactionAuRefus() { t_.onPostError = std::move(garde_); }
    SansReactionAuRefus(const SansReactionAuRefus&) = delete;
    SansReactionAuRefus& operator=(const SansReactionAuRefus&) = delete;

private:
    Table& t_;
    std::function<Table::PostErrorAction(Table&, const StoreError&)> garde_;
};

QString ecritDoublons(const QString& chemin, const QStringList& lignes) {
    QByteArray octets;
    for (const QString& l : lignes) {
        octets += cp1252::encode(l);
        octets += "\r\n";
    }
    QSaveFile f(chemin);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qint64 ecrits = 0; ok && ecrits < octets.size();) {
        const qint64 n = f.write(octets.constData() + ecrits, octets.size() - ecrits);
        ok = n > 0;
        ecrits += std::max<qint64>(n, 0);
    }
    if (ok && f.commit()) return {};
    if (f.isOpen()) f.cancelWriting();
    return QStringLiteral("Le fichier des doublons \"%1\" n'a pas pu être écrit : le dossier n'existe pas, "
                          "vous n'avez pas le droit d'y écrire ou le disque est plein.")
        .arg(QDir::toNativeSeparators(chemin));
}

} // namespace

QString fichierEtape(int etape) {
    if (etape < 1 || etape > kEtapesImport) return {};
    return QString::fromLatin1(kFichiers[etape - 1]);
}

FichierDelimite lisFichierDelimite(const QString& chemin, const FormatDelimite& format) {
    QFile f(chemin);
    if (QFileInfo(chemin).isDir() || !f.open(QIODevice::ReadOnly))
        throw ErreurImport(QStringLiteral("Le fichier \"%1\" ne peut pas être lu : il n'existe pas ou vous n'avez "
                                          "pas le droit de le lire.")
                               .arg(QDir::toNativeSeparators(chemin)));
    if (f.size() > kOctetsMax)
        throw ErreurImport(QStringLiteral("Le fichier \"%1\" est trop volumineux pour être importé : %2 Mo, au plus "
                                          "%3 Mo.")
                               .arg(nomFichier(chemin))
                               .arg((f.size() + (1 << 20) - 1) >> 20)
                               .arg(kOctetsMax >> 20));
    const QByteArray octets = f.read(kOctetsMax + 1);
    if (f.error() != QFileDevice::NoError)
        throw ErreurImport(QStringLiteral("Le fichier \"%1\" ne peut pas être lu.").arg(QDir::toNativeSeparators(chemin)));
    const QString texte = texteDe(octets, chemin);

    FichierDelimite fichier;
    qint64 cellules = 0;
    const QStringView tout(texte);
    qsizetype debut = 0;
    while (debut < tout.size()) {
        qsizetype fin = debut;
        while (fin < tout.size() && tout[fin] != QLatin1Char('\r') && tout[fin] != QLatin1Char('\n'))
            ++fin;
        const QStringView ligne = tout.sliced(debut, fin - debut);
        const int numero = static_cast<int>(fichier.lignes.size()) + 1;
        const qsizetype pieces = comptePieces(ligne, format, kColonnesMax);
        if (pieces > kColonnesMax)
            throw ErreurImport(QStringLiteral("La ligne %1 du fichier \"%2\" a plus de %3 colonnes : ce n'est pas un "
                                              "fichier à importer, ou le séparateur choisi n'est pas le bon.")
                                   .arg(numero)
                                   .arg(nomFichier(chemin))
                                   .arg(kColonnesMax));
        cellules += pieces;
        if (cellules > kCellulesMax)
            throw ErreurImport(QStringLiteral("Le fichier \"%1\" contient trop de valeurs pour être importé (plus de "
                                              "%2).")
                                   .arg(nomFichier(chemin))
                                   .arg(kCellulesMax));
        fichier.lignes.push_back(decoupeLigne(ligne, format));
        fichier.colonnes = std::max(fichier.colonnes, static_cast<int>(pieces));
        // CR LF, LF or CR ends a line; the end of the last line makes no empty line after it.
        if (fin < tout.size() && tout[fin] == QLatin1Char('\r') && fin + 1 < tout.size() &&
            tout[fin + 1] == QLatin1Char('\n'))
            ++fin;
        debut = fin + 1;
    }
    return fichier;
}

ResultatImport importeEtape(int etape, store::Table& table, const std::vector<QStringList>& grille, int premiereLigne,
                            const OptionsImport& options,
                            const std::function<void(qint64 fait, qint64 total)>& progression) {
    ResultatImport r;
    if (etape < 1 || etape > kEtapesImport) {
        r.erreur = QStringLiteral("Étape d'importation inconnue : %1.").arg(etape);
        return r;
    }
    if (!table.isOpen()) {
        r.erreur = QStringLiteral("La table \"%1\" n'est pas ouverte.").arg(fichierEtape(etape));
        return r;
    }
    table.cancelQuietly();
    Importeur importeur(etape, table, grille, premiereLigne, options, progression);
    SansReactionAuRefus sansReaction(table);
    store::ControlsDisabled sansAffichage(table);
    // The answers given so far, by row: true goes on after the row, false ends the import there.
    // Either way the row is dropped. A run that meets a row without an answer is rolled back,
    // the question is asked with no unit open, and the step runs again with the answer known.
    std::map<int, bool> reponses;
    QStringList doublons;
    try {
        for (;;) {
            const std::vector<Refus> refus = importeur.passe(reponses, r, doublons);
            if (refus.empty()) break;
            for (const Refus& q : refus) {
                const bool continuer = q.donnees ? ErreurOuiNon(q.texte) : AbandonIgnorer(q.texte);
                reponses[q.ligne] = continuer;
                if (!continuer) break;
            }
        }
    } catch (const StoreError& e) {
        table.cancelQuietly();
        ResultatImport echec;
        echec.erreur = e.message();
        return echec;
    } catch (const std::exception& e) {
        table.cancelQuietly();
        // The unit of work rolled back on the way out: nothing of the step is in the table.
        ResultatImport echec;
        echec.erreur = QStringLiteral("L'importation a échoué, rien n'a été enregistré : ") + QString::fromUtf8(e.what());
        return echec;
    }
    if (options.doublons && !options.sansDonnees) {
        QString chemin = options.fichierDoublons;
        if (chemin.isEmpty())
            chemin = QStringLiteral("Dbl_%1.txt").arg(QFileInfo(fichierEtape(etape)).completeBaseName());
        if (QFileInfo(chemin).isRelative()) chemin = QDir(table.folder()).filePath(chemin);
        r.erreurDoublons = ecritDoublons(chemin, doublons);
    }
    return r;
}

} // namespace echange
