/*
 * Shows the list of counts in a fixed-pitch memo and can save it. setLignes joins the lines into
 * the memo, lignes splits the memo back into lines, and BitBtnSaveClick writes those lines to a
 * text file.
 */
#include "counting/TFormList.h"
#include "ui_TFormList.h"

#include "shared/Cp1252.h"
#include "shared/Presenter.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QSaveFile>

TFormList::TFormList(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFormList>()) {
    ui->setupUi(this);
    // Courier with a typewriter hint and fixed pitch gives every character of the memo and of the
    // two labels the same width.
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    ui->Memo1->setFont(courier);
    ui->LabelCode->setFont(courier);
    ui->LabelQuantite->setFont(courier);
    resize(520, 420);
    connect(ui->BitBtnSave, &QPushButton::clicked, this, &TFormList::BitBtnSaveClick);
    connect(ui->BitBtnFerme, &QPushButton::clicked, this, &QDialog::reject);
}

TFormList::~TFormList() = default;

void TFormList::setLignes(const QStringList& lignes) {
    ui->Memo1->setPlainText(lignes.join(QLatin1Char('\n')));
}

QStringList TFormList::lignes() const {
    const QString t = ui->Memo1->toPlainText();
    // An empty memo gives an empty list rather than one empty line.
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

void TFormList::BitBtnSaveClick() {
    QString nom = presenter().chooseSaveFile(QStringLiteral("Sauvegarde en fichier texte"),
                                             filtreFichiers(QStringLiteral("Fichier texte|*.txt")),
                                             QStringLiteral("InvListe.txt"));
    if (nom.isEmpty()) return;
    // A name without a suffix gets ".txt": "liste" becomes "liste.txt", while "liste.csv" is kept.
    if (QFileInfo(nom).suffix().isEmpty()) nom += QStringLiteral(".txt");
    QByteArray contenu;
    for (const QString& l : lignes())
        contenu += cp1252::encode(l) + "\r\n";
    QSaveFile f(nom);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(contenu) != contenu.size() || !f.commit())
        MessageErreur(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(nom, f.errorString()));
}
