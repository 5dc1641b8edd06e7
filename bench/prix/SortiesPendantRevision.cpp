// Another workstation during a price revision: whole exits of one unit each on one article, one
// after the other, each timed, until a line arrives on standard input.
// Usage: bench_prix_sorties PROGRAM_DIR ARTICLE
// Prints "pret" once the first exit has landed, then, at the end,
// "sorties N echecs E attente_max_ms M".
#include "core/data/TDataModuleBramVale.h"
#include "shared/Presenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Counts the error boxes: an exit that fails says so through one.
class Compteur final : public PresenterMuet {
public:
    int erreurs = 0;
    void showMessage(Message kind, const QString& text) override {
        if (kind == Message::Error) ++erreurs;
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
};

bool arretDemande() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 3) return 2;
    Compteur compteur;
    setPresenter(&compteur);
    TDataModuleBramVale dm(a[1]);
    if (!dm.tablesOuvertes()) return 3;
    if (!dm.TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {a[2]})) return 4;
    int sorties = 0;
    qint64 pire = 0;
    for (bool premier = true; !arretDemande(); premier = false) {
        QElapsedTimer t;
        t.start();
        dm.MouvementSortie(QStringLiteral("1"), false, TDataModuleBramVale::ModeImputationChoisie);
        pire = std::max(pire, t.elapsed());
        ++sorties;
        if (premier) {
            std::printf("pret\n");
            std::fflush(stdout);
        }
    }
    std::printf("sorties %d echecs %d attente_max_ms %lld\n", sorties, compteur.erreurs,
                static_cast<long long>(pire));
    setPresenter(nullptr);
    return 0;
}
