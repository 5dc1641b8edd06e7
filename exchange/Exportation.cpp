#include "exchange/Exportation.h"

#include "core/store/Table.h"
#include "core/types/Money.h"
#include "core/types/NumberFormat.h"
#include "shared/Cp1252.h"
#include "shared/Regional.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace echange {
namespace {

using store::FieldDef;
using store::FieldType;

// Bytes gathered before they go to the disk: few large writes, and little memory whatever the
// size of the table.
constexpr qsizetype kMorceau = 1 << 20;
// Records between two calls of the progression.
constexpr qint64 kPasProgression = 512;

QString natif(const QString& chemin) {
    return QDir::toNativeSeparators(chemin);
}

// The field values of one export, formatted with the regional settings read once.
class Formats {
public:
    Formats() : locale_(regional::locale()), formatDate_(regional::shortDateFormat()) {}

    // A value as the handle keeps it: currency in ten-thousandths, dates as QDate.
    QString texte(const FieldDef& f, const QVariant& v) const {
        if (v.isNull() || !v.isValid()) return {};
        switch (f.type) {
        case FieldType::Text:
        case FieldType::Memo:
            return v.toString();
        case FieldType::Float:
            return nombre(v.toDouble());
        case FieldType::Currency:
            return numberformat::editable(Money::fromRaw(v.toLongLong()));
        case FieldType::Date: {
            const QDate d = v.toDate();
            if (!d.isValid()) return {};
            // A catalogue holds few distinct days: each is formatted once.
            auto it = dates_.find(d.toJulianDay());
            if (it == dates_.end()) it = dates_.insert(d.toJulianDay(), locale_.toString(d, formatDate_));
            return *it;
        }
        default:
            return QString::number(v.toLongLong());
        }
    }

private:
    // The plain number an edit field offers (numberformat::editable), written without a locale
    // object per value: a hundred thousand articles hold a million numbers.
    QString nombre(double v) const {
        if (!std::isfinite(v)) return numberformat::editable(v);
        char tampon[40];
        const auto fin = std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::general, 15).ptr;
        QString s = QString::fromLatin1(tampon, fin - tampon);
        for (QChar& c : s) {
            if (c == QLatin1Char('.'))
                c = decimale_;
            else if (c == QLatin1Char('e'))
                c = QLatin1Char('E');
        }
        return s;
    }

    QLocale locale_;
    QString formatDate_;
    mutable QHash<qint64, QString> dates_;
    QChar decimale_ = regional::decimalSeparator();
};

// A file written under a temporary name, in large pieces, that takes its name only once whole.
// Unbuffered: this Qt's QSaveFile commits a file whose buffered bytes failed to reach the disk
// at the end; written straight through, a short write is seen before anything is committed.
class FichierEntier {
public:
    explicit FichierEntier(const QString& chemin) : chemin_(chemin), f_(chemin) {}

    bool ouvre(QString& erreur) {
        if (f_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
        erreur = QStringLiteral("Le fichier \"%1\" ne peut pas être créé : le dossier \"%2\" n'existe pas ou "
                                "vous n'avez pas le droit d'y écrire.")
                     .arg(QFileInfo(chemin_).fileName(), natif(QFileInfo(chemin_).absolutePath()));
        return false;
    }
    QByteArray& tampon() { return tampon_; }
    bool videSiPlein(QString& erreur) { return tampon_.size() < kMorceau || vide(erreur); }
    bool vide(QString& erreur) {
        for (qint64 ecrits = 0; ecrits < tampon_.size();) {
            errno = 0;
            const qint64 n = f_.write(tampon_.constData() + ecrits, tampon_.size() - ecrits);
            if (n <= 0) {
                const bool plein = errno == ENOSPC || errno == EFBIG || errno == EDQUOT;
                erreur = QStringLiteral("Le fichier \"%1\" n'a pas pu être écrit en entier%2. Il n'a pas été "
                                        "créé ; un fichier de ce nom déjà présent est resté tel qu'il était.")
                             .arg(natif(chemin_), plein ? QStringLiteral(" : le disque est plein")
                                                        : QStringLiteral(" : l'écriture sur le disque a échoué"));
                return false;
            }
            ecrits += n;
        }
        tampon_.clear();
        return true;
    }
    // Takes its name; every byte must be written already (vide).
    bool valide(QString& erreur) {
        if (f_.commit()) return true;
        erreur = QStringLiteral("Le fichier \"%1\" n'a pas pu être enregistré sous son nom. Un fichier de ce "
                                "nom déjà présent est resté tel qu'il était.")
                     .arg(natif(chemin_));
        return false;
    }
    void abandonne() { f_.cancelWriting(); }

private:
    QString chemin_;
    QSaveFile f_;
    QByteArray tampon_;
};

QString cheminMemo(const QString& chemin) {
    const QFileInfo fi(chemin);
    const QString base = fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName();
    return fi.dir().filePath(base + QStringLiteral(".mem"));
}

void ajouteLigne(QByteArray& tampon, const QString& ligne) {
    tampon += cp1252::encode(ligne);
    tampon += "\r\n";
}

} // namespace

QString texteExport(const store::Field& champ) {
    if (champ.isNull()) return {};
    switch (champ.type()) {
    case FieldType::Text:
    case FieldType::Memo:
        return champ.asString();
    case FieldType::Float:
        return numberformat::editable(champ.asFloat());
    case FieldType::Currency:
        return numberformat::editable(champ.asMoney());
    case FieldType::Date:
        return regional::formatDate(champ.asDate());
    default:
        return QString::number(champ.asInteger());
    }
}

ResultatExport exporteTable(store::Table& table, const QStringList& champs, const QString& chemin,
                            const FormatDelimite& format, bool nomsChamps,
                            const std::function<void(qint64 fait, qint64 total)>& progression) {
    ResultatExport r;
    const store::TableDef& def = table.definition();
    std::vector<int> colonnes;
    for (const QString& nom : champs) {
        const int i = def.fieldIndex(nom);
        if (i >= 0) colonnes.push_back(i);
    }
    // No field named (or none the table still has): every stored field.
    if (colonnes.empty())
        for (int i = 0; i < static_cast<int>(def.fields.size()); ++i)
            if (!def.fields[static_cast<size_t>(i)].calculated) colonnes.push_back(i);
    bool avecMemo = false;
    for (int i : colonnes)
        avecMemo = avecMemo || def.fields[static_cast<size_t>(i)].type == FieldType::Memo;

    FichierEntier fichier(chemin);
    std::optional<FichierEntier> memo;
    if (avecMemo) memo.emplace(cheminMemo(chemin));
    if (!fichier.ouvre(r.erreur) || (memo && !memo->ouvre(r.erreur))) {
        fichier.abandonne();
        return r;
    }
    auto echec = [&](const QString& erreur) {
        fichier.abandonne();
        if (memo) memo->abandonne();
        r.erreur = erreur;
        r.enregistrements = 0;
        return r;
    };

    try {
        // A pending change goes to the file first, as moving to the first record would post it.
        table.checkBrowseMode();
        store::ControlsDisabled sansAffichage(table);
        if (nomsChamps) {
            QStringList noms;
            for (int i : colonnes)
                noms << def.fields[static_cast<size_t>(i)].name;
            ajouteLigne(fichier.tampon(), ecritEntete(noms, format));
        }
        const Formats formats;
        const qint64 total = table.recordCount();
        if (progression) progression(0, total);
        QStringList valeurs;
        valeurs.reserve(static_cast<qsizetype>(colonnes.size()));
        for (int pos = 0; pos < total; ++pos) {
            const std::vector<QVariant> rec = table.recordValuesAt(pos);
            if (rec.empty()) continue; // removed by another program meanwhile
            valeurs.clear();
            for (int i : colonnes) {
                const FieldDef& f = def.fields[static_cast<size_t>(i)];
                const QVariant& v = rec[static_cast<size_t>(i)];
                if (f.type == FieldType::Memo) {
                    const QByteArray contenu = v.isNull() ? QByteArray() : cp1252::encode(v.toString());
                    memo->tampon() += contenu;
                    valeurs << QString::number(contenu.size());
                } else {
                    valeurs << formats.texte(f, v);
                }
            }
            ajouteLigne(fichier.tampon(), ecritLigne(valeurs, format));
            ++r.enregistrements;
            QString erreur;
            if (!fichier.videSiPlein(erreur) || (memo && !memo->videSiPlein(erreur))) return echec(erreur);
            if (progression && (r.enregistrements % kPasProgression == 0)) progression(r.enregistrements, total);
        }
        QString erreur;
        // Both files whole on the disk before either takes its name: a full disk leaves the
        // older pair as it was. The text file, which names the sizes, takes its name last.
        if (!fichier.vide(erreur) || (memo && !memo->vide(erreur))) return echec(erreur);
        if ((memo && !memo->valide(erreur)) || !fichier.valide(erreur)) return echec(erreur);
        if (progression) progression(r.enregistrements, total);
        table.first();
    } catch (const store::StoreError& e) {
        return echec(e.message());
    } catch (const store::AbortError&) {
        return echec(QStringLiteral("L'exportation a été interrompue."));
    }
    return r;
}

QString avecExtensionCsv(const QString& chemin) {
    const QFileInfo fi(chemin);
    if (!fi.suffix().isEmpty()) return chemin;
    if (chemin.endsWith(QLatin1Char('.'))) return chemin + QStringLiteral("csv");
    return chemin + QStringLiteral(".csv");
}

} // namespace echange
