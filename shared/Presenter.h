#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>

// Everything the GUI-free code needs from the person in front of the screen: messages,
// questions, input boxes, file and colour choosers, the clipboard and today's date. The programs
// plug in Qt dialogs; tests plug in a scripted presenter.
class Presenter {
public:
    enum class Message { Error, Info };
    // ErrorYesNo: an error that asks whether to go on (Yes/No); AbortIgnore: an error answered by
    // Abandon or Ignorer, true for Ignorer.
    enum class Question { YesNo, YesCancel, WarningYesCancel, ErrorYesNo, AbortIgnore };

    virtual ~Presenter() = default;

    virtual void showMessage(Message kind, const QString& text) = 0;
    // True only for Yes.
    virtual bool ask(Question kind, const QString& text) = 0;
    // Empty when the user cancels.
    virtual std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                             const QString& initial) = 0;
    virtual QString chooseOpenFile(const QString& caption, const QString& filter, const QString& folder) = 0;
    virtual QString chooseSaveFile(const QString& caption, const QString& filter, const QString& folder) = 0;
    // The same chooser without its own question before replacing a file, for a caller that asks
    // that question itself.
    virtual QString chooseSaveFileUnconfirmed(const QString& caption, const QString& filter, const QString& folder) {
        return chooseSaveFile(caption, filter, folder);
    }
    virtual QString chooseFolder(const QString& caption, const QString& folder) = 0;
    // 0x00RRGGBB, empty when cancelled.
    virtual std::optional<quint32> chooseColour(quint32 initial) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual QDate today() = 0;
};

// A presenter with nobody in front of it (tools, child programs, benchmarks): nothing is shown,
// every question gets the same answer (No unless told otherwise), input boxes and choosers are
// cancelled, the clipboard is dropped, today is the system's. A program derives from it for what it
// does otherwise.
class PresenterMuet : public Presenter {
public:
    explicit PresenterMuet(bool reponse = false) : reponse_(reponse) {}

    void showMessage(Message kind, const QString& text) override;
    bool ask(Question kind, const QString& text) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QString chooseOpenFile(const QString& caption, const QString& filter, const QString& folder) override;
    QString chooseSaveFile(const QString& caption, const QString& filter, const QString& folder) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<quint32> chooseColour(quint32 initial) override;
    void setClipboardText(const QString& text) override;
    QDate today() override;

private:
    bool reponse_;
};

// The process-wide presenter. Until a program installs its own, messages go to standard error
// and every question is answered No.
Presenter& presenter();
void setPresenter(Presenter* p);

// A file-chooser filter written "Name|mask|Name|mask" (as the programs' texts give them) in the
// form the choosers take: "Name (mask);;Name (mask)". A text without '|' is returned as is.
QString filtreFichiers(const QString& filtre);

// The five message helpers.
void MessageErreur(const QString& text);
void MessageInfo(const QString& text);
bool DemandeOuiNon(const QString& text);
bool DemandeOuiAnnuler(const QString& text);
bool AvertitOuiAnnuler(const QString& text);
// An error that asks to go on: true for Yes.
bool ErreurOuiNon(const QString& text);
// An error answered by Abandon or Ignorer: true for Ignorer.
bool AbandonIgnorer(const QString& text);
