#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TDataModuleBramVale;
class TEditColor;

// The range dialog, "Filtre": a first and a last text (or number), both "..." at first, the open
// end of a range. Yes hands both texts over as typed; the caller reads them as texts or numbers.
class TFormeFiltre : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/FiltreTextChiff.htm");

    explicit TFormeFiltre(TDataModuleBramVale& donnees, QWidget* parent = nullptr);

    // The large title: "Filtre " and the field's caption.
    void setTitre(const QString& titre);
    QString titre() const;

public slots:
    void BitBtnOuiClick();
    void BitBtnAideClick();
    void BitBtnAnnulerClick();

private:
    TDataModuleBramVale& data_;
    QLabel* LabelTitre_ = nullptr;
    TEditColor* EditDe_ = nullptr;
    TEditColor* EditA_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnAnnuler_ = nullptr;
};
