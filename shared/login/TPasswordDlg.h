#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TPasswordDlg;
}

// The login dialog of the main program and of the administration tool. It ends with Accepted
// when the name and password match "admin.opt", with Rejected when cancelled, when the name or
// the password is left empty, or at the fourth wrong attempt; wrong attempts before that leave
// it open with what was typed.
class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    // The mode of the administration tool: only the administrator is let in.
    static inline const QString kModeAdministration = QStringLiteral("BrvAdmin");

    // An empty mode is the main program's: any user, or the administrator.
    explicit TPasswordDlg(const QString& programDir, const QString& mode = QString(),
                          QWidget* parent = nullptr);
    ~TPasswordDlg() override;

    // The name that logged in, in upper case; empty until then.
    QString utilisateur() const { return utilisateur_; }
    bool modeAdministration() const { return modeAdministration_; }

public slots:
    void BitBtnAccesClick();

private:
    std::unique_ptr<Ui::TPasswordDlg> ui;
    QString programDir_;
    bool modeAdministration_;
    int tentatives_ = 0;
    QString utilisateur_;
};
