// The six windows over the demonstration data: a picture of each, and the preview of its table
// through the template shipped with the program.
#include "catalogue/TFormClient.h"
#include "catalogue/TFormFamille.h"
#include "catalogue/TFormFournisseurs.h"
#include "catalogue/TFormLieu.h"
#include "catalogue/TFormTva.h"
#include "catalogue/TFormUnite.h"
#include "core/report/gui/TApercuEtat.h"
#include "tests/catalogue_references/ReferencesFixture.h"
#include "tests/support/Captures.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <functional>

using shell::Commande;

namespace {

// Replaces the fixture's empty data folder with the demonstration data, including the templates
// from BRAMVALE_TEMPLATES_DIR. This happens in the constructor, so the data is in place when a
// test first calls donnees().
class CapturesReferenceTest : public ReferencesTest {
protected:
    CapturesReferenceTest() {
        // The demonstration folder in place of the empty one, with the shipped templates.
        QDir(folders.data).removeRecursively();
        demo::Contenu demonstration;
        demonstration.genre = demo::Contenu::Genre::Demo;
        demonstration.modeles = QStringLiteral(BRAMVALE_TEMPLATES_DIR);
        demo::creeDossier(folders.data, demonstration);
    }
};

// One row for each window: the class name used for traces and file names, the command that opens
// it through the shell, and a factory that builds it over the data module.
struct Fenetre {
    const char* classe;
    Commande commande;
    std::function<FenetreReference*(TDataModuleBramVale&)> cree;
};

// Six windows; the second test skips the TVA one, which has no preview.
const Fenetre kFenetres[] = {
    {"TFormLieu", Commande::Lieux, [](TDataModuleBramVale& d) { return new TFormLieu(d); }},
    {"TFormFamille", Commande::Familles, [](TDataModuleBramVale& d) { return new TFormFamille(d); }},
    {"TFormUnite", Commande::Unites, [](TDataModuleBramVale& d) { return new TFormUnite(d); }},
    {"TFormTva", Commande::Tva, [](TDataModuleBramVale& d) { return new TFormTva(d); }},
    {"TFormFournisseurs", Commande::Fournisseurs,
     [](TDataModuleBramVale& d) { return new TFormFournisseurs(d); }},
    {"TFormClient", Commande::Clients, [](TDataModuleBramVale& d) { return new TFormClient(d); }},
};

TEST_F(CapturesReferenceTest, EachWindowIsPicturedOverTheDemonstrationData) {
    const QString dossier = testsupport::dossierCaptures();
    TDataModuleBramVale& d = donnees();
    for (const Fenetre& f : kFenetres) {
        SCOPED_TRACE(f.classe);
        std::unique_ptr<FenetreReference> w(f.cree(d));
        // A fixed size, so every picture is 1280 by 800, which is checked before saving.
        w->resize(1280, 800);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // The demonstration data fill the grid.
        EXPECT_GT(grille(*w)->model()->rowCount(), 1);
        const QImage image = w->grab().toImage();
        ASSERT_EQ(image.size(), QSize(1280, 800));
        EXPECT_TRUE(
            image.save(dossier + QLatin1Char('/') + QString::fromLatin1(f.classe) + QStringLiteral(".png")));
        // Closed before the unique_ptr deletes it at the end of the iteration.
        w->close();
    }
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(CapturesReferenceTest, VoirImpPreviewsTheWholeTableAndLeavesTheRecordAndTheBusyFlagAsTheyWere) {
    donnees();
    for (const Fenetre& f : kFenetres) {
        if (f.commande == Commande::Tva) continue; // no preview
        SCOPED_TRACE(f.classe);
        FenetreReference& w = ouvre(f.commande);
        store::Table& t = w.table();
        // Moves to the last record and notes its number, to check afterwards that the preview
        // leaves the table there.
        t.last();
        const int courant = t.recNo();
        bouton(w, "BitBtnVoirImp");
        TApercuEtat* apercu = w.findChild<TApercuEtat*>();
        ASSERT_NE(apercu, nullptr);
        EXPECT_FALSE(apercu->pages().pages.empty());
        // Every record of the table is on the pages.
        bool trouve = false;
        // The value of the grid's first field on the last record. Finding it in any cell of any
        // page shows the preview went through to the end of the table; the page loop stops at the
        // first page that holds it.
        const QString dernier = t.field(grille(w)->tableModel()->fieldName(0)).asString();
        for (size_t p = 0; p < apercu->pages().pages.size() && !trouve; ++p)
            for (const QStringList& ligne : apercu->pages().lignesTexte(static_cast<int>(p)))
                for (const QString& cellule : ligne)
                    if (cellule.contains(dernier)) trouve = true;
        EXPECT_TRUE(trouve) << dernier.toStdString();
        EXPECT_EQ(t.recNo(), courant);
        // The busy flag must be cleared, and the table's controls enabled again, once the preview
        // is built.
        EXPECT_FALSE(shell::etat().ImpressionEnCours);
        EXPECT_FALSE(t.controlsDisabled());
        apercu->close();
        // Flushes pending deleteLater calls, so the preview and then the sub-window are gone
        // before the next window opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qobject_cast<QMdiSubWindow*>(w.parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(presenter.shown.empty());
}

} // namespace
