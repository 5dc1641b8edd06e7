/*
 * Builds the borderless splash window from its designer form, puts the program's version under the
 * title and centres the window on the primary screen's free area; texte() hands back the title
 * shown.
 */
#include "core/app/TOuvert_Form.h"

#include "ui_TOuvert_Form.h"

#include <QGuiApplication>
#include <QScreen>

TOuvert_Form::TOuvert_Form(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TOuvert_Form>()) {
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    // The file version alone: "BRAMVALE 5.2.0".
    ui->LabelTitre->setText(QStringLiteral("\nGESTION D'UN STOCK-OUTIL\navec\nBRAMVALE ") +
                            QStringLiteral(BRAMVALE_VERSION));
    // With no primary screen the window keeps the position its form gives it.
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        QRect r = geometry();
        r.moveCenter(ecran->availableGeometry().center());
        setGeometry(r);
    }
}

TOuvert_Form::~TOuvert_Form() = default;

QString TOuvert_Form::texte() const {
    return ui->LabelTitre->text();
}
