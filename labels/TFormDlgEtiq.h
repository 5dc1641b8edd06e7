#pragma once

#include "core/shell/FenetreFille.h"
#include "core/store/Table.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QAbstractItemView;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDataModuleBramVale;
class TDBColorGrid;
class TDBEditColor;
class TEditColor;
class TMaskEditColor;
namespace binding {
class DataSource;
class DBNavigator;
class TableModel;
} // namespace binding

// What the label dialog and the label list share on screen.
namespace etiquettes::controles {

// The rows chosen in a grid of several selectable rows, in the order the user chose them (the
// labels print in that order). A new view of the grid's table forgets them, as the grid does.
class OrdreSelection : public QObject {
    Q_OBJECT
public:
    explicit OrdreSelection(QAbstractItemView* grille);
    QList<int> lignes() const;

signals:
    // The selection changed, or the grid's rows did (and the selection with them).
    void changee();

private:
    QAbstractItemView* grille_;
    QList<int> ordre_;
};

// A whole number typed in the masked edit, with arrows beside it; the arrows and the Up and Down
// keys step it within [min, max]. The edit takes digits only, so what is out of range shows as
// typed and is refused when used. Returns the widget holding both.
QWidget* avecFleches(TMaskEditColor* edit, int min, int max);
// The number the edit holds; nullopt when it holds none.
std::optional<int> nombreSaisi(const QLineEdit* edit);

// The grid of the rows to print: "DBColorGrid1", several rows selectable, nothing editable, the
// first two columns at these widths.
TDBColorGrid* grilleChoix(QWidget* parent, binding::TableModel* modele, int largeur0, int largeur1,
                          QSize minimum);

// The edit of the label the print starts on, across the sheet or down it, at 1.
TMaskEditColor* editDepart(QWidget* parent, Qt::Orientation sens);

// The progress of a print, "ProgressBar1": it keeps its place in the window while hidden.
QProgressBar* barreProgression(QWidget* parent);

// The progress bar shown, and the print button hidden when there is one, for the length of a run,
// whatever way it ends.
class PendantImpression {
public:
    PendantImpression(QPushButton* bouton, QProgressBar* barre, int maximum);
    ~PendantImpression();
    PendantImpression(const PendantImpression&) = delete;
    PendantImpression& operator=(const PendantImpression&) = delete;

private:
    QPushButton* bouton_;
    QProgressBar* barre_;
};

} // namespace etiquettes::controles

// The label dialog: prints labels at once for the current article or for the articles chosen
// in its grid, or puts them into the waiting list. It works on the shared article and
// recommendation handles; the recommendation it shows is the one printed.
class TFormDlgEtiq : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/etiq.htm");

    explicit TFormDlgEtiq(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormDlgEtiq() override;

    // The dialog open now, if any (the label list gives "&Voir liste" back to it).
    static TFormDlgEtiq* ouverte();
    // The label list window opened or closed: "&Voir liste" follows.
    void listeOuverte(bool ouverte);

    // The codes the next print or insertion concerns: the selected rows in the order chosen, or
    // the current article when none is selected.
    QStringList codesChoisis() const;

public slots:
    void BitBtnImprimeClick();
    void BitBtnListeClick();
    void BitBtnListClick();
    void BitBtnOptionsClick();
    void BitBtnAideClick();
    void BitBtnAnnulerClick();
    void EditColor1Change(const QString& texte);

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormCreate();
    void creeControles();
    void ModifAdmin();
    // A scanned or typed code confirmed with Enter: that article, else the nearest one.
    void EditColor1Valide();
    void DBEditColorRecommandationKeyDown(int touche);
    // The bookmarks of the rows chosen (or of the current article), in the order chosen.
    QList<store::Table::Bookmark> articlesChoisis() const;
    QString codeCourant() const;

    TDataModuleBramVale& data_;
    bool ferme_ = false;

    binding::DataSource* DataSourceArticle_ = nullptr;
    binding::DataSource* DataSourceRecom_ = nullptr;
    binding::TableModel* ModeleArticles_ = nullptr;
    etiquettes::controles::OrdreSelection* selection_ = nullptr;

    TDBColorGrid* DBColorGrid1_ = nullptr;
    binding::DBNavigator* DBNavigatorArticle_ = nullptr;
    TEditColor* EditColor1_ = nullptr;
    TMaskEditColor* MaskEditColorQteEtiq_ = nullptr;
    TMaskEditColor* MaskEditColorEtiqHoriz_ = nullptr;
    TMaskEditColor* MaskEditColorEtiqVert_ = nullptr;
    TDBEditColor* DBEditColorRecommandation_ = nullptr;
    binding::DBNavigator* DBNavigatorChoixRecom_ = nullptr;
    QProgressBar* ProgressBar1_ = nullptr;
    QPushButton* BitBtnImprime_ = nullptr;
    QPushButton* BitBtnListe_ = nullptr;
    QPushButton* BitBtnList_ = nullptr;
    QPushButton* BitBtnOptions_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnAnnuler_ = nullptr;
};
