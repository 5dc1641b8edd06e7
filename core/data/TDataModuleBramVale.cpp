#include "core/data/TDataModuleBramVale.h"

#include "core/data/TablesBramvale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/store/NamedConnection.h"
#include "core/store/Serveur.h"
#include "core/store/TableFile.h"
#include "core/store/UnitOfWork.h"

#include <QDir>
#include <QTemporaryDir>

using store::Table;
using store::TableDef;

namespace {

void prepare(Table& t, const TableDef& def, const QString& folder,
             Table::Access access = Table::Access::Shared) {
    t.setDefinition(def);
    t.setFileName(def.fileName);
    t.setFolder(folder);
    t.setAccess(access);
}

QString sansSeparateurFinal(QString path) {
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

} // namespace

TDataModuleBramVale::TDataModuleBramVale(const QString& programDir) : programDir_(programDir) {
    namespace nc = store::NamedConnection;
    const settings::ConfigIni config = settings::lireConfigIni(programDir);
    // 1. The store's lock-file folder, unless the store's own setting is to be kept.
    try {
        if (!config.bdeAdminNetDir) nc::setNetDir(config.dossierNetDir);
        // 2-3. An existing connection wins over DataSource.
        if (nc::exists(kConnexion)) {
            dossierDonnees_ = nc::path(kConnexion);
        } else {
            nc::create(kConnexion, kPilote, config.dataSource);
            dossierDonnees_ = config.dataSource;
        }
        // The server of "Config.ini" decides where the tables are, for every workstation set up
        // alike; the connection records it (never a password) for the other programs.
        const QString enregistre =
            config.serveur.isEmpty() ? QString() : store::Serveur::withoutPassword(config.serveur);
        if (nc::serveur(kConnexion) != enregistre) nc::setServeur(kConnexion, config.serveur);
    } catch (const store::StoreError& e) {
        // The connection file could not be written: use DataSource for this run.
        erreurOuverture_ = e.message();
        if (dossierDonnees_.isEmpty()) dossierDonnees_ = config.dataSource;
    }
    dossierDonnees_ = sansSeparateurFinal(dossierDonnees_);
    // Before any table opens: every handle on the folder then reaches the server.
    if (!config.serveur.isEmpty()) store::Serveur::declare(dossierDonnees_, config.serveur);
    prepareEtOuvre();
}

TDataModuleBramVale::TDataModuleBramVale(const QString& programDir, const QString& dossierDonnees)
    : programDir_(programDir), dossierDonnees_(sansSeparateurFinal(dossierDonnees)) {
    prepareEtOuvre();
}

void TDataModuleBramVale::prepareEtOuvre() {
    // 4. Every handle and query on the data folder.
    const QString& d = dossierDonnees_;
    auto def = [](const char* handle) { return *tables::byHandle(QString::fromLatin1(handle)); };
    prepare(TableArticle, def("TableArticle"), d);
    prepare(TableFournisseur, def("TableFournisseur"), d);
    prepare(TableLieu, def("TableLieu"), d);
    prepare(TableFamille, def("TableFamille"), d);
    prepare(TableUnit, def("TableUnit"), d);
    prepare(TableTva, def("TableTva"), d);
    prepare(TableImputation, def("TableImputation"), d);
    prepare(TableArtImput, def("TableArtImput"), d);
    prepare(TableEnCours, def("TableEnCours"), d);
    prepare(TableCmdType, def("TableCmdType"), d);
    prepare(TableHistorique, def("TableHistorique"), d);
    prepare(TableRecommandation, def("TableRecommandation"), d);
    prepare(TableListEtiq, def("TableListEtiq"), d);
    prepare(TableInvLieu, def("TableInvLieu"), d);
    prepare(TableArtLieu, def("TableArtLieu"), d);
    prepare(TableClients, def("TableClients"), d);
    prepare(TableFactures, def("TableFactures"), d);
    prepare(TableDetFactures, def("TableDetFactures"), d);
    // The VAT breakdown is worked out for one print at a time: each program keeps its own, so two
    // workstations printing orders or invoices at once never print each other's. The handle and
    // file name stay those the templates bind to.
    prepare(TableCalculTVA, def("TableCalculTVA"), dossierCalculPrive(def("TableCalculTVA")));
    prepare(TableRechercheArticle, tables::rechercheArticle(), d, Table::Access::ReadOnly);
    prepare(TableRechercheFactures, tables::rechercheFactures(), d, Table::Access::ReadOnly);
    prepare(TableRechercheClients, tables::rechercheClients(), d);
    prepare(QueryArticle, tables::queryArticle(), d, Table::Access::ReadOnly);
    prepare(QueryFournisseur, tables::queryFournisseur(), d, Table::Access::ReadOnly);
    prepare(QueryClient, tables::queryClient(), d, Table::Access::ReadOnly);

    ordre_ = {&TableArticle,
              &TableEnCours,
              &TableFamille,
              &TableFournisseur,
              &TableLieu,
              &TableRechercheArticle,
              &TableUnit,
              &TableRecommandation,
              &TableListEtiq,
              &TableImputation,
              &TableArtImput,
              &TableHistorique,
              &TableInvLieu,
              &TableArtLieu,
              &TableCmdType,
              &TableTva,
              &TableClients,
              &TableFactures,
              &TableCalculTVA,
              &TableDetFactures,
              &TableRechercheFactures,
              &TableRechercheClients};
    queries_ = {&QueryArticle, &QueryFournisseur, &QueryClient};
    // Units of work take the files' write locks in this order, so two programs never wait on
    // each other.
    QStringList fichiers;
    for (const Table* t : ordre_)
        if (!fichiers.contains(t->fileName(), Qt::CaseInsensitive)) fichiers << t->fileName();
    store::UnitOfWork::setLockOrder(fichiers);

    installeRegles();
    lireReglages();

    // 5. Open; 6. the derived paths.
    ouvreTables();
    const QString base = dossierDonnees_ + QLatin1Char('/');
    fichierOptEtiq_ = base + QStringLiteral("OptEtiq4.dta");
    fichierReqArt_ = base + QStringLiteral("FReqArt.txt");
    fichierReqImp_ = base + QStringLiteral("FReqImp.txt");
    fichierReqHist_ = base + QStringLiteral("FReqHist.txt");
}

QString TDataModuleBramVale::dossierCalculPrive(const store::TableDef& def) {
    calculPrive_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/bramvale-calcul-XXXXXX"));
    try {
        if (calculPrive_->isValid()) {
            store::TableFile::create(calculPrive_->path(), def);
            return calculPrive_->path();
        }
    } catch (const store::StoreError&) {
    }
    // Without a private folder the shared table of the data folder still serves one print.
    calculPrive_.reset();
    return dossierDonnees_;
}

TDataModuleBramVale::~TDataModuleBramVale() {
    fermeTables();
}

store::Table* TDataModuleBramVale::table(const QString& handleName) {
    const std::pair<const char*, Table*> all[] = {
        {"TableArticle", &TableArticle},
        {"TableFournisseur", &TableFournisseur},
        {"TableLieu", &TableLieu},
        {"TableFamille", &TableFamille},
        {"TableUnit", &TableUnit},
        {"TableTva", &TableTva},
        {"TableImputation", &TableImputation},
        {"TableArtImput", &TableArtImput},
        {"TableEnCours", &TableEnCours},
        {"TableCmdType", &TableCmdType},
        {"TableHistorique", &TableHistorique},
        {"TableRecommandation", &TableRecommandation},
        {"TableListEtiq", &TableListEtiq},
        {"TableInvLieu", &TableInvLieu},
        {"TableArtLieu", &TableArtLieu},
        {"TableClients", &TableClients},
        {"TableFactures", &TableFactures},
        {"TableDetFactures", &TableDetFactures},
        {"TableCalculTVA", &TableCalculTVA},
        {"TableRechercheArticle", &TableRechercheArticle},
        {"TableRechercheFactures", &TableRechercheFactures},
        {"TableRechercheClients", &TableRechercheClients},
        {"QueryArticle", &QueryArticle},
        {"QueryFournisseur", &QueryFournisseur},
        {"QueryClient", &QueryClient},
    };
    for (const auto& [name, t] : all)
        if (handleName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return t;
    return nullptr;
}

void TDataModuleBramVale::ouvreTables() {
    tablesOuvertes_ = false;
    erreurOuverture_.clear();
    for (Table* t : ordre_) {
        try {
            t->open();
        } catch (const store::StoreError& e) {
            // The tables after the first failure stay closed; each window reports the store's
            // error when it first uses one.
            erreurOuverture_ = e.message();
            return;
        }
    }
    // The permanent links: invoices follow their client, invoice lines their invoice.
    TableFactures.setIndexName(QStringLiteral("IdxCodeNum"));
    TableFactures.setMasterLink(&TableClients, QStringLiteral("CODE"));
    TableDetFactures.setIndexName(QStringLiteral("idNumFacture"));
    TableDetFactures.setMasterLink(&TableFactures, QStringLiteral("NumFacture"));
    TableEnCours.setIndexName(QStringLiteral("CmdArticle"));
    TableRechercheFactures.setIndexName(QStringLiteral("IdxClient"));
    for (Table* q : queries_) {
        try {
            q->open();
        } catch (const store::StoreError&) {
            // A query view is opened again when a search first runs it.
        }
    }
    tablesOuvertes_ = true;
    Arrivage = CommandesEnEtat(QStringLiteral("NON"));
}

void TDataModuleBramVale::fermeTables() {
    // 1. Pending edits are dropped.
    for (Table* t : ordre_)
        if (t->isOpen()) t->cancel();
    // 2. Filters and ranges off, default orders back.
    try {
        if (TableEnCours.isOpen()) {
            TableEnCours.setFiltered(false);
            TableEnCours.cancelRange();
            TableEnCours.setIndexName(QStringLiteral("CmdArticle"));
        }
        if (TableInvLieu.isOpen()) TableInvLieu.setFiltered(false);
        if (TableArticle.isOpen()) {
            TableArticle.setFiltered(false);
            TableArticle.cancelRange();
            TableArticle.setIndexName(QString());
        }
    } catch (const store::StoreError&) {
    }
    // The indexes made for sorts and ranges stay in the files: building one again on a long table
    // would hold the file from the other programs for the whole build.
    for (Table* t : ordre_)
        t->close();
    for (Table* q : queries_)
        q->close();
    tablesOuvertes_ = false;
}
