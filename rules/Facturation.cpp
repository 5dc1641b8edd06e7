#include "rules/Facturation.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/store/UnitOfWork.h"
#include "core/types/KeyFilters.h"
#include "core/types/Money.h"
#include "core/types/NumberFormat.h"
#include "rules/MessagesDifferes.h"
#include "rules/Relecture.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using store::StoreError;
using store::Table;

namespace regles {

namespace {

const QString kNumFacture = QStringLiteral("NumFacture");
const QString kCodeArticle = QStringLiteral("CODE_ARTICLE");
const QString kQuantite = QStringLiteral("QUANTITE");
// The largest quantity an exit takes, as the exit rule reads it.
constexpr double kQuantiteMaxi = 1000000.0;

// A store error or an abort is a failure of the unit; anything else goes on up.
QString raisonEchec(const std::exception& e) {
    if (const auto* erreur = dynamic_cast<const StoreError*>(&e)) return erreur->message();
    if (dynamic_cast<const store::AbortError*>(&e)) return {};
    throw;
}

QString avecRaison(const QString& message, const QString& raison) {
    return raison.isEmpty() ? message : message + QLatin1Char('\n') + raison;
}

// A handle of its own on one table of the data folder, read-only, so the shared one keeps its
// link, order and place.
std::unique_ptr<Table> lecteur(const Table& partage, const char* handle, const QString& index) {
    auto t = std::make_unique<Table>(*tables::byHandle(QString::fromLatin1(handle)));
    t->setFolder(partage.folder());
    t->setAccess(Table::Access::ReadOnly);
    t->open();
    t->setIndexName(index);
    return t;
}

} // namespace

std::optional<int> NumeroFactureSaisi(const QString& reponse) {
    bool ok = false;
    const qlonglong n = reponse.trimmed().toLongLong(&ok);
    if (!ok || n <= 0 || n >= std::numeric_limits<qint32>::max()) return std::nullopt;
    return static_cast<int>(n);
}

int PlusGrandNumeroFacture(TDataModuleBramVale& data) {
    try {
        auto t = lecteur(data.TableFactures, "TableFactures", QStringLiteral("idNumFacture"));
        if (t->isEmpty()) return 0;
        t->last();
        const qint64 n = t->field(kNumFacture).asInteger();
        return n > 0 && n < std::numeric_limits<qint32>::max() ? static_cast<int>(n) : 0;
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        return 0;
    }
}

ResultatNouvelleFacture CreeFacture(TDataModuleBramVale& data, int numero) {
    Table& c = data.TableClients;
    Table& f = data.TableFactures;
    try {
        if (!c.isOpen() || c.isEmpty()) return ResultatNouvelleFacture::Echec;
        const QString nom = c.field(QStringLiteral("NOM")).asString();
        const QString code = c.field(QStringLiteral("CODE")).asString();
        data.uniteDeMouvement({&f}, [&] {
            f.insert();
            f.field(kNumFacture).setAsInteger(numero);
            f.field(QStringLiteral("Client")).setAsString(nom);
            f.field(QStringLiteral("CodeClient")).setAsString(code);
            f.field(QStringLiteral("DateEmission")).setAsDate(presenter().today());
            f.field(QStringLiteral("ModePayement")).setAsString(kImpayees);
            f.post();
            return true;
        });
        return ResultatNouvelleFacture::Creee;
    } catch (const StoreError& e) {
        relit({&f});
        if (e.kind() == StoreError::Kind::KeyViolation) return ResultatNouvelleFacture::NumeroExistant;
        MessageErreur(e.message());
    } catch (const store::AbortError&) {
        relit({&f});
    }
    return ResultatNouvelleFacture::Echec;
}

bool AjouteLigneFacture(TDataModuleBramVale& data, const QString& quantiteTexte, const QString& prixTexte) {
    Table& a = data.TableArticle;
    Table& h = data.TableHistorique;
    Table& d = data.TableDetFactures;
    Table& f = data.TableFactures;

    // What the exit rule would refuse is refused here, before anything is written: nested in this
    // unit it could not stop the line from landing without its exit.
    const auto q = regional::parseNumber(quantiteTexte);
    if (!q || !std::isfinite(*q) || *q < 0 || *q > kQuantiteMaxi) {
        MessageErreur(keyfilters::kMessageChiffres);
        return false;
    }
    // A price typed is the price billed: one that cannot be read is refused rather than replaced
    // by the article's.
    std::optional<Money> prixSaisi;
    if (!prixTexte.trimmed().isEmpty()) {
        const auto p = numberformat::parseTyped(prixTexte);
        if (p) prixSaisi = Money::fromDouble(*p);
        if (!prixSaisi) {
            MessageErreur(keyfilters::kMessageChiffres);
            return false;
        }
    }

    QString code, designation;
    double tva = 0;
    Money prix;
    qint64 numero = 0;
    try {
        if (!f.isOpen() || f.isEmpty() || !a.isOpen() || a.isEmpty() || a.isEditing())
            throw StoreError(StoreError::Kind::NoRecord, QString());
        numero = f.field(kNumFacture).asInteger();
        code = a.field(kCodeArticle).asString();
        designation = a.field(QStringLiteral("DESIGNATION")).asString();
        tva = a.field(QStringLiteral("TVA")).asFloat();
        prix = prixSaisi ? *prixSaisi : a.field(QStringLiteral("PRIX_HT")).asMoney();
    } catch (const StoreError&) {
        MessageErreur(kErreurChoixArticle);
        return false;
    }

    // Asked before the unit: no question while the files are locked.
    const TDataModuleBramVale::ReponseStockNegatif reponse = data.DemandeStockNegatif(*q);

    bool proposer = false;
    {
        // The boxes of the exit come once the unit has ended.
        MessagesDifferes messages;
        try {
            data.uniteDeMouvement({&a, &h, &d}, [&] {
                messages.vide();
                d.append();
                d.field(kNumFacture).setAsInteger(numero);
                d.field(QStringLiteral("Reference")).setAsString(code);
                d.field(QStringLiteral("Designation")).setAsString(designation);
                d.field(QStringLiteral("Qte")).setAsFloat(*q);
                d.field(QStringLiteral("Tva")).setAsFloat(tva);
                d.field(QStringLiteral("PrixHT")).setAsMoney(prix);
                d.post();
                // The history record takes the invoice number from the line just posted.
                proposer = data.MouvementSortie(quantiteTexte, false, TDataModuleBramVale::ModeFacture,
                                                TDataModuleBramVale::ControleAvecQuestions, reponse);
                return true;
            });
        } catch (const std::exception& e) {
            const QString raison = raisonEchec(e);
            relit({&d, &a, &h});
            data.ChercheArticle(code);
            // The step that failed said what it was; then what it means for the user.
            messages.erreur(avecRaison(kErreurChoixArticle, raison));
            return false;
        }
    }
    // Once the files are free again.
    if (proposer) data.ControleStockSecurite(true);
    return true;
}

bool SupprimeLigneFacture(TDataModuleBramVale& data, bool remettreEnStock) {
    Table& a = data.TableArticle;
    Table& d = data.TableDetFactures;
    if (!d.isOpen() || d.isEmpty()) return false;
    QString code;
    Table::Bookmark ligne = 0;
    try {
        d.checkBrowseMode();
        code = d.field(QStringLiteral("Reference")).asString();
        ligne = d.bookmark();
    } catch (const StoreError& e) {
        MessageErreur(avecRaison(e.message(), kLigneNonEffacee));
        return false;
    }
    std::vector<Table*> tables{&d};
    if (remettreEnStock) tables.push_back(&a);
    bool introuvable = false;
    try {
        const bool fait = data.uniteDeMouvement(tables, [&] {
            introuvable = false;
            // The line as the file holds it under the lock.
            if (!d.bookmarkValid(ligne))
                throw StoreError(StoreError::Kind::RecordChanged,
                                 QStringLiteral("Cette ligne a été effacée sur un autre poste."));
            d.gotoBookmark(ligne);
            d.refreshRecord();
            code = d.field(QStringLiteral("Reference")).asString();
            if (remettreEnStock) {
                const double quantite = d.field(QStringLiteral("Qte")).asFloat();
                if (!a.isOpen() || !a.locate(kCodeArticle, {code})) {
                    introuvable = true;
                    return false;
                }
                a.edit();
                // Under the lock, so that a movement another program made meanwhile is counted.
                a.refreshRecord();
                a.field(kQuantite).setAsFloat(a.field(kQuantite).asFloat() + quantite);
                a.post();
            }
            d.deleteRecord();
            return true;
        });
        if (!fait) {
            relit({&d, &a});
            if (introuvable)
                MessageErreur(QStringLiteral("le code article \"") + code +
                              QStringLiteral("\" n'a pas été trouvé pour la remise à jour de la quantité\n") +
                              kLigneNonEffacee);
            return false;
        }
    } catch (const std::exception& e) {
        const QString raison = raisonEchec(e);
        relit({&d, &a});
        MessageErreur(raison.isEmpty() ? kLigneNonEffacee : raison + QLatin1Char('\n') + kLigneNonEffacee);
        return false;
    }
    if (remettreEnStock) {
        const QString info = InfoCommandeEnCours(data, code);
        if (!info.isEmpty()) MessageInfo(info);
    }
    return true;
}

bool SupprimeFacture(TDataModuleBramVale& data) {
    Table& f = data.TableFactures;
    Table& d = data.TableDetFactures;
    if (!f.isOpen() || f.isEmpty()) return false;
    QString etape = kDetailsNonEffaces;
    try {
        f.checkBrowseMode();
        d.checkBrowseMode();
        // Without its link the view of the lines would be every line of every invoice.
        if (d.master() != &f)
            throw StoreError(StoreError::Kind::WrongState,
                             QStringLiteral("Les lignes ne suivent pas la facture en cours."));
        data.uniteDeMouvement({&f, &d}, [&] {
            etape = kDetailsNonEffaces;
            // The invoice as the file holds it under the lock; its lines are those the file holds.
            f.refreshRecord();
            d.deleteView();
            etape = kFactureNonEffacee;
            f.deleteRecord();
            return true;
        });
    } catch (const std::exception& e) {
        const QString raison = raisonEchec(e);
        relit({&f, &d});
        MessageErreur(avecRaison(etape, raison));
        return false;
    }
    return true;
}

QString InfoCommandeEnCours(TDataModuleBramVale& data, const QString& code) {
    try {
        auto c = lecteur(data.TableEnCours, "TableEnCours", QStringLiteral("CmdArticle"));
        if (!c->findKey({code})) return {};
        const double commandee = c->field(QStringLiteral("QteCmd")).asFloat();
        const double recue = c->field(QStringLiteral("QteREcu")).asFloat();
        return QStringLiteral("Une commande est en cours sur l'article: \"") + code + QStringLiteral("\"\n") +
               QStringLiteral("Quantité:") + numberformat::general(commandee) +
               QStringLiteral("   Qté Reçue:") + numberformat::general(recue) +
               QStringLiteral("   reste à recevoir:") + numberformat::general(commandee - recue) +
               QLatin1Char('\n') + QStringLiteral("du fournisseur: \"") +
               c->field(QStringLiteral("Fournisseur")).asString() + QLatin1Char('"');
    } catch (const StoreError&) {
        return {};
    }
}

} // namespace regles
