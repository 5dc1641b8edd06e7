#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFormList;
}

// The list of the counts, in a fixed-pitch memo, with saving to a text file.
class TFormList : public QDialog {
    Q_OBJECT
public:
    explicit TFormList(QWidget* parent = nullptr);
    ~TFormList() override;
    void setLignes(const QStringList& lignes);
    QStringList lignes() const;

public slots:
    void BitBtnSaveClick();

private:
    std::unique_ptr<Ui::TFormList> ui;
};
