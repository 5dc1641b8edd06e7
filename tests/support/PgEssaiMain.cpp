// Starts and stops the PostgreSQL server a whole test run shares, for the CTest fixture pgserver.
// Usage: pg_essai start DIR | pg_essai stop DIR
//   start: a new server in DIR (whatever an interrupted run left there goes first), left running;
//   stop: the server in DIR stopped and DIR removed.
#include "tests/support/ServeurEssai.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 3 || (a[1] != QLatin1String("start") && a[1] != QLatin1String("stop"))) {
        std::fprintf(stderr, "usage: pg_essai start|stop DIR\n");
        return 2;
    }
    try {
        essai::ServeurPg::detruit(a[2]);
        if (a[1] == QLatin1String("start")) {
            essai::ServeurPg::cree(a[2]);
            std::printf("%s\n", qPrintable(essai::ServeurPg::conninfo(a[2], {})));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
