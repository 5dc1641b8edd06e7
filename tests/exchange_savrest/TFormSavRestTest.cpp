// The backup and restore window: saves on request and automatic, with real copies and archives,
// and the restores of both kinds.
#include "tests/exchange_savrest/SavRestFixture.h"

#include "core/store/Table.h"
#include "exchange/TFormOptSave.h"
#include "shared/Regional.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>

#include <QtTest/QTest>

#include <functional>

using testsupport::widget;

namespace {

// The success text of a save. The tests compare it with presenter.texts(), which lists every
// message shown, so equality also proves that no other message appeared.
const QString kReussie = QStringLiteral("La sauvegarde a été effectuée avec succès");

// options(volontaire, automatique, copie) sets the two names and the mode, and ouvre() opens the
// window in request mode. The window is modal and has no close box, so Fermer is the way out. The
// shell marks the window as open for as long as the object lives.
TEST_F(SavRest, ShowsTheDataFolderTheTwoNamesAndTheButtonsOfARequest) {
    options(dansSauve(QStringLiteral("stock")), dansSauve(QStringLiteral("auto")), true);
    ouvre();
    EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Sauvegarde / Restauration"));
    EXPECT_TRUE(fenetre->isModal());
    EXPECT_FALSE(fenetre->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(controle<QLabel>("LabelBase")->text(),
              QStringLiteral("Chemin de la base de données: ") + data->dossierDonnees());
    EXPECT_EQ(controle<QLabel>("LabelVolontaire")->text(), dansSauve(QStringLiteral("stock")));
    EXPECT_EQ(controle<QLabel>("LabelVolontaire")->toolTip(), dansSauve(QStringLiteral("stock")));
    EXPECT_EQ(controle<QLabel>("LabelAutomatique")->toolTip(), dansSauve(QStringLiteral("auto")));
    EXPECT_EQ(controle<QGroupBox>("GroupBoxFichiers")->title(), QStringLiteral("Fichiers de sauvegarde"));
    EXPECT_EQ(controle<QGroupBox>("GroupBoxRestitution")->title(),
              QStringLiteral("Restitution de la base de données"));
    EXPECT_EQ(controle("BitBtnSauvegarde")->text(), QStringLiteral("&Sauvegarde"));
    EXPECT_EQ(controle("BitBtnSauvegarde")->toolTip(), QStringLiteral("Sauvegarde la base de données, volontaire"));
    EXPECT_EQ(controle("BitBtnRestituer")->text(), QStringLiteral("&Restituer"));
    EXPECT_EQ(controle("BitBtnRestituer")->toolTip(), QStringLiteral("Restaure la base de données"));
    EXPECT_EQ(controle("BitBtnOptions")->text(), QStringLiteral("Options"));
    EXPECT_EQ(controle("BitBtnAide")->text(), QStringLiteral("F1 Aide"));
    EXPECT_EQ(controle("BitBtnFermer")->text(), QStringLiteral("&Fermer"));
    EXPECT_TRUE(controle("BitBtnSauvegarde")->isVisible());
    EXPECT_TRUE(controle("BitBtnRestituer")->isVisible());
    // At rest in request mode, both the countdown panel and the progress bar are hidden.
    EXPECT_FALSE(controle<QFrame>("PanelCompteur")->isVisible());
    EXPECT_FALSE(controle<QProgressBar>("ProgressBar")->isVisible());
    // Copy mode: the folder to restore from; no archive.
    EXPECT_TRUE(controle<QLineEdit>("EditDossierRestitution")->isVisible());
    // The archive field and the folder field swap with the mode, as the options test further down
    // shows for the archive side.
    EXPECT_FALSE(controle<QLineEdit>("EditFichierRestitution")->isVisible());
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Sauvegarde));
    // Destroying the window, with no close call first, is enough to clear the shell's mark.
    fenetre.reset();
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Sauvegarde));
}

// A save on request in both modes: the numbered save is written, the number moves on, the
// tables are open again afterwards.
TEST_F(SavRest, SaveOnRequestInBothModes) {
    // Each case gives the mode, the request name and the one entry expected in the save folder.
    // With the fixture's increment of 1, the save takes number 2 and the default limit pads it to
    // two digits.
    struct Cas {
        bool copie;
        QString nom, attendu;
    };
    // In copy mode the number goes at the end of the folder name. In archive mode it goes before
    // the extension: "stock.zip" becomes "stock_02.zip".
    const Cas cas[] = {{true, QStringLiteral("stock"), QStringLiteral("stock_02")},
                       {false, QStringLiteral("stock.zip"), QStringLiteral("stock_02.zip")}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom.toStdString());
        // Each case starts from an empty message list and an empty save folder, so sauvegardes()
        // can list only this case's save.
        presenter.shown.clear();
        QDir(sauve).removeRecursively();
        QDir().mkpath(sauve);
        options(dansSauve(c.nom), QString(), c.copie);
        ouvre();
        clique("BitBtnSauvegarde");
        EXPECT_EQ(presenter.texts(), QStringList{kReussie});
        EXPECT_EQ(sauvegardes(), QStringList{c.attendu});
        const QFileInfo ecrit(dansSauve(c.attendu));
        // A copy is a folder that holds the table file. An archive is a file that starts with
        // "PK", the signature of a zip file.
        if (c.copie) {
            EXPECT_TRUE(ecrit.isDir());
            EXPECT_TRUE(QFileInfo::exists(ecrit.filePath() + QStringLiteral("/article50.db")));
        } else {
            QFile f(ecrit.filePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.read(2), QByteArray("PK"));
        }
        // The stored number moves from 1 to the 2 that named the save.
        EXPECT_EQ(increment(), 2);
        EXPECT_TRUE(data->tablesOuvertes());
        EXPECT_TRUE(data->TableArticle.isOpen());
        EXPECT_FALSE(controle<QProgressBar>("ProgressBar")->isVisible());
        // A save on request leaves the window open. The automatic save below hides it instead.
        EXPECT_TRUE(fenetre->isVisible()) << "the window stays for a restore";
    }
}

// Each case gives the limit, the stored number, the expected name and the next stored number. The
// number of digits follows the limit: with a limit of 100 and 41 stored, 42 is used and written
// "042". When the stored number equals the limit, the count starts again at 1: 100 of 100 gives
// "001", and 3 of 3 gives "1" with a single digit.
TEST_F(SavRest, TheNumberGoesRoundWithAsManyDigitsAsTheLimitHas) {
    struct Cas {
        int maxIncrement, increment;
        QString attendu;
        int suivant;
    };
    const Cas cas[] = {{100, 100, QStringLiteral("stock_001"), 1},
                       {100, 41, QStringLiteral("stock_042"), 42},
                       {3, 3, QStringLiteral("stock_1"), 1}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.attendu.toStdString());
        // The folder is emptied for each case, so the list holds just the name checked.
        QDir(sauve).removeRecursively();
        QDir().mkpath(sauve);
        options(dansSauve(QStringLiteral("stock")), QString(), true, c.maxIncrement, c.increment);
        ouvre();
        clique("BitBtnSauvegarde");
        EXPECT_EQ(sauvegardes(), QStringList{c.attendu});
        EXPECT_EQ(increment(), c.suivant);
    }
}

// A name without its folder lands beside the data folder, never in the program's working folder.
TEST_F(SavRest, ANameWithoutFolderIsSavedBesideTheDataFolder) {
    // The relative name still gets its number before ".zip". The file is looked for in the
    // fixture's root folder.
    options(QStringLiteral("relative.zip"), QString(), false);
    ouvre();
    clique("BitBtnSauvegarde");
    EXPECT_EQ(presenter.texts(), QStringList{kReussie});
    EXPECT_TRUE(QFileInfo::exists(folders.root.file(QStringLiteral("relative_02.zip"))));
}

// Without a name nothing is numbered, saved or closed; the message says which name is missing.
TEST_F(SavRest, AnEmptyNameSaysWhichOneAndChangesNothing) {
    // Each case leaves empty only the name of its own kind. The fixture stores 4 as the number and
    // sets a one-second countdown, so a single tick of the automatic mode reaches the save.
    struct Cas {
        bool automatique;
        QString message;
    };
    const Cas cas[] = {
        {false, QStringLiteral("Indiquez un nom de fichier \"Volontaire\" en cliquant sur Options")},
        {true, QStringLiteral("Indiquez un nom de fichier \"Automatique\" en cliquant sur Options")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.automatique);
        presenter.shown.clear();
        // The other name is there: only the one of this kind counts.
        if (c.automatique)
            options(dansSauve(QStringLiteral("stock")), QString(), true, 10, 4, 1);
        else
            options(QString(), dansSauve(QStringLiteral("auto")), true, 10, 4, 1);
        // ouvre(true) opens the automatic mode. The tick is driven by calling TimerCompteurTimer
        // directly, without waiting for the timer.
        ouvre(c.automatique);
        if (c.automatique)
            fenetre->TimerCompteurTimer();
        else
            clique("BitBtnSauvegarde");
        // presenter.shown records the kind and the text of each message. Exactly one error and no
        // success message are expected.
        EXPECT_EQ(presenter.shown, (std::vector<ScriptedPresenter::Shown>{{QStringLiteral("erreur"), c.message}}));
        EXPECT_TRUE(sauvegardes().isEmpty());
        // The stored number stays at 4: the missing name stops the save before any numbering
        // happens.
        EXPECT_EQ(increment(), 4);
        EXPECT_TRUE(data->tablesOuvertes());
    }
}

// A plain file called "fichier" is created in the save folder, and the archive is then asked for
// at "fichier/stock.zip". That path needs "fichier" to be a folder.
TEST_F(SavRest, AFailedSaveSaysWhyAndOpensTheTablesAgain) {
    // The folder of the save is a file: nothing can be written there.
    QFile bloque(dansSauve(QStringLiteral("fichier")));
    ASSERT_TRUE(bloque.open(QIODevice::WriteOnly));
    bloque.close();
    options(dansSauve(QStringLiteral("fichier/stock.zip")), QString(), false);
    ouvre();
    clique("BitBtnSauvegarde");
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(erreurs.size(), 1) << presenter.texts().join('|').toStdString();
    // The error begins with its fixed first line and a newline. Whatever the save reports as its
    // reason comes after it.
    EXPECT_TRUE(erreurs.front().startsWith(QStringLiteral("La sauvegarde a échouéé\n"))) << erreurs.front().toStdString();
    EXPECT_GT(erreurs.front().size(), QStringLiteral("La sauvegarde a échouéé\n").size()) << "the reason follows";
    // A failed save shows no success message alongside the error.
    EXPECT_TRUE(presenter.texts(QStringLiteral("info")).isEmpty());
    EXPECT_TRUE(data->tablesOuvertes());
}

// ---- Automatic save ---------------------------------------------------------------------------

TEST_F(SavRest, AutomaticModeCountsDownThenSavesTheAutomaticNameAndCloses) {
    // The arguments are the request name, the automatic name, archive mode, a limit of 10, stored
    // number 1 and a three-second warning. Only the automatic name is used here, so the result is
    // "auto_02.zip".
    options(dansSauve(QStringLiteral("stock")), dansSauve(QStringLiteral("auto.zip")), false, 10, 1, 3);
    ouvre(true);
    // In automatic mode only Fermer is left to the user.
    EXPECT_FALSE(controle("BitBtnSauvegarde")->isVisible());
    EXPECT_FALSE(controle("BitBtnRestituer")->isVisible());
    EXPECT_TRUE(controle("BitBtnFermer")->isVisible());
    auto* panneau = controle<QFrame>("PanelCompteur");
    EXPECT_TRUE(panneau->isVisible());
    // The countdown panel is painted yellow through its palette's Window role.
    EXPECT_EQ(panneau->palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_EQ(controle<QLabel>("LabelDans")->text(), QStringLiteral("Dans"));
    EXPECT_EQ(controle<QLabel>("LabelLance")->text(), QStringLiteral("la sauvegarde se lance"));
    EXPECT_EQ(controle<QLabel>("LabelAnnulees")->text(), QStringLiteral("Les saisies en cours seront annulées"));
    EXPECT_TRUE(controle<QTimer>("TimerCompteur")->isActive());
    // The timer ticks once a second, so the count on screen is in seconds.
    EXPECT_EQ(controle<QTimer>("TimerCompteur")->interval(), 1000);
    // Reads the count and its unit as the user sees them.
    const auto lu = [&] {
        return controle<QLabel>("LabelCompteur")->text() + QLatin1Char(' ') + controle<QLabel>("LabelSecondes")->text();
    };
    EXPECT_EQ(lu(), QStringLiteral("3 Secondes"));
    // Each tick takes one off the count, and at 1 the unit turns singular. The tick after "1" runs
    // the save, so a warning of 3 seconds saves on the third tick.
    fenetre->TimerCompteurTimer();
    EXPECT_EQ(lu(), QStringLiteral("2 Secondes"));
    fenetre->TimerCompteurTimer();
    EXPECT_EQ(lu(), QStringLiteral("1 Seconde"));
    EXPECT_TRUE(sauvegardes().isEmpty());
    EXPECT_TRUE(fenetre->isVisible());
    fenetre->TimerCompteurTimer();
    EXPECT_EQ(sauvegardes(), QStringList{QStringLiteral("auto_02.zip")});
    EXPECT_EQ(presenter.texts(), QStringList{kReussie});
    // After an automatic save, the window hides itself with Accepted and stops its timer.
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_EQ(fenetre->result(), QDialog::Accepted);
    EXPECT_FALSE(controle<QTimer>("TimerCompteur")->isActive());
    EXPECT_TRUE(data->tablesOuvertes());
}

// Here the request name is empty, yet the save goes through: in automatic mode only the automatic
// name is needed. With a one-second warning the first tick saves, and copy mode writes the folder
// "auto_02".
TEST_F(SavRest, WithOneSecondOfWarningTheNextTickSaves) {
    options(QString(), dansSauve(QStringLiteral("auto")), true, 10, 1, 1);
    ouvre(true);
    EXPECT_EQ(controle<QLabel>("LabelCompteur")->text(), QStringLiteral("1"));
    EXPECT_EQ(controle<QLabel>("LabelSecondes")->text(), QStringLiteral("Seconde"));
    fenetre->TimerCompteurTimer();
    EXPECT_EQ(sauvegardes(), QStringList{QStringLiteral("auto_02")});
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_EQ(increment(), 2);
}

// Fermer during the countdown rejects the window and stops the timer before it can save.
TEST_F(SavRest, FermerDuringTheCountdownSavesNothing) {
    options(dansSauve(QStringLiteral("stock")), dansSauve(QStringLiteral("auto")), true, 10, 1, 2);
    ouvre(true);
    clique("BitBtnFermer");
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_EQ(fenetre->result(), QDialog::Rejected);
    EXPECT_FALSE(controle<QTimer>("TimerCompteur")->isActive());
    // The real timer no longer runs either.
    QTest::qWait(1200);
    EXPECT_TRUE(sauvegardes().isEmpty());
    // The stored number stays at 1 and no message was shown.
    EXPECT_EQ(increment(), 1);
    EXPECT_TRUE(presenter.shown.empty());
}

// ---- Options ----------------------------------------------------------------------------------

TEST_F(SavRest, OptionsChangeTheNamesAndTheRestoreControlsAtOnce) {
    // The options dialog is modal, so its answer is queued with a zero-delay timer before the
    // click. The queued code then runs inside the dialog's own event loop.
    options(dansSauve(QStringLiteral("stock")), dansSauve(QStringLiteral("auto")), true);
    ouvre();
    EXPECT_TRUE(controle<QLineEdit>("EditDossierRestitution")->isVisible());
    bool vue = false;
    QTimer::singleShot(0, [&] {
        // The modal widget at that moment is the options dialog.
        auto* options = qobject_cast<TFormOptSave*>(QApplication::activeModalWidget());
        ASSERT_NE(options, nullptr);
        vue = true;
        widget<QRadioButton>(options, QStringLiteral("RadioButtonZipee"))->click();
        widget<QPushButton>(options, QStringLiteral("BitBtnOui"))->click();
    });
    clique("BitBtnOptions");
    ASSERT_TRUE(vue);
    // Choosing the zip radio and Oui switches the window to archive mode at once. Both names gain
    // ".zip", and the restore controls change to the archive field and its chooser button.
    EXPECT_FALSE(fenetre->copie());
    EXPECT_EQ(controle<QLabel>("LabelVolontaire")->text(), dansSauve(QStringLiteral("stock.zip")));
    EXPECT_EQ(controle<QLabel>("LabelAutomatique")->text(), dansSauve(QStringLiteral("auto.zip")));
    EXPECT_FALSE(controle<QLineEdit>("EditDossierRestitution")->isVisible());
    EXPECT_TRUE(controle<QLineEdit>("EditFichierRestitution")->isVisible());
    EXPECT_TRUE(controle("BitBtnChoixFichier")->isVisible());
}

// The archive is 3174 bytes, and 3174 / 1024 is about 3.0996. It is shown with one decimal, using
// the locale's decimal separator: "3,1 Ko" with a comma.
TEST_F(SavRest, TheChosenArchiveShowsItsDateAndSize) {
    options(dansSauve(QStringLiteral("stock.zip")), QString(), false);
    ouvre();
    const QString archive = dansSauve(QStringLiteral("ancienne.zip"));
    {
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3174, 'x')); // 3,099... Ko
    }
    // presenter.files queues the file chooser's answer. The second click finds the queue empty, so
    // the chooser is cancelled.
    presenter.files << archive;
    clique("BitBtnChoixFichier");
    EXPECT_EQ(controle<QLineEdit>("EditFichierRestitution")->text(), archive);
    EXPECT_EQ(controle<QLabel>("LabelTaille")->text(), QStringLiteral("3") + regional::decimalSeparator() +
                                                            QStringLiteral("1 Ko"));
    // The date is the file's last change, in the regional date format followed by HH:mm:ss.
    const QDateTime quand = QFileInfo(archive).lastModified();
    EXPECT_EQ(controle<QLabel>("LabelDate")->text(),
              regional::formatDate(quand.date()) + QLatin1Char(' ') + quand.toString(QStringLiteral("HH:mm:ss")));
    // Cancelled: the archive stays.
    clique("BitBtnChoixFichier");
    EXPECT_EQ(controle<QLineEdit>("EditFichierRestitution")->text(), archive);
    // A name that is no file shows neither.
    controle<QLineEdit>("EditFichierRestitution")->setText(dansSauve(QStringLiteral("absente.zip")));
    EXPECT_TRUE(controle<QLabel>("LabelTaille")->text().isEmpty());
    EXPECT_TRUE(controle<QLabel>("LabelDate")->text().isEmpty());
}

TEST_F(SavRest, HelpButtonAndF1OpenThePage) {
    ouvre();
    clique("BitBtnAide");
    // The F1 key reaches the window only once it is the active window.
    fenetre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    QTest::keyClick(controle("BitBtnFermer"), Qt::Key_F1);
    // The button and F1 each open one page through the fixture's URL opener, which records the
    // link. Both links end with the help page of this window.
    ASSERT_EQ(urls.size(), 2u);
    for (const QUrl& u : urls)
        EXPECT_TRUE(u.toString().endsWith(QStringLiteral("html/Saverest.htm"))) << u.toString().toStdString();
}

// ---- Restore from a copy ----------------------------------------------------------------------

TEST_F(SavRest, CopyRestoreRefusedWhileAnEarlierOneWaitsBesideTheData) {
    // A save "stock_02" is made first. A restore folder that already stands beside the data,
    // holding a marker file, is then set up to block the next restore.
    options(dansSauve(QStringLiteral("stock")), QString(), true);
    ouvre();
    clique("BitBtnSauvegarde");
    ASSERT_EQ(sauvegardes(), QStringList{QStringLiteral("stock_02")});
    const QString attente = folders.root.file(QStringLiteral("Data50_Restauration"));
    QDir().mkpath(attente);
    QFile marque(attente + QStringLiteral("/garde.txt"));
    ASSERT_TRUE(marque.open(QIODevice::WriteOnly));
    marque.write("ici");
    marque.close();
    // The names of the data files before the restore, kept to check that none change.
    const QStringList avant = QDir(folders.data).entryList(QDir::Files, QDir::Name);
    presenter.shown.clear();

    controle<QLineEdit>("EditDossierRestitution")->setText(dansSauve(QStringLiteral("stock_02")));
    clique("BitBtnRestituer");
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(presenter.shown.size(), 1u) << presenter.texts().join('|').toStdString();
    ASSERT_EQ(erreurs.size(), 1);
    // The refusal names the waiting folder. The marker is still the only file in that folder, the
    // data files are unchanged and article A1 is still present.
    EXPECT_TRUE(erreurs.front().startsWith(QStringLiteral("Un dossier \""))) << erreurs.front().toStdString();
    EXPECT_TRUE(erreurs.front().contains(QStringLiteral("Data50_Restauration\" existe déja")));
    EXPECT_EQ(QDir(attente).entryList(QDir::Files), QStringList{QStringLiteral("garde.txt")});
    EXPECT_EQ(QDir(folders.data).entryList(QDir::Files, QDir::Name), avant);
    EXPECT_TRUE(articlePresent(QStringLiteral("A1")));
    EXPECT_TRUE(data->tablesOuvertes());
}

TEST_F(SavRest, CopyRestorePutsTheSaveBesideTheDataAndSaysHowToUseIt) {
    options(dansSauve(QStringLiteral("stock")), QString(), true);
    ouvre();
    clique("BitBtnSauvegarde");
    // A change after the save: the live data keep it, the restore does not replace them.
    essai::ajoute(folders.data, "TableArticle", essai::article(QStringLiteral("A2")));
    presenter.shown.clear();

    // No folder typed: the chooser asks for it.
    presenter.files << dansSauve(QStringLiteral("stock_02"));
    clique("BitBtnRestituer");
    // The expected message joins this absolute path to the folder names with backslashes.
    const QString p = QFileInfo(folders.root.path()).absoluteFilePath();
    const QString copie = p + QStringLiteral("/Data50_Restauration");
    ASSERT_EQ(presenter.texts(QStringLiteral("info")).size(), 1) << presenter.texts().join('|').toStdString();
    EXPECT_EQ(presenter.texts(QStringLiteral("info")).front(),
              QStringLiteral("Afin d'utiliser la restauration, il vous faut quitter Bramvale, ouvrir "
                             "l'explorateur de Windows et renommer le dossier \n") +
                  p + QStringLiteral("\\Data50_Restauration\nen \n") + p + QStringLiteral("\\donnees"));
    // The save's table file is copied into the restore folder beside the data. A2 is still in the
    // live data, which stay untouched until the user renames the folder by hand.
    EXPECT_TRUE(QFileInfo::exists(copie + QStringLiteral("/article50.db")));
    EXPECT_TRUE(articlePresent(QStringLiteral("A2")));
    EXPECT_TRUE(data->tablesOuvertes());
    // The chosen folder is written back into the field.
    EXPECT_EQ(controle<QLineEdit>("EditDossierRestitution")->text(), dansSauve(QStringLiteral("stock_02")));
}

TEST_F(SavRest, CopyRestoreWithTheChooserCancelledDoesNothing) {
    options(dansSauve(QStringLiteral("stock")), QString(), true);
    ouvre();
    // With the field empty and nothing queued for the chooser, the restore shows nothing and
    // creates no folder.
    clique("BitBtnRestituer");
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_FALSE(QFileInfo::exists(folders.root.file(QStringLiteral("Data50_Restauration"))));
}

// ---- Restore from an archive ------------------------------------------------------------------

class RestaurationArchive : public SavRest {
protected:
    // A save of the data as they are now; then an article added after it.
    QString archiveEtAjout() {
        // Saves "stock_02.zip" in archive mode, then adds A2 to the live data. A restore that
        // works must therefore remove A2 and keep A1. The message list is cleared, so each test
        // sees only the messages of its restore.
        options(dansSauve(QStringLiteral("stock.zip")), QString(), false);
        ouvre();
        clique("BitBtnSauvegarde");
        EXPECT_EQ(sauvegardes(), QStringList{QStringLiteral("stock_02.zip")});
        essai::ajoute(folders.data, "TableArticle", essai::article(QStringLiteral("A2")));
        presenter.shown.clear();
        return dansSauve(QStringLiteral("stock_02.zip"));
    }
    // The strong question answered by that button (none: the window closed).
    void repond(const char* boutonAlerte) {
        // Installs the hook that answers each confirmation window as it opens. It counts the
        // questions and keeps the lines of the last one. It stays in place for every later
        // question until repond is called again.
        TFormAlerte::reponseTest = [this, boutonAlerte](TFormAlerte& f) {
            ++questions;
            lignes = f.lignes();
            if (boutonAlerte) widget<QPushButton>(&f, QString::fromLatin1(boutonAlerte))->click();
        };
    }
    int questions = 0;
    QStringList lignes;
};

TEST_F(RestaurationArchive, AnsweredAnnulerNothingHappens) {
    const QString archive = archiveEtAjout();
    controle<QLineEdit>("EditFichierRestitution")->setText(archive);
    // Two rounds: one clicks Annuler, the other clicks nothing. Both must count as a no.
    for (const char* b : {"BitBtnAnnuler", static_cast<const char*>(nullptr)}) {
        repond(b);
        clique("BitBtnRestituer");
    }
    EXPECT_EQ(questions, 2);
    // The question is a single line of text.
    EXPECT_EQ(lignes, QStringList{QStringLiteral(
                          "Etes-vous sûr, de vouloir restaurer les données ? Ceci est irrémédiable")});
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_TRUE(articlePresent(QStringLiteral("A2")));
    EXPECT_TRUE(data->tablesOuvertes());
    // The tables were never closed: the current record is where it was.
    EXPECT_TRUE(data->TableArticle.isOpen());
}

TEST_F(RestaurationArchive, AnsweredOuiRestoresTheSaveAndOpensTheTablesAgain) {
    const QString archive = archiveEtAjout();
    controle<QLineEdit>("EditFichierRestitution")->setText(archive);
    repond("BitBtnOui");
    clique("BitBtnRestituer");
    // Oui is asked once, and the restore reports through one info message.
    EXPECT_EQ(questions, 1);
    const QStringList infos = presenter.texts(QStringLiteral("info"));
    ASSERT_EQ(infos.size(), 1) << presenter.texts().join('|').toStdString();
    ASSERT_TRUE(presenter.texts(QStringLiteral("erreur")).isEmpty());
    // The first line reads "<count>  fichier(s) de restauré(s)", with two spaces before the words.
    // The count is the first space-separated field and must be above zero.
    const QString premiere = infos.front().section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(premiere.endsWith(QStringLiteral("  fichier(s) de restauré(s)"))) << premiere.toStdString();
    EXPECT_GT(premiere.section(QLatin1Char(' '), 0, 0).toInt(), 0) << premiere.toStdString();
    // A2, added after the save, is gone. A1 is back, and the article table is open again with its
    // one record.
    EXPECT_FALSE(articlePresent(QStringLiteral("A2")));
    EXPECT_TRUE(articlePresent(QStringLiteral("A1")));
    EXPECT_TRUE(data->tablesOuvertes());
    ASSERT_TRUE(data->TableArticle.isOpen());
    EXPECT_EQ(data->TableArticle.recordCount(), 1);
}

TEST_F(RestaurationArchive, WithoutAnArchiveTheQuestionComesThenTheMessage) {
    // The archive field is left empty on purpose.
    archiveEtAjout();
    repond("BitBtnOui");
    clique("BitBtnRestituer");
    // The question still comes first. Only after Oui does the missing archive name give the error.
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(presenter.shown, (std::vector<ScriptedPresenter::Shown>{
                                   {QStringLiteral("erreur"),
                                    QStringLiteral("Renseignez un nom de fichier à l'aide du bouton options")}}));
    EXPECT_TRUE(articlePresent(QStringLiteral("A2")));
    EXPECT_TRUE(data->tablesOuvertes());
}

// Another handle on a table file keeps the data as they are: the restore says what to close.
TEST_F(RestaurationArchive, RefusedWhileAnotherHandleHoldsATable) {
    const QString archive = archiveEtAjout();
    // A second table object, built from the description of the suppliers table, opens the same
    // file in the data folder. That is the second handle.
    store::Table autre(*tables::byHandle(QStringLiteral("TableFournisseur")));
    autre.setFolder(folders.data);
    autre.open();
    controle<QLineEdit>("EditFichierRestitution")->setText(archive);
    repond("BitBtnOui");
    clique("BitBtnRestituer");
    const QStringList erreurs = presenter.texts(QStringLiteral("erreur"));
    ASSERT_EQ(presenter.shown.size(), 1u) << presenter.texts().join('|').toStdString();
    ASSERT_EQ(erreurs.size(), 1);
    // The error names the held table's file, in any letter case.
    EXPECT_TRUE(erreurs.front().contains(QStringLiteral("Fourniss50"), Qt::CaseInsensitive))
        << erreurs.front().toStdString();
    EXPECT_TRUE(articlePresent(QStringLiteral("A2")));
    EXPECT_TRUE(data->tablesOuvertes());
}

TEST_F(RestaurationArchive, ADamagedArchiveIsReportedAndTheDataStay) {
    archiveEtAjout();
    const QString casse = dansSauve(QStringLiteral("casse.zip"));
    {
        QFile f(casse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file starts with the bytes of a zip header followed by plain text, so it cannot be
        // read as an archive.
        f.write("PK\x03\x04 pas une archive");
    }
    controle<QLineEdit>("EditFichierRestitution")->setText(casse);
    repond("BitBtnOui");
    clique("BitBtnRestituer");
    // One error and no success message. The live data, A2 included, stay as they were.
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1) << presenter.texts().join('|').toStdString();
    EXPECT_TRUE(presenter.texts(QStringLiteral("info")).isEmpty());
    EXPECT_TRUE(articlePresent(QStringLiteral("A2")));
    EXPECT_TRUE(data->tablesOuvertes());
}

} // namespace
