#pragma once

#include "tests/support/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

// The scripted presenter with a colour dialog: answers from a queue (nullopt = cancelled),
// or fails to open when told to; an unexpected dialog fails the test.
class ColourPresenter final : public Presenter {
public:
    ColourPresenter() { setPresenter(this); }
    ~ColourPresenter() override {
        setPresenter(&inner);
        EXPECT_TRUE(colours.empty()) << "colour dialogs expected but never opened: " << colours.size();
    }

    ScriptedPresenter inner;
    std::deque<std::optional<quint32>> colours;
    bool dialogFails = false;
    std::vector<quint32> initials; // the colour each dialog opened on

    std::optional<quint32> chooseColour(quint32 initial) override {
        initials.push_back(initial);
        if (dialogFails) throw std::runtime_error("no colour dialog");
        if (colours.empty()) {
            ADD_FAILURE() << "unexpected colour dialog";
            return std::nullopt;
        }
        const auto c = colours.front();
        colours.pop_front();
        return c;
    }

    QStringList errors() const { return inner.texts(QStringLiteral("erreur")); }

    void showMessage(Message kind, const QString& text) override { inner.showMessage(kind, text); }
    bool ask(Question kind, const QString& text) override { return inner.ask(kind, text); }
    std::optional<QString> inputText(const QString& c, const QString& p, const QString& i) override {
        return inner.inputText(c, p, i);
    }
    QString chooseOpenFile(const QString& c, const QString& f, const QString& d) override {
        return inner.chooseOpenFile(c, f, d);
    }
    QString chooseSaveFile(const QString& c, const QString& f, const QString& d) override {
        return inner.chooseSaveFile(c, f, d);
    }
    QString chooseFolder(const QString& c, const QString& d) override { return inner.chooseFolder(c, d); }
    void setClipboardText(const QString& text) override { inner.setClipboardText(text); }
    QDate today() override { return inner.today(); }
};
