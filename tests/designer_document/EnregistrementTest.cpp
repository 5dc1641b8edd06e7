#include "tests/designer_document/Fixture.h"

#include "core/report/ErreurEtat.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUndoStack>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using concepteur::DocumentConcepteur;
using concepteur::RefObjet;
using report::Modele;
using report::TypeBande;

namespace {

// A date long past, put on a file before saving it: a file written again would lose it.
const QDateTime kAutrefois(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);

void dateAutrefois(const QString& chemin) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(kAutrefois, QFileDevice::FileModificationTime));
}

QDateTime date(const QString& chemin) {
    return QFileInfo(chemin).fileTime(QFileDevice::FileModificationTime).toUTC();
}

class Enregistrement : public ::testing::Test {
protected:
    essai::Donnees donnees;
    QTemporaryDir dossier;
    QString chemin = dossier.filePath(QStringLiteral("fournisseurs.frf"));
    QByteArray original;
    DocumentConcepteur doc;

    void SetUp() override {
        original = report::ecritModele(essai::modele());
        essai::ecrit(chemin, original);
        dateAutrefois(chemin);
        doc.ouvre(chemin);
        ASSERT_EQ(doc.modele(), essai::modele());
    }

    // The file as it was, not written again, and nothing left beside it.
    void fichierIntact() {
        EXPECT_EQ(essai::contenu(chemin), original);
        EXPECT_EQ(date(chemin), kAutrefois);
        EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fournisseurs.frf")});
    }
};

// Every shipped template, opened and saved without a change, keeps its bytes, and is not even
// written again. They pass the checker on the program's tables, too.
TEST(ModelesFournis, SavedUnchangedTheyKeepTheirBytesAndTheirFile) {
    essai::Donnees donnees;
    QTemporaryDir dossier;
    const QDir fournis(QStringLiteral(BRAMVALE_TEMPLATES_DIR));
    const QStringList noms = fournis.entryList({QStringLiteral("*.frf")}, QDir::Files, QDir::Name);
    ASSERT_EQ(noms.size(), 69);
    for (const QString& nom : noms) {
        SCOPED_TRACE(nom.toStdString());
        const QByteArray octets = essai::contenu(fournis.filePath(nom));
        const QString copie = dossier.filePath(nom);
        essai::ecrit(copie, octets);
        dateAutrefois(copie);
        DocumentConcepteur doc;
        doc.ouvre(copie);
        EXPECT_FALSE(doc.modifie());
        EXPECT_TRUE(doc.verifie(donnees.source).empty());
        QString erreur;
        ASSERT_TRUE(doc.enregistre(&donnees.source, &erreur)) << erreur.toStdString();
        EXPECT_EQ(essai::contenu(copie), octets);
        EXPECT_EQ(date(copie), kAutrefois);
    }
}

// Saved after changes, the file reads back as the changed model; the document is then not
// modified until a step is undone.
TEST_F(Enregistrement, SavedAfterAChangeTheFileReadsBackAsTheChangedModel) {
    doc.changeTitre(QStringLiteral("Fournisseurs actifs"));
    doc.selectionne({{1, 0}});
    doc.deplaceSelection(2.5, 0);
    const int b = doc.ajouteBande(TypeBande::Detail, 2);
    report::Bande detail = doc.modele().bandes[size_t(b)];
    detail.liaison = QStringLiteral("frDBDataSetArticle");
    doc.changeBande(b, detail);
    doc.ajouteObjet(b, essai::texte(5, 0, 50, 5, QStringLiteral("[frDBDataSetArticle.\"DESIGNATION\"]")));
    QString erreur;
    ASSERT_TRUE(doc.enregistre(&donnees.source, &erreur)) << erreur.toStdString();
    EXPECT_FALSE(doc.modifie());
    EXPECT_EQ(report::lisModele(chemin), doc.modele());
    EXPECT_EQ(essai::contenu(chemin), report::ecritModele(doc.modele()));
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fournisseurs.frf")});
    doc.pile().undo();
    EXPECT_TRUE(doc.modifie());
}

struct Refuse {
    const char* nom;
    std::function<void(DocumentConcepteur&)> change;
    const char* message; // the whole message of the refusal
    bool avecSource;
};

const Refuse kRefus[] = {
    {"AnUnknownFieldTypedByHand",
     [](DocumentConcepteur& d) {
         report::Objet o = *d.objet({1, 0});
         o.lignes = {QStringLiteral("[frDBDataSetFourn.\"NOMS\"]")};
         d.changeObjet({1, 0}, o);
     },
     "Le modèle d'impression \"fournisseurs.frf\" : bande 2 (donnees), objet 1 : le champ \"NOMS\" de la "
     "liaison \"frDBDataSetFourn\" est inconnu.",
     true},
    {"AnUnknownVariableInAGroupCondition",
     [](DocumentConcepteur& d) {
         const int b = d.ajouteBande(TypeBande::EnteteGroupe, 1);
         report::Bande g = d.modele().bandes[size_t(b)];
         g.condition = QStringLiteral("[PaysInconnu]");
         d.changeBande(b, g);
     },
     "Le modèle d'impression \"fournisseurs.frf\" : bande 2 (enteteGroupe), condition : la variable "
     "\"PaysInconnu\" est inconnue.",
     true},
    // What the reader would refuse is refused with or without the tables: the template would
    // no longer open.
    {"ADataBandWithoutItsBinding", [](DocumentConcepteur& d) { d.ajouteBande(TypeBande::Donnees); },
     "Le modèle d'impression \"fournisseurs.frf\" : bande 4 (donnees) : la bande n'a pas de liaison (clé "
     "\"liaison\").",
     false},
    {"ABandTallerThanThePage",
     [](DocumentConcepteur& d) {
         report::FormatPage p = d.modele().page;
         p.taille = QStringLiteral("A5");
         p.paysage = true;
         p.margeHaut = p.margeBas = 65;
         d.changePage(p);
     },
     "Le modèle d'impression \"fournisseurs.frf\" : bande 1 (titre) : la hauteur de la bande (20 mm) dépasse "
     "la hauteur utile de la page (18 mm).",
     true},
    {"ANegativePositionFromThePropertiesPanel",
     [](DocumentConcepteur& d) {
         report::Objet o = *d.objet({2, 0});
         o.y = -1;
         d.changeObjet({2, 0}, o);
     },
     "Le modèle d'impression \"fournisseurs.frf\" : bande 3 (resume), objet 1 : la valeur de \"y\" ne peut pas "
     "être négative.",
     false},
};

class RefusEnregistrement : public Enregistrement, public ::testing::WithParamInterface<Refuse> {};

// A template the checker refuses is not written: the message names the object, the file on disk
// is the one that was there, and the change stays to be mended.
TEST_P(RefusEnregistrement, IsNotWrittenAndNamesTheObject) {
    GetParam().change(doc);
    ASSERT_TRUE(doc.modifie());
    QString erreur;
    EXPECT_FALSE(doc.enregistre(GetParam().avecSource ? &donnees.source : nullptr, &erreur));
    EXPECT_EQ(erreur, QString::fromUtf8(GetParam().message));
    EXPECT_TRUE(doc.modifie());
    fichierIntact();
}

INSTANTIATE_TEST_SUITE_P(Enregistrement, RefusEnregistrement, ::testing::ValuesIn(kRefus),
                         [](const ::testing::TestParamInfo<Refuse>& i) { return std::string(i.param.nom); });

// The checker goes on after a refusal: two wrong objects in two bands give two refusals, each
// with its band and object, the first one worded as the checker that stops at the first.
TEST_F(Enregistrement, TheCheckerCollectsEveryRefusal) {
    report::Objet o = *doc.objet({1, 0});
    o.lignes = {QStringLiteral("[frDBDataSetFourn.\"NOMS\"]")};
    doc.changeObjet({1, 0}, o);
    o = *doc.objet({2, 0});
    o.lignes = {QStringLiteral("Total"), QStringLiteral("[PaysInconnu] et [frDBDataSetArticle.\"QUANTITE\"]")};
    doc.changeObjet({2, 0}, o);

    const auto refus = report::verifieModele(doc.modele(), donnees.source);
    ASSERT_EQ(refus.size(), 2u);
    EXPECT_EQ(refus[0].bande, 1);
    EXPECT_EQ(refus[0].objet, 0);
    EXPECT_EQ(refus[1].bande, 2);
    EXPECT_EQ(refus[1].objet, 0);
    EXPECT_EQ(refus[1].message, QStringLiteral("Le modèle d'impression \"fournisseurs.frf\" : bande 3 (resume), "
                                               "objet 1, ligne 2 du texte : la variable \"PaysInconnu\" est inconnue."));
    try {
        report::valideModele(doc.modele(), donnees.source);
        ADD_FAILURE() << "no refusal";
    } catch (const report::ErreurEtat& e) {
        EXPECT_EQ(e.message(), refus[0].message);
    }

    const auto parObjet = doc.verifie(donnees.source);
    ASSERT_EQ(parObjet.size(), 2u);
    EXPECT_EQ(parObjet[0].ou, (RefObjet{1, 0}));
    EXPECT_EQ(parObjet[1].ou, (RefObjet{2, 0}));
    EXPECT_EQ(parObjet[1].message, refus[1].message);

    QString erreur;
    EXPECT_FALSE(doc.enregistre(&donnees.source, &erreur));
    EXPECT_EQ(erreur, refus[0].message + QLatin1Char('\n') + refus[1].message);
    fichierIntact();
}

// A band's refusal (an unknown binding) concerns the band: objet -1.
TEST_F(Enregistrement, ABandsRefusalNamesTheBand) {
    report::Bande b = doc.modele().bandes[1];
    b.liaison = QStringLiteral("frDBDataSetFournisseurs");
    doc.changeBande(1, b);
    const auto refus = doc.verifie(donnees.source);
    ASSERT_FALSE(refus.empty());
    EXPECT_EQ(refus[0].ou, (RefObjet{1, -1}));
    EXPECT_EQ(refus[0].message, QStringLiteral("Le modèle d'impression \"fournisseurs.frf\" : bande 2 (donnees) : "
                                               "la liaison \"frDBDataSetFournisseurs\" est inconnue."));
}

// A write that fails leaves the old file whole and says why; the change stays to be saved.
TEST_F(Enregistrement, AFailedWriteLeavesTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    doc.changeTitre(QStringLiteral("Autre titre"));
    QFile::setPermissions(dossier.path(), QFile::ReadOwner | QFile::ExeOwner);
    QString erreur;
    const bool ecrit = doc.enregistre(&donnees.source, &erreur);
    QFile::setPermissions(dossier.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(ecrit);
    EXPECT_TRUE(erreur.startsWith(QStringLiteral("Le modèle d'impression \"fournisseurs.frf\" ne peut pas être "
                                                 "enregistré dans le dossier")))
        << erreur.toStdString();
    EXPECT_TRUE(doc.modifie());
    fichierIntact();
}

// A disk that fills up during the write (a file size limit, which binds root too): the old file
// stays whole and nothing is left beside it, though the first bytes did go to the disk.
TEST_F(Enregistrement, ADiskFullDuringTheWriteLeavesTheOldFile) {
    doc.ajouteObjet(2, essai::texte(40, 0, 100, 5, QString(QLatin1Char('x')).repeated(4000)));
    const auto ancien = std::signal(SIGXFSZ, SIG_IGN);
    rlimit avant{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &avant), 0);
    rlimit limite = avant;
    limite.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    QString erreur;
    const bool ecrit = doc.enregistre(&donnees.source, &erreur);
    setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, ancien);
    EXPECT_FALSE(ecrit);
    EXPECT_TRUE(erreur.contains(QStringLiteral("ne peut pas être enregistré"))) << erreur.toStdString();
    EXPECT_TRUE(doc.modifie());
    fichierIntact();
}

// Opening a file that is not a template says so, naming it, and leaves the document as it was.
TEST_F(Enregistrement, OpeningABrokenFileRaisesAndKeepsTheDocument) {
    doc.changeTitre(QStringLiteral("En cours"));
    const QString abime = dossier.filePath(QStringLiteral("abime.frf"));
    essai::ecrit(abime, original.left(original.size() / 2));
    EXPECT_THROW(doc.ouvre(abime), report::ErreurEtat);
    EXPECT_EQ(doc.chemin(), chemin);
    EXPECT_EQ(doc.modele().titre, QStringLiteral("En cours"));
    EXPECT_TRUE(doc.modifie());
}

} // namespace
