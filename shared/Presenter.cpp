#include "shared/Presenter.h"

#include <QStringList>

#include <cstdio>

namespace {

class ConsolePresenter final : public Presenter {
public:
    void showMessage(Message kind, const QString& text) override {
        std::fprintf(stderr, "%s: %s\n", kind == Message::Error ? "Erreur" : "Information",
                     text.toLocal8Bit().constData());
    }
    bool ask(Question, const QString& text) override {
        std::fprintf(stderr, "Question (Non): %s\n", text.toLocal8Bit().constData());
        return false;
    }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<quint32> chooseColour(quint32) override { return std::nullopt; }
    void setClipboardText(const QString&) override {}
    QDate today() override { return QDate::currentDate(); }
};

ConsolePresenter consolePresenter;
Presenter* current = &consolePresenter;

} // namespace

Presenter& presenter() {
    return *current;
}
void setPresenter(Presenter* p) {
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

QString filtreFichiers(const QString& filtre) {
    if (!filtre.contains(QLatin1Char('|'))) return filtre;
    const QStringList parts = filtre.split(QLatin1Char('|'));
    QStringList filtres;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filtres << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')');
    // A name left without its mask keeps every file.
    if (parts.size() % 2) filtres << parts.last() + QStringLiteral(" (*)");
    return filtres.join(QStringLiteral(";;"));
}
