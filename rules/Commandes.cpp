/*
 * Works out and records supplier orders for the current article, and sets up the views of the
 * order table "TableEnCours". testCommande picks the quantity to order by the RadioCalcul mode and
 * stores it in QuantiteACommander. CreeCommandeAuto then writes an order line with that quantity
 * under the table's write lock, unless the article already has one. The filter methods move the
 * shared order view between a supplier range (index CmdEnCoursFourn) and the plain article order
 * (index CmdArticle). The calculated-field and after-scroll handlers derive the remaining
 * quantity, its line value and its text.
 */
#include "core/data/TDataModuleBramVale.h"

#include "core/data/TablesBramvale.h"
#include "core/store/UnitOfWork.h"
#include "core/types/Money.h"
#include "rules/MessagesDifferes.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"

#include <cmath>

using store::StoreError;
using store::Table;

namespace {

const QString kCmdEnCoursFourn = QStringLiteral("CmdEnCoursFourn");
const QString kCmdArticle = QStringLiteral("CmdArticle");

} // namespace

// True when the current article should be ordered, with QuantiteACommander set. Mode 0 orders
// QTE_CMD once stock is at or below the safety level. Mode 1 tops up to the safety level itself.
// Mode 2 orders the larger of QTE_CMD and the shortfall. Example: STOCK_SECU 10, QUANTITE 4,
// QTE_CMD 5 gives 5 in mode 0, 10 in mode 1 and max(5, 6) = 6 in mode 2.
bool TDataModuleBramVale::testCommande(QString& message) {
    Table& a = TableArticle;
    const double secu = a.field(QStringLiteral("STOCK_SECU")).asFloat();
    const double quantite = a.field(QStringLiteral("QUANTITE")).asFloat();
    const double qteCmd = a.field(QStringLiteral("QTE_CMD")).asFloat();
    switch (RadioCalcul) {
    case 0:
        if (secu >= quantite) {
            QuantiteACommander = qteCmd;
            return true;
        }
        return false;
    case 1:
        if (secu > quantite) {
            QuantiteACommander = secu;
            return true;
        }
        return false;
    case 2:
        if (secu > quantite) {
            const double manque = secu - quantite;
            // A non-finite shortfall or QTE_CMD still returns true, but the quantity becomes 0 and
            // the message tells why.
            if (!std::isfinite(manque) || !std::isfinite(qteCmd)) {
                message = QStringLiteral("Votre quantité de commande est à zéro, suite à une erreur");
                QuantiteACommander = 0;
            } else {
                QuantiteACommander = std::max(qteCmd, manque);
            }
            return true;
        }
        return false;
    // An unknown mode leaves QuantiteACommander as it was and only reports whether stock is below
    // the safety level.
    default:
        message =
            QStringLiteral("Une erreur s'est produite dans le mode de calcul de la quantité à commander");
        return secu > quantite;
    }
}

// Same answer as testCommande, with any message it produced shown as an error.
bool TDataModuleBramVale::TestCommande() {
    QString message;
    const bool r = testCommande(message);
    if (!message.isEmpty()) MessageErreur(message);
    return r;
}

// A non-zero QTE_CMD leads to an automatic order line, asked first when avecQuestions is set.
// Otherwise, and only with questions, answering "Non" opens the new-order dialog on the current
// article instead.
void TDataModuleBramVale::ControleStockSecurite(bool avecQuestions) {
    const double qteCmd = TableArticle.field(QStringLiteral("QTE_CMD")).asFloat();
    if (qteCmd != 0) {
        if (!avecQuestions ||
            DemandeOuiAnnuler(QStringLiteral(
                "Le stock de sécurité est atteint il est conseillé de passer cet article en commande")))
            CreeCommandeAuto();
        return;
    }
    if (!avecQuestions) return;
    const bool pasDeCommande = DemandeOuiNon(
        QStringLiteral("Le champ \"Stock de sécurité\" dans la fenêtre article est à zéro.\n"
                       " Donc: il n'était pas prévu de passer une commande, lors d'une sortie d'article.\n"
                       "\n"
                       "Cliquez sur \"Oui\" pour ne pas commander, comme prévu.\n"
                       "Cliquez sur \"Non\" pour, commander."));
    if (pasDeCommande) return;
    try {
        // Failing to position the search table is ignored; the dialog is opened anyway.
        if (!TableRechercheArticle.isOpen()) TableRechercheArticle.open();
        TableRechercheArticle.setIndexName(QString());
        TableRechercheArticle.findKey({CodeCourant()});
    } catch (const StoreError&) {
        // The dialog finds the article again by itself.
    }
    SupprimeTousLiens();
    if (OuvreNouvelleCommande) OuvreNouvelleCommande();
}

// Runs inside a unit that holds the order table's lock. It returns false, with an information
// message, when an order line for the article already exists. Otherwise it returns true after
// posting one line with QuantiteACommander received 0 and today's date.
bool TDataModuleBramVale::commandeAutoSousVerrou(regles::MessagesDifferes& messages) {
    Table& c = TableEnCours;
    const QString code = CodeCourant();
    // A handle of its own, under the order table's write lock: the windows' view of the lines may
    // hide the article's line, and two programs never both write one.
    Table recherche(*tables::byHandle(QStringLiteral("TableEnCours")));
    recherche.setFolder(c.folder());
    recherche.setAccess(Table::Access::ReadOnly);
    recherche.open();
    recherche.setIndexName(kCmdArticle);
    const bool existe = recherche.findKey({code});
    // The read-only handle is closed before the append, so only the shared handle writes.
    recherche.close();
    if (existe) {
        messages.info(QStringLiteral("Cet article est soit en commande ou prêt à être reçu"));
        return false;
    }
    try {
        c.append();
        c.field(QStringLiteral("Article")).setAsString(code);
        c.field(QStringLiteral("Fournisseur"))
            .setAsString(TableArticle.field(QStringLiteral("FOURNISSEUR")).asString());
        c.field(QStringLiteral("QteCmd")).setAsFloat(QuantiteACommander);
        c.field(QStringLiteral("QteREcu")).setAsFloat(0);
        c.field(QStringLiteral("DateCmd")).setAsDate(presenter().today());
        c.post();
    } catch (...) {
        c.cancel();
        throw;
    }
    return true;
}

void TDataModuleBramVale::CreeCommandeAuto() {
    Table& c = TableEnCours;
    // Collects the messages of the body; they are shown once the unit has ended, not while the
    // file is locked.
    regles::MessagesDifferes messages;
    try {
        if (!c.isOpen()) c.open();
        uniteDeMouvement({&TableEnCours}, [&] {
            // Emptied at the start of the body so only messages from the run that ends are kept.
            messages.vide();
            commandeAutoSousVerrou(messages);
            return true;
        });
    } catch (const StoreError&) {
        c.cancel();
        messages.vide();
        messages.erreur(QStringLiteral("Une erreur s'est produite. La commande n'a pas été écrite"));
    }
}

// Completes and posts the order line already being edited on TableEnCours, then optionally posts
// the pending TableArtImput record. Cancelling both tables is best effort: a failure while
// cancelling is swallowed.
void TDataModuleBramVale::EnregistreCommande(double quantite, bool articleChoisi, bool imputationChoisie) {
    Table& c = TableEnCours;
    auto annuleTout = [&] {
        try {
            c.cancel();
            TableArtImput.cancel();
        } catch (const StoreError&) {
        }
    };
    if (!articleChoisi) {
        annuleTout();
        MessageErreur(
            QStringLiteral("Vous n'avez pas fait, le choix d'un article \nLa commande est annulée."));
        return;
    }
    try {
        // A non-finite quantity is raised as a store error, so it takes the same
        // cancel-and-message path as a failed post.
        if (!std::isfinite(quantite)) throw StoreError(StoreError::Kind::InvalidValue, QString());
        c.field(QStringLiteral("Fournisseur"))
            .setAsString(TableArticle.field(QStringLiteral("FOURNISSEUR")).asString());
        c.field(QStringLiteral("QteREcu")).setAsFloat(0);
        c.field(QStringLiteral("QteCmd")).setAsFloat(quantite);
        c.field(QStringLiteral("DateCmd")).setAsDate(presenter().today());
        c.post();
    } catch (const std::exception&) {
        annuleTout();
        MessageErreur(QStringLiteral(
            "Cette nouvelle commande n'a pas été prise en compte. Vérifier quelle n'existe pas"));
        return;
    }
    // The order stays posted whatever happens to the imputation after this point.
    if (!imputationChoisie) return;
    try {
        TableArtImput.field(QStringLiteral("Article")).setAsString(CodeCourant());
        TableArtImput.post();
    } catch (const std::exception&) {
        TableArtImput.cancel(); // the pair exists already
    }
}

namespace {

QString messageFiltreFournisseurs() {
    return QStringLiteral(
        "Probléme avec le filtre \"CmdEnCoursFourn\",\n"
        " Trois solutions connues:\n"
        " 1°) Modifier le chemin de la base de données dans le fichier \"config.ini\" avec moins de 60 "
        "caractères\n"
        " 2°) Utiliser à partir du panneau de configuration de Windows \"Administrateur BDE\"\n"
        "     afin de paramétrer le chemin de la base de données et aussi le \"NET DIR\" \n"
        "     mettez le chemin que vous souhaitez. Voir aussi le fichier lisezmoi.txt\n"
        " 3°) Dans une version précédente, vous avez utilisez un alias \"bramvale520\" qui existe encore,\n"
        "     mais le chemin n'est plus le bon, soit vous modifiez le chemin, soit vous supprimez l'alias\n"
        "     en utilisant l' administrateur BDE, l'exécutable se nomme \"BDEADMIN.EXE\"");
}

// The order lines of a supplier range, with or without a filter.
void vueFournisseurs(Table& c, const QString& premier, const QString& dernier, const QString& filtre) {
    // Controls are disabled so bound widgets are not refreshed at each step. They are re-enabled
    // on every path, including a throw.
    c.disableControls();
    try {
        // The old range is cleared before the index changes, and the new range is then read on the
        // supplier index.
        c.cancelRange();
        c.setIndexName(kCmdEnCoursFourn);
        c.setRange({premier}, {dernier});
        if (filtre.isEmpty()) {
            c.setFiltered(false);
        } else {
            c.setFilter(filtre);
            c.setFiltered(true);
        }
    } catch (...) {
        c.enableControls();
        throw;
    }
    c.enableControls();
}

} // namespace

void TDataModuleBramVale::FiltreCommandes(const QString& premier, const QString& dernier,
                                          const QString& etat) {
    try {
        // Only "OUI" and "NON" add a state filter; any other value shows the whole supplier range
        // unfiltered. Example: "NON" gives the filter Cmd_a_Envoyer='NON'.
        const bool parEtat = etat == QLatin1String("OUI") || etat == QLatin1String("NON");
        vueFournisseurs(TableEnCours, premier, dernier,
                        parEtat ? QStringLiteral("Cmd_a_Envoyer='") + etat + QLatin1Char('\'') : QString());
    } catch (const StoreError&) {
        MessageErreur(messageFiltreFournisseurs());
    }
}

void TDataModuleBramVale::FiltreResteEnCommande(const QString& premier, const QString& dernier) {
    try {
        // Restricts the supplier range to lines whose DateRecu is set.
        vueFournisseurs(TableEnCours, premier, dernier, QStringLiteral("DateRecu <> null"));
    } catch (const StoreError&) {
        MessageErreur(QStringLiteral("Probléme avec le filtre \"Reste en commande\""));
    }
}

void TDataModuleBramVale::SansFiltreCommandes() {
    Table& c = TableEnCours;
    try {
        // Returns the view to every line in article order, the index the other methods expect when
        // no filter is set.
        c.setFiltered(false);
        c.cancelRange();
        c.setIndexName(kCmdArticle);
    } catch (const StoreError&) {
        MessageErreur(QStringLiteral("Probléme avec le filtre \"Pas de filtre\""));
    }
}

// True when at least one order line has the given Cmd_a_Envoyer value. Any store error reads as
// false.
bool TDataModuleBramVale::CommandesEnEtat(const QString& etat) {
    try {
        // A handle of its own: the windows' view of the order table is left alone.
        Table lignes(*tables::byHandle(QStringLiteral("TableEnCours")));
        lignes.setFolder(TableEnCours.folder());
        lignes.setAccess(Table::Access::ReadOnly);
        lignes.open();
        return lignes.locate(QStringLiteral("Cmd_a_Envoyer"), {etat});
    } catch (const StoreError&) {
        return false;
    }
}

bool TDataModuleBramVale::VueCommandesVide() {
    try {
        // A closed table, or one that fails to answer, counts as empty.
        return !TableEnCours.isOpen() || TableEnCours.isEmpty();
    } catch (const StoreError&) {
        return true;
    }
}

void TDataModuleBramVale::VueArrivages(const QString& fournisseur) {
    // An empty supplier, or the all-suppliers entry, widens the range to every supplier. Arrivage
    // then tells whether any line is left to receive.
    if (fournisseur.isEmpty() || fournisseur == kTousFournisseurs)
        FiltreCommandes(kPremierFournisseur, kDernierFournisseur, QStringLiteral("NON"));
    else
        FiltreCommandes(fournisseur, fournisseur, QStringLiteral("NON"));
    Arrivage = !VueCommandesVide();
}

void TDataModuleBramVale::MarqueCommandesEnvoyees(const std::vector<Table::Bookmark>& seulement) {
    Table& c = TableEnCours;
    // Inside an enclosing unit the error is rethrown for that unit to handle, rather than shown
    // here.
    const bool imbrique = store::UnitOfWork::active();
    bool marquees = false;
    c.disableControls();
    try {
        uniteDeMouvement({&TableEnCours}, [&] {
            // The lines of the view as the file holds them under the lock, found first: a line
            // that stays in the view once marked (a view without the state filter) is then marked
            // once, not again and again.
            c.refresh();
            std::vector<Table::Bookmark> lignes;
            if (seulement.empty()) {
                for (c.first(); !c.eof(); c.next())
                    lignes.push_back(c.bookmark());
            } else {
                // With a list given, only its bookmarks still valid under the lock are marked; an
                // empty list means the whole view.
                for (Table::Bookmark b : seulement)
                    if (c.bookmarkValid(b)) lignes.push_back(b);
            }
            for (Table::Bookmark b : lignes) {
                // Checked again because posting an earlier line can take a later one out of the
                // filtered view.
                if (!c.bookmarkValid(b)) continue;
                c.gotoBookmark(b);
                c.edit();
                c.field(QStringLiteral("Cmd_a_Envoyer")).setAsString(QStringLiteral("NON"));
                c.post();
            }
            // Set inside the body so a rerun reports only its own lines. Arrivage is raised only
            // after the unit has committed.
            marquees = !lignes.empty();
            return true;
        });
    } catch (const StoreError& e) {
        c.cancel();
        c.enableControls();
        c.refresh();
        if (imbrique) throw;
        MessageErreur(e.message());
        return;
    }
    if (marquees) Arrivage = true;
    c.enableControls();
    c.first();
}

// Builds the supplier choices from the lines of the current view, plus the all-suppliers entry,
// sorted without repeats. Example: B, A, B gives A and B with that entry in its sorted place. On
// failure the list is empty and an error is shown.
bool TDataModuleBramVale::ConstruitListeFournisseurs() {
    Table& c = TableEnCours;
    ListeFournisseurs.clear();
    bool ok = true;
    try {
        // Read in place: moving the handle line by line would make every table that follows the
        // order lines (the article and its controls) follow each of them too.
        const auto champ = static_cast<size_t>(c.field(QStringLiteral("Fournisseur")).index());
        QStringList noms;
        const int n = c.recordCount();
        for (int i = 0; i < n; ++i) {
            const std::vector<QVariant> valeurs = c.recordValuesAt(i);
            // A row shorter than the field index is skipped rather than read out of range.
            if (champ < valeurs.size()) noms << valeurs[champ].toString();
        }
        noms << kTousFournisseurs;
        noms.sort();
        noms.removeDuplicates();
        ListeFournisseurs = noms;
    } catch (const StoreError&) {
        ListeFournisseurs.clear();
        ok = false;
    }
    if (!ok) MessageErreur(QStringLiteral("Erreur, pas de liste \"fournisseur\""));
    return ok;
}

void TDataModuleBramVale::LibereListeFournisseurs() {
    ListeFournisseurs.clear();
}

// ResteCmd = QteCmd − QteREcu, and PrixQuantite = QteCmd × Prix, computed in long double. Example:
// 10 ordered, 4 received at 2.5 gives 6 and 25. When Money::fromDouble refuses the total,
// PrixQuantite keeps its previous value.
void TDataModuleBramVale::TableEnCoursCalcFields(Table& t) {
    const double qteCmd = t.field(QStringLiteral("QteCmd")).asFloat();
    t.field(QStringLiteral("ResteCmd")).setAsFloat(qteCmd - t.field(QStringLiteral("QteREcu")).asFloat());
    const long double total = static_cast<long double>(qteCmd) * t.field(QStringLiteral("Prix")).asFloat();
    if (auto m = Money::fromDouble(static_cast<double>(total)))
        t.field(QStringLiteral("PrixQuantite")).setAsMoney(*m);
}

void TDataModuleBramVale::TableEnCoursAfterScroll(Table& t) {
    const double reste = t.field(QStringLiteral("ResteCmd")).asFloat();
    // A non-finite remainder is reported and shown as "1".
    if (!std::isfinite(reste)) {
        MessageErreur(QStringLiteral("Erreur de conversion de float à string, Unitdata,ligne 3437"));
        ResteCmdTexte = QStringLiteral("1");
        return;
    }
    QLocale l = regional::locale();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Uses the regional locale without group separators and with the fewest digits that read back
    // exactly. Example: 1234.5 shows as 1234.5 with the locale's decimal sign.
    ResteCmdTexte = l.toString(reste, 'f', QLocale::FloatingPointShortest);
}
