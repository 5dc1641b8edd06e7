/*
 * Tests valideModele, which checks a parsed template's names against a SourceEtat: bindings, field
 * names, program variables, the engine's own variables, formats and markers. SourceTest maps three
 * binding names to tables of a real data module, passes names starting with Table straight to it,
 * and knows two variables. The fixture builds a two-band template, and erreur returns the
 * ErreurEtat message, or an empty string when the template passes. The object cases vary the data
 * band's first object, and the last test checks a band's binding and a group header's condition.
 */
#include "core/data/TDataModuleBramVale.h"
#include "core/report/ErreurEtat.h"
#include "core/report/Expression.h"
#include "core/report/LecteurModele.h"
#include "core/report/SourceEtat.h"
#include "tests/support/DataFolder.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace report;

namespace {

// The bindings of a few tables of a real data module, and a program that answers "Societe" and
// one `frDBDataSetFourn."..."` name no table has.
class SourceTest : public SourceEtat {
public:
    explicit SourceTest(TDataModuleBramVale& dm) : dm_(dm) {}
    // Names starting with Table are looked up as table handles. The others go through the three
    // frDBDataSet names, and an unknown name gives nullptr, which is reported as an unknown
    // binding.
    store::Table* liaison(const QString& nom) override {
        static const QHash<QString, QString> tables = {
            {QStringLiteral("frDBDataSetArticle"), QStringLiteral("TableArticle")},
            {QStringLiteral("frDBDataSetFourn"), QStringLiteral("TableFournisseur")},
            {QStringLiteral("frDBDataSetArtLieu"), QStringLiteral("TableArtLieu")},
        };
        if (nom.startsWith(QLatin1String("Table"))) return dm_.table(nom);
        const auto it = tables.constFind(nom);
        return it == tables.constEnd() ? nullptr : dm_.table(*it);
    }
    // Only these two exact names are known, which is why [societe] is refused even though field
    // names match in any case.
    bool variableConnue(const QString& nom) const override {
        return nom == QLatin1String("Societe") ||
               nom == QLatin1String("frDBDataSetFourn.\"ADRESSE_SOCIETE\"");
    }
    // valeur finds nothing and entreObjet changes nothing, so only the names answered by liaison
    // and variableConnue count here.
    bool valeur(const QString&, QVariant&) override { return false; }
    void entreObjet(ObjetImprime&) override {}
    QString dossierDonnees() const override { return dm_.dossierDonnees(); }

private:
    TDataModuleBramVale& dm_;
};

class ValideModele : public ::testing::Test {
protected:
    TestFolders folders;
    // Members are built in declaration order: the folders, then the data module on them, then the
    // source holding a reference to dm, so the three must stay in this order.
    TDataModuleBramVale dm{folders.program, folders.data};
    SourceTest source{dm};

    // A title band, then a data band on the articles whose first object holds `lignes`.
    static Modele modele(TypeObjet type, const QStringList& lignes) {
        Modele m;
        m.fichier = QStringLiteral("/donnees/essai.frf");
        Bande titre;
        titre.type = TypeBande::Titre;
        titre.hauteur = 10;
        Objet o;
        // Both names in the title are valid, so any message comes from the data band. o is copied
        // into titre before being reused for the data object.
        o.lignes = {QStringLiteral("[TITRE] - [Societe]")};
        titre.objets = {o};
        Bande donnees;
        donnees.type = TypeBande::Donnees;
        donnees.hauteur = 5;
        donnees.liaison = QStringLiteral("frDBDataSetArticle");
        o.type = type;
        o.lignes = lignes;
        donnees.objets = {o};
        m.bandes = {titre, donnees};
        return m;
    }

    QString erreur(const Modele& m) {
        try {
            valideModele(m, source);
        } catch (const ErreurEtat& e) {
            return e.message();
        }
        return QString();
    }
};

struct Cas {
    const char* nom;
    TypeObjet type;
    QStringList lignes;
    const char* attendu; // after "bande 2 (donnees), objet 1"; empty when the template is sound
};

class ValideObjet : public ValideModele, public ::testing::WithParamInterface<Cas> {};

// A sound case must give no message. Otherwise the whole message must equal the prefix plus
// attendu exactly, unlike the reader's cases, which only look for a fragment.
TEST_P(ValideObjet, Verifie) {
    const QString message = erreur(modele(GetParam().type, GetParam().lignes));
    const QString attendu = QString::fromUtf8(GetParam().attendu);
    if (attendu.isEmpty())
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    else
        EXPECT_EQ(message,
                  QStringLiteral("Le modèle d'impression \"essai.frf\" : bande 2 (donnees), objet 1") +
                      attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ValideObjet,
    ::testing::Values(Cas{"VariablesDuMoteur",
                          TypeObjet::Texte,
                          {QStringLiteral("Page [PAGE#] / [TOTALPAGES], [DATE] [HEURE] [LIGNE#] [TITRE]")},
                          ""},
                      Cas{"VariableDuProgramme", TypeObjet::Texte, {QStringLiteral("[Societe]")}, ""},
                      Cas{"VariableEnMinuscules",
                          TypeObjet::Texte,
                          {QStringLiteral("[societe]")},
                          " : la variable \"societe\" est inconnue."},
                      Cas{"VariableDuMoteurEnMinuscules",
                          TypeObjet::Texte,
                          {QStringLiteral("[page#]")},
                          " : la variable \"page#\" est inconnue."},
                      Cas{"ChampSansEgardALaCasse",
                          TypeObjet::CodeBarre,
                          {QStringLiteral("[frDBDataSetArticle.\"code_article\"|n0]")},
                          ""},
                      Cas{"ChampDUnePoigneeDeTable",
                          TypeObjet::Texte,
                          {QStringLiteral("[TableFactures.\"NumFacture\"]")},
                          ""},
                      Cas{"ChampInconnu",
                          TypeObjet::Texte,
                          {QStringLiteral("[frDBDataSetArticle.\"PRIX_VENTE\"]")},
                          " : le champ \"PRIX_VENTE\" de la liaison \"frDBDataSetArticle\" est inconnu."},
                      Cas{"LiaisonInconnue",
                          TypeObjet::Texte,
                          {QStringLiteral("[frDBDataSetStock.\"CODE\"]")},
                          " : la liaison \"frDBDataSetStock\" est inconnue."},
                      Cas{"ChampDonneParLeProgramme",
                          TypeObjet::Texte,
                          {QStringLiteral("[frDBDataSetFourn.\"ADRESSE_SOCIETE\"]")},
                          ""},
                      Cas{"CrochetNonFerme",
                          TypeObjet::Texte,
                          {QStringLiteral("Total [Societe")},
                          ", colonne 7 : crochet non fermé."},
                      Cas{"FormatInconnu",
                          TypeObjet::Texte,
                          {QStringLiteral("un"), QStringLiteral("[Societe|n9]")},
                          ", ligne 2 du texte, colonne 1 : format inconnu \"n9\"."},
                      Cas{"MarqueurDImage", TypeObjet::Image, {QStringLiteral("[ImgArt]")}, ""},
                      Cas{"MarqueurDeTexte",
                          TypeObjet::Texte,
                          {QStringLiteral("[TexteEnTete]"), QStringLiteral("[Societe]")},
                          ""},
                      Cas{"MarqueurHorsPremiereLigne",
                          TypeObjet::Texte,
                          {QStringLiteral("Bonjour"), QStringLiteral("[TexteFin]")},
                          ", ligne 2 du texte : la variable \"TexteFin\" est inconnue."}),
    [](const ::testing::TestParamInfo<Cas>& cas) { return std::string(cas.param.nom); });

TEST_F(ValideModele, VerifieLaLiaisonEtLaConditionDesBandes) {
    Modele m = modele(TypeObjet::Texte, {});
    m.bandes[1].liaison = QStringLiteral("frDBDataSetRien");
    EXPECT_EQ(erreur(m),
              QStringLiteral("Le modèle d'impression \"essai.frf\" : bande 2 (donnees) : la liaison "
                             "\"frDBDataSetRien\" est inconnue."));

    m = modele(TypeObjet::Texte, {});
    Bande groupe;
    groupe.type = TypeBande::EnteteGroupe;
    groupe.hauteur = 5;
    groupe.condition = QStringLiteral("[frDBDataSetArticle.\"Famille\"]");
    // The group header goes in as band 2, between the title and the data band. Its condition
    // accepts Famille but refuses FAMILLES.
    m.bandes.insert(m.bandes.begin() + 1, groupe);
    EXPECT_EQ(erreur(m), QString());
    m.bandes[1].condition = QStringLiteral("[frDBDataSetArticle.\"FAMILLES\"]");
    EXPECT_EQ(erreur(m),
              QStringLiteral("Le modèle d'impression \"essai.frf\" : bande 2 (enteteGroupe), condition : le "
                             "champ \"FAMILLES\" de la liaison \"frDBDataSetArticle\" est inconnu."));
}

} // namespace
