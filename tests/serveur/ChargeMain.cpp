// A store keeper's program under load: whole exits and receptions on the articles ART0..ART9 of
// one data folder, chosen by chance from a seed, each charged to this program's imputation.
// Usage: serveur_charge PROGRAM_DIR IMPUTATION SEED MOVEMENTS
// At the end it prints, for each article, "ART<n> <exits> <received>": the quantities it moved.
// Any error shown to the user, or a reception that did not land, ends it with a non-zero code.
#include "core/data/TDataModuleBramVale.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "tests/support/ServeurEssai.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <cstdio>
#include <random>

namespace {

// Nobody in front of the program: an error shown is a failure of the run.
class PresenterCharge final : public PresenterMuet {
public:
    void showMessage(Message kind, const QString& text) override {
        if (kind == Message::Error) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
            ++erreurs;
        }
    }
    int erreurs = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    essai::reprendServeurs();
    regional::pinLocale(QStringLiteral("fr_FR"));
    const QStringList a = app.arguments();
    if (a.size() != 5) return 2;
    PresenterCharge presenter;
    setPresenter(&presenter);
    TDataModuleBramVale dm(a[1]);
    if (!dm.tablesOuvertes()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.erreurOuverture()));
        return 3;
    }
    if (!dm.TableImputation.locate(QStringLiteral("Imputation"), {a[2]})) return 4;
    std::mt19937 alea(a[3].toUInt());
    std::array<int, 10> sorties{}, recus{};
    const int n = a[4].toInt();
    for (int i = 0; i < n; ++i) {
        const int k = static_cast<int>(alea() % 10);
        const QString code = QStringLiteral("ART%1").arg(k);
        if (!dm.ChercheArticle(code)) return 5;
        const int q = 1 + static_cast<int>(alea() % 3);
        if (alea() % 3 == 0) {
            // A reception on the article's open order line, which stays open.
            dm.ChercheLigneCommande(code);
            if (dm.MouvementArrivage(q) != TDataModuleBramVale::ArrivageEnAttente) {
                std::fprintf(stderr, "reception %d on %s failed\n", i, qPrintable(code));
                return 6;
            }
            recus[k] += q;
        } else {
            dm.MouvementSortie(QString::number(q), true, TDataModuleBramVale::ModeImputationChoisie);
            sorties[k] += q;
        }
        if (presenter.erreurs) return 7;
    }
    for (int k = 0; k < 10; ++k)
        std::printf("ART%d %d %d\n", k, sorties[k], recus[k]);
    return 0;
}
