#pragma once

#include "shared/countfile/CountFile.h"
#include "tests/support/PrintQString.h"
#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <ostream>

// Readable strings in test failures.
// Small helpers to build and inspect count files byte by byte.
namespace countfixture {

inline QByteArray lit(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline void ecrit(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

inline int u16(const QByteArray& b, qsizetype at) {
    return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
}

inline void setU16(QByteArray& b, qsizetype at, int v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// One 33-byte record: link, code (cp1252 bytes), quantity.
QByteArray enreg(int lien, const QByteArray& code, long double quantite);
QByteArray entete(int tete, int n, int d);

// A count file open on DAT/IDX of a temporary folder.
struct Paire {
    TempDir tmp;
    FichierComptage f;
    QString dat() const { return tmp.file(QStringLiteral("TESTlieu.DAT")); }
    QString idx() const { return tmp.file(QStringLiteral("TESTlieu.IDX")); }
    Paire() { f.setNoms(dat(), idx()); }
    bool ajoute(const QString& code, long double q, bool remplace = false) {
        f.CodeCourant = code;
        f.QuantiteAjout = q;
        f.QuantiteCourante = q;
        f.Remplace = remplace;
        return f.AjouteComptage();
    }
    bool efface(const QString& code) {
        f.CodeCourant = code;
        return f.EffaceCode();
    }
    // (record number, code, quantity) of every entry in key order.
    struct Ligne {
        int numero;
        QString code;
        long double quantite;
        bool operator==(const Ligne&) const = default;
    };
    std::vector<Ligne> tout() {
        std::vector<Ligne> out;
        f.PremierComptage();
        while (f.LitSuivantTrie())
            out.push_back({f.numeroTampon(), f.CodeCourant, f.QuantiteCourante});
        return out;
    }
};

} // namespace countfixture
