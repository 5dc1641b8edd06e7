/*
 * Keeps the process-wide presenter through which the message and question helpers below reach the
 * user. Until a program installs its own, a console fallback writes each message and question to
 * standard error and answers questions the way the silent presenter does. PresenterMuet supplies
 * those silent answers: nothing is shown, input boxes and choosers come back cancelled, and today
 * comes from the system clock. setPresenter swaps the single pointer. filtreFichiers rewrites
 * pipe-separated filter texts into the double-semicolon form.
 */
#include "shared/Presenter.h"

#include <QStringList>

#include <cstdio>

namespace {

// Until a program installs its own: the boxes and questions go to the error output.
class ConsolePresenter final : public PresenterMuet {
public:
    // The kind only picks the label printed before the text. The text is converted to the local
    // 8-bit encoding before it is printed.
    void showMessage(Message kind, const QString& text) override {
        std::fprintf(stderr, "%s: %s\n", kind == Message::Error ? "Erreur" : "Information",
                     text.toLocal8Bit().constData());
    }
    bool ask(Question kind, const QString& text) override {
        std::fprintf(stderr, "Question (Non): %s\n", text.toLocal8Bit().constData());
        // The question is printed first, then answered by the base class with the reponse_ given
        // at construction. The console presenter is default-constructed, so it answers false.
        return PresenterMuet::ask(kind, text);
    }
};

// A static object, so current points at a live presenter from the start and setPresenter always
// has something to fall back to.
ConsolePresenter consolePresenter;
Presenter* current = &consolePresenter;

} // namespace

void PresenterMuet::showMessage(Message, const QString&) {}
bool PresenterMuet::ask(Question, const QString&) {
    // Every kind of question gets the same stored answer, whatever its text.
    return reponse_;
}
std::optional<QString> PresenterMuet::inputText(const QString&, const QString&, const QString&) {
    return std::nullopt;
}
QString PresenterMuet::chooseOpenFile(const QString&, const QString&, const QString&) {
    return {};
}
QString PresenterMuet::chooseSaveFile(const QString&, const QString&, const QString&) {
    return {};
}
QString PresenterMuet::chooseFolder(const QString&, const QString&) {
    return {};
}
std::optional<quint32> PresenterMuet::chooseColour(quint32) {
    return std::nullopt;
}
void PresenterMuet::setClipboardText(const QString&) {}
QDate PresenterMuet::today() {
    return QDate::currentDate();
}

Presenter& presenter() {
    return *current;
}
void setPresenter(Presenter* p) {
    // A null pointer brings back the console presenter rather than leaving current empty. Any
    // other pointer is stored as is and never deleted here, so the caller keeps it alive while it
    // is installed.
    current = p ? p : &consolePresenter;
}

void MessageErreur(const QString& text) {
    presenter().showMessage(Presenter::Message::Error, text);
}
void MessageInfo(const QString& text) {
    presenter().showMessage(Presenter::Message::Info, text);
}
bool DemandeOuiNon(const QString& text) {
    return presenter().ask(Presenter::Question::YesNo, text);
}
bool DemandeOuiAnnuler(const QString& text) {
    return presenter().ask(Presenter::Question::YesCancel, text);
}
bool AvertitOuiAnnuler(const QString& text) {
    return presenter().ask(Presenter::Question::WarningYesCancel, text);
}
bool ErreurOuiNon(const QString& text) {
    return presenter().ask(Presenter::Question::ErrorYesNo, text);
}
bool AbandonIgnorer(const QString& text) {
    return presenter().ask(Presenter::Question::AbortIgnore, text);
}

QString filtreFichiers(const QString& filtre) {
    // A text with no pipe is taken as already being in chooser form.
    if (!filtre.contains(QLatin1Char('|'))) return filtre;
    const QStringList parts = filtre.split(QLatin1Char('|'));
    QStringList filtres;
    // Parts are taken two by two. For example, "Texte|*.txt;*.csv|Tout|*" gives "Texte (*.txt
    // *.csv);;Tout (*)", with the semicolons inside a mask turned into spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filtres << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')');
    // A name left without its mask keeps every file.
    if (parts.size() % 2) filtres << parts.last() + QStringLiteral(" (*)");
    return filtres.join(QStringLiteral(";;"));
}
