#pragma once

#include "shared/Presenter.h"

#include <QStringList>

#include <deque>
#include <vector>

// A presenter for tests: records every message and question, answers questions from a queue
// and fails the running test on a question it was not told to expect. Installs itself as the
// process presenter for its lifetime.
class ScriptedPresenter final : public Presenter {
public:
    struct Shown {
        QString kind; // "erreur", "info", "ouinon", "ouiannuler", "avertit", "erreurouinon", "abandonignorer", "saisie"
        QString text;
        bool operator==(const Shown&) const = default;
    };

    ScriptedPresenter();
    ~ScriptedPresenter() override;

    void expectQuestion(bool answer) { answers.push_back(answer); }
    void expectInput(std::optional<QString> answer) { inputs.push_back(std::move(answer)); }

    std::vector<Shown> shown;
    std::deque<bool> answers;
    std::deque<std::optional<QString>> inputs;
    QStringList files; // answers of the file and folder choosers, in order
    QString clipboard;
    QDate fixedToday{2026, 12, 16};

    QStringList texts() const;
    // The texts of the messages of one kind, in order.
    QStringList texts(const QString& kind) const;

    void showMessage(Message kind, const QString& text) override;
    bool ask(Question kind, const QString& text) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return nextFile(); }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return nextFile(); }
    QString chooseFolder(const QString&, const QString&) override { return nextFile(); }
    std::optional<quint32> chooseColour(quint32) override { return std::nullopt; }
    void setClipboardText(const QString& text) override { clipboard = text; }
    QDate today() override { return fixedToday; }

private:
    QString nextFile();
};
