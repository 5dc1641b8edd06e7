#pragma once

#include "core/data/TablesBramvale.h"
#include "core/store/Serveur.h"
#include "core/store/TableFile.h"
#include "tests/support/ServeurEssai.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QTextStream>

// A fresh data folder with the nineteen empty tables, a program folder whose "Config.ini"
// points at it, and a configuration folder of its own for the named connection: a test never
// touches the user's real settings. On the server engine the tables are on a fresh schema of the
// run's server, and "Config.ini" says so.
struct TestFolders {
    TempDir root;
    QString data, program, config;

    explicit TestFolders(bool withTables = true) {
        data = root.file(QStringLiteral("donnees"));
        program = root.file(QStringLiteral("programme"));
        config = root.file(QStringLiteral("config"));
        QDir().mkpath(data);
        QDir().mkpath(program);
        QDir().mkpath(config);
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        essai::placeSurServeur(data);
        if (withTables)
            for (const auto& def : tables::all())
                store::TableFile::create(data, def);
        writeConfig(data);
    }
    ~TestFolders() { essai::oublieServeur(data); }
    TestFolders(const TestFolders&) = delete;
    TestFolders& operator=(const TestFolders&) = delete;

    void writeConfig(const QString& dataSource, const QString& netDir = QString(),
                     bool bdeAdmin = false) const {
        QFile f(program + QStringLiteral("/Config.ini"));
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        out << "[DIRECTORY]\r\nDataSource=" << dataSource << "\r\n";
        if (store::Serveur::onServer(dataSource))
            out << "Serveur=" << store::Serveur::of(dataSource) << "\r\n";
        if (!netDir.isEmpty()) out << "Dossier_NetDir=" << netDir << "\r\n";
        out << "BDEAdmin_NetDir=" << (bdeAdmin ? 1 : 0) << "\r\n";
    }
};
