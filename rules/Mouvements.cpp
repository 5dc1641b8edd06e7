/*
 * Records stock movements on the article table: receptions, exits, new entries and order-line
 * arrivals, each written with its history record. Every movement runs through uniteDeMouvement
 * over the tables it touches, and its body always starts with editeArticleSousVerrou, then the
 * quantity step, then the history step, then any order, label or pair writes. Messages go into a
 * MessagesDifferes that is emptied at the start of each attempt, because the body can be tried
 * again. On a store error or an abort, abandonneMouvement drops the pending changes; inside a
 * caller's unit the error goes back to that caller. The history view's calculated total and its
 * per-group totals are fed here too, and EcritureHistorique keeps them still while a history
 * record is being written.
 */
#include "core/data/TDataModuleBramVale.h"

#include "core/data/TablesBramvale.h"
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

// The label list keeps a small count per line: a count out of range is refused, never cut.
bool nombreEtiquettesValide(int n) {
    // The range is 1 to kMaxEtiquettes inclusive; 0 or a negative count shows the error box and
    // returns false before any table is touched.
    if (n >= 1 && n <= TDataModuleBramVale::kMaxEtiquettes) return true;
    MessageErreur(QStringLiteral("Le nombre d'étiquettes doit être compris entre 1 et %1.")
                      .arg(TDataModuleBramVale::kMaxEtiquettes));
    return false;
}

// Reaching the cap is not a failure: the quantity is set to the cap, this message is queued and
// the movement goes on.
const QString kMaxi =
    QStringLiteral("La quantité actuelle + la quantité rentrée ne peuvent exéder 1 000 000");
// One bound for three checks: the quantity an exit takes, the absolute value of the corrected
// stock the user types, and the stock after an entry.
constexpr double kQuantiteMaxi = 1000000.0;
const QString kSaisieQuantite = QStringLiteral("Erreur de saisie, que des chiffres et séparateur décimal.");
const QString kVerifiezQuantite = QStringLiteral("Vérifiez si la quantité restante est exacte");
const QString kHistoriqueNonEcrit = QStringLiteral("L'historique n'a pas été enregistré");
const QString kCommandeNonEcrite =
    QStringLiteral("Une erreur s'est produite. La commande n'a pas été écrite");
// The step message for the order-line checks and for the label and line writes of an arrival.
const QString kRentree = QStringLiteral("Problème avec la rentrée de la date (ligne 390)");
// After a movement given up whole: the step's own message alone would let the user believe the
// stock moved.
const QString kMouvementAnnule =
    QStringLiteral("Ce mouvement n'a pas été enregistré, le stock est inchangé.");
// A reception of a line that another workstation received in full meanwhile.
const QString kLigneSoldeeAilleurs =
    QStringLiteral("Cette ligne de commande a été soldée ou supprimée sur un autre poste.");

// A value already in ten-thousandths, rounded to the nearest, ties to even; nullopt when it does
// not fit a count.
std::optional<std::int64_t> enDixMilliemes(long double v) {
    // 9.2e18 stays below INT64_MAX (about 9.22e18), so the cast is always defined. nearbyint
    // follows the current rounding mode, which is to nearest with ties to even by default: 12344.5
    // gives 12344 and 12345.5 gives 12346.
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18L) return std::nullopt;
    return static_cast<std::int64_t>(std::nearbyint(v));
}

// The exit quantity typed, or nullopt when it is no quantity an exit can take.
std::optional<double> quantiteSortie(const QString& texte) {
    const auto lu = regional::parseNumber(texte);
    // The text is read with the regional decimal separator. NaN, infinities, negatives and
    // anything over 1 000 000 are refused; 0 is accepted.
    if (!lu || !std::isfinite(*lu) || *lu < 0 || *lu > kQuantiteMaxi) return std::nullopt;
    return *lu;
}

// On while a history record is inserted and posted, off again however that ends.
class DrapeauHistorique {
public:
    // The flag is raised in the constructor and lowered in the destructor, so it is cleared even
    // when an exception leaves the scope. TableHistoriqueBeforeScroll reads it to skip the totals
    // while a record is written.
    explicit DrapeauHistorique(bool& drapeau) : drapeau_(drapeau) { drapeau_ = true; }
    ~DrapeauHistorique() { drapeau_ = false; }
    DrapeauHistorique(const DrapeauHistorique&) = delete;
    DrapeauHistorique& operator=(const DrapeauHistorique&) = delete;

private:
    bool& drapeau_;
};

// After a unit rolled back: the pending changes are dropped and the current records are read
// again, since what the unit had posted is no longer in the files.
void annuleApresRetour(std::initializer_list<Table*> tables) {
    // Each table is handled on its own, so a store error on one does not stop the others. A closed
    // table is skipped, and only a table with a record is read again.
    for (Table* t : tables) {
        try {
            if (!t->isOpen()) continue;
            t->cancel();
            if (!t->isEmpty()) t->refreshRecord();
        } catch (const StoreError&) {
            // A record deleted meanwhile: the handle shows what its view gives next.
        }
    }
}

// Called from the handler of a movement's unit. A store error or an abort gives the movement up
// whole (anything else goes on up): the pending changes are dropped, and the boxes become the
// message of the step that failed, then, when `annonce`, the one saying nothing was recorded with
// the store's reason. Nested, the error goes on to the caller, who owns the unit.
void abandonneMouvement(const std::exception& e, std::initializer_list<Table*> tables,
                        regles::MessagesDifferes& messages, const QString& etape, bool imbrique,
                        bool annonce = true) {
    // The bare `throw;` rethrows the exception being handled, so this function may only be called
    // from inside a catch block. Anything that is neither a StoreError nor an AbortError goes on
    // up untouched.
    const auto* erreur = dynamic_cast<const StoreError*>(&e);
    if (!erreur && !dynamic_cast<const store::AbortError*>(&e)) throw;
    annuleApresRetour(tables);
    // What the step had queued is dropped, so the user sees only the message of the step that
    // failed.
    messages.vide();
    if (!etape.isEmpty()) messages.erreur(etape);
    // Nested, the error goes to the outer unit's owner after the local cleanup, and the owner
    // decides what to announce.
    if (imbrique) throw;
    if (!annonce) return;
    // An abort carries no reason, so only kMouvementAnnule is shown. A StoreError whose message is
    // "X" gives two lines: kMouvementAnnule, then "X".
    const QString raison = erreur ? erreur->message() : QString();
    messages.erreur(raison.isEmpty() ? kMouvementAnnule : kMouvementAnnule + QLatin1Char('\n') + raison);
}

} // namespace

// ---- Steps under the lock ---------------------------------------------------------------------

void TDataModuleBramVale::editeArticleSousVerrou() {
    Table& a = TableArticle;
    // Browse with no record means no article is selected. In insert or edit state the article is
    // taken as it stands.
    if (a.state() == Table::State::Browse && a.isEmpty())
        throw StoreError(StoreError::Kind::NoRecord, QStringLiteral("Aucun article n'est sélectionné."));
    a.edit();
    // Under the lock, so that a movement another program made meanwhile is counted.
    a.refreshRecord();
}

// Adds a reception to the article under the lock and recomputes its weighted price. The article
// must already be in edit, which editeArticleSousVerrou does. Old and new stock values are added
// in ten-thousandths and divided by the new quantity. Example: 10 in stock at 2.0000 (raw 20000)
// gives v0 = 200000; 10 more at 3 give v1 = 300000; the total 500000 over 20 gives raw 25000, that
// is 2.5000. It returns false without posting, leaving the record in edit for the caller to drop,
// and true after the post.
bool TDataModuleBramVale::entreeSousVerrou(double prix, double quantite, regles::MessagesDifferes& messages) {
    Table& a = TableArticle;
    const double q0 = a.field(QStringLiteral("QUANTITE")).asFloat();
    const Money pp0 = a.field(QStringLiteral("PRIX_PONDERE")).asMoney();
    // The old value and the new one, in ten-thousandths.
    const auto v0 = enDixMilliemes(static_cast<long double>(q0) * pp0.raw());
    const auto v1 = enDixMilliemes(static_cast<long double>(prix) * quantite * Money::kScale);
    if (!v1) {
        messages.erreur(QStringLiteral("Problème avec le nouveau prix d'achat (ligne 2323)"));
        return false;
    }
    // The new quantity, capped.
    const double somme = q0 + quantite;
    // A sum of infinity or NaN is refused outright instead of being capped.
    if (!std::isfinite(somme)) {
        messages.erreur(kMaxi);
        return false;
    }
    double q1 = somme;
    // A stock of, say, 999 000 receiving 5 000 is stored as 1 000 000; the message is queued and
    // the entry still posts.
    if (somme >= kQuantiteMaxi) {
        q1 = kQuantiteMaxi;
        messages.erreur(kMaxi);
    }
    a.field(QStringLiteral("QUANTITE")).setAsFloat(q1);
    // The weighted price.
    if (!v0 || (*v0 > 0 && *v1 > INT64_MAX - *v0) || (*v0 < 0 && *v1 < INT64_MIN - *v0)) {
        messages.erreur(QStringLiteral(
            "La moyenne du prix pondéré avec le nouveau prix ne peut exéder de 1 000 000  (ligne 2402)"));
        return false;
    }
    const std::int64_t total = *v0 + *v1;
    long double pp;
    // With a quantity of 0 the total itself is taken, so there is no division by zero. When the
    // total is 0, the price of the received lot alone (v1 / quantity) is used.
    if (total != 0)
        pp = q1 != 0 ? static_cast<long double>(total) / q1 : static_cast<long double>(total);
    else
        pp = quantite != 0 ? static_cast<long double>(*v1) / quantite : static_cast<long double>(*v1);
    // A NaN average is refused here with its own message, before rounding.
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
    // The reception date becomes the presenter's today on every successful entry.
    a.field(QStringLiteral("DATE_RENTREE")).setAsDate(presenter().today());
    a.post();
    return true;
}

// Subtracts the exit from the stock under the lock, lets testCommande decide whether an order
// should be proposed, applies the stock correction from the question asked before the lock, and
// posts. Failures come out as exceptions, and `proposer` is written even when the post then fails.
void TDataModuleBramVale::sortieSousVerrou(double quantite, const ReponseStockNegatif& reponse,
                                           bool& proposer, regles::MessagesDifferes& messages) {
    Table& a = TableArticle;
    auto quantiteChamp = a.field(QStringLiteral("QUANTITE"));
    const double reste = quantiteChamp.asFloat() - quantite;
    quantiteChamp.setAsFloat(reste);
    QString message;
    // testCommande sees the remainder before any correction below, that is, the stock exactly as
    // the exit left it.
    proposer = testCommande(message);
    if (!message.isEmpty()) messages.erreur(message);
    // The question was asked on the stock read before the lock. When another program moved the
    // article in between: a stock now negative that was not asked about stays negative, as when
    // the question is cancelled (asking now would keep the files locked while the user answers);
    // a stock no longer negative keeps the exit as it is, the correction meant for the other
    // stock no longer fitting it.
    if (reste < 0 && reponse.demandee && reponse.quantite) quantiteChamp.setAsFloat(*reponse.quantite);
    a.field(QStringLiteral("DATE_SORTIE")).setAsDate(presenter().today());
    a.post();
}

// Inserts a history record copied from the current article, so it must run after the article step
// has posted, and it carries the new weighted price. In ModeImputationChoisie the imputation comes
// from TableImputation, and stays empty when avecImputation is false. In any other mode it is the
// invoice number of TableDetFactures. Any exception cancels the insert and is rethrown.
void TDataModuleBramVale::historiqueSousVerrou(const QString& mouvement, bool avecImputation, int mode,
                                               double quantite, regles::MessagesDifferes& messages) {
    Table& h = TableHistorique;
    Table& a = TableArticle;
    // The flag covers the whole insert and post, so the scroll hook triggered by them adds nothing
    // to the running totals.
    DrapeauHistorique drapeau(EcritureHistorique);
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
            // A missing invoice number does not stop the record: a placeholder text and a message
            // take its place, and the history is still posted.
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
                messages.erreur(
                    QStringLiteral("Le numéro de facture n'a pu être enregistré dans l'historique"));
            }
        }
        // The imputation is always written, even when empty.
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
    } catch (...) {
        try {
            // A failing cancel is swallowed, so the exception rethrown is the original one.
            h.cancel();
        } catch (const StoreError&) {
        }
        throw;
    }
}

// ---- Operations of one step ---------------------------------------------------------------------

bool TDataModuleBramVale::EntreeArticle(double prix, double quantite) {
    // Returns true on failure. A false from the body (an entry that could not be worked out) and
    // an error of the unit both count as failures; only a StoreError adds its own message.
    regles::MessagesDifferes messages;
    bool echec = false;
    try {
        echec = !uniteDeMouvement({&TableArticle}, [&] {
            messages.vide();
            editeArticleSousVerrou();
            return entreeSousVerrou(prix, quantite, messages);
        });
    } catch (const StoreError& e) {
        messages.erreur(e.message());
        echec = true;
    } catch (const store::AbortError&) {
        echec = true;
    }
    // A failed reception leaves the article in edit mode for the caller to cancel.
    return echec;
}

// Asks, before any lock, for a corrected stock when the exit would make it negative. `demandee` is
// true whenever the question was shown. `quantite` is empty if the user cancelled, holds the typed
// value when it is finite and within ±1 000 000 (negatives allowed), and is 0 with an error box
// otherwise. With no article, or on a read error, nothing is asked.
TDataModuleBramVale::ReponseStockNegatif TDataModuleBramVale::DemandeStockNegatif(double quantite) {
    Table& a = TableArticle;
    ReponseStockNegatif reponse;
    double stock = 0;
    try {
        if (a.state() == Table::State::Browse && a.isEmpty()) return reponse;
        a.refreshRecord(); // the stock as the file holds it now
        stock = a.field(QStringLiteral("QUANTITE")).asFloat();
    } catch (const StoreError&) {
        return reponse; // the exit itself reports what is wrong with the article
    }
    // Written as !(x < 0) so that a NaN remainder also returns without asking.
    if (!(stock - quantite < 0)) return reponse;
    reponse.demandee = true;
    const auto saisie = presenter().inputText(
        QStringLiteral("Information quantité stock actuelle"),
        QStringLiteral("Votre stock est négatif,Voulez-vous le corriger?"), QStringLiteral("0"));
    if (saisie) {
        const auto n = regional::parseNumber(*saisie);
        if (n && std::isfinite(*n) && std::fabs(*n) <= kQuantiteMaxi) {
            reponse.quantite = *n;
        } else {
            MessageErreur(QStringLiteral("Erreur de saisie: La quantité est remise à ZERO"));
            reponse.quantite = 0.0;
        }
    }
    return reponse;
}

// Returns what testCommande decided on success, and true on any store error or abort. In those
// cases the article's pending changes are dropped and, for a store error, only kVerifiezQuantite
// is shown.
bool TDataModuleBramVale::SortieArticle(const QString& quantiteTexte) {
    const auto q = quantiteSortie(quantiteTexte);
    if (!q) {
        MessageErreur(kSaisieQuantite);
        return false;
    }
    ReponseStockNegatif reponse;
    // Inside a caller's unit no question is asked, since the files would stay locked while the
    // user answers. The default response leaves a negative stock as it is.
    if (!store::UnitOfWork::active()) reponse = DemandeStockNegatif(*q);
    regles::MessagesDifferes messages;
    bool proposer = false;
    try {
        uniteDeMouvement({&TableArticle}, [&] {
            messages.vide();
            editeArticleSousVerrou();
            sortieSousVerrou(*q, reponse, proposer, messages);
            return true;
        });
    } catch (const StoreError&) {
        messages.vide();
        annuleApresRetour({&TableArticle});
        messages.erreur(kVerifiezQuantite);
        return true;
    } catch (const store::AbortError&) {
        messages.vide();
        annuleApresRetour({&TableArticle});
        return true;
    }
    return proposer;
}

// Writes a history record in a unit over the history table alone. A store error shows
// kHistoriqueNonEcrit, while an abort passes silently.
void TDataModuleBramVale::EcritHistorique(const QString& mouvement, bool avecImputation, int mode,
                                          double quantite) {
    regles::MessagesDifferes messages;
    try {
        uniteDeMouvement({&TableHistorique}, [&] {
            messages.vide();
            historiqueSousVerrou(mouvement, avecImputation, mode, quantite, messages);
            return true;
        });
    } catch (const StoreError&) {
        messages.erreur(kHistoriqueNonEcrit);
    } catch (const store::AbortError&) {
    }
}

// ---- Whole movements ------------------------------------------------------------------------------

bool TDataModuleBramVale::MouvementSortie(const QString& quantiteTexte, bool avecImputation, int mode,
                                          ControleCommande controle,
                                          const std::optional<ReponseStockNegatif>& reponseDonnee) {
    const auto q = quantiteSortie(quantiteTexte);
    if (!q) {
        MessageErreur(kSaisieQuantite);
        return false;
    }
    // A caller's unit being active decides both whether the question may be asked here and whether
    // an error is rethrown.
    const bool imbrique = store::UnitOfWork::active();
    // Nested, no question can wait for the user: what the caller asked before its unit, if anything.
    const ReponseStockNegatif reponse =
        reponseDonnee ? *reponseDonnee : (imbrique ? ReponseStockNegatif{} : DemandeStockNegatif(*q));
    const bool ligneAuto = controle == ControleSansQuestions;
    std::vector<Table*> tables{&TableArticle, &TableHistorique};
    // TableEnCours joins the unit only when an automatic order line may be written.
    if (ligneAuto) tables.push_back(&TableEnCours);
    bool proposer = false;
    {
        regles::MessagesDifferes messages;
        QString etape;
        try {
            uniteDeMouvement(tables, [&] {
                messages.vide();
                // etape names the step about to run, so abandonneMouvement shows the message of
                // the step that actually failed.
                etape = kVerifiezQuantite;
                editeArticleSousVerrou();
                sortieSousVerrou(*q, reponse, proposer, messages);
                etape = kHistoriqueNonEcrit;
                historiqueSousVerrou(mode == ModeFacture ? QStringLiteral("FSortie")
                                                         : QStringLiteral("Sortie"),
                                     avecImputation, mode, *q, messages);
                // An order line is written only when the movement runs without questions,
                // testCommande proposed an order, and the article's QTE_CMD is not zero.
                if (ligneAuto && proposer && TableArticle.field(QStringLiteral("QTE_CMD")).asFloat() != 0) {
                    etape = kCommandeNonEcrite;
                    commandeAutoSousVerrou(messages);
                }
                return true;
            });
        } catch (const std::exception& e) {
            // TableEnCours is cleaned even when it was not in the unit; annuleApresRetour skips
            // closed tables and swallows store errors.
            abandonneMouvement(e, {&TableArticle, &TableHistorique, &TableEnCours}, messages, etape,
                               imbrique);
            return false;
        }
    }
    // The questions come once the files are free again; nested, the caller asks them after its
    // own commit.
    if (controle == ControleAvecQuestions && proposer && !imbrique) ControleStockSecurite(true);
    return proposer;
}

// Receives a quantity against the selected order line at the article's current purchase price,
// writes the history record, optionally queues labels, then updates or deletes the line. Returns
// ArrivageEnAttente, ArrivageSolde or ArrivageEchoue.
TDataModuleBramVale::ResultatArrivage TDataModuleBramVale::MouvementArrivage(double quantite,
                                                                             bool etiquettesEnListe,
                                                                             int nombreEtiquettes,
                                                                             const QString& recommandation) {
    Table& a = TableArticle;
    Table& c = TableEnCours;
    // The label count is checked before any unit starts, so a bad count locks nothing.
    if (etiquettesEnListe && !nombreEtiquettesValide(nombreEtiquettes)) return ArrivageEchoue;
    const bool imbrique = store::UnitOfWork::active();
    std::vector<Table*> tables{&TableArticle, &TableEnCours, &TableHistorique};
    if (etiquettesEnListe) tables.push_back(&TableListEtiq);
    ResultatArrivage resultat = ArrivageEchoue;
    regles::MessagesDifferes messages;
    QString etape;
    try {
        const bool ecrit = uniteDeMouvement(tables, [&] {
            messages.vide();
            // The line as the file holds it under the lock, and that it is this article's.
            etape = kRentree;
            if (c.state() == Table::State::Browse && c.isEmpty())
                throw StoreError(StoreError::Kind::NoRecord,
                                 QStringLiteral("Aucune ligne de commande n'est sélectionnée."));
            try {
                c.refreshRecord();
            } catch (const StoreError& e) {
                // Only RecordChanged means the line is gone; any other error goes on with the
                // kRentree step message.
                if (e.kind() != StoreError::Kind::RecordChanged) throw;
                // The line is gone: that alone is what the user needs to hear.
                etape.clear();
                throw StoreError(StoreError::Kind::RecordChanged, kLigneSoldeeAilleurs);
            }
            editeArticleSousVerrou();
            const QString code = a.field(QStringLiteral("CODE_ARTICLE")).asString();
            if (c.field(QStringLiteral("Article")).asString() != code)
                throw StoreError(
                    StoreError::Kind::WrongState,
                    QStringLiteral("La ligne de commande n'est pas celle de l'article \"%1\".").arg(code));
            // The reception speaks for itself when it cannot be worked out.
            etape.clear();
            // A false from the entry makes uniteDeMouvement return false; after the unit, the
            // article's pending changes are then dropped.
            if (!entreeSousVerrou(a.field(QStringLiteral("PRIX_ACHAT")).asFloat(), quantite, messages))
                return false;
            etape = kHistoriqueNonEcrit;
            // ModeImputationChoisie with avecImputation false gives an empty imputation for an
            // arrival.
            historiqueSousVerrou(QStringLiteral("Entrée"), false, ModeImputationChoisie, quantite, messages);
            etape = kRentree;
            if (etiquettesEnListe) {
                Table& e = TableListEtiq;
                e.append();
                e.field(QStringLiteral("ARTICLE")).setAsString(code);
                e.field(QStringLiteral("QteEtiq")).setAsInteger(nombreEtiquettes);
                e.field(QStringLiteral("ReCom")).setAsString(recommandation);
                e.post();
            }
            // The line last: deleting it moves the handles that follow the order table.
            const double recu = c.field(QStringLiteral("QteREcu")).asFloat() + quantite;
            // Example: 10 ordered, 4 already received. Receiving 5 gives 9, and the line waits
            // with QteREcu 9. Receiving 6 gives 10, which is not below 10, so the line is deleted
            // as settled; so is any overreceipt.
            if (c.field(QStringLiteral("QteCmd")).asFloat() > recu) {
                c.edit();
                c.field(QStringLiteral("QteREcu")).setAsFloat(recu);
                c.field(QStringLiteral("DateRecu")).setAsDate(presenter().today());
                c.post();
                resultat = ArrivageEnAttente;
            } else {
                c.deleteRecord();
                resultat = ArrivageSolde;
            }
            return true;
        });
        // ecrit is false only when the entry refused the reception.
        if (!ecrit) {
            // The price being typed goes with the reception that failed.
            annuleApresRetour({&TableArticle});
            return ArrivageEchoue;
        }
    } catch (const std::exception& e) {
        abandonneMouvement(e, {&TableArticle, &TableHistorique, &TableListEtiq, &TableEnCours}, messages,
                           etape, imbrique);
        return ArrivageEchoue;
    }
    // The outcome message is queued once the unit has returned without an error.
    messages.info(resultat == ArrivageEnAttente
                      ? QStringLiteral("La commande non soldée est toujours en attente.")
                      : QStringLiteral("La quantité commandée est bien reçue, cette commande est soldée."));
    return resultat;
}

// Queues labels for the current article outside any unit, opening the label table if needed. The
// recommendation is read from the current TableRecommandation record, or left empty. On any
// std::exception an open edit is cancelled and a generic error box is shown.
bool TDataModuleBramVale::AjouteListeEtiq(int n) {
    if (!nombreEtiquettesValide(n)) return false;
    Table& e = TableListEtiq;
    try {
        if (!e.isOpen()) e.open();
        QString recommandation;
        if (TableRecommandation.isOpen() && !TableRecommandation.isEmpty())
            recommandation = TableRecommandation.field(QStringLiteral("Recommandation")).asString();
        const QString code = TableArticle.field(QStringLiteral("CODE_ARTICLE")).asString();
        e.append();
        e.field(QStringLiteral("ARTICLE")).setAsString(code);
        e.field(QStringLiteral("QteEtiq")).setAsInteger(n);
        e.field(QStringLiteral("ReCom")).setAsString(recommandation);
        e.post();
        return true;
    } catch (const std::exception&) {
        if (e.isOpen() && e.isEditing()) e.cancelQuietly();
        MessageErreur(QStringLiteral("Une erreur c'est produite à l'enregistrement de la liste d'étiquettes"));
        return false;
    }
}

// Records a reception typed in the new-entry dialog, with an optional new purchase price and an
// optional article/imputation pair, then a "+Entrée" history record. Returns false when refused or
// rolled back.
bool TDataModuleBramVale::MouvementNouvelleEntree(const QString& prixTexte, double quantite,
                                                  bool articleChoisi, bool imputationChoisie) {
    Table& a = TableArticle;
    Table& p = TableArtImput;
    // Drops the pending changes of the article and of the pair table after a refusal.
    auto annuleSaisies = [&] { annuleApresRetour({&TableArticle, &TableArtImput}); };
    if (!articleChoisi) {
        annuleSaisies();
        MessageErreur(QStringLiteral("Vous n'avez pas fait, le choix d'un article \nL'entrée est annulée."));
        return false;
    }
    const QString code = a.field(QStringLiteral("CODE_ARTICLE")).asString();
    const QString refus = QStringLiteral("Cette nouvelle entrée de l'article: \"") + code +
                          QStringLiteral("\" n'a pas été prise en compte.");
    std::optional<double> prix;
    // A blank price means the entry changes only the quantity and the date. A non-numeric or
    // non-finite price refuses the whole entry, and a valid one is rounded to 4 decimals.
    if (!prixTexte.trimmed().isEmpty()) {
        const auto lu = regional::parseNumber(prixTexte);
        if (!lu || !std::isfinite(*lu)) {
            annuleSaisies();
            MessageErreur(refus);
            return false;
        }
        prix = arrondiDecimales(*lu, 4);
    }
    // The pair the dialog prepared is taken over, so that an attempt made again writes it again.
    std::vector<std::pair<int, QVariant>> paire;
    if (imputationChoisie && p.isEditing()) {
        // Values are kept by field index and calculated fields are left out, since the insert
        // inside the unit writes only stored fields.
        for (int i = 0; i < p.fieldCount(); ++i)
            if (!p.field(i).def().calculated) paire.emplace_back(i, p.field(i).value());
        // The dialog's pending insert is cancelled, so the unit does the insert itself on each
        // attempt.
        p.cancel();
    }
    const bool imbrique = store::UnitOfWork::active();
    std::vector<Table*> tables{&TableArticle, &TableHistorique};
    if (!paire.empty()) tables.push_back(&TableArtImput);
    regles::MessagesDifferes messages;
    QString etape;
    try {
        const bool ecrit = uniteDeMouvement(tables, [&] {
            messages.vide();
            etape = refus;
            editeArticleSousVerrou();
            if (prix) {
                // The new purchase price is the price of the reception.
                a.field(QStringLiteral("PRIX_ACHAT")).setAsFloat(*prix);
                // Cleared because entreeSousVerrou queues its own message when it refuses.
                etape.clear();
                if (!entreeSousVerrou(*prix, quantite, messages)) return false;
            } else {
                // Without a price only the quantity and the date change.
                double q = a.field(QStringLiteral("QUANTITE")).asFloat() + quantite;
                if (!std::isfinite(q)) {
                    messages.erreur(refus);
                    return false;
                }
                if (q >= kQuantiteMaxi) {
                    q = kQuantiteMaxi;
                    messages.erreur(kMaxi);
                }
                a.field(QStringLiteral("QUANTITE")).setAsFloat(q);
                a.field(QStringLiteral("DATE_RENTREE")).setAsDate(presenter().today());
                a.post();
            }
            etape = refus;
            if (!paire.empty()) {
                p.insert();
                for (const auto& [i, v] : paire)
                    p.field(i).setValue(v);
                p.field(QStringLiteral("Article")).setAsString(code);
                try {
                    p.post();
                } catch (const store::AbortError&) {
                    // The pair exists already, which is all that was wanted: the hook dropped it.
                } catch (const StoreError& e) {
                    // A duplicate key means the pair already exists: the insert is cancelled and
                    // the entry goes on. Any other store error fails the movement.
                    if (e.kind() != StoreError::Kind::KeyViolation) throw;
                    p.cancel();
                }
            }
            etape = kHistoriqueNonEcrit;
            historiqueSousVerrou(QStringLiteral("+Entrée"), imputationChoisie, ModeImputationChoisie,
                                 quantite, messages);
            return true;
        });
        if (!ecrit) {
            annuleSaisies();
            return false;
        }
    } catch (const std::exception& e) {
        // When the failing step is `refus`, that message already says the entry was not taken, so
        // the annulment line is not added.
        abandonneMouvement(e, {&TableArticle, &TableArtImput, &TableHistorique}, messages, etape, imbrique,
                           etape != refus);
        return false;
    }
    return true;
}

void TDataModuleBramVale::NouvelleEntree(const QString& prixTexte, double quantite, bool articleChoisi,
                                         bool imputationChoisie) {
    // The success flag is dropped; MouvementNouvelleEntree has already shown what went wrong.
    MouvementNouvelleEntree(prixTexte, quantite, articleChoisi, imputationChoisie);
}

namespace {

// Types 1 to 4 pick the purchase, weighted, standard or before-VAT price. Any other type gives 0,
// which makes every total 0.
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
    // When the product cannot be held as Money, PrixTotal is left as it was.
    if (auto m = Money::fromDouble(static_cast<double>(total)))
        t.field(QStringLiteral("PrixTotal")).setAsMoney(*m);
}

void TDataModuleBramVale::RemiseAZeroTotauxHistorique() {
    TotauxHisto = {};
    // With TotauxArmes false, the next scroll only arms the totals and adds nothing.
    TotauxArmes = false;
    DerniereValeurGroupe = QVariant();
}

// Adds the current history row to the total of its movement kind before the view moves off it.
// Totals start over whenever the value of the sort column changes. The row value is worked in
// ten-thousandths: price 2.5 times quantity 4 gives 100000; on a total of 0 this yields (0 +
// 100000) / 10000 = 10. A value out of int64 range counts as 0.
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
    // With no sort column, or a sort column the table does not have, the totals start over on
    // every row.
    if (!lu || groupe != DerniereValeurGroupe) TotauxHisto = {};
    DerniereValeurGroupe = groupe;
    const QString m = t.field(QStringLiteral("Mouvement")).asString();
    auto ajoute = [&](double& total) {
        total = (static_cast<long double>(total) * 10000.0L + ValeurLigne) / 10000.0L;
    };
    // Only the four movement names are totalled; any other kind adds nothing.
    if (m == QStringLiteral("Entrée"))
        ajoute(TotauxHisto.entree);
    else if (m == QStringLiteral("+Entrée"))
        ajoute(TotauxHisto.plusEntree);
    else if (m == QLatin1String("Sortie"))
        ajoute(TotauxHisto.sortie);
    else if (m == QLatin1String("FSortie"))
        ajoute(TotauxHisto.factureSortie);
}
