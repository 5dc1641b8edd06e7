#include "tools/bramvale-data/DemoData.h"

#include "core/data/TablesBramvale.h"
#include "core/store/Table.h"
#include "core/store/UnitOfWork.h"
#include "tools/bramvale-data/Catalogue.h"

#include <algorithm>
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

const char* const kEntree = "Entrée";
const char* const kEntreeHorsCommande = "+Entrée";
const char* const kSortie = "Sortie";

struct Mouvement {
    int article;
    const char* code;
    QDate date;
    double quantite;
    QString imputation;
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

    // Order lines: 30 articles at or under their safety stock; a third to send, a third sent,
    // a third sent and partly received.
    struct Ligne {
        int article;
        bool aEnvoyer;
        QDate commande, recu;
        double recue = 0;
    };
    std::vector<Ligne> lignes;
    std::vector<Mouvement> histo;
    for (int k = 0; k < 30; ++k) {
        const int a = k * 10 + 3;
        Article& art = arts[static_cast<std::size_t>(a)];
        art.quantite = r.entre(0, static_cast<int>(art.stockSecu));
        Ligne l{a, k % 3 == 0, {}, {}};
        if (l.aEnvoyer) {
            l.commande = aujourdhui.addDays(-r.entre(0, 5));
        } else {
            l.commande = aujourdhui.addDays(-r.entre(10, 45));
            if (k % 3 == 2) {
                l.recue = r.entre(1, std::max(1, static_cast<int>(art.qteCmd) - 1));
                l.recu = l.commande.addDays(r.entre(3, 9));
                histo.push_back({a, kEntree, l.recu, l.recue, QString()});
            }
        }
        lignes.push_back(l);
    }

    // A year of movements.
    while (histo.size() < 500) {
        const int a = r.entre(0, kArticlesDemo - 1);
        const Article& art = arts[static_cast<std::size_t>(a)];
        const double tirage = r.reel();
        const bool grand =
            art.uniteStock == QLatin1String("METRE") || art.uniteStock == QLatin1String("LITRE");
        Mouvement m{a, kSortie, aujourdhui.addDays(-r.entre(0, 364)), 0, QString()};
        if (tirage < 0.6) {
            m.quantite = grand ? r.entre(1, 25) : r.entre(1, 6);
            m.imputation = r.parmi(imputs[static_cast<std::size_t>(a)]);
        } else {
            m.code = tirage < 0.9 ? kEntree : kEntreeHorsCommande;
            m.quantite = tirage < 0.9 ? art.qteCmd : r.entre(1, 10);
        }
        histo.push_back(m);
    }
    std::stable_sort(histo.begin(), histo.end(),
                     [](const Mouvement& x, const Mouvement& y) { return x.date < y.date; });
    std::map<int, QDate> derniereSortie, derniereEntree;
    for (const auto& m : histo)
        (m.code == kSortie ? derniereSortie : derniereEntree)[m.article] = m.date;

    store::UnitOfWork u;
    {
        Remplisseur t(dir, tables::byHandle(QStringLiteral("TableArticle"))->fileName);
        for (std::size_t i = 0; i < arts.size(); ++i) {
            const Article& a = arts[i];
            const int n = static_cast<int>(i);
            t.ajoute({{"CODE_ARTICLE", a.code},
                      {"LIEU", a.lieu},
                      {"DESIGNATION", a.designation},
                      {"UNITE_DEBIT", a.uniteDebit},
                      {"QUANTITE", a.quantite},
                      {"DATE_CREATION", a.creation},
                      {"REFERENCE", a.reference},
                      {"MARQUE", a.marque},
                      {"FOURNISSEUR", a.fournisseur},
                      {"DATE_SORTIE", derniereSortie.count(n) ? derniereSortie[n] : QVariant()},
                      {"DATE_RENTREE", derniereEntree.count(n) ? derniereEntree[n] : QVariant()},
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
    {
        Remplisseur t(dir, "TableEnCours");
        for (const Ligne& l : lignes) {
            const Article& a = arts[static_cast<std::size_t>(l.article)];
            // A line to send keeps the table's default state, as new lines do in the program.
            t.ajoute({{"Article", a.code},
                      {"QteCmd", a.qteCmd},
                      {"QteREcu", l.recue},
                      {"DateCmd", l.commande},
                      {"DateRecu", l.recu.isValid() ? QVariant(l.recu) : QVariant()},
                      {"Fournisseur", a.fournisseur},
                      {"Cmd_a_Envoyer", l.aEnvoyer ? QVariant() : QVariant(QStringLiteral("NON"))},
                      {"Prix", monnaie(a.prixAchat)}});
        }
    }
    {
        Remplisseur t(dir, "TableListEtiq");
        for (const Ligne& l : lignes)
            if (l.recu.isValid())
                t.ajoute({{"ARTICLE", arts[static_cast<std::size_t>(l.article)].code},
                          {"QteEtiq", r.entre(1, 4)},
                          {"ReCom", r.chance(0.5) ? QVariant(r.parmi(recommandations())) : QVariant()}});
    }
    {
        Remplisseur t(dir, "TableHistorique");
        for (const Mouvement& m : histo) {
            const Article& a = arts[static_cast<std::size_t>(m.article)];
            t.ajoute({{"Code_article", a.code},
                      {"Lieu", a.lieu},
                      {"Imputation", m.imputation},
                      {"Famille", a.famille},
                      {"Fournisseur", a.fournisseur},
                      {"Mouvement", QString::fromUtf8(m.code)},
                      {"Date_Mouvement", m.date},
                      {"Quantite", m.quantite},
                      {"Joker", a.joker},
                      {"Designation", a.designation},
                      {"Prix_achat", monnaie(a.prixAchat)},
                      {"Prix_standard", monnaie(a.prixStandard)},
                      {"Prix_HT", monnaie(a.prixHT())},
                      {"Subdivision", a.subdivision},
                      {"Coefficient", a.coefficient},
                      {"Reference", a.reference},
                      {"Prix_Pondere", monnaie(a.prixPondere)}});
        }
    }
    u.commit();
}

} // namespace demo
