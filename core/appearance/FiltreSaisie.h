#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace apparence {

// A key check on an input control: each typed character goes through the check, which returns
// an empty text to let it in or the message to show; a refused key is dropped and its message
// shown in a plain box. Enter, Tab, arrows and the other keys without text always pass, as do
// the control shortcuts that the check lets through.
class FiltreSaisie : public QObject {
    Q_OBJECT
public:
    using Controle = std::function<QString(QChar)>;

    // Installs the check on the control (the filter belongs to the control). Installing a new
    // check on the same control replaces the old one.
    static FiltreSaisie* installe(QWidget* controle, Controle controle_);
    // Removes the check the control has, if any.
    static void retire(QWidget* controle);

    void setActif(bool on) { actif_ = on; }
    bool actif() const { return actif_; }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    FiltreSaisie(QWidget* controle, Controle controle_);

    Controle controle_;
    bool actif_ = true;
};

// The three checks of the program, ready to install.
FiltreSaisie* filtreChiffres(QWidget* controle);
FiltreSaisie* filtreCodes(QWidget* controle);
FiltreSaisie* filtreCode128b(QWidget* controle);

} // namespace apparence
