/*
 * Takes articles out of stock. The article is found from a code field, either by locate as the
 * user types or by an exact key lookup, depending on one of three entry modes kept in the program
 * settings. It can also come from a search dialog or a navigator. An optional imputation is chosen
 * through a lookup bound to a pending record appended on the shared article-imputation table.
 * BitBtnOuiClick checks the quantity and the article and asks for confirmation except in
 * direct-order mode. Sortie then drops the pending pair, asks the negative-stock question and runs
 * the data module's MouvementSortie inside a unit of work, retrying on busy files. Activation
 * links the order lines to the article, and deactivation undoes the link and saves the mode.
 */
#include "movements/TFormSortie.h"

#include "catalogue/TFormRecherche.h"
#include "core/appearance/TDBLookupComboBoxColor.h"
#include "core/appearance/TDBMemoEditColor.h"
#include "core/appearance/TEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/UnitOfWork.h"
#include "rules/MessagesDifferes.h"
#include "rules/Relecture.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "shared/gui/Controles.h"
#include "shared/settings/ProgramFolder.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

using store::StoreError;
using store::Table;

namespace {

const QString kCode = QStringLiteral("CODE_ARTICLE");
const QString kImputation = QStringLiteral("Imputation");
const QString kIndexCommandes = QStringLiteral("CmdArticle");
// The quantities an exit can take, as the exit rule reads them.
constexpr double kQuantiteMaxi = 1000000.0;
const QString kSaisieQuantite = QStringLiteral("Erreur de saisie, que des chiffres et séparateur décimal.");
const QString kMouvementAnnule =
    QStringLiteral("Ce mouvement n'a pas été enregistré, le stock est inchangé.");
// Another program holding a file makes the whole exit start again, a few times.
constexpr int kEssais = 3;

QString absent(const QString& code) {
    return QStringLiteral("Ce code article \"") + code +
           QStringLiteral("\" n'est pas dans la base de données");
}

} // namespace

// ---- Creation ----------------------------------------------------------------------------------

TFormSortie::TFormSortie(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees), programDir_(settings::programDir()) {
    setObjectName(QStringLiteral("FormSortie"));
    setWindowTitle(QStringLiteral("Sortie article"));
    setPageAide(kPageAide);
    setMarque(shell::Fenetre::Sorties);
    FormCreate();
}

TFormSortie::~TFormSortie() {
    // Destroyed without being closed: nothing pending may outlive it on the shared handle.
    if (!ferme_ && DataSourceArtImput_->table()) data_.TableArtImput.cancelQuietly();
}

void TFormSortie::FormCreate() {
    creeControles();
    // The rights are read only here. regleBoutonOui, the imputation entry and BitBtnOuiClick all
    // rely on this value.
    modifRefusee_ = shell::etat().droits.refuse(users::Droit::AdModif);
    // Refused changes: the notes are shown, never changed.
    DBMemoNote_->setFieldReadOnly(modifRefusee_);
    // The saved mode is applied before the red code and the button are set, because both depend on
    // the mode.
    lisModeSaisie();
    majLabelCode();
    regleBoutonOui();
}

void TFormSortie::creeControles() {
    resize(680, 560);
    DataSourceArticle_ = new binding::DataSource(&data_.TableArticle, this);
    DataSourceArticle_->setObjectName(QStringLiteral("DataSourceArticle"));
    connect(DataSourceArticle_, &binding::DataSource::recordChanged, this,
            &TFormSortie::DataSourceArticleDataChange);
    // The imputation list writes only into the pending pair, never into a pair of the file.
    DataSourceArtImput_ = new binding::DataSource(this);
    DataSourceArtImput_->setObjectName(QStringLiteral("DataSourceArtImput"));
    DataSourceArtImput_->setAutoEdit(false);

    // --- The code of the article being taken out, large and red ---
    LabelTitreCode_ = new QLabel(QStringLiteral("Code article à sortir"), this);
    LabelTitreCode_->setObjectName(QStringLiteral("LabelTitreCode"));
    {
        QFont f = LabelTitreCode_->font();
        f.setPointSize(f.pointSize() + 3);
        f.setBold(true);
        LabelTitreCode_->setFont(f);
    }
    LabelCode_ = new QLabel(this);
    LabelCode_->setObjectName(QStringLiteral("LabelCode"));
    {
        QFont f = LabelCode_->font();
        f.setPointSize(22);
        f.setBold(true);
        LabelCode_->setFont(f);
        QPalette p = LabelCode_->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        LabelCode_->setPalette(p);
        // The row keeps its height while the code is hidden.
        LabelCode_->setMinimumHeight(LabelCode_->sizeHint().height());
        QSizePolicy garde = LabelCode_->sizePolicy();
        garde.setRetainSizeWhenHidden(true);
        LabelCode_->setSizePolicy(garde);
    }
    auto* haut = new QHBoxLayout;
    haut->addWidget(LabelTitreCode_);
    haut->addSpacing(16);
    haut->addWidget(LabelCode_, 1);

    // --- Finding the article ---
    GroupBoxCode_ = new QGroupBox(QStringLiteral("Code article, recherché"), this);
    GroupBoxCode_->setObjectName(QStringLiteral("GroupBoxCode"));
    EditCode_ = new TEditColor(GroupBoxCode_);
    EditCode_->setObjectName(QStringLiteral("EditCode"));
    EditCode_->setMaxLength(20);
    majuscules(EditCode_);
    indice(EditCode_, QStringLiteral("Code article à sortir"));
    LabelEditCode_ = new QLabel(QStringLiteral("Code ar&ticle"), GroupBoxCode_);
    LabelEditCode_->setObjectName(QStringLiteral("LabelEditCode"));
    LabelEditCode_->setBuddy(EditCode_);
    LabelNote_ = new QLabel(QStringLiteral("Pour la saisie \" Exacte et commande direct\" si dans la fiche "
                                           "article la quantité de commande est à \n"
                                           "zéro, il n'y aura pas de commande de passée"),
                            GroupBoxCode_);
    LabelNote_->setObjectName(QStringLiteral("LabelNote"));
    RadioGroupSaisie_ = new QGroupBox(QStringLiteral("Saisie"), GroupBoxCode_);
    RadioGroupSaisie_->setObjectName(QStringLiteral("RadioGroupSaisie"));
    indice(RadioGroupSaisie_, QStringLiteral("Choix pour type de saisie"));
    BoutonsSaisie_ = new QButtonGroup(this);
    auto* colonnes = new QHBoxLayout(RadioGroupSaisie_);
    const QStringList modes{QStringLiteral("&Incrémentale"), QStringLiteral("&Exacte avec confirmation"),
                            QStringLiteral("E&xacte et commande direct")};
    // Each button's id is what modeSaisie returns, so the order of this list must match the mode
    // constants used elsewhere in the file.
    for (int i = 0; i < modes.size(); ++i) {
        auto* r = new QRadioButton(modes[i], RadioGroupSaisie_);
        r->setObjectName(QStringLiteral("RadioSaisie%1").arg(i));
        BoutonsSaisie_->addButton(r, i);
        colonnes->addWidget(r, 1);
    }
    auto* groupeCode = new QGridLayout(GroupBoxCode_);
    groupeCode->addWidget(LabelEditCode_, 0, 0);
    groupeCode->addWidget(EditCode_, 0, 1);
    groupeCode->setColumnStretch(2, 1);
    groupeCode->addWidget(LabelNote_, 1, 0, 1, 3);
    groupeCode->addWidget(RadioGroupSaisie_, 2, 0, 1, 3);
    EditCode_->setMinimumWidth(220);

    // --- Quantity, imputation, notes ---
    EditQuantite_ = new TEditColor(this);
    EditQuantite_->setObjectName(QStringLiteral("EditQuantite"));
    EditQuantite_->setMaxLength(7);
    EditQuantite_->setText(QStringLiteral("1"));
    EditQuantite_->setMaximumWidth(120);
    {
        QFont gras = EditQuantite_->font();
        gras.setBold(true);
        EditQuantite_->setFont(gras);
    }
    indice(EditQuantite_,
           QStringLiteral("Quantité des articles à sortir.|Saisissez la quantité à sortir du stock."));
    LabelQuantite_ = new QLabel(QStringLiteral("&Quantité"), this);
    LabelQuantite_->setObjectName(QStringLiteral("LabelQuantite"));
    LabelQuantite_->setBuddy(EditQuantite_);

    DBLookupComboBoxImputation_ = new TDBLookupComboBoxColor(this);
    DBLookupComboBoxImputation_->setObjectName(QStringLiteral("DBLookupComboBoxImputation"));
    DBLookupComboBoxImputation_->setDataSource(DataSourceArtImput_);
    DBLookupComboBoxImputation_->setDataField(kImputation);
    DBLookupComboBoxImputation_->setListSource(&data_.TableImputation, kImputation, kImputation);
    DBLookupComboBoxImputation_->setMaxVisibleItems(15);
    DBLookupComboBoxImputation_->setMinimumWidth(220);
    indice(DBLookupComboBoxImputation_, QStringLiteral("Imputation de l'article sortie"));
    LabelImputation_ = new QLabel(QStringLiteral("I&mputation"), this);
    LabelImputation_->setObjectName(QStringLiteral("LabelImputation"));
    LabelImputation_->setBuddy(DBLookupComboBoxImputation_);

    DBMemoNote_ = new TDBMemoEditColor(this);
    DBMemoNote_->setObjectName(QStringLiteral("DBMemoNote"));
    // The notes edit the article record itself, so typing a note puts the article table in edit.
    // Sortie and FormDeactivate account for that.
    DBMemoNote_->setDataSource(DataSourceArticle_);
    DBMemoNote_->setDataField(QStringLiteral("NOTE"));
    indice(DBMemoNote_, QStringLiteral("Notes concernant l'article, cliquez ici pour modifier les notes."));
    LabelNotes_ = new QLabel(QStringLiteral("&Notes:"), this);
    LabelNotes_->setObjectName(QStringLiteral("LabelNotes"));
    LabelNotes_->setBuddy(DBMemoNote_);

    auto* saisie = new QGridLayout;
    saisie->addWidget(LabelQuantite_, 0, 0);
    saisie->addWidget(EditQuantite_, 0, 1, Qt::AlignLeft);
    saisie->addWidget(LabelImputation_, 1, 0);
    saisie->addWidget(DBLookupComboBoxImputation_, 1, 1, Qt::AlignLeft);
    saisie->addWidget(LabelNotes_, 2, 0, Qt::AlignTop);
    saisie->addWidget(DBMemoNote_, 2, 1);
    saisie->setColumnStretch(1, 1);
    saisie->setRowStretch(2, 1);

    // --- Search ---
    GroupBoxRecherche_ = new QGroupBox(QStringLiteral("Recherche"), this);
    GroupBoxRecherche_->setObjectName(QStringLiteral("GroupBoxRecherche"));
    BitBtnChercher_ = bouton(GroupBoxRecherche_, "BitBtnChercher", QStringLiteral("Cherc&her"),
                             QStyle::SP_FileDialogContentsView);
    indice(BitBtnChercher_, QStringLiteral("Recherche un article ou une référence"));
    DBNavigatorArticle_ = new binding::DBNavigator(GroupBoxRecherche_);
    DBNavigatorArticle_->setObjectName(QStringLiteral("DBNavigatorArticle"));
    DBNavigatorArticle_->setDataSource(DataSourceArticle_);
    using binding::DBNavigator;
    DBNavigatorArticle_->setBoutonsVisibles(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    DBNavigatorArticle_->setIndice(DBNavigator::First,
                                   QStringLiteral("Premier article|Se place sur le premier article."));
    DBNavigatorArticle_->setIndice(
        DBNavigator::Prior,
        QStringLiteral("Article précédent|Se place sur l'article qui précède l'article en cours."));
    DBNavigatorArticle_->setIndice(
        DBNavigator::Next,
        QStringLiteral("Article suivant|Se place sur l'article qui suit l'article en cours."));
    DBNavigatorArticle_->setIndice(DBNavigator::Last,
                                   QStringLiteral("Dernier article|Se place sur le dernier article."));
    auto* recherche = new QHBoxLayout(GroupBoxRecherche_);
    recherche->addWidget(BitBtnChercher_);
    recherche->addSpacing(12);
    recherche->addWidget(DBNavigatorArticle_);
    recherche->addStretch();

    // --- Commands ---
    BitBtnOui_ = bouton(this, "BitBtnOui", QStringLiteral("&Oui"), QStyle::SP_DialogYesButton);
    indice(BitBtnOui_, QStringLiteral("Enregistrement des nouvelles données"));
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    indice(BitBtnAide_, QStringLiteral("Aide de cette fenêtre"));
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Fermeture de cette fenêtre."));
    auto* bas = new QHBoxLayout;
    bas->addWidget(BitBtnOui_);
    bas->addStretch();
    bas->addWidget(BitBtnAide_);
    bas->addWidget(BitBtnFermer_);
    for (QPushButton* b : {BitBtnOui_, BitBtnAide_, BitBtnFermer_})
        b->setMinimumWidth(104);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(8, 8, 8, 8);
    principal->setSpacing(8);
    principal->addLayout(haut);
    principal->addWidget(GroupBoxCode_);
    principal->addLayout(saisie, 1);
    principal->addWidget(GroupBoxRecherche_);
    principal->addLayout(bas);

    setTabOrder(EditCode_, EditQuantite_);
    setTabOrder(EditQuantite_, DBLookupComboBoxImputation_);
    setTabOrder(DBLookupComboBoxImputation_, DBMemoNote_);
    setTabOrder(DBMemoNote_, BitBtnOui_);

    connect(EditCode_, &QLineEdit::textChanged, this, &TFormSortie::EditCodeChange);
    connect(EditCode_, &QLineEdit::returnPressed, this, &TFormSortie::EditCodeReturn);
    connect(EditQuantite_, &QLineEdit::returnPressed, this, &TFormSortie::EditQuantiteReturn);
    connect(BoutonsSaisie_, &QButtonGroup::idClicked, this, &TFormSortie::RadioGroupSaisieClick);
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFormSortie::BitBtnOuiClick);
    connect(BitBtnChercher_, &QPushButton::clicked, this, &TFormSortie::BitBtnChercherClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormSortie::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormSortie::BitBtnFermerClick);
    connect(DBNavigatorArticle_, &binding::DBNavigator::clicked, this, &TFormSortie::DBNavigatorArticleClick);
    // These filters catch leaving the quantity field, and entering the imputation list or pressing
    // Delete in it.
    EditQuantite_->installEventFilter(this);
    DBLookupComboBoxImputation_->installEventFilter(this);
}

// ---- Entry mode ------------------------------------------------------------------------------

int TFormSortie::modeSaisie() const {
    const int m = BoutonsSaisie_->checkedId();
    // When no button is checked, the mode is Incrementale.
    return m < 0 ? Incrementale : m;
}

void TFormSortie::setModeSaisie(int mode) {
    // A mode outside 0 to 2 checks the first button. For example, a stored 5 gives Incrementale.
    if (QAbstractButton* b = BoutonsSaisie_->button(mode < 0 || mode > 2 ? 0 : mode)) b->setChecked(true);
}

void TFormSortie::lisModeSaisie() {
    bool ok = false;
    // A missing or non-numeric setting gives Incrementale. For example, " 2" trims to 2.
    const int mode = settings::lire(programDir_, settings::opt::choixSaisie).trimmed().toInt(&ok);
    setModeSaisie(ok ? mode : Incrementale);
}

void TFormSortie::ecritModeSaisie() {
    // The mode is stored as the checked id, and lisModeSaisie reads it back on the next
    // activation.
    settings::ecrire(programDir_, settings::opt::choixSaisie, QString::number(modeSaisie()));
}

void TFormSortie::RadioGroupSaisieClick() {
    // The code typed is looked for again by the rule of the new mode: in the exact modes the
    // red code shows only when it exists.
    codeTrouve_ = false;
    // EditCodeChange recomputes codeTrouve_ for the new mode before the focus returns to the code.
    EditCodeChange(EditCode_->text());
    EditCode_->setFocus();
    regleBoutonOui();
}

// ---- Code field ------------------------------------------------------------------------------

void TFormSortie::EditCodeChange(const QString& texte) {
    Table& t = data_.TableArticle;
    try {
        // In incremental mode the article table moves by locate as the text grows, and codeTrouve_
        // is left as it is: the label shows whichever article is current.
        if (modeSaisie() == Incrementale) {
            if (!texte.isEmpty() && t.isOpen()) t.locate(kCode, {texte}, store::LocateOptions{false, true});
        } else {
            // In the exact modes the whole text is looked up by key. Empty text or a closed table
            // counts as not found: typing "AB1" then "AB12" sets codeTrouve_ only if AB12 is a
            // key.
            codeTrouve_ = !texte.isEmpty() && t.isOpen() && t.findKey({texte});
        }
    } catch (const StoreError& e) {
        codeTrouve_ = false;
        MessageErreur(e.message());
    }
    majLabelCode();
    regleBoutonOui();
}

void TFormSortie::EditCodeReturn() {
    const QString code = EditCode_->text();
    bool trouve = false;
    if (modeSaisie() == Incrementale) {
        // In incremental mode, Enter accepts whichever article is current, whatever the field
        // holds.
        trouve = !data_.CodeCourant().isEmpty();
    } else if (!code.isEmpty()) {
        // What the field shows is looked for once more: the scanner's last character may have
        // come with the Enter key.
        EditCodeChange(code);
        trouve = codeTrouve_;
        if (!trouve) {
            MessageInfo(absent(code));
            // The next scan replaces the code refused.
            EditCode_->setFocus();
            EditCode_->selectAll();
        }
    }
    if (trouve) {
        EditQuantite_->setFocus();
        EditQuantite_->selectAll();
    }
    regleBoutonOui();
}

void TFormSortie::majLabelCode() {
    // In incremental mode the current article's code is always shown. In the exact modes the typed
    // code shows only once it is found and is hidden otherwise.
    if (modeSaisie() == Incrementale) {
        LabelCode_->setText(data_.CodeCourant());
        LabelCode_->setVisible(true);
    } else {
        LabelCode_->setText(codeTrouve_ ? EditCode_->text() : QString());
        LabelCode_->setVisible(codeTrouve_);
    }
}

void TFormSortie::DataSourceArticleDataChange() {
    // In the exact modes the label follows the field, not the table, so record moves are ignored
    // here.
    if (modeSaisie() == Incrementale) majLabelCode();
}

void TFormSortie::suitArticleCourant() {
    const QString code = data_.CodeCourant();
    // Setting the field fires EditCodeChange, which in the exact modes looks the code up again. An
    // empty current code leaves the field untouched.
    if (!code.isEmpty() && EditCode_->text() != code) EditCode_->setText(code);
}

// ---- Quantity field ----------------------------------------------------------------------------

bool TFormSortie::EditQuantiteExit() {
    const QString texte = EditQuantite_->text();
    // A text parseNumber accepts passes. A refused one is shown in the message, replaced by "0"
    // with the cursor after it, and false is returned.
    if (regional::parseNumber(texte)) return true;
    MessageErreur(QStringLiteral("\" ") + texte +
                  QStringLiteral(" \" n'est pas une valeur correcte, Refaites votre saisie"));
    EditQuantite_->setText(QStringLiteral("0"));
    EditQuantite_->setCursorPosition(1);
    regleBoutonOui();
    return false;
}

void TFormSortie::EditQuantiteReturn() {
    // A text that is no number becomes "0" and waits for the next Enter: an exit is never made of
    // a quantity the user did not see.
    if (!EditQuantiteExit()) return;
    // After a valid quantity, Enter validates at once when Oui is enabled.
    if (BitBtnOui_->isEnabled()) BitBtnOuiClick();
}

// ---- Imputation list ---------------------------------------------------------------------------

void TFormSortie::montreListeImputation(bool visible) {
    // Only a change of state calls setListSource, so repeated calls with the same state do
    // nothing.
    if (visible == listeImputation_) return;
    listeImputation_ = visible;
    DBLookupComboBoxImputation_->setListSource(visible ? &data_.TableImputation : nullptr, kImputation,
                                               kImputation);
}

void TFormSortie::DBLookupComboBoxImputationEnter() {
    montreListeImputation(true);
    imputationChoisie_ = true;
    Table& paire = data_.TableArtImput;
    // A new pair is appended unless the rights are refused or a pair is already bound and in
    // Insert, so coming back to the list keeps the choice in progress.
    if (!modifRefusee_ && !(DataSourceArtImput_->table() && paire.state() == Table::State::Insert)) {
        try {
            paire.openShared();
            // Any edit on the shared handle is cancelled before the append.
            if (paire.isEditing()) paire.cancel();
            paire.append();
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
        // The source is bound only when the append succeeded. Otherwise the lookup has no record
        // to write into.
        DataSourceArtImput_->setTable(paire.state() == Table::State::Insert ? &paire : nullptr);
    }
    regleBoutonOui();
}

void TFormSortie::abandonneImputation() {
    // The pair is cancelled only when this window had bound it, so a pair another window is
    // editing on the shared handle is left alone.
    if (DataSourceArtImput_->table()) data_.TableArtImput.cancelQuietly();
    DataSourceArtImput_->setTable(nullptr);
    montreListeImputation(false);
    imputationChoisie_ = false;
}

void TFormSortie::DBLookupComboBoxImputationDelete() {
    abandonneImputation();
    EditCode_->setFocus();
    regleBoutonOui();
}

QString TFormSortie::imputationAffichee() const {
    // The result is empty unless the list is attached and the pending pair is bound. In every
    // other case the exit carries no imputation.
    if (!listeImputation_ || !DataSourceArtImput_->table()) return {};
    return DBLookupComboBoxImputation_->keyValue().toString();
}

bool TFormSortie::eventFilter(QObject* objet, QEvent* e) {
    if (objet == EditQuantite_ && e->type() == QEvent::FocusOut) {
        const auto raison = static_cast<QFocusEvent*>(e)->reason();
        // Another program or a box in front is no leaving of the field; nor is the check's own box.
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason && !enValidation_) {
            // The flag is raised while the check runs, so a FocusOut caused by its own message box
            // does not start it again.
            enValidation_ = true;
            EditQuantiteExit();
            enValidation_ = false;
        }
    } else if (objet == DBLookupComboBoxImputation_) {
        if (e->type() == QEvent::FocusIn) {
            const auto raison = static_cast<QFocusEvent*>(e)->reason();
            // Coming back from its own drop-down list is no entry.
            if (raison != Qt::PopupFocusReason && raison != Qt::ActiveWindowFocusReason)
                DBLookupComboBoxImputationEnter();
        } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            DBLookupComboBoxImputationDelete();
            // Delete is consumed, so the combo never clears its text itself.
            return true;
        }
    }
    return shell::FenetreFille::eventFilter(objet, e);
}

// ---- Validation --------------------------------------------------------------------------------

bool TFormSortie::ligneCommandeExiste(const QString& code) {
    data_.SansFiltreCommandes();
    Table& c = data_.TableEnCours;
    try {
        // A closed order-line table, or any store error, counts as no order line: the exit then
        // goes on with the plain question.
        if (!c.isOpen()) return false;
        // The lines as the file holds them now: another workstation may have ordered meanwhile.
        c.refresh();
        // The lookup is by article code, true when at least one line exists for it.
        return c.findKey({code});
    } catch (const StoreError&) {
        return false;
    }
}

void TFormSortie::BitBtnOuiClick() {
    // With refused rights, or while a validation is already running (for example re-entered from
    // Enter or from a box), the click does nothing.
    if (modifRefusee_ || enValidation_) return;
    enValidation_ = true;
    // Fin lowers enValidation_ on every return, and also when an exception leaves the method.
    struct Fin {
        bool& drapeau;
        ~Fin() { drapeau = false; }
    } fin{enValidation_};

    // The quantity is checked as when the field is left, then against what an exit can take:
    // either refusal comes before any question and leaves the fields as typed.
    if (!EditQuantiteExit()) return;
    const auto quantite = regional::parseNumber(EditQuantite_->text());
    // For example, -1 and 1000001 are refused, while 0 and 1000000 pass.
    if (!quantite || *quantite < 0 || *quantite > kQuantiteMaxi) {
        MessageErreur(kSaisieQuantite);
        EditQuantite_->setFocus();
        regleBoutonOui();
        return;
    }
    const int mode = modeSaisie();
    const QString tape = EditCode_->text();
    if (mode != Incrementale) {
        // Already on it, the article stays put: a note being typed stays with this exit.
        codeTrouve_ = (!tape.isEmpty() && data_.CodeCourant() == tape) || data_.ChercheArticle(tape);
        majLabelCode();
        if (!codeTrouve_) {
            MessageInfo(absent(tape));
            regleBoutonOui();
            return;
        }
    }
    // In incremental mode the current article is taken, whatever the field shows.
    const QString code = data_.CodeCourant();
    if (code.isEmpty()) {
        // No article at all: nothing to take out.
        MessageInfo(absent(tape));
        regleBoutonOui();
        return;
    }
    // A line already on order changes both the question text and the control passed to Sortie.
    const bool enCommande = ligneCommandeExiste(code);
    const QString question = enCommande
                                 ? QStringLiteral("Confirmer la sortie de l'article, QUI EST EN COMMANDE")
                                 : QStringLiteral("Confirmer la sortie de l'article");
    // The button stays disabled during the question and the exit, and reinitialise re-enables it.
    BitBtnOui_->setEnabled(false);
    // Outside direct-order mode a question comes first. In direct mode, ControleSansQuestions is
    // passed only when no line is on order, so the rule may write the order inside the unit;
    // otherwise SansControle is passed.
    if (mode != ExacteCommandeDirecte) {
        if (DemandeOuiAnnuler(question)) {
            // With SansControle the rule proposes no order itself. When it answers true and
            // nothing is on order, the safety-stock check runs here, and the view is then restored
            // on the article.
            const std::optional<bool> proposer = Sortie(TDataModuleBramVale::SansControle);
            if (proposer.value_or(false) && !enCommande) {
                data_.ControleStockSecurite(true);
                retablitVue(code);
            }
        } else {
            // Declined: the pending pair is dropped. Then edit followed by cancel leaves the
            // article record as the file holds it, dropping a note being typed.
            abandonneImputation();
            try {
                data_.TableArticle.edit();
                data_.TableArticle.cancel();
            } catch (const StoreError&) {
                MessageErreur(QStringLiteral("Problème en réinitialisant les anciennes valeurs (ligne 180)"));
            }
        }
    } else {
        // Without questions: the order line, when one is due, lands with the exit.
        Sortie(enCommande ? TDataModuleBramVale::SansControle : TDataModuleBramVale::ControleSansQuestions);
    }
    // Every path that got past the checks, whether the exit was written, refused or declined, ends
    // with the fields reset.
    reinitialise();
}

std::optional<bool> TFormSortie::Sortie(TDataModuleBramVale::ControleCommande controle) {
    Table& article = data_.TableArticle;
    Table& paire = data_.TableArtImput;
    const QString texte = EditQuantite_->text();
    // The quantity text is parsed again here. BitBtnOuiClick already checked it, so 0 would come
    // only from a failed parse.
    const double quantite = regional::parseNumber(texte).value_or(0);
    const QString code = data_.CodeCourant();

    // The imputation is read before the pair is cancelled, because imputationAffichee needs the
    // source still bound.
    const QString imputation = imputationAffichee();
    const bool avecImputation = !imputation.isEmpty();
    // The list's pending record only held the choice: the pair is written under the lock.
    if (DataSourceArtImput_->table()) paire.cancelQuietly();
    DataSourceArtImput_->setTable(nullptr);
    // From here on, imputationChoisie_ says whether this exit carries an imputation.
    imputationChoisie_ = avecImputation;
    if (avecImputation) {
        // The history and the pair take the imputation current in its table.
        bool trouvee = false;
        try {
            // The imputation table is re-read before the locate. A missing imputation stops the
            // exit with nullopt, and nothing is locked or written.
            data_.TableImputation.refresh();
            trouvee = data_.TableImputation.locate(kImputation, {imputation});
        } catch (const StoreError&) {
            trouvee = false;
        }
        if (!trouvee) {
            MessageErreur(QStringLiteral("L'imputation \"") + imputation +
                          QStringLiteral("\" n'est pas dans la base de données"));
            return std::nullopt;
        }
    }

    // Asked before the unit: no question while the files are locked.
    const TDataModuleBramVale::ReponseStockNegatif reponse = data_.DemandeStockNegatif(quantite);

    // The article and history tables are always locked. The pair is locked only with an
    // imputation, and the order lines only when the rule may write an order. For example, direct
    // mode with an imputation and nothing on order locks four tables.
    std::vector<Table*> tables{&article, &data_.TableHistorique};
    if (avecImputation) tables.push_back(&paire);
    if (controle == TDataModuleBramVale::ControleSansQuestions) tables.push_back(&data_.TableEnCours);
    // A note being typed goes with the exit; a second attempt could not tell it from the first.
    const bool reprise = !article.isEditing();

    std::optional<bool> resultat;
    {
        // The boxes of the rules come once the unit has ended.
        regles::MessagesDifferes boites;
        // There are at most kEssais attempts. A Busy error retries only when no note was being
        // typed, so with 3 attempts, two busy failures followed by a success write the exit once.
        for (int essai = 1;; ++essai) {
            bool regleFaite = false;
            try {
                // The deferred boxes of a failed attempt are cleared, so only those of the last
                // attempt are shown.
                boites.vide();
                store::UnitOfWork unite;
                // The locks follow the module's opening order, filtered to the needed tables, not
                // the order of the vector.
                for (Table* t : data_.ordreOuverture())
                    if (std::find(tables.begin(), tables.end(), t) != tables.end()) unite.lock(*t);
                // The imputation table is on the chosen imputation: the pair is "Non", as for any exit.
                if (avecImputation) data_.LienArticleImputation(false);
                const bool proposer = data_.MouvementSortie(
                    texte, avecImputation, TDataModuleBramVale::ModeImputationChoisie, controle, reponse);
                // regleFaite records that MouvementSortie returned, so a failure after this point
                // comes from the commit.
                regleFaite = true;
                unite.commit();
                resultat = proposer;
                break;
            } catch (const std::exception& e) {
                const auto* erreur = dynamic_cast<const StoreError*>(&e);
                // Only StoreError and AbortError are handled here. Any other exception propagates
                // out of Sortie.
                if (!erreur && !dynamic_cast<const store::AbortError*>(&e)) throw;
                // After any failure the four tables are re-read and the article is made current
                // again, before the choice to retry.
                regles::relit({&article, &paire, &data_.TableHistorique, &data_.TableEnCours});
                data_.ChercheArticle(code);
                if (reprise && erreur && erreur->kind() == StoreError::Kind::Busy && essai < kEssais)
                    continue;
                // The rule's own boxes are kept when it failed; after it, the unit did.
                if (regleFaite) boites.vide();
                const QString raison = erreur ? erreur->message() : QString();
                // The message says the movement was cancelled, with the store's reason on a second
                // line when there is one.
                boites.erreur(raison.isEmpty() ? kMouvementAnnule
                                               : kMouvementAnnule + QLatin1Char('\n') + raison);
                break;
            }
        }
    }
    // nullopt when nothing was written. Otherwise it is MouvementSortie's answer on whether to
    // propose an order.
    return resultat;
}

void TFormSortie::retablitVue(const QString& code) {
    // The new-order dialog frees the article table of every link and moves it.
    if (data_.TableEnCours.master() != &data_.TableArticle) data_.LienCommandeArticle();
    // The article is searched only when it is not already current.
    if (data_.CodeCourant() != code) data_.ChercheArticle(code);
}

void TFormSortie::reinitialise() {
    // The quantity goes back to 1 and the code is emptied, so the next scan starts a new exit.
    EditQuantite_->setText(QStringLiteral("1"));
    EditCode_->clear();
    codeTrouve_ = false;
    majLabelCode();
    EditCode_->setFocus();
    regleBoutonOui();
}

void TFormSortie::regleBoutonOui() {
    // The button depends only on the rights. BitBtnOuiClick disables it for the duration of an
    // exit, and the other handlers enable it again.
    BitBtnOui_->setEnabled(!modifRefusee_);
}

// ---- Search ------------------------------------------------------------------------------------

void TFormSortie::BitBtnChercherClick() {
    {
        // The dialog is scoped, so it is destroyed before the field follows the article it left
        // current.
        TFormRecherche dlg(data_, this);
        dlg.exec();
    }
    // The article the dialog left current is the one the exit takes, in every mode.
    suitArticleCourant();
    majLabelCode();
    EditQuantite_->setFocus();
    EditQuantite_->selectAll();
    regleBoutonOui();
}

void TFormSortie::DBNavigatorArticleClick() {
    suitArticleCourant();
    majLabelCode();
    regleBoutonOui();
}

void TFormSortie::BitBtnAideClick() {
    aide();
    regleBoutonOui();
}

void TFormSortie::BitBtnFermerClick() {
    close();
}

// ---- Activation, deactivation, closing ---------------------------------------------------------

void TFormSortie::FormActivate() {
    // The order lines follow the article while the window is active, and FormDeactivate removes
    // that link.
    data_.LienCommandeArticle();
    data_.VueArticleSimple();
    imputationChoisie_ = false;
    lisModeSaisie();
    montreListeImputation(false);
    // The window starts on the article kept in the shared program state, which FormDeactivate
    // records when it leaves.
    if (!shell::etat().dernierArticle.isEmpty()) data_.ChercheArticle(shell::etat().dernierArticle);
    // A code left in the field gives way to that article, so the field, the red code and the
    // exit agree.
    codeTrouve_ = false;
    if (!EditCode_->text().isEmpty()) {
        suitArticleCourant();
        EditCodeChange(EditCode_->text());
    }
    majLabelCode();
    EditCode_->setFocus();
    regleBoutonOui();
}

void TFormSortie::FormDeactivate() {
    if (ferme_) return;
    // A note being typed is kept; when it cannot be, the reason was shown and it goes.
    if (DataSourceArticle_->isEditing() && !DataSourceArticle_->post()) DataSourceArticle_->cancel();
    const QString code = data_.CodeCourant();
    if (!code.isEmpty()) shell::etat().dernierArticle = code;
    // The pending pair only held the list's choice: another window must not find it on the
    // shared handle.
    if (DataSourceArtImput_->table()) data_.TableArtImput.cancelQuietly();
    DataSourceArtImput_->setTable(nullptr);
    // The list is attached again on leaving, and the next FormActivate detaches it.
    montreListeImputation(true);
    ecritModeSaisie();
    // The order lines stop following the article, which keeps its place.
    data_.SupprimeLienCommandeArticle();
    // The article is looked up again after the link is removed, so it stays current.
    if (!code.isEmpty()) data_.ChercheArticle(code);
}

void TFormSortie::closeEvent(QCloseEvent* e) {
    if (!ferme_) {
        // An active window runs the full deactivation, while an inactive one only saves the mode.
        if (estActive())
            FormDeactivate();
        else
            ecritModeSaisie();
        // The flag is set after the deactivation, so it ran in full. Later deactivations and the
        // destructor then skip their work.
        ferme_ = true;
    }
    e->accept();
    shell::FenetreFille::closeEvent(e);
}
