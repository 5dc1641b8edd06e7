// The stock update from counts as a rule: the findings, the shared locations, the plan file's new
// name, and every way it can refuse or fail leaving the data and the files as they were.
#include "tests/inventory_ajours/AjoursFixture.h"
#include "tests/support/Paths.h"
#include "tests/support/RunProgram.h"
#include "tests/support/VeilleUnite.h"

#include <functional>
#include <optional>

namespace {

using regles::ResultatMiseAJour;
using store::StoreError;
using store::Table;

const QDate kAujourdhui{2026, 12, 16}; // the scripted presenter's today

class MiseAJour : public AjoursTest {};

// One plan file with every kind of finding, and the articles around it that it must not touch.
TEST_F(MiseAJour, EveryFindingOfOnePlanFile) {
    for (const char* l : {"A", "B", "VIDE"})
        lieu(l, "En cours", "TESTlieu.inv");
    lieu("C", "En cours", "AUTRlieu.inv");

    struct Cas {
        const char* code;
        const char* lieu;
        double avant, secu;
        std::optional<double> compte; // what the counters found, under that code
        const char* codeCompte;       // the code as typed, when it differs
        std::optional<std::pair<const char*, double>> resultatAvant; // a row of an earlier update
        double apres;
        bool dateDuJour;
    };
    const std::vector<Cas> cas{
        // counted: the count becomes the stock
        {"COMPTE", "A", 5, 0, 7, nullptr, std::nullopt, 7, true},
        // counted below the safety stock: "MINI" with the count
        {"BAS", "A", 5, 10, 3, nullptr, std::nullopt, 3, true},
        // not counted: zero, "ABSENT"
        {"PERDU", "A", 4, 0, std::nullopt, nullptr, std::nullopt, 0, true},
        // not counted but already counted elsewhere: the stock stays, "ABSENT" all the same
        {"DEJAVU", "A", 4, 0, std::nullopt, nullptr, std::pair{"DEFAUT LIEU", 4.0}, 4, true},
        // counted, and counted elsewhere before: the count is added
        {"CUMUL", "B", 6, 0, 2, nullptr, std::pair{"MINI", 6.0}, 8, true},
        // the counting tool finds a code whatever the case of its letters
        {"Mixte", "B", 1, 0, 9, "MIXTE", std::nullopt, 9, true},
        // counted but stored at a location outside the plan: added, "DEFAUT LIEU"
        {"AILLEURS", "C", 1, 0, 4, nullptr, std::nullopt, 5, true},
        // outside the plan and not counted: untouched
        {"HORS", "C", 2, 0, std::nullopt, nullptr, std::nullopt, 2, false},
    };
    ajours::Comptages comptes;
    QStringList attendus;
    for (const Cas& c : cas) {
        article(c.code, c.lieu, c.avant, c.secu);
        if (c.compte) comptes.emplace_back(c.codeCompte ? c.codeCompte : c.code, *c.compte);
        if (c.resultatAvant) {
            resultat(c.code, "X", c.resultatAvant->first, c.resultatAvant->second);
            attendus << QStringLiteral("%1 X %2 %3")
                            .arg(c.code, c.resultatAvant->first)
                            .arg(c.resultatAvant->second);
        }
    }
    comptes.emplace_back("FANTOME", 6);
    comptage("TEST", comptes);
    const QString chemin = plan("TEST", {"A", "B", "VIDE"});
    const QByteArray planAvant = lecture::instantane(inventaire).value("TESTlieu.inv");
    const QByteArray datAvant = lecture::instantane(inventaire).value("TESTlieu.DAT");
    const QByteArray idxAvant = lecture::instantane(inventaire).value("TESTlieu.IDX");
    ouvreModule();

    std::vector<int> progression;
    {
        VeilleUnite veille(presenter);
        EXPECT_EQ(lance("TEST", &progression), ResultatMiseAJour::Faite);
        // Nothing was shown while the tables were locked.
        EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();
    }

    for (const Cas& c : cas) {
        const QVariantMap a = fiche(c.code);
        EXPECT_DOUBLE_EQ(a.value("QUANTITE").toDouble(), c.apres) << c.code;
        EXPECT_EQ(a.value("DATE_INVENTAIRE").toDate(), c.dateDuJour ? kAujourdhui : kAvant) << c.code;
    }
    attendus << "BAS A MINI 3"
             << "PERDU A ABSENT 0"
             << "DEJAVU A ABSENT 0"
             // Rows of codes counted outside the plan carry its last location.
             << "AILLEURS VIDE DEFAUT LIEU 4"
             << "FANTOME VIDE INEXISTANT 6";
    attendus.sort();
    EXPECT_EQ(resultats(), attendus);
    EXPECT_EQ(lieux(), QStringList({"A Oui TESTlieu.inv", "B Oui TESTlieu.inv", "C En cours AUTRlieu.inv",
                                    "VIDE Err_lieu TESTlieu.inv"}));
    EXPECT_EQ(presenter.shown, std::vector<ScriptedPresenter::Shown>({{"info", ajours::pasUtilise("VIDE")}}));

    // The plan file is now an applied one; the counters' files are as they wrote them and the
    // copies are gone.
    EXPECT_EQ(fichiers(), QStringList({"TESTlieu.DAT", "TESTlieu.IDX", "TESTlieu.in~"}));
    const auto apres = lecture::instantane(inventaire);
    EXPECT_EQ(apres.value("TESTlieu.in~"), planAvant);
    EXPECT_EQ(apres.value("TESTlieu.DAT"), datAvant);
    EXPECT_EQ(apres.value("TESTlieu.IDX"), idxAvant);
    EXPECT_FALSE(QFileInfo::exists(chemin));
    // Two passes per location, counted from 0.
    EXPECT_EQ(progression, std::vector<int>({0, 1, 2, 3, 4, 5, 6}));

    // The article table is left with no range, no filter and its key order.
    Table& t = data->TableArticle;
    EXPECT_FALSE(t.hasRange());
    EXPECT_FALSE(t.filtered());
    EXPECT_TRUE(t.indexName().isEmpty());
    EXPECT_EQ(t.recordCount(), static_cast<int>(cas.size()));
}

// A location split between two plan files: the second update adds its counts to the first one's,
// and what only the first counted stays. Once the results are cleared, a plan file applied again
// starts from scratch.
TEST_F(MiseAJour, TwoPlanFilesSharingALocationAddUp) {
    lieu("A", "En cours", "PRE2lieu.inv");
    lieu("B", "En cours", "PRE2lieu.inv");
    for (const char* code : {"A1", "A2", "A3"})
        article(code, "A", 10);
    article("A4", "A", 10, 10);
    article("B1", "B", 10);
    comptage("PRE1", {{"A1", 3}, {"A2", 4}, {"A4", 2}});
    plan("PRE1", {"A"});
    comptage("PRE2", {{"A1", 2}, {"A3", 5}, {"A4", 3}, {"B1", 1}});
    plan("PRE2", {"A", "B"});
    ouvreModule();

    ASSERT_EQ(lance("PRE1"), ResultatMiseAJour::Faite);
    EXPECT_EQ(stock("A1"), 3);
    EXPECT_EQ(stock("A2"), 4);
    EXPECT_EQ(stock("A3"), 0);
    EXPECT_EQ(stock("A4"), 2);
    EXPECT_EQ(stock("B1"), 10);

    ASSERT_EQ(lance("PRE2"), ResultatMiseAJour::Faite);
    EXPECT_EQ(stock("A1"), 5);
    EXPECT_EQ(stock("A2"), 4); // counted by the first update only
    EXPECT_EQ(stock("A3"), 5); // absent from the first count, found by the second
    EXPECT_EQ(stock("A4"), 5);
    EXPECT_EQ(stock("B1"), 1);
    EXPECT_EQ(resultats(), QStringList({"A3 A ABSENT 0", "A4 A MINI 2", "A4 A MINI 3"}));
    EXPECT_EQ(lieux(), QStringList({"A Oui PRE2lieu.inv", "B Oui PRE2lieu.inv"}));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();

    // Clearing the results starts a new round: the first plan file applied again replaces.
    EXPECT_TRUE(regles::ReinitialisePlansFaits(inventaire).isEmpty());
    videResultats();
    EXPECT_EQ(fichiers(), QStringList({"PRE1lieu.DAT", "PRE1lieu.IDX", "PRE1lieu.inv", "PRE2lieu.DAT",
                                       "PRE2lieu.IDX", "PRE2lieu.inv"}));
    ASSERT_EQ(lance("PRE1"), ResultatMiseAJour::Faite);
    EXPECT_EQ(stock("A1"), 3);
    EXPECT_EQ(stock("A2"), 4);
    EXPECT_EQ(stock("A3"), 0);
    EXPECT_EQ(stock("A4"), 2);
}

// An applied plan file of an earlier inventory (its count file deleted by the new inventory) does
// not make a location count as applied.
TEST_F(MiseAJour, AnAppliedPlanFileWithoutItsCountFileBelongsToAnEarlierInventory) {
    lieu("A");
    article("A1", "A", 10);
    article("A2", "A", 10);
    plan("VIEU", {"A"});
    QFile::rename(chemin("VIEUlieu.inv"), chemin("VIEUlieu.in~"));
    comptage("NEUF", {{"A1", 3}});
    plan("NEUF", {"A"});
    ouvreModule();
    ASSERT_EQ(lance("NEUF"), ResultatMiseAJour::Faite);
    EXPECT_EQ(stock("A1"), 3);
    EXPECT_EQ(stock("A2"), 0);
}

// Refused before anything: the message, and not one record or file changed.
TEST_F(MiseAJour, RefusedBeforeAnything) {
    struct Cas {
        const char* nom;
        std::function<void(AjoursTest&)> prepare;
        QString fichier; // the plan file given
        std::function<QString(const AjoursTest&)> message;
    };
    const QString annulee = QStringLiteral("La mise à jour est annulée.");
    const std::vector<Cas> cas{
        {"no file chosen", [](AjoursTest&) {}, QString(),
         [](const AjoursTest&) { return QStringLiteral("Sélectionner un fichier d'inventaire"); }},
        {"no count file", [](AjoursTest& t) { QFile::remove(t.chemin("TESTlieu.DAT")); }, "TESTlieu.inv",
         [](const AjoursTest& t) {
             return QStringLiteral("Le fichier \"") + t.chemin("TESTlieu.DAT") +
                    QStringLiteral(" \"n'existe pas.\n Le comptage n'a peut-être pas été fait");
         }},
        {"applied name taken",
         [](AjoursTest& t) { QFile::copy(t.chemin("TESTlieu.inv"), t.chemin("TESTlieu.in~")); },
         "TESTlieu.inv",
         [annulee](const AjoursTest& t) {
             return QStringLiteral("Le fichier \"TESTlieu.in~\" existe déjà dans le dossier \"") +
                    t.inventaire +
                    QStringLiteral(
                        "\" : une fois la mise à jour faite, le fichier \"TESTlieu.inv\" ne pourrait pas "
                        "prendre ce nom.\nDéplacez ou effacez le fichier \"TESTlieu.in~\", puis "
                        "relancez la mise à jour.\n") +
                    annulee;
         }},
        {"plan file gone", [](AjoursTest& t) { QFile::remove(t.chemin("TESTlieu.inv")); }, "TESTlieu.inv",
         [annulee](const AjoursTest& t) {
             return QStringLiteral("Le fichier \"") + t.chemin("TESTlieu.inv") +
                    QStringLiteral("\" n'existe plus.\n") + annulee;
         }},
        {"already applied",
         [](AjoursTest& t) { QFile::rename(t.chemin("TESTlieu.inv"), t.chemin("TESTlieu.in~")); },
         "TESTlieu.in~",
         [annulee](const AjoursTest&) {
             return QStringLiteral("Le fichier \"TESTlieu.in~\" a déjà été appliqué au stock.\n") + annulee;
         }},
    };
    lieu("A");
    article("A1", "A", 10);
    ouvreModule();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        comptage("TEST", {{"A1", 3}});
        plan("TEST", {"A"});
        c.prepare(*this);
        const ajours::Etat avant = etat();
        presenter.shown.clear();
        const QString fichier = c.fichier.isEmpty() ? QString() : chemin(c.fichier);
        EXPECT_EQ(regles::MiseAJourStock(*data, fichier, {"A"}), ResultatMiseAJour::Refusee);
        EXPECT_EQ(presenter.shown, std::vector<ScriptedPresenter::Shown>({{"erreur", c.message(*this)}}));
        EXPECT_TRUE(etat() == avant);
        for (const QString& f : fichiers())
            QFile::remove(chemin(f));
    }
}

// A failure in the middle gives the whole update up: its reason is shown and the stock, the
// results, the states of the locations and the plan file are exactly as they were.
struct Panne {
    const char* nom;
    std::function<void(AjoursTest&)> prepare; // before the data module opens
    std::function<void(TDataModuleBramVale&)> provoque;
    // The messages, in order; a text ending with "..." is compared on its beginning.
    std::vector<ScriptedPresenter::Shown> messages;
};

// The n-th post of the handle fails as a full disk would make it fail.
void panneAuNieme(Table& t, int n, const QString& texte) {
    auto avant = t.beforePost;
    auto compte = std::make_shared<int>(0);
    t.beforePost = [avant, compte, n, texte](Table& x) {
        if (avant) avant(x);
        if (++*compte == n) throw StoreError(StoreError::Kind::Io, texte);
    };
}

std::vector<Panne> pannes() {
    return {
        // The rows go in as A2 "MINI", B1 "ABSENT", C1 "DEFAUT LIEU", ZZ "INEXISTANT".
        {"a result row of the first pass",
         [](AjoursTest&) {},
         [](TDataModuleBramVale& d) { panneAuNieme(d.TableArtLieu, 2, QStringLiteral("Disque plein")); },
         {{"erreur", QStringLiteral("Disque plein\n") + ajours::kRienModifie}}},
        // The articles post as A1, A2, B1, then C1 counted outside the plan.
        {"an article of the last pass",
         [](AjoursTest&) {},
         [](TDataModuleBramVale& d) { panneAuNieme(d.TableArticle, 4, QStringLiteral("Erreur d'écriture")); },
         {{"info", ajours::pasUtilise("VIDE")},
          {"erreur", QStringLiteral("Erreur d'écriture\n") + ajours::kRienModifie}}},
        {"a location missing from the counting plan",
         [](AjoursTest& t) {
             t.plan("TEST", {"A", "B", "NOUVEAU", "VIDE"});
             t.article("N1", "NOUVEAU", 1);
         },
         [](TDataModuleBramVale&) {},
         {{"erreur", QStringLiteral("Ne peut écrire \"Oui\" dans la table \"InvLieu50\"")},
          {"erreur", QStringLiteral("Le lieu \"NOUVEAU\" n'est pas dans le plan de comptage.\n") +
                         ajours::kRienModifie}}},
        {"a count file without its header",
         [](AjoursTest& t) {
             QFile f(t.chemin("TESTlieu.DAT"));
             ASSERT_TRUE(f.resize(10));
         },
         [](TDataModuleBramVale&) {},
         {{"erreur", QStringLiteral("Impossible de créer la base.")},
          {"erreur", QStringLiteral("Le fichier de comptage \"...")}}},
    };
}

class PanneMiseAJour : public AjoursTest, public ::testing::WithParamInterface<int> {
protected:
    PanneMiseAJour() {
        for (const char* l : {"A", "B", "VIDE"})
            lieu(l, "En cours", "TESTlieu.inv");
        lieu("C", "En cours", "AUTRlieu.inv");
        article("A1", "A", 5);
        article("A2", "A", 5, 10);
        article("B1", "B", 5);
        article("C1", "C", 1);
        resultat("OLD", "C", "MINI", 1);
        comptage("TEST", {{"A1", 3}, {"A2", 2}, {"C1", 4}, {"ZZ", 1}});
        plan("TEST", {"A", "B", "VIDE"});
    }
};

TEST_P(PanneMiseAJour, ChangesNothing) {
    const Panne p = pannes()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(p.nom);
    p.prepare(*this);
    const ajours::Etat avant = etat();
    ouvreModule();
    const auto hookArticle = data->TableArticle.beforePost;
    p.provoque(*data);

    {
        VeilleUnite veille(presenter);
        EXPECT_EQ(lance("TEST"), ResultatMiseAJour::Echouee);
        EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();
    }
    const ajours::Etat apres = etat();
    EXPECT_TRUE(apres.articles == avant.articles);
    EXPECT_TRUE(apres.lieux == avant.lieux);
    EXPECT_TRUE(apres.resultats == avant.resultats);
    // The plan file keeps its name, the counters' files their bytes, and the copies are gone.
    EXPECT_EQ(apres.fichiers, avant.fichiers);
    ASSERT_EQ(presenter.shown.size(), p.messages.size()) << presenter.texts().join(u'|').toStdString();
    for (std::size_t i = 0; i < p.messages.size(); ++i) {
        EXPECT_EQ(presenter.shown[i].kind, p.messages[i].kind);
        const QString& attendu = p.messages[i].text;
        if (attendu.endsWith(QStringLiteral("...")))
            EXPECT_TRUE(presenter.shown[i].text.startsWith(attendu.chopped(3)) &&
                        presenter.shown[i].text.endsWith(QStringLiteral("La mise à jour est annulée.")))
                << presenter.shown[i].text.toStdString();
        else
            EXPECT_EQ(presenter.shown[i].text, attendu);
    }
    // The handles show the files again.
    EXPECT_FALSE(data->TableArticle.isEditing());
    EXPECT_FALSE(data->TableArtLieu.isEditing());
    EXPECT_FALSE(data->TableInvLieu.isEditing());
    EXPECT_EQ(data->TableArtLieu.recordCount(), 1);

    // Without the failure the same update goes through.
    if (GetParam() < 2) {
        data->TableArtLieu.beforePost = nullptr;
        data->TableArticle.beforePost = hookArticle;
        presenter.shown.clear();
        EXPECT_EQ(lance("TEST"), ResultatMiseAJour::Faite);
        EXPECT_EQ(stock("A1"), 3);
        EXPECT_EQ(stock("B1"), 0);
        EXPECT_EQ(stock("C1"), 5);
        EXPECT_EQ(resultats(), QStringList({"A2 A MINI 2", "B1 B ABSENT 0", "C1 VIDE DEFAUT LIEU 4",
                                            "OLD C MINI 1", "ZZ VIDE INEXISTANT 1"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Pannes, PanneMiseAJour, ::testing::Range(0, static_cast<int>(pannes().size())),
                         [](const ::testing::TestParamInfo<int>& cas) {
                             std::string n = pannes()[static_cast<std::size_t>(cas.param)].nom;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

// Another program keeping a table busy in the last pass: the whole update starts again, from the
// count file as it was (the second pass had already taken codes out of the copy), and lands once.
TEST_F(PanneMiseAJour, ABusyTableStartsTheWholeUpdateAgain) {
    ouvreModule();
    auto compte = std::make_shared<int>(0);
    data->TableArtLieu.beforePost = [compte](Table&) {
        if (++*compte == 3) throw StoreError(StoreError::Kind::Busy, QStringLiteral("Occupé"));
    };
    EXPECT_EQ(lance("TEST"), ResultatMiseAJour::Faite);
    EXPECT_EQ(*compte, 3 + 4);
    EXPECT_EQ(stock("A1"), 3);
    EXPECT_EQ(stock("A2"), 2);
    EXPECT_EQ(stock("B1"), 0);
    EXPECT_EQ(stock("C1"), 5);
    EXPECT_EQ(resultats(), QStringList({"A2 A MINI 2", "B1 B ABSENT 0", "C1 VIDE DEFAUT LIEU 4",
                                        "OLD C MINI 1", "ZZ VIDE INEXISTANT 1"}));
    EXPECT_EQ(presenter.shown, std::vector<ScriptedPresenter::Shown>({{"info", ajours::pasUtilise("VIDE")}}));
    EXPECT_EQ(fichiers(), QStringList({"TESTlieu.DAT", "TESTlieu.IDX", "TESTlieu.in~"}));
}

// A count file whose index is missing (the counting tool did not close it) is rebuilt from its
// data file, on the copy: the counters' files stay as they are.
TEST_F(MiseAJour, AMissingIndexIsRebuiltOnTheCopy) {
    lieu("A");
    article("A1", "A", 10);
    article("A2", "A", 10);
    comptage("TEST", {{"A1", 3}, {"A2", 4}});
    plan("TEST", {"A"});
    QFile::remove(chemin("TESTlieu.IDX"));
    ouvreModule();
    EXPECT_EQ(lance("TEST"), ResultatMiseAJour::Faite);
    EXPECT_EQ(stock("A1"), 3);
    EXPECT_EQ(stock("A2"), 4);
    EXPECT_EQ(presenter.shown,
              std::vector<ScriptedPresenter::Shown>(
                  {{"info", QStringLiteral("Fichier d'index endommagé.  \r\nReconstruction de l'index.")}}));
    EXPECT_EQ(fichiers(), QStringList({"TESTlieu.DAT", "TESTlieu.in~"}));
}

// A data file holding more counts than an index can hold (records added after the counting tool
// was stopped abnormally): the counts left out would zero their articles, so nothing is applied.
TEST_F(MiseAJour, MoreCountsThanTheIndexHoldsAreRefused) {
    lieu("A");
    article("A1", "A", 10);
    article("A2", "A", 10);
    plan("TEST", {"A"});
    const int n = FichierComptage::kCapacite + 1;
    QByteArray donnees(FichierComptage::kTailleEnreg, '\0');
    donnees[0] = donnees[1] = '\xFF'; // no freed record
    for (int i = 1; i <= n; ++i) {
        QByteArray enreg(FichierComptage::kTailleEnreg, '\0');
        const QByteArray code = "C" + QByteArray::number(i).rightJustified(5, '0');
        enreg[2] = static_cast<char>(code.size());
        enreg.replace(3, code.size(), code);
        donnees += enreg;
    }
    donnees[2] = static_cast<char>(n & 0xFF);
    donnees[3] = static_cast<char>(n >> 8);
    {
        QFile f(chemin("TESTlieu.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(donnees);
    }
    const ajours::Etat avant = etat();
    ouvreModule();
    EXPECT_EQ(lance("TEST"), ResultatMiseAJour::Refusee);
    EXPECT_TRUE(etat() == avant);
    ASSERT_FALSE(presenter.shown.empty());
    EXPECT_EQ(presenter.shown.back().text,
              QStringLiteral("Le fichier de comptage \"") + chemin("TESTlieu.DAT") +
                  QStringLiteral(
                      "\" contient 2849 comptages, au-delà des 2848 qu'il peut indexer : les articles des "
                      "comptages en trop seraient mis à zéro.\nLa mise à jour est annulée."));
}

// A plan file that cannot take its new name once the counts are in: the stock is updated, and the
// user is told loudly, since the plan file could be applied a second time.
TEST_F(MiseAJour, ARenameThatFailsAfterTheUpdateIsToldLoudly) {
    lieu("A");
    article("A1", "A", 10);
    comptage("TEST", {{"A1", 3}});
    const QString p = plan("TEST", {"A"});
    ouvreModule();
    // Another program takes the applied name while the update runs.
    const QString fait = chemin("TESTlieu.in~");
    const auto resultat = regles::MiseAJourStock(*data, p, {"A"}, [&](int n) {
        if (n == 1) QFile::copy(p, fait);
    });
    EXPECT_EQ(resultat, ResultatMiseAJour::NonRenommee);
    EXPECT_EQ(stock("A1"), 3);
    EXPECT_TRUE(QFileInfo::exists(p));
    EXPECT_EQ(presenter.shown,
              std::vector<ScriptedPresenter::Shown>(
                  {{"erreur",
                    QStringLiteral("ATTENTION : le stock a été mis à jour, mais le fichier \"") + p +
                        QStringLiteral("\" n'a pas pu être renommé en \"TESTlieu.in~\" (un fichier de ce "
                                       "nom existe déjà).\nRenommez-le vous-même avant toute autre mise à "
                                       "jour : tant qu'il garde l'extension \"inv\", ses comptages peuvent "
                                       "être appliqués une seconde fois.")}}));
    EXPECT_EQ(fichiers(), QStringList({"TESTlieu.DAT", "TESTlieu.IDX", "TESTlieu.inv", "TESTlieu.in~"}));
}

// Clearing the results gives every applied plan file its extension back, except one whose name a
// plan file already has: that one is named.
TEST_F(MiseAJour, ClearingGivesTheExtensionBack) {
    plan("UNUN", {"A"});
    plan("DEUX", {"A"});
    plan("TROI", {"A"});
    QFile::rename(chemin("UNUNlieu.inv"), chemin("UNUNlieu.in~"));
    QFile::rename(chemin("DEUXlieu.inv"), chemin("DEUXlieu.in~"));
    QFile::copy(chemin("TROIlieu.inv"), chemin("TROIlieu.in~"));
    EXPECT_EQ(regles::ReinitialisePlansFaits(inventaire), QStringList({"TROIlieu.in~"}));
    EXPECT_EQ(fichiers(), QStringList({"DEUXlieu.inv", "TROIlieu.inv", "TROIlieu.in~", "UNUNlieu.inv"}));
}

// From end to end: the count file written by the counting tool's support program, applied.
TEST_F(MiseAJour, ACountFileWrittenByTheCountingToolsProgram) {
    lieu("A");
    article("A1", "A", 10);
    article("A2", "A", 10, 5);
    article("A3", "A", 10);
    plan("RECE", {"A"});
    const QString dat = chemin("RECElieu.DAT");
    for (const QStringList& args :
         {QStringList{"add", dat, "A1", "2"}, QStringList{"add", dat, "a1", "1"},
          QStringList{"add", dat, "A2", "4"}, QStringList{"add", dat, "INCONNU", "7"}}) {
        const ProgramResult r = runProgram(QStringLiteral(BRAMVALE_RECENS32_FICHIER), args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    ouvreModule();
    EXPECT_EQ(lance("RECE"), ResultatMiseAJour::Faite);
    EXPECT_EQ(stock("A1"), 3);
    EXPECT_EQ(stock("A2"), 4);
    EXPECT_EQ(stock("A3"), 0);
    EXPECT_EQ(resultats(), QStringList({"A2 A MINI 4", "A3 A ABSENT 0", "INCONNU A INEXISTANT 7"}));
    EXPECT_EQ(fichiers(), QStringList({"RECElieu.DAT", "RECElieu.IDX", "RECElieu.in~"}));
}

} // namespace
