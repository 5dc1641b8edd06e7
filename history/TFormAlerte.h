#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// The strong confirmation window: a warning that names what is about to happen, answered by
// "&Oui" or "Annuler" (the default, also Esc and the close box). Used before operations that
// cannot be undone: recalculating every article, emptying the history, restoring a backup.
class TFormAlerte : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/Alerte.htm");

    explicit TFormAlerte(const QStringList& lignes, QWidget* parent = nullptr);
    ~TFormAlerte() override;

    // Shows the window modal with these lines; true only for "&Oui".
    static bool demande(const QStringList& lignes, QWidget* parent = nullptr);

    // For tests: when set, demande() builds and shows the window as usual but, instead of running
    // its modal loop, hands it to this function, which reads it and presses a button (or none,
    // which answers "Annuler"). The answer is then read from the window as after a real click.
    static inline std::function<void(TFormAlerte&)> reponseTest;

    bool oui() const { return oui_; }
    QStringList lignes() const;

public slots:
    void BitBtnOuiClick();
    void BitBtnAnnulerClick();

private:
    QPlainTextEdit* MemoTexte_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnAnnuler_ = nullptr;
    bool oui_ = false;
};
