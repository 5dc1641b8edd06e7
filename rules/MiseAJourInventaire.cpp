#include "rules/MiseAJourInventaire.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/store/StoreError.h"
#include "core/store/Table.h"
#include "rules/MessagesDifferes.h"
#include "rules/Relecture.h"
#include "shared/Cp1252.h"
#include "shared/Presenter.h"
#include "shared/countfile/CountFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <optional>
#include <unistd.h>

using store::StoreError;
using store::Table;

namespace regles {
namespace {

const QString kCode = QStringLiteral("CODE_ARTICLE");
const QString kQuantite = QStringLiteral("QUANTITE");
const QString kStockSecu = QStringLiteral("STOCK_SECU");
const QString kDateInventaire = QStringLiteral("DATE_INVENTAIRE");

const QString kSelectionner = QStringLiteral("Sélectionner un fichier d'inventaire");
const QString kAnnulee = QStringLiteral("La mise à jour est annulée.");
// After a unit given up whole: the step's own message alone would let the user believe that part
// of the counts were applied.
const QString kRienModifie = QStringLiteral(
    "La mise à jour est annulée : le stock, les résultats d'inventaire, l'état des lieux et le "
    "fichier d'inventaire sont restés tels qu'ils étaient.");

QString guillemets(const QString& texte) {
    return QLatin1Char('"') + texte + QLatin1Char('"');
}

QString natif(const QString& chemin) {
    return QDir::toNativeSeparators(chemin);
}

// While the unit holds its write locks nobody may be kept waiting on a box: whatever is shown
// meanwhile (by this rule or by anything it calls) goes to the list shown once the unit has ended.
// No question is expected there; one would be answered No rather than block the other programs.
class PresenterDiffere final : public Presenter {
public:
    explicit PresenterDiffere(MessagesDifferes& messages) : dessous_(presenter()), messages_(messages) {
        setPresenter(this);
    }
    ~PresenterDiffere() override { setPresenter(&dessous_); }
    PresenterDiffere(const PresenterDiffere&) = delete;
    PresenterDiffere& operator=(const PresenterDiffere&) = delete;

    void showMessage(Message kind, const QString& text) override {
        if (kind == Message::Error)
            messages_.erreur(text);
        else
            messages_.info(text);
    }
    bool ask(Question, const QString&) override { return false; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<quint32> chooseColour(quint32) override { return std::nullopt; }
    void setClipboardText(const QString& text) override { dessous_.setClipboardText(text); }
    QDate today() override { return dessous_.today(); }

private:
    Presenter& dessous_;
    MessagesDifferes& messages_;
};

std::optional<QByteArray> litFichier(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray octets = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return octets;
}

void ecritFichier(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(octets) != octets.size() || !f.flush())
        throw CountFileError(
            QStringLiteral("Erreur d'écriture du fichier %1 : %2").arg(natif(chemin), f.errorString()));
}

// The live records of a count file's data file (record 0 is the header; a live record has no link).
int comptagesEnService(const QByteArray& donnees) {
    int vivants = 0;
    const auto* d = reinterpret_cast<const unsigned char*>(donnees.constData());
    for (qsizetype at = FichierComptage::kTailleEnreg; at + FichierComptage::kTailleEnreg <= donnees.size();
         at += FichierComptage::kTailleEnreg)
        if (d[at] == 0 && d[at + 1] == 0) ++vivants;
    return vivants;
}

// The copies of the count file go whatever way the update ends.
class Temporaires {
public:
    Temporaires(FichierComptage& copie, QStringList chemins) : copie_(copie), chemins_(std::move(chemins)) {}
    ~Temporaires() { efface(); }
    Temporaires(const Temporaires&) = delete;
    Temporaires& operator=(const Temporaires&) = delete;

    void efface() {
        try {
            copie_.FermeBase();
        } catch (const CountFileError&) {
            // The copy is about to go: what could not be written to it no longer matters.
        }
        for (const QString& c : chemins_)
            QFile::remove(c);
    }

private:
    FichierComptage& copie_;
    QStringList chemins_;
};

// The three passes, run under the write locks of the article table, TableInvLieu and TableArtLieu.
// False when a location could not be marked (its message is kept in `messages`); a store or count
// file error goes to the caller, who owns the unit.
class Passes {
public:
    Passes(TDataModuleBramVale& data, FichierComptage& copie, const QSet<QString>& lieuxAppliques,
           const QString& nomPlan, const QStringList& lieux, const Progression& progression,
           MessagesDifferes& messages, QString& detail)
        : data_(data), copie_(copie), lieuxAppliques_(lieuxAppliques), nomPlan_(nomPlan), lieux_(lieux),
          progression_(progression), messages_(messages), detail_(detail), aujourdhui_(presenter().today()) {}

    bool operator()() {
        Table& a = data_.TableArticle;
        Table& res = data_.TableArtLieu;
        Table& inv = data_.TableInvLieu;
        // Each location is found by key, whatever state filter the counting plan left on.
        inv.setFiltered(false);
        inv.setIndexName(QString());
        res.setFilter(QString());
        a.setFiltered(false);
        a.setIndexName(QStringLiteral("LIEU"));
        int passes = 0;
        avance(passes);

        for (const QString& lieu : lieux_) {
            const std::vector<Table::Bookmark> articles = articlesDuLieu(lieu);
            if (articles.empty()) {
                messages_.info(QStringLiteral("Ce lieu ") + guillemets(lieu) +
                               QStringLiteral("n'est pas utilisé dans la base de données"));
                if (!marque(kLieuErreur, lieu)) return false;
            } else {
                const bool dejaApplique = lieuxAppliques_.contains(lieu);
                if (!marque(kLieuFait, lieu)) return false;
                for (Table::Bookmark b : articles)
                    appliqueComptage(b, lieu, dejaApplique);
            }
            avance(++passes);
        }

        // What is left in the copy was counted outside the planned locations.
        for (const QString& lieu : lieux_) {
            for (Table::Bookmark b : articlesDuLieu(lieu)) {
                a.gotoBookmark(b);
                copie_.CodeCourant = a.field(kCode).asString();
                if (copie_.TrouveCode()) copie_.EffaceCode();
            }
            avance(++passes);
        }

        a.cancelRange();
        a.setIndexName(QString());
        const QString dernier = lieux_.isEmpty() ? QString() : lieux_.last();
        copie_.PremierComptage();
        while (copie_.LitSuivantTrie()) {
            const QString code = copie_.CodeCourant;
            const double q = static_cast<double>(copie_.QuantiteCourante);
            if (!a.findKey({code})) {
                AjouteResultat(data_, kEtatInexistant, code, q, dernier);
                continue;
            }
            AjouteResultat(data_, kEtatDefautLieu, code, q, dernier);
            a.edit();
            a.refreshRecord();
            a.field(kQuantite).setAsFloat(q + a.field(kQuantite).asFloat());
            a.field(kDateInventaire).setAsDate(aujourdhui_);
            a.post();
        }
        return true;
    }

private:
    void avance(int passes) {
        if (progression_) progression_(passes);
    }

    // The articles stored at the location, in the order of the location index, as the file holds
    // them under the lock.
    std::vector<Table::Bookmark> articlesDuLieu(const QString& lieu) {
        Table& a = data_.TableArticle;
        a.setRange({lieu}, {lieu});
        std::vector<Table::Bookmark> articles;
        for (a.first(); !a.eof(); a.next())
            articles.push_back(a.bookmark());
        return articles;
    }

    // The location's row of the counting plan gets its state and the plan file's name.
    bool marque(const QString& etat, const QString& lieu) {
        Table& inv = data_.TableInvLieu;
        try {
            if (!inv.findKey({lieu}))
                throw StoreError(StoreError::Kind::NoRecord,
                                 QStringLiteral("Le lieu ") + guillemets(lieu) +
                                     QStringLiteral(" n'est pas dans le plan de comptage."));
            inv.edit();
            inv.refreshRecord();
            inv.field(QStringLiteral("Fait")).setAsString(etat);
            inv.field(QStringLiteral("Fichier")).setAsString(nomPlan_);
            inv.post();
            return true;
        } catch (const StoreError& e) {
            // Another program holding the file: the whole unit may start again.
            if (e.kind() == StoreError::Kind::Busy) throw;
            inv.cancelQuietly();
            messages_.erreur(QStringLiteral("Ne peut écrire \"") + etat +
                             QStringLiteral("\" dans la table \"InvLieu50\""));
            detail_ = e.message();
            return false;
        }
    }

    void appliqueComptage(Table::Bookmark b, const QString& lieu, bool lieuDejaApplique) {
        Table& a = data_.TableArticle;
        a.gotoBookmark(b);
        a.edit();
        a.refreshRecord();
        const QString code = a.field(kCode).asString();
        copie_.CodeCourant = code;
        const bool compte = copie_.TrouveCode();
        // A result row already there: the article was counted by an earlier update of this
        // inventory, whose quantity stays.
        const bool dejaVu = data_.TableArtLieu.locate(QStringLiteral("CodeArticle"), {code});
        if (compte) {
            const double q = static_cast<double>(copie_.QuantiteCourante);
            const double stock = dejaVu || lieuDejaApplique ? q + a.field(kQuantite).asFloat() : q;
            const double secu = a.field(kStockSecu).asFloat();
            a.field(kQuantite).setAsFloat(stock);
            a.field(kDateInventaire).setAsDate(aujourdhui_);
            a.post();
            if (secu > stock) AjouteResultat(data_, kEtatMini, code, q, lieu);
        } else if (lieuDejaApplique && !dejaVu) {
            // Counted by the earlier update of its location: that count stays.
            a.field(kDateInventaire).setAsDate(aujourdhui_);
            a.post();
        } else {
            AjouteResultat(data_, kEtatAbsent, code, 0, lieu);
            if (!dejaVu) a.field(kQuantite).setAsFloat(0);
            a.field(kDateInventaire).setAsDate(aujourdhui_);
            a.post();
        }
    }

    TDataModuleBramVale& data_;
    FichierComptage& copie_;
    const QSet<QString>& lieuxAppliques_;
    const QString& nomPlan_;
    const QStringList& lieux_;
    const Progression& progression_;
    MessagesDifferes& messages_;
    QString& detail_;
    QDate aujourdhui_;
};

} // namespace

QString NomPlanFait(const QString& nomPlan) {
    return nomPlan.left(11) + QLatin1Char('~');
}

QString NomPlanALancer(const QString& nomPlanFait) {
    return nomPlanFait.left(11) + QLatin1Char('v');
}

bool LitPlan(const QString& fichierPlan, QStringList& lieux) {
    lieux.clear();
    const std::optional<QByteArray> octets = litFichier(fichierPlan);
    if (!octets) return false;
    const QString texte = cp1252::decode(*octets);
    for (QString ligne : texte.split(QLatin1Char('\n'))) {
        if (ligne.endsWith(QLatin1Char('\r'))) ligne.chop(1);
        if (!ligne.isEmpty()) lieux << ligne;
    }
    return true;
}

QSet<QString> LieuxAppliques(const QString& dossier) {
    const QDir d(dossier);
    QSet<QString> lieux;
    for (const QString& nom : d.entryList({QStringLiteral("????lieu.in~")}, QDir::Files | QDir::Hidden)) {
        // A new inventory deletes the count files and keeps the plan files: an applied plan file
        // without its count file belongs to an earlier inventory.
        if (!QFileInfo(d.filePath(nom.left(4) + QStringLiteral("lieu.DAT"))).isFile()) continue;
        QStringList contenu;
        if (LitPlan(d.filePath(nom), contenu))
            for (const QString& l : contenu)
                lieux.insert(l);
    }
    return lieux;
}

QStringList ReinitialisePlansFaits(const QString& dossier) {
    const QDir d(dossier);
    QStringList echecs;
    for (const QString& nom : d.entryList({QStringLiteral("????lieu.in~")}, QDir::Files | QDir::Hidden)) {
        const QString cible = d.filePath(NomPlanALancer(nom));
        // Never over a plan file of that name: its counts would be lost.
        if (QFileInfo::exists(cible) || !QFile::rename(d.filePath(nom), cible)) echecs << nom;
    }
    return echecs;
}

void AjouteResultat(TDataModuleBramVale& data, const QString& etat, const QString& code, double quantite,
                    const QString& lieu) {
    Table& r = data.TableArtLieu;
    r.append();
    r.field(QStringLiteral("Lieu")).setAsString(lieu);
    r.field(QStringLiteral("Qte")).setAsFloat(quantite);
    r.field(QStringLiteral("CodeArticle")).setAsString(code);
    r.field(QStringLiteral("Etat")).setAsString(etat);
    r.post();
}

ResultatMiseAJour MiseAJourStock(TDataModuleBramVale& data, const QString& fichierPlan,
                                 const QStringList& lieux, const Progression& progression) {
    Table& a = data.TableArticle;
    Table& inv = data.TableInvLieu;
    Table& res = data.TableArtLieu;
    try {
        res.setFilter(QString());
    } catch (const StoreError&) {
        // An empty filter always parses.
    }

    // A location listed twice would have its counts applied twice.
    QStringList planifies = lieux;
    planifies.removeDuplicates();

    const QFileInfo plan(fichierPlan);
    const QString nomPlan = fichierPlan.isEmpty() ? QString() : plan.fileName();
    const QString prefixe = nomPlan.left(4);
    if (prefixe.isEmpty()) {
        MessageErreur(kSelectionner);
        return ResultatMiseAJour::Refusee;
    }
    const QDir dossier = plan.absoluteDir();
    const QString donnees = dossier.filePath(prefixe + QStringLiteral("lieu.DAT"));
    const QString index = dossier.filePath(prefixe + QStringLiteral("lieu.IDX"));
    if (!QFileInfo(donnees).isFile()) {
        MessageErreur(QStringLiteral("Le fichier \"") + natif(donnees) +
                      QStringLiteral(" \"n'existe pas.\n Le comptage n'a peut-être pas été fait"));
        return ResultatMiseAJour::Refusee;
    }

    // The plan file takes its new name only once the counts are in, and then that must not fail:
    // a plan file that kept its name could be applied a second time. What would make it fail is
    // looked at now, before anything changes.
    const QString nomFait = NomPlanFait(nomPlan);
    const QString cheminFait = dossier.filePath(nomFait);
    if (nomFait == nomPlan) {
        MessageErreur(QStringLiteral("Le fichier ") + guillemets(nomPlan) +
                      QStringLiteral(" a déjà été appliqué au stock.\n") + kAnnulee);
        return ResultatMiseAJour::Refusee;
    }
    if (!plan.isFile()) {
        MessageErreur(QStringLiteral("Le fichier ") + guillemets(natif(plan.absoluteFilePath())) +
                      QStringLiteral(" n'existe plus.\n") + kAnnulee);
        return ResultatMiseAJour::Refusee;
    }
    if (QFileInfo::exists(cheminFait) || QFileInfo(cheminFait).isSymLink()) {
        MessageErreur(QStringLiteral("Le fichier ") + guillemets(nomFait) +
                      QStringLiteral(" existe déjà dans le dossier ") + guillemets(natif(dossier.path())) +
                      QStringLiteral(" : une fois la mise à jour faite, le fichier ") + guillemets(nomPlan) +
                      QStringLiteral(" ne pourrait pas prendre ce nom.\nDéplacez ou effacez le fichier ") +
                      guillemets(nomFait) + QStringLiteral(", puis relancez la mise à jour.\n") + kAnnulee);
        return ResultatMiseAJour::Refusee;
    }
    if (::access(QFile::encodeName(dossier.path()).constData(), W_OK | X_OK) != 0) {
        MessageErreur(QStringLiteral("Le dossier ") + guillemets(natif(dossier.path())) +
                      QStringLiteral(" est en lecture seule : une fois la mise à jour faite, le fichier ") +
                      guillemets(nomPlan) + QStringLiteral(" ne pourrait pas être renommé en ") +
                      guillemets(nomFait) + QStringLiteral(".\n") + kAnnulee);
        return ResultatMiseAJour::Refusee;
    }

    // The counters' files are only read: every change goes to copies.
    const QString copieDonnees = dossier.filePath(kCopieDonnees);
    const QString copieIndex = dossier.filePath(kCopieIndex);
    FichierComptage copie;
    copie.setNoms(copieDonnees, copieIndex);
    Temporaires temporaires(copie, {copieDonnees, copieIndex});
    try {
        FichierComptage::CopieFichier(donnees, copieDonnees);
        // A count file closed abnormally may have no index yet: the module rebuilds it from the
        // data file, as it does for a damaged one.
        if (QFileInfo(index).isFile())
            FichierComptage::CopieFichier(index, copieIndex);
        else if (QFileInfo::exists(copieIndex) && !QFile::remove(copieIndex))
            throw CountFileError(copieIndex);
    } catch (const CountFileError&) {
        MessageErreur(
            QStringLiteral("Un problème est apparu lors de la création des fichiers\ntemporaires ") +
            guillemets(kCopieDonnees) + QStringLiteral(" et ") + guillemets(kCopieIndex) +
            QStringLiteral("\nvérifier s'ils ne sont pas en lecture seul ou effacer les s'ils "
                           "existent\nLa mise à jour est annulée."));
        return ResultatMiseAJour::Refusee;
    }

    // Opening checks the copy and repairs its index (saying so); it is then written back whole, so
    // that an attempt started again finds the same copy.
    QByteArray instantaneDonnees, instantaneIndex;
    int indexes = 0;
    try {
        copie.OuvreBase();
        indexes = copie.nombre();
        copie.FermeBase();
        const auto d = litFichier(copieDonnees);
        const auto i = litFichier(copieIndex);
        if (!d || !i)
            throw CountFileError(
                QStringLiteral("Lecture impossible du fichier %1").arg(natif(d ? copieIndex : copieDonnees)));
        instantaneDonnees = *d;
        instantaneIndex = *i;
    } catch (const CountFileError& e) {
        MessageErreur(QStringLiteral("Le fichier de comptage ") + guillemets(natif(donnees)) +
                      QStringLiteral(" ne peut pas être lu :\n") + e.text() + QLatin1Char('\n') + kAnnulee);
        return ResultatMiseAJour::Echouee;
    }
    // Counts the index could not hold would be taken for articles not counted, and their stock
    // set to zero: such a file is not applied at all.
    if (const int vivants = comptagesEnService(instantaneDonnees); vivants > indexes) {
        MessageErreur(QStringLiteral("Le fichier de comptage ") + guillemets(natif(donnees)) +
                      QStringLiteral(" contient %1 comptages, au-delà des %2 qu'il peut indexer : les "
                                     "articles des comptages en trop seraient mis à zéro.\n")
                          .arg(vivants)
                          .arg(FichierComptage::kCapacite) +
                      kAnnulee);
        return ResultatMiseAJour::Refusee;
    }
    try {
        copie.OuvreBase();
    } catch (const CountFileError& e) {
        MessageErreur(QStringLiteral("Le fichier de comptage ") + guillemets(natif(donnees)) +
                      QStringLiteral(" ne peut pas être lu :\n") + e.text() + QLatin1Char('\n') + kAnnulee);
        return ResultatMiseAJour::Echouee;
    }

    const QSet<QString> appliques = LieuxAppliques(dossier.path());

    // Nothing typed elsewhere is carried into the unit.
    for (Table* t : {&a, &inv, &res})
        if (t->isEditing()) t->cancelQuietly();
    if (a.master()) a.clearMasterLink();
    data.IndexInvArtLieu(QStringLiteral("Idxcode"));

    const bool lienImage = data.LienImage;
    data.LienImage = false; // the picture window would load one picture per article
    MessagesDifferes messages;
    QString raison;
    bool applique = false;
    {
        store::ControlsDisabled suspendArticles(a), suspendLieux(inv), suspendResultats(res);
        try {
            PresenterDiffere differe(messages);
            int essai = 0;
            Passes passes(data, copie, appliques, nomPlan, planifies, progression, messages, raison);
            applique = data.uniteDeMouvement({&a, &inv, &res}, [&] {
                if (essai++ > 0) {
                    // Another program kept a table busy: the attempt starts again from the copy as
                    // it was.
                    copie.FermeBase();
                    ecritFichier(copieDonnees, instantaneDonnees);
                    ecritFichier(copieIndex, instantaneIndex);
                    copie.OuvreBase();
                }
                messages.vide();
                raison.clear();
                return passes();
            });
        } catch (const StoreError& e) {
            raison = e.message();
        } catch (const CountFileError& e) {
            raison = e.text();
        } catch (const store::AbortError&) {
            // A hook has said why already.
        } catch (const std::exception& e) {
            raison = QString::fromLocal8Bit(e.what());
        }
        if (!applique) relit({&a, &inv, &res});
        // Afterwards the article table has no filter, no range and the key order.
        try {
            a.setFiltered(false);
            a.cancelRange();
            a.setIndexName(QString());
            a.refresh();
        } catch (const StoreError&) {
            // The windows set their own view up when they become active.
        }
    }
    data.LienImage = lienImage;
    data.LibereInvLieu();
    try {
        inv.setFilter(QString());
        inv.setFiltered(false);
    } catch (const StoreError&) {
    }
    data.IndexInvArtLieu(QString());
    temporaires.efface();

    if (!applique) {
        messages.montre();
        MessageErreur(raison.isEmpty() ? kRienModifie : raison + QLatin1Char('\n') + kRienModifie);
        return ResultatMiseAJour::Echouee;
    }

    // The counts are in: the plan file becomes an applied one.
    QString erreurRenommage;
    if (QFileInfo::exists(fichierPlan)) {
        QFile f(fichierPlan);
        if (QFileInfo::exists(cheminFait))
            erreurRenommage = QStringLiteral("un fichier de ce nom existe déjà");
        else if (!f.rename(cheminFait))
            erreurRenommage = f.errorString();
    }
    messages.montre();
    if (!erreurRenommage.isEmpty()) {
        MessageErreur(QStringLiteral("ATTENTION : le stock a été mis à jour, mais le fichier ") +
                      guillemets(natif(plan.absoluteFilePath())) +
                      QStringLiteral(" n'a pas pu être renommé en ") + guillemets(nomFait) +
                      QStringLiteral(" (") + erreurRenommage +
                      QStringLiteral(").\nRenommez-le vous-même avant toute autre mise à jour : tant qu'il "
                                     "garde l'extension \"inv\", ses comptages peuvent être appliqués une "
                                     "seconde fois."));
        return ResultatMiseAJour::NonRenommee;
    }
    return ResultatMiseAJour::Faite;
}

} // namespace regles
