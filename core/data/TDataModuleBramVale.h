#pragma once

#include "core/store/Table.h"

#include <QString>

#include <vector>

// The single owner of every table handle and query view of the main program. Created after the
// login: finds the data folder through "Config.ini" and the named connection, opens every table
// in a fixed order and closes them again when destroyed.
class TDataModuleBramVale {
public:
    static inline const QString kConnexion = QStringLiteral("Bramvale520");
    static inline const QString kPilote = QStringLiteral("PARADOX");

    // Opens the tables (the tables-opened flag tells how far it got).
    explicit TDataModuleBramVale(const QString& programDir);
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
    // Cancels edits, removes the filters, deletes the extra article and history indexes,
    // closes every table and query.
    void fermeTables();

    // Every table handle, in the opening order (the query views are not in it).
    const std::vector<store::Table*>& ordreOuverture() const { return ordre_; }
    // The handle of a table by its name ("TableArticle"), or nullptr.
    store::Table* table(const QString& handleName);

private:
    void supprimeIndexSupplementaires(store::Table& t, const QStringList& garder);

    QString programDir_;
    QString dossierDonnees_;
    QString fichierOptEtiq_, fichierReqArt_, fichierReqImp_, fichierReqHist_;
    bool tablesOuvertes_ = false;
    QString erreurOuverture_;
    std::vector<store::Table*> ordre_;
    std::vector<store::Table*> queries_;
};
