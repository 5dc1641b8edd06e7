#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TOuvert_Form;
}

// The splash window shown while the main program starts: borderless, centred on the screen.
class TOuvert_Form : public QWidget {
    Q_OBJECT
public:
    explicit TOuvert_Form(QWidget* parent = nullptr);
    ~TOuvert_Form() override;

    QString texte() const;

private:
    std::unique_ptr<Ui::TOuvert_Form> ui;
};
