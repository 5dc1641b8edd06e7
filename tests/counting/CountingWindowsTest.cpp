/*
 * Drives the counting window TForm1 and its dialogs through their real widgets, found by object
 * name. ScriptedPresenter records every message and supplies scripted answers to questions, input
 * prompts and file choices. Fenetre shows the window on a temporary folder holding one plan file.
 * choisitPlan must run before any counting, since choosing the plan creates the count file named
 * after it and enables the counting buttons. Tests type and click, then check field text, enabled
 * states, captured messages and sometimes the count file itself through fichier(). The last test
 * launches the built program twice to check that a second start ends once the first has answered.
 */
#include "counting/FolderList.h"
#include "counting/TForm1.h"
#include "counting/TFormAide.h"
#include "counting/TFormList.h"
#include "counting/TFormSave.h"
#include "shared/gui/SingleInstance.h"
#include "tests/counting/CountFileFixture.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace countfixture;

namespace {

// Shown when the typed theoretical location does not match the selected plan location.
const QString kLieux =
    QStringLiteral("LES LIEUX ne sont pas concordants. Il vous faut le remettre en place\r\n"
                   "Et faire la saisie d'inventaire correspondant à son lieu");

// A counting window on a fresh folder holding the plan file "ABCDlieu.inv".
struct Fenetre {
    // The presenter and the folder are declared before the window, so they exist while it is built
    // and outlive it.
    ScriptedPresenter p;
    TempDir tmp;
    TForm1 w;
    Fenetre() {
        // Three CRLF lines, the third with é as cp1252 0xE9. The literal is split so the hex
        // escape stops before "03".
        ecrit(tmp.file(QStringLiteral("ABCDlieu.inv")), "A01\r\nB02\r\nC\xE9"
                                                        "03\r\n");
        // A file that is not a plan, so the list can be checked to show only the .inv file.
        ecrit(tmp.file(QStringLiteral("notes.txt")), "x");
        w.setDossier(tmp.path());
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    template <typename T> T* c(const char* name) {
        // Looks a child widget up by object name; the two helpers below narrow it to a line edit
        // or a button.
        return testsupport::widget<T>(&w, QString::fromLatin1(name));
    }
    QLineEdit* e(const char* name) { return c<QLineEdit>(name); }
    void clic(const char* name) { QTest::mouseClick(c<QAbstractButton>(name), Qt::LeftButton); }
    // Emits the list's double-click signal directly, with the only plan selected, to choose it the
    // way a user would.
    void choisitPlan() {
        auto* files = c<QListWidget>("FileListBox1");
        ASSERT_EQ(files->count(), 1);
        files->setCurrentRow(0);
        emit files->itemDoubleClicked(files->item(0));
    }
    // Types key by key so the field's own key handling applies, for example upper-casing "vis" to
    // "VIS".
    void saisit(const QString& code) {
        e("EditCodeArt")->clear();
        QTest::keyClicks(e("EditCodeArt"), code);
    }
};

// Before a plan is chosen, only copy, help, close and the folder list are enabled. Both quantity
// fields start at 1, and the count label shows 0 records out of 2848.
TEST(CountingWindow, CreationThenPlanChoice) {
    Fenetre f;
    for (const char* b : {"BitBtnTrouve", "BitBtnModif", "BitBtnValider", "BitBtnList", "BitBtnInsert",
                          "BitBtnEffacer", "SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4"})
        EXPECT_FALSE(f.c<QWidget>(b)->isEnabled()) << b;
    for (const char* b : {"BitBtnCopy", "BitBtnAide", "BitBtnFerme", "FileListBox1"})
        EXPECT_TRUE(f.c<QWidget>(b)->isEnabled()) << b;
    EXPECT_EQ(f.w.windowTitle(), QStringLiteral("Inventaire V3.2 dédié à Bramvale"));
    EXPECT_EQ(f.c<QLabel>("Label2")->text(), QStringLiteral(" sur 2848 possibles"));
    EXPECT_EQ(f.c<QLabel>("LabelNbrEnrg")->text(), QStringLiteral("0"));
    EXPECT_EQ(f.e("EditQte")->text(), QStringLiteral("1"));
    EXPECT_EQ(f.e("EditQteAbsolue")->text(), QStringLiteral("1"));
    EXPECT_EQ(f.c<QListWidget>("FileListBox1")->item(0)->text(), QStringLiteral("ABCDlieu.inv"));

    // Choosing the plan lists its three locations, decoding é from cp1252. It selects the first
    // location, enables counting and creates ABCDlieu.DAT.
    f.choisitPlan();
    EXPECT_TRUE(f.p.shown.empty());
    auto* lieux = f.c<QListWidget>("ListBox1");
    ASSERT_EQ(lieux->count(), 3);
    EXPECT_EQ(lieux->item(2)->text(), QStringLiteral("Cé03"));
    EXPECT_EQ(lieux->currentRow(), 0);
    EXPECT_TRUE(f.c<QWidget>("BitBtnValider")->isEnabled());
    EXPECT_TRUE(f.c<QWidget>("SpeedButton1")->isEnabled());
    EXPECT_TRUE(QFile::exists(f.tmp.file(QStringLiteral("ABCDlieu.DAT"))));
}

// A three-byte data file cannot be read. The window shows both errors, keeps counting disabled and
// leaves the file as it was.
TEST(CountingWindow, UnreadablePlanKeepsTheButtons) {
    Fenetre f;
    ecrit(f.tmp.file(QStringLiteral("ABCDlieu.DAT")), "abc"); // count file too short to be read
    f.choisitPlan();
    EXPECT_EQ(f.p.texts(QStringLiteral("erreur")),
              (QStringList{QStringLiteral("Impossible de créer la base."),
                           QStringLiteral("Erreur en cours de chargement du fichier")}));
    EXPECT_FALSE(f.c<QWidget>("BitBtnValider")->isEnabled());
    EXPECT_EQ(lit(f.tmp.file(QStringLiteral("ABCDlieu.DAT"))), QByteArray("abc"));
}

// Each validation in add mode adds the quantity field to the total. Modif switches to replace
// mode, and one validation there stores the typed total, then add mode comes back.
TEST(CountingWindow, AddModeThenReplaceMode) {
    Fenetre f;
    f.choisitPlan();
    f.saisit(QStringLiteral("vis"));
    EXPECT_EQ(f.e("EditCodeArt")->text(), QStringLiteral("VIS"));
    f.clic("BitBtnValider");
    f.clic("BitBtnValider");
    EXPECT_EQ(f.e("EditQteAbsolue")->text(), QStringLiteral("2"));
    EXPECT_EQ(f.c<QLabel>("LabelNbrEnrg")->text(), QStringLiteral("1"));
    EXPECT_TRUE(f.c<QWidget>("BitBtnInsert")->isEnabled());

    // Colour of the total field in add mode, checked again once replace mode ends.
    const QColor gris = f.e("EditQteAbsolue")->palette().color(QPalette::Base);
    f.clic("BitBtnModif");
    EXPECT_EQ(f.e("EditQteAbsolue")->palette().color(QPalette::Base), QColor(Qt::white));
    f.e("EditQteAbsolue")->setText(QStringLiteral("7"));
    f.clic("BitBtnValider");
    EXPECT_EQ(f.e("EditQteAbsolue")->text(), QStringLiteral("7"));
    EXPECT_EQ(f.e("EditQteAbsolue")->palette().color(QPalette::Base), gris);
    f.clic("BitBtnValider"); // add mode again
    EXPECT_EQ(f.e("EditQteAbsolue")->text(), QStringLiteral("8"));

    // Decimal quantities with the regional separator shown, '.' typed.
    f.e("EditQte")->setText(QStringLiteral("0.5"));
    f.clic("BitBtnValider");
    EXPECT_EQ(f.e("EditQteAbsolue")->text(), QStringLiteral("8,5"));
    // Not a number: an error is shown and the stored quantity stays 8.5.
    f.e("EditQte")->setText(QStringLiteral("abc"));
    f.clic("BitBtnValider");
    EXPECT_EQ(f.p.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("'abc' n'est pas une valeur en virgule flottante correcte")});
    // Reads the count file itself, not just the field, after the refused entry.
    f.w.fichier().CodeCourant = QStringLiteral("VIS");
    ASSERT_TRUE(f.w.fichier().TrouveCode());
    EXPECT_EQ(f.w.fichier().QuantiteCourante, 8.5L);

    // Insert prepares the next entry; the default quantity goes to the quantity field.
    f.e("EditQteDef")->setText(QStringLiteral("3"));
    EXPECT_EQ(f.e("EditQte")->text(), QStringLiteral("3"));
    // Insert clears the code and total and disables itself until the next validation.
    f.clic("BitBtnInsert");
    EXPECT_EQ(f.e("EditCodeArt")->text(), QString());
    EXPECT_EQ(f.e("EditQteAbsolue")->text(), QString());
    EXPECT_FALSE(f.c<QWidget>("BitBtnInsert")->isEnabled());
}

// With comparison checked, a record is saved only when the typed theoretical location equals the
// selected plan location, ignoring case, or when neither is given. Otherwise the window shows the
// mismatch message and stays in replace mode.
TEST(CountingWindow, CompareLocation) {
    Fenetre f;
    f.choisitPlan();
    f.c<QCheckBox>("CheckBoxCompar")->setChecked(true);
    struct Etape {
        bool selection;
        const char* lieuTheorique;
        bool enregistre;
    } etapes[] = {
        {true, "A01", true},                      // the selected location
        {true, "a01", true},                      // typed letters are upper-cased
        {true, "B02", false},                     // another location
        {true, "", false},     {false, "", true}, // nothing selected, nothing typed
        {false, "A01", false},
    };
    // The quantity stored for ECROU. Each step asks to replace it with attendu+1, and a refused
    // step leaves attendu as it was, so the next step asks for the same value.
    int attendu = 0;
    for (const auto& e : etapes) {
        SCOPED_TRACE(e.lieuTheorique);
        f.p.shown.clear();
        if (e.selection)
            f.c<QListWidget>("ListBox1")->setCurrentRow(0);
        else
            f.c<QListWidget>("ListBox1")->clearSelection();
        f.clic("BitBtnModif"); // replace mode survives a refusal
        f.e("EditLieuTh")->clear();
        QTest::keyClicks(f.e("EditLieuTh"), QString::fromLatin1(e.lieuTheorique));
        f.saisit(QStringLiteral("ECROU"));
        f.e("EditQteAbsolue")->setText(QString::number(attendu + 1));
        f.clic("BitBtnValider");
        if (e.enregistre) {
            ++attendu;
            EXPECT_TRUE(f.p.shown.empty());
            EXPECT_FALSE(f.w.fichier().Remplace);
        } else {
            EXPECT_EQ(f.p.texts(QStringLiteral("info")), QStringList{kLieux});
            EXPECT_TRUE(f.w.fichier().Remplace);
        }
        EXPECT_EQ(f.e("EditQteAbsolue")->text(), QString::number(e.enregistre ? attendu : attendu + 1));
    }
}

TEST(CountingWindow, EmptyCodeEmptyListFindDeleteMoves) {
    Fenetre f;
    f.choisitPlan();
    // Validating with an empty code only shows an error.
    f.clic("BitBtnValider");
    EXPECT_EQ(f.p.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("Le champ du code article est vide, veuillez le saisir .")});
    f.p.shown.clear();

    // The list window opens empty after the module's message.
    QStringList memo{QStringLiteral("pas encore lu")};
    // The list window is modal, so the click blocks. This timer fires inside the window's event
    // loop, reads its lines and closes it.
    QTimer::singleShot(0, [&] {
        auto* liste = qobject_cast<TFormList*>(QApplication::activeModalWidget());
        ASSERT_NE(liste, nullptr);
        memo = liste->lignes();
        liste->reject();
    });
    f.clic("BitBtnList");
    // memo started non-empty, so being empty shows the timer ran and read an empty list.
    EXPECT_TRUE(memo.isEmpty());
    EXPECT_EQ(f.p.texts(QStringLiteral("erreur")), QStringList{QStringLiteral("La base est vide.")});

    for (const char* code : {"B", "A", "C"}) {
        f.saisit(QString::fromLatin1(code));
        f.clic("BitBtnValider");
    }
    // Traced moves: SpeedButton3 goes to the first record (A), and SpeedButton4 stays on A at the
    // start. SpeedButton2 moves to the next record (B), and SpeedButton1 goes to the last (C).
    f.clic("SpeedButton3");
    EXPECT_EQ(f.e("EditCodeArt")->text(), QStringLiteral("A"));
    f.clic("SpeedButton4");
    EXPECT_EQ(f.e("EditCodeArt")->text(), QStringLiteral("A"));
    f.clic("SpeedButton2");
    EXPECT_EQ(f.e("EditCodeArt")->text(), QStringLiteral("B"));
    f.clic("SpeedButton1");
    EXPECT_EQ(f.e("EditCodeArt")->text(), QStringLiteral("C"));

    f.p.shown.clear();
    // The scripted answer to the find prompt. An absent code gives an info message, while "b"
    // finds B despite its case.
    f.p.expectInput(QStringLiteral("zz"));
    f.clic("BitBtnTrouve");
    EXPECT_EQ(f.p.texts(QStringLiteral("info")), QStringList{QStringLiteral("Absent dans l'enregistrement")});
    f.p.expectInput(QStringLiteral("b"));
    f.clic("BitBtnTrouve");
    EXPECT_EQ(f.e("EditCodeArt")->text(), QStringLiteral("B"));

    // Answering no to the confirmation leaves the count unchanged.
    f.p.expectQuestion(false);
    f.clic("BitBtnEffacer");
    EXPECT_EQ(f.c<QLabel>("LabelNbrEnrg")->text(), QStringLiteral("3"));
    f.p.expectQuestion(true);
    f.clic("BitBtnEffacer");
    // Index 1 is the second confirmation, since messages were last cleared before the finds.
    EXPECT_EQ(f.p.texts(QStringLiteral("ouinon")).value(1),
              QStringLiteral("Etes-vous sur de vouloir effacer ce code article"));
    EXPECT_EQ(f.c<QLabel>("LabelNbrEnrg")->text(), QStringLiteral("2"));
    EXPECT_EQ(f.e("EditCodeArt")->text(), QStringLiteral("B")); // the deleted record is shown
    f.p.expectQuestion(true);
    // The shown code was already deleted, so the third delete reports that it does not exist.
    f.clic("BitBtnEffacer");
    EXPECT_EQ(f.p.texts(QStringLiteral("erreur")), QStringList{QStringLiteral("N'existe pas dans la base.")});
}

// Every quantity field accepts digits and '.' and refuses anything else with an input error,
// whether or not a plan is open.
TEST(CountingWindow, QuantityKeyFilter) {
    Fenetre f;
    struct Touche {
        char c;
        bool accepte;
    } touches[] = {{'5', true}, {'.', true}, {',', false}, {'a', false}, {'-', false}, {' ', false}};
    for (const char* champ : {"EditQte", "EditQteDef", "EditQteAbsolue"}) {
        for (const auto& t : touches) {
            SCOPED_TRACE(std::string(champ) + " " + t.c);
            f.p.shown.clear();
            QLineEdit* e = f.e(champ);
            e->clear();
            QTest::keyClick(e, t.c);
            EXPECT_EQ(e->text(), t.accepte ? QString(QLatin1Char(t.c)) : QString());
            EXPECT_EQ(f.p.texts(QStringLiteral("erreur")),
                      t.accepte ? QStringList{} : QStringList{QStringLiteral("Erreur de saisie")});
        }
    }
    // Editing keys such as Backspace pass the filter.
    QLineEdit* e = f.e("EditQte");
    e->setText(QStringLiteral("12"));
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), QStringLiteral("1"));
}

// With automatic insert checked, Enter in the code field validates and then prepares the next
// entry at once.
TEST(CountingWindow, AutomaticInsertAfterValidation) {
    Fenetre f;
    f.choisitPlan();
    f.c<QCheckBox>("CheckBoxAuto")->setChecked(true);
    f.saisit(QStringLiteral("VIS"));
    QTest::keyClick(f.e("EditCodeArt"), Qt::Key_Return); // Enter validates
    EXPECT_EQ(f.c<QLabel>("LabelNbrEnrg")->text(), QStringLiteral("1"));
    EXPECT_EQ(f.e("EditCodeArt")->text(), QString());
    EXPECT_FALSE(f.c<QWidget>("BitBtnInsert")->isEnabled());
}

// A chosen name with no extension gets ".txt". Lines are written as cp1252 with CRLF endings, so É
// becomes 0xC9.
TEST(CountingWindow, ListSave) {
    ScriptedPresenter p;
    TempDir tmp;
    TFormList liste;
    liste.setLignes({QStringLiteral("VIS            2"), QStringLiteral("ÉCROU          1,5")});
    p.files << tmp.file(QStringLiteral("liste"));
    liste.BitBtnSaveClick();
    EXPECT_EQ(lit(tmp.file(QStringLiteral("liste.txt"))), QByteArray("VIS            2\r\n\xC9"
                                                                     "CROU          1,5\r\n"));
    EXPECT_EQ(liste.windowTitle(), QStringLiteral("Liste des données"));
}

// The save dialog lists only the count files, two of the three in the folder. It refuses to copy
// into the folder it saves from and copies only the selected files.
TEST(CountingWindow, Transfer) {
    ScriptedPresenter p;
    TempDir tmp;
    QDir(tmp.path()).mkdir(QStringLiteral("dest"));
    ecrit(tmp.file(QStringLiteral("ABCDlieu.DAT")), "donnees");
    ecrit(tmp.file(QStringLiteral("ABCDlieu.IDX")), "index");
    ecrit(tmp.file(QStringLiteral("autre.txt")), "non");
    {
        TFormSave w(tmp.path());
        auto* fichiers = testsupport::widget<QListWidget>(&w, QStringLiteral("FileListBoxSave"));
        ASSERT_EQ(fichiers->count(), 2);
        fichiers->item(0)->setSelected(true);
        fichiers->item(1)->setSelected(true);
        w.BitBtnOuiClick(); // same folder on both sides
        EXPECT_EQ(p.texts(QStringLiteral("erreur")),
                  QStringList{QStringLiteral(
                      "Le dossier de destination, n'est pas différent du dossier de sauvegarde")});
        // The dialog still ends as accepted after the error.
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    {
        TFormSave w(tmp.path());
        auto* fichiers = testsupport::widget<QListWidget>(&w, QStringLiteral("FileListBoxSave"));
        // The second listed file, the index, is the only one selected, so the data file must not
        // be copied.
        fichiers->item(1)->setSelected(true);
        testsupport::widget<FolderList>(&w, QStringLiteral("DirectoryListBoxDest"))
            ->setDossier(tmp.file(QStringLiteral("dest")));
        w.BitBtnOuiClick();
        EXPECT_EQ(lit(tmp.file(QStringLiteral("dest/ABCDlieu.IDX"))), QByteArray("index"));
        EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("dest/ABCDlieu.DAT"))));
    }
}

// The help window reads InvAide from the program folder set by the environment. If the file is
// missing, one error is shown and explanatory text appears in its place. When present, the file is
// decoded from cp1252 with CRLF turned into LF.
TEST(CountingWindow, HelpText) {
    TempDir tmp;
    qputenv("BRAMVALE_PROGRAM_DIR", tmp.path().toLocal8Bit());
    {
        ScriptedPresenter p;
        TFormAide aide;
        EXPECT_EQ(p.texts(QStringLiteral("erreur")).size(), 1);
        EXPECT_TRUE(aide.texte().startsWith(QStringLiteral(
            "Le fichier \"InvAide\" n'est pas dans le dossier de Bramvale, il vous suffit \n")));
    }
    ecrit(tmp.file(QStringLiteral("InvAide")), "Premi\xE8re ligne\r\nSeconde");
    {
        ScriptedPresenter p;
        TFormAide aide;
        EXPECT_TRUE(p.shown.empty());
        EXPECT_EQ(aide.texte(), QStringLiteral("Première ligne\nSeconde"));
    }
    // The help text shipped beside the program.
    qputenv("BRAMVALE_PROGRAM_DIR", BRAMVALE_RECENS32_DIR);
    {
        ScriptedPresenter p;
        TFormAide aide;
        EXPECT_TRUE(p.shown.empty());
        EXPECT_TRUE(aide.texte().contains(QStringLiteral("Quantité inventoriée")));
    }
    // Cleared so later tests do not inherit the temporary folder.
    qunsetenv("BRAMVALE_PROGRAM_DIR");
}

// Starts the program, waits until its single-instance socket exists, then starts it again. The
// second start must exit normally with code 0 while the first keeps running.
TEST(CountingTool, SecondStartBringsTheFirstForwardAndEnds) {
    TempDir tmp;
    const QString programme = QStringLiteral(BRAMVALE_RECENS32);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // TMPDIR and an offscreen platform keep the socket in the temporary folder and need no
    // display.
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BRAMVALE_PROGRAM_DIR"), tmp.path());
    QProcess premier;
    premier.setProcessEnvironment(env);
    premier.setWorkingDirectory(tmp.path());
    premier.start(programme, {});
    ASSERT_TRUE(premier.waitForStarted(10000));
    // Wait until the first one listens.
    const QString nom = InstanceUnique::nomServeur(QStringLiteral("Inventaire V3.0 dédié à Bramvale"));
    const QString socket = QDir(tmp.path()).filePath(nom);
    // Polls up to 100 times at 50 ms, about five seconds, for the socket file.
    for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(QFile::exists(socket));

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(tmp.path());
    second.start(programme, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0); // the first one answered that it came forward
    EXPECT_EQ(premier.state(), QProcess::Running);
    // The first instance never exits by itself, so it is killed.
    premier.kill();
    premier.waitForFinished(5000);
}

} // namespace
