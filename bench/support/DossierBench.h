#pragma once

#include "tools/bramvale-data/DataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <stdexcept>

namespace bench {

// The data folder a benchmark runs on: the one BRAMVALE_BENCH_DIR names, or one of that many
// articles and history records made once, in a temporary folder, for the run.
inline QString dossierVolume(std::int64_t articles, std::int64_t historique) {
    static const QString dir = [&] {
        const QString env = qEnvironmentVariable("BRAMVALE_BENCH_DIR");
        if (!env.isEmpty()) return env;
        static QTemporaryDir tmp;
        demo::Contenu c;
        c.genre = demo::Contenu::Genre::Volume;
        c.articles = articles;
        c.historique = historique;
        demo::creeDossier(tmp.path(), c);
        return tmp.path();
    }();
    return dir;
}

// Copies every file of a folder, hidden ones and sub-folders included, into another one; the lock
// files stay with the folder they lock.
inline void copieDossier(const QString& source, const QString& cible) {
    const QDir depart(source);
    if (!depart.exists()) throw std::runtime_error("no folder " + source.toStdString());
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        if (chemin.endsWith(QLatin1String(".lck"))) continue;
        const QString copie = QDir(cible).filePath(depart.relativeFilePath(chemin));
        QDir().mkpath(QFileInfo(copie).absolutePath());
        if (!QFile::copy(chemin, copie)) throw std::runtime_error("cannot copy " + chemin.toStdString());
    }
}

// The data folder of a benchmark that writes into it: a copy, made once for the run in a
// temporary folder, of the one BRAMVALE_BENCH_DIR names (that one stays as it was, for the next
// runs to start from the same data); without the variable, one made for the run.
inline QString dossierVolumeCopie(std::int64_t articles, std::int64_t historique) {
    static const QString dir = [&] {
        const QString env = qEnvironmentVariable("BRAMVALE_BENCH_DIR");
        if (env.isEmpty()) return dossierVolume(articles, historique);
        static QTemporaryDir tmp;
        copieDossier(env, tmp.path());
        return tmp.path();
    }();
    return dir;
}

} // namespace bench
