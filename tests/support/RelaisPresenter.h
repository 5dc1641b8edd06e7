#pragma once

#include "tests/support/ScriptedPresenter.h"

// Stands in front of the scripted presenter for its lifetime: every call goes on to it, so that a
// test overrides only the calls it watches. The scripted presenter is the process presenter again
// afterwards.
class RelaisPresenter : public Presenter {
public:
    explicit RelaisPresenter(ScriptedPresenter& suivant) : suivant_(suivant) { setPresenter(this); }
    ~RelaisPresenter() override { setPresenter(&suivant_); }
    RelaisPresenter(const RelaisPresenter&) = delete;
    RelaisPresenter& operator=(const RelaisPresenter&) = delete;

    void showMessage(Message kind, const QString& text) override { suivant_.showMessage(kind, text); }
    bool ask(Question kind, const QString& text) override { return suivant_.ask(kind, text); }
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override {
        return suivant_.inputText(caption, prompt, initial);
    }
    QString chooseOpenFile(const QString& c, const QString& f, const QString& d) override {
        return suivant_.chooseOpenFile(c, f, d);
    }
    QString chooseSaveFile(const QString& c, const QString& f, const QString& d) override {
        return suivant_.chooseSaveFile(c, f, d);
    }
    QString chooseFolder(const QString& c, const QString& d) override { return suivant_.chooseFolder(c, d); }
    std::optional<quint32> chooseColour(quint32 initial) override { return suivant_.chooseColour(initial); }
    void setClipboardText(const QString& text) override { suivant_.setClipboardText(text); }
    QDate today() override { return suivant_.today(); }

private:
    ScriptedPresenter& suivant_;
};
