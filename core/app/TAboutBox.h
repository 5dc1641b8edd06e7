#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}

// The about box of the main program: its name and version.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/apropos.htm");

    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

public slots:
    void BitBtnAideClick();

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};
