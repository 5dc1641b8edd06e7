/*
 * Builds a dialog in which a filter text is composed by appending pieces to the end of an editable
 * combo box: a field name from the list, an operator from the button bar, or the value box's text.
 * The constructor must run creeControles before chargeRequetes, because loading fills the combo
 * created there. The saved queries are kept sorted by avant in requetes_ and mirrored in the
 * combo's drop-down. On Oui the text joins that list, the list is written back to the variant's
 * file unless the file was unreadable at load, and the text is handed to the data module in
 * TexteRequete. The capitals mode in majuscules_ is set by the chosen field and applied to the
 * value box only at its next double-click.
 */
#include "history/TFormFiltreRequete.h"

#include "core/appearance/TComboBoxColor.h"
#include "core/appearance/TEditColor.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/DataFolderFiles.h"
#include "core/settings/ErreurFichier.h"
#include "core/settings/RecordFiles.h"
#include "core/shell/Aide.h"
#include "core/shell/FenetreFille.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace {

// Every letter typed or pasted into the value box becomes a capital while the capitals mode holds.
class Majuscules final : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place and always answers Acceptable, so no keystroke or paste is ever
    // refused; the cursor position argument is left as it came.
    State validate(QString& texte, int&) const override {
        texte = texte.toUpper();
        return Acceptable;
    }
};

// nom becomes the button's object name, legende its caption, texte what a click appends and bulle
// its tip; texte is padded with spaces so that it stands apart from the pieces around it, and
// "Pas", "Et" and "Ou" append NOT, AND and OR.
struct Operateur {
    const char* nom;
    const char* legende;
    const char* texte;
    const char* bulle;
};

// The bar of operators, in its order.
const Operateur kOperateurs[] = {
    {"SpeedButtonEgal", "=", " = ", "égal"},
    {"SpeedButtonInf", "<", " < ", "Inférieur"},
    {"SpeedButtonSup", ">", " > ", "Supérieur"},
    {"SpeedButtonDiff", "<>", " <> ", "Différent"},
    {"SpeedButtonInfEgal", "<=", " <= ", "Inférieur égal"},
    {"SpeedButtonSupEgal", ">=", " >= ", "Supérieur égal"},
    {"SpeedButtonPas", "Pas", " NOT ", "Condition négative"},
    {"SpeedButtonEt", "Et", " AND ", "Et puis"},
    {"SpeedButtonOu", "Ou", " OR ", "ou alors"},
};

// The big blue figure of a step.
QLabel* etape(const QString& chiffre, const char* nom, QWidget* parent) {
    auto* l = new QLabel(chiffre, parent);
    l->setObjectName(QString::fromLatin1(nom));
    QFont f = l->font();
    // Twice the inherited size, so a 9 pt font gives an 18 pt figure.
    f.setPointSizeF(f.pointSizeF() * 2);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    l->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    l->setMinimumWidth(28);
    return l;
}

} // namespace

TFormFiltreRequete::TFormFiltreRequete(TDataModuleBramVale& donnees, const Variante& variante,
                                       QWidget* parent)
    : QDialog(parent), data_(donnees), fichier_(variante.fichier), champs_(variante.champs) {
    setObjectName(QStringLiteral("FormFiltreRequete"));
    setWindowTitle(variante.titre);
    // No close box: the dialog ends by its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The controls must exist before chargeRequetes, which fills and clears ComboBoxRequete_.
    creeControles();
    shell::installeAide(this, kPageAide);
    chargeRequetes();
}

TFormFiltreRequete::~TFormFiltreRequete() = default;

void TFormFiltreRequete::creeControles() {
    // 1: the fields.
    ListBoxChamps_ = new QListWidget(this);
    ListBoxChamps_->setObjectName(QStringLiteral("ListBoxChamps"));
    indice(ListBoxChamps_, QStringLiteral("Sélectionnez le champ et double-cliquez"));
    // The rows follow champs_ one for one and in the same order; ListBoxChampsDblClick relies on
    // this to turn a row back into its Champ.
    for (const Champ& c : champs_)
        ListBoxChamps_->addItem(c.nom);
    ListBoxChamps_->setMinimumSize(170, 220);
    ListBoxChamps_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(ListBoxChamps_, &QListWidget::itemDoubleClicked, this,
            &TFormFiltreRequete::ListBoxChampsDblClick);
    auto* labelChamps = libelle(QStringLiteral("&Champs"), ListBoxChamps_, this);
    labelChamps->setObjectName(QStringLiteral("LabelChamps"));

    // 2: the operators.
    auto* barre = new QHBoxLayout;
    barre->setSpacing(2);
    Operateurs_ = new QButtonGroup(this);
    for (const Operateur& o : kOperateurs) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(o.nom));
        b->setText(QString::fromUtf8(o.legende));
        b->setMinimumWidth(36);
        indice(b, QString::fromUtf8(o.bulle));
        const QString texte = QString::fromLatin1(o.texte);
        // Each button captures its own copy of its text, so a click always appends that button's
        // operator.
        connect(b, &QToolButton::clicked, this, [this, texte] { ajoute(texte); });
        Operateurs_->addButton(b);
        barre->addWidget(b);
    }
    barre->addStretch();
    auto* labelOperateurs = new QLabel(QStringLiteral("Opérateurs"), this);
    labelOperateurs->setObjectName(QStringLiteral("LabelOperateurs"));

    // 3: the value.
    EditVariable_ = new TEditColor(this);
    EditVariable_->setObjectName(QStringLiteral("EditVariable"));
    indice(EditVariable_, QStringLiteral("Saisissez la variable et double-cliquez"));
    // Routes the box's double-clicks to eventFilter, which turns them into EditVariableDblClick.
    EditVariable_->installEventFilter(this);
    // Made once and attached to the box only when a double-click happens in capitals mode.
    validateurMajuscules_ = new Majuscules(this);
    LabelVariable_ = libelle(QStringLiteral("&Variable"), EditVariable_, this);
    LabelVariable_->setObjectName(QStringLiteral("LabelVariable"));
    // Zero margins so that widgets added here later line up with the value box; subclasses add
    // their own inputs to this layout.
    PlaceVariable_ = new QVBoxLayout;
    PlaceVariable_->setContentsMargins(0, 0, 0, 0);
    PlaceVariable_->addWidget(EditVariable_);

    auto* etapes = new QGridLayout;
    etapes->setHorizontalSpacing(8);
    // The step figure spans both rows, beside the caption and the list.
    etapes->addWidget(etape(QStringLiteral("1"), "LabelEtape1", this), 0, 0, 2, 1);
    etapes->addWidget(labelChamps, 0, 1);
    etapes->addWidget(ListBoxChamps_, 1, 1);
    auto* droite = new QVBoxLayout;
    auto* ligne2 = new QHBoxLayout;
    ligne2->addWidget(etape(QStringLiteral("2"), "LabelEtape2", this));
    auto* colonne2 = new QVBoxLayout;
    colonne2->addWidget(labelOperateurs);
    colonne2->addLayout(barre);
    ligne2->addLayout(colonne2, 1);
    droite->addLayout(ligne2);
    droite->addSpacing(12);
    auto* ligne3 = new QHBoxLayout;
    ligne3->addWidget(etape(QStringLiteral("3"), "LabelEtape3", this));
    auto* colonne3 = new QVBoxLayout;
    colonne3->addWidget(LabelVariable_);
    colonne3->addLayout(PlaceVariable_);
    ligne3->addLayout(colonne3, 1);
    droite->addLayout(ligne3);
    droite->addStretch();
    // The right-hand column spans both rows, and its stretch gives it all the width the window
    // gains.
    etapes->addLayout(droite, 0, 2, 2, 1);
    etapes->setColumnStretch(2, 1);

    // The result, with the saved queries in its list.
    ComboBoxRequete_ = new TComboBoxColor(this);
    ComboBoxRequete_->setObjectName(QStringLiteral("ComboBoxRequete"));
    ComboBoxRequete_->setEditable(true);
    // With NoInsert, pressing Enter does not add the text to the list; only BitBtnOuiClick adds to
    // requetes_, which keeps the combo and requetes_ in step.
    ComboBoxRequete_->setInsertPolicy(QComboBox::NoInsert);
    // The text is the user's: nothing completes it behind their back.
    ComboBoxRequete_->setCompleter(nullptr);
    ComboBoxRequete_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ComboBoxRequete_->setMinimumWidth(520);
    indice(ComboBoxRequete_, QStringLiteral("Edition de la requête"));
    auto* labelResultat = libelle(QStringLiteral("&Résultat de la requête"), ComboBoxRequete_, this);
    labelResultat->setObjectName(QStringLiteral("LabelResultat"));

    BitBtnOui_ = bouton(this, "BitBtnOui", QStringLiteral("&Oui"), QStyle::SP_DialogYesButton);
    indice(BitBtnOui_, QStringLiteral("Validation de la requête"));
    BitBtnEffacer_ = bouton(this, "BitBtnEffacer", QStringLiteral("&Effacer"), QStyle::SP_DialogResetButton);
    indice(BitBtnEffacer_, QStringLiteral("Efface la requête"));
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    indice(BitBtnAide_, QStringLiteral("Aide de cette fenêtre"));
    BitBtnAnnuler_ = bouton(this, "BitBtnAnnuler", QStringLiteral("A&nnuler"), QStyle::SP_DialogCancelButton);
    indice(BitBtnAnnuler_, QStringLiteral("Annule la requête et supprime le filtre"));
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFormFiltreRequete::BitBtnOuiClick);
    connect(BitBtnEffacer_, &QPushButton::clicked, this, &TFormFiltreRequete::BitBtnEffacerClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormFiltreRequete::BitBtnAideClick);
    connect(BitBtnAnnuler_, &QPushButton::clicked, this, &TFormFiltreRequete::BitBtnAnnulerClick);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BitBtnOui_);
    boutons->addWidget(BitBtnEffacer_);
    boutons->addStretch();
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnAnnuler_);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(etapes, 1);
    principal->addSpacing(6);
    principal->addWidget(labelResultat);
    principal->addWidget(ComboBoxRequete_);
    principal->addSpacing(6);
    principal->addLayout(boutons);
}

// ---- Saved queries --------------------------------------------------------------------------

bool TFormFiltreRequete::avant(const QString& a, const QString& b) {
    // Letter case is ignored first and only breaks ties: "b" and "A" give "A" first, while "abc"
    // and "ABC" compare equal without case and then "ABC" comes first, since 'A' is below 'a'. Two
    // texts tie only when they are identical.
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QStringList TFormFiltreRequete::litRequetes(const QString& fichier, QString* erreur) {
    QStringList lignes;
    try {
        // Any ErreurFichier from the read ends here with an empty list, so the caller cannot tell
        // an unreadable file from an empty one except by *erreur.
        lignes = settings::lireLignes(fichier);
    } catch (const ErreurFichier& e) {
        if (erreur) *erreur = e.message();
        return {};
    }
    // The list must be sorted by avant, because BitBtnOuiClick finds the place of a new query by
    // binary search with the same order; stable sorting keeps identical lines in their file order.
    std::stable_sort(lignes.begin(), lignes.end(), &TFormFiltreRequete::avant);
    return lignes;
}

void TFormFiltreRequete::chargeRequetes() {
    // A file copied from another system may differ by the letter case of its name.
    const QFileInfo info(fichier_);
    fichier_ = settings::fichierDonnees(info.absolutePath(), info.fileName().toLatin1().constData());
    QString erreur;
    requetes_ = litRequetes(fichier_, &erreur);
    if (!erreur.isEmpty()) {
        // Set only here, and never cleared: the dialog still works with an empty list, but no
        // validated query is written for the rest of its life.
        fichierIllisible_ = true;
        MessageErreur(erreur);
    }
    remplitListe();
    // The result starts empty, whatever the list holds.
    ComboBoxRequete_->setCurrentIndex(-1);
    ComboBoxRequete_->setEditText(QString());
}

void TFormFiltreRequete::remplitListe() {
    // Read before clear, which empties the edit text.
    const QString texte = ComboBoxRequete_->currentText();
    // The combo's signals are held while it is emptied and refilled, so none of the intermediate
    // states is reported.
    const QSignalBlocker b(ComboBoxRequete_);
    ComboBoxRequete_->clear();
    ComboBoxRequete_->addItems(requetes_);
    // Adding items to an empty combo selects the first one and shows its text; unselecting and
    // then restoring the saved text keeps what the user had composed.
    ComboBoxRequete_->setCurrentIndex(-1);
    ComboBoxRequete_->setEditText(texte);
}

// ---- Composing ------------------------------------------------------------------------------

QString TFormFiltreRequete::texteRequete() const {
    // In an editable combo this is the line edit's text, whether typed, appended or picked from
    // the list.
    return ComboBoxRequete_->currentText();
}

void TFormFiltreRequete::ajoute(const QString& texte) {
    QLineEdit* ligne = ComboBoxRequete_->lineEdit();
    // Always appends to the end, wherever the cursor stands: "Quantite" then " > " gives "Quantite
    // > ".
    ligne->setText(ligne->text() + texte);
    // Moves the cursor after the new text without selecting, so typing continues from there.
    ligne->end(false);
}

void TFormFiltreRequete::ListBoxChampsDblClick(QListWidgetItem* item) {
    if (!item) return;
    const int i = ListBoxChamps_->row(item);
    // A row outside champs_ is ignored rather than indexed.
    if (i < 0 || i >= static_cast<int>(champs_.size())) return;
    const Champ& champ = champs_[static_cast<size_t>(i)];
    ajoute(champ.nom);
    // Called after the name is appended, so the override sees the field that was just added to the
    // text.
    ChampChoisi(champ);
}

void TFormFiltreRequete::ChampChoisi(const Champ& champ) {
    // Any other kind leaves the capitals mode as it was.
    if (champ.genre == Genre::Majuscules)
        majuscules_ = true;
    else if (champ.genre == Genre::Texte)
        majuscules_ = false;
}

void TFormFiltreRequete::EditVariableDblClick() {
    // Always false here; the article variant makes it true after a number field, and the value
    // then goes unquoted.
    if (modeNombre()) {
        ajoute(EditVariable_->text());
        return;
    }
    // The box takes the case mode now: capitals turn what was typed into capitals.
    if (majuscules_) {
        EditVariable_->setText(EditVariable_->text().toUpper());
        // The validator keeps every later keystroke in capitals; in text mode it is removed so
        // small letters stay as typed.
        EditVariable_->setValidator(validateurMajuscules_);
    } else {
        EditVariable_->setValidator(nullptr);
    }
    // With capitals on and "abc" in the box, this appends 'ABC', quotes included.
    ajoute(QLatin1Char('\'') + EditVariable_->text() + QLatin1Char('\''));
}

bool TFormFiltreRequete::eventFilter(QObject* objet, QEvent* e) {
    if (objet == EditVariable_ && e->type() == QEvent::MouseButtonDblClick) {
        EditVariableDblClick();
        // Returning true consumes the event, so the box does not also handle the double-click
        // itself.
        return true;
    }
    // Every other object and event goes on to the dialog's usual handling.
    return QDialog::eventFilter(objet, e);
}

// ---- Buttons --------------------------------------------------------------------------------

void TFormFiltreRequete::BitBtnEffacerClick() {
    // Only the composed text is cleared; the saved queries and their file are untouched.
    ComboBoxRequete_->lineEdit()->clear();
}

void TFormFiltreRequete::BitBtnOuiClick() {
    const QString texte = texteRequete();
    // Exactly: letter case and spaces count. An empty text is kept like any other.
    if (!requetes_.contains(texte, Qt::CaseSensitive)) {
        const auto place =
            std::upper_bound(requetes_.begin(), requetes_.end(), texte, &TFormFiltreRequete::avant);
        requetes_.insert(place, texte);
        // Refreshes the drop-down from requetes_ while keeping the composed text on screen.
        remplitListe();
    }
    if (!fichierIllisible_) {
        try {
            // The whole sorted list replaces the file's content.
            settings::ecrireLignes(fichier_, requetes_);
        } catch (const ErreurFichier& e) {
            // The query still goes to the caller: only its keeping for next time failed.
            MessageErreur(e.message() +
                          QStringLiteral("\nLa requête n'est pas enregistrée pour la prochaine fois."));
        }
    }
    // The text reaches the caller through the data module; accept then ends the dialog with
    // Accepted.
    data_.TexteRequete = texte;
    accept();
}

void TFormFiltreRequete::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}

void TFormFiltreRequete::BitBtnAnnulerClick() {
    // Nothing is saved and TexteRequete is not touched here.
    reject();
}
