// Another workstation on the same data folder, driven line by line from standard input.
// Usage: catalogue_articles_child PROGRAM_DIR insert|edit|hold CODE DESIGNATION
//   insert: the article window inserts CODE (typed into the code field), prints "ready", posts
//           on the line "go";
//   edit:   the article window edits CODE, types DESIGNATION, prints "ready", posts on "go";
//   hold:   without any window, writes CODE inside a unit of work, prints "ready", and on "go"
//           keeps the write lock 400 ms more before committing.
// Ends with "posted", "committed", or "refused" followed by the messages shown, one per line.
#include "catalogue/TFenetreArticles.h"
#include "core/binding/DBNavigator.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/store/UnitOfWork.h"
#include "shared/Presenter.h"
#include "tests/support/PresenterNote.h"
#include "tests/support/ProgrammeEnfant.h"
#include "tests/support/Saisie.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>

#include <QtTest/QTest>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Keeps what the program shows; every question is answered No.
class PresenterConsigne final : public PresenterNote {
public:
    bool ask(Question kind, const QString& text) override {
        messages << text;
        return PresenterNote::ask(kind, text);
    }
};

using testsupport::saisit;

void dit(const char* texte) {
    std::printf("%s\n", texte);
    std::fflush(stdout);
}

bool attendGo() {
    std::string ligne;
    while (std::getline(std::cin, ligne))
        if (ligne == "go") return true;
    return false;
}

void remplitObligatoires(store::Table& t) {
    t.field(QStringLiteral("LIEU")).setValue(QStringLiteral("L0"));
    t.field(QStringLiteral("UNITE_DEBIT")).setValue(QStringLiteral("U0"));
    t.field(QStringLiteral("QUANTITE")).setValue(1.0);
    t.field(QStringLiteral("DATE_CREATION")).setValue(QDate(2026, 12, 16));
    t.field(QStringLiteral("REFERENCE")).setValue(QStringLiteral("REF"));
    t.field(QStringLiteral("FOURNISSEUR")).setValue(QStringLiteral("F0"));
    t.field(QStringLiteral("Famille")).setValue(QStringLiteral("FAM0"));
    t.field(QStringLiteral("PRIX_STANDARD")).setValue(1.0);
    t.field(QStringLiteral("PRIX_PONDERE")).setValue(1.0);
    t.field(QStringLiteral("STOCK_SECU")).setValue(0.0);
}

} // namespace

int main(int argc, char** argv) {
    enfant::sansEcran();
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5) return 2;
    enfant::dossierProgramme(a[1]);
    const QString commande = a[2], code = a[3], designation = a[4];
    PresenterConsigne presenter;
    setPresenter(&presenter);
    TDataModuleBramVale data(a[1]);
    if (!data.tablesOuvertes()) return 3;
    store::Table& t = data.TableArticle;

    if (commande == QLatin1String("hold")) {
        store::UnitOfWork unite;
        unite.lock(t);
        t.insert();
        t.field(QStringLiteral("CODE_ARTICLE")).setValue(code);
        t.field(QStringLiteral("DESIGNATION")).setValue(designation);
        remplitObligatoires(t);
        t.post();
        dit("ready");
        if (!attendGo()) return 4;
        QThread::msleep(400);
        unite.commit();
        dit("committed");
        return 0;
    }

    TFenetreArticles fenetre(data);
    fenetre.show();
    auto* nav = fenetre.findChild<binding::DBNavigator*>(QStringLiteral("DBNavigatorArticles"));
    auto* editCode = fenetre.findChild<QLineEdit*>(QStringLiteral("DBEditCODE_ARTICLE"));
    auto* editDesignation = fenetre.findChild<QLineEdit*>(QStringLiteral("DBEditDESIGNATION"));
    if (!nav || !editCode || !editDesignation) return 5;
    if (commande == QLatin1String("insert")) {
        if (!nav->clique(binding::DBNavigator::Insert)) return 6;
        saisit(editCode, code);
        remplitObligatoires(t);
    } else if (commande == QLatin1String("edit")) {
        if (!t.locate(QStringLiteral("CODE_ARTICLE"), {code})) return 7;
        if (!nav->clique(binding::DBNavigator::Edit)) return 6;
    } else {
        return 2;
    }
    editDesignation->selectAll();
    saisit(editDesignation, designation);
    dit("ready");
    if (!attendGo()) return 4;
    const bool poste = nav->clique(binding::DBNavigator::Post);
    if (poste && t.state() == store::Table::State::Browse) {
        dit("posted");
    } else {
        dit("refused");
        for (const QString& m : std::as_const(presenter.messages))
            std::printf("%s\n",
                        QString(m).replace(QLatin1Char('\n'), QLatin1String("\\n")).toUtf8().constData());
        std::fflush(stdout);
    }
    fenetre.close();
    setPresenter(nullptr);
    return 0;
}
