// A store keeper's program posting whole exits of 1, one article after the other, on the data
// folder of its program folder, until a stop file appears.
// Usage: sauvegarde_sorties PROGRAM_DIR STOP_FILE
// Prints "ready" once the first exit has landed, then "exits N" at the end. Every message the
// program would have shown (a busy table above all) goes to the error output and ends it with 7.
#include "tests/support/ProgrammeEnfant.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 3) return 2;
    enfant::PresenterEnfant presenter;
    const auto dm = enfant::ouvreDonnees(a[1], presenter);
    if (!dm) return 3;
    store::Table& articles = dm->TableArticle;
    articles.first();
    int sorties = 0;
    // A bound keeps a test that forgot its stop file from running for ever.
    while (!QFileInfo::exists(a[2]) && sorties < 200000) {
        if (articles.eof()) articles.first();
        // Nothing asked: a stock going below zero stays so, as when the question is cancelled.
        dm->MouvementSortie(QStringLiteral("1"), false, TDataModuleBramVale::ModeImputationChoisie,
                            TDataModuleBramVale::SansControle, TDataModuleBramVale::ReponseStockNegatif{});
        if (!presenter.messages.isEmpty()) break;
        if (++sorties == 1) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
        articles.next();
    }
    std::printf("exits %d\n", sorties);
    return presenter.messages.isEmpty() ? 0 : 7;
}
