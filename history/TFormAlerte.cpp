/*
 * Builds the modal warning dialog: a blinking warning sign, the given lines in a read-only bold
 * memo sized to them, and "&Oui" and "Annuler" buttons whose slots record the answer in oui_
 * before closing. demande() is the way in: it either runs the modal loop or, when reponseTest is
 * set, shows the window and lets that function press a button, then reads oui_ in both cases.
 */
#include "history/TFormAlerte.h"

#include "core/shell/FenetreFille.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kIcone = 48;

// The warning sign and the same sign faded: shown in turn, they make it blink.
QPixmap signe(QWidget* w, bool allume) {
    const QPixmap plein = w->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIcone, kIcone);
    if (allume) return plein;
    // The faded copy keeps the device pixel ratio so both pictures show at the same size; the
    // transparent fill leaves only the sign, drawn at a quarter opacity.
    QPixmap pale(plein.size());
    pale.setDevicePixelRatio(plein.devicePixelRatio());
    pale.fill(Qt::transparent);
    QPainter p(&pale);
    p.setOpacity(0.25);
    p.drawPixmap(0, 0, plein);
    return pale;
}

} // namespace

TFormAlerte::TFormAlerte(const QStringList& lignes, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormAlerte"));
    setWindowTitle(QStringLiteral("A T T E N T I O N  ! !"));
    setModal(true);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("ImageAlerte"));
    image->setFixedSize(kIcone + 8, kIcone + 8);
    image->setAlignment(Qt::AlignCenter);
    const QPixmap allume = signe(this, true), eteint = signe(this, false);
    image->setPixmap(allume);
    auto* clignote = new QTimer(this);
    // The lambda owns both pictures and its own state; etat starts true, so each 600 ms tick
    // alternates faded, full, faded. The timer is a child of the dialog and goes with it.
    connect(clignote, &QTimer::timeout, image, [image, allume, eteint, etat = true]() mutable {
        etat = !etat;
        image->setPixmap(etat ? allume : eteint);
    });
    clignote->start(600);

    MemoTexte_ = new QPlainTextEdit(this);
    MemoTexte_->setObjectName(QStringLiteral("MemoTexte"));
    MemoTexte_->setReadOnly(true);
    MemoTexte_->setPlainText(lignes.join(QLatin1Char('\n')));
    MemoTexte_->setFocusPolicy(Qt::NoFocus);
    QFont police = MemoTexte_->font();
    police.setBold(true);
    police.setPointSizeF(police.pointSizeF() * 1.1);
    MemoTexte_->setFont(police);
    // As wide as the longest line (within reason, longer ones wrap), as tall as the text and a
    // blank line.
    const QFontMetrics mesure(police);
    int largeur = 0;
    for (const QString& l : lignes)
        largeur = std::max(largeur, mesure.horizontalAdvance(l));
    // Longest line plus a 32 pixel margin, kept between 360 and 640: a widest line of 200 pixels
    // gives 360, one of 700 gives 640.
    MemoTexte_->setFixedWidth(std::clamp(largeur + 32, 360, 640));
    // Lines plus one blank, at least three, plus one row when the widest line overflows the 640
    // cap: four lines with a widest of 700 pixels give max(3, 5) + 1 = 6 rows.
    const int rangs = std::max(3, static_cast<int>(lignes.size()) + 1) + (largeur + 32 > 640 ? 1 : 0);
    MemoTexte_->setFixedHeight(mesure.lineSpacing() * rangs + 16);
    QPalette fond = MemoTexte_->palette();
    fond.setColor(QPalette::Base, QColor(255, 248, 220));
    fond.setColor(QPalette::Text, QColor(120, 20, 20));
    MemoTexte_->setPalette(fond);

    BitBtnOui_ = new QPushButton(QStringLiteral("&Oui"), this);
    BitBtnOui_->setObjectName(QStringLiteral("BitBtnOui"));
    BitBtnOui_->setToolTip(QStringLiteral("Active l'opération en cours"));
    // Without auto-default, focusing "&Oui" never makes it the default, so Enter keeps answering
    // "Annuler".
    BitBtnOui_->setAutoDefault(false);
    BitBtnAnnuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtnAnnuler_->setObjectName(QStringLiteral("BitBtnAnnuler"));
    BitBtnAnnuler_->setToolTip(QStringLiteral("Quitte et annule l'opération en cours"));
    BitBtnAnnuler_->setDefault(true);
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFormAlerte::BitBtnOuiClick);
    connect(BitBtnAnnuler_, &QPushButton::clicked, this, &TFormAlerte::BitBtnAnnulerClick);

    auto* haut = new QHBoxLayout;
    haut->addWidget(image, 0, Qt::AlignTop);
    haut->addWidget(MemoTexte_, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(BitBtnOui_);
    boutons->addWidget(BitBtnAnnuler_);
    auto* forme = new QVBoxLayout(this);
    forme->addLayout(haut, 1);
    forme->addLayout(boutons);
    forme->setSizeConstraint(QLayout::SetFixedSize);

    shell::installeAide(this, kPageAide);
    // A slip of the Enter key must not confirm: the focus starts on the default answer.
    BitBtnAnnuler_->setFocus();
}

TFormAlerte::~TFormAlerte() = default;

QStringList TFormAlerte::lignes() const {
    // Splits on the same character the constructor joined with, so the lines come back as given as
    // long as none held a line break itself.
    return MemoTexte_->toPlainText().split(QLatin1Char('\n'));
}

void TFormAlerte::BitBtnOuiClick() {
    oui_ = true;
    accept();
}

void TFormAlerte::BitBtnAnnulerClick() {
    // Esc and the close box reject without this slot; oui_ then keeps its initial false.
    oui_ = false;
    reject();
}

bool TFormAlerte::demande(const QStringList& lignes, QWidget* parent) {
    TFormAlerte f(lignes, parent);
    if (reponseTest) {
        f.show();
        reponseTest(f);
        return f.oui();
    }
    // Only "&Oui" both accepts and sets oui_, so any other way out answers false.
    return f.exec() == QDialog::Accepted && f.oui();
}
