#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFormAide;
}

// The help text of the counting tool, read from the file "InvAide" of the program folder.
class TFormAide : public QDialog {
    Q_OBJECT
public:
    explicit TFormAide(QWidget* parent = nullptr);
    ~TFormAide() override;
    QString texte() const;

public slots:
    void FormCreate();

private:
    std::unique_ptr<Ui::TFormAide> ui;
};
