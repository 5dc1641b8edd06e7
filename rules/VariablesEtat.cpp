/*
 * Answers the report engine's variable lookups, rewrites marked report objects, and recomputes an
 * invoice's line amounts and VAT breakdown. Variables live in a lazily built list of groups; each
 * group pairs a window condition with named computations, and a computation may return nothing so
 * the engine resolves the name itself. frReport1GetValue walks the groups in build order, so a
 * later group that applies overrides an earlier one for the same name. frReport1EnterRect swaps an
 * object's text or picture when its first line carries a marker and the matching window is open.
 * CalculeTotauxFacture rewrites the lines and the breakdown inside one unit of work and then
 * stores the totals in the module's amount fields.
 */
#include "core/data/TDataModuleBramVale.h"

#include "core/images/LectureImage.h"
#include "core/images/LectureJpeg.h"
#include "core/settings/BramvaleOptions.h"
#include "core/settings/DataFolderFiles.h"
#include "core/settings/ErreurFichier.h"
#include "core/store/UnitOfWork.h"
#include "core/types/Money.h"
#include "core/types/NumberFormat.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using store::StoreError;
using store::Table;

namespace {

using Dm = TDataModuleBramVale;
// A variable's value, or nothing when the rules leave the name to the engine.
using Valeur = std::optional<QVariant>;
using Calcul = std::function<Valeur(Dm&)>;

// One family of variables and the windows that make it apply.
struct Groupe {
    // Evaluated on every lookup against the module's current state, so a group applies or not from
    // one report object to the next.
    std::function<bool(const Dm&)> condition;
    // Only the first pair with a given name is consulted, because the lookup stops at the first
    // match within a group.
    std::vector<std::pair<QString, Calcul>> variables;
};

// Always yields a value, so a money variable is never handed back to the engine.
Valeur monnaie(double v) {
    return QVariant(Dm::TexteMonnaie(v));
}

Valeur texte(const QString& s) {
    return QVariant(s);
}

// The current record's field, nothing when the table cannot give it.
Valeur champTexte(Table& t, const QString& champ) {
    try {
        // A closed table returns nothing instead of throwing.
        if (!t.isOpen()) return std::nullopt;
        return texte(t.field(champ).asString());
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

// The title a history report prints for its price column and the name of the history field read
// for that column.
struct PrixHistorique {
    QString titre;
    QString champ;
};

// The history price type: 1 purchase, 2 weighted, 3 standard, 4 before VAT.
const PrixHistorique* prixHistorique(int type) {
    static const PrixHistorique prix[] = {
        {QStringLiteral("Prix achat"), QStringLiteral("Prix_achat")},
        {QStringLiteral("Prix pondéré"), QStringLiteral("Prix_Pondere")},
        {QStringLiteral("Prix standard"), QStringLiteral("Prix_standard")},
        {QStringLiteral("Prix HT"), QStringLiteral("Prix_HT")},
    };
    // Indexing is shifted by one. For example, type 2 gives prix[1], the "Prix_Pondere" field. Any
    // type outside 1..4 gives null, which both TitrePrix and ChampPrix turn into nothing.
    return type >= 1 && type <= 4 ? &prix[type - 1] : nullptr;
}

using ChampEnTete = QString settings::OptCmd::*;

// The company block: its name on orders, its name on invoices, its field of the letterhead.
struct LigneSociete {
    // Name used in order templates.
    const char* commande;
    // Lower-case name used in invoice templates for the same company line.
    const char* facture;
    // Member pointer into the letterhead settings, read as dm.EnTete.*champ.
    ChampEnTete champ;
};
// Each row yields one variable in the orders group and one in the invoice group.
constexpr LigneSociete kSociete[] = {
    {"Societe", "societe", &settings::OptCmd::societe},
    {"Adresse1", "adresse1", &settings::OptCmd::adresse1},
    {"Adresse2", "adresse2", &settings::OptCmd::adresse2},
    {"CodeVille", "codeville", &settings::OptCmd::codeVille},
    {"Pays", "pays", &settings::OptCmd::pays},
    {"Tel", "tel", &settings::OptCmd::tel},
    {"Fax", "fax", &settings::OptCmd::fax},
    {"Info1", "info1", &settings::OptCmd::info1},
    {"Info2", "info2", &settings::OptCmd::info2},
    {"Info3", "info3", &settings::OptCmd::info3},
    {"Info4", "info4", &settings::OptCmd::info4},
};

// The follow-up block of orders.
constexpr std::pair<const char*, ChampEnTete> kSuivi[] = {
    {"AffaireSuivie", &settings::OptCmd::affaireSuivie},
    {"Emet_Tel", &settings::OptCmd::emetTel},
    {"Emet_fax", &settings::OptCmd::emetFax},
};

// The supplier fields a template prints in its heading; empty for the orders of all suppliers.
constexpr const char* kChampsFournisseur[] = {"NOM", "ADRESSE", "ADRESSE2", "CODEPOSTAL", "VILLE", "PAYS"};

// An empty choice counts as all suppliers, just as the explicit constant does.
bool tousFournisseurs(const Dm& dm) {
    return dm.FournisseurChoisi.isEmpty() || dm.FournisseurChoisi == Dm::kTousFournisseurs;
}

// Build order is lookup precedence. For example, "MontantTotalHT" exists in both the orders and
// invoice groups, and the invoice text wins when both windows are active.
std::vector<Groupe> construitGroupes() {
    auto nom = [](const char* n) { return QString::fromLatin1(n); };
    std::vector<Groupe> g;

    // Applies whatever window is open.
    g.push_back({[](const Dm&) { return true; },
                 {{nom("Monnaie"), [](Dm&) { return texte(regional::locale().currencySymbol()); }},
                  {nom("TVA"), [](Dm& dm) { return texte(dm.Texttva); }}}});

    g.push_back(
        {[](const Dm& dm) { return dm.FenetreHistoriqueOuverte; },
         {{nom("PrixTotauxEntree"), [](Dm& dm) { return monnaie(dm.TotauxHisto.entree); }},
          {nom("PrixTotauxPlusEntree"), [](Dm& dm) { return monnaie(dm.TotauxHisto.plusEntree); }},
          {nom("PrixTotauxSortie"), [](Dm& dm) { return monnaie(dm.TotauxHisto.sortie); }},
          {nom("PrixTotauxFactureSortie"), [](Dm& dm) { return monnaie(dm.TotauxHisto.factureSortie); }},
          {nom("TitrePrix"),
           [](Dm& dm) -> Valeur {
               const PrixHistorique* p = prixHistorique(dm.TypePrixHistorique);
               if (!p) return std::nullopt;
               return texte(p->titre);
           }},
          {nom("ChampPrix"), [](Dm& dm) -> Valeur {
               const PrixHistorique* p = prixHistorique(dm.TypePrixHistorique);
               // A closed history table leaves the name to the engine rather than reading a stale
               // record.
               if (!p || !dm.TableHistorique.isOpen()) return std::nullopt;
               try {
                   // A missing field raises StoreError, which is caught below and gives nothing.
                   return monnaie(dm.TableHistorique.field(p->champ).asMoney().toDouble());
               } catch (const StoreError&) {
                   return std::nullopt;
               }
           }}}});

    g.push_back({[](const Dm& dm) { return dm.FenetreEtatStockOuverte || dm.FenetreArticleOuverte; },
                 {{nom("PrixTotauxStandard"), [](Dm& dm) { return monnaie(dm.TotauxValeurStock.standard); }},
                  {nom("PrixTotauxPondere"), [](Dm& dm) { return monnaie(dm.TotauxValeurStock.pondere); }},
                  {nom("PrixTotauxAchat"), [](Dm& dm) { return monnaie(dm.TotauxValeurStock.achat); }},
                  {nom("PrixTotauxTTC"), [](Dm& dm) { return monnaie(dm.TotauxValeurStock.ttc); }},
                  {nom("PrixTotauxHT"), [](Dm& dm) { return monnaie(dm.TotauxValeurStock.ht); }},
                  {nom("PrixTotauxTVA"), [](Dm& dm) { return monnaie(dm.TotauxValeurStock.tva); }},
                  {nom("Filtre"), [](Dm& dm) {
                       // When both windows are open, the article window's filter is the one
                       // printed.
                       return texte(dm.FenetreArticleOuverte ? dm.FiltreFenetreArticle
                                                             : dm.FiltreFenetreEtatStock);
                   }}}});

    Groupe commandes{[](const Dm& dm) { return dm.FenetreCommandesActive; },
                     {{nom("PrixTotauxAchat"), [](Dm& dm) { return monnaie(dm.TotalAchatCommandes); }},
                      {nom("MontantTotalHT"), [](Dm& dm) { return monnaie(dm.MontantTotalHT); }},
                      {nom("MontantTotalTTC"), [](Dm& dm) { return monnaie(dm.MontantTotalTTC); }},
                      {nom("MontantTVA"), [](Dm& dm) { return monnaie(dm.MontantTVA); }}}};
    // Builds names such as TableFournisseur."NOM". With one supplier chosen it returns nothing, so
    // the engine prints the real field; with all suppliers the heading prints blank.
    for (const char* champ : kChampsFournisseur)
        commandes.variables.emplace_back(QStringLiteral("TableFournisseur.\"%1\"").arg(nom(champ)),
                                         [](Dm& dm) -> Valeur {
                                             if (!tousFournisseurs(dm)) return std::nullopt;
                                             return texte(QString());
                                         });
    commandes.variables.emplace_back(nom("TypeCmd"), [](Dm& dm) { return texte(dm.TypeCommande); });
    for (const LigneSociete& l : kSociete)
        commandes.variables.emplace_back(nom(l.commande), [champ = l.champ](Dm& dm) -> Valeur {
            // With the company block switched off, the template's own value for the name stays.
            if (!dm.EnTete.imprimerSociete) return std::nullopt;
            return texte(dm.EnTete.*champ);
        });
    for (const auto& [n, champ] : kSuivi)
        commandes.variables.emplace_back(nom(n), [champ = champ](Dm& dm) -> Valeur {
            if (!dm.EnTete.imprimerEmetteur) return std::nullopt;
            return texte(dm.EnTete.*champ);
        });
    commandes.variables.emplace_back(nom("Prix"), [](Dm& dm) {
        // The price column heading is either the word "Prix" or blank.
        return texte(dm.EnTete.imprimerPrix ? QStringLiteral("Prix") : QString());
    });
    commandes.variables.emplace_back(nom("TableArticle.\"PRIX_ACHAT\""), [](Dm& dm) -> Valeur {
        // Hidden prices print the purchase price as 0.0; shown prices leave the field to the
        // engine.
        if (dm.EnTete.imprimerPrix) return std::nullopt;
        return QVariant(0.0);
    });
    g.push_back(std::move(commandes));

    // Unlike orders, invoices print every company line without consulting any print flag.
    Groupe facture{[](const Dm& dm) { return dm.FenetreFactureOuverte; }, {}};
    for (const LigneSociete& l : kSociete)
        facture.variables.emplace_back(nom(l.facture),
                                       [champ = l.champ](Dm& dm) { return texte(dm.EnTete.*champ); });
    facture.variables.emplace_back(nom("MontantTotalHT"),
                                   [](Dm& dm) { return texte(dm.TexteMontantTotalHT); });
    facture.variables.emplace_back(nom("MontantTotalTTC"),
                                   [](Dm& dm) { return texte(dm.TexteMontantTotalTTC); });
    facture.variables.emplace_back(nom("MontantRemise"), [](Dm& dm) { return texte(dm.TexteMontantRemise); });
    facture.variables.emplace_back(nom("MontantTVA"), [](Dm& dm) { return texte(dm.TexteMontantTVA); });
    facture.variables.emplace_back(
        nom("Mention"), [](Dm& dm) { return champTexte(dm.TableFactures, QStringLiteral("Mention")); });
    facture.variables.emplace_back(nom("Transcodage"), [](Dm& dm) { return texte(dm.Transcodage); });
    g.push_back(std::move(facture));
    return g;
}

const std::vector<Groupe>& groupes() {
    // Built once on first call. The set of groups is then fixed, but each computation reads live
    // module state.
    static const std::vector<Groupe> g = construitGroupes();
    return g;
}

// A picture the reports can show: an existing file that reads as a JPEG.
bool jpegLisible(const QString& chemin) {
    // Requires a regular file whose JPEG size can be read; a file that exists but is unreadable is
    // rejected.
    return !chemin.isEmpty() && QFileInfo(chemin).isFile() && images::tailleJpeg(chemin).has_value();
}

// The letterhead logo may be a JPEG or a BMP, told apart by its content.
bool logoLisible(const QString& chemin) {
    return !chemin.isEmpty() && QFileInfo(chemin).isFile() && images::tailleImage(chemin).has_value();
}

} // namespace

QString TDataModuleBramVale::TexteMonnaie(double valeur) {
    return numberformat::money(valeur);
}

// Returns true only if some applying group produced a value; otherwise valeur is left untouched.
bool TDataModuleBramVale::frReport1GetValue(const QString& nom, QVariant& valeur) {
    // Every group in order: one that applies now and answers the name overrides the earlier ones.
    bool donne = false;
    for (const Groupe& groupe : groupes()) {
        if (!groupe.condition(*this)) continue;
        for (const auto& [n, calcul] : groupe.variables) {
            if (n != nom) continue;
            // A group that matches the name but returns nothing does not erase a value from an
            // earlier group, and later groups are still tried.
            if (Valeur v = calcul(*this)) {
                valeur = std::move(*v);
                donne = true;
            }
            break;
        }
    }
    return donne;
}

const QStringList& TDataModuleBramVale::NomsVariablesEtat() {
    // Computed once from every group regardless of conditions. Names are kept in first-seen order
    // with duplicates dropped.
    static const QStringList noms = [] {
        QStringList l;
        for (const Groupe& groupe : groupes())
            for (const auto& v : groupe.variables)
                if (!l.contains(v.first)) l << v.first;
        return l;
    }();
    return noms;
}

void TDataModuleBramVale::frReport1EnterRect(QStringList& lignes, report::ObjetImprime& objet) {
    auto marque = [&](const char* m) {
        // Only the first line, trimmed, is compared, so a marker with surrounding spaces still
        // matches.
        return !lignes.isEmpty() && lignes.first().trimmed() == QLatin1String(m);
    };
    // The lines handed over are the object's text: both say the same once replaced.
    auto remplace = [&](const QStringList& nouvelles) {
        lignes = nouvelles;
        // The object receives the same lines, and the flag records that its text was replaced.
        objet.lignes = lignes;
        objet.texteRemplace = true;
    };
    // An order text of the data folder; one that cannot be read leaves the object as it is.
    auto texteFichier = [&](const char* fichier) {
        const QString chemin = settings::fichierDonnees(dossierDonnees_, fichier);
        // A missing file is silent and leaves the template text.
        if (!QFileInfo(chemin).isFile()) return;
        try {
            remplace(settings::lireLignes(chemin));
        } catch (const ErreurFichier&) {
        }
    };

    // 1. The designation of the imputation printed.
    if (FenetreImputationOuverte && marque("[DesigImput]")) {
        // The marker stays if the designation cannot be read.
        if (Valeur v = champTexte(TableImputation, QStringLiteral("Designation"))) remplace({v->toString()});
    }
    // 2. The texts around an order.
    if (FenetreCommandesActive) {
        // The header marker is tested first; a line carrying the end marker is reached only when
        // the header test fails.
        if (EnTete.imprimerEntete && marque("[TexteEnTete]"))
            texteFichier(settings::kEnteteCmd);
        else if (EnTete.imprimerFin && marque("[TexteFin]"))
            texteFichier(settings::kFinCmd);
    }
    // 3. The letterhead logo; a missing one leaves the template's picture, silently.
    if ((FenetreCommandesActive || FenetreFactureOuverte) && objet.image && marque("[ImgLogo]")) {
        // The logo path is reread from the options file each time such an object is entered.
        IniFile f(settings::cheminOptions(programDir_), IniFile::Access::ReadOnly);
        const QString logo = settings::lire(f, settings::opt::chemin);
        if (logoLisible(logo)) objet.fichierImage = logo;
    }
    // 4. The article's picture, else the stand-in picture of the program folder.
    if (FenetreArticleOuverte && objet.image && marque("[ImgArt]")) {
        QString image;
        if (TableArticle.isOpen()) {
            try {
                image = TableArticle.field(QStringLiteral("FichierImage")).asString();
            } catch (const StoreError&) {
            }
        }
        // Fallback picture looked up in the program folder, independent of the data folder.
        const QString pasImage = QDir(programDir_).filePath(QStringLiteral("PasImage.jpg"));
        // Both candidates go through the same JPEG check. If neither passes, the object keeps its
        // template picture and an error is shown.
        if (jpegLisible(image))
            objet.fichierImage = image;
        else if (jpegLisible(pasImage))
            objet.fichierImage = pasImage;
        else
            MessageErreur(
                QStringLiteral("Le fichier \"PasImage.jpg\" n'existe pas dans le dossier de Bramvale, des "
                               "images identiques seront affichées"));
    }
}

void TDataModuleBramVale::CalculeTotauxFacture() {
    // Reset first so the error path and a failed run both leave zero totals.
    MontantTotalHT = MontantTotalTTC = MontantTVA = MontantRemise = 0;
    Table& tva = TableCalculTVA;
    Table& lignes = TableDetFactures;
    const QString kMontantHT = QStringLiteral("MontantHT");
    const QString kTva = QStringLiteral("TVA");
    const QString kPrixTotalHT = QStringLiteral("PrixTotalHT");
    const QString kPrixTTC = QStringLiteral("PrixTTC");
    const QString kValTva = QStringLiteral("ValTva");

    // Remembers the user's current line so it can be restored after the walk.
    std::optional<Table::Bookmark> ligneCourante;
    Money remiseTotale, totalHT, totalTTC, totalTVA;
    QString erreur;
    // Controls stay detached through every cursor move and are reattached only at the end.
    lignes.disableControls();
    tva.disableControls();
    try {
        // Closed and opened again, so nothing pending of the last calculation survives.
        tva.close();
        tva.open();
        // Invoice discount rate of the current invoice; 0 when there is no invoice record.
        const double remise = TableFactures.isOpen() && !TableFactures.isEmpty()
                                  ? TableFactures.field(QStringLiteral("Remise")).asFloat()
                                  : 0;
        // The line amounts and the breakdown land together, or not at all. Emptying needs only a
        // writable handle: done on the shared one inside the batch, it waits for another program
        // that writes the table instead of failing as an exclusive opening would, and a failure
        // brings the last breakdown back.
        store::UnitOfWork unite;
        // Both tables are locked before the breakdown is emptied, so the emptying and the rewrites
        // commit or roll back together.
        unite.lock(tva);
        unite.lock(lignes);
        tva.emptyTable();
        if (!lignes.isEmpty()) ligneCourante = lignes.bookmark();
        std::vector<Table::Bookmark> marques;
        // All bookmarks are taken before any edit; each line is then reached by bookmark instead
        // of by next().
        for (lignes.first(); !lignes.eof(); lignes.next())
            marques.push_back(lignes.bookmark());
        for (Table::Bookmark b : marques) {
            // A line whose bookmark no longer resolves is skipped rather than failing the batch.
            if (!lignes.bookmarkValid(b)) continue;
            lignes.gotoBookmark(b);
            // For example, Qte 3 and PrixHT 12.50 give 37.50. An amount money cannot hold throws
            // std::exception, which is caught below.
            const Money montant =
                Money::fromDoubleChecked(lignes.field(QStringLiteral("Qte")).asFloat() *
                                         lignes.field(QStringLiteral("PrixHT")).asMoney().toDouble());
            lignes.edit();
            lignes.field(kMontantHT).setAsMoney(montant);
            lignes.post();

            // The line's share of the discount comes from PourcentageTaxe on the invoice rate and
            // the line amount, and is subtracted before VAT.
            const Money remiseLigne = Money::fromDoubleChecked(PourcentageTaxe(remise, montant.toDouble()));
            remiseTotale = remiseTotale + remiseLigne;
            const Money net = montant - remiseLigne;
            const double taux = lignes.field(QStringLiteral("Tva")).asFloat();
            // The same for a new row, whose VAT is that of its first amount.
            const Money vat = Money::fromDoubleChecked(PourcentageTaxe(taux, net.toDouble()));
            // The breakdown keeps one row per distinct VAT rate. Two lines at the same rate add
            // their net, VAT and gross into a single row.
            if (tva.locate(kTva, {taux})) {
                tva.edit();
                tva.field(kPrixTotalHT).setAsMoney(tva.field(kPrixTotalHT).asMoney() + net);
                tva.field(kPrixTTC).setAsMoney(tva.field(kPrixTTC).asMoney() + net + vat);
                tva.field(kValTva).setAsMoney(tva.field(kValTva).asMoney() + vat);
            } else {
                tva.append();
                tva.field(kTva).setAsFloat(taux);
                tva.field(kPrixTotalHT).setAsMoney(net);
                tva.field(kValTva).setAsMoney(vat);
                tva.field(kPrixTTC).setAsMoney(net + vat);
            }
            tva.post();
        }
        unite.commit();
        // Totals are summed from the committed breakdown rows, not from the lines, and the cursor
        // is left at eof.
        for (tva.first(); !tva.eof(); tva.next()) {
            totalHT = totalHT + tva.field(kPrixTotalHT).asMoney();
            totalTTC = totalTTC + tva.field(kPrixTTC).asMoney();
            totalTVA = totalTVA + tva.field(kValTva).asMoney();
        }
        MontantTotalHT = totalHT.toDouble();
        MontantTotalTTC = totalTTC.toDouble();
        MontantTVA = totalTVA.toDouble();
        MontantRemise = remiseTotale.toDouble();
    } catch (const StoreError& e) {
        erreur = e.message();
    } catch (const std::exception&) {
        // Amounts beyond what money holds.
        erreur = QStringLiteral("Une erreur de calcul est apparue, vérifiez le résultat");
    }
    if (!erreur.isEmpty()) {
        // The batch was rolled back: the handles show the files as they are again.
        MontantTotalHT = MontantTotalTTC = MontantTVA = MontantRemise = 0;
        // The close and reopen above may have left the breakdown closed, so a closed handle is
        // reopened before being refreshed.
        for (Table* t : {&lignes, &tva}) {
            try {
                if (t->isOpen())
                    t->cancel();
                else
                    t->open();
                t->refresh();
            } catch (const StoreError&) {
            }
        }
    }
    try {
        // Restores the remembered line if it still exists and puts the breakdown back on its first
        // row.
        if (ligneCourante && lignes.bookmarkValid(*ligneCourante)) lignes.gotoBookmark(*ligneCourante);
        tva.first();
    } catch (const StoreError&) {
    }
    lignes.enableControls();
    tva.enableControls();
    // The message appears only after both views are reattached.
    if (!erreur.isEmpty()) MessageErreur(erreur);
}
