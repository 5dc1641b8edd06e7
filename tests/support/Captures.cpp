#include "tests/support/Captures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <QtWidgets/qtestsupport_widgets.h>

#include <gtest/gtest.h>

namespace testsupport {

QString dossierCaptures() {
    const QString d = QStringLiteral(BRAMVALE_SCREENSHOT_DIR);
    QDir().mkpath(d);
    return d;
}

void enregistreCapture(const QImage& image, const QString& nom) {
    const QString chemin = dossierCaptures() + QLatin1Char('/') + nom;
    EXPECT_TRUE(image.save(chemin)) << chemin.toStdString();
}

void captureEcran(const QImage& image, const QString& nom) {
    EXPECT_EQ(image.size(), kEcran) << nom.toStdString();
    enregistreCapture(image, nom);
}

void captureEcran(QWidget& w, const QString& nom) {
    QCoreApplication::processEvents();
    captureEcran(w.grab().toImage(), nom);
}

bool capture(QWidget& w, const QString& nom) {
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return false;
    QCoreApplication::processEvents();
    return w.grab().save(dossierCaptures() + QLatin1Char('/') + nom);
}

QImage avecDialogue(QImage fond, QWidget& dialogue) {
    const QPixmap boite = dialogue.grab();
    constexpr int kBarre = 26;
    const QSize taille(boite.width(), boite.height() + kBarre);
    const QPoint coin((fond.width() - taille.width()) / 2, (fond.height() - taille.height()) / 2);
    QPainter p(&fond);
    // A shadow, the caption bar with the dialog's title, then the dialog.
    p.fillRect(QRect(coin + QPoint(6, 6), taille), QColor(0, 0, 0, 60));
    const QRect barre(coin, QSize(taille.width(), kBarre));
    p.fillRect(barre, QColor(31, 95, 47));
    p.setPen(Qt::white);
    QFont police = p.font();
    police.setBold(true);
    p.setFont(police);
    p.drawText(barre.adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, dialogue.windowTitle());
    p.drawPixmap(coin + QPoint(0, kBarre), boite);
    p.end();
    return fond;
}

} // namespace testsupport
