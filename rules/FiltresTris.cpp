// The views the windows set up on the shared handles: ranges by article column with the indexes
// they need, sorts by column, the master/detail links, the article-imputation pairs and a few
// look-ups. Every failure is reported here and leaves the table open and usable; a pair written
// inside a caller's unit of work leaves its failure to the caller.
#include "core/data/TDataModuleBramVale.h"

#include "core/data/TablesBramvale.h"
#include "core/store/UnitOfWork.h"
#include "shared/Presenter.h"

#include <functional>

using store::AbortError;
using store::StoreError;
using store::Table;

namespace {

const QString kOui = QStringLiteral("Oui");
const QString kNon = QStringLiteral("Non");
const QString kIndexPaire = QStringLiteral("IdxArtImput");
const QString kIndexPairesArticle = QStringLiteral("Article");
const QString kIndexPairesImputation = QStringLiteral("Imputation");

const tables::ColonneArticle* colonneArticle(int numero) {
    for (const auto& c : tables::colonnesArticle())
        if (c.numero == numero) return &c;
    return nullptr;
}

QString libelleColonne(int numero) {
    const auto* c = colonneArticle(numero);
    return c ? c->libelle : QString();
}

using Suspension = store::ControlsDisabled;

// The table in the order of the index of that name, made first when the file lacks it. Making an
// index is an ordinary write that other programs wait for a moment; when one of them keeps the
// file longer, the order is taken from the fields themselves: the same records in the same order,
// only without the index's speed until the next time.
void ordreIndex(Table& t, const QString& nom, const QString& champs) {
    if (!t.hasIndex(nom)) {
        try {
            t.addIndex(nom, champs);
        } catch (const StoreError& e) {
            if (e.kind() != StoreError::Kind::Busy) throw;
            t.setIndexFieldNames(champs);
            return;
        }
    }
    t.setIndexName(nom);
}

// After a failure that concerned an index: key order, shared use, open.
void retourOrdreCle(Table& t) {
    try {
        t.openShared();
        t.setIndexName(QString());
    } catch (const StoreError&) {
    }
}

// The article table ordered by a column's index, made on demand for columns past the
// permanent ones. False, with the message shown and key order back, when that fails.
bool indexColonne(TDataModuleBramVale& dm, int numero) {
    Table& t = dm.TableArticle;
    Suspension s(t);
    const auto* c = colonneArticle(numero);
    try {
        if (!c)
            throw StoreError(StoreError::Kind::UnknownIndex,
                             QStringLiteral("Colonne %1 inconnue").arg(numero));
        t.openShared();
        if (numero > tables::kIndexArticlePermanents)
            ordreIndex(t, c->index, c->champ);
        else
            t.setIndexName(c->index);
        return true;
    } catch (const StoreError&) {
        MessageErreur(QStringLiteral("Probléme avec le filtre du champ: ") + libelleColonne(numero));
        retourOrdreCle(t);
        return false;
    }
}

// A range on an article column: the column's order, then the range set by poseIntervalle.
void filtreColonne(TDataModuleBramVale& dm, int numero, const std::function<void(Table&)>& poseIntervalle) {
    Table& t = dm.TableArticle;
    Suspension s(t);
    if (!indexColonne(dm, numero)) return;
    try {
        poseIntervalle(t);
    } catch (const StoreError&) {
        MessageErreur(QStringLiteral("Probléme avec le filtre ") + libelleColonne(numero));
        try {
            t.cancelRange();
        } catch (const StoreError&) {
        }
    }
}

// A table sorted by one of its fields through an index named after it, made when missing.
bool trieParChamp(Table& t, const QString& champ) {
    Suspension s(t);
    try {
        t.openShared();
        ordreIndex(t, champ, champ);
        return true;
    } catch (const StoreError&) {
        MessageErreur(QStringLiteral("Probléme avec le tri de la colonne : ") + champ);
        retourOrdreCle(t);
        return false;
    }
}

// The detail follows the master's current record on the leading fields of the given index.
void lie(Table& detail, const QString& index, Table& maitre, const QString& champsMaitre) {
    try {
        detail.setIndexName(index);
        detail.setMasterLink(&maitre, champsMaitre);
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void delie(Table& detail, const Table& maitre) {
    if (detail.master() != &maitre) return;
    try {
        detail.clearMasterLink();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

} // namespace

// ---- Article views and column indexes -----------------------------------------------------

void TDataModuleBramVale::VueArticleSimple() {
    Table& t = TableArticle;
    try {
        t.openShared();
        t.setFiltered(false);
        t.cancelRange();
        t.setIndexName(QString());
        t.refresh();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TDataModuleBramVale::IndexChampArticle(int colonne) {
    indexColonne(*this, colonne);
}

void TDataModuleBramVale::FiltreTexteArticle(const QString& premier, const QString& dernier, int colonne) {
    // "..." leaves that side of the range open.
    const QString ouvert = QStringLiteral("...");
    filtreColonne(*this, colonne, [&](Table& t) {
        QVariantList debut, fin;
        if (premier != ouvert) debut << premier;
        if (dernier != ouvert) fin << dernier;
        t.setRange(debut, fin);
    });
}

void TDataModuleBramVale::FiltreCaseArticle(bool coche, int colonne) {
    // Yes/no fields hold the texts "True" and "False"; an empty one is in neither range.
    const QString vrai = QStringLiteral("True");
    const QString faux = QStringLiteral("False");
    filtreColonne(*this, colonne, [&](Table& t) {
        if (coche)
            t.setRange({vrai}, {vrai});
        else
            t.setRange({faux}, {vrai}, false, true);
    });
}

void TDataModuleBramVale::FiltreDateArticle(int colonne) {
    if (NonDate) {
        // Records without a date are found by the filter, not by a range: the column's index
        // is not needed, so it is not made.
        Suspension s(TableArticle);
        VueArticleSimple();
        QString expression;
        switch (colonne) {
        case 14:
            expression = QStringLiteral("Date_sortie = null");
            break;
        case 15:
            expression = QStringLiteral("Date_rentree = null");
            break;
        case 21:
            expression = QStringLiteral("Date_inventaire = null");
            break;
        default:
            MessageErreur(QStringLiteral("Problème logiciel, avec le filtre (ligne 1207)"));
            return;
        }
        try {
            TableArticle.setFilter(expression);
            TableArticle.setFiltered(true);
        } catch (const StoreError&) {
            MessageErreur(QStringLiteral("Probléme avec le filtre ") + libelleColonne(colonne));
            try {
                TableArticle.setFiltered(false);
            } catch (const StoreError&) {
            }
        }
        return;
    }
    filtreColonne(*this, colonne, [&](Table& t) { t.setRange({DateDebut}, {DateFin}); });
}

void TDataModuleBramVale::FiltreNombreArticle(int colonne, double premier, double dernier) {
    filtreColonne(*this, colonne, [&](Table& t) {
        // The window gives the far ends of the floating-point type for an untouched bound. Money
        // holds less: a bound beyond every amount leaves that side open, one beyond every amount
        // on the other side keeps the range empty.
        QVariantList debut{premier}, fin{dernier};
        const auto* c = colonneArticle(colonne);
        if (c && t.field(c->champ).type() == store::FieldType::Currency) {
            constexpr double kMontantMax = 9.2e14;
            if (premier <= -kMontantMax)
                debut.clear();
            else if (premier > kMontantMax)
                debut = {kMontantMax};
            if (dernier >= kMontantMax)
                fin.clear();
            else if (dernier < -kMontantMax)
                fin = {-kMontantMax};
        }
        t.setRange(debut, fin);
    });
}

// The extra indexes are not deleted: building one again on a long table holds the file from the
// other programs for the whole build, while keeping it costs little. The table goes back to its
// key order.
void TDataModuleBramVale::SupprimeIndexArticle() {
    Table& t = TableArticle;
    Suspension s(t);
    retourOrdreCle(t);
}

void TDataModuleBramVale::TriArticle(const QString& champ) {
    Suspension s(TableArticle);
    SupprimeIndexArticle();
    trieParChamp(TableArticle, champ);
}

void TDataModuleBramVale::TriFournisseur(const QString& champ) {
    trieParChamp(TableFournisseur, champ);
}

void TDataModuleBramVale::TriClient(const QString& champ) {
    trieParChamp(TableClients, champ);
}

// As for the articles, the sort indexes stay in the file for the next sort.
void TDataModuleBramVale::SupprimeIndexHistorique() {
    Table& t = TableHistorique;
    Suspension s(t);
    retourOrdreCle(t);
    ColonneTriHistorique.clear();
}

void TDataModuleBramVale::TriHistorique(const QString& champ) {
    Suspension s(TableHistorique);
    SupprimeIndexHistorique();
    if (trieParChamp(TableHistorique, champ))
        ColonneTriHistorique = champ;
    else
        ColonneTriHistorique.clear();
}

// ---- Article-imputation pairs -----------------------------------------------------------------

void TDataModuleBramVale::IndexArtImput(const QString& nomIndex) {
    try {
        TableArtImput.setIndexName(nomIndex);
    } catch (const StoreError&) {
        MessageErreur(QStringLiteral("Probléme avec l'index ") +
                      (nomIndex.isEmpty() ? QStringLiteral("primaire") : nomIndex) +
                      QStringLiteral(" de la table ArtImput"));
        retourOrdreCle(TableArtImput);
    }
}

bool TDataModuleBramVale::PaireArtImputExiste(const QString& code, const QString& imputation) {
    // The key order is the pair's own index, so a refused order still finds the pair.
    IndexArtImput(kIndexPaire);
    bool existe = false;
    try {
        existe = TableArtImput.findKey({code, imputation});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    IndexArtImput(IndexArtImputFenetre);
    return existe;
}

void TDataModuleBramVale::LienArticleImputation(bool parDefaut) {
    QString code, imputation;
    try {
        code = TableArticle.field(QStringLiteral("CODE_ARTICLE")).asString();
        imputation = parDefaut ? TableArticle.field(QStringLiteral("IMPUTATION")).asString()
                               : TableImputation.field(QStringLiteral("Imputation")).asString();
    } catch (const StoreError& e) {
        // Nested in a caller's unit of work: the caller gives the whole unit up and says why.
        if (store::UnitOfWork::active()) throw;
        MessageErreur(e.message());
        return;
    }
    TableArtImput.cancelQuietly();
    if (PaireArtImputExiste(code, imputation)) return;
    try {
        TableArtImput.insert();
        TableArtImput.field(QStringLiteral("Article")).setAsString(code);
        TableArtImput.field(QStringLiteral("Imputation")).setAsString(imputation);
        TableArtImput.field(QStringLiteral("ParDefaut")).setAsString(parDefaut ? kOui : kNon);
        TableArtImput.post();
    } catch (const AbortError&) {
        // A pair stored meanwhile: the post-error hook dropped this one.
    } catch (const StoreError& e) {
        TableArtImput.cancelQuietly();
        if (store::UnitOfWork::active()) throw;
        MessageErreur(e.message());
    }
}

void TDataModuleBramVale::DefinitImputationParDefaut(bool sansDefaut) {
    Table& p = TableArtImput;
    Suspension s(p);
    QString code, imputation;
    try {
        code = TableArticle.field(QStringLiteral("CODE_ARTICLE")).asString();
        imputation = TableArticle.field(QStringLiteral("IMPUTATION")).asString();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        return;
    }

    // 1. The old default pair and the new one go; the new one comes back below as default.
    IndexArtImput(kIndexPaire);
    const auto efface = [&](const QString& c, const QString& i) {
        try {
            if (p.findKey({c, i})) p.deleteRecord();
        } catch (const StoreError&) {
            p.cancelQuietly();
            MessageErreur(QStringLiteral("l'enregistrement, n'a pu être effacé"));
        }
    };
    if (!AncienCodeParDefaut.isEmpty()) efface(AncienCodeParDefaut, AncienneImputationParDefaut);
    efface(code, imputation);

    // 2. Every pair left of the previous code is no longer the default one.
    IndexArtImput(kIndexPairesArticle);
    if (!AncienCodeParDefaut.isEmpty()) {
        try {
            p.setRange({AncienCodeParDefaut}, {AncienCodeParDefaut});
            p.first();
            while (!p.eof()) {
                if (p.field(QStringLiteral("ParDefaut")).asString() != kNon) {
                    p.edit();
                    p.field(QStringLiteral("ParDefaut")).setAsString(kNon);
                    p.post();
                }
                p.next();
            }
        } catch (const StoreError&) {
            p.cancelQuietly();
            MessageErreur(QStringLiteral("Probléme en parcourant la table ArtImput"));
        } catch (const AbortError&) {
            p.cancelQuietly();
        }
    }

    // 3. The new default pair.
    if (!sansDefaut) LienArticleImputation(true);

    // 4. All pairs again, in article order.
    try {
        p.cancelRange();
    } catch (const StoreError&) {
    }
    IndexArtImput(kIndexPairesArticle);
}

// ---- Links ------------------------------------------------------------------------------------
// Two tables never follow each other: each link first removes the opposite one.

void TDataModuleBramVale::LienArticleFacture() {
    lie(TableArticle, QString(), TableDetFactures, QStringLiteral("Reference"));
}

void TDataModuleBramVale::SupprimeLienArticleFacture() {
    delie(TableArticle, TableDetFactures);
}

void TDataModuleBramVale::LienArticleCommande() {
    SupprimeLienCommandeArticle();
    lie(TableArticle, QString(), TableEnCours, QStringLiteral("Article"));
}

void TDataModuleBramVale::SupprimeLienArticleCommande() {
    delie(TableArticle, TableEnCours);
}

void TDataModuleBramVale::LienCommandeArticle() {
    SupprimeLienArticleCommande();
    lie(TableEnCours, QStringLiteral("CmdArticle"), TableArticle, QStringLiteral("CODE_ARTICLE"));
}

void TDataModuleBramVale::SupprimeLienCommandeArticle() {
    delie(TableEnCours, TableArticle);
    VueArticleSimple();
}

void TDataModuleBramVale::LienArtImputArticle() {
    SupprimeLienArticleArtImput();
    lie(TableArtImput, kIndexPairesArticle, TableArticle, QStringLiteral("CODE_ARTICLE"));
}

void TDataModuleBramVale::SupprimeLienArtImputArticle() {
    delie(TableArtImput, TableArticle);
}

void TDataModuleBramVale::LienArticleArtImput() {
    SupprimeLienArtImputArticle();
    lie(TableArticle, QString(), TableArtImput, QStringLiteral("Article"));
}

void TDataModuleBramVale::SupprimeLienArticleArtImput() {
    delie(TableArticle, TableArtImput);
}

void TDataModuleBramVale::LienImputationArtImput() {
    SupprimeLienArtImputImputation();
    lie(TableImputation, QString(), TableArtImput, QStringLiteral("Imputation"));
}

void TDataModuleBramVale::SupprimeLienImputationArtImput() {
    delie(TableImputation, TableArtImput);
}

void TDataModuleBramVale::LienArtImputImputation() {
    SupprimeLienImputationArtImput();
    lie(TableArtImput, kIndexPairesImputation, TableImputation, QStringLiteral("Imputation"));
}

void TDataModuleBramVale::SupprimeLienArtImputImputation() {
    delie(TableArtImput, TableImputation);
}

void TDataModuleBramVale::SupprimeTousLiens() {
    SupprimeLienArtImputImputation();
    SupprimeLienImputationArtImput();
    SupprimeLienArticleArtImput();
    SupprimeLienArtImputArticle();
    SupprimeLienCommandeArticle();
    SupprimeLienArticleCommande();
    SupprimeLienArticleFacture();
}

// ---- Brand list and look-ups --------------------------------------------------------------------

bool TDataModuleBramVale::ConstruitListeMarques() {
    Table& h = TableRechercheArticle;
    ListeMarques.clear();
    bool construite = true;
    try {
        h.open();
        QStringList marques = h.distinctTexts(QStringLiteral("MARQUE"));
        marques.sort(Qt::CaseInsensitive);
        marques.removeDuplicates();
        ListeMarques = marques;
    } catch (const StoreError&) {
        ListeMarques.clear();
        MessageErreur(QStringLiteral("Erreur, pas de liste \"marque\""));
        construite = false;
    }
    h.close();
    return construite;
}

void TDataModuleBramVale::LibereListeMarques() {
    ListeMarques.clear();
    FournisseurChoisi.clear();
}

void TDataModuleBramVale::ChercheLigneCommande(const QString& code) {
    Table& t = TableEnCours;
    Suspension s(t);
    try {
        t.first();
        while (!t.eof() && t.field(QStringLiteral("Article")).asString() != code)
            t.next();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

QString TDataModuleBramVale::CodeCourant() {
    try {
        return TableArticle.field(QStringLiteral("CODE_ARTICLE")).asString();
    } catch (const StoreError&) {
        return {};
    }
}

QString TDataModuleBramVale::ImputationCourante() {
    try {
        return TableImputation.field(QStringLiteral("Imputation")).asString();
    } catch (const StoreError&) {
        return {};
    }
}

bool TDataModuleBramVale::ChercheArticle(const QString& code) {
    try {
        return TableArticle.findKey({code});
    } catch (const StoreError&) {
        return false;
    }
}
