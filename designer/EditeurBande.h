#pragma once

#include "core/report/Modele.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class TComboBoxColor;
class TEditColor;

namespace concepteur {

class DocumentConcepteur;

// The kinds of band in the order the designer offers them, and their names on screen.
const std::vector<report::TypeBande>& typesBande();
QString libelleBande(report::TypeBande t);
// "3. En-tête de page": a band of the template by its place (0-based index), as lists show it.
QString libelleBande(const report::Modele& m, int bande);

// The current band (height, binding, group condition, options) and the page (size, orientation,
// margins, title). Each edit is one step of the document; the fields follow the model.
class EditeurBande : public QWidget {
    Q_OBJECT
public:
    // liaisons: the binding names the data band may walk.
    EditeurBande(DocumentConcepteur& document, const QStringList& liaisons, QWidget* parent = nullptr);
    ~EditeurBande() override;

    // Reads the band and the page again from the document.
    void actualise();

private:
    // The current band as it should become after f, as one step; nothing when it is unchanged.
    template <class F> void changeBande(F&& f);
    template <class F> void changePage(F&& f);
    void choisitBande(int index);

    DocumentConcepteur& doc_;
    QStringList liaisons_;
    bool chargement_ = false;

    QGroupBox* GroupBoxBande_ = nullptr;
    TComboBoxColor* ComboBande_ = nullptr;
    TEditColor* EditTypeBande_ = nullptr;
    QDoubleSpinBox* SpinHauteurBande_ = nullptr;
    TComboBoxColor* ComboLiaison_ = nullptr;
    TEditColor* EditCondition_ = nullptr;
    QCheckBox* CheckNouvellePage_ = nullptr;
    QCheckBox* CheckSurPremierePage_ = nullptr;
    QCheckBox* CheckEtireBande_ = nullptr;

    QGroupBox* GroupBoxPage_ = nullptr;
    TEditColor* EditTitre_ = nullptr;
    TComboBoxColor* ComboTaillePage_ = nullptr;
    TComboBoxColor* ComboOrientation_ = nullptr;
    QDoubleSpinBox* SpinMargeGauche_ = nullptr;
    QDoubleSpinBox* SpinMargeHaut_ = nullptr;
    QDoubleSpinBox* SpinMargeDroite_ = nullptr;
    QDoubleSpinBox* SpinMargeBas_ = nullptr;
};

} // namespace concepteur
