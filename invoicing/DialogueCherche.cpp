/*
 * Builds the search dialog shared by the invoice window's two lookups: two tabs, each holding one
 * labelled field, above a navigator bound to the table the subclass moves, with help and close
 * buttons. The dialog filters both fields itself, so a key released in either one calls the
 * subclass's cherche() with that tab's index, and tab changes go to PageControl1Change(). However
 * the dialog ends, done() runs finit(). The ferme_ flag limits termine() to one run, even when a
 * subclass destructor calls finit() again.
 */
#include "invoicing/DialogueCherche.h"

#include "core/appearance/TEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/FenetreFille.h"
#include "shared/gui/Controles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using binding::DBNavigator;

namespace {

// Passed to indice() for both fields, whether or not the field is limited to digits.
const QString kSaisiesNumeriques = QStringLiteral("Saisies numériques uniquement");

// Any other character, typed or pasted, is dropped without a word.
void filtreChiffresMuet(QLineEdit* champ) {
    // The validator is parented to the field, so it lives as long as the field does; the pattern
    // also matches empty text, so the field can still be cleared.
    champ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), champ));
}

} // namespace

DialogueCherche::DialogueCherche(TDataModuleBramVale& donnees, store::Table& table, const char* nom,
                                 const QString& titre, const QString& pageAide, const Onglet& premier,
                                 const Onglet& second, QWidget* parent)
    : QDialog(parent), data_(donnees), pageAide_(pageAide) {
    setObjectName(QString::fromLatin1(nom));
    setWindowTitle(titre);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    creeControles(table, premier, second);
    // creeControles() must run first, because sizeHint() only covers the tabs and buttons once
    // they are laid out. The width then becomes at least 420, while the height keeps the hint.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    shell::installeAide(this, pageAide_);
    // Scaling comes after the size is fixed, and is skipped when there is no desktop.
    if (shell::bureau()) shell::bureau()->echelle(this);
}

void DialogueCherche::creeControles(store::Table& table, const Onglet& premier, const Onglet& second) {
    DataSource_ = new binding::DataSource(&table, this);
    // AutoEdit is switched off; the dialog only moves through the table with the navigator.
    DataSource_->setAutoEdit(false);

    PageControl1_ = new QTabWidget(this);
    PageControl1_->setObjectName(QStringLiteral("PageControl1"));
    // The loop runs once per entry of champs_, which has two entries. Index 0 takes the first
    // Onglet and index 1 the second, and the same index is the tab index that cherche() and
    // champ() rely on.
    for (size_t i = 0; i < champs_.size(); ++i) {
        const Onglet& o = i == 0 ? premier : second;
        auto* feuille = new QWidget(PageControl1_);
        feuille->setObjectName(QString::fromLatin1(o.nomPage));
        auto* edit = new TEditColor(feuille);
        edit->setObjectName(QString::fromLatin1(o.nomEdit));
        // longueur caps the text; a largeurMini of 0 leaves the width to the layout.
        edit->setMaxLength(o.longueur);
        if (o.largeurMini > 0) edit->setMinimumWidth(o.largeurMini);
        indice(edit, kSaisiesNumeriques);
        // Only tabs with chiffres set get the silent digit filter; the other tabs take any
        // character.
        if (o.chiffres) filtreChiffresMuet(edit);
        QLabel* label = libelle(o.libelle, edit, feuille);
        label->setObjectName(QString::fromLatin1(o.nomLabel));
        auto* disposition = new QHBoxLayout(feuille);
        disposition->addWidget(label);
        disposition->addWidget(edit);
        disposition->addStretch();
        PageControl1_->addTab(feuille, o.titre);
        // Filtering each field on the dialog is what turns its key releases into searches in
        // eventFilter().
        edit->installEventFilter(this);
        champs_[i] = edit;
    }

    DBNavigator1_ = new DBNavigator(this);
    DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1_->setDataSource(DataSource_);
    // Only the four moving buttons are shown.
    DBNavigator1_->setBoutonsVisibles(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});

    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 &Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Ferme cette fenêtre"));
    // Enter closes, as Esc does.
    BitBtnFermer_->setDefault(true);

    auto* bas = new QHBoxLayout;
    bas->addWidget(DBNavigator1_);
    bas->addStretch();
    bas->addWidget(BitBtnAide_);
    bas->addWidget(BitBtnFermer_);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(PageControl1_);
    principal->addLayout(bas);

    // This is connected only after both tabs exist. Adding the first tab changes the current
    // index, and a call to the pure virtual PageControl1Change from the base constructor would not
    // reach the subclass.
    connect(PageControl1_, &QTabWidget::currentChanged, this, [this](int p) { PageControl1Change(p); });
    connect(BitBtnAide_, &QPushButton::clicked, this, &DialogueCherche::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &DialogueCherche::BitBtnFermerClick);
}

int DialogueCherche::page() const {
    return PageControl1_->currentIndex();
}

bool DialogueCherche::eventFilter(QObject* objet, QEvent* e) {
    // Any key release in one of the two fields is a search for that field's tab, whatever the key
    // was. The event still goes on to QDialog afterwards.
    if (e->type() == QEvent::KeyRelease) {
        for (size_t i = 0; i < champs_.size(); ++i)
            if (objet == champs_[i]) cherche(static_cast<int>(i));
    }
    return QDialog::eventFilter(objet, e);
}

void DialogueCherche::BitBtnAideClick() {
    shell::ouvreAide(pageAide_);
}

void DialogueCherche::BitBtnFermerClick() {
    close();
}

void DialogueCherche::finit() {
    // The second call does nothing: both done() and each subclass destructor call this, and
    // termine() must run only once.
    if (ferme_) return;
    ferme_ = true;
    termine();
}

void DialogueCherche::done(int r) {
    // The tables are put back before QDialog::done() hides the dialog, for Fermer, Esc or any
    // other way the dialog ends.
    finit();
    QDialog::done(r);
}
