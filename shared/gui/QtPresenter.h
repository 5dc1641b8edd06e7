/*
 * Declares the Qt-backed presenter the programs use. Each override of Presenter maps to a message
 * or input dialog, a file, folder or colour chooser, the clipboard or the system date. The class
 * holds no state and is final, so calls through a Presenter reach these overrides directly.
 */
#pragma once

#include "shared/Presenter.h"

// The programs' presenter: Qt message boxes, input box, file, folder and colour choosers.
class QtPresenter final : public Presenter {
public:
    void showMessage(Message kind, const QString& text) override;
    bool ask(Question kind, const QString& text) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QString chooseOpenFile(const QString& caption, const QString& filter, const QString& folder) override;
    QString chooseSaveFile(const QString& caption, const QString& filter, const QString& folder) override;
    // Differs from chooseSaveFile only in not asking before an existing file is replaced.
    QString chooseSaveFileUnconfirmed(const QString& caption, const QString& filter,
                                      const QString& folder) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<quint32> chooseColour(quint32 initial) override;
    void setClipboardText(const QString& text) override;
    QDate today() override;
};
