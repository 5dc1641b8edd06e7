#include "core/report/CodeBarre.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <memory>
#include <numeric>

#include <zint.h>

namespace codebarre {
namespace {

// Zint builds Code 128 symbols of at most 60 symbol characters; in set B that is one per
// character of text.
constexpr int kLongueurMax = 60;

void fixeErreur(QString* erreur, const QString& texte) {
    if (erreur) *erreur = texte;
}

// Zint packs a row eight modules to the byte, the first module in the lowest bit.
bool moduleNoir(const zint_symbol& symbole, int ligne, int colonne) {
    return (symbole.encoded_data[ligne][colonne >> 3] >> (colonne & 7)) & 1;
}

struct SupprimeSymbole {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

} // namespace

std::optional<std::vector<int>> code128B(const QString& texte, QString* erreur) {
    if (texte.isEmpty()) {
        fixeErreur(erreur, QStringLiteral("Le texte du code à barres est vide."));
        return std::nullopt;
    }
    for (const QChar c : texte) {
        if (c.unicode() < 32 || c.unicode() > 126) {
            fixeErreur(
                erreur,
                QStringLiteral("Le caractère \"%1\" ne fait pas partie du code à barres 128b.").arg(c));
            return std::nullopt;
        }
    }
    if (texte.size() > kLongueurMax) {
        fixeErreur(erreur,
                   QStringLiteral("Le texte du code à barres dépasse %1 caractères.").arg(kLongueurMax));
        return std::nullopt;
    }

    const std::unique_ptr<zint_symbol, SupprimeSymbole> symbole(ZBarcode_Create());
    if (!symbole) {
        fixeErreur(erreur, QStringLiteral("Mémoire insuffisante pour le code à barres."));
        return std::nullopt;
    }
    symbole->symbology = BARCODE_CODE128B;
    const QByteArray octets = texte.toLatin1(); // printable ASCII only, checked above
    const int retour = ZBarcode_Encode(
        symbole.get(), reinterpret_cast<const unsigned char*>(octets.constData()), int(octets.size()));
    if (retour >= ZINT_ERROR || symbole->rows < 1 || symbole->width < 1) {
        fixeErreur(erreur, QStringLiteral("Le code à barres \"%1\" ne peut pas être construit (%2).")
                               .arg(texte, QString::fromLatin1(symbole->errtxt)));
        return std::nullopt;
    }

    // Run lengths of the single row: a Code 128 symbol starts and ends with a bar.
    std::vector<int> largeurs;
    bool noir = true;
    int suite = 0;
    for (int x = 0; x < symbole->width; ++x) {
        if (moduleNoir(*symbole, 0, x) == noir) {
            ++suite;
        } else {
            largeurs.push_back(suite);
            noir = !noir;
            suite = 1;
        }
    }
    largeurs.push_back(suite);
    if (largeurs.front() == 0 || largeurs.size() % 2 == 0) {
        fixeErreur(erreur, QStringLiteral("Le code à barres \"%1\" ne peut pas être construit.").arg(texte));
        return std::nullopt;
    }
    return largeurs;
}

void dessine(QPainter& p, const QRectF& zone, const QString& texte, bool lisible, const QFont& police) {
    const auto largeurs = code128B(texte);
    if (!largeurs || zone.width() <= 0 || zone.height() <= 0) return;
    const int modules = std::accumulate(largeurs->begin(), largeurs->end(), 0);

    double module = zone.width() / (modules + 2 * kMargeModules);
    double gauche = zone.left() + (zone.width() - module * modules) / 2;
    // Where the device has discrete dots, every module gets the same whole number of them:
    // modules of unequal widths are what makes a small symbol hard to read.
    const QTransform versAppareil = p.deviceTransform();
    if (versAppareil.type() <= QTransform::TxScale && versAppareil.m11() > 0) {
        const double echelle = versAppareil.m11();
        const double points = std::floor(module * echelle);
        if (points >= 1) {
            module = points / echelle;
            gauche = zone.left() + (zone.width() - module * modules) / 2;
            gauche = (std::round(gauche * echelle + versAppareil.dx()) - versAppareil.dx()) / echelle;
        }
    }

    double hautBarres = zone.height();
    if (lisible) {
        const QFontMetricsF mesures(police, p.device());
        const double hautTexte = std::min(mesures.height(), zone.height() / 2);
        hautBarres = zone.height() - hautTexte;
        p.save();
        p.setFont(police);
        p.setPen(Qt::black);
        p.drawText(QRectF(zone.left(), zone.top() + hautBarres, zone.width(), hautTexte),
                   Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, texte);
        p.restore();
    }

    double x = gauche;
    bool noir = true;
    for (const int largeur : *largeurs) {
        if (noir) p.fillRect(QRectF(x, zone.top(), largeur * module, hautBarres), Qt::black);
        x += largeur * module;
        noir = !noir;
    }
}

} // namespace codebarre
