// Printing: the PDF written when the computer has no printer, the print-busy flag and the held
// screen updates around a build, the progress dialog, and the two commands of the "Impressions"
// menu.
#include "core/report/gui/ImpressionEtat.h"
#include "core/app/Fenetres.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/report/Concepteur.h"
#include "core/report/ErreurEtat.h"
#include "core/report/Etat.h"
#include "core/report/SourceEtat.h"
#include "core/report/gui/TApercuEtat.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/Table.h"
#include "tests/report_gui/PagesExemple.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ScriptedPresenter.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinterInfo>
#include <QProgressDialog>

#include <gtest/gtest.h>

#include <vector>

using namespace report;

namespace {

// True when Qt lists no printer on this computer.
bool sansImprimante() {
    return QPrinterInfo::availablePrinters().isEmpty();
}

// The PDF fallback only runs when no printer is found, so tests that check it skip on any computer
// that has one. The macro expands to an unbraced if, so it is used as a whole statement at the top
// of a test.
#define SAUTE_SI_IMPRIMANTE()                                                                                \
    if (!sansImprimante())                                                                                   \
    GTEST_SKIP() << "this computer has printers: the PDF written in their absence cannot be tested here"

// A program folder of its own (for the options), a data folder with its tables.
class ImpressionTest : public ::testing::Test {
protected:
    // Each fixture gets its own program and data folders.
    TestFolders dossiers;
    ScriptedPresenter presenter;
    // Read before the constructor changes the variable, so the destructor can put it back. An
    // empty earlier value is restored as unset.
    QByteArray ancienProgramme = qgetenv("BRAMVALE_PROGRAM_DIR");

    ImpressionTest() {
        // Options written by fixeDossierOption go into this test's own program folder, not into
        // whichever one the environment named.
        qputenv("BRAMVALE_PROGRAM_DIR", dossiers.program.toLocal8Bit());
        // The print-busy flag is shared program state, so each test starts with it down.
        shell::etat().ImpressionEnCours = false;
    }
    ~ImpressionTest() override {
        if (ancienProgramme.isEmpty())
            qunsetenv("BRAMVALE_PROGRAM_DIR");
        else
            qputenv("BRAMVALE_PROGRAM_DIR", ancienProgramme);
    }
    void fixeDossierOption(const QString& dossier) {
        settings::ecrire(dossiers.program, settings::opt::dossierImpressions, dossier);
    }
    // Only file names ending in .pdf, sorted by name.
    static QStringList pdfs(const QString& dossier) {
        return QDir(dossier).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
};

struct CasNom {
    const char* nom;
    const char* titre;
    const char* attendu;
};

class NomFichierTest : public ::testing::TestWithParam<CasNom> {};

TEST_P(NomFichierTest, IsTheTitleMadeSafeAndTheMoment) {
    // A fixed moment makes the names predictable: 16 December 2026 at 14:30:05 gives the suffix
    // "2026-12-16 14-30-05", with hyphens where the time has colons.
    const QDateTime moment(QDate(2026, 12, 16), QTime(14, 30, 5));
    EXPECT_EQ(nomFichierImpression(QString::fromUtf8(GetParam().titre), moment),
              QString::fromUtf8(GetParam().attendu));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, NomFichierTest,
    ::testing::Values(CasNom{"Simple", "Bramvale", "Bramvale 2026-12-16 14-30-05.pdf"},
                      CasNom{"Accents", "Etat des stocks à date",
                             "Etat des stocks à date 2026-12-16 14-30-05.pdf"},
                      CasNom{"Interdits", "Cde: n°12/2026 \"A\"?*<>|\\",
                             "Cde_ n°12_2026 _A_______ 2026-12-16 14-30-05.pdf"},
                      CasNom{"Controle", "Deux\nlignes\t", "Deux_lignes_ 2026-12-16 14-30-05.pdf"},
                      CasNom{"Vide", "", "Bramvale 2026-12-16 14-30-05.pdf"},
                      CasNom{"Points", " Factures. ", "Factures 2026-12-16 14-30-05.pdf"},
                      CasNom{"Cache", ".profil", "Bramvale.profil 2026-12-16 14-30-05.pdf"}),
    [](const ::testing::TestParamInfo<CasNom>& cas) { return std::string(cas.param.nom); });

// With no option set, the folder is "Impressions" inside the data folder; once the option is
// written, it wins.
TEST_F(ImpressionTest, ThePrintsFolderIsTheOptionElseOneInTheDataFolder) {
    EXPECT_EQ(dossierImpressions(dossiers.data), QDir(dossiers.data).filePath(QStringLiteral("Impressions")));
    const QString choisi = dossiers.root.file(QStringLiteral("pdf"));
    fixeDossierOption(choisi);
    EXPECT_EQ(dossierImpressions(dossiers.data), choisi);
}

class SansImprimanteTest : public ImpressionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SansImprimanteTest, WritesAPdfIntoThePrintsFolderAndSaysWhere) {
    SAUTE_SI_IMPRIMANTE();
    const bool option = GetParam();
    // The option folder is two levels deep and does not exist yet, so imprime has to create every
    // missing level.
    const QString dossier = option ? dossiers.root.file(QStringLiteral("mes impressions/pdf"))
                                   : dossiers.data + QStringLiteral("/Impressions");
    if (option) fixeDossierOption(dossier);
    ASSERT_FALSE(QDir(dossier).exists());

    // Without a printer, printing the sample writes one PDF and still counts as success.
    EXPECT_TRUE(imprime(pagesExemple(), nullptr, dossiers.data));
    const QStringList ecrits = pdfs(dossier);
    ASSERT_EQ(ecrits.size(), 1);
    // The name begins with the sample's title followed by the year, hence "20".
    EXPECT_TRUE(ecrits[0].startsWith(QStringLiteral("Liste des articles 20"))) << ecrits[0].toStdString();
    const QString chemin = QDir(dossier).filePath(ecrits[0]);
    // Exactly one message, with \r\n before the path and native separators in it.
    EXPECT_EQ(
        presenter.texts(),
        QStringList{QStringLiteral("Aucune imprimante n'est installée : l'état a été enregistré dans le "
                                   "fichier\r\n%1")
                        .arg(QDir::toNativeSeparators(chemin))});
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file starts with the bytes "%PDF".
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
}

INSTANTIATE_TEST_SUITE_P(Dossiers, SansImprimanteTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& cas) {
                             return std::string(cas.param ? "DossierDesOptions" : "DossierDesDonnees");
                         });

// Two files after two prints shows the second name differs from the first, so nothing is
// overwritten; each print shows its own info message.
TEST_F(ImpressionTest, TwoPrintsOfTheSameReportKeepBothFiles) {
    SAUTE_SI_IMPRIMANTE();
    EXPECT_TRUE(imprime(pagesExemple(), nullptr, dossiers.data));
    EXPECT_TRUE(imprime(pagesExemple(), nullptr, dossiers.data));
    EXPECT_EQ(pdfs(dossiers.data + QStringLiteral("/Impressions")).size(), 2);
    EXPECT_EQ(presenter.texts(QStringLiteral("info")).size(), 2);
}

// An ordinary file sits where a parent folder would have to be, so the prints folder cannot be
// created under it.
TEST_F(ImpressionTest, APrintsFolderThatCannotBeMadeIsSaid) {
    SAUTE_SI_IMPRIMANTE();
    const QString fichier = dossiers.root.file(QStringLiteral("un fichier"));
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    fixeDossierOption(fichier + QStringLiteral("/pdf"));
    EXPECT_FALSE(imprime(pagesExemple(), nullptr, dossiers.data));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("Impossible de créer le dossier des impressions\r\n%1")
                              .arg(QDir::toNativeSeparators(fichier + QStringLiteral("/pdf")))});
}

// Needs no skip: an empty report is refused before any printer or folder is looked at, and no
// folder is created.
TEST_F(ImpressionTest, AReportWithoutPagesIsNotPrinted) {
    EXPECT_FALSE(imprime(PagesEtat{}, nullptr, dossiers.data));
    EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("L'état n'a aucune page à imprimer.")});
    EXPECT_FALSE(QDir(dossiers.data + QStringLiteral("/Impressions")).exists());
}

TEST_F(ImpressionTest, ThePrinterSetUpWithoutPrinterSaysWherePrintsGo) {
    SAUTE_SI_IMPRIMANTE();
    // With no printer, the setup only shows an info message and leaves no printer chosen.
    configureImprimante(nullptr);
    ASSERT_EQ(presenter.texts(QStringLiteral("info")).size(), 1);
    EXPECT_TRUE(presenter.texts(QStringLiteral("info"))[0].startsWith(QStringLiteral("Aucune imprimante")));
    EXPECT_FALSE(imprimanteChoisie());
}

// ---- Building under the print-busy flag ------------------------------------------------------

// Answers the variable "Occupe" and notes, each time it is asked, the flag and whether the
// article table's screen updates are held back.
class SourceObservee : public SourceEtat {
public:
    store::Table* articles = nullptr;
    QString dossier;
    bool panne = false;
    // One pair for each evaluation of Occupe: the flag and whether the table's controls were
    // disabled at that moment.
    std::vector<std::pair<bool, bool>> vus; // (flag, updates held)

    // Only this name resolves to the article table; any other gives nullptr.
    store::Table* liaison(const QString& nom) override {
        return nom == QLatin1String("frDBDataSetArticle") ? articles : nullptr;
    }
    bool variableConnue(const QString& nom) const override { return nom == QLatin1String("Occupe"); }
    bool valeur(const QString& nom, QVariant& v) override {
        if (nom != QLatin1String("Occupe")) return false;
        // The observation is recorded before the throw, so a failing build still shows what state
        // it ran in.
        vus.emplace_back(shell::etat().ImpressionEnCours, articles->controlsDisabled());
        if (panne) throw ErreurEtat(QStringLiteral("La source ne répond plus."));
        v = QStringLiteral("occupé");
        return true;
    }
    void entreObjet(ObjetImprime&) override {}
    QString dossierDonnees() const override { return dossier; }
};

// A one-line text object at x 0, 100 by 6.
Objet texte(double y, const QString& t) {
    Objet o;
    o.type = TypeObjet::Texte;
    o.x = 0;
    o.y = y;
    o.largeur = 100;
    o.hauteur = 6;
    o.lignes = QStringList{t};
    return o;
}

class ConstructionTest : public ImpressionTest {
protected:
    // Members are built in the order they are declared, so source exists before etat takes a
    // reference to it.
    store::Table articles{*tables::byHandle(QStringLiteral("TableArticle"))};
    SourceObservee source;
    Etat etat{source};

    // Three bands: the title evaluates Occupe once, the data band prints each article code, and
    // the summary evaluates Occupe again, so a full build records at least two observations.
    ConstructionTest() {
        articles.setFolder(dossiers.data);
        articles.open();
        source.articles = &articles;
        source.dossier = dossiers.data;
        Modele m;
        m.titre = QStringLiteral("Essai des impressions");
        Bande titre;
        titre.type = TypeBande::Titre;
        titre.hauteur = 10;
        titre.objets = {texte(0, QStringLiteral("[Occupe]"))};
        Bande donnees;
        donnees.type = TypeBande::Donnees;
        donnees.hauteur = 6;
        donnees.liaison = QStringLiteral("frDBDataSetArticle");
        donnees.objets = {texte(0, QStringLiteral("[frDBDataSetArticle.\"CODE_ARTICLE\"]"))};
        Bande resume;
        resume.type = TypeBande::Resume;
        resume.hauteur = 10;
        resume.objets = {texte(0, QStringLiteral("Fin [Occupe]"))};
        m.bandes = {titre, donnees, resume};
        // If the template fails to load, the presenter's messages explain why.
        EXPECT_TRUE(etat.charge(m)) << presenter.texts().join(QLatin1Char('\n')).toStdString();
    }
    // Every observation made while building: flag up and updates held.
    void verifieConstruction() {
        // With no observation, the loop below would pass without checking anything.
        ASSERT_FALSE(source.vus.empty());
        for (const auto& [drapeau, suspendu] : source.vus) {
            EXPECT_TRUE(drapeau);
            EXPECT_TRUE(suspendu);
        }
    }
    // After a build the flag is back to its value from before and the table's controls are enabled
    // again.
    void verifieApres(bool drapeauAvant = false) {
        EXPECT_EQ(shell::etat().ImpressionEnCours, drapeauAvant);
        EXPECT_FALSE(articles.controlsDisabled());
    }
};

TEST_F(ConstructionTest, ThePreviewIsBuiltUnderTheFlagWhichEndsWhileTheWindowStays) {
    // QPointer turns null if the window is deleted, so a window that closed itself would be
    // caught.
    QPointer<TApercuEtat> apercu = voir(etat, nullptr);
    ASSERT_FALSE(apercu.isNull()) << presenter.texts().join(QLatin1Char('\n')).toStdString();
    verifieConstruction();
    verifieApres();
    EXPECT_TRUE(apercu->isVisible());
    EXPECT_EQ(apercu->windowTitle(), QStringLiteral("Essai des impressions"));
    // "Fin occupé" shows the summary's Occupe was replaced by the source's value.
    EXPECT_TRUE(apercu->pages().texte().contains(QStringLiteral("Fin occupé")));
    EXPECT_TRUE(presenter.shown.empty());
    delete apercu;
}

TEST_F(ConstructionTest, AFlagRaisedByTheCallerStaysRaised) {
    // The caller raised the flag before the build, so voir must leave it raised on return. It is
    // lowered at the end so later tests start clean.
    shell::etat().ImpressionEnCours = true;
    QPointer<TApercuEtat> apercu = voir(etat, nullptr);
    ASSERT_FALSE(apercu.isNull());
    verifieApres(true);
    delete apercu;
    shell::etat().ImpressionEnCours = false;
}

TEST_F(ConstructionTest, AnErrorWhileBuildingIsSaidAndEndsTheFlag) {
    // The first evaluation of Occupe throws, so both the preview and the print must report the
    // error and lower the flag again.
    source.panne = true;
    EXPECT_EQ(voir(etat, nullptr), nullptr);
    verifieConstruction();
    verifieApres();
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("La source ne répond plus.")});

    // Cleared between the two halves so each half checks only its own messages and observations.
    presenter.shown.clear();
    source.vus.clear();
    EXPECT_FALSE(imprime(etat, nullptr));
    verifieConstruction();
    verifieApres();
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("La source ne répond plus.")});
    // A failed build writes no PDF.
    EXPECT_TRUE(pdfs(dossiers.data + QStringLiteral("/Impressions")).isEmpty());
}

TEST_F(ConstructionTest, PrintingBuildsUnderTheFlagAndPrintsWithoutADialog) {
    SAUTE_SI_IMPRIMANTE();
    // Printing shows no print dialog: without a printer the result is one PDF and one info
    // message.
    EXPECT_TRUE(imprime(etat, nullptr));
    verifieConstruction();
    verifieApres();
    const QStringList ecrits = pdfs(dossiers.data + QStringLiteral("/Impressions"));
    ASSERT_EQ(ecrits.size(), 1);
    EXPECT_TRUE(ecrits[0].startsWith(QStringLiteral("Essai des impressions 20")));
    EXPECT_EQ(presenter.texts(QStringLiteral("info")).size(), 1);
}

// A report with nothing loaded builds nothing: no evaluation and no raised flag, on either path.
TEST_F(ImpressionTest, AReportNotLoadedBuildsNothing) {
    SourceObservee source;
    store::Table articles;
    source.articles = &articles;
    Etat vide(source);
    EXPECT_EQ(voir(vide, nullptr), nullptr);
    EXPECT_FALSE(imprime(vide, nullptr));
    EXPECT_TRUE(source.vus.empty());
    EXPECT_FALSE(shell::etat().ImpressionEnCours);
}

TEST(ProgressionImpression, ShowsOnlyAfterItsDelayAndStopsWhenCancelled) {
    // The delay is in milliseconds. One hour means the dialog is never created during the test; 0
    // makes it appear on the first call.
    ProgressionImpression lente(nullptr, 60 * 60 * 1000);
    EXPECT_TRUE(lente(1));
    EXPECT_EQ(lente.dialogue(), nullptr);

    ProgressionImpression p(nullptr, 0);
    EXPECT_TRUE(p(0));
    ASSERT_NE(p.dialogue(), nullptr);
    EXPECT_TRUE(p.dialogue()->isVisible());
    EXPECT_TRUE(p.dialogue()->labelText().startsWith(QStringLiteral("Préparation de l'impression...")));
    EXPECT_TRUE(p(3));
    p.dialogue()->cancel();
    // After cancel the call returns false, which tells the caller to stop.
    EXPECT_FALSE(p(4));
}

// ---- The commands of the "Impressions" menu --------------------------------------------------

class CommandesImpressionTest : public ImpressionTest {
protected:
    std::unique_ptr<TDataModuleBramVale> data;

    CommandesImpressionTest() {
        // Built from both folders; enregistreFenetres registers the menu commands checked below.
        data = std::make_unique<TDataModuleBramVale>(dossiers.program, dossiers.data);
        enregistreFenetres(*data);
    }
    // The command list and the designer are global, so they are cleared here, or they would
    // outlive the fixture.
    ~CommandesImpressionTest() override {
        shell::commandes().vide();
        enregistreConcepteur({});
    }
    // EXPECT rather than ASSERT, so the path is returned even when the write fails.
    QString ecritModele(const QString& nom, const QByteArray& contenu) {
        const QString chemin = QDir(dossiers.data).filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        return chemin;
    }
    // The smallest template the tests treat as valid: a single page setup and no bands.
    static QByteArray modeleValide() {
        return R"({"format": "bramvale-etat", "version": 1, "titre": "Essai",
                   "page": {"taille": "A4", "orientation": "portrait", "marges": [10, 10, 10, 10]},
                   "bandes": []})";
    }
};

TEST_F(CommandesImpressionTest, BothCommandsAreRegistered) {
    EXPECT_TRUE(shell::commandes().disponible(shell::Commande::ConfigurationImprimante));
    EXPECT_TRUE(shell::commandes().disponible(shell::Commande::ModifierImpressions));
}

TEST_F(CommandesImpressionTest, WithoutDesignerTheTemplateIsToBeEditedAsText) {
    enregistreConcepteur({});
    const QString chemin = ecritModele(QStringLiteral("fournisseurs.frf"), modeleValide());
    // Queues the answer that the scripted file dialog will give.
    presenter.files << chemin;
    EXPECT_TRUE(shell::commandes().ouvre(shell::Commande::ModifierImpressions));
    ASSERT_EQ(presenter.texts(QStringLiteral("info")).size(), 1);
    const QString texte = presenter.texts(QStringLiteral("info"))[0];
    EXPECT_TRUE(texte.contains(QStringLiteral("pas encore disponible"))) << texte.toStdString();
    EXPECT_TRUE(texte.endsWith(QDir::toNativeSeparators(chemin))) << texte.toStdString();
}

TEST_F(CommandesImpressionTest, TheDesignerOpensTheChosenTemplate) {
    QStringList ouverts;
    enregistreConcepteur([&ouverts](const QString& chemin, QWidget*) { ouverts << chemin; });
    const QString chemin = ecritModele(QStringLiteral("articles.frf"), modeleValide());
    presenter.files << chemin;
    shell::commandes().ouvre(shell::Commande::ModifierImpressions);
    EXPECT_EQ(ouverts, QStringList{chemin});
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(CommandesImpressionTest, ADamagedTemplateIsSaidAndNotOpened) {
    QStringList ouverts;
    enregistreConcepteur([&ouverts](const QString& chemin, QWidget*) { ouverts << chemin; });
    // The JSON stops after "version", so the template cannot be parsed.
    presenter.files << ecritModele(QStringLiteral("abime.frf"), R"({"format": "bramvale-etat", "version": )");
    shell::commandes().ouvre(shell::Commande::ModifierImpressions);
    ASSERT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur"))[0].contains(QStringLiteral("abime.frf")));
    EXPECT_TRUE(ouverts.isEmpty());
}

TEST_F(CommandesImpressionTest, CancellingTheFileDialogDoesNothing) {
    QStringList ouverts;
    enregistreConcepteur([&ouverts](const QString& chemin, QWidget*) { ouverts << chemin; });
    // An empty answer from the file dialog: no message is shown and the designer is not called.
    presenter.files << QString();
    shell::commandes().ouvre(shell::Commande::ModifierImpressions);
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_TRUE(ouverts.isEmpty());
}

} // namespace
