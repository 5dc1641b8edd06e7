#pragma once

#include <QColor>
#include <QDialog>

#include <memory>
#include <optional>

class TDataModuleBramVale;
class TDBColorGrid;
namespace Ui {
class TFormApparence;
}

// The appearance dialog: focus colour, grid line colour, gradient of the frame's background,
// zoom, maximised start and menu style.
class TFormApparence : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/apparence.htm");

    // With a data module the sample grid shows the article designations; without one, a
    // fixed sample.
    explicit TFormApparence(TDataModuleBramVale* module = nullptr, QWidget* parent = nullptr);
    ~TFormApparence() override;

    QColor degradeHaut() const { return haut_; }
    QColor degradeBas() const { return bas_; }

signals:
    // "F1 Aide" or F1: the help page to open.
    void aideDemandee(const QString& page);

public slots:
    void BitBtnOuiClick();
    void BitBtnAnnulerClick();
    void BitBtnAideClick();
    void BitBtnCouleursClick();
    void BitBtnCouleursGrilleClick();
    void BitBtnHautClick();
    void BitBtnBasClick();
    void TrackBarZoomChange(int value);
    // Esc, the close box and "Annuler": the colours of the opening come back.
    void reject() override;

private:
    void FormCreate(TDataModuleBramVale* module);
    void peintPanelCouleur();
    void peintDegrade();
    std::optional<QColor> choisitDegrade(const QColor& initial);

    std::unique_ptr<Ui::TFormApparence> ui;
    QColor focusOuverture_, grilleOuverture_;
    QColor haut_, bas_;
    bool ferme_ = false;
};
