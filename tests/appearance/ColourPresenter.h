#pragma once

#include "tests/support/RelaisPresenter.h"
#include "tests/support/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

// The scripted presenter the colour presenter stands in front of, made before it.
struct AvecPresenterScripte {
    ScriptedPresenter inner;
};

// The scripted presenter with a colour dialog: answers from a queue (nullopt = cancelled),
// or fails to open when told to; an unexpected dialog fails the test.
class ColourPresenter final : public AvecPresenterScripte, public RelaisPresenter {
public:
    ColourPresenter() : RelaisPresenter(inner) {}
    ~ColourPresenter() override {
        EXPECT_TRUE(colours.empty()) << "colour dialogs expected but never opened: " << colours.size();
    }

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
};
