// One day of the store: an exit takes a drill bit down to its safety stock, the order line that
// follows is printed and sent, the goods come in twice, their labels wait in the list and are
// printed. Every window is opened by its command, as the main window's menus open them.
#include "core/app/Fenetres.h"
#include "core/appearance/TDBColorGrid.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/reportsource/SourceBramvale.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "labels/TFormListEtiq.h"
#include "movements/TFormArrivage.h"
#include "movements/TFormSortie.h"
#include "orders/TFormCmdEnCours.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/Paths.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Widgets.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::widget;

// The article every step works on: stock(), ligne() and the label list all find their rows by this
// code.
const QString kCode = QStringLiteral("FORET8");
const QString kFournisseur = QStringLiteral("OUTILLAGE SUD");

// A snapshot of the article's row in the pending-orders table: etat is the Cmd_a_Envoyer text,
// "OUI" once the exit has ordered and "NON" once the letter is sent; commande and recu are the
// ordered and received quantities.
struct Ligne {
    QString etat;
    double commande = 0, recu = 0;
};

// Each test gets a fresh data folder, a data module opened on it, the report chain and a shown
// main frame whose MDI area the commands open their windows into.
class Journee : public ::testing::Test {
protected:
    // The order matters: the shell state and command registry are emptied so nothing from an
    // earlier test leaks, and the rows are written before the data module is built so it opens on
    // them.
    Journee() {
        qputenv("BRAMVALE_PROGRAM_DIR", folders.program.toLocal8Bit());
        shell::etat() = {};
        shell::commandes().vide();
        // An empty folder apart from the report templates, taken from the build's templates
        // directory.
        demo::Contenu vide;
        vide.modeles = binDir() + QStringLiteral("/templates");
        demo::creeDossier(folders.data, vide);
        // Twelve in stock, a safety stock of ten and twenty ordered at a time.
        essai::ajoute(folders.data, "TableArticle",
                      essai::article(kCode, {{"DESIGNATION", "Foret HSS 8 mm"},
                                             {"QUANTITE", 12.0},
                                             {"STOCK_SECU", 10.0},
                                             {"QTE_CMD", 20.0},
                                             {"PRIX_ACHAT", 2.5},
                                             {"FOURNISSEUR", kFournisseur}}));
        // The supplier is named exactly as the article's FOURNISSEUR, which is the name the order
        // window lists and the test searches for.
        essai::ajoute(folders.data, "TableFournisseur",
                      {{"NOM", kFournisseur}, {"ADRESSE", "12 rue des Forges"}, {"ADRESSE2", "Zone artisanale"},
                       {"CODEPOSTAL", "21000"}, {"VILLE", "Dijon"}});
        // One imputation for the exit window to charge the exit to.
        essai::ajoute(folders.data, "TableImputation", {{"Imputation", "ATELIER"}});
        data = std::make_unique<TDataModuleBramVale>(folders.program);
        EXPECT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
        data->RadioCalcul = 0;
        // The source reads the data module and the report reads the source; the destructor undoes
        // this chain in reverse.
        source = std::make_unique<reportsource::SourceBramvale>(*data);
        etat = std::make_unique<report::Etat>(*source);
        report::Etat::fixeProgramme(etat.get());
        // Registers the window openers with the commands, which ouvre() relies on.
        enregistreFenetres(*data);
        cadre.show();
    }
    // The windows are closed and their deferred deletions run while the data module still exists;
    // only then is the report unregistered and destroyed, then the source, then the data module.
    ~Journee() override {
        for (QMdiSubWindow* s : cadre.zone->subWindowList())
            s->close();
        laisseFaire();
        report::Etat::fixeProgramme(nullptr);
        etat.reset();
        source.reset();
        data.reset();
        shell::commandes().vide();
        shell::etat() = {};
    }

    // Three rounds, because a deletion or a closing window can post further events or deferred
    // deletions that one round would leave pending.
    static void laisseFaire() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Runs the command as a menu would and returns the first subwindow holding a T. When none
    // opened, it records the failure and throws, since a null pointer would only crash the next
    // line.
    template <class T> T* ouvre(shell::Commande c) {
        EXPECT_TRUE(shell::commandes().ouvre(c));
        laisseFaire();
        for (QMdiSubWindow* s : cadre.zone->subWindowList())
            if (auto* w = qobject_cast<T*>(s->widget())) return w;
        ADD_FAILURE() << "the command opened no " << T::staticMetaObject.className();
        throw testsupport::MissingWidget("window not opened");
    }
    // Closes the MDI subwindow around the form, not the form alone, so the frame's window list
    // shrinks too.
    static void ferme(QWidget* w) {
        w->parentWidget()->close();
        laisseFaire();
    }
    // A disabled button fails the test instead of being clicked silently; the ASSERT returns from
    // this helper only, so the test goes on.
    void clique(QWidget* w, const char* nom) {
        auto* b = widget<QPushButton>(w, QString::fromLatin1(nom));
        ASSERT_TRUE(b->isEnabled()) << nom;
        b->click();
        laisseFaire();
    }

    // Opens its own table on the data folder, separate from the data module's, so it reads what
    // the windows wrote rather than a cursor they share.
    double stock() {
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(folders.data);
        t.open();
        EXPECT_TRUE(t.locate(QStringLiteral("CODE_ARTICLE"), {kCode}));
        return t.field(QStringLiteral("QUANTITE")).asFloat();
    }
    // No row for the article gives nullopt, which is how the test sees an order that was fully
    // received.
    std::optional<Ligne> ligne() {
        store::Table t(*tables::byHandle(QStringLiteral("TableEnCours")));
        t.setFolder(folders.data);
        t.open();
        if (!t.locate(QStringLiteral("Article"), {kCode})) return std::nullopt;
        return Ligne{t.field(QStringLiteral("Cmd_a_Envoyer")).asString(), t.field(QStringLiteral("QteCmd")).asFloat(),
                     t.field(QStringLiteral("QteREcu")).asFloat()};
    }
    // Each movement as "Mouvement Quantite" in table order, for example "Sortie 2".
    QStringList historique() {
        store::Table t(*tables::byHandle(QStringLiteral("TableHistorique")));
        t.setFolder(folders.data);
        t.open();
        QStringList l;
        for (t.first(); !t.eof(); t.next())
            l << t.field(QStringLiteral("Mouvement")).asString() + u' ' + t.field(QStringLiteral("Quantite")).asString();
        return l;
    }
    // Each waiting label entry as "ARTICLE/QteEtiq", for example "FORET8/12".
    QStringList listeEtiquettes() {
        store::Table t(*tables::byHandle(QStringLiteral("TableListEtiq")));
        t.setFolder(folders.data);
        t.open();
        QStringList l;
        for (t.first(); !t.eof(); t.next())
            l << t.field(QStringLiteral("ARTICLE")).asString() + u'/' + t.field(QStringLiteral("QteEtiq")).asString();
        return l;
    }
    // The PDF prints of the day, oldest first, and the text of one.
    QStringList impressions() const {
        return QDir(folders.data + QStringLiteral("/Impressions"))
            .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
    }
    // Renders the PDF as text with pdftotext, layout kept and written to standard output. Without
    // the tool, or after the 30 s wait, the text is empty and the contains checks fail.
    QString texte(const QString& pdf) const {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), folders.data + QStringLiteral("/Impressions/") + pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Members are destroyed in reverse order, so the folders and the presenter outlive the data
    // module and the windows.
    TestFolders folders{false};
    // Answers queued with expectQuestion are consumed in order by the questions the windows ask;
    // texts(kind) gives back the messages shown of that kind.
    ScriptedPresenter presenter;
    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<reportsource::SourceBramvale> source;
    std::unique_ptr<report::Etat> etat;
    CadreEssai cadre;
};

TEST_F(Journee, ExitOrderSendReceiveInTwoGoesAndPrintTheLabels) {
    // Without a printer the prints become PDF files in the data folder, which is what the checks
    // read.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this computer has printers: the prints would reach paper";

    // Morning: two bits go to the workshop, which brings the stock to its safety level.
    {
        auto* sortie = ouvre<TFormSortie>(shell::Commande::SortiesImputation);
        // The code is typed key by key and ended with Return, as a user would, so the form's own
        // Return handling loads the article.
        widget<QRadioButton>(sortie, "RadioSaisie1")->click();
        auto* code = widget<QLineEdit>(sortie, "EditCode");
        code->setFocus();
        QTest::keyClicks(code, kCode);
        QTest::keyClick(code, Qt::Key_Return);
        // 12 − 2 = 10 equals the safety stock of 10, which is what makes the second question
        // appear.
        widget<QLineEdit>(sortie, "EditQuantite")->setText(QStringLiteral("2"));
        presenter.expectQuestion(true); // the exit
        presenter.expectQuestion(true); // the order the safety stock calls for
        clique(sortie, "BitBtnOui");
        // Both queued answers used up means both questions were asked.
        EXPECT_TRUE(presenter.answers.empty());
        EXPECT_EQ(presenter.texts(QStringLiteral("ouiannuler")),
                  (QStringList{QStringLiteral("Confirmer la sortie de l'article"),
                               QStringLiteral("Le stock de sécurité est atteint il est conseillé de passer cet "
                                              "article en commande")}));
        ferme(sortie);
    }
    // 12 − 2 = 10 left, and the order line carries the article's QTE_CMD of 20.
    EXPECT_EQ(stock(), 10.0);
    ASSERT_TRUE(ligne());
    EXPECT_EQ(ligne()->etat, QStringLiteral("OUI"));
    EXPECT_EQ(ligne()->commande, 20.0);

    // The order letter of the supplier is printed, and sent once the print is confirmed.
    {
        auto* commandes = ouvre<TFormCmdEnCours>(shell::Commande::GestionCommandes);
        auto* liste = widget<QListWidget>(commandes, "ListBoxFourniCmd");
        // The supplier must appear exactly once in the list of suppliers with orders to send.
        const auto trouves = liste->findItems(kFournisseur, Qt::MatchExactly);
        ASSERT_EQ(trouves.size(), 1);
        liste->setCurrentItem(trouves.first());
        // Lets the selection handler load the supplier's order lines before the print.
        laisseFaire();
        presenter.expectQuestion(true); // the print went well
        clique(commandes, "BitBtnImprime");
        EXPECT_TRUE(presenter.answers.empty()) << presenter.texts().join(u'|').toStdString();
        ferme(commandes);
    }
    // One PDF so far: the order letter.
    ASSERT_EQ(impressions().size(), 1u);
    const QString lettre = texte(impressions().constFirst());
    EXPECT_TRUE(lettre.contains(kCode)) << lettre.toStdString();
    EXPECT_TRUE(lettre.contains(QStringLiteral("Foret HSS 8 mm")));
    ASSERT_TRUE(ligne());
    // After the confirmed print the line is marked sent and the shell records that a reception is
    // awaited.
    EXPECT_EQ(ligne()->etat, QStringLiteral("NON"));
    EXPECT_TRUE(shell::etat().arrivage);

    // Eight come in first, without labels; the twelve others a few days later, their labels in
    // the list.
    {
        // The reception window opens with the ordered quantity, 20, proposed.
        auto* arrivage = ouvre<TFormArrivage>(shell::Commande::Reception);
        auto* quantite = widget<QLineEdit>(arrivage, "EditQuantite");
        EXPECT_EQ(quantite->text(), QStringLiteral("20"));
        quantite->setText(QStringLiteral("8"));
        widget<QRadioButton>(arrivage, "RadioButtonSansEtiquette")->click();
        presenter.expectQuestion(true);
        clique(arrivage, "BitBtnOui");
        // 8 received; the window now proposes the remaining 20 − 8 = 12.
        ASSERT_TRUE(ligne());
        EXPECT_EQ(ligne()->recu, 8.0);
        EXPECT_EQ(quantite->text(), QStringLiteral("12"));

        widget<QRadioButton>(arrivage, "RadioButtonDansListe")->click();
        // Choosing to put the labels in the list proposes one label per received unit, 12.
        EXPECT_EQ(widget<QSpinBox>(arrivage, "SpinNbrEtiquettes")->value(), 12);
        presenter.expectQuestion(true);
        clique(arrivage, "BitBtnOui");
        EXPECT_TRUE(presenter.answers.empty());
        // The first info message is dropped; the two that follow are the ones the two receptions
        // end with.
        EXPECT_EQ(presenter.texts(QStringLiteral("info")).mid(1),
                  (QStringList{QStringLiteral("La commande non soldée est toujours en attente."),
                               QStringLiteral("La quantité commandée est bien reçue, cette commande est soldée.")}));
        // With the order balanced there is nothing left to receive.
        EXPECT_FALSE(widget<QPushButton>(arrivage, "BitBtnOui")->isEnabled());
        ferme(arrivage);
    }
    // The fully received line is gone, and the stock is 10 + 8 + 12 = 30.
    EXPECT_FALSE(ligne());
    EXPECT_EQ(stock(), 30.0);
    EXPECT_EQ(historique(), (QStringList{QStringLiteral("Sortie 2"), QStringLiteral("Entrée 8"),
                                         QStringLiteral("Entrée 12")}));
    EXPECT_EQ(listeEtiquettes(), QStringList{kCode + QStringLiteral("/12")});
    // No reception is awaited any more.
    EXPECT_FALSE(shell::etat().arrivage);

    // Evening: the waiting labels are printed and leave the list.
    {
        auto* liste = ouvre<TFormListEtiq>(shell::Commande::ListeEtiquettes);
        auto* grille = widget<TDBColorGrid>(liste, "DBColorGrid1");
        // A Control-click on the centre of the first row's first cell selects that row.
        const QRect r = grille->visualRect(grille->model()->index(0, 0));
        QTest::mouseClick(grille->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
        laisseFaire();
        // The 12 labels fit on one sheet.
        EXPECT_EQ(widget<QLabel>(liste, "LabelNbrEtiq")->text(), QStringLiteral("12"));
        EXPECT_EQ(widget<QLabel>(liste, "LabelNbrFeuille")->text(), QStringLiteral("1"));
        presenter.expectQuestion(true); // delete what was printed
        clique(liste, "BitBtnImprime");
        EXPECT_TRUE(presenter.answers.empty());
        ferme(liste);
    }
    EXPECT_TRUE(listeEtiquettes().isEmpty());
    // The second PDF is the newest, so it is last in oldest-first order; the designation is drawn
    // once per label, 12 times.
    ASSERT_EQ(impressions().size(), 2u);
    EXPECT_EQ(texte(impressions().constLast()).count(QStringLiteral("Foret HSS 8 mm")), 12);
    // No error was shown at any point of the day.
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur")).isEmpty())
        << presenter.texts(QStringLiteral("erreur")).join(u'|').toStdString();
}

} // namespace
