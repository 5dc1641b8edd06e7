// A picture of the exit window inside the frame, over the demonstration data, for a look at its
// layout.
#include "tests/movements_sortie/SortieFixture.h"

#include "tools/bramvale-data/DataFolder.h"

#include <QDir>
#include <QMdiSubWindow>

namespace {

TEST(CaptureSortie, WindowOverTheDemoData) {
    shell::etat() = {};
    shell::commandes().vide();
    TestFolders folders(false);
    qputenv("BRAMVALE_PROGRAM_DIR", folders.program.toLocal8Bit());
    demo::Contenu c;
    c.genre = demo::Contenu::Genre::Demo;
    c.aujourdhui = QDate(2026, 12, 16);
    demo::creeDossier(folders.data, c);
    ScriptedPresenter presenter;
    {
        TDataModuleBramVale data(folders.program);
        ASSERT_TRUE(data.tablesOuvertes());
        ASSERT_TRUE(data.TableArticle.isOpen() && !data.TableArticle.isEmpty());
        data.TableArticle.first();
        data.TableArticle.next();
        const QString code = data.CodeCourant();
        CadreEssai cadre;
        cadre.resize(1280, 800);
        cadre.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&cadre));
        enregistreSortie(data);
        ASSERT_TRUE(shell::commandes().ouvre(shell::Commande::SortiesImputation));
        auto* w = cadre.findChild<TFormSortie*>();
        ASSERT_NE(w, nullptr);
        QCoreApplication::processEvents();
        // The store keeper has typed the beginning of a code and chosen an imputation.
        auto* edit = testsupport::widget<QLineEdit>(w, QStringLiteral("EditCode"));
        edit->setFocus();
        QTest::keyClicks(edit, code.left(code.size() - 1));
        auto* liste = testsupport::widget<QComboBox>(w, QStringLiteral("DBLookupComboBoxImputation"));
        liste->setFocus(Qt::TabFocusReason);
        ASSERT_GT(liste->count(), 1);
        liste->setCurrentIndex(1);
        emit liste->activated(1);
        auto* quantite = testsupport::widget<QLineEdit>(w, QStringLiteral("EditQuantite"));
        quantite->setFocus();
        quantite->setText(QStringLiteral("2"));
        QCoreApplication::processEvents();
        const QImage image = cadre.grab().toImage();
        EXPECT_EQ(image.size(), QSize(1280, 800));
        const QString dossier = QStringLiteral(BRAMVALE_SCREENSHOT_DIR);
        QDir().mkpath(dossier);
        EXPECT_TRUE(image.save(dossier + QStringLiteral("/TFormSortie.png")));
        w->close();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    shell::commandes().vide();
    shell::etat() = {};
    qunsetenv("BRAMVALE_PROGRAM_DIR");
}

} // namespace
