#pragma once

#include "core/shell/FenetreFille.h"
#include "core/store/Table.h"

#include <QList>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class TDataModuleBramVale;
class TDBColorGrid;
class TMaskEditColor;
namespace binding {
class DataSource;
class DBNavigator;
class TableModel;
} // namespace binding
namespace etiquettes::controles {
class OrdreSelection;
}

// The waiting list of labels (TableListEtiq): it counts the labels and sheets that the chosen
// entries need, prints them in the order chosen and deletes what was printed.
class TFormListEtiq : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/ListeEtiq.htm");

    explicit TFormListEtiq(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormListEtiq() override;

public slots:
    void BitBtnImprimeClick();
    void BitBtnSupClick();
    void BitBtnAideClick();
    void BitBtnFermerClick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void creeControles();
    void ModifAdmin();
    // The counts of the chosen entries and whether they may be printed.
    void Compte();
    // Nothing chosen: no count, nothing to print.
    void Efface();
    // "Effaçer" is there while the list holds an entry.
    void majEffacer();
    // Deletes these entries, all or none. False after a message when none was.
    bool supprime(const QList<store::Table::Bookmark>& entrees);
    QList<store::Table::Bookmark> signets(const QList<int>& lignes) const;

    TDataModuleBramVale& data_;
    bool ferme_ = false;

    binding::DataSource* DataSourceListe_ = nullptr;
    binding::TableModel* ModeleListe_ = nullptr;
    etiquettes::controles::OrdreSelection* selection_ = nullptr;

    TDBColorGrid* DBColorGrid1_ = nullptr;
    binding::DBNavigator* DBNavigator1_ = nullptr;
    TMaskEditColor* MaskEditColorEtiqHoriz_ = nullptr;
    TMaskEditColor* MaskEditColorEtiqVert_ = nullptr;
    QLabel* LabelNbrEtiq_ = nullptr;
    QLabel* LabelNbrFeuille_ = nullptr;
    QProgressBar* ProgressBar1_ = nullptr;
    QPushButton* BitBtnImprime_ = nullptr;
    QPushButton* BitBtnSup_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
