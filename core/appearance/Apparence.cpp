/*
 * Keeps the program-wide appearance (focus and grid colours, background gradient, zoom, maximised
 * window, menu style) in one shared object, which charge fills from the colour and option files.
 * Each setter emits its signal only when the value really changes, so windows can follow the
 * signals without redundant repaints. The colour choosers run the presenter's colour dialog, pass
 * the result through the setter and then write it to the colour file. appliqueZoom rescales a
 * widget tree relative to the zoom already applied to it, and peintDegrade paints the vertical
 * background gradient.
 */
#include "core/appearance/Apparence.h"

#include "core/settings/BramvaleOptions.h"
#include "core/settings/ColorIni.h"
#include "shared/Presenter.h"
#include "shared/settings/IniFile.h"
#include "shared/settings/ProgramFolder.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>

namespace apparence {

namespace {

// The focus colour's routines and the grid's spell the file differently in their messages.
IniFile::Messages messagesFocus() {
    return {QStringLiteral("Erreur lors de l'ouverture du fichier \"color.ini\""),
            QStringLiteral("Erreur lors de la fermeture du fichier \"color.ini\"")};
}

IniFile::Messages messagesGrille() {
    return {QStringLiteral("Erreur lors de l'ouverture du fichier \"Color.ini\""),
            QStringLiteral("Erreur lors de la fermeture du fichier \"Color.ini\"")};
}

QColor lue(IniFile& f, const settings::ColourOption& o) {
    return depuisRgb(settings::lireCouleur(f, o));
}

// The result is false when the colour file cannot be opened, in which case nothing is written, or
// when closing it fails, so true means the write reached the file.
bool ecrit(const QString& programDir, const IniFile::Messages& messages,
           std::initializer_list<std::pair<const settings::ColourOption*, QColor>> couleurs) {
    IniFile f(settings::cheminCouleurs(programDir), IniFile::Access::ReadWrite, messages);
    if (!f.isOpen()) return false;
    for (const auto& [option, couleur] : couleurs)
        settings::ecrireCouleur(f, *option, versRgb(couleur));
    return f.close();
}

const char* kDialogueFocus = "Impossible de charger la boite de dialogue de sélection de couleurs";
const char* kDialogueGrille = "Impossible de charger la boîte de dialogue de sélection de couleurs";
const char* kInattenduFocus = "Erreur inattendue, contacter l'auteur de ce logiciel";
const char* kInattenduGrille = "Erreur inattendue, Contacter l'auteur de ce logiciel";

// The colour dialog through the presenter; nullopt when cancelled or when it could not be shown
// (after the message).
std::optional<QColor> dialogue(const QColor& initial, const char* echec) {
    // Only a thrown exception brings the message; a cancelled dialog returns nullopt silently.
    try {
        if (const auto c = presenter().chooseColour(versRgb(initial))) return depuisRgb(*c);
    } catch (const std::exception&) {
        MessageErreur(QString::fromUtf8(echec));
    }
    return std::nullopt;
}

} // namespace

QColor depuisRgb(quint32 rgb) {
    // Keeps the low 24 bits and forces full opacity: 0x12345678 gives red 0x34, green 0x56, blue
    // 0x78, alpha 255.
    return QColor::fromRgb(QRgb(0xFF000000u | (rgb & 0xFFFFFFu)));
}

quint32 versRgb(const QColor& c) {
    // Drops alpha, so for opaque colours this is the exact inverse of depuisRgb.
    return quint32(c.rgb()) & 0xFFFFFFu;
}

// --- Program-wide values ------------------------------------------------------------------------

Apparence::Apparence() {
    // Each option's default text must parse as a colour, since the optional is dereferenced
    // unchecked.
    auto defaut = [](const settings::ColourOption& o) {
        return depuisRgb(*settings::couleurDepuisTexte(QString::fromLatin1(o.defaut)));
    };
    focus_ = defaut(settings::couleur::edit);
    grille_ = defaut(settings::couleur::grille);
    haut_ = defaut(settings::couleur::degradeHaut);
    bas_ = defaut(settings::couleur::degradeBas);
    zoom_ = settings::opt::zoom.defaut;
    maximise_ = settings::opt::maximise.defaut;
    menuStandard_ = settings::opt::optStylemenu.defaut;
}

Apparence& Apparence::instance() {
    static Apparence a;
    return a;
}

QString Apparence::dossierProgramme() const {
    // Before charge has run, programDir_ is empty and the settings' own program folder is used
    // instead.
    return programDir_.isEmpty() ? settings::programDir() : programDir_;
}

// All values are read into locals first, each file being closed at the end of its block, and only
// then passed through the setters, so only values differing from the current ones emit signals.
void Apparence::charge(const QString& programDir) {
    programDir_ = programDir;
    QColor focus, grille, haut, bas;
    {
        IniFile f(settings::cheminCouleurs(programDir), IniFile::Access::ReadWrite, messagesFocus());
        focus = lue(f, settings::couleur::edit);
        grille = lue(f, settings::couleur::grille);
        haut = lue(f, settings::couleur::degradeHaut);
        bas = lue(f, settings::couleur::degradeBas);
    }
    int zoom;
    bool maximise, menuStandard;
    {
        IniFile f(settings::cheminOptions(programDir));
        zoom = settings::lire(f, settings::opt::zoom);
        maximise = settings::lire(f, settings::opt::maximise);
        menuStandard = settings::lire(f, settings::opt::optStylemenu);
    }
    setCouleurFocus(focus);
    setCouleurGrille(grille);
    setDegrade(haut, bas);
    setZoom(zoom);
    setMaximise(maximise);
    setMenuStandard(menuStandard);
}

void Apparence::setCouleurFocus(const QColor& c) {
    // Same value, no signal: a second charge of unchanged files emits nothing.
    if (c == focus_) return;
    focus_ = c;
    emit couleurFocusChanged(c);
}

void Apparence::setCouleurGrille(const QColor& c) {
    if (c == grille_) return;
    grille_ = c;
    emit couleurGrilleChanged(c);
}

void Apparence::setDegrade(const QColor& haut, const QColor& bas) {
    // One signal covers both colours, so a listener repaints once per gradient change.
    if (haut == haut_ && bas == bas_) return;
    haut_ = haut;
    bas_ = bas;
    emit degradeChanged();
}

void Apparence::setZoom(int percent) {
    // Only the slider's range: a zoom of 0 or of 1000 % written by hand would make the
    // windows unusable.
    percent = std::clamp(percent, kZoomMin, kZoomMax);
    // Comparison happens after clamping: with zoom_ already at kZoomMax, setZoom(1000) is clamped
    // to kZoomMax and emits nothing.
    if (percent == zoom_) return;
    zoom_ = percent;
    emit zoomChanged(percent);
}

void Apparence::setMaximise(bool on) {
    if (on == maximise_) return;
    maximise_ = on;
    emit maximiseChanged(on);
}

void Apparence::setMenuStandard(bool on) {
    if (on == menuStandard_) return;
    menuStandard_ = on;
    emit menuStandardChanged(on);
}

bool Apparence::enregistreCouleurFocus() {
    // Saves the value currently held, whatever its source, not only one just chosen.
    return ecrit(dossierProgramme(), messagesFocus(), {{&settings::couleur::edit, focus_}});
}

bool Apparence::enregistreCouleurGrille() {
    return ecrit(dossierProgramme(), messagesGrille(), {{&settings::couleur::grille, grille_}});
}

bool Apparence::enregistreDegrade() {
    // The gradient is written with the same file messages as the focus colour.
    return ecrit(dossierProgramme(), messagesFocus(),
                 {{&settings::couleur::degradeHaut, haut_}, {&settings::couleur::degradeBas, bas_}});
}

// --- Choosing the colours -----------------------------------------------------------------------

bool choisitCouleurFocus() {
    Apparence& a = Apparence::instance();
    const auto c = dialogue(a.couleurFocus(), kDialogueFocus);
    if (!c) return false;
    // The setter has already emitted its signal if saving fails; the caller still gets false.
    try {
        a.setCouleurFocus(*c);
        return a.enregistreCouleurFocus();
    } catch (const std::exception&) {
        MessageErreur(QString::fromUtf8(kInattenduFocus));
        return false;
    }
}

bool choisitCouleurGrille() {
    Apparence& a = Apparence::instance();
    const auto c = dialogue(a.couleurGrille(), kDialogueGrille);
    if (!c) return false;
    try {
        a.setCouleurGrille(*c);
        return a.enregistreCouleurGrille();
    } catch (const std::exception&) {
        MessageErreur(QString::fromUtf8(kInattenduGrille));
        return false;
    }
}

// --- Zoom ---------------------------------------------------------------------------------------

namespace {

const char* kZoomApplique = "apparence.zoom";

int scaled(int v, double f) {
    // Rounds halves away from zero: 15 × 1.5 = 22.5 gives 23.
    return int(std::lround(v * f));
}

void scaleFont(QWidget* w, double f) {
    QFont font = w->font();
    // Point size is preferred; a pixel size never drops below 1; with neither set, the font is set
    // back unchanged.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * f);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, scaled(font.pixelSize(), f)));
    w->setFont(font);
}

void scaleLimits(QWidget* w, double f) {
    const QSize mn = w->minimumSize(), mx = w->maximumSize();
    // QWIDGETSIZE_MAX means no limit and is kept rather than scaled, which could overflow it or
    // impose a limit.
    const int maxW = mx.width() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : scaled(mx.width(), f);
    const int maxH = mx.height() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : scaled(mx.height(), f);
    if (mx != QSize(maxW, maxH)) w->setMaximumSize(maxW, maxH);
    // QSize::isNull needs both sides zero, so a minimum of (0, 20) is still scaled to (0, 30) at
    // 1.5.
    if (!mn.isNull()) w->setMinimumSize(scaled(mn.width(), f), scaled(mn.height(), f));
}

// Searches nested layouts too, since a widget may sit in a sub-layout of the parent's.
bool inLayout(QLayout* l, QWidget* w) {
    if (!l) return false;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* item = l->itemAt(i);
        if (item->widget() == w) return true;
        if (inLayout(item->layout(), w)) return true;
    }
    return false;
}

void scaleLayout(QLayout* l, double f) {
    if (!l) return;
    const QMargins m = l->contentsMargins();
    l->setContentsMargins(scaled(m.left(), f), scaled(m.top(), f), scaled(m.right(), f),
                          scaled(m.bottom(), f));
    for (int i = 0; i < l->count(); ++i)
        scaleLayout(l->itemAt(i)->layout(), f);
}

// Qt's composite controls place their inner parts themselves.
bool placesItsParts(QWidget* w) {
    if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QAbstractScrollArea*>(w))
        return true;
    // A scroll area's viewport is placed by the area, so its children are treated the same way.
    auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w;
}

void scaleChildren(QWidget* parent, double f) {
    // Inside a composite control, children keep their limits and geometry, but fonts are still
    // scaled and the recursion still reaches deeper descendants.
    const bool composite = placesItsParts(parent);
    for (QObject* o : parent->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow()) continue; // a window of its own is zoomed when it is made
        // Inherited fonts follow the window's; only a size set on the child itself is scaled.
        if (c->testAttribute(Qt::WA_SetFont) && (c->font().resolveMask() & QFont::SizeResolved))
            scaleFont(c, f);
        if (!composite) {
            scaleLimits(c, f);
            // Widgets under the parent's layout are placed by that layout; only freely placed ones
            // are moved: (10, 20, 100, 30) at 1.5 becomes (15, 30, 150, 45).
            if (!inLayout(parent->layout(), c)) {
                const QRect g = c->geometry();
                c->setGeometry(scaled(g.x(), f), scaled(g.y(), f), scaled(g.width(), f),
                               scaled(g.height(), f));
            }
            scaleLayout(c->layout(), f);
        }
        scaleChildren(c, f);
    }
}

} // namespace

double facteurZoom() {
    // A zoom of 125 % gives a factor of 1.25.
    return Apparence::instance().zoom() / 100.0;
}

void appliqueZoom(QWidget* w) {
    if (!w) return;
    const double cible = facteurZoom();
    const QVariant deja = w->property(kZoomApplique);
    // The property holds the absolute zoom already applied, so f is the ratio still needed: from
    // 1.25 to 1.5 gives f = 1.2, and a repeated call at the same zoom gives f = 1 and returns, so
    // widgets are never scaled twice.
    const double f = cible / (deja.isValid() ? deja.toDouble() : 1.0);
    if (std::abs(f - 1.0) < 1e-9) return;
    w->setProperty(kZoomApplique, cible);
    scaleFont(w, f);
    scaleLimits(w, f);
    scaleLayout(w->layout(), f);
    scaleChildren(w, f);
    // A widget never resized and not yet shown keeps its size untouched here.
    if (w->testAttribute(Qt::WA_Resized) || w->isVisible()) {
        const QSize s = w->size();
        w->resize(scaled(s.width(), f), scaled(s.height(), f));
    }
}

// --- Gradient -----------------------------------------------------------------------------------

void peintDegrade(QPainter& p, const QRect& r, const QColor& haut, const QColor& bas) {
    // Start and end points share the left edge, so the colours change only from top to bottom of
    // r.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, haut);
    g.setColorAt(1, bas);
    p.fillRect(r, g);
}

} // namespace apparence
