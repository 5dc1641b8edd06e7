#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDataModuleBramVale;

// The backup options: the idle minutes before the automatic save, the seconds of warning, how
// many numbered saves are kept, the two save names and whether saves are zip archives. "&Oui"
// writes them all and closes; "&Fermer" closes without writing.
class TFormOptSave : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/OptSaveAuto.htm");
    static inline const QString kFiltreZip = QStringLiteral("Fichiers de sauvegarde (*.zip)|*.zip");
    static inline const QString kExtension = QStringLiteral(".zip");

    explicit TFormOptSave(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormOptSave() override;

    // Archive mode ("Zipée") chosen in the window.
    bool zipee() const;

    // A save name in the form of a mode: ".zip" added for an archive (unless it ends so already,
    // in any case), a final ".zip" taken off for a copy. An empty name stays empty.
    static QString nomDuMode(const QString& nom, bool zipee);

public slots:
    void BitBtnOuiClick();
    void BitBtnFermerClick();
    void BitBtnAideClick();
    void BitBtnChoixVolontaireClick();
    void BitBtnChoixAutomatiqueClick();

private:
    void litOptions();
    // The names follow the mode chosen.
    void changeMode(bool zipee);
    // The chooser of the mode for a name; the name kept when cancelled.
    void choisit(QLineEdit* edit, const QString& titre);

    TDataModuleBramVale& data_;
    QLabel* LabelCheminBase_ = nullptr;
    QSpinBox* SpinEditTimerSave_ = nullptr;
    QSpinBox* SpinEditTimerMsg_ = nullptr;
    QSpinBox* SpinEditMaxIncrement_ = nullptr;
    QLineEdit* EditFichiersData_ = nullptr;
    QLineEdit* EditFichiersDataAuto_ = nullptr;
    QPushButton* BitBtnChoixVolontaire_ = nullptr;
    QPushButton* BitBtnChoixAutomatique_ = nullptr;
    QRadioButton* RadioButtonNonZipee_ = nullptr;
    QRadioButton* RadioButtonZipee_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
