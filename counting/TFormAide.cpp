/*
 * Shows the counting tool's help. At creation it reads "InvAide" from the program folder, decodes
 * it as cp1252 and puts it into the memo. If the file cannot be opened, it reports the path and
 * the error, and the memo keeps the text it was built with.
 */
#include "counting/TFormAide.h"
#include "ui_TFormAide.h"

#include "shared/Cp1252.h"
#include "shared/Presenter.h"
#include "shared/settings/ProgramFolder.h"

#include <QDir>
#include <QFile>

TFormAide::TFormAide(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormAide>()) {
    ui->setupUi(this);
    resize(640, 480);
    connect(ui->BitBtnFerme, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TFormAide::~TFormAide() = default;

QString TFormAide::texte() const {
    return ui->Memo1->toPlainText();
}

void TFormAide::FormCreate() {
    QFile f(QDir(settings::programDir()).filePath(QStringLiteral("InvAide")));
    if (!f.open(QIODevice::ReadOnly)) {
        MessageErreur(QStringLiteral("Impossible d'ouvrir le fichier %1 : %2")
                          .arg(QDir::toNativeSeparators(f.fileName()), f.errorString()));
        return; // the memo keeps its built-in text
    }
    QString t = cp1252::decode(f.readAll());
    // Windows line ends are reduced to single ones before the text goes into the memo.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ui->Memo1->setPlainText(t);
}
