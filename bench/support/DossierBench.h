#pragma once

#include "tools/bramvale-data/DataFolder.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>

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

} // namespace bench
