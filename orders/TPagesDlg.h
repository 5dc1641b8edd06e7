#pragma once

#include "core/binding/DBNavigator.h"
#include "core/settings/RecordFiles.h"
#include "core/shell/FenetreFille.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class TDataModuleBramVale;
class TDBColorGrid;
class TEditColor;
class TMemoEditColor;
namespace binding {
class CellDelegate;
class DataSource;
class InsertRowModel;
} // namespace binding

// The letterhead of orders and invoices: the company block, the person placing the orders, the
// free texts printed before and after the order lines, whether prices are printed, the list of
// order types and the logo. Nothing is saved but by "Oui", which writes the record, the two
// texts and the logo path together; the order types alone are written as they are typed.
class TPagesDlg : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/OptCivLogo.htm");
    // The pictures the logo chooser offers; the content of the file decides, not its name.
    static inline const QString kFiltreLogo =
        QStringLiteral("Images JPEG ou BMP|*.jpg;*.jpeg;*.bmp|JPEG|*.jpg;*.jpeg|Bitmaps|*.bmp");

    explicit TPagesDlg(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TPagesDlg() override;

    // The logo path "Oui" would save.
    const QString& cheminLogo() const { return cheminLogo_; }
    // The logo as the page shows it (null when there is none).
    const QImage& logo() const { return logo_; }

public slots:
    void BitBtnOuiClick();
    void BitBtnFermerClick();
    void BitBtnAideClick();
    void BitBtnLogoClick();
    void BitBtnSupprimerClick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* creePageCivilite();
    QWidget* creePageEmetteur();
    QWidget* creePageTextes();
    QWidget* creePageTypes();
    QWidget* creePageLogo();
    TEditColor* creeEdit(QWidget* parent, const char* nom, const QString& indice);

    // Fills the pages from the files, creating those that are missing.
    void FormCreate();
    // A free text of the data folder into its memo; a missing file is created empty.
    void chargeTexte(const char* fichier, TMemoEditColor* memo);
    void afficheRecord(const settings::OptCmd& r);
    settings::OptCmd recordSaisi() const;
    // The logo of the option file on the page; false with the reason when it cannot be shown.
    bool montreLogo(const QString& chemin, QString* erreur);
    void effaceLogo();
    // The order type being typed is posted once its cell is left.
    void valideTypeSaisi();

    TDataModuleBramVale& data_;
    QString cheminLogo_;
    QImage logo_;

    QTabWidget* PageControl_ = nullptr;
    TEditColor* EditSociete_ = nullptr;
    TEditColor* EditAdresse1_ = nullptr;
    TEditColor* EditAdresse2_ = nullptr;
    TEditColor* EditCodeVille_ = nullptr;
    TEditColor* EditPays_ = nullptr;
    TEditColor* EditTel_ = nullptr;
    TEditColor* EditFax_ = nullptr;
    TEditColor* EditInfo1_ = nullptr;
    TEditColor* EditInfo2_ = nullptr;
    TEditColor* EditInfo3_ = nullptr;
    TEditColor* EditInfo4_ = nullptr;
    QCheckBox* CheckBoxSociete_ = nullptr;
    TEditColor* EditAffaireSuivie_ = nullptr;
    TEditColor* EditEmetTel_ = nullptr;
    TEditColor* EditEmetFax_ = nullptr;
    QCheckBox* CheckBoxEmetteur_ = nullptr;
    TMemoEditColor* MemoEntete_ = nullptr;
    QCheckBox* CheckBoxEntete_ = nullptr;
    TMemoEditColor* MemoFin_ = nullptr;
    QCheckBox* CheckBoxFin_ = nullptr;
    QCheckBox* CheckBoxPrix_ = nullptr;
    binding::DataSource* DataSourceCmdType_ = nullptr;
    binding::InsertRowModel* modeleTypes_ = nullptr;
    binding::CellDelegate* delegueTypes_ = nullptr;
    TDBColorGrid* DBGridCmdType_ = nullptr;
    binding::DBNavigator* DBNavigatorCmdType_ = nullptr;
    QFrame* PanelLogo_ = nullptr;
    QLabel* ImageLogo_ = nullptr;
    QLabel* LabelCheminLogo_ = nullptr;
    QPushButton* BitBtnLogo_ = nullptr;
    QPushButton* BitBtnSupprimer_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnOui_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
