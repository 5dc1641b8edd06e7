/*
 * Sets up Qt widgets the same way everywhere: hint texts split into tooltip and status tip,
 * buttons, an upper-casing validator, buddy labels and an Escape shortcut. Each new object gets a
 * parent, which then owns it.
 */
#include "shared/gui/Controles.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QValidator>
#include <QWidget>

namespace {

class Majuscules final : public QValidator {
public:
    using QValidator::QValidator;
    // The text is rewritten in place and always accepted, so only letter case changes and nothing
    // typed is refused.
    State validate(QString& texte, int&) const override {
        texte = texte.toUpper();
        return Acceptable;
    }
};

} // namespace

void indice(QWidget* w, const QString& texte) {
    // Only the first bar splits: "Ouvre|Ouvre un fichier" gives the tooltip "Ouvre" and the status
    // text "Ouvre un fichier".
    const qsizetype barre = texte.indexOf(QLatin1Char('|'));
    w->setToolTip(barre < 0 ? texte : texte.left(barre));
    w->setStatusTip(barre < 0 ? texte : texte.mid(barre + 1));
}

QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte, QStyle::StandardPixmap icone) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromLatin1(nom));
    // SP_CustomBase is the default argument and means no icon.
    if (icone != QStyle::SP_CustomBase) b->setIcon(parent->style()->standardIcon(icone));
    b->setAutoDefault(false);
    return b;
}

void majuscules(QLineEdit* edit) {
    edit->setValidator(new Majuscules(edit));
}

QLabel* libelle(const QString& texte, QWidget* compagnon, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setBuddy(compagnon);
    return l;
}

QShortcut* toucheEchap(QWidget* fenetre) {
    auto* echap = new QShortcut(QKeySequence(Qt::Key_Escape), fenetre);
    echap->setContext(Qt::WidgetWithChildrenShortcut);
    return echap;
}
