/*
 * Shows built report pages in a window. FeuillesApercu stacks every page as a sheet in a scroll
 * area, sizes it from millimetres at the current zoom, paints only the sheets in view through
 * dessinePage, and works out the current page from the scroll position. TApercuEtat owns the
 * PagesEtat, builds the toolbar and keeps its page counter and zoom box in step through the view's
 * signals. The view only points at the window's pages, so every replacement goes through
 * montrePages, which hands them to setPages again. Searching, opening a prepared report, saving
 * and printing all work on the held pages.
 */
#include "core/report/gui/TApercuEtat.h"

#include "core/report/FichierEtat.h"
#include "core/report/Rendu.h"
#include "core/report/gui/ImpressionEtat.h"
#include "shared/Presenter.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr int kMarge = 12;    // pixels around and between the sheets
constexpr int kOmbre = 3;     // the sheet's shadow
// Example: from 100 % one step up gives 125 %, one step down 80 %.
constexpr double kPas = 1.25; // one zoom step

} // namespace

FeuillesApercu::FeuillesApercu(QWidget* parent) : QAbstractScrollArea(parent) {
    // Always there, so fitting the width never makes the bar come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole viewport in grey itself, so Qt's background fill is not needed.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void FeuillesApercu::setPages(const PagesEtat* pages) {
    // Only the pointer is kept: the pages must outlive the view or be handed again before they are
    // replaced.
    pages_ = pages;
    pageCourante_ = 0;
    pageSurlignee_ = -1;
    surligne_ = QRectF();
    // The fit is applied before the sheets are placed, so they are laid out at the fitted zoom.
    appliqueAjustement();
    placeFeuilles();
    allerPage(0);
    // Emitted here because pageCourante_ is already 0, so fixePageCourante(0) inside allerPage
    // stays silent.
    emit pageCouranteChanged(0);
}

double FeuillesApercu::pixelsParMm() const {
    // Example: at 100 % on a 96-dpi screen, 96 / 25.4 ≈ 3.78 pixels per mm, so a 210 mm width is
    // about 794 pixels.
    return zoom_ / 100.0 * logicalDpiX() / 25.4;
}

QSize FeuillesApercu::tailleFeuille(int page) const {
    // An empty size for a page with no sheet.
    if (page < 0 || page >= static_cast<int>(feuilles_.size())) return {};
    return feuille(page).size();
}

void FeuillesApercu::setZoom(double pourcent) {
    // An explicit zoom drops the fit mode, so later resizes leave the zoom alone.
    ajustement_ = Ajustement::Aucun;
    const double z = std::clamp(pourcent, kZoomMin, kZoomMax);
    // Same zoom: no new layout and no signal.
    if (z == zoom_) return;
    zoom_ = z;
    placeFeuilles();
    emit zoomChanged(zoom_);
}

void FeuillesApercu::ajuste(Ajustement a) {
    ajustement_ = a;
    const double avant = zoom_;
    appliqueAjustement();
    placeFeuilles();
    // The signal only when the fit actually changed the zoom.
    if (zoom_ != avant) emit zoomChanged(zoom_);
}

void FeuillesApercu::appliqueAjustement() {
    // Keeps the zoom when no fit is asked for or there is no page to fit.
    if (ajustement_ == Ajustement::Aucun || !pages_ || pages_->pages.empty()) return;
    const double mmParPouce = 25.4;
    const double pixelsMm100 = logicalDpiX() / mmParPouce; // at 100 %
    // At least 20 pixels each way, so a tiny viewport never gives a zero or negative fit.
    const QSizeF vue(std::max(20, viewport()->width() - 2 * kMarge),
                     std::max(20, viewport()->height() - 2 * kMarge));
    double ppm = 0;
    // The width fit uses the widest page so every sheet fits across. Example at 96 dpi: a viewport
    // of 818 pixels leaves 794, divided by 210 mm gives 3.78 pixels per mm, which is 100 %.
    if (ajustement_ == Ajustement::LargeurPage) {
        double largeur = 0;
        for (const Page& p : pages_->pages)
            largeur = std::max(largeur, p.taille.width());
        ppm = vue.width() / std::max(1.0, largeur);
    } else {
        // The current page brought into range; the page list is known not to be empty here.
        const size_t n = std::min(static_cast<size_t>(std::max(0, pageCourante_)), pages_->pages.size() - 1);
        const QSizeF t = pages_->pages[n].taille;
        ppm = std::min(vue.width() / std::max(1.0, t.width()), vue.height() / std::max(1.0, t.height()));
    }
    zoom_ = std::clamp(ppm / pixelsMm100 * 100.0, kZoomMin, kZoomMax);
}

void FeuillesApercu::placeFeuilles() {
    // Where the view stands inside the current page, kept across the change of size.
    double fraction = 0;
    const bool avaitFeuilles = pageCourante_ >= 0 && pageCourante_ < static_cast<int>(feuilles_.size());
    if (avaitFeuilles) {
        const QRect r = feuille(pageCourante_);
        // Example: scroll 1550 in a sheet from 1000 to 2100 gives 0.5; once the zoom doubles the
        // sheet spans 2000 to 4200 and the scroll goes to 3100.
        fraction = (verticalScrollBar()->value() - r.top()) / static_cast<double>(std::max(1, r.height()));
    }

    feuilles_.clear();
    const int n = pages_ ? static_cast<int>(pages_->pages.size()) : 0;
    const double ppm = pixelsParMm();
    int largeurMax = 0;
    std::vector<QSize> tailles;
    for (int i = 0; i < n; ++i) {
        const QSizeF t = pages_->pages[static_cast<size_t>(i)].taille;
        // Each sheet at least one pixel each way, however small the zoom.
        const QSize s(std::max(1, qRound(t.width() * ppm)), std::max(1, qRound(t.height() * ppm)));
        tailles.push_back(s);
        largeurMax = std::max(largeurMax, s.width());
    }
    // Never narrower than the viewport, so narrow sheets are centred in the view.
    const int largeur = std::max(largeurMax + 2 * kMarge, viewport()->width());
    int y = kMarge;
    for (const QSize& s : tailles) {
        // Sheets go in page order from the top; the binary searches in paintEvent and
        // scrollContentsBy rely on this order.
        feuilles_.emplace_back(QPoint((largeur - s.width()) / 2, y), s);
        y += s.height() + kMarge;
    }
    contenu_ = QSize(largeur, y);

    // A range of zero when the content fits; the page steps scroll by a whole view.
    horizontalScrollBar()->setRange(0, std::max(0, contenu_.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, contenu_.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());

    // The position is restored only when the old current page still has a sheet.
    if (avaitFeuilles && pageCourante_ < n) {
        const QRect r = feuille(pageCourante_);
        // Raised so scrollContentsBy does not take the current page from this restored position.
        navigation_ = true;
        verticalScrollBar()->setValue(r.top() + qRound(fraction * r.height()));
        navigation_ = false;
    }
    viewport()->update();
}

void FeuillesApercu::fixePageCourante(int page) {
    // The signal only on a real change.
    if (page == pageCourante_) return;
    pageCourante_ = page;
    emit pageCouranteChanged(page);
}

void FeuillesApercu::allerPage(int page) {
    if (feuilles_.empty()) return;
    // Clamped, so "previous" on the first page and "next" on the last stay where they are.
    page = std::clamp(page, 0, static_cast<int>(feuilles_.size()) - 1);
    navigation_ = true;
    // The sheet's top less the margin; for the first page this is 0.
    verticalScrollBar()->setValue(feuille(page).top() - kMarge);
    navigation_ = false;
    // Set explicitly, since near the end the scroll range may stop before the sheet reaches the
    // top of the view.
    fixePageCourante(page);
    viewport()->update();
}

void FeuillesApercu::surligne(int page, const QRectF& rect) {
    // Any page out of range clears the highlight; the search passes -1 when nothing more is found.
    if (page < 0 || page >= static_cast<int>(feuilles_.size())) {
        pageSurlignee_ = -1;
        surligne_ = QRectF();
        viewport()->update();
        return;
    }
    pageSurlignee_ = page;
    surligne_ = rect;
    const double ppm = pixelsParMm();
    const QRect f = feuille(page);
    // The rectangle is in millimetres on the page, moved into content pixels from the sheet's
    // corner.
    const QRect r = QRectF(f.left() + rect.left() * ppm, f.top() + rect.top() * ppm, rect.width() * ppm,
                           rect.height() * ppm)
                        .toAlignedRect();
    // Brought into view a third of the way down, unless it is already in view.
    navigation_ = true;
    const int haut = verticalScrollBar()->value();
    if (r.top() < haut || r.bottom() > haut + viewport()->height())
        verticalScrollBar()->setValue(r.top() - viewport()->height() / 3);
    const int gauche = horizontalScrollBar()->value();
    if (r.left() < gauche || r.right() > gauche + viewport()->width())
        horizontalScrollBar()->setValue(r.left() - kMarge);
    navigation_ = false;
    // The page holding the text becomes current even when another sheet is at the top.
    fixePageCourante(page);
    viewport()->update();
}

void FeuillesApercu::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(128, 128, 128));
    if (!pages_ || feuilles_.empty()) return;
    // Content coordinates become viewport coordinates by subtracting the scroll position.
    const QPoint decalage(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const int haut = verticalScrollBar()->value();
    const int bas = haut + viewport()->height();
    // The first sheet whose bottom is in view; the sheets are in order from the top.
    auto it = std::lower_bound(feuilles_.begin(), feuilles_.end(), haut,
                               [](const QRect& r, int y) { return r.top() + r.height() + kOmbre < y; });
    const double ppm = pixelsParMm();
    // Stops at the first sheet that starts below the view.
    for (; it != feuilles_.end() && it->top() < bas; ++it) {
        const int page = static_cast<int>(it - feuilles_.begin());
        const QRect r = it->translated(decalage);
        p.fillRect(r.translated(kOmbre, kOmbre), QColor(64, 64, 64));
        p.fillRect(r, Qt::white);
        p.save();
        // Origin at the sheet's corner and clipped to it, so dessinePage draws in scaled
        // millimetres and nothing spills onto the margins.
        p.translate(r.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), r.size()));
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        dessinePage(p, *pages_, page, ppm);
        if (page == pageSurlignee_ && !surligne_.isEmpty()) {
            const QRectF s(surligne_.left() * ppm, surligne_.top() * ppm, surligne_.width() * ppm,
                           surligne_.height() * ppm);
            // Two pixels larger on each side, translucent, so the found text still shows under it.
            p.fillRect(s.adjusted(-2, -2, 2, 2), QColor(255, 190, 0, 90));
            p.setPen(QPen(QColor(230, 120, 0), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRect(s.adjusted(-2, -2, 2, 2));
        }
        // Each sheet starts from the untransformed, unclipped painter saved above.
        p.restore();
    }
}

void FeuillesApercu::resizeEvent(QResizeEvent* event) {
    // The base class first, so the viewport has its new size before the fit and layout read it.
    QAbstractScrollArea::resizeEvent(event);
    const double avant = zoom_;
    appliqueAjustement();
    placeFeuilles();
    if (zoom_ != avant) emit zoomChanged(zoom_);
}

void FeuillesApercu::scrollContentsBy(int, int) {
    viewport()->update();
    // Repainted on every scroll; the current page is left alone while navigation_ is raised or
    // there is no sheet.
    if (navigation_ || feuilles_.empty()) return;
    // The page at the top of the view becomes the current one.
    const int haut = verticalScrollBar()->value();
    auto it = std::upper_bound(feuilles_.begin(), feuilles_.end(), haut,
                               [](int y, const QRect& r) { return y < r.top() + r.height(); });
    const int page =
        std::min(static_cast<int>(it - feuilles_.begin()), static_cast<int>(feuilles_.size()) - 1);
    fixePageCourante(page);
}

void FeuillesApercu::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Sent to the window as a signal, which turns them into page moves rather than scrolling.
        emit touchePage(event->key());
        event->accept();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void FeuillesApercu::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        // One step per wheel event whatever the delta's size; setZoom drops the fit mode.
        if (delta != 0) setZoom(delta > 0 ? zoom_ * kPas : zoom_ / kPas);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace report

// ---- The window ----------------------------------------------------------------------------

namespace {

// The folder of the last prepared report or export, for the next file dialog.
QString& dernierDossier() {
    // Shared by every preview window for the life of the program.
    static QString dossier;
    return dossier;
}

// The preset zooms; ComboZoomActivated reads the item's text, not its data.
const int kZooms[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

QString texteZoom(double pourcent) {
    // Rounded for display, e.g. 156.25 is shown as "156 %".
    return QStringLiteral("%1 %").arg(qRound(pourcent));
}

} // namespace

TApercuEtat::TApercuEtat(report::PagesEtat pages, QWidget* parent)
    : QWidget(parent, Qt::Window), pages_(std::move(pages)) {
    setObjectName(QStringLiteral("TApercuEtat"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(pages_.titre);

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    barre_ = new QToolBar(this);
    barre_->setObjectName(QStringLiteral("BarreApercu"));
    colonne->addWidget(barre_);
    feuilles_ = new report::FeuillesApercu(this);
    feuilles_->setObjectName(QStringLiteral("FeuillesApercu"));
    colonne->addWidget(feuilles_, 1);

    // Zoom.
    connect(bouton(QStringLiteral("BoutonPageEntiere"), QStringLiteral("Page entière"),
                   QStringLiteral("Toute la page dans la fenêtre")),
            &QToolButton::clicked, this,
            [this] { feuilles_->ajuste(report::FeuillesApercu::Ajustement::PageEntiere); });
    connect(bouton(QStringLiteral("BoutonLargeurPage"), QStringLiteral("Largeur de page"),
                   QStringLiteral("La largeur de la page dans la fenêtre")),
            &QToolButton::clicked, this,
            [this] { feuilles_->ajuste(report::FeuillesApercu::Ajustement::LargeurPage); });
    connect(bouton(QStringLiteral("Bouton100"), QStringLiteral("100 %"), QStringLiteral("Taille réelle")),
            &QToolButton::clicked, this, [this] { feuilles_->setZoom(100); });
    connect(bouton(QStringLiteral("BoutonZoomMoins"), QStringLiteral("-"), QStringLiteral("Réduire")),
            &QToolButton::clicked, this, [this] { feuilles_->setZoom(feuilles_->zoom() / report::kPas); });
    connect(bouton(QStringLiteral("BoutonZoomPlus"), QStringLiteral("+"), QStringLiteral("Agrandir")),
            &QToolButton::clicked, this, [this] { feuilles_->setZoom(feuilles_->zoom() * report::kPas); });
    comboZoom_ = new QComboBox(this);
    comboZoom_->setObjectName(QStringLiteral("ComboZoom"));
    comboZoom_->setEditable(true);
    // Typed zooms are not added to the list.
    comboZoom_->setInsertPolicy(QComboBox::NoInsert);
    comboZoom_->setToolTip(QStringLiteral("Zoom"));
    for (int z : kZooms)
        comboZoom_->addItem(texteZoom(z), z);
    barre_->addWidget(comboZoom_);
    connect(comboZoom_, &QComboBox::activated, this, [this] { ComboZoomActivated(); });
    // A typed value reaches the parser through Return; a picked item through activated.
    connect(comboZoom_->lineEdit(), &QLineEdit::returnPressed, this, [this] { ComboZoomActivated(); });
    barre_->addSeparator();

    // Pages.
    QToolButton* b = bouton(QStringLiteral("BoutonPremiere"), QString(), QStringLiteral("Première page"));
    b->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    connect(b, &QToolButton::clicked, this, &TApercuEtat::BoutonPremiereClick);
    b = bouton(QStringLiteral("BoutonPrecedente"), QString(), QStringLiteral("Page précédente"));
    b->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    connect(b, &QToolButton::clicked, this, &TApercuEtat::BoutonPrecedenteClick);
    spinPage_ = new QSpinBox(this);
    spinPage_->setObjectName(QStringLiteral("SpinPage"));
    spinPage_->setToolTip(QStringLiteral("Aller à la page"));
    // valueChanged fires on Return, focus change or arrows, not at each typed digit.
    spinPage_->setKeyboardTracking(false);
    barre_->addWidget(spinPage_);
    labelPage_ = new QLabel(this);
    labelPage_->setObjectName(QStringLiteral("LabelPage"));
    labelPage_->setContentsMargins(6, 0, 6, 0);
    barre_->addWidget(labelPage_);
    b = bouton(QStringLiteral("BoutonSuivante"), QString(), QStringLiteral("Page suivante"));
    b->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    connect(b, &QToolButton::clicked, this, &TApercuEtat::BoutonSuivanteClick);
    b = bouton(QStringLiteral("BoutonDerniere"), QString(), QStringLiteral("Dernière page"));
    b->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    connect(b, &QToolButton::clicked, this, &TApercuEtat::BoutonDerniereClick);
    connect(spinPage_, &QSpinBox::valueChanged, this, [this](int n) {
        // The spin box counts from 1, the view from 0; a value naming the current page does not
        // move the view.
        if (n - 1 != feuilles_->pageCourante()) feuilles_->allerPage(n - 1);
    });
    barre_->addSeparator();

    // Files and printing.
    b = bouton(QStringLiteral("BoutonOuvrir"), QStringLiteral("Ouvrir"),
               QStringLiteral("Ouvrir un état préparé enregistré"));
    b->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    connect(b, &QToolButton::clicked, this, &TApercuEtat::BoutonOuvrirClick);
    b = bouton(QStringLiteral("BoutonEnregistrer"), QStringLiteral("Enregistrer"),
               QStringLiteral("Enregistrer en PDF, en texte séparé par des virgules ou en état préparé"));
    b->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    connect(b, &QToolButton::clicked, this, &TApercuEtat::BoutonEnregistrerClick);
    b = bouton(QStringLiteral("BoutonImprimer"), QStringLiteral("Imprimer"),
               QStringLiteral("Imprimer l'état"));
    b->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    connect(b, &QToolButton::clicked, this, &TApercuEtat::BoutonImprimerClick);
    barre_->addSeparator();

    // Finding text.
    editRecherche_ = new QLineEdit(this);
    editRecherche_->setObjectName(QStringLiteral("EditRecherche"));
    editRecherche_->setPlaceholderText(QStringLiteral("Rechercher"));
    editRecherche_->setClearButtonEnabled(true);
    editRecherche_->setMaximumWidth(150);
    barre_->addWidget(editRecherche_);
    connect(editRecherche_, &QLineEdit::returnPressed, this, &TApercuEtat::BoutonRechercherClick);
    // Editing the text makes the next search start from the first text of the current page.
    connect(editRecherche_, &QLineEdit::textChanged, this, [this] { recherchePage_ = -1; });
    connect(bouton(QStringLiteral("BoutonRechercher"), QStringLiteral("Suivant"),
                   QStringLiteral("Rechercher le texte plus loin")),
            &QToolButton::clicked, this, &TApercuEtat::BoutonRechercherClick);
    barre_->addSeparator();
    b = bouton(QStringLiteral("BoutonFermer"), QStringLiteral("Fermer"), QStringLiteral("Fermer l'aperçu"));
    b->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(b, &QToolButton::clicked, this, &QWidget::close);

    connect(feuilles_, &report::FeuillesApercu::pageCouranteChanged, this, &TApercuEtat::metAJourPage);
    connect(feuilles_, &report::FeuillesApercu::zoomChanged, this, &TApercuEtat::metAJourZoom);
    connect(feuilles_, &report::FeuillesApercu::touchePage, this, &TApercuEtat::toucheNavigation);

    // A sheet's proportions, most of the screen's height.
    QSize taille(820, 1000);
    if (const QScreen* ecran = screen()) {
        const QRect dispo = ecran->availableGeometry();
        const int h = dispo.height() * 9 / 10;
        // Example: available 1920 x 1040 gives h 936 and width min(1728, max(1000, 748)), a 1000 x
        // 936 window.
        taille = QSize(std::min(dispo.width() * 9 / 10, std::max(1000, h * 4 / 5)), h);
    }
    resize(taille);

    montrePages();
    // The focus goes to the sheets so the page keys reach them at once.
    feuilles_->setFocus();
}

TApercuEtat::~TApercuEtat() = default;

QToolButton* TApercuEtat::bouton(const QString& nom, const QString& texte, const QString& bulle) {
    auto* b = new QToolButton(this);
    b->setObjectName(nom);
    b->setText(texte);
    b->setToolTip(bulle);
    b->setAutoRaise(true);
    // Only the icon when there is one, else the text.
    barre_->addWidget(b);
    return b;
}

void TApercuEtat::remplacePages(report::PagesEtat pages) {
    // pages_ keeps its address, but montrePages must run so the view lays out the new pages.
    pages_ = std::move(pages);
    montrePages();
}

void TApercuEtat::montrePages() {
    setWindowTitle(pages_.titre);
    recherchePage_ = -1;
    const int n = static_cast<int>(pages_.pages.size());
    {
        // Blocked so the range change does not move the view; with no pages the range is 0 to 0.
        const QSignalBlocker bloque(spinPage_);
        spinPage_->setRange(n > 0 ? 1 : 0, n);
    }
    feuilles_->setPages(&pages_);
    metAJourPage(feuilles_->pageCourante());
    // The zoom box is refreshed directly, since setPages does not signal the zoom.
    metAJourZoom(feuilles_->zoom());
}

void TApercuEtat::metAJourPage(int page) {
    const int n = static_cast<int>(pages_.pages.size());
    // With no pages the label shows "Page 0 / 0".
    const int numero = n > 0 ? page + 1 : 0;
    labelPage_->setText(QStringLiteral("Page %1 / %2").arg(numero).arg(n));
    // Blocked so the update does not come back as a page move.
    const QSignalBlocker bloque(spinPage_);
    spinPage_->setValue(numero);
}

void TApercuEtat::metAJourZoom(double pourcent) {
    comboZoom_->setEditText(texteZoom(pourcent));
}

void TApercuEtat::ComboZoomActivated() {
    QString t = comboZoom_->currentText();
    // "150 %" becomes "150 " and then 150; text that is no number or not above zero leaves the
    // zoom and puts the current zoom back in the box.
    t.remove(QLatin1Char('%'));
    bool ok = false;
    const double z = t.trimmed().toDouble(&ok);
    if (ok && z > 0) feuilles_->setZoom(z);
    metAJourZoom(feuilles_->zoom());
}

void TApercuEtat::BoutonPremiereClick() {
    feuilles_->allerPage(0);
}

void TApercuEtat::BoutonPrecedenteClick() {
    feuilles_->allerPage(feuilles_->pageCourante() - 1);
}

void TApercuEtat::BoutonSuivanteClick() {
    feuilles_->allerPage(feuilles_->pageCourante() + 1);
}

void TApercuEtat::BoutonDerniereClick() {
    // With no pages this is -1 and allerPage returns without a sheet.
    feuilles_->allerPage(static_cast<int>(pages_.pages.size()) - 1);
}

void TApercuEtat::toucheNavigation(int touche) {
    switch (touche) {
    case Qt::Key_PageUp:
        BoutonPrecedenteClick();
        break;
    case Qt::Key_PageDown:
        BoutonSuivanteClick();
        break;
    case Qt::Key_Home:
        BoutonPremiereClick();
        break;
    case Qt::Key_End:
        BoutonDerniereClick();
        break;
    default:
        break;
    }
}

void TApercuEtat::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Page keys reach here when the focused toolbar widget does not use them.
        toucheNavigation(event->key());
        event->accept();
        return;
    case Qt::Key_Escape:
        // Closing also deletes the window, through WA_DeleteOnClose.
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TApercuEtat::BoutonRechercherClick() {
    const QString cherche = editRecherche_->text();
    // An empty text searches for nothing.
    if (cherche.isEmpty()) return;
    const int n = static_cast<int>(pages_.pages.size());
    int page = std::max(0, feuilles_->pageCourante());
    // After the last text found when it is on this page, else from the page's first text.
    int debut = recherchePage_ == page ? recherchePrimitive_ + 1 : 0;
    // Goes on to the following pages only; it does not wrap to the first page.
    for (; page < n; ++page, debut = 0) {
        const auto& prims = pages_.pages[static_cast<size_t>(page)].primitives;
        for (int i = debut; i < static_cast<int>(prims.size()); ++i) {
            const auto* t = std::get_if<report::PrimTexte>(&prims[static_cast<size_t>(i)]);
            // A match must lie inside one text primitive, compared without case.
            if (!t || !t->texte.contains(cherche, Qt::CaseInsensitive)) continue;
            recherchePage_ = page;
            recherchePrimitive_ = i;
            feuilles_->surligne(page, t->rect);
            return;
        }
    }
    recherchePage_ = -1;
    feuilles_->surligne(-1, QRectF());
    MessageInfo(QStringLiteral("Texte introuvable."));
}

void TApercuEtat::BoutonOuvrirClick() {
    const QString chemin = presenter().chooseOpenFile(
        QStringLiteral("Ouvrir un état préparé"), QStringLiteral("États préparés (*.bvr)"), dernierDossier());
    if (chemin.isEmpty()) return;
    // The folder is remembered even when reading fails.
    dernierDossier() = QFileInfo(chemin).absolutePath();
    QString erreur;
    std::optional<report::PagesEtat> lu = report::lisPages(chemin, &erreur);
    if (!lu) {
        MessageErreur(erreur);
        return;
    }
    // Replacing the pages also resets the page, the highlight and the search.
    remplacePages(std::move(*lu));
}

void TApercuEtat::BoutonEnregistrerClick() {
    const QString chemin = presenter().chooseSaveFile(
        QStringLiteral("Enregistrer l'état"),
        QStringLiteral("Fichiers PDF (*.pdf);;Texte séparé par des virgules (*.csv);;États préparés (*.bvr)"),
        dernierDossier());
    if (chemin.isEmpty()) return;
    dernierDossier() = QFileInfo(chemin).absolutePath();
    enregistre(chemin);
}

bool TApercuEtat::enregistre(const QString& cheminChoisi) {
    QString chemin = cheminChoisi;
    // Compared in lower case, so "X.PDF" counts as PDF; a name without extension, e.g. "rapport",
    // becomes "rapport.pdf".
    QString extension = QFileInfo(chemin).suffix().toLower();
    if (extension.isEmpty()) {
        chemin += QStringLiteral(".pdf");
        extension = QStringLiteral("pdf");
    }
    QString erreur;
    bool ok = false;
    if (extension == QLatin1String("pdf")) {
        ok = report::exportePdf(pages_, chemin, &erreur);
    } else if (extension == QLatin1String("csv")) {
        ok = report::exporteCsv(pages_, chemin, &erreur);
    } else if (extension == QLatin1String("bvr")) {
        // The prepared-report format that Ouvrir reads back.
        ok = report::enregistrePages(pages_, chemin, &erreur);
    } else {
        MessageErreur(
            QStringLiteral("L'état s'enregistre en PDF (.pdf), en texte séparé par des virgules (.csv) "
                           "ou en état préparé (.bvr) : \"%1\" n'est aucun des trois.")
                .arg(QDir::toNativeSeparators(chemin)));
        return false;
    }
    if (!ok) {
        // A failing writer may give no reason, so the message then names the file.
        MessageErreur(erreur.isEmpty() ? QStringLiteral("Impossible d'enregistrer le fichier \"%1\".")
                                             .arg(QDir::toNativeSeparators(chemin))
                                       : erreur);
    }
    return ok;
}

void TApercuEtat::BoutonImprimerClick() {
    // An empty report prints nothing and shows no message.
    if (pages_.pages.empty()) return;
    // Without any printer the pages go to a PDF file, as every other print.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        report::imprime(pages_, this, dossierDonnees_);
        return;
    }
    QPrinter& imprimante = report::imprimante();
    // The dialog edits the program-wide printer, so its settings stay for later prints.
    QPrintDialog dialogue(&imprimante, this);
    dialogue.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialogue.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialogue.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialogue.exec() != QDialog::Accepted) return;
    QString erreur;
    if (!report::imprimeSur(imprimante, pages_, &erreur)) MessageErreur(erreur);
}
