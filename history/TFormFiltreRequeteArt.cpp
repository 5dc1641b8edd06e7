/*
 * Builds the article query dialog on the base query dialog. It adds a date box and a yes/no group
 * below the value box, and shows one of the three inputs according to the kind of the field last
 * double-clicked. The base constructor runs first, so PlaceVariable_ and LabelVariable_ exist when
 * creeSaisies adds to them. ChampChoisi sets both the base capitals mode and nombre_, which makes
 * modeNombre append the value box's text without quotes. Each input appends its value to the end
 * of the result text through ajoute.
 */
#include "history/TFormFiltreRequeteArt.h"

#include "core/appearance/TEditColor.h"
#include "core/data/TDataModuleBramVale.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "shared/gui/Controles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The public constructor gives the article variant; the protected one lets the history variant
// pass its own fields and file.
TFormFiltreRequeteArt::TFormFiltreRequeteArt(TDataModuleBramVale& donnees, QWidget* parent)
    : TFormFiltreRequeteArt(donnees, varianteArticle(donnees), parent) {
    setObjectName(QStringLiteral("FormFiltreRequeteArt"));
}

TFormFiltreRequeteArt::TFormFiltreRequeteArt(TDataModuleBramVale& donnees, const Variante& variante,
                                             QWidget* parent)
    : TFormFiltreRequete(donnees, variante, parent) {
    // Starts with the value box shown and the date and yes/no inputs hidden.
    creeSaisies();
    montreSaisie(Genre::Texte);
}

TFormFiltreRequete::Variante TFormFiltreRequeteArt::varianteArticle(const TDataModuleBramVale& donnees) {
    using G = Genre;
    // The field list's rows appear in this order, and each field's kind decides how its value is
    // entered.
    return {QStringLiteral("Requête article"),
            donnees.fichierReqArt(),
            {{QStringLiteral("Code_Article"), G::Majuscules},
             {QStringLiteral("Reference"), G::Majuscules},
             {QStringLiteral("Fournisseur"), G::Majuscules},
             {QStringLiteral("Famille"), G::Majuscules},
             {QStringLiteral("Lieu"), G::Majuscules},
             {QStringLiteral("Designation"), G::Texte},
             {QStringLiteral("Marque"), G::Majuscules},
             {QStringLiteral("Unite_debit"), G::Texte},
             {QStringLiteral("Imputation"), G::Texte},
             {QStringLiteral("Quantite"), G::Nombre},
             {QStringLiteral("Stock_Secu"), G::Nombre},
             {QStringLiteral("Qte_Cmd"), G::Nombre},
             {QStringLiteral("Prix_pondere"), G::Nombre},
             {QStringLiteral("Prix_achat"), G::Nombre},
             {QStringLiteral("Prix_standard"), G::Nombre},
             {QStringLiteral("Prix_HT"), G::Nombre},
             {QStringLiteral("TVA"), G::Nombre},
             {QStringLiteral("Date_creation"), G::Date},
             {QStringLiteral("Date_sortie"), G::Date},
             {QStringLiteral("Date_rentree"), G::Date},
             {QStringLiteral("Date_inventaire"), G::Date},
             {QStringLiteral("Typique"), G::Logique},
             {QStringLiteral("Obsolete"), G::Logique},
             {QStringLiteral("Joker"), G::Texte},
             // Numbers in the table, quoted here: the store converts the text.
             {QStringLiteral("Subdivision"), G::Majuscules},
             {QStringLiteral("Coefficient"), G::Majuscules},
             {QStringLiteral("Unit_Stock"), G::Texte}}};
}

void TFormFiltreRequeteArt::creeSaisies() {
    GroupBoxDate_ = new QGroupBox(QStringLiteral("Date"), this);
    GroupBoxDate_->setObjectName(QStringLiteral("GroupBoxDate"));
    DateTimePickerVariable_ = new QDateEdit(GroupBoxDate_);
    DateTimePickerVariable_->setObjectName(QStringLiteral("DateTimePickerVariable"));
    DateTimePickerVariable_->setCalendarPopup(true);
    DateTimePickerVariable_->setLocale(regional::locale());
    DateTimePickerVariable_->setDisplayFormat(regional::shortDateFormat());
    DateTimePickerVariable_->setDate(presenter().today());
    indice(DateTimePickerVariable_, QStringLiteral("Choisissez la date et double-cliquez"));
    DateTimePickerVariable_->installEventFilter(this);
    // Double-clicks on the picker's text reach its inner line edit rather than the picker itself,
    // so both are filtered; eventFilter recognises the inner one by its parent.
    if (auto* ligne = DateTimePickerVariable_->findChild<QLineEdit*>()) ligne->installEventFilter(this);
    CheckBoxPasDeDate_ = new QCheckBox(QStringLiteral("Pas de date"), GroupBoxDate_);
    CheckBoxPasDeDate_->setObjectName(QStringLiteral("CheckBoxPasDeDate"));
    // clicked comes only from the user, not from setChecked, so only the user's clicks append.
    connect(CheckBoxPasDeDate_, &QCheckBox::clicked, this, &TFormFiltreRequeteArt::CheckBoxPasDeDateClick);
    auto* date = new QHBoxLayout(GroupBoxDate_);
    date->addWidget(DateTimePickerVariable_, 1);
    date->addWidget(CheckBoxPasDeDate_);

    RadioGroupLogique_ = new QGroupBox(QStringLiteral("Logique"), this);
    RadioGroupLogique_->setObjectName(QStringLiteral("RadioGroupLogique"));
    indice(RadioGroupLogique_, QStringLiteral("Faites votre choix"));
    auto* coche = new QRadioButton(QStringLiteral("Coché"), RadioGroupLogique_);
    coche->setObjectName(QStringLiteral("RadioLogiqueCoche"));
    auto* nonCoche = new QRadioButton(QStringLiteral("Non coché"), RadioGroupLogique_);
    nonCoche->setObjectName(QStringLiteral("RadioLogiqueNonCoche"));
    ChoixLogique_ = new QButtonGroup(this);
    // The ids 0 and 1 become 'True' and 'False' in RadioGroupLogiqueClick.
    ChoixLogique_->addButton(coche, 0);
    ChoixLogique_->addButton(nonCoche, 1);
    connect(ChoixLogique_, &QButtonGroup::idToggled, this, [this](int id, bool choisi) {
        // idToggled also fires for the button being switched off; only the one switched on
        // appends, so each choice appends once.
        if (choisi) RadioGroupLogiqueClick(id);
    });
    auto* logique = new QHBoxLayout(RadioGroupLogique_);
    logique->addWidget(coche);
    logique->addWidget(nonCoche);
    logique->addStretch();

    // Both inputs go into the base dialog's value place, below the value box, and share its step.
    PlaceVariable_->addWidget(GroupBoxDate_);
    PlaceVariable_->addWidget(RadioGroupLogique_);
}

void TFormFiltreRequeteArt::montreSaisie(Genre genre) {
    const bool date = genre == Genre::Date;
    const bool logique = genre == Genre::Logique;
    // The value box and its caption show for every kind but Date and Logique.
    EditVariable_->setVisible(!date && !logique);
    LabelVariable_->setVisible(!date && !logique);
    GroupBoxDate_->setVisible(date);
    RadioGroupLogique_->setVisible(logique);
    if (logique) {
        // Nothing chosen yet, so that either choice appends its value.
        const QSignalBlocker b(ChoixLogique_);
        // An exclusive group refuses to leave its checked button unchecked, so exclusivity is
        // lifted while both are cleared; the blocker keeps the clearing from appending anything.
        ChoixLogique_->setExclusive(false);
        for (QAbstractButton* r : ChoixLogique_->buttons())
            r->setChecked(false);
        ChoixLogique_->setExclusive(true);
    }
}

void TFormFiltreRequeteArt::ChampChoisi(const Champ& champ) {
    switch (champ.genre) {
    case Genre::Majuscules:
        // Text kinds switch the case mode and leave number mode.
        setModeMajuscules(true);
        nombre_ = false;
        break;
    case Genre::Texte:
        setModeMajuscules(false);
        nombre_ = false;
        break;
    case Genre::Nombre:
        // A number field keeps the case mode as it was and only turns quoting off.
        nombre_ = true;
        break;
    case Genre::Date:
    // These kinds leave both modes unchanged; only the shown input changes.
    case Genre::Logique:
        break;
    case Genre::CasseInchangee:
        // The base version leaves the case mode alone for this kind, and returning skips
        // montreSaisie, so the shown input stays as the field before left it.
        TFormFiltreRequete::ChampChoisi(champ);
        return;
    }
    montreSaisie(champ.genre);
}

void TFormFiltreRequeteArt::DateTimePickerVariableDblClick() {
    // The date is written in the regional short format, between quotes.
    ajoute(QLatin1Char('\'') + regional::formatDate(DateTimePickerVariable_->date()) + QLatin1Char('\''));
}

void TFormFiltreRequeteArt::CheckBoxPasDeDateClick() {
    // Every click appends, ticked or not.
    ajoute(QStringLiteral(" NULL "));
    // The picker is hidden while the box is ticked and shown again once it is unticked.
    DateTimePickerVariable_->setVisible(!CheckBoxPasDeDate_->isChecked());
}

void TFormFiltreRequeteArt::RadioGroupLogiqueClick(int choix) {
    // Any id but 0 gives 'False'; both values are quoted text.
    ajoute(choix == 0 ? QStringLiteral("'True'") : QStringLiteral("'False'"));
}

bool TFormFiltreRequeteArt::eventFilter(QObject* objet, QEvent* e) {
    // The null check covers events that arrive before creeSaisies has made the picker.
    if (e->type() == QEvent::MouseButtonDblClick && DateTimePickerVariable_ &&
        (objet == DateTimePickerVariable_ || objet->parent() == DateTimePickerVariable_)) {
        DateTimePickerVariableDblClick();
        return true;
    }
    // Other double-clicks, including the value box's, go to the base filter.
    return TFormFiltreRequete::eventFilter(objet, e);
}
