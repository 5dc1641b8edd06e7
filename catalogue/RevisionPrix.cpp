#include "catalogue/RevisionPrix.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/store/Table.h"
#include "core/store/UnitOfWork.h"
#include "shared/Regional.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

using store::StoreError;
using store::Table;

namespace revision {
namespace {

// How many times the revision is tried when another program kept the article file too long, as
// a movement is.
constexpr int kEssais = 3;

const QString kZero = QStringLiteral("La valeur zéro n'est pas admise");
const QString kNegatif = QStringLiteral("La valeur négative n'est pas admise");
const QString kAucunPrix = QStringLiteral("Aucun prix n'a été modifié.");
const QString kEnSaisie =
    QStringLiteral(
        "Un article est en cours de saisie : enregistrez-le ou annulez-le avant de modifier les prix.\n") +
    kAucunPrix;

QString pasUnNombre(const QString& texte) {
    return QStringLiteral("'%1' n'est pas une valeur en virgule flottante correcte").arg(texte);
}

// The rule's failure, then that nothing changed and why.
QString echec(Regle r, const QString& article, const QString& raison) {
    QString texte = messageProbleme(r) + QLatin1Char('\n') + kAucunPrix;
    if (!raison.isEmpty())
        texte += QLatin1Char('\n') +
                 (article.isEmpty() ? raison : QStringLiteral("Article \"%1\" : %2").arg(article, raison));
    return texte;
}

Money pourcentage(double p, Money montant) {
    return Money::fromDoubleChecked(PourcentageTaxe(p, montant.toDouble()));
}

// Below or at zero a price becomes 0.
Money auMoinsZero(Money m) {
    return m > Money() ? m : Money();
}

} // namespace

QString messageProbleme(Regle r) {
    return QStringLiteral("Problème %1 lors de la modification du prix").arg(static_cast<int>(r));
}

Saisie lisSaisie(Regle regle, bool plus, const QString& pourcentageTexte, const QString& montantTexte) {
    Saisie s;
    Consigne c;
    c.regle = regle;
    c.plus = plus;
    switch (regle) {
    case Regle::PrixAchat:
        break;
    case Regle::AchatPlusPourcentage:
    case Regle::StandardPlusPourcentage: {
        const auto p = regional::parseNumber(pourcentageTexte);
        if (!p || !std::isfinite(*p)) {
            s.erreur = pasUnNombre(pourcentageTexte);
            return s;
        }
        if (*p == 0) {
            s.erreur = kZero;
            return s;
        }
        if (*p < 0) {
            s.erreur = kNegatif;
            return s;
        }
        c.pourcentage = *p;
        break;
    }
    case Regle::StandardPlusMontant: {
        const auto v = regional::parseNumber(montantTexte);
        const auto m = v ? Money::fromDouble(*v) : std::nullopt;
        if (!m) {
            s.erreur = pasUnNombre(montantTexte);
            return s;
        }
        if (*m < Money()) {
            s.erreur = kNegatif;
            return s;
        }
        c.montant = *m;
        break;
    }
    }
    s.consigne = c;
    return s;
}

Money nouveauPrix(const Consigne& c, Money prixAchat, Money prixStandard) {
    switch (c.regle) {
    case Regle::PrixAchat:
        return prixAchat;
    case Regle::AchatPlusPourcentage:
    case Regle::StandardPlusPourcentage: {
        const Money base = c.regle == Regle::AchatPlusPourcentage ? prixAchat : prixStandard;
        const Money part = pourcentage(c.pourcentage, base);
        return c.plus ? base + part : auMoinsZero(base - part);
    }
    case Regle::StandardPlusMontant:
        return auMoinsZero(c.plus ? prixStandard + c.montant : prixStandard - c.montant);
    }
    return prixStandard;
}

Bilan revise(TDataModuleBramVale& data, const Consigne& c, const Progression& progression) {
    Table& vue = data.TableArticle;
    Bilan bilan;
    if (!vue.isOpen()) {
        bilan.erreur = echec(c.regle, QString(), QStringLiteral("La table des articles n'est pas ouverte."));
        return bilan;
    }
    if (vue.state() != Table::State::Browse) {
        bilan.erreur = kEnSaisie;
        return bilan;
    }

    // The articles the table shows now, as the window's filter, range and link make it: their
    // record numbers, which stay the same whatever the revision changes in their order.
    std::vector<Table::Bookmark> voulus;
    try {
        vue.refresh();
        const int n = vue.recordCount();
        voulus.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            voulus.push_back(vue.bookmarkAt(i));
    } catch (const StoreError& e) {
        bilan.erreur = echec(c.regle, QString(), e.message());
        return bilan;
    }
    std::sort(voulus.begin(), voulus.end());
    if (voulus.empty()) {
        bilan.reussi = true;
        return bilan;
    }

    // A handle of its own, in key order: the window's view stays where it is, and a price that
    // is part of the view's order or filter cannot make the walk skip or revisit an article.
    // Posting goes through the data module's record rule, as a post on the shared table does.
    Table articles(*tables::byHandle(QStringLiteral("TableArticle")));
    articles.setFolder(vue.folder());
    articles.setFileName(vue.fileName());
    articles.beforePost = vue.beforePost;

    QString article;
    for (int essai = 1;; ++essai) {
        const bool reprise = !store::UnitOfWork::active();
        article.clear();
        try {
            articles.open();
            store::UnitOfWork unite;
            unite.lock(articles);
            // Read under the lock: nobody else writes the file until the commit.
            articles.refresh();
            // The rule run on each post looks up the first VAT rate: with the rates read once
            // here, that look-up costs no query per article, which keeps the lock short.
            if (data.TableTva.isOpen() && data.TableTva.state() == Table::State::Browse)
                data.TableTva.refresh();
            std::vector<int> positions;
            const int n = articles.recordCount();
            for (int p = 0; p < n; ++p)
                if (std::binary_search(voulus.begin(), voulus.end(), articles.bookmarkAt(p)))
                    positions.push_back(p);
            const int total = static_cast<int>(positions.size());
            if (progression) progression(0, total);
            store::Field code = articles.field(QStringLiteral("CODE_ARTICLE"));
            store::Field achat = articles.field(QStringLiteral("PRIX_ACHAT"));
            store::Field standard = articles.field(QStringLiteral("PRIX_STANDARD"));
            int fait = 0;
            for (int p : positions) {
                articles.setRecNo(p + 1);
                article = code.asString();
                articles.edit();
                standard.setAsMoney(nouveauPrix(c, achat.asMoney(), standard.asMoney()));
                articles.post();
                ++fait;
                if (progression) progression(fait, total);
            }
            unite.commit();
            bilan.reussi = true;
            bilan.revises = fait;
            break;
        } catch (const StoreError& e) {
            articles.cancelQuietly();
            if (reprise && e.kind() == StoreError::Kind::Busy && essai < kEssais) continue;
            bilan.erreur = echec(c.regle, article, e.message());
            break;
        } catch (const store::AbortError&) {
            articles.cancelQuietly();
            bilan.erreur = echec(c.regle, article, QString());
            break;
        } catch (const std::exception&) {
            articles.cancelQuietly();
            bilan.erreur =
                echec(c.regle, article, QStringLiteral("le nouveau prix ne peut pas être calculé."));
            break;
        }
    }
    articles.close();
    // The window shows what the file holds now: every new price, or every old one.
    try {
        vue.refresh();
    } catch (const StoreError&) {
    }
    return bilan;
}

} // namespace revision
