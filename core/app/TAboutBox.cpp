/*
 * A modal about box: the version text is filled in from the settings at construction, OK accepts
 * the dialog, and the help button opens the about help page.
 */
#include "core/app/TAboutBox.h"

#include "core/settings/VersionText.h"
#include "core/shell/Aide.h"

#include "ui_TAboutBox.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutBox>()) {
    ui->setupUi(this);
    ui->Version->setText(settings::texteVersion());
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BitBtnAide, &QPushButton::clicked, this, &TAboutBox::BitBtnAideClick);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}
