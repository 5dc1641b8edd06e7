/*
 * Records what the code under test shows, and answers its questions and input boxes from queues
 * the test fills beforehand. Any question or box that arrives unscripted fails the running test.
 * Construction installs the object as the process presenter, and destruction removes it.
 * Destruction then checks that every queued yes/no answer was used.
 */
#include "tests/support/ScriptedPresenter.h"

#include <gtest/gtest.h>

ScriptedPresenter::ScriptedPresenter() {
    setPresenter(this);
}
ScriptedPresenter::~ScriptedPresenter() {
    setPresenter(nullptr);
    EXPECT_TRUE(answers.empty()) << "questions expected but never asked: " << answers.size();
}

QStringList ScriptedPresenter::texts() const {
    QStringList out;
    for (const auto& s : shown)
        out << s.text;
    return out;
}

QStringList ScriptedPresenter::texts(const QString& kind) const {
    QStringList out;
    for (const auto& s : shown)
        if (s.kind == kind) out << s.text;
    return out;
}

void ScriptedPresenter::showMessage(Message kind, const QString& text) {
    shown.push_back({kind == Message::Error ? QStringLiteral("erreur") : QStringLiteral("info"), text});
}

bool ScriptedPresenter::ask(Question kind, const QString& text) {
    // Indexed by the enumerator's value, so this order must follow the order of Question's
    // enumerators.
    static const char* names[] = {"ouinon", "ouiannuler", "avertit", "erreurouinon", "abandonignorer"};
    shown.push_back({QString::fromLatin1(names[static_cast<int>(kind)]), text});
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<QString> ScriptedPresenter::inputText(const QString&, const QString& prompt, const QString&) {
    shown.push_back({QStringLiteral("saisie"), prompt});
    if (inputs.empty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return std::nullopt;
    }
    // An empty optional in the queue scripts a cancelled box; it is popped like any other answer.
    const bool cancelled = !inputs.front().has_value();
    const QString text = inputs.front().value_or(QString());
    inputs.pop_front();
    if (cancelled) return std::nullopt;
    return text;
}

QString ScriptedPresenter::nextFile() {
    // With no answer left, the chooser returns an empty path.
    if (files.isEmpty()) return {};
    return files.takeFirst();
}
