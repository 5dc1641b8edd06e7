#pragma once

#include "core/report/SourceEtat.h"
#include "core/settings/RecordFiles.h"
#include "core/store/Table.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTemporaryDir;

namespace regles {
class MessagesDifferes;
}

// The single owner of every table handle and query view of the main program. Created after the
// login: finds the data folder through "Config.ini" and the named connection, opens every table
// in a fixed order and closes them again when destroyed.
//
// Its operations are the stock rules every window calls; they alone change QUANTITE, the
// weighted price and the history. They live in rules/, one file per group, and talk to the
// user only through the presenter.
class TDataModuleBramVale {
public:
    static inline const QString kConnexion = QStringLiteral("Bramvale520");
    static inline const QString kPilote = QStringLiteral("PARADOX");

    // Opens the tables (the tables-opened flag tells how far it got).
    explicit TDataModuleBramVale(const QString& programDir);
    // On a given data folder, leaving "Config.ini" and the named connection alone: for the tools
    // that fill a new folder through the rules.
    TDataModuleBramVale(const QString& programDir, const QString& dossierDonnees);
    ~TDataModuleBramVale();
    TDataModuleBramVale(const TDataModuleBramVale&) = delete;
    TDataModuleBramVale& operator=(const TDataModuleBramVale&) = delete;

    store::Table TableArticle, TableFournisseur, TableLieu, TableFamille, TableUnit, TableTva,
        TableImputation, TableArtImput, TableEnCours, TableCmdType, TableHistorique, TableRecommandation,
        TableListEtiq, TableInvLieu, TableArtLieu, TableClients, TableFactures, TableDetFactures,
        TableCalculTVA;
    store::Table TableRechercheArticle, TableRechercheFactures, TableRechercheClients;
    store::Table QueryArticle, QueryFournisseur, QueryClient;

    const QString& dossierDonnees() const { return dossierDonnees_; }
    const QString& fichierOptEtiq() const { return fichierOptEtiq_; }
    const QString& fichierReqArt() const { return fichierReqArt_; }
    const QString& fichierReqImp() const { return fichierReqImp_; }
    const QString& fichierReqHist() const { return fichierReqHist_; }
    bool tablesOuvertes() const { return tablesOuvertes_; }
    // Why the last opening stopped, for support; empty when every table opened.
    const QString& erreurOuverture() const { return erreurOuverture_; }

    // Opens every table in order, stopping at the first failure without a message.
    void ouvreTables();
    // Cancels edits, removes the filters, closes every table and query. The indexes made for
    // sorts and ranges stay in the files for the next time.
    void fermeTables();

    // Every table handle, in the opening order (the query views are not in it). Also the order in
    // which a movement locks the tables it writes, the same in every program.
    const std::vector<store::Table*>& ordreOuverture() const { return ordre_; }
    // The handle of a table by its name ("TableArticle"), or nullptr.
    store::Table* table(const QString& handleName);

    // ---- Article record rules (rules/RegleArticle.cpp) -----------------------------------------

    // Settings of the article management, read at start-up and after the article options.
    int RadioType = 0;   // 0 standard price, 1 selling price with VAT
    int RadioPrixHT = 0; // 0 purchase price, 1 weighted price, 2 from the price with VAT
    QString Texttva = QStringLiteral("TVA");
    bool CocheCodeChange = true;
    // The reorder mode, read at start-up and after the order-quantity options.
    int RadioCalcul = 0;
    void lireReglages();

    struct TotauxStock {
        double standard = 0, pondere = 0, achat = 0, ttc = 0, ht = 0, tva = 0;
    };
    bool TotauxActifs = false; // on while a stock list is printed
    TotauxStock TotauxValeurStock;
    QString DernierCodeCompte;
    QString ImputationMemorisee;
    bool FenetreArticleOuverte = false;
    bool FenetreEtatStockOuverte = false;
    bool FiltreStockSecurite = false;
    bool LienImage = false;              // the picture window follows the current article
    QString CheminImage;                 // the picture it shows
    std::function<void()> RechargeImage; // set by the picture window

    void TableArticleBeforePost(store::Table& t);
    void TableArticleCalcFields(store::Table& t);
    bool TableArticleFilterRecord(store::Table& t);
    void DataSourceArticleDataChange();
    bool ControleCodeUnique(const QString& code);
    bool ControleReferenceDoublon(const QString& reference);
    QString CodeDepuisReference(const QString& texte);
    void RecalculePrixHT(int mode);
    void IndexArticle(const QString& nomIndex);
    // Whether the reorder mode asks for an order at these quantities.
    bool SousStockSecurite(double stockSecu, double quantite) const;

    // ---- Reference-table integrity (rules/Integrite.cpp) -------------------------------------

    // True when the current record of the reference table may be deleted.
    bool ControleSuppressionFournisseur();
    bool ControleSuppressionLieu();
    bool ControleSuppressionUnite();
    bool ControleSuppressionTva();
    bool ControleSuppressionFamille();
    bool ControleSuppressionClient();
    // Ask, then delete the current record on Yes.
    void SupprimeFournisseur();
    void SupprimeLieu();
    void SupprimeUnite();
    void SupprimeTva();
    void SupprimeFamille();
    void SupprimeClient();
    store::Table::PostErrorAction TableFournisseurPostError(store::Table& t, const store::StoreError& e);
    store::Table::PostErrorAction TableClientsPostError(store::Table& t, const store::StoreError& e);
    store::Table::PostErrorAction TableLieuPostError(store::Table& t, const store::StoreError& e);
    store::Table::PostErrorAction TableFamillePostError(store::Table& t, const store::StoreError& e);
    store::Table::PostErrorAction TableArtImputPostError(store::Table& t, const store::StoreError& e);
    std::function<void()> CacheSaisieEtatStock; // set by the stock-by-imputation window

    // ---- Stock movements and history (rules/Mouvements.cpp) ----------------------------------

    enum ModeImputation { ModeFacture = 0, ModeImputationChoisie = 1 };
    // True when the movement failed; the article is then left in edit mode for the caller.
    bool EntreeArticle(double prix, double quantite);
    // The new-entry dialog's name for MouvementNouvelleEntree.
    void NouvelleEntree(const QString& prixTexte, double quantite, bool articleChoisi,
                        bool imputationChoisie);
    // The stock part of an exit alone. True when an order should be proposed. Nested in a unit of
    // work it asks nothing: a negative stock stays.
    bool SortieArticle(const QString& quantiteTexte);
    void EcritHistorique(const QString& mouvement, bool avecImputation, int mode, double quantite);

    // Whole movements. Each is one unit of work: the stock, its history record and the order and
    // label lines that go with it land together or not at all. Questions are asked before the
    // unit opens or after it commits, boxes are shown once it has ended, and a table kept busy by
    // another program makes the whole unit start again. Nested in a unit of the caller's, one
    // joins it: it asks nothing, its boxes go to the caller's regles::MessagesDifferes (made
    // before its unit) when there is one, and a store error goes to the caller, who owns the
    // unit. Each works on the current records, positioned by the caller.

    // The negative-stock question, with its answer: nothing asked, or asked and either the
    // quantity to put in stock or cancelled (the negative stock then stays).
    struct ReponseStockNegatif {
        bool demandee = false;
        std::optional<double> quantite;
    };
    // Asks it when an exit of `quantite` would take the current article below zero as the file
    // holds it now. For a caller that nests an exit in its own unit: ask before opening it.
    ReponseStockNegatif DemandeStockNegatif(double quantite);
    // What follows an exit that reaches the reorder point: nothing, the order line written in
    // the same unit (no questions), or the questions of ControleStockSecurite once committed.
    enum ControleCommande { SansControle, ControleSansQuestions, ControleAvecQuestions };
    // An exit: stock, DATE_SORTIE and the history record ("Sortie", or "FSortie" with
    // ModeFacture). True when an order should be proposed (nested with questions: the caller
    // asks them after its commit); false when nothing was written.
    bool MouvementSortie(const QString& quantiteTexte, bool avecImputation, int mode,
                         ControleCommande controle = SansControle,
                         const std::optional<ReponseStockNegatif>& reponse = std::nullopt);
    enum ResultatArrivage { ArrivageEchoue, ArrivageEnAttente, ArrivageSolde };
    // A reception against the current order line at the article's PRIX_ACHAT as shown (a price
    // being typed is posted with it): stock and weighted price, the "Entrée" history record,
    // the line brought forward or deleted when complete (with its information box), and a
    // label-list line when the labels go into the list.
    ResultatArrivage MouvementArrivage(double quantite, bool etiquettesEnListe = false,
                                       int nombreEtiquettes = 0, const QString& recommandation = {});
    // The most labels one line of the label list asks for; every path keeps to 1..kMaxEtiquettes.
    static constexpr int kMaxEtiquettes = 200;
    // One line of the label list for the current article, with the current recommendation text
    // and n labels. False after its message when n is out of range or the line was not written.
    bool AjouteListeEtiq(int n);
    // An entry of goods not ordered (price text empty: the price is kept): the purchase price,
    // the stock, the article-imputation pair when one was chosen and the "+Entrée" history
    // record. articleChoisi / imputationChoisie: what the new-entry dialog's lists hold. False
    // when nothing was written.
    bool MouvementNouvelleEntree(const QString& prixTexte, double quantite, bool articleChoisi,
                                 bool imputationChoisie);
    void TableHistoriqueCalcFields(store::Table& t);
    void TableHistoriqueBeforeScroll(store::Table& t);

    struct TotauxHistorique {
        double entree = 0, plusEntree = 0, sortie = 0, factureSortie = 0;
    };
    bool EcritureHistorique = false;
    int TypePrixHistorique = 0; // 1 purchase, 2 weighted, 3 standard, 4 before VAT
    QString ColonneTriHistorique;
    TotauxHistorique TotauxHisto;
    QVariant DerniereValeurGroupe;
    bool TotauxArmes = false;
    std::int64_t ValeurLigne = 0;
    // Before a history print: totals to 0 and disarmed.
    void RemiseAZeroTotauxHistorique();

    // ---- Replenishment and order records (rules/Commandes.cpp) -------------------------------

    double QuantiteACommander = 0;
    // The reorder test on the current article after an exit: sets QuantiteACommander.
    bool TestCommande();
    void ControleStockSecurite(bool avecQuestions);
    void CreeCommandeAuto();
    void EnregistreCommande(double quantite, bool articleChoisi, bool imputationChoisie);
    void FiltreCommandes(const QString& premier, const QString& dernier, const QString& etat);
    void FiltreResteEnCommande(const QString& premier, const QString& dernier);
    void SansFiltreCommandes();
    // Turns the lines of the view to send into sent, all in one unit; given lines, only those of
    // them the view still shows (a letter's lines: one written meanwhile was not printed).
    void MarqueCommandesEnvoyees(const std::vector<store::Table::Bookmark>& seulement = {});
    bool VueCommandesVide();
    // The reception window's view: sent lines of one supplier, or all when empty or "(Tous)".
    void VueArrivages(const QString& fournisseur);
    bool ConstruitListeFournisseurs();
    void LibereListeFournisseurs();
    QStringList ListeFournisseurs;
    bool Arrivage = false; // sent lines await reception
    // Whether some order line is in that state ("OUI" to send, "NON" sent); read when the tables
    // open, so the main window knows from the start.
    bool CommandesEnEtat(const QString& etat);
    QString ResteCmdTexte = QStringLiteral("1");
    void TableEnCoursCalcFields(store::Table& t);
    void TableEnCoursAfterScroll(store::Table& t);
    // Opens the new-order dialog on the current article; set by the orders windows.
    std::function<void()> OuvreNouvelleCommande;
    static inline const QString kTousFournisseurs = QStringLiteral("(Tous)");
    static inline const QString kPremierFournisseur = QStringLiteral("!");
    static inline const QString kDernierFournisseur = QString(QChar(127));

    // ---- Record filters and sorting (rules/FiltresTris.cpp) ----------------------------------

    void VueArticleSimple();
    void IndexChampArticle(int colonne);
    void FiltreTexteArticle(const QString& premier, const QString& dernier, int colonne);
    void FiltreCaseArticle(bool coche, int colonne);
    void FiltreDateArticle(int colonne);
    void FiltreNombreArticle(int colonne, double premier, double dernier);
    void SupprimeIndexArticle();
    void TriArticle(const QString& champ);
    void TriFournisseur(const QString& champ);
    void TriClient(const QString& champ);
    void SupprimeIndexHistorique();
    void TriHistorique(const QString& champ);
    void IndexArtImput(const QString& nomIndex);
    bool PaireArtImputExiste(const QString& code, const QString& imputation);
    // The pair of the current article and its default imputation, or the imputation current in
    // TableImputation, unless it exists. Inside a unit of work a store error goes to the caller.
    void LienArticleImputation(bool parDefaut);
    void DefinitImputationParDefaut(bool sansDefaut);
    // Links: each set removes the opposite one of the same two tables first.
    void LienArticleFacture();
    void SupprimeLienArticleFacture();
    void LienArticleCommande();
    void SupprimeLienArticleCommande();
    void LienCommandeArticle();
    void SupprimeLienCommandeArticle();
    void LienArtImputArticle();
    void SupprimeLienArtImputArticle();
    void LienArticleArtImput();
    void SupprimeLienArticleArtImput();
    void LienImputationArtImput();
    void SupprimeLienImputationArtImput();
    void LienArtImputImputation();
    void SupprimeLienArtImputImputation();
    void SupprimeTousLiens();
    bool ConstruitListeMarques();
    void LibereListeMarques();
    QStringList ListeMarques;
    QString FournisseurChoisi; // the orders window's supplier, forgotten with the brand list
    void ChercheLigneCommande(const QString& code);
    QString CodeCourant();
    QString ImputationCourante();
    bool ChercheArticle(const QString& code);
    // The answers the filter dialogs hand to the windows that opened them, kept between dialogs.
    // Set by the date dialog.
    bool NonDate = false;
    QDate DateDebut, DateFin;
    // The query text: set by the three query dialogs on Yes, cleared by the windows that remove
    // their query.
    QString TexteRequete;
    // The range dialog's two texts as typed, and the yes/no dialog's choice (on for "Coché").
    QString PremierTexteFiltre, DernierTexteFiltre;
    bool ChoixCoche = true;
    // The default pair remembered when an article edit starts (empty after an insert).
    QString AncienCodeParDefaut, AncienneImputationParDefaut;
    // The order of the pairs that the shared article-imputation window uses.
    QString IndexArtImputFenetre = QStringLiteral("Article");

    // ---- Report variables (rules/VariablesEtat.cpp) -------------------------------------------

    // Window flags the variables depend on (the stock-state and article flags are above).
    bool FenetreHistoriqueOuverte = false;
    bool FenetreCommandesActive = false;
    bool FenetreFactureOuverte = false;
    bool FenetreImputationOuverte = false;
    // The letterhead of orders and invoices, loaded by the windows that print them.
    settings::OptCmd EnTete;
    // Orders print: the purchase-price total of the orders printed and the order type text.
    double TotalAchatCommandes = 0;
    QString TypeCommande;
    // Invoice window: its totals as it shows them, and the transcoding text.
    QString TexteMontantTotalHT, TexteMontantTotalTTC, TexteMontantRemise, TexteMontantTVA;
    QString Transcodage;
    // The filter descriptions of the article window and of the stock-by-imputation window.
    QString FiltreFenetreArticle, FiltreFenetreEtatStock;
    // The VAT-table totals of the last invoice or orders calculation, and the invoice discount.
    double MontantTotalHT = 0, MontantTotalTTC = 0, MontantTVA = 0, MontantRemise = 0;

    // The value of a report variable (or of a `TableX."FIELD"` name the rules answer), when its
    // group's condition holds now; false leaves the name to the engine.
    bool frReport1GetValue(const QString& nom, QVariant& valeur);
    // May replace the lines of a text object or the picture of a picture object.
    void frReport1EnterRect(QStringList& lignes, report::ObjetImprime& objet);
    // Every name frReport1GetValue may answer, whatever the windows open.
    static const QStringList& NomsVariablesEtat();
    // The line amounts, VAT breakdown and totals of the current invoice.
    void CalculeTotauxFacture();
    // Money as the regional settings write it, "Erreur" when it cannot be formatted.
    static QString TexteMonnaie(double valeur);

    // ---- Counting plan (rules/Inventaire.cpp) -------------------------------------------------

    // Each catches a table error and shows its message as an error.
    // TableInvLieu emptied and filled again from TableLieu, every location "Pas fait".
    void InitPlanComptage();
    // The location found by key under the filter in force is set back to "Pas fait"; false when
    // the filter hides it.
    bool LieuPasFait(const QString& lieu);
    void FiltreInvLieu(const QString& lieu);
    // The current row of TableInvLieu gets the state and the plan file name. False after its
    // message when it could not be written.
    bool MarqueInvLieu(const QString& etat, const QString& fichier);
    void LibereInvLieu();
    void VideInvArtLieu();
    void IndexInvArtLieu(const QString& nomIndex);
    void TriInvArtLieu(int colonne);

    // ---- Units of work for the windows ------------------------------------------------------

    // Runs `travail` as one unit of work that first locks `tables` in the opening order, so two
    // programs never wait on each other. A table kept busy by another program starts the whole
    // unit again, only when this unit is the outermost and no record was being edited when it
    // began; nested, errors go to the caller. False when `travail` gave up (all rolled back).
    bool uniteDeMouvement(const std::vector<store::Table*>& tables, const std::function<bool()>& travail);

private:
    void prepareEtOuvre();
    // Attaches the hooks of the rules to the handles.
    void installeRegles();
    // The reorder test without showing anything: the message it would show, if any, is returned
    // so that it is shown once the write lock is released.
    bool testCommande(QString& message);
    // The steps of the movements, run under the lock of their tables: they read what they write
    // over again first, keep their boxes in `messages` and throw on
    // a store error. false: the step failed and said why.
    void sortieSousVerrou(double quantite, const ReponseStockNegatif& reponse, bool& proposer,
                          regles::MessagesDifferes& messages);
    bool entreeSousVerrou(double prix, double quantite, regles::MessagesDifferes& messages);
    void historiqueSousVerrou(const QString& mouvement, bool avecImputation, int mode, double quantite,
                              regles::MessagesDifferes& messages);
    // True when a line was written, false when the article already had one.
    bool commandeAutoSousVerrou(regles::MessagesDifferes& messages);
    // The article in edit mode under the lock, read again from the file.
    void editeArticleSousVerrou();

    // A folder of this program's own for the work tables that one print fills.
    QString dossierCalculPrive(const store::TableDef& def);
    std::unique_ptr<QTemporaryDir> calculPrive_;

    QString programDir_;
    QString dossierDonnees_;
    QString fichierOptEtiq_, fichierReqArt_, fichierReqImp_, fichierReqHist_;
    bool tablesOuvertes_ = false;
    QString erreurOuverture_;
    std::vector<store::Table*> ordre_;
    std::vector<store::Table*> queries_;
};
