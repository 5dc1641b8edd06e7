#include "tools/bramvale-data/DemoData.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/store/Table.h"
#include "core/store/UnitOfWork.h"
#include "tools/bramvale-data/Catalogue.h"

#include "shared/Presenter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace demo {
namespace {

using Valeurs = std::initializer_list<std::pair<const char*, QVariant>>;

QVariant monnaie(Money m) {
    return QVariant::fromValue(m);
}
QVariant oui(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Appends records to one table, field by field, through a store handle.
class Remplisseur {
public:
    // With the table's definition...
    Remplisseur(const QString& dir, const char* handle) : t_(*tables::byHandle(QString::fromLatin1(handle))) {
        t_.setFolder(dir);
        t_.open();
    }
    // ...or with the file's own description, which also shows the stored columns that the
    // definition hides behind calculated fields.
    Remplisseur(const QString& dir, const QString& fileName) {
        t_.setFolder(dir);
        t_.setFileName(fileName);
        t_.open();
    }

    // An invalid QVariant leaves the field as a new record has it (empty, or its default).
    void ajoute(Valeurs valeurs) {
        t_.append();
        for (const auto& [nom, v] : valeurs) {
            if (!v.isValid()) continue;
            store::Field f = t_.field(QString::fromLatin1(nom));
            if (v.metaType() == QMetaType::fromType<Money>())
                f.setAsMoney(v.value<Money>());
            else
                f.setValue(v);
        }
        t_.post();
    }

private:
    store::Table t_;
};

// The presenter of the demonstration: "today" is the day being played, questions get their
// scripted answer (never asked in practice), messages are dropped.
class PresenterDemo final : public PresenterMuet {
public:
    PresenterDemo() : avant_(&presenter()) { setPresenter(this); }
    ~PresenterDemo() override { setPresenter(avant_); }
    PresenterDemo(const PresenterDemo&) = delete;
    PresenterDemo& operator=(const PresenterDemo&) = delete;

    QDate jour;

    QDate today() override { return jour; }

private:
    Presenter* avant_;
};

// Plays days of work on a new data folder through the data module's rules, all in one batch.
class Journee {
public:
    explicit Journee(const QString& dir) : dm_(dir, dir) {
        if (!dm_.tablesOuvertes())
            throw store::StoreError(store::StoreError::Kind::General, dm_.erreurOuverture());
        dm_.RadioCalcul = 0;
    }

    // 500 movements at random over the year, up to seven weeks ago; the lines that the exits
    // write are sent every Monday and received a week later.
    void anneeAuHasard(Alea& r, const std::vector<Article>& arts,
                       const std::vector<std::vector<QString>>& imputs, const QDate& aujourdhui) {
        struct Tirage {
            QDate date;
            int article;
            double tirage;
        };
        std::vector<Tirage> tirages;
        for (int i = 0; i < 500; ++i)
            tirages.push_back(
                {aujourdhui.addDays(-r.entre(50, 364)), r.entre(0, kArticlesDemo - 1), r.reel()});
        std::stable_sort(tirages.begin(), tirages.end(),
                         [](const Tirage& x, const Tirage& y) { return x.date < y.date; });
        QDate lundi;
        for (const Tirage& t : tirages) {
            while (!lundi.isValid() || lundi.addDays(7) <= t.date) {
                lundi = lundi.isValid() ? lundi.addDays(7) : t.date;
                recoitCommandesDe(lundi.addDays(-7), lundi);
                envoieCommandes(lundi);
            }
            const Article& a = arts[static_cast<std::size_t>(t.article)];
            const bool grand =
                a.uniteStock == QLatin1String("METRE") || a.uniteStock == QLatin1String("LITRE");
            if (t.tirage < 0.75) {
                const double q = grand ? r.entre(1, 25) : r.entre(1, 6);
                if (!sortie(t.date, a.code, q, r.parmi(imputs[static_cast<std::size_t>(t.article)])))
                    entreeHorsCommande(t.date, a.code, a.qteCmd);
            } else {
                entreeHorsCommande(t.date, a.code, r.entre(1, 10));
            }
        }
        recoitCommandesDe(lundi, aujourdhui.addDays(-45));
    }

    // Thirty articles brought down to their safety stock in the last weeks: a third of their
    // lines still to send, a third sent, a third sent and partly received.
    void commandesEnCours(Alea& r, const std::vector<Article>& arts, const QDate& aujourdhui,
                          std::vector<int>& recus) {
        // Step by step, so that the history stays in the order of the days.
        auto descend = [&](int reste, int premierJour) {
            for (int j = 0; j < 10; ++j) {
                const Article& a = arts[static_cast<std::size_t>((j * 3 + reste) * 10 + 3)];
                if (!dm_.ChercheArticle(a.code)) continue;
                const double stock = dm_.TableArticle.field(QStringLiteral("QUANTITE")).asFloat();
                const double secu = dm_.TableArticle.field(QStringLiteral("STOCK_SECU")).asFloat();
                const double q = std::max(1.0, stock - r.entre(0, static_cast<int>(secu)));
                sortie(aujourdhui.addDays(premierJour + (reste == 0 ? j / 2 : j)), a.code, q, a.imputation);
            }
        };
        descend(1, -44);
        envoieCommandes(aujourdhui.addDays(-30));
        descend(2, -29);
        envoieCommandes(aujourdhui.addDays(-18));
        for (int j = 0; j < 10; ++j) {
            const int n = (j * 3 + 2) * 10 + 3;
            if (recoit(aujourdhui.addDays(-15 + j), arts[static_cast<std::size_t>(n)].code, 0.5))
                recus.push_back(n);
        }
        descend(0, -4);
    }

    // Labels waiting for the articles received lately.
    void etiquettes(Alea& r, const std::vector<Article>& arts, const std::vector<int>& recus) {
        store::Table& t = dm_.TableListEtiq;
        for (int n : recus) {
            t.append();
            t.field(QStringLiteral("ARTICLE")).setAsString(arts[static_cast<std::size_t>(n)].code);
            t.field(QStringLiteral("QteEtiq")).setAsInteger(r.entre(1, 4));
            if (r.chance(0.5)) t.field(QStringLiteral("ReCom")).setAsString(r.parmi(recommandations()));
            t.post();
        }
    }

    void termine() { lot_.commit(); }

private:
    // An exit of q to the imputation, with its history record, and the automatic order line when
    // the safety stock is reached. False when the stock is too low for it.
    bool sortie(const QDate& jour, const QString& code, double q, const QString& imputation) {
        presenter_.jour = jour;
        if (!dm_.ChercheArticle(code) || dm_.TableArticle.field(QStringLiteral("QUANTITE")).asFloat() < q)
            return false;
        dm_.TableImputation.locate(QStringLiteral("Imputation"), {imputation});
        dm_.MouvementSortie(QString::number(q), true, TDataModuleBramVale::ModeImputationChoisie,
                            TDataModuleBramVale::ControleSansQuestions);
        return true;
    }

    void entreeHorsCommande(const QDate& jour, const QString& code, double q) {
        presenter_.jour = jour;
        if (!dm_.ChercheArticle(code)) return;
        dm_.MouvementNouvelleEntree(QString(), q, true, false);
    }

    void envoieCommandes(const QDate& jour) {
        presenter_.jour = jour;
        dm_.FiltreCommandes(TDataModuleBramVale::kPremierFournisseur,
                            TDataModuleBramVale::kDernierFournisseur, QStringLiteral("OUI"));
        dm_.MarqueCommandesEnvoyees();
        dm_.SansFiltreCommandes();
    }

    // Receives in full, on `jour`, every sent line ordered before `avant`.
    void recoitCommandesDe(const QDate& avant, const QDate& jour) {
        QStringList codes;
        store::Table& c = dm_.TableEnCours;
        for (c.first(); !c.eof(); c.next())
            if (c.field(QStringLiteral("Cmd_a_Envoyer")).asString() == QLatin1String("NON") &&
                c.field(QStringLiteral("DateCmd")).asDate() < avant)
                codes << c.field(QStringLiteral("Article")).asString();
        for (const QString& code : codes)
            recoit(jour, code, 1.0);
    }

    // Receives that part of the article's line at its purchase price, as the reception window does.
    bool recoit(const QDate& jour, const QString& code, double part) {
        presenter_.jour = jour;
        store::Table& c = dm_.TableEnCours;
        dm_.ChercheLigneCommande(code);
        if (c.eof() && c.field(QStringLiteral("Article")).asString() != code) return false;
        if (!dm_.ChercheArticle(code)) return false;
        const double due =
            c.field(QStringLiteral("QteCmd")).asFloat() - c.field(QStringLiteral("QteREcu")).asFloat();
        const double q = part >= 1 ? due : std::max(1.0, std::floor(due * part));
        return dm_.MouvementArrivage(q) != TDataModuleBramVale::ArrivageEchoue;
    }

    PresenterDemo presenter_;
    store::UnitOfWork lot_;
    TDataModuleBramVale dm_;
};

} // namespace

void ecritReferences(const QString& dir) {
    store::UnitOfWork u;
    {
        Remplisseur t(dir, "TableLieu");
        for (const auto& l : lieux())
            t.ajoute({{"Lieu", l.code}, {"Designation", l.designation}});
    }
    {
        Remplisseur t(dir, "TableFamille");
        for (const auto& f : familles())
            t.ajoute({{"Famille", f.code}, {"Designation", f.designation}});
    }
    {
        Remplisseur t(dir, "TableUnit");
        for (const auto& x : unites())
            t.ajoute({{"Unite", x.code}, {"Designation", x.designation}});
    }
    {
        Remplisseur t(dir, "TableTva");
        for (const auto& x : tauxTva())
            t.ajoute({{"TVA", x.taux}, {"Designation", x.designation}});
    }
    {
        Remplisseur t(dir, "TableImputation");
        for (const auto& x : imputations())
            t.ajoute({{"Imputation", x.code}, {"Designation", x.designation}});
    }
    {
        Remplisseur t(dir, "TableFournisseur");
        for (const auto& x : fournisseurs())
            t.ajoute({{"NOM", x.nom},
                      {"CODE", x.code},
                      {"CONTACT", x.contact},
                      {"ADRESSE", x.adresse},
                      {"ADRESSE2", x.adresse2},
                      {"CODEPOSTAL", x.codePostal},
                      {"VILLE", x.ville},
                      {"PAYS", QStringLiteral("France")},
                      {"TEL", x.tel},
                      {"FAX", x.fax},
                      {"TEL_MOBILE", x.mobile},
                      {"E-MAIL", x.email},
                      {"SITEWEB", x.site}});
    }
    {
        Remplisseur t(dir, "TableClients");
        for (const auto& x : clients())
            t.ajoute({{"NOM", x.nom},
                      {"CIVILITE", x.civilite},
                      {"CODE", x.code},
                      {"CONTACT", x.contact},
                      {"ADRESSE", x.adresse},
                      {"CODEPOSTAL", x.codePostal},
                      {"VILLE", x.ville},
                      {"PAYS", QStringLiteral("France")},
                      {"TEL", x.tel}});
    }
    {
        Remplisseur t(dir, "TableCmdType");
        for (const QString& x : typesCommande())
            t.ajoute({{"ChoixTexte", x}});
    }
    {
        Remplisseur t(dir, "TableRecommandation");
        for (const QString& x : recommandations())
            t.ajoute({{"Recommandation", x}});
    }
    u.commit();
}

void ecritCatalogueDemo(const QString& dir, const QDate& aujourdhui) {
    const int chiffres = chiffresCode(kArticlesDemo);
    Alea r(0xDE30'2024ull);
    std::vector<Article> arts;
    for (int i = 0; i < kArticlesDemo; ++i)
        arts.push_back(article(i, chiffres, aujourdhui));

    // Imputations of each article: its default one, and some others of its family.
    std::vector<std::vector<QString>> imputs(arts.size());
    for (std::size_t i = 0; i < arts.size(); ++i) {
        imputs[i].push_back(arts[i].imputation);
        for (qsizetype k = 1; k < arts[i].imputationsPossibles.size(); ++k)
            if (r.chance(0.5)) imputs[i].push_back(arts[i].imputationsPossibles[k]);
    }

    // The catalogue in one batch, ended before the days are played.
    {
        store::UnitOfWork u;
        {
            Remplisseur t(dir, tables::byHandle(QStringLiteral("TableArticle"))->fileName);
            for (const Article& a : arts) {
                t.ajoute({{"CODE_ARTICLE", a.code},
                          {"LIEU", a.lieu},
                          {"DESIGNATION", a.designation},
                          {"UNITE_DEBIT", a.uniteDebit},
                          {"QUANTITE", a.quantite},
                          {"DATE_CREATION", a.creation},
                          {"REFERENCE", a.reference},
                          {"MARQUE", a.marque},
                          {"FOURNISSEUR", a.fournisseur},
                          {"Famille", a.famille},
                          {"OBSOLETE", oui(a.obsolete)},
                          {"DATE_INVENTAIRE", a.inventaire.isValid() ? QVariant(a.inventaire) : QVariant()},
                          {"PRIX_STANDARD", monnaie(a.prixStandard)},
                          {"IMPUTATION", a.imputation},
                          {"PRIX_PONDERE", monnaie(a.prixPondere)},
                          {"PRIX_ACHAT", monnaie(a.prixAchat)},
                          {"TYPIQUE", oui(a.typique)},
                          {"STOCK_SECU", a.stockSecu},
                          {"QTE_CMD", a.qteCmd},
                          {"TVA", a.tva},
                          // The stored price before VAT, which sorting and filtering on it read.
                          {"PRIX_HT", a.prixHT().toDouble()},
                          {"JOKER", a.joker},
                          {"SUBDIVISION", a.subdivision},
                          {"COEFFICIENT", a.coefficient},
                          {"UNIT_STOCK", a.uniteStock}});
            }
        }
        {
            Remplisseur t(dir, "TableArtImput");
            for (std::size_t i = 0; i < arts.size(); ++i)
                for (std::size_t k = 0; k < imputs[i].size(); ++k)
                    t.ajoute({{"Article", arts[i].code},
                              {"Imputation", imputs[i][k]},
                              {"ParDefaut", k == 0 ? QStringLiteral("Oui") : QStringLiteral("Non")}});
        }
        u.commit();
    }

    // The year of movements goes through the stock rules, as the store keeper's days would:
    // exits that reach the safety stock write order lines, the lines are sent, received and
    // labelled, and every movement writes its history record.
    Journee journee(dir);
    std::vector<int> recus;
    journee.anneeAuHasard(r, arts, imputs, aujourdhui);
    journee.commandesEnCours(r, arts, aujourdhui, recus);
    journee.etiquettes(r, arts, recus);
    journee.termine();
}

} // namespace demo
