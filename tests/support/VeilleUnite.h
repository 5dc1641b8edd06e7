#pragma once

#include "core/store/UnitOfWork.h"
#include "tests/support/RelaisPresenter.h"

#include <QStringList>

#include <functional>

// Notes every box and question that comes while a unit of work is open: the user's answer would
// keep the files locked meanwhile.
class VeilleUnite final : public RelaisPresenter {
public:
    using RelaisPresenter::RelaisPresenter;

    QStringList dansUneUnite;
    // Runs while the user is asked, before the answer: what another program may do meanwhile.
    std::function<void()> pendantQuestion;

    void showMessage(Message kind, const QString& text) override {
        note(text);
        RelaisPresenter::showMessage(kind, text);
    }
    bool ask(Question kind, const QString& text) override {
        note(text);
        if (pendantQuestion) pendantQuestion();
        return RelaisPresenter::ask(kind, text);
    }
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override {
        note(prompt);
        if (pendantQuestion) pendantQuestion();
        return RelaisPresenter::inputText(caption, prompt, initial);
    }

private:
    void note(const QString& texte) {
        if (store::UnitOfWork::active()) dansUneUnite << texte;
    }
};
