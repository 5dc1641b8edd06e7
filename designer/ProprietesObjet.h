#pragma once

#include "core/report/Modele.h"
#include "designer/DocumentConcepteur.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TComboBoxColor;
class TEditColor;

namespace concepteur {

// Every property of the selected objects: place and size, text, font, alignment, wrap, stretch,
// borders, line, background, frame corners, picture and barcode. Each edit is one step of the
// document; with several objects selected, the property edited goes to each of them, still one
// step. The text is written into the document once the typing pauses, the field is left, or
// anything else is about to change the template (termineSaisie).
class ProprietesObjet : public QWidget {
    Q_OBJECT
public:
    // dossierDonnees: where picture files are chosen first.
    ProprietesObjet(DocumentConcepteur& document, const QString& dossierDonnees, QWidget* parent = nullptr);
    ~ProprietesObjet() override;

    // Reads the selected objects again from the document.
    void actualise();
    // Writes the text being typed into the document, now.
    void termineSaisie();
    // Inserts an expression at the cursor of the text, as one step. False after a message when
    // no object with a text is selected.
    bool insereTexte(const QString& expression);
    // Adds "|format" to the expression under the cursor of the text (an empty format takes it
    // off), as one step. False after a message when the cursor is in no expression.
    bool appliqueFormat(const QString& format);

    QPlainTextEdit* editTexte() const { return EditTexte_; }

    // Where the expression around a position of a line starts and ends (the brackets
    // included); {-1, -1} when the position is in plain text.
    static std::pair<int, int> expressionEn(const QString& ligne, int position);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    // The objects the properties panel edits: the valid ones of the selection.
    std::vector<RefObjet> cibles() const;
    // Changes every target by f, as one step; nothing when f changes none.
    void applique(const QString& libelle, const std::function<void(report::Objet&)>& f);
    void texteModifie();
    void choisitCouleur(const QString& quoi, const std::function<QColor(const report::Objet&)>& lit,
                        const std::function<void(report::Objet&, const QColor&)>& ecrit);
    void choisitFichier();
    void montreCouleur(QPushButton* b, const QColor& c);

    DocumentConcepteur& doc_;
    QString dossierDonnees_;
    bool chargement_ = false;
    // The text typed waits for this object.
    RefObjet saisie_;
    // The object as it was when the typing began: the text goes to it only if it still is.
    report::Objet objetSaisi_;
    bool saisieEnCours_ = false;
    QTimer* pause_ = nullptr;

    QLabel* LabelObjet_ = nullptr;
    QGroupBox* GroupBoxPlace_ = nullptr;
    TEditColor* EditNom_ = nullptr;
    QDoubleSpinBox* SpinX_ = nullptr;
    QDoubleSpinBox* SpinY_ = nullptr;
    QDoubleSpinBox* SpinLargeur_ = nullptr;
    QDoubleSpinBox* SpinHauteur_ = nullptr;

    QGroupBox* GroupBoxTexte_ = nullptr;
    QPlainTextEdit* EditTexte_ = nullptr;
    TComboBoxColor* ComboFormat_ = nullptr;

    QGroupBox* GroupBoxPolice_ = nullptr;
    TComboBoxColor* ComboPolice_ = nullptr;
    QDoubleSpinBox* SpinTaillePolice_ = nullptr;
    QCheckBox* CheckGras_ = nullptr;
    QCheckBox* CheckItalique_ = nullptr;
    QCheckBox* CheckSouligne_ = nullptr;
    QPushButton* BoutonCouleurPolice_ = nullptr;

    QGroupBox* GroupBoxDisposition_ = nullptr;
    TComboBoxColor* ComboAlignement_ = nullptr;
    TComboBoxColor* ComboVertical_ = nullptr;
    QCheckBox* CheckRetour_ = nullptr;
    QCheckBox* CheckEtire_ = nullptr;

    QGroupBox* GroupBoxTrait_ = nullptr;
    QCheckBox* CheckBordureGauche_ = nullptr;
    QCheckBox* CheckBordureHaut_ = nullptr;
    QCheckBox* CheckBordureDroite_ = nullptr;
    QCheckBox* CheckBordureBas_ = nullptr;
    QWidget* Bordures_ = nullptr;
    QDoubleSpinBox* SpinEpaisseur_ = nullptr;
    QPushButton* BoutonCouleurTrait_ = nullptr;
    QPushButton* BoutonFond_ = nullptr;
    QPushButton* BoutonSansFond_ = nullptr;
    QWidget* Fond_ = nullptr;
    QDoubleSpinBox* SpinRayon_ = nullptr;

    QGroupBox* GroupBoxImage_ = nullptr;
    TEditColor* EditFichier_ = nullptr;
    QPushButton* BoutonFichier_ = nullptr;
    QCheckBox* CheckProportions_ = nullptr;

    QGroupBox* GroupBoxCodeBarre_ = nullptr;
    QCheckBox* CheckLisible_ = nullptr;
};

} // namespace concepteur
