// The views the windows set up on the shared handles: ranges by article column with the indexes
// they need, sorts by column, the master/detail links, the article-imputation pairs and a few
// look-ups. Every failure is reported here and leaves the table open and usable.
#include "core/data/TDataModuleBramVale.h"

#include "core/data/TablesBramvale.h"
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

// Screen updates of a handle suspended for a scope, whatever way it is left.
class Suspension {
public:
    explicit Suspension(Table& t) : t_(t) { t_.disableControls(); }
    ~Suspension() { t_.enableControls(); }
    Suspension(const Suspension&) = delete;
    Suspension& operator=(const Suspension&) = delete;

private:
    Table& t_;
};

void annuleSansErreur(Table& t) {
    try {
        if (t.isOpen()) t.cancel();
    } catch (const StoreError&) {
    }
}

// The module's other handles on the same file (the search cursors and query views) hold its
// lock too: they let go of the file while it is used alone and come back, in their order,
// afterwards.
class AutresHandles {
public:
    AutresHandles(TDataModuleBramVale& dm, const Table& cible) {
        std::vector<Table*> tous = dm.ordreOuverture();
        tous.insert(tous.end(), {&dm.QueryArticle, &dm.QueryFournisseur, &dm.QueryClient});
        for (Table* t : tous) {
            if (t == &cible || !t->isOpen() ||
                t->fileName().compare(cible.fileName(), Qt::CaseInsensitive) != 0)
                continue;
            fermes_.push_back({t, t->indexName(), t->indexFields()});
            t->close();
        }
    }
    ~AutresHandles() {
        for (const auto& e : fermes_) {
            try {
                e.t->open();
                if (!e.index.isEmpty())
                    e.t->setIndexName(e.index);
                else if (e.t->indexFields() != e.champs)
                    e.t->setIndexFieldNames(e.champs.join(QLatin1Char(';')));
            } catch (const StoreError&) {
                // The handle reports its own error when it is next used.
            }
        }
    }
    AutresHandles(const AutresHandles&) = delete;
    AutresHandles& operator=(const AutresHandles&) = delete;

private:
    struct Ferme {
        Table* t;
        QString index;
        QStringList champs;
    };
    std::vector<Ferme> fermes_;
};

// Opens the table again for shared use, ignoring what fails (the caller reports).
void rouvrePartage(Table& t) {
    t.close();
    t.setAccess(Table::Access::Shared);
    try {
        t.open();
    } catch (const StoreError&) {
    }
}

// Runs work with the table opened for exclusive use (indexes are made and deleted only so),
// then opens it again for shared use. A failure is passed on with the table shared again.
void enAccesExclusif(TDataModuleBramVale& dm, Table& t, const std::function<void()>& travail) {
    AutresHandles autres(dm, t);
    t.close();
    t.setAccess(Table::Access::Exclusive);
    try {
        t.open();
        travail();
        t.close();
        t.setAccess(Table::Access::Shared);
        t.open();
    } catch (...) {
        rouvrePartage(t);
        throw;
    }
}

// After a failure that concerned an index: key order, shared use, open.
void retourOrdreCle(Table& t) {
    try {
        if (!t.isOpen()) {
            t.setAccess(Table::Access::Shared);
            t.open();
        }
        t.setIndexName(QString());
    } catch (const StoreError&) {
    }
}

void ouvrePartage(Table& t) {
    if (t.isOpen()) return;
    t.setAccess(Table::Access::Shared);
    t.open();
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
        ouvrePartage(t);
        // An index already in the file serves as it is: no need to take the file from others.
        if (numero > tables::kIndexArticlePermanents && !t.hasIndex(c->index))
            enAccesExclusif(dm, t, [&] {
                if (!t.hasIndex(c->index)) t.addIndex(c->index, c->champ);
            });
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
bool trieParChamp(TDataModuleBramVale& dm, Table& t, const QString& champ) {
    Suspension s(t);
    try {
        ouvrePartage(t);
        if (!t.hasIndex(champ))
            enAccesExclusif(dm, t, [&] {
                if (!t.hasIndex(champ)) t.addIndex(champ, champ);
            });
        t.setIndexName(champ);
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
        ouvrePartage(t);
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
    filtreColonne(*this, colonne, [&](Table& t) { t.setRange({premier}, {dernier}); });
}

void TDataModuleBramVale::SupprimeIndexArticle() {
    Table& t = TableArticle;
    Suspension s(t);
    QStringList permanents;
    for (const auto& c : tables::colonnesArticle())
        if (c.numero <= tables::kIndexArticlePermanents) permanents << c.index;
    try {
        ouvrePartage(t);
        t.setIndexName(QString());
    } catch (const StoreError&) {
    }
    try {
        enAccesExclusif(*this, t, [&] {
            // From the last to the second (the key stays), reading the list again after each
            // deletion; an index that will not go is left for the next time.
            QStringList noms = t.indexNames();
            for (qsizetype i = noms.size() - 1; i >= 1; --i) {
                if (i >= noms.size() || permanents.contains(noms[i], Qt::CaseInsensitive)) continue;
                try {
                    t.deleteIndex(noms[i]);
                } catch (const StoreError&) {
                }
                noms = t.indexNames();
            }
        });
    } catch (const StoreError&) {
        // Another user holds the file: the indexes stay until the last one closes it.
    }
    retourOrdreCle(t);
}

void TDataModuleBramVale::TriArticle(const QString& champ) {
    Suspension s(TableArticle);
    SupprimeIndexArticle();
    trieParChamp(*this, TableArticle, champ);
}

void TDataModuleBramVale::TriFournisseur(const QString& champ) {
    trieParChamp(*this, TableFournisseur, champ);
}

void TDataModuleBramVale::SupprimeIndexHistorique() {
    Table& t = TableHistorique;
    Suspension s(t);
    try {
        ouvrePartage(t);
        t.setIndexName(QString());
    } catch (const StoreError&) {
    }
    try {
        enAccesExclusif(*this, t, [&] {
            try {
                while (t.indexNames().size() > 1)
                    t.deleteIndex(t.indexNames().constLast());
            } catch (const StoreError&) {
                // The indexes left go at the next sort or when the program closes.
            }
        });
    } catch (const StoreError&) {
    }
    retourOrdreCle(t);
    ColonneTriHistorique.clear();
}

void TDataModuleBramVale::TriHistorique(const QString& champ) {
    Suspension s(TableHistorique);
    SupprimeIndexHistorique();
    if (trieParChamp(*this, TableHistorique, champ))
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
        MessageErreur(e.message());
        return;
    }
    annuleSansErreur(TableArtImput);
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
        annuleSansErreur(TableArtImput);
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
            annuleSansErreur(p);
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
            annuleSansErreur(p);
            MessageErreur(QStringLiteral("Probléme en parcourant la table ArtImput"));
        } catch (const AbortError&) {
            annuleSansErreur(p);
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
        h.setFiltered(false);
        h.setIndexName(QString());
        QStringList marques;
        h.first();
        while (!h.eof()) {
            const QString m = h.field(QStringLiteral("MARQUE")).asString();
            if (!m.isEmpty()) marques << m;
            h.next();
        }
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
