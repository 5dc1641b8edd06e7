/*
 * Hooks a per-control key check into Qt's event filtering. installe() creates a FiltreSaisie owned
 * by the control and records it in a dynamic property, so a later installe() or retire() can find
 * and delete it. eventFilter() turns each key press into one character and hands it to the check;
 * when the check returns a message, the key is dropped. The three free functions install the
 * checks from keyfilters.
 */
#include "core/appearance/FiltreSaisie.h"

#include "core/types/KeyFilters.h"
#include "shared/Presenter.h"
#include "shared/gui/ToucheSaisie.h"

#include <QKeyEvent>
#include <QWidget>

namespace apparence {

namespace {
// Dynamic property holding the installed filter as a QObject*, the only link from a control back
// to its filter.
const char* const kPropriete = "bramvale_filtreSaisie";

// The character a key press types, as the checks see it: Ctrl+U and Ctrl+X as their control
// codes, Backspace as 8; none for the other shortcuts and the keys that type nothing.
QChar caractere(const QKeyEvent* k) {
    if (k->key() == Qt::Key_Backspace) return QChar(keyfilters::kBackspace);
    if (k->modifiers() & Qt::ControlModifier) {
        if (k->key() == Qt::Key_U) return QChar(keyfilters::kCtrlU);
        if (k->key() == Qt::Key_X) return QChar(keyfilters::kCtrlX);
        return {};
    }
    const std::optional<QChar> c = toucheSaisie(k);
    return c && c->isPrint() ? *c : QChar();
}
} // namespace

FiltreSaisie::FiltreSaisie(QWidget* controle, Controle c) : QObject(controle), controle_(std::move(c)) {}

FiltreSaisie* FiltreSaisie::installe(QWidget* controle, Controle c) {
    // Removing first keeps one filter per control; without it, two checks would both see every
    // key.
    retire(controle);
    auto* f = new FiltreSaisie(controle, std::move(c));
    controle->installEventFilter(f);
    controle->setProperty(kPropriete, QVariant::fromValue(static_cast<QObject*>(f)));
    return f;
}

void FiltreSaisie::retire(QWidget* controle) {
    if (auto* ancien = qobject_cast<FiltreSaisie*>(controle->property(kPropriete).value<QObject*>())) {
        controle->removeEventFilter(ancien);
        delete ancien;
    }
    controle->setProperty(kPropriete, QVariant());
}

bool FiltreSaisie::eventFilter(QObject* objet, QEvent* e) {
    if (!actif_ || e->type() != QEvent::KeyPress || !controle_) return QObject::eventFilter(objet, e);
    const auto* k = static_cast<QKeyEvent*>(e);
    const QChar c = caractere(k);
    // No character (arrows, Enter, Ctrl shortcuts other than U and X): the key goes on untouched.
    if (c.isNull()) return false;
    const QString message = controle_(c);
    if (message.isEmpty()) return false;
    MessageInfo(message);
    return true;
}

FiltreSaisie* filtreChiffres(QWidget* controle) {
    return FiltreSaisie::installe(controle, keyfilters::chiffres);
}

FiltreSaisie* filtreCodes(QWidget* controle) {
    return FiltreSaisie::installe(controle, keyfilters::codes);
}

FiltreSaisie* filtreCode128b(QWidget* controle) {
    return FiltreSaisie::installe(controle, keyfilters::code128b);
}

} // namespace apparence
