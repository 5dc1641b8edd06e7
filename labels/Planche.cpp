#include "labels/Etiquettes.h"

#include "core/report/CodeBarre.h"
#include "core/report/Polices.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace etiquettes {

namespace {

const QString kTitre = QStringLiteral("Impression étiquette(s)");
const QSizeF kA4(210, 297);
// Label texts are drawn from their top-left corner without wrapping; the box only has to hold
// the longest line a label takes (a split line stays under 7 cm) so the text is never clipped.
constexpr double kLargeurTexte = 100;
// A text fits on one line up to 6 whole centimetres, rounded to the nearest.
constexpr int kLargeurLigneCm = 6;
// Added to a barcode's box so that its modules come out as whole device dots, not one less.
constexpr double kJeuCodeBarre = 0.001;
// Price choices 0 to 4 print a line; 5 ("Pas de prix") does not.
constexpr int kDernierChoixPrix = 4;

// A paint device of a fine fixed resolution for measuring: with hinting off the advances scale
// with the resolution, so the width measured is the printed one on any device.
const QImage& reference() {
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(1200 / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

report::Police arial(double taille, bool gras = false, bool italique = false) {
    report::Police p;
    p.nom = QStringLiteral("Arial");
    p.taille = taille;
    p.gras = gras;
    p.italique = italique;
    return p;
}

report::StyleTexte style(const report::Police& p) {
    report::StyleTexte s;
    s.police = p;
    s.retour = false;
    return s;
}

const report::Police& policeArt() {
    static const report::Police p = arial(7);
    return p;
}
const report::Police& policeDesignation() {
    static const report::Police p = arial(7, false, true);
    return p;
}
const report::Police& policeRecommandation() {
    static const report::Police p = [] {
        report::Police r = arial(8, true);
        r.souligne = true;
        r.couleur = QColor(255, 0, 0);
        return r;
    }();
    return p;
}

QString legendePrix(int choix) {
    switch (choix) {
    case 0:
        return QStringLiteral("Prix pondéré: ");
    case 1:
        return QStringLiteral("Prix achat: ");
    case 2:
        return QStringLiteral("Prix Standard: ");
    case 3:
        return QStringLiteral("Prix HT: ");
    case 4:
        return QStringLiteral("Prix TTC: ");
    default:
        return {};
    }
}

} // namespace

bool tientSurUneLigne(const QString& texte, const report::Police& police) {
    const QFontMetricsF mesures(report::policeQt(police), &reference());
    const double mm = mesures.horizontalAdvance(texte) * 25.4 / reference().logicalDpiX();
    const double cm = mm / 10;
    double entiers = std::floor(cm);
    if (cm - entiers > 0.5) entiers += 1;
    return entiers <= kLargeurLigneCm;
}

QStringList coupeEnDeux(const QString& texte) {
    const qsizetype milieu = texte.size() / 2;
    // The first blank at a 1-based position of at least the middle, that is index milieu - 1.
    const qsizetype blanc = texte.indexOf(QLatin1Char(' '), std::max<qsizetype>(milieu - 1, 0));
    if (blanc >= 0) return {texte.left(blanc + 1), texte.mid(blanc + 1)};
    return {texte.left(milieu), texte.mid(milieu)};
}

Planche::Planche(const Options& options, Grille grille, int colonne, int rang)
    : options_(options), grille_(grille) {
    if (options_.dpi <= 0) options_.dpi = kDpiPdf;
    x_ = grille_.largeur * (std::clamp(colonne, 1, kColonnes) - 1);
    y_ = grille_.hauteur * (std::clamp(rang, 1, kRangs) - 1);
    pages_.titre = kTitre;
    styleArt_ = pages_.style(style(policeArt()));
    styleCode_ = pages_.style(style(arial(10, true)));
    stylePetit_ = pages_.style(style(arial(5)));
    styleDesignation_ = pages_.style(style(policeDesignation()));
    styleReference_ = pages_.style(style(arial(6)));
    styleRecommandation_ = pages_.style(style(policeRecommandation()));
}

int Planche::x() const {
    return x_ + options_.record.decalageHorizontal;
}

int Planche::y() const {
    return y_ + options_.record.decalageVertical;
}

report::PagesEtat Planche::prendPages() {
    report::PagesEtat pages = std::move(pages_);
    pages_ = report::PagesEtat();
    pages_.titre = kTitre;
    pages_.styles = pages.styles;
    nouvellePage_ = false;
    return pages;
}

report::Page& Planche::page() {
    if (pages_.pages.empty() || nouvellePage_) {
        pages_.pages.push_back(report::Page{kA4, {}});
        nouvellePage_ = false;
    }
    return pages_.pages.back();
}

void Planche::texte(double x, double y, const QString& s, int style) {
    const double taille = pages_.styles[static_cast<size_t>(style)].police.taille;
    // One and a half times the size in height holds a line with its accents and descenders.
    const double hauteur = std::ceil(taille * 25.4 / 72 * 1.5 * 10) / 10;
    page().primitives.emplace_back(report::PrimTexte{QRectF(x, y, kLargeurTexte, hauteur), s, style});
}

void Planche::codeBarre(double x, double y, const QString& donnees) {
    const auto largeurs = codebarre::code128B(donnees);
    if (!largeurs) return; // the runs refused it before drawing anything
    const int modules = std::accumulate(largeurs->begin(), largeurs->end(), 0);
    const double module = std::max(options_.record.moduleCodeBarre, 1) * 25.4 / options_.dpi;
    const double hauteur = std::max(options_.record.hauteurCodeBarre, 1) * 25.4 / options_.dpi;
    // The drawing centres the symbol in its box between two quiet zones: the box takes them in
    // so that the first bar is at x and each module is the module of the options.
    const double marge = codebarre::kMargeModules * module;
    report::PrimCodeBarre c;
    c.rect = QRectF(x - marge, y, modules * module + 2 * marge + kJeuCodeBarre, hauteur);
    c.donnees = donnees;
    c.lisible = false;
    c.style = stylePetit_;
    page().primitives.emplace_back(std::move(c));
}

void Planche::dessineCode(const QString& code) {
    const int x = this->x(), y = this->y();
    texte(x + 7, y + 15, QStringLiteral("Art:"), styleArt_);
    if (!options_.record.codeBarre) {
        texte(x + 13, y + 17, code, styleCode_);
        return;
    }
    codeBarre(x + kXCodeBarre, y + 17, code);
    texte(x + 15, y + 16, code + QLatin1Char(' '), stylePetit_);
}

void Planche::texteSurDeuxLignes(double y, double yPremiere, const QString& s, const report::Police& police,
                                 int style) {
    const int x = this->x();
    if (tientSurUneLigne(s, police)) {
        texte(x + 7, y, s, style);
        return;
    }
    const QStringList lignes = coupeEnDeux(s);
    texte(x + 7, yPremiere, lignes[0], style);
    texte(x + 7, yPremiere + 3, lignes[1], style);
}

void Planche::dessineDesignation(const QString& designation) {
    const int y = this->y();
    texteSurDeuxLignes(y + 25, y + 23, designation, policeDesignation(), styleDesignation_);
}

void Planche::dessineLieuEtPrix(const QString& lieu, const QString& prix) {
    const int x = this->x(), y = this->y();
    const settings::OptEtiq4& o = options_.record;
    if (o.codeBarre && o.codeBarreLieu) {
        texte(x + 7, y + 28, QStringLiteral("Lieu: "), styleArt_);
        // An article without a location has no barcode to draw.
        if (!lieu.isEmpty()) codeBarre(x + kXCodeBarreLieu, y + 29, lieu);
        texte(x + 13, y + 29, lieu + QLatin1Char(' '), stylePetit_);
    } else {
        texte(x + 7, y + 29, QStringLiteral("Lieu: ") + lieu, styleArt_);
    }
    if (o.choixImpression < 0 || o.choixImpression > kDernierChoixPrix) return;
    const QString legende = o.motPrix ? QStringLiteral("Prix:") : legendePrix(o.choixImpression);
    texte(x + 35, y + 39, legende + prix, styleArt_);
}

void Planche::dessineReferenceEtFamille(const QString& reference, const QString& famille) {
    const int x = this->x(), y = this->y();
    texte(x + 7, y + 36, QStringLiteral("Réf: ") + reference, styleReference_);
    texte(x + 7, y + 39, QStringLiteral("Fam: ") + famille, styleArt_);
}

void Planche::dessineRecommandation(const QString& recommandation) {
    if (!options_.record.imprimerRecommandation || recommandation.isEmpty()) return;
    const int y = this->y();
    texteSurDeuxLignes(y + 43, y + 42, recommandation, policeRecommandation(), styleRecommandation_);
}

void Planche::avance() {
    x_ += grille_.largeur;
    if (x_ <= grille_.limiteX) return;
    x_ = 0;
    y_ += grille_.hauteur;
    if (y_ <= grille_.limiteY) return;
    y_ = 0;
    nouvellePage_ = true;
}

void Planche::ajoute(const TexteEtiquette& t, const std::function<void()>& apresPartie) {
    const auto partie = [&apresPartie] {
        if (apresPartie) apresPartie();
    };
    dessineCode(t.code);
    partie();
    dessineDesignation(t.designation);
    partie();
    dessineLieuEtPrix(t.lieu, t.prix);
    partie();
    dessineReferenceEtFamille(t.reference, t.famille);
    partie();
    dessineRecommandation(t.recommandation);
    partie();
    avance();
}

} // namespace etiquettes
