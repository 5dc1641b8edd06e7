/*
 * Tests the window that edits the order and invoice letterhead options: what it shows on opening,
 * how its Oui button writes the options record, both free-text files and the logo path together or
 * not at all, how its logo page accepts or refuses a picture, and how its order-type grid writes
 * rows straight into the data module's table. The Entete fixture builds a data folder before
 * anything opens, and each test calls ouvre once the files are in place. The scripted presenter
 * records every message shown and answers the file chooser and questions from what a test queued.
 * The last test registers the shell command and opens the window inside a frame, as the program
 * does.
 */
#include "orders/TPagesDlg.h"
#include "orders/EnregistreOptionsCommande.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/binding/DBNavigator.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/settings/DataFolderFiles.h"
#include "core/settings/RecordFiles.h"
#include "core/shell/Aide.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "shared/Cp1252.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/RelaisPresenter.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ShellTest.h"
#include "tests/support/Widgets.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::widget;

// Message expected when the window opens without a readable options record and writes one with the
// default values.
const QString kIntrouvableOuIncorrect = QStringLiteral(
    "Le fichier \"OptCmd.dta\" n'a pas été trouvé ou incorrect,il est recréé avec les valeurs par défauts,");
// Message expected when the record has vanished between opening and saving; the save still writes
// the typed values.
const QString kIntrouvableEcriture =
    QStringLiteral("Le fichier \"OptCmd.dta\" n'a pas été trouvé, le fichier est recréé.");

// Records what the file chooser was asked, and answers as the scripted presenter does.
class EspionChoix final : public RelaisPresenter {
public:
    using RelaisPresenter::RelaisPresenter;

    // Arguments of the most recent chooser call; both stay empty until the window opens the
    // chooser.
    QString titre, filtre;

    // Records the arguments and then hands the call to the relayed presenter, so the paths a test
    // queued in presenter.files still answer it.
    QString chooseOpenFile(const QString& c, const QString& f, const QString& d) override {
        titre = c;
        filtre = f;
        return RelaisPresenter::chooseOpenFile(c, f, d);
    }
};

// A plain picture of that size, in that format, as Qt writes it.
QByteArray picture(QSize taille, const char* format) {
    // One plain colour in RGB32, so only the size and the encoding differ between pictures, and
    // tests can compare logo().size() with the size they asked for.
    QImage image(taille, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, format);
    return octets;
}
QByteArray bmp(QSize taille) {
    return picture(taille, "BMP");
}
QByteArray jpeg(QSize taille) {
    return picture(taille, "JPG");
}

// True only when the file opens and every byte is written; a short write counts as a failure.
bool ecrit(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size();
}

// The cell editor the grid has open (those closed before wait for their deletion).
QLineEdit* editeurOuvert(QWidget* grille) {
    // A grid can hold several editors with this name, because closed ones linger until their
    // deferred deletion; only the visible one is the editor in use.
    for (QLineEdit* e : grille->findChildren<QLineEdit*>(QStringLiteral("EditeurCellule")))
        if (e->isVisible()) return e;
    // The failure is recorded first, then the exception ends the test, instead of handing back a
    // null pointer that the caller would dereference.
    ADD_FAILURE() << "no cell editor open";
    throw testsupport::MissingWidget("EditeurCellule");
}

// Enter in a cell editor commits through the event loop, and the row is posted after that.
void laissePoster() {
    // Each pass runs what the pass before it queued: the commit posted by Enter, then the posting
    // of the row, with one pass to spare.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QByteArray contenu(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A data folder with its letterhead files and two order types; each test opens the window.
class Entete : public DossierTest {
protected:
    // Writes the default letterhead files and two order types straight into the table files,
    // before any data module has opened them.
    Entete() {
        settings::creerFichiersDossierDonnees(folders.data);
        essai::ajoute(folders.data, "TableCmdType", {{"ChoixTexte", "Commande normale"}});
        essai::ajoute(folders.data, "TableCmdType", {{"ChoixTexte", "Commande urgente"}});
    }
    // The window holds a reference to the data module, so it is destroyed first. Either pointer
    // may be null, as in the command test, which never calls ouvre.
    ~Entete() override {
        fenetre.reset();
        data.reset();
    }

    // The data module is built on the first call only, so a test can write files before it, and
    // later calls reuse it, along with its EnTete. Each call replaces the window, destroying the
    // one before it, so reopening reads the files back afresh.
    TPagesDlg& ouvre() {
        if (!data) {
            data = std::make_unique<TDataModuleBramVale>(folders.program);
            // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that
            // returns a reference.
            EXPECT_TRUE(data->tablesOuvertes()) << data->erreurOuverture().toStdString();
        }
        fenetre = std::make_unique<TPagesDlg>(*data);
        fenetre->show();
        return *fenetre;
    }
    // Looks a child of the current window up by its object name, which is given here as a Latin-1
    // C string.
    template <class T> T* enfant(const char* nom) {
        return widget<T>(fenetre.get(), QString::fromLatin1(nom));
    }
    QLineEdit* edit(const char* nom) { return enfant<QLineEdit>(nom); }
    QCheckBox* coche(const char* nom) { return enfant<QCheckBox>(nom); }
    void clique(const char* nom) { enfant<QPushButton>(nom)->click(); }

    QString fichier(const char* nom) const { return settings::fichierDonnees(folders.data, nom); }
    // Decodes what is on disk now; an undecodable file fails the test and gives a default record,
    // so the comparisons that follow still run.
    settings::OptCmd recordEcrit() const {
        const auto r = settings::decoderOptCmd(contenu(fichier(settings::kOptCmd)));
        EXPECT_TRUE(r.has_value());
        return r.value_or(settings::OptCmd{});
    }
    // The logo path is kept in the program folder's settings, not beside the records in the data
    // folder.
    QString logoEcrit() const { return settings::lire(folders.program, settings::opt::chemin); }
    // Written in the root folder, outside the data folder, as a user's own picture would be. A
    // failed write is recorded and the path is still returned.
    QString image(const char* nom, const QByteArray& octets) const {
        const QString chemin = folders.root.file(QString::fromLatin1(nom));
        EXPECT_TRUE(ecrit(chemin, octets));
        return chemin;
    }
    // Reads the rows through the data module's table, moving its cursor. The list is sorted so the
    // checks do not depend on the order of the rows.
    QStringList types() {
        QStringList l;
        store::Table& t = data->TableCmdType;
        for (t.first(); !t.eof(); t.next())
            l << t.field(QStringLiteral("ChoixTexte")).asString();
        l.sort();
        return l;
    }

    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<TPagesDlg> fenetre;
};

// Only the fields set here differ from a default record, so the untouched first address line shows
// its default text and the untouched tick boxes stay ticked.
TEST_F(Entete, OpensOnTheRecordTheTextsAndTheHints) {
    settings::OptCmd r;
    r.societe = QStringLiteral("Outillage Bourguignon");
    r.adresse2 = QStringLiteral("Zone artisanale");
    r.emetFax = QStringLiteral("03 80 00 00 01");
    r.info4 = QStringLiteral("TVA FR00 123");
    r.imprimerEmetteur = false;
    r.imprimerFin = false;
    // The header text has a line followed by an empty line, which comes back as one line ending
    // with a newline; the end text has a single line.
    settings::ecrireOptCmd(folders.data, r, {QStringLiteral("Livraison à l'atelier"), QString()},
                           {QStringLiteral("Merci")});
    // Cleared so that the last check counts only messages raised by the opening.
    presenter.shown.clear();
    ouvre();

    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Options civilité pour facture et commande"));
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::OptionsCommande));
    EXPECT_EQ(edit("EditSociete")->text(), r.societe);
    EXPECT_EQ(edit("EditAdresse1")->text(), QStringLiteral("Adresse (ligne 1)"));
    EXPECT_EQ(edit("EditAdresse2")->text(), r.adresse2);
    EXPECT_EQ(edit("EditEmetFax")->text(), r.emetFax);
    EXPECT_EQ(edit("EditInfo4")->text(), r.info4);
    EXPECT_TRUE(coche("CheckBoxSociete")->isChecked());
    EXPECT_FALSE(coche("CheckBoxEmetteur")->isChecked());
    EXPECT_TRUE(coche("CheckBoxEntete")->isChecked());
    EXPECT_FALSE(coche("CheckBoxFin")->isChecked());
    EXPECT_TRUE(coche("CheckBoxPrix")->isChecked());
    EXPECT_TRUE(coche("CheckBoxPrix")->isEnabled());
    EXPECT_EQ(enfant<QPlainTextEdit>("MemoEntete")->toPlainText(), QStringLiteral("Livraison à l'atelier\n"));
    EXPECT_EQ(enfant<QPlainTextEdit>("MemoFin")->toPlainText(), QStringLiteral("Merci"));

    struct Indice {
        const char* nom;
        QString texte;
    };
    // Each entry pairs a child's object name with its expected tooltip; the name is streamed on
    // failure to show which one differs.
    for (const Indice& i :
         {Indice{"EditSociete", QStringLiteral("Raison social de la société")},
          Indice{"EditAdresse1", QStringLiteral("Premiére ligne de l'adresse")},
          Indice{"EditAffaireSuivie", QStringLiteral("Nom de la personne qui passe commande")},
          Indice{"CheckBoxSociete", QStringLiteral("Validation pour l'impression de cette page.")},
          Indice{"CheckBoxPrix", QStringLiteral("Imprime le prix lors d'une impression")},
          Indice{"MemoFin", QStringLiteral("Saisissez le texte en fin d'impression.")},
          Indice{"BitBtnOui", QStringLiteral("Enregistrement des options")},
          Indice{"BitBtnSupprimer", QStringLiteral("Supprime le logo")}})
        EXPECT_EQ(enfant<QWidget>(i.nom)->toolTip(), i.texte) << i.nom;
    // Every single-line field of the record is limited to 255 characters in the window.
    for (const char* nom : {"EditSociete", "EditAdresse1", "EditAdresse2", "EditCodeVille", "EditPays",
                            "EditTel", "EditFax", "EditInfo1", "EditInfo2", "EditInfo3", "EditInfo4",
                            "EditAffaireSuivie", "EditEmetTel", "EditEmetFax"})
        EXPECT_EQ(edit(nom)->maxLength(), 255) << nom;
    const auto* pages = enfant<QTabWidget>("PageControl");
    // ASSERT, because tabText(4) below needs five pages: Civilité first and Logo last, at index 4.
    ASSERT_EQ(pages->count(), 5);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Civilité"));
    EXPECT_EQ(pages->tabText(4), QStringLiteral("Logo"));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join('|').toStdString();
}

// The field is emptied with the keyboard, as a user would empty it, rather than through setText.
TEST_F(Entete, EmptiedSecondAddressLineIsSavedEmptyAndTheWindowCloses) {
    ouvre();
    QLineEdit* adresse2 = edit("EditAdresse2");
    adresse2->setFocus();
    adresse2->selectAll();
    QTest::keyClick(adresse2, Qt::Key_Delete);
    ASSERT_TRUE(adresse2->text().isEmpty());
    edit("EditSociete")->setText(QStringLiteral("Société Dijonnaise"));
    clique("BitBtnOui");

    // The record on disk has the emptied line empty, the typed company, and defaults for the
    // fields nobody touched.
    const settings::OptCmd r = recordEcrit();
    EXPECT_TRUE(r.adresse2.isEmpty());
    EXPECT_EQ(r.societe, QStringLiteral("Société Dijonnaise"));
    EXPECT_EQ(r.adresse1, QStringLiteral("Adresse (ligne 1)"));
    EXPECT_EQ(r.codeVille, QStringLiteral("Code postal, Ville)"));
    // The data module's letterhead equals the written record straight after saving.
    EXPECT_EQ(data->EnTete, r) << "the prints take it at once";
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join('|').toStdString();
}

// 300 keystrokes go into the field; its 255-character limit keeps the first 255, and the record
// stores exactly those.
TEST_F(Entete, TextsLongerThanTheRecordFieldAreCutAt255) {
    ouvre();
    QLineEdit* info = edit("EditInfo1");
    info->setFocus();
    info->clear();
    QTest::keyClicks(info, QString(300, QLatin1Char('x')));
    EXPECT_EQ(info->text().size(), 255);
    clique("BitBtnOui");
    EXPECT_EQ(recordEcrit().info1, QString(255, QLatin1Char('x')));
}

// Each memo goes to both text files. Every line, the last one included, ends with CR LF in cp1252;
// a trailing newline adds no second ending, a blank line is kept, and an empty memo gives an empty
// file.
TEST_F(Entete, FreeTextsAreWrittenAsCp1252LinesEndedByCrLf) {
    struct Cas {
        QString memo;
        QByteArray fichier;
    };
    const std::vector<Cas> cas{
        {QStringLiteral("Livraison à l'atelier\nHoraires : 8h–12h"),
         cp1252::encode(QStringLiteral("Livraison à l'atelier\r\nHoraires : 8h–12h\r\n"))},
        {QStringLiteral("Une ligne\n"), QByteArray("Une ligne\r\n")},
        {QStringLiteral("Avant\n\nAprès un blanc"), QByteArray("Avant\r\n\r\nApr\xe8s un blanc\r\n")},
        {QString(), QByteArray()},
    };
    for (const Cas& c : cas) {
        // Each case opens a new window, so the text set below is the only change before saving.
        ouvre();
        enfant<QPlainTextEdit>("MemoEntete")->setPlainText(c.memo);
        enfant<QPlainTextEdit>("MemoFin")->setPlainText(c.memo);
        clique("BitBtnOui");
        EXPECT_EQ(contenu(fichier(settings::kEnteteCmd)), c.fichier) << c.memo.toStdString();
        EXPECT_EQ(contenu(fichier(settings::kFinCmd)), c.fichier) << c.memo.toStdString();
        // Read back as it was typed.
        ouvre();
        EXPECT_EQ(enfant<QPlainTextEdit>("MemoFin")->toPlainText(),
                  c.memo.endsWith(QLatin1Char('\n')) ? c.memo.chopped(1) : c.memo);
    }
    // The en dash of the first case must be a single cp1252 byte for that case's expected bytes to
    // hold.
    EXPECT_EQ(cp1252::encode(QStringLiteral("–")), QByteArray("\x96")) << "the en dash is in cp1252";
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join('|').toStdString();
}

// The record asks for prices, but with the AdPrix right refused the box opens unticked and
// disabled, and saving writes no price; the other print switches keep their defaults.
TEST_F(Entete, WithheldPriceRightUnticksAndGreysThePriceAndSavesNoPrice) {
    settings::OptCmd r;
    r.imprimerPrix = true;
    settings::ecrireOptCmd(folders.data, r, {}, {});
    shell::etat().droits.setRefuse(users::Droit::AdPrix, true);
    ouvre();
    QCheckBox* prix = coche("CheckBoxPrix");
    EXPECT_FALSE(prix->isChecked());
    EXPECT_FALSE(prix->isEnabled());
    clique("BitBtnOui");
    EXPECT_FALSE(recordEcrit().imprimerPrix);
    EXPECT_TRUE(recordEcrit().imprimerSociete);
}

// Both the record and the end text are removed, yet opening shows one message only. It shows the
// defaults, writes them as the record, and creates the end text empty.
TEST_F(Entete, MissingRecordIsRecreatedWithItsDefaultsAfterTheMessage) {
    ASSERT_TRUE(QFile::remove(fichier(settings::kOptCmd)));
    ASSERT_TRUE(QFile::remove(fichier(settings::kFinCmd)));
    ouvre();
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{kIntrouvableOuIncorrect});
    EXPECT_EQ(edit("EditCodeVille")->text(), QStringLiteral("Code postal, Ville)"));
    EXPECT_EQ(edit("EditSociete")->text(), QStringLiteral("RAISON SOCIALE DE VOTRE SOCIETE"));
    EXPECT_EQ(recordEcrit(), settings::OptCmd{});
    // The missing free text is created, empty.
    EXPECT_TRUE(QFileInfo(fichier(settings::kFinCmd)).isFile());
    EXPECT_TRUE(contenu(fichier(settings::kFinCmd)).isEmpty());
}

// The record is deleted behind the open window; saving shows its own message and then writes the
// value typed before the deletion.
TEST_F(Entete, RecordRemovedWhileTheWindowIsOpenIsRecreatedAfterTheMessage) {
    ouvre();
    edit("EditPays")->setText(QStringLiteral("France"));
    ASSERT_TRUE(QFile::remove(fichier(settings::kOptCmd)));
    clique("BitBtnOui");
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{kIntrouvableEcriture});
    EXPECT_EQ(recordEcrit().pays, QStringLiteral("France"));
}

// With a folder in place of the end text, opening reports that file, and saving fails as a whole.
// The record, the header text and the logo setting keep their earlier bytes, the window stays
// open, and the data module's letterhead still equals a default record.
TEST_F(Entete, FailedSaveLeavesEveryFileAsItWasAndTheWindowOpen) {
    settings::OptCmd r;
    r.societe = QStringLiteral("Avant");
    settings::ecrireOptCmd(folders.data, r, {QStringLiteral("En-tête d'avant")}, {});
    settings::ecrire(folders.program, settings::opt::chemin, QStringLiteral("/ancien/logo.jpg"));
    // A folder where the end text should be: it can be neither read nor replaced.
    ASSERT_TRUE(QFile::remove(fichier(settings::kFinCmd)));
    // mkpath makes a directory at the very path the end text file would use.
    ASSERT_TRUE(QDir().mkpath(fichier(settings::kFinCmd)));
    const QByteArray recordAvant = contenu(fichier(settings::kOptCmd));
    const QByteArray enteteAvant = contenu(fichier(settings::kEnteteCmd));
    ouvre();
    ASSERT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur"))[0].contains(QStringLiteral("fincmd.dta")));
    // Cleared so that only the messages raised by the save are counted below.
    presenter.shown.clear();

    edit("EditSociete")->setText(QStringLiteral("Après"));
    enfant<QPlainTextEdit>("MemoEntete")->setPlainText(QStringLiteral("En-tête d'après"));
    // The logo is removed too, so the unchanged logo setting shows the logo was held back along
    // with the rest.
    clique("BitBtnSupprimer");
    clique("BitBtnOui");

    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].contains(QStringLiteral("fincmd.dta"))) << erreurs[0].toStdString();
    EXPECT_TRUE(erreurs[0].endsWith(QStringLiteral("Les options n'ont pas été enregistrées.")));
    EXPECT_EQ(contenu(fichier(settings::kOptCmd)), recordAvant);
    EXPECT_EQ(contenu(fichier(settings::kEnteteCmd)), enteteAvant);
    EXPECT_EQ(logoEcrit(), QStringLiteral("/ancien/logo.jpg"));
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(data->EnTete, settings::OptCmd{}) << "nothing new reaches the prints";
}

// ---- Logo ------------------------------------------------------------------------------------

TEST_F(Entete, ChooserOffersJpegAndBmpAndEitherBecomesTheLogo) {
    // The spy relays to the fixture's presenter, so it sees the chooser's title and filter while
    // the queued paths still answer.
    EspionChoix espion(presenter);
    const QString cheminJpeg = image("logo.jpg", jpeg(QSize(180, 60)));
    const QString bitmap = image("logo.bmp", bmp(QSize(90, 40)));
    ouvre();
    // No logo is saved in the fresh settings, so the path is empty and the picture label is
    // hidden.
    EXPECT_TRUE(fenetre->cheminLogo().isEmpty());
    EXPECT_TRUE(enfant<QLabel>("ImageLogo")->isHidden());

    // The chooser takes this queued path as its answer.
    presenter.files << cheminJpeg;
    clique("BitBtnLogo");
    EXPECT_EQ(espion.titre, QStringLiteral("Chargement du logo"));
    EXPECT_EQ(espion.filtre, QStringLiteral("Images JPEG ou BMP (*.jpg *.jpeg *.bmp);;JPEG (*.jpg *.jpeg);;"
                                            "Bitmaps (*.bmp)"));
    EXPECT_EQ(fenetre->cheminLogo(), cheminJpeg);
    EXPECT_EQ(fenetre->logo().size(), QSize(180, 60));
    EXPECT_FALSE(enfant<QLabel>("ImageLogo")->isHidden());

    // A second choice replaces the first; only the last one chosen is saved by Oui.
    presenter.files << bitmap;
    clique("BitBtnLogo");
    EXPECT_EQ(fenetre->cheminLogo(), bitmap);
    EXPECT_EQ(fenetre->logo().size(), QSize(90, 40));
    clique("BitBtnOui");
    EXPECT_EQ(logoEcrit(), bitmap);

    // Opened again, the window shows the saved logo.
    ouvre();
    EXPECT_EQ(fenetre->cheminLogo(), bitmap);
    EXPECT_EQ(fenetre->logo().size(), QSize(90, 40));
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join('|').toStdString();
}

TEST_F(Entete, LogoChosenThenRemovedSavesAnEmptyPath) {
    // A saved old logo, then a newly chosen one, then Supprimer: the empty path is what gets
    // saved, replacing both.
    settings::ecrire(folders.program, settings::opt::chemin, image("ancien.jpg", jpeg(QSize(20, 20))));
    ouvre();
    presenter.files << image("logo.jpg", jpeg(QSize(50, 30)));
    clique("BitBtnLogo");
    ASSERT_FALSE(fenetre->cheminLogo().isEmpty());
    clique("BitBtnSupprimer");
    EXPECT_TRUE(fenetre->cheminLogo().isEmpty());
    EXPECT_TRUE(fenetre->logo().isNull());
    EXPECT_TRUE(enfant<QLabel>("ImageLogo")->isHidden());
    clique("BitBtnOui");
    EXPECT_TRUE(logoEcrit().isEmpty());
}

// Escape removes the logo on page 4 only; pressed on the first page it leaves the path alone.
TEST_F(Entete, EscapeRemovesTheLogoOnlyOnTheLogoPage) {
    const QString logo = image("logo.jpg", jpeg(QSize(50, 30)));
    settings::ecrire(folders.program, settings::opt::chemin, logo);
    ouvre();
    // The window must be active for the key clicks to reach the focused widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    auto* pages = enfant<QTabWidget>("PageControl");
    edit("EditSociete")->setFocus();
    QTest::keyClick(edit("EditSociete"), Qt::Key_Escape);
    EXPECT_EQ(fenetre->cheminLogo(), logo);

    pages->setCurrentIndex(4);
    enfant<QPushButton>("BitBtnLogo")->setFocus();
    QTest::keyClick(enfant<QPushButton>("BitBtnLogo"), Qt::Key_Escape);
    EXPECT_TRUE(fenetre->cheminLogo().isEmpty());
    EXPECT_TRUE(fenetre->logo().isNull());
}

// Four refused files: a real PNG, text named .bmp, the first half of a valid BMP, and the first 60
// bytes of a JPEG. Each one gives exactly one message, which opens and closes with fixed lines and
// names its reason; the old 64 × 32 logo stays, and its path is the one saved.
TEST_F(Entete, FileThatIsNoJpegNorBmpOrDamagedIsRefusedAndTheOldLogoKept) {
    const QString ancien = image("ancien.jpg", jpeg(QSize(64, 32)));
    settings::ecrire(folders.program, settings::opt::chemin, ancien);
    QImage png(10, 10, QImage::Format_RGB32);
    png.fill(Qt::green);
    const QString cheminPng = folders.root.file(QStringLiteral("logo.png"));
    ASSERT_TRUE(png.save(cheminPng, "PNG"));
    const QByteArray bonBmp = bmp(QSize(40, 40));
    // Each case holds a path and a part of the reason the message must contain.
    const struct {
        QString chemin;
        const char* raison;
    } cas[] = {
        {cheminPng, "n'est ni une image JPEG ni une image BMP"},
        {image("texte.bmp", "Ceci n'est pas une image"), "n'est ni une image JPEG ni une image BMP"},
        {image("coupe.bmp", bonBmp.left(bonBmp.size() / 2)), "endommagée"},
        {image("coupe.jpg", jpeg(QSize(64, 64)).left(60)), "JPEG"},
    };
    ouvre();
    for (const auto& c : cas) {
        // Cleared on every pass so each case counts only its own message.
        presenter.shown.clear();
        presenter.files << c.chemin;
        clique("BitBtnLogo");
        const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
        ASSERT_EQ(erreurs.size(), 1) << c.chemin.toStdString();
        EXPECT_TRUE(erreurs[0].startsWith(QStringLiteral("Ce fichier ne peut pas servir de logo.\n")));
        EXPECT_TRUE(erreurs[0].contains(QString::fromUtf8(c.raison))) << erreurs[0].toStdString();
        EXPECT_TRUE(erreurs[0].endsWith(QStringLiteral("Le logo n'est pas changé.")));
        EXPECT_EQ(fenetre->cheminLogo(), ancien);
        EXPECT_EQ(fenetre->logo().size(), QSize(64, 32));
    }
    clique("BitBtnOui");
    EXPECT_EQ(logoEcrit(), ancien);
}

// The saved path points to a file that was never written. Opening shows no message, keeps the path
// with no picture, says "introuvable" on the path label, and saves the path unchanged.
TEST_F(Entete, SavedLogoThatCannotBeShownKeepsItsPath) {
    const QString absent = folders.root.file(QStringLiteral("reseau/logo.jpg"));
    settings::ecrire(folders.program, settings::opt::chemin, absent);
    ouvre();
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(fenetre->cheminLogo(), absent);
    EXPECT_TRUE(fenetre->logo().isNull());
    EXPECT_TRUE(enfant<QLabel>("LabelCheminLogo")->text().contains(QStringLiteral("introuvable")));
    clique("BitBtnOui");
    EXPECT_EQ(logoEcrit(), absent);
}

// Fermer discards the typed company and the chosen logo: the record keeps its bytes and the logo
// setting stays empty.
TEST_F(Entete, ClosingWithoutOuiSavesNothing) {
    const QByteArray avant = contenu(fichier(settings::kOptCmd));
    ouvre();
    edit("EditSociete")->setText(QStringLiteral("Perdu"));
    presenter.files << image("logo.bmp", bmp(QSize(8, 8)));
    clique("BitBtnLogo");
    clique("BitBtnFermer");
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_EQ(contenu(fichier(settings::kOptCmd)), avant);
    EXPECT_TRUE(logoEcrit().isEmpty());
}

// ---- Order types -----------------------------------------------------------------------------

TEST_F(Entete, OrderTypeGridWritesEachRowAsItIsTyped) {
    // Page 3 holds the order-type grid, which shows the two types the fixture wrote.
    ouvre();
    enfant<QTabWidget>("PageControl")->setCurrentIndex(3);
    auto* grille = enfant<TDBColorGrid>("DBGridCmdType");
    auto* navigateur = enfant<binding::DBNavigator>("DBNavigatorCmdType");
    ASSERT_EQ(grille->model()->rowCount(), 2);

    // A new type: the navigator opens the editor on the new row, Enter writes it.
    ASSERT_TRUE(navigateur->clique(binding::DBNavigator::Insert));
    // Insert opens an editor on the new row, and its length is limited to 50 characters.
    auto* editeur = editeurOuvert(grille);
    EXPECT_EQ(editeur->maxLength(), 50);
    editeur->insert(QStringLiteral("Commande de réassort"));
    QTest::keyClick(editeur, Qt::Key_Return);
    // After Enter and the event loop, the table has left edit mode, so the row is posted.
    laissePoster();
    EXPECT_FALSE(data->TableCmdType.isEditing());
    EXPECT_EQ(types(), (QStringList{QStringLiteral("Commande de réassort"),
                                    QStringLiteral("Commande normale"), QStringLiteral("Commande urgente")}));

    // A type changed in its cell.
    const QModelIndex urgente =
        grille->model()
            ->match(grille->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Commande urgente"))
            .value(0);
    ASSERT_TRUE(urgente.isValid());
    grille->setCurrentIndex(urgente);
    grille->edit(urgente);
    editeur = editeurOuvert(grille);
    // Selecting everything first makes the typed text replace the old one.
    editeur->selectAll();
    QTest::keyClicks(editeur, QStringLiteral("Commande express"));
    QTest::keyClick(editeur, Qt::Key_Return);
    laissePoster();
    EXPECT_FALSE(data->TableCmdType.isEditing());

    // A type deleted after the question.
    const QModelIndex normale =
        grille->model()
            ->match(grille->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Commande normale"))
            .value(0);
    ASSERT_TRUE(normale.isValid());
    grille->setCurrentIndex(normale);
    // Queues a yes for the confirmation that Delete asks for before removing the row.
    presenter.expectQuestion(true);
    ASSERT_TRUE(navigateur->clique(binding::DBNavigator::Delete));
    // Urgente has become express and normale is gone, leaving two types.
    EXPECT_EQ(types(),
              (QStringList{QStringLiteral("Commande de réassort"), QStringLiteral("Commande express")}));

    // Written in the table file, whatever becomes of the window.
    fenetre.reset();
    store::Table t(*tables::byHandle(QStringLiteral("TableCmdType")));
    t.setFolder(folders.data);
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
}

// Enter on an empty new row is refused with one message naming ChoixTexte, and the row stays in
// edit mode. Fermer cancels it, so the table keeps its two types.
TEST_F(Entete, EmptyOrderTypeIsRefusedAndDroppedWithTheWindow) {
    ouvre();
    enfant<QTabWidget>("PageControl")->setCurrentIndex(3);
    auto* grille = enfant<TDBColorGrid>("DBGridCmdType");
    ASSERT_TRUE(enfant<binding::DBNavigator>("DBNavigatorCmdType")->clique(binding::DBNavigator::Insert));
    auto* editeur = editeurOuvert(grille);
    QTest::keyClick(editeur, Qt::Key_Return);
    laissePoster();
    // The store says the type is required; the row stays to be typed.
    ASSERT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur"))[0].contains(QStringLiteral("ChoixTexte")))
        << presenter.texts(QStringLiteral("erreur"))[0].toStdString();
    EXPECT_TRUE(data->TableCmdType.isEditing());
    clique("BitBtnFermer");
    EXPECT_FALSE(data->TableCmdType.isEditing());
    EXPECT_EQ(types().size(), 2);
}

// ---- Command and help --------------------------------------------------------------------------

TEST_F(Entete, CommandOpensOneWindowInTheFrame) {
    // The data module is built here rather than through ouvre, so the fixture's window stays null.
    data = std::make_unique<TDataModuleBramVale>(folders.program);
    CadreEssai cadre;
    cadre.show();
    // Registers the commands of the options window; both commands must be available before the
    // first open.
    enregistreOptionsCommande(*data);
    ASSERT_TRUE(shell::commandes().disponible(shell::Commande::CiviliteLogo));
    ASSERT_TRUE(shell::commandes().disponible(shell::Commande::CalculAlerte));
    ASSERT_TRUE(shell::commandes().ouvre(shell::Commande::CiviliteLogo));
    ASSERT_EQ(cadre.zone->subWindowList().size(), 1);
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::OptionsCommande));
    // The orders window's "Options" runs the same command: the open window comes forward.
    ASSERT_TRUE(shell::commandes().ouvre(shell::Commande::CiviliteLogo));
    EXPECT_EQ(cadre.zone->subWindowList().size(), 1);

    auto* pages = qobject_cast<TPagesDlg*>(cadre.zone->subWindowList().first()->widget());
    ASSERT_NE(pages, nullptr);
    // The help button opens one URL, the window's help page under html/.
    widget<QPushButton>(pages, QStringLiteral("BitBtnAide"))->click();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(urls.front().toString().endsWith(QStringLiteral("html/OptCivLogo.htm")))
        << urls.front().toString().toStdString();
    widget<QPushButton>(pages, QStringLiteral("BitBtnFermer"))->click();
    // Runs the pending deferred deletions, so the closed sub-window has left the frame before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cadre.zone->subWindowList().isEmpty());
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::OptionsCommande));
}

} // namespace
