// Pictures of the reception window and of the new-entry dialog over the demonstration data.
#include "movements/TFormNewEntree.h"
#include "tests/movements_arrivage/ArrivageFixture.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTabWidget>

namespace arrivage {
namespace {

QString dossierCaptures() {
    const QString d = QStringLiteral(BRAMVALE_SCREENSHOT_DIR);
    QDir().mkpath(d);
    return d;
}

class Captures : public ::testing::Test {
protected:
    Captures() : folders(false) {
        shell::etat() = {};
        shell::commandes().vide();
        qputenv("BRAMVALE_PROGRAM_DIR", folders.program.toLocal8Bit());
        demo::Contenu c;
        c.genre = demo::Contenu::Genre::Demo;
        c.aujourdhui = kAujourdhui;
        demo::creeDossier(folders.data, c);
        data = std::make_unique<TDataModuleBramVale>(folders.program);
    }
    ~Captures() override {
        data.reset();
        shell::commandes().vide();
        shell::etat() = {};
    }

    TestFolders folders;
    ScriptedPresenter presenter;
    std::unique_ptr<TDataModuleBramVale> data;
};

TEST_F(Captures, ReceptionWindowOverTheDemoData) {
    ASSERT_TRUE(data->tablesOuvertes());
    ASSERT_TRUE(data->Arrivage) << "the demonstration data has no sent line";
    {
        TFormArrivage w(*data);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.resize(1280, 800);
        auto* nav = testsupport::widget<binding::DBNavigator>(&w, QStringLiteral("DBNavigator1"));
        nav->clique(binding::DBNavigator::Next);
        QCoreApplication::processEvents();
        EXPECT_FALSE(testsupport::widget<QLabel>(&w, QStringLiteral("LabelReference"))->text().isEmpty());
        const QImage image = w.grab().toImage();
        EXPECT_EQ(image.size(), QSize(1280, 800));
        EXPECT_TRUE(image.save(dossierCaptures() + QStringLiteral("/TFormArrivage.png")));
        // The labels page, labels printed at once.
        testsupport::widget<QRadioButton>(&w, QStringLiteral("RadioButtonAvecValidation"))->click();
        testsupport::widget<QTabWidget>(&w, QStringLiteral("PageControl"))->setCurrentIndex(1);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(dossierCaptures() + QStringLiteral("/TFormArrivage-etiquettes.png")));
        w.close();
    }
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

// The dialog over the frame, in front of the reception window it was opened from.
TEST_F(Captures, NewEntryDialogOverTheDemoData) {
    ASSERT_TRUE(data->tablesOuvertes());
    CadreEssai cadre;
    cadre.resize(1280, 800);
    cadre.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cadre));
    auto* reception = new TFormArrivage(*data);
    cadre.ajouteFenetreFille(reception)->showMaximized();
    QCoreApplication::processEvents();
    const QString code = data->CodeCourant();
    ASSERT_FALSE(code.isEmpty());
    {
        data->SupprimeTousLiens();
        data->VueArticleSimple();
        TFormNewEntree d(*data, code, &cadre);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        testsupport::widget<QLineEdit>(&d, QStringLiteral("EditPrixAchat"))->setText(QStringLiteral("12,40"));
        QCoreApplication::processEvents();
        EXPECT_EQ(
            testsupport::widget<QComboBox>(&d, QStringLiteral("DBLookupComboBoxColorArt"))->currentText(),
            code);
        QImage image = cadre.grab().toImage();
        const QPixmap dialogue = d.grab();
        {
            // The dialog with a caption bar of its own: offscreen windows have no decoration.
            QPainter p(&image);
            constexpr int kBarre = 26;
            const QSize taille(dialogue.width(), dialogue.height() + kBarre);
            const QPoint coin((image.width() - taille.width()) / 2, (image.height() - taille.height()) / 2);
            p.fillRect(QRect(coin + QPoint(6, 6), taille), QColor(0, 0, 0, 60));
            const QRect barre(coin, QSize(taille.width(), kBarre));
            p.fillRect(barre, QColor(31, 95, 47));
            p.setPen(Qt::white);
            QFont police = p.font();
            police.setBold(true);
            p.setFont(police);
            p.drawText(barre.adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, d.windowTitle());
            p.drawPixmap(coin + QPoint(0, kBarre), dialogue);
        }
        EXPECT_EQ(image.size(), QSize(1280, 800));
        EXPECT_TRUE(image.save(dossierCaptures() + QStringLiteral("/TFormNewEntree.png")));
        d.reject();
    }
    reception->close();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
}

} // namespace
} // namespace arrivage
