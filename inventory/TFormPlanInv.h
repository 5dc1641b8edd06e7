#pragma once

#include "core/shell/FenetreFille.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class DossierInventaire;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class TDataModuleBramVale;
class TDBColorGrid;
class TMaskEditColor;
namespace binding {
class TableModel;
}

// The counting plan of the inventory: the locations of TableInvLieu are sent, group by group, to
// plan files "????lieu.inv" of the inventory folder, which the counting tool opens.
class TFormPlanInv : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/PlanCompt.htm");
    // The name field when nothing is typed: four blanks, then the fixed part.
    static inline const QString kNomVide = QStringLiteral("    lieu.inv");
    // The choices of the state filter, in order.
    enum Filtre { FiltrePasFait, FiltreEnCours, FiltreFait, FiltreTout, FiltreErreur };

    explicit TFormPlanInv(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormPlanInv() override;

    // The inventory folder, as the folder list shows it; moving to another one (not a folder: the
    // list stays where it is).
    QString dossier() const;
    void setDossier(const QString& dossier);
    // The planned list, as it is written to the plan file.
    const QStringList& lieuxPrevus() const { return lieux_; }
    // The planned list differs from what was last saved.
    bool modifie() const { return modifie_; }

    // Who shows a folder in the desktop's file manager (tests record it instead).
    using OuvreurDossier = std::function<bool(const QUrl&)>;
    static void setOuvreurDossier(OuvreurDossier ouvreur);

public slots:
    void BitBtnCopyClick();
    void BitBtnEffaceClick();
    void BitBtnNewClick();
    void BitBtnValiderClick();
    void BitBtnOuvExplorateurClick();
    void BitBtnAideClick();
    void BitBtnFermeClick();
    void FileListBox1DblClick();
    void TextListBoxLieuxDblClick();
    void RadioGroupFiltreClick(int choix);
    void SecretPanel1Click();

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormCreate();
    void creeControles();
    void ModifAdmin();
    // The file list of the folder, with its mask.
    void rafraichitFichiers();
    void afficheLieux();
    // The name typed, blanks included; empty after the refusal message when it cannot name a file.
    QString nomVerifie();
    QString cheminPlan(const QString& nom) const;
    void remetNom();
    // Writes the planned list to the plan file. False after its message when it stopped.
    bool enregistre();
    // Marks locations of TableInvLieu as one unit of work; false, and the table as its file holds
    // it, when they did not all land.
    bool marqueLieux(const std::function<bool()>& marques);
    void avanceInstructions();

    TDataModuleBramVale& data_;
    QStringList lieux_;
    bool modifie_ = false;
    bool ecrasementAccepte_ = false;
    bool ferme_ = false;
    int filtre_ = FiltrePasFait;

    binding::TableModel* ModeleLieux_ = nullptr;

    DossierInventaire* dossiers_ = nullptr;
    QListWidget* FileListBox1_ = nullptr;
    TMaskEditColor* MaskEdit1_ = nullptr;
    QPushButton* BitBtnOuvExplorateur_ = nullptr;
    TDBColorGrid* DBColorGridLieu_ = nullptr;
    QPushButton* BitBtnCopy_ = nullptr;
    QPushButton* BitBtnEfface_ = nullptr;
    QListWidget* TextListBoxLieux_ = nullptr;
    QGroupBox* RadioGroupFiltre_ = nullptr;
    QButtonGroup* BoutonsFiltre_ = nullptr;
    QFrame* SecretPanel1_ = nullptr;
    QLabel* LabelInstructions_ = nullptr;
    QTimer* TimerInstructions_ = nullptr;
    QPushButton* BitBtnNew_ = nullptr;
    QPushButton* BitBtnValider_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFerme_ = nullptr;
};
