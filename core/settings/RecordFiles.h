#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The two fixed-size binary records of the data folder and the plain text files beside them.
// Records are read and written field by field, little-endian. A file that cannot be read or
// written raises ErreurFichier, except where the functions below say they recreate it.
namespace settings {

// "OptCmd.dta": the letterhead of orders and invoices. A default-built record holds the
// defaults of a new file.
struct OptCmd {
    QString societe = QStringLiteral("RAISON SOCIALE DE VOTRE SOCIETE");
    QString adresse1 = QStringLiteral("Adresse (ligne 1)");
    QString adresse2 = QStringLiteral("Adresse (ligne 2)");
    QString codeVille = QStringLiteral("Code postal, Ville)");
    QString pays = QStringLiteral("Pays");
    QString tel = QStringLiteral("Téléphone");
    QString fax = QStringLiteral("Télécopie");
    QString affaireSuivie = QStringLiteral("Nom de celui ou celle qui commande");
    QString emetTel = QStringLiteral("Tel.00.00.00.00");
    QString emetFax = QStringLiteral("Fax.00.00.00.00");
    QString info1 = QStringLiteral("S.A. au capital de...");
    QString info2 = QStringLiteral("C.C.P. Dijon");
    QString info3 = QStringLiteral("Siret ...");
    QString info4 = QStringLiteral("N0 TVA...");
    bool imprimerSociete = true;  // company block on orders
    bool imprimerEmetteur = true; // orderer block
    bool imprimerEntete = true;   // text of "entetecmd.dta"
    bool imprimerFin = true;      // text of "fincmd.dta"
    bool imprimerPrix = true;     // prices on orders

    bool operator==(const OptCmd&) const = default;
};

// "OptEtiq4.dta": the label options.
struct OptEtiq4 {
    qint32 decalageHorizontal = 0; // millimetres
    qint32 decalageVertical = 0;   // millimetres
    qint32 recommandation = 0;     // record number of the chosen recommendation
    bool codeBarre = true;
    bool codeBarreLieu = true;
    bool motPrix = false; // the word "Prix" as price caption
    qint32 choixImpression = 0;
    bool imprimerRecommandation = true;
    qint32 hauteurCodeBarre = 77;
    qint32 moduleCodeBarre = 4;
    qint32 ratioCodeBarre = 2; // wide to narrow

    bool operator==(const OptEtiq4&) const = default;
};

inline constexpr qsizetype kTailleOptCmd = 3589;
inline constexpr qsizetype kTailleOptEtiq4 = 32;

// Texts longer than 255 cp1252 bytes are cut; characters outside cp1252 become '?'.
QByteArray encoderOptCmd(const OptCmd& r);
// nullopt unless bytes is one whole record.
std::optional<OptCmd> decoderOptCmd(const QByteArray& bytes);
QByteArray encoderOptEtiq4(const OptEtiq4& r);
std::optional<OptEtiq4> decoderOptEtiq4(const QByteArray& bytes);

// A missing, unreadable or wrongly sized file is recreated with the defaults, after an error
// message; the defaults are then returned.
OptCmd lireOptCmd(const QString& dataDir);
// Writes the record and the two order texts, each whole. When the record file is missing an
// error message says it is recreated, before writing.
void ecrireOptCmd(const QString& dataDir, const OptCmd& r, const QStringList& entete, const QStringList& fin);

// A missing file is written with the defaults, then an information message says so.
OptEtiq4 lireOptEtiq4(const QString& dataDir);
// When the file was missing an information message says so, after writing.
void ecrireOptEtiq4(const QString& dataDir, const OptEtiq4& r);

// The lines of a cp1252 text file (CR LF or LF); none when the file is missing.
QStringList lireLignes(const QString& path);
// The whole file, each line followed by CR LF.
void ecrireLignes(const QString& path, const QStringList& lignes);

// Replaces a file atomically: a failure leaves the old file as it was.
void ecrireFichierBinaire(const QString& path, const QByteArray& bytes);

} // namespace settings
