#pragma once

#include "shared/Cp1252.h"
#include "shared/users/MotDePasse.h"
#include "tests/support/TempDir.h"

#include <QFile>

// A program folder of its own, with an "admin.opt" written from cp1252 text as a test gives it.
struct DossierProgramme {
    TempDir root;
    QString dir = root.path();

    QString adminOpt() const { return dir + QStringLiteral("/admin.opt"); }

    void ecrit(const QString& texte, const QString& nom = QStringLiteral("admin.opt")) const {
        ecritOctets(cp1252::encode(texte), nom);
    }
    void ecritOctets(const QByteArray& octets, const QString& nom = QStringLiteral("admin.opt")) const {
        QFile f(dir + u'/' + nom);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("admin.opt not written");
        f.write(octets);
    }
    QByteArray octets() const {
        QFile f(adminOpt());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString texte() const { return cp1252::decode(octets()); }
};

// A hash of a password, for files that hold one.
inline QString hache(const QString& clair) {
    return users::hacheMotDePasse(clair).value();
}
