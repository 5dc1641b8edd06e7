#include "core/data/TDataModuleBramVale.h"

#include "core/store/UnitOfWork.h"
#include "core/types/Money.h"
#include "rules/MessagesDifferes.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"

#include <cmath>
#include <optional>

using store::StoreError;
using store::Table;

namespace {

const QString kMaxi =
    QStringLiteral("La quantité actuelle + la quantité rentrée ne peuvent exéder 1 000 000");
constexpr double kQuantiteMaxi = 1000000.0;

// A value already in ten-thousandths, rounded to the nearest, ties to even; nullopt when it does
// not fit a count.
std::optional<std::int64_t> enDixMilliemes(long double v) {
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18L) return std::nullopt;
    return static_cast<std::int64_t>(std::nearbyint(v));
}

// How many times a movement tries again when another program kept the files too long.
constexpr int kEssais = 3;

} // namespace

bool TDataModuleBramVale::changeArticle(const std::function<bool()>& travail) {
    if (TableArticle.state() == Table::State::Browse && TableArticle.isEmpty())
        throw StoreError(StoreError::Kind::NoRecord, QStringLiteral("Aucun article n'est sélectionné."));
    // A record the caller is already editing holds changes of its own: it is not tried again,
    // since a second attempt could not tell them from this one's.
    const bool repris = TableArticle.state() == Table::State::Browse;
    for (int essai = 1;; ++essai) {
        try {
            store::UnitOfWork unite;
            unite.lock(TableArticle);
            TableArticle.edit();
            TableArticle.refreshRecord();
            if (!travail()) return false;
            unite.commit();
            return true;
        } catch (const StoreError& e) {
            if (e.kind() != StoreError::Kind::Busy || essai >= kEssais || !repris ||
                store::UnitOfWork::active())
                throw;
            TableArticle.cancel(); // the next attempt starts again from the file
        }
    }
}

bool TDataModuleBramVale::EntreeArticle(double prix, double quantite) {
    Table& a = TableArticle;
    regles::MessagesDifferes messages;
    bool echec = false;
    auto travail = [&]() -> bool {
        const double q0 = a.field(QStringLiteral("QUANTITE")).asFloat();
        const Money pp0 = a.field(QStringLiteral("PRIX_PONDERE")).asMoney();
        // 1. The old value, in ten-thousandths.
        const auto v0 = enDixMilliemes(static_cast<long double>(q0) * pp0.raw());
        // 3. The new value.
        const auto v1 = enDixMilliemes(static_cast<long double>(prix) * quantite * Money::kScale);
        if (!v1) {
            messages.erreur(QStringLiteral("Problème avec le nouveau prix d'achat (ligne 2323)"));
            return false;
        }
        // 4. The new quantity, capped.
        const double somme = q0 + quantite;
        if (!std::isfinite(somme)) {
            messages.erreur(kMaxi);
            return false;
        }
        double q1 = somme;
        if (somme >= kQuantiteMaxi) {
            q1 = kQuantiteMaxi;
            messages.erreur(kMaxi);
        }
        a.field(QStringLiteral("QUANTITE")).setAsFloat(q1);
        // 5. The weighted price.
        if (!v0 || (*v0 > 0 && *v1 > INT64_MAX - *v0) || (*v0 < 0 && *v1 < INT64_MIN - *v0)) {
            messages.erreur(QStringLiteral(
                "La moyenne du prix pondéré avec le nouveau prix ne peut exéder de 1 000 000  (ligne 2402)"));
            return false;
        }
        const std::int64_t total = *v0 + *v1;
        long double pp;
        if (total != 0)
            pp = q1 != 0 ? static_cast<long double>(total) / q1 : static_cast<long double>(total);
        else
            pp = quantite != 0 ? static_cast<long double>(*v1) / quantite : static_cast<long double>(*v1);
        if (std::isnan(pp)) {
            messages.erreur(QStringLiteral("Une valeur est incorrecte, refaites une nouvelle saisie"));
            return false;
        }
        const auto ppRaw = enDixMilliemes(pp);
        if (!ppRaw) {
            messages.erreur(QStringLiteral(
                "La moyenne du prix pondéré avec le nouveau prix ne peut exéder de 1 000 000  (ligne 2402)"));
            return false;
        }
        a.field(QStringLiteral("PRIX_PONDERE")).setAsMoney(Money::fromRaw(*ppRaw));
        // 7.
        a.field(QStringLiteral("DATE_RENTREE")).setAsDate(presenter().today());
        a.post();
        return true;
    };
    try {
        echec = !changeArticle(travail);
    } catch (const StoreError& e) {
        messages.erreur(e.message());
        echec = true;
    } catch (const store::AbortError&) {
        echec = true;
    }
    // A failed reception leaves the article in edit mode for the caller to cancel.
    return echec;
}

void TDataModuleBramVale::NouvelleEntree(const QString& prixTexte, double quantite, bool articleChoisi,
                                         bool imputationChoisie) {
    Table& a = TableArticle;
    auto annule = [&] {
        try {
            a.cancel();
            TableArtImput.cancel();
            // What a rolled-back batch had posted is read again from the file.
            if (!a.isEmpty()) a.refreshRecord();
        } catch (const StoreError&) {
        }
    };
    if (!articleChoisi) {
        annule();
        MessageErreur(QStringLiteral("Vous n'avez pas fait, le choix d'un article \nL'entrée est annulée."));
        return;
    }
    const QString code = a.field(QStringLiteral("CODE_ARTICLE")).asString();
    const QString refus = QStringLiteral("Cette nouvelle entrée de l'article: \"") + code +
                          QStringLiteral("\" n'a pas été prise en compte.");
    regles::MessagesDifferes messages;
    bool ok = false;
    try {
        if (!prixTexte.trimmed().isEmpty()) {
            const auto prix = regional::parseNumber(prixTexte);
            if (!prix || !std::isfinite(*prix)) throw StoreError(StoreError::Kind::InvalidValue, refus);
            const double arrondi = arrondiDecimales(*prix, 4);
            // The new purchase price and the reception land together or not at all.
            bool entreeEchouee = false;
            {
                store::UnitOfWork lot;
                changeArticle([&] {
                    a.field(QStringLiteral("PRIX_ACHAT")).setAsFloat(arrondi);
                    a.post();
                    return true;
                });
                entreeEchouee = EntreeArticle(arrondi, quantite);
                if (!entreeEchouee) lot.commit();
            }
            if (entreeEchouee) {
                annule();
                return;
            }
        } else {
            ok = changeArticle([&] {
                double q = a.field(QStringLiteral("QUANTITE")).asFloat() + quantite;
                if (!std::isfinite(q)) return false;
                if (q >= kQuantiteMaxi) {
                    q = kQuantiteMaxi;
                    messages.erreur(kMaxi);
                }
                a.field(QStringLiteral("QUANTITE")).setAsFloat(q);
                a.field(QStringLiteral("DATE_RENTREE")).setAsDate(presenter().today());
                a.post();
                return true;
            });
            if (!ok) throw StoreError(StoreError::Kind::InvalidValue, refus);
        }
    } catch (const StoreError&) {
        annule();
        messages.erreur(refus);
        return;
    } catch (const store::AbortError&) {
        annule();
        messages.erreur(refus);
        return;
    }
    messages.montre();
    if (imputationChoisie) {
        try {
            TableArtImput.field(QStringLiteral("Article")).setAsString(code);
            TableArtImput.post();
        } catch (const StoreError&) {
            TableArtImput.cancel(); // the pair exists already
        } catch (const store::AbortError&) {
            TableArtImput.cancel();
        }
    }
    EcritHistorique(QStringLiteral("+Entrée"), imputationChoisie, ModeImputationChoisie, quantite);
}

bool TDataModuleBramVale::SortieArticle(const QString& quantiteTexte) {
    Table& a = TableArticle;
    const auto lu = regional::parseNumber(quantiteTexte);
    if (!lu || !std::isfinite(*lu) || *lu < 0 || *lu > kQuantiteMaxi) {
        MessageErreur(QStringLiteral("Erreur de saisie, que des chiffres et séparateur décimal."));
        return false;
    }
    const double q = *lu;
    bool resultat = false;
    // The question about a negative stock is asked with no lock held: the batch is given up,
    // the user answers, and the exit is made again with the answer.
    bool demande = false;
    std::optional<double> correction;
    for (;;) {
        regles::MessagesDifferes messages;
        bool aDemander = false;
        try {
            changeArticle([&] {
                auto quantiteChamp = a.field(QStringLiteral("QUANTITE"));
                const double reste = quantiteChamp.asFloat() - q;
                quantiteChamp.setAsFloat(reste);
                QString message;
                resultat = testCommande(message);
                if (!message.isEmpty()) messages.erreur(message);
                if (reste < 0) {
                    if (!demande) {
                        aDemander = true;
                        return false;
                    }
                    if (correction) quantiteChamp.setAsFloat(*correction);
                }
                a.field(QStringLiteral("DATE_SORTIE")).setAsDate(presenter().today());
                a.post();
                return true;
            });
        } catch (const StoreError&) {
            messages.vide();
            a.cancel();
            MessageErreur(QStringLiteral("Vérifiez si la quantité restante est exacte"));
            return true;
        } catch (const store::AbortError&) {
            messages.vide();
            a.cancel();
            return true;
        }
        if (!aDemander) {
            messages.montre();
            return resultat;
        }
        messages.vide();
        a.cancel();
        demande = true;
        const auto saisie = presenter().inputText(
            QStringLiteral("Information quantité stock actuelle"),
            QStringLiteral("Votre stock est négatif,Voulez-vous le corriger?"), QStringLiteral("0"));
        if (saisie) {
            const auto n = regional::parseNumber(*saisie);
            if (n && std::isfinite(*n) && std::fabs(*n) <= kQuantiteMaxi) {
                correction = *n;
            } else {
                MessageErreur(QStringLiteral("Erreur de saisie: La quantité est remise à ZERO"));
                correction = 0.0;
            }
        }
    }
}

void TDataModuleBramVale::EcritHistorique(const QString& mouvement, bool avecImputation, int mode,
                                          double quantite) {
    Table& h = TableHistorique;
    Table& a = TableArticle;
    EcritureHistorique = true;
    try {
        h.insert();
        auto copie = [&](const char* vers, const char* de) {
            h.field(QString::fromLatin1(vers)).setValue(a.field(QString::fromLatin1(de)).value());
        };
        copie("Code_article", "CODE_ARTICLE");
        copie("Lieu", "LIEU");
        QString imputation;
        if (mode == ModeImputationChoisie) {
            if (avecImputation) imputation = TableImputation.field(QStringLiteral("Imputation")).asString();
        } else {
            bool lu = false;
            try {
                if (TableDetFactures.isOpen() && !TableDetFactures.isEmpty()) {
                    auto numero = TableDetFactures.field(QStringLiteral("NumFacture"));
                    if (!numero.isNull()) {
                        imputation = QString::number(numero.asInteger());
                        lu = true;
                    }
                }
            } catch (const StoreError&) {
                lu = false;
            }
            if (!lu) {
                imputation = QStringLiteral("Erreur numéro facture");
                MessageErreur(
                    QStringLiteral("Le numéro de facture n'a pu être enregistré dans l'historique"));
            }
        }
        h.field(QStringLiteral("Imputation")).setAsString(imputation);
        copie("Famille", "Famille");
        copie("Fournisseur", "FOURNISSEUR");
        h.field(QStringLiteral("Mouvement")).setAsString(mouvement);
        h.field(QStringLiteral("Date_Mouvement")).setAsDate(presenter().today());
        h.field(QStringLiteral("Quantite")).setAsFloat(quantite);
        h.field(QStringLiteral("Prix_Pondere")).setAsMoney(a.field(QStringLiteral("PRIX_PONDERE")).asMoney());
        copie("Joker", "JOKER");
        copie("Designation", "DESIGNATION");
        copie("Reference", "REFERENCE");
        h.field(QStringLiteral("Prix_achat")).setAsMoney(a.field(QStringLiteral("PRIX_ACHAT")).asMoney());
        h.field(QStringLiteral("Prix_standard"))
            .setAsMoney(a.field(QStringLiteral("PRIX_STANDARD")).asMoney());
        h.field(QStringLiteral("Prix_HT")).setAsMoney(a.field(QStringLiteral("PRIX_HT")).asMoney());
        copie("Subdivision", "SUBDIVISION");
        copie("Coefficient", "COEFFICIENT");
        h.post();
    } catch (const StoreError&) {
        MessageErreur(QStringLiteral("L'historique n'a pas été enregistré"));
        try {
            h.cancel();
        } catch (const StoreError&) {
        }
    } catch (const store::AbortError&) {
        h.cancel();
    }
    EcritureHistorique = false;
}

namespace {

double prixHistorique(Table& t, int type) {
    switch (type) {
    case 1:
        return t.field(QStringLiteral("Prix_achat")).asFloat();
    case 2:
        return t.field(QStringLiteral("Prix_Pondere")).asFloat();
    case 3:
        return t.field(QStringLiteral("Prix_standard")).asFloat();
    case 4:
        return t.field(QStringLiteral("Prix_HT")).asFloat();
    default:
        return 0;
    }
}

} // namespace

void TDataModuleBramVale::TableHistoriqueCalcFields(Table& t) {
    const long double total = static_cast<long double>(t.field(QStringLiteral("Quantite")).asFloat()) *
                              prixHistorique(t, TypePrixHistorique);
    if (auto m = Money::fromDouble(static_cast<double>(total)))
        t.field(QStringLiteral("PrixTotal")).setAsMoney(*m);
}

void TDataModuleBramVale::RemiseAZeroTotauxHistorique() {
    TotauxHisto = {};
    TotauxArmes = false;
    DerniereValeurGroupe = QVariant();
}

void TDataModuleBramVale::TableHistoriqueBeforeScroll(Table& t) {
    if (EcritureHistorique) return;
    if (!TotauxArmes) {
        TotauxArmes = true;
        return;
    }
    if (t.isEmpty()) return;
    const long double v = static_cast<long double>(prixHistorique(t, TypePrixHistorique)) *
                          t.field(QStringLiteral("Quantite")).asFloat() * 10000.0L;
    ValeurLigne =
        std::isfinite(v) && std::fabs(v) < 9.2e18L ? static_cast<std::int64_t>(std::nearbyint(v)) : 0;
    QVariant groupe;
    bool lu = false;
    if (!ColonneTriHistorique.isEmpty()) {
        if (auto f = t.findField(ColonneTriHistorique)) {
            groupe = f->value();
            lu = true;
        }
    }
    if (!lu || groupe != DerniereValeurGroupe) TotauxHisto = {};
    DerniereValeurGroupe = groupe;
    const QString m = t.field(QStringLiteral("Mouvement")).asString();
    auto ajoute = [&](double& total) {
        total = (static_cast<long double>(total) * 10000.0L + ValeurLigne) / 10000.0L;
    };
    if (m == QStringLiteral("Entrée"))
        ajoute(TotauxHisto.entree);
    else if (m == QStringLiteral("+Entrée"))
        ajoute(TotauxHisto.plusEntree);
    else if (m == QLatin1String("Sortie"))
        ajoute(TotauxHisto.sortie);
    else if (m == QLatin1String("FSortie"))
        ajoute(TotauxHisto.factureSortie);
}
