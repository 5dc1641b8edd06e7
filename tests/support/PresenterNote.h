#pragma once

#include "shared/Presenter.h"

#include <QDate>
#include <QStringList>

// A presenter with nobody in front of it that keeps the messages, for child programs and for tests
// that watch one thing; today is the tests' day.
class PresenterNote : public PresenterMuet {
public:
    using PresenterMuet::PresenterMuet;

    QStringList messages;

    void showMessage(Message, const QString& text) override { messages << text; }
    QDate today() override { return QDate(2026, 12, 16); }
};
