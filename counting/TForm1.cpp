/*
 * Runs the counting window around one count file, m_fichier. The user picks a folder, whose ".inv"
 * plan files are listed. A double click closes any open count file, derives the new names from the
 * plan, opens it, moves to the first count, loads the plan's lines into ListBox1 as locations and
 * only then enables the entry buttons. Typing a code looks it up at each change, Valider parses
 * the two quantity fields and adds a count, and the arrow buttons move through the counts. Every
 * count-file call goes through commande, which turns a CountFileError into an error message and a
 * false result.
 */
#include "counting/TForm1.h"
#include "ui_TForm1.h"

#include "counting/TFormAide.h"
#include "counting/TFormList.h"
#include "counting/TFormSave.h"
#include "shared/Cp1252.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "shared/countfile/Extended.h"
#include "shared/gui/ToucheSaisie.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QValidator>

namespace {

// Letters forced to upper case as they are typed (accented letters included).
class Majuscules final : public QValidator {
public:
    using QValidator::QValidator;
    // Never rejects input. It only replaces a lower-case letter by its capital when cp1252::byteOf
    // gives that capital a byte, so 'é' becomes 'É', while a letter whose capital has no such byte
    // stays as typed.
    State validate(QString& input, int&) const override {
        for (QChar& c : input) {
            const QChar u = c.toUpper();
            if (u != c && cp1252::byteOf(u) >= 0) c = u;
        }
        return Acceptable;
    }
};

// Suffix shown after the record count, built once from FichierComptage::kCapacite.
const QString kCapacite =
    QStringLiteral(" sur ") + QString::number(FichierComptage::kCapacite) + QStringLiteral(" possibles");

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TForm1>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // One validator, parented to the form, serves both the code edit and the expected-location
    // edit.
    auto* majuscules = new Majuscules(this);
    ui->EditCodeArt->setValidator(majuscules);
    ui->EditLieuTh->setValidator(majuscules);
    // The three quantity edits send their keys through eventFilter, which lets only numeric input
    // through.
    for (QWidget* e : {static_cast<QWidget*>(ui->EditQte), static_cast<QWidget*>(ui->EditQteDef),
                       static_cast<QWidget*>(ui->EditQteAbsolue)})
        e->installEventFilter(this);

    connect(ui->FileListBox1, &QListWidget::itemDoubleClicked, this, &TForm1::FileListBox1DblClick);
    connect(ui->EditCodeArt, &QLineEdit::textChanged, this, &TForm1::EditCodeArtChange);
    connect(ui->EditQteDef, &QLineEdit::textChanged, this, &TForm1::EditQteDefChange);
    connect(ui->BitBtnValider, &QPushButton::clicked, this, &TForm1::BitBtnValiderClick);
    connect(ui->BitBtnInsert, &QPushButton::clicked, this, &TForm1::BitBtnInsertClick);
    connect(ui->BitBtnModif, &QPushButton::clicked, this, &TForm1::BitBtnModifClick);
    connect(ui->BitBtnEffacer, &QPushButton::clicked, this, &TForm1::BitBtnEffacerClick);
    connect(ui->BitBtnTrouve, &QPushButton::clicked, this, &TForm1::BitBtnTrouveClick);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(ui->SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(ui->BitBtnList, &QPushButton::clicked, this, &TForm1::BitBtnListClick);
    connect(ui->BitBtnCopy, &QPushButton::clicked, this, &TForm1::BitBtnCopyClick);
    connect(ui->BitBtnAide, &QPushButton::clicked, this, &TForm1::BitBtnAideClick);
    connect(ui->BitBtnFerme, &QPushButton::clicked, this, &TForm1::BitBtnFermeClick);
    connect(ui->DriveComboBox1, &QPushButton::clicked, this, &TForm1::DriveComboBox1Click);
    connect(ui->DirectoryListBox1, &FolderList::dossierChange, this, &TForm1::DirectoryListBox1Change);

    // Runs after the connections, so any dossierChange that setDossier raises reaches
    // DirectoryListBox1Change.
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    // Entry stays disabled until a plan file has been opened successfully.
    setBoutons(false);
    setFondQteAbsolue(true);
    // The fields start at "1"; the values shown at creation are those.
    m_fichier.QuantiteCourante = 1;
    m_fichier.QuantiteAjout = 1;
    afficheValeurs();
    setDossier(QDir::currentPath());
    // Fixed to the size the filled layout asks for, so the window cannot be resized.
    setFixedSize(sizeHint());
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centres the window on its screen's available area at the first show only. Later shows keep
    // the user's position, and nothing happens while screen() is null.
    if (!m_centre && screen()) {
        m_centre = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
}

void TForm1::setDossier(const QString& dossier) {
    ui->DirectoryListBox1->setDossier(dossier);
}

void TForm1::DirectoryListBox1Change(const QString& dossier) {
    // Lists only files matching "*.inv", sorted by name without regard to case. The list is
    // rebuilt, so items from the previous folder are dropped.
    ui->LabelDossier->setText(QDir::toNativeSeparators(dossier));
    ui->FileListBox1->clear();
    ui->FileListBox1->addItems(
        QDir(dossier).entryList({QStringLiteral("*.inv")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void TForm1::DriveComboBox1Click() {
    const QString d =
        presenter().chooseFolder(QStringLiteral("Plan d'inventaire"), ui->DirectoryListBox1->dossier());
    // An empty result means the folder choice was cancelled, so the folder stays as it was.
    if (!d.isEmpty()) setDossier(d);
}

void TForm1::setBoutons(bool actifs) {
    // Ten buttons are listed. Help, copy, close and the folder chooser are not among them, so they
    // stay usable without an open file.
    for (QWidget* b : std::initializer_list<QWidget*>{
             ui->BitBtnTrouve, ui->BitBtnModif, ui->BitBtnValider, ui->BitBtnList, ui->BitBtnInsert,
             ui->BitBtnEffacer, ui->SpeedButton1, ui->SpeedButton2, ui->SpeedButton3, ui->SpeedButton4})
        b->setEnabled(actifs);
}

void TForm1::setFondQteAbsolue(bool gris) {
    QPalette pal = ui->EditQteAbsolue->palette();
    // Grey is the normal state. BitBtnModifClick turns the field white when it sets Remplace, and
    // BitBtnValiderClick greys it again.
    pal.setColor(QPalette::Base, gris ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
    ui->EditQteAbsolue->setPalette(pal);
}

void TForm1::afficheCompteur() {
    ui->LabelNbrEnrg->setText(QString::number(m_fichier.nombre()));
    ui->Label2->setText(kCapacite);
}

void TForm1::afficheValeurs() {
    ui->EditCodeArt->setText(m_fichier.CodeCourant);
    ui->EditQteAbsolue->setText(
        extended::formatGeneral(m_fichier.QuantiteCourante, regional::decimalSeparator()));
    afficheCompteur();
}

std::optional<long double> TForm1::nombre(const QString& texte) {
    // Parses with the regional decimal separator. On failure the user gets the message and the
    // caller gets no value, so callers simply return.
    const std::optional<long double> v = extended::parse(texte, regional::decimalSeparator());
    if (!v)
        MessageErreur(QStringLiteral("'%1' n'est pas une valeur en virgule flottante correcte").arg(texte));
    return v;
}

template <typename F> bool TForm1::commande(F&& f) {
    // Only CountFileError is caught; any other exception leaves this handler. The result tells the
    // caller whether to refresh the display.
    try {
        f();
        return true;
    } catch (const CountFileError& e) {
        MessageErreur(e.text());
        return false;
    }
}

void TForm1::FileListBox1DblClick() {
    QListWidgetItem* item = ui->FileListBox1->currentItem();
    if (!item) return;
    const QString plan = QDir(ui->DirectoryListBox1->dossier()).filePath(item->text());
    // The current file is closed before the names change. If closing fails, nothing else happens
    // and the names are left unchanged.
    if (!commande([this] { m_fichier.FermeBase(); })) return;
    m_fichier.setNomsDepuisPlan(plan);
    try {
        m_fichier.OuvreBase();
        m_fichier.PremierComptage();
        QFile f(plan);
        // A plan that cannot be opened becomes a CountFileError, so it meets the same handler as
        // count-file errors.
        if (!f.open(QIODevice::ReadOnly)) throw CountFileError(f.errorString());
        QString texte = cp1252::decode(f.readAll());
        // Windows line ends become single ones before splitting. A final line end would leave an
        // empty last item, which is dropped, so "A\r\nB\r\n" gives the two locations "A" and "B".
        texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lignes = texte.split(QLatin1Char('\n'));
        if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
        ui->ListBox1->clear();
        ui->ListBox1->addItems(lignes);
        // The first location starts selected, so Valider has a location to compare with.
        if (ui->ListBox1->count() > 0) ui->ListBox1->setCurrentRow(0);
    } catch (const CountFileError&) {
        // Any failure while opening or loading shows one general message and returns before the
        // values are shown and the buttons enabled.
        MessageErreur(QStringLiteral("Erreur en cours de chargement du fichier"));
        return;
    }
    afficheValeurs();
    setBoutons(true);
}

void TForm1::EditCodeArtChange() {
    m_fichier.CodeCourant = ui->EditCodeArt->text();
    // Each keystroke looks the code up. The absolute quantity then shows whatever QuantiteCourante
    // holds after the lookup; a failed lookup also shows its message.
    commande([this] { m_fichier.TrouveCode(); });
    ui->EditQteAbsolue->setText(
        extended::formatGeneral(m_fichier.QuantiteCourante, regional::decimalSeparator()));
}

void TForm1::EditQteDefChange() {
    // The default quantity is copied into the quantity to add as it is typed.
    ui->EditQte->setText(ui->EditQteDef->text());
}

void TForm1::BitBtnValiderClick() {
    const QListWidgetItem* choisi = ui->ListBox1->currentItem();
    // The location counts only when a row is both current and selected; otherwise it is empty.
    const QString lieu = choisi && choisi->isSelected() ? choisi->text() : QString();
    // With the comparison box checked, the expected location must equal the selected plan line
    // exactly, case included.
    if (ui->CheckBoxCompar->isChecked() && ui->EditLieuTh->text() != lieu) {
        MessageInfo(QStringLiteral("LES LIEUX ne sont pas concordants. Il vous faut le remettre en place") +
                    QStringLiteral("\r\n") +
                    QStringLiteral("Et faire la saisie d'inventaire correspondant à son lieu"));
    } else if (ui->EditCodeArt->text().isEmpty()) {
        MessageErreur(QStringLiteral("Le champ du code article est vide, veuillez le saisir ."));
    } else {
        const std::optional<long double> ajout = nombre(ui->EditQte->text());
        // A parse failure returns here, before the tail below, so BitBtnInsert is not re-enabled
        // and automatic insertion does not run.
        if (!ajout) return;
        const std::optional<long double> courante = nombre(ui->EditQteAbsolue->text());
        if (!courante) return;
        // The fields are stored as the file's current values just before AjouteComptage is called.
        m_fichier.CodeCourant = ui->EditCodeArt->text();
        m_fichier.QuantiteAjout = *ajout;
        m_fichier.QuantiteCourante = *courante;
        if (!commande([this] { m_fichier.AjouteComptage(); })) return;
        afficheValeurs();
        // Remplace is cleared only after a successful add, so a failed add keeps it set.
        m_fichier.Remplace = false;
    }
    // This tail also runs after either message above, so with CheckBoxAuto checked the fields are
    // cleared even then.
    setFondQteAbsolue(true);
    ui->BitBtnInsert->setEnabled(true);
    if (ui->CheckBoxAuto->isChecked()) BitBtnInsertClick();
}

void TForm1::BitBtnInsertClick() {
    // When the code was not already empty, clearing it fires EditCodeArtChange, which looks up the
    // empty code and fills EditQteAbsolue. That is why EditQteAbsolue is cleared only afterwards.
    ui->EditCodeArt->clear();
    ui->EditQte->setText(ui->EditQteDef->text());
    ui->EditQteAbsolue->clear();
    ui->EditLieuTh->clear();
    ui->EditCodeArt->setFocus();
    afficheCompteur();
    // Stays disabled until the next Valider or search enables it again.
    ui->BitBtnInsert->setEnabled(false);
}

void TForm1::BitBtnModifClick() {
    setFondQteAbsolue(false);
    m_fichier.Remplace = true;
}

void TForm1::BitBtnEffacerClick() {
    // Nothing is erased unless the user answers yes.
    if (!DemandeOuiNon(QStringLiteral("Etes-vous sur de vouloir effacer ce code article"))) return;
    m_fichier.CodeCourant = ui->EditCodeArt->text();
    if (!commande([this] { m_fichier.EffaceCode(); })) return;
    afficheCompteur();
    // ChargeValeurs runs before afficheValeurs, which then shows the file's current code and
    // quantity.
    m_fichier.ChargeValeurs();
    afficheValeurs();
}

void TForm1::BitBtnTrouveClick() {
    const std::optional<QString> code = presenter().inputText(QStringLiteral("Trouver un code article"),
                                                              QStringLiteral("Code article"), QString());
    // A cancelled prompt searches for the empty code.
    m_fichier.CodeCourant = code.value_or(QString());
    bool trouve = false;
    // trouve takes the lookup's result only when it returns normally. After an error it stays
    // false, so "Absent" follows the error message.
    commande([&] { trouve = m_fichier.TrouveCode(); });
    if (trouve)
        afficheValeurs();
    else
        MessageInfo(QStringLiteral("Absent dans l'enregistrement"));
    ui->BitBtnInsert->setEnabled(true);
}

void TForm1::SpeedButton3Click() {
    // SpeedButton3 goes to the first count, 4 to the previous, 2 to the next and 1 to the last.
    // Each refreshes the display only when the move succeeded.
    if (commande([this] { m_fichier.PremierComptage(); })) afficheValeurs();
}

void TForm1::SpeedButton4Click() {
    if (commande([this] { m_fichier.ComptagePrecedent(); })) afficheValeurs();
}

void TForm1::SpeedButton2Click() {
    if (commande([this] { m_fichier.ComptageSuivant(); })) afficheValeurs();
}

void TForm1::SpeedButton1Click() {
    if (commande([this] { m_fichier.DernierComptage(); })) afficheValeurs();
}

void TForm1::BitBtnListClick() {
    TFormList fenetre(this);
    QStringList lignes;
    // A failure shows its message, but the dialog still opens with whatever lines were gathered.
    commande([&] { m_fichier.ListeComptages(lignes); });
    fenetre.setLignes(lignes);
    fenetre.exec();
}

void TForm1::BitBtnCopyClick() {
    // The count file is closed while files are copied and reopened afterwards. If closing fails,
    // the copy dialog is not shown.
    if (!commande([this] { m_fichier.FermeBase(); })) return;
    {
        // The block destroys the dialog before the file is reopened. The reopen is attempted
        // whether the dialog was accepted or cancelled.
        TFormSave fenetre(ui->DirectoryListBox1->dossier(), this);
        fenetre.exec();
    }
    commande([this] { m_fichier.OuvreBase(); });
}

void TForm1::BitBtnAideClick() {
    TFormAide fenetre(this);
    fenetre.exec();
}

void TForm1::BitBtnFermeClick() {
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A failure to close the file shows its message, but the window still closes.
    commande([this] { m_fichier.FermeBase(); });
    event->accept();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Enter validates, as the default button of the window.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ui->BitBtnValider->isEnabled()) {
        // Going through click() runs BitBtnValiderClick by the button's signal. While the button
        // is disabled, Enter gets the default handling below.
        ui->BitBtnValider->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->EditQte || watched == ui->EditQteDef || watched == ui->EditQteAbsolue) {
        // When toucheSaisie gives no character for the event, the event goes on to the edit
        // untouched.
        const std::optional<QChar> touche = toucheSaisie(event);
        if (!touche) return false;
        const char16_t c = touche->unicode();
        // Digits, the dot and three control codes pass to the edit. Any other typed character is
        // swallowed with an error message.
        if ((c >= '0' && c <= '9') || c == '.' || c == 0x08 || c == 21 || c == 24) return false;
        MessageErreur(QStringLiteral("Erreur de saisie"));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
