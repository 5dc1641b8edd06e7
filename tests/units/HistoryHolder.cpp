// Keeps the history table of a data folder open as another workstation would, until its standard
// input closes. Usage: units_history_holder DATA_DIR read|write
//   read: walks the whole history again and again;
//   write: posts history records, each in its own unit of work holding the write lock a moment.
// Prints "ready" once the table is open and the first walk or record is done.
#include "core/data/TablesBramvale.h"
#include "core/store/Table.h"
#include "core/store/UnitOfWork.h"
#include "tests/support/ServeurEssai.h"

#include <QCoreApplication>
#include <QDate>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // On the server engine, the folder is where the test that started us put it.
    essai::reprendServeurs();
    if (argc != 3) return 2;
    const bool ecrit = QByteArray(argv[2]) == "write";
    store::Table h(*tables::byHandle(QStringLiteral("TableHistorique")));
    h.setFolder(QString::fromLocal8Bit(argv[1]));
    try {
        h.open();
    } catch (const store::StoreError& e) {
        std::printf("failed %s\n", e.message().toUtf8().constData());
        return 1;
    }
    int n = 0;
    bool pret = false;
    auto tour = [&] {
        try {
            if (ecrit) {
                store::UnitOfWork unite;
                unite.lock(h);
                h.insert();
                h.field(QStringLiteral("Code_article")).setAsString(QStringLiteral("TIERS%1").arg(++n % 7));
                h.field(QStringLiteral("Mouvement")).setAsString(QStringLiteral("Sortie"));
                h.field(QStringLiteral("Date_Mouvement")).setAsDate(QDate(2026, 1, 1 + n % 28));
                h.field(QStringLiteral("Quantite")).setAsFloat(1);
                h.post();
                QThread::msleep(30); // the write lock held a moment, as a long movement would
                unite.commit();
            } else {
                h.refresh();
                for (h.first(); !h.eof(); h.next())
                    (void)h.field(QStringLiteral("Code_article")).asString();
            }
        } catch (const store::StoreError& e) {
            std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        }
        if (!pret) {
            pret = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, tour);
    // A busy workstation: several movements a second, each holding the lock a moment.
    timer.start(ecrit ? 100 : 0);
    QSocketNotifier fin(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&fin, &QSocketNotifier::activated, [&] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0) app.quit();
    });
    return app.exec();
}
