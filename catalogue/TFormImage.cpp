/*
 * Shows the picture file of the current article. The constructor puts the drawing area in a panel,
 * with a message label inside the area and a size label and close button below, then switches the
 * data module's picture link on and gives it lecture to call back; the destructor switches both
 * off. lecture checks the path, reads only files with a JPEG extension, converts them to RGB32 and
 * calls AfficheImage. composeAffichage draws the source, placed by placeImage, over the button
 * colour into affichage_, which the area paints and composes again whenever its size changes.
 */
#include "catalogue/TFormImage.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/images/LectureJpeg.h"
#include "core/shell/EtatProgramme.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The wait cursor for as long as a picture is read.
class CurseurAttente {
public:
    // Set on construction and restored on destruction, so every return from lecture after it
    // restores the cursor; copying is forbidden so it is restored only once.
    CurseurAttente() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CurseurAttente() { QApplication::restoreOverrideCursor(); }
    CurseurAttente(const CurseurAttente&) = delete;
    CurseurAttente& operator=(const CurseurAttente&) = delete;
};

// Decided by the suffix alone, lower-cased: "Photo.JPG" passes, and a JPEG file named ".png" does
// not.
bool extensionJpeg(const QString& fichier) {
    const QString ext = QFileInfo(fichier).suffix().toLower();
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("jpe") ||
           ext == QLatin1String("jfif");
}

} // namespace

// The drawing area: it shows the display, drawn again at its size whenever it is repainted.
class TFormImage::Zone : public QWidget {
public:
    Zone(TFormImage* fenetre, QWidget* parent) : QWidget(parent), fenetre_(fenetre) {
        setObjectName(QStringLiteral("Image1"));
        // The paint covers the whole area, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A resized area finds the display at its old size and has it composed again before
        // drawing; at the same size the last display is reused.
        if (fenetre_->affichage_.size() != size()) fenetre_->composeAffichage();
        QPainter p(this);
        p.drawImage(0, 0, fenetre_->affichage_);
    }

private:
    TFormImage* fenetre_;
};

TFormImage::TFormImage(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormImage"));
    setWindowTitle(QStringLiteral("Image de l'article"));
    setPageAide(kPageAide);
    setMarque(shell::Fenetre::Image);

    // The area sits in a panel that keeps its place while the area is hidden.
    auto* panneau = new QWidget(this);
    panneau->setObjectName(QStringLiteral("PanelImage"));
    Image1_ = new Zone(this, panneau);
    auto* dansPanneau = new QVBoxLayout(panneau);
    dansPanneau->setContentsMargins(0, 0, 0, 0);
    dansPanneau->addWidget(Image1_);
    // The message label is a child of the area and laid out inside it, so it shows only while the
    // area does.
    LabelMessage_ = new QLabel(Image1_);
    LabelMessage_->setObjectName(QStringLiteral("LabelMessage"));
    LabelMessage_->setAlignment(Qt::AlignCenter);
    LabelMessage_->setWordWrap(true);
    LabelMessage_->hide();
    auto* dansZone = new QVBoxLayout(Image1_);
    dansZone->addWidget(LabelMessage_);

    LabelTaille_ = new QLabel(this);
    LabelTaille_->setObjectName(QStringLiteral("LabelTaille"));
    BitBtnFermer_ = new QPushButton(QStringLiteral("&Fermer"), this);
    BitBtnFermer_->setObjectName(QStringLiteral("BitBtnFermer"));
    BitBtnFermer_->setToolTip(QStringLiteral("Ferme cette fenêtre"));
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormImage::BitBtnFermerClick);

    auto* bas = new QHBoxLayout;
    bas->addWidget(LabelTaille_, 1);
    bas->addWidget(BitBtnFermer_);
    auto* forme = new QVBoxLayout(this);
    forme->setContentsMargins(4, 4, 4, 4);
    forme->addWidget(panneau, 1);
    forme->addLayout(bas);
    resize(300, 280);

    // Hidden until lecture finds a file.
    Image1_->hide();
    // From now on the data module hands over the picture of each article it moves to.
    data_.LienImage = true;
    data_.RechargeImage = [this] { lecture(); };
    data_.DataSourceArticleDataChange();
}

TFormImage::~TFormImage() {
    // Undone here so the data module no longer calls back into a window that is gone.
    data_.LienImage = false;
    data_.RechargeImage = nullptr;
}

void TFormImage::FormActivate() {
    // The picture is read again each time the window is activated.
    lecture();
}

void TFormImage::BitBtnFermerClick() {
    // Inside an MDI area the frame around the window is closed, not the window alone.
    if (auto* cadre = qobject_cast<QMdiSubWindow*>(parentWidget()))
        cadre->close();
    else
        close();
}

void TFormImage::montreMessage(const QString& court, const QString& detail) {
    // The source is emptied so composeAffichage draws only the background behind the message.
    source_ = QImage();
    LabelTaille_->clear();
    LabelMessage_->setText(court);
    LabelMessage_->setToolTip(detail);
    LabelMessage_->show();
    AfficheImage();
}

void TFormImage::lecture() {
    fichierImage_ = data_.CheminImage;
    // An empty path, or a path that is not a regular file such as a missing file or a folder.
    if (fichierImage_.isEmpty() || !QFileInfo(fichierImage_).isFile()) {
        // The size label keeps what it said: the area alone goes.
        Image1_->hide();
        return;
    }
    Image1_->show();
    // From here on the wait cursor shows until return, in the message cases too.
    const CurseurAttente attente;
    if (!extensionJpeg(fichierImage_)) {
        montreMessage(QStringLiteral("Seules les images JPEG sont affichées."),
                      QFileInfo(fichierImage_).fileName());
        return;
    }
    QString erreur;
    std::optional<QImage> lue = images::lisJpeg(fichierImage_, &erreur);
    if (!lue) {
        montreMessage(QStringLiteral("Cette image ne peut pas être affichée."), erreur);
        return;
    }
    // Converted once to the display's format; the size shown is the picture's own, before any
    // scaling.
    source_ = lue->convertToFormat(QImage::Format_RGB32);
    LabelMessage_->hide();
    LabelMessage_->setToolTip(QString());
    LabelTaille_->setText(QStringLiteral("Taille:") + QString::number(source_.width()) +
                          QStringLiteral(" x ") + QString::number(source_.height()));
    AfficheImage();
}

QRect TFormImage::placeImage(QSize source, QSize zone) {
    // A 400 x 200 picture in a 300 x 280 area gives scales 0.75 and 1.4; the smaller wins, so 300
    // x 150 at (0, 65). A 2 x 2 picture counts as 8 x 8, giving 280 x 280 at (10, 0); the floor of
    // 8 also keeps the division away from zero.
    const double w = std::max(source.width(), 8), h = std::max(source.height(), 8);
    const double echelle = std::min(zone.width() / w, zone.height() / h);
    const int largeur = static_cast<int>(std::lround(w * echelle));
    const int hauteur = static_cast<int>(std::lround(h * echelle));
    return {(zone.width() - largeur) / 2, (zone.height() - hauteur) / 2, largeur, hauteur};
}

void TFormImage::composeAffichage() {
    // A zero-sized area gives a null image: place_ stays empty and nothing is drawn.
    affichage_ = QImage(Image1_->size(), QImage::Format_RGB32);
    affichage_.fill(palette().color(QPalette::Button));
    place_ = QRect();
    if (source_.isNull() || affichage_.isNull()) return;
    place_ = placeImage(source_.size(), affichage_.size());
    QPainter p(&affichage_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(place_, source_);
}

void TFormImage::AfficheImage() {
    // Composed at once rather than at the next paint, so affichage() and rectangleImage() are
    // current when this returns.
    composeAffichage();
    Image1_->show();
    Image1_->update();
}
