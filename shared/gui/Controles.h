#pragma once

#include <QString>
#include <QStyle>

class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QWidget;

// Small helpers every window uses to set its controls up the same way.

// A hint "court|long": the short part becomes the tooltip, the long part the status-bar text; a
// hint without a bar is both.
void indice(QWidget* w, const QString& texte);

// A push button named for the tests, with its caption and, when given, a picture of the style.
// It is never the dialog's default button by itself: Enter keeps the meaning the window gives it.
QPushButton* bouton(QWidget* parent, const char* nom, const QString& texte,
                    QStyle::StandardPixmap icone = QStyle::SP_CustomBase);

// Every letter typed, pasted or dropped into the edit becomes a capital as it comes in.
void majuscules(QLineEdit* edit);

// A caption whose mnemonic gives the focus to its companion control.
QLabel* libelle(const QString& texte, QWidget* compagnon, QWidget* parent);

// Esc, wherever the focus is in the window, its controls included. The caller connects it.
QShortcut* toucheEchap(QWidget* fenetre);
