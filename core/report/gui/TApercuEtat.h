#pragma once

#include "core/report/PageModele.h"

#include <QAbstractScrollArea>
#include <QRectF>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace report {

// The sheets of a built report one under the other on a grey background, at a zoom; paints only
// the sheets in view.
class FeuillesApercu : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Ajustement { Aucun, PageEntiere, LargeurPage };

    explicit FeuillesApercu(QWidget* parent = nullptr);

    void setPages(const PagesEtat* pages);
    // Percent of the real size.
    double zoom() const { return zoom_; }
    void setZoom(double pourcent);
    void ajuste(Ajustement a);
    Ajustement ajustement() const { return ajustement_; }
    // The sheet of a page on screen, in pixels.
    QSize tailleFeuille(int page) const;

    // 0-based; the page at the top of the view, or the one last gone to.
    int pageCourante() const { return pageCourante_; }
    void allerPage(int page);
    // A rectangle of a page (mm) drawn highlighted and brought into view; an empty one clears it.
    void surligne(int page, const QRectF& rect);
    int pageSurlignee() const { return pageSurlignee_; }
    QRectF rectSurligne() const { return surligne_; }

    static constexpr double kZoomMin = 10;
    static constexpr double kZoomMax = 500;

signals:
    void pageCouranteChanged(int page);
    void zoomChanged(double pourcent);
    // PageUp, PageDown, Home, End go to the window.
    void touchePage(int touche);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double pixelsParMm() const;
    void placeFeuilles();
    void appliqueAjustement();
    void fixePageCourante(int page);
    QRect feuille(int page) const { return feuilles_[static_cast<size_t>(page)]; }

    const PagesEtat* pages_ = nullptr;
    double zoom_ = 100;
    Ajustement ajustement_ = Ajustement::LargeurPage;
    std::vector<QRect> feuilles_; // in content pixels
    QSize contenu_;
    int pageCourante_ = 0;
    bool navigation_ = false;
    int pageSurlignee_ = -1;
    QRectF surligne_;
};

} // namespace report

// The preview of a built report: a window of its own showing its pages, with zoom, page
// navigation, opening and saving prepared reports, export to PDF and CSV, printing and finding
// text. It owns its pages and is deleted when closed.
class TApercuEtat : public QWidget {
    Q_OBJECT
public:
    explicit TApercuEtat(report::PagesEtat pages, QWidget* parent = nullptr);
    ~TApercuEtat() override;

    const report::PagesEtat& pages() const { return pages_; }
    report::FeuillesApercu* feuilles() const { return feuilles_; }
    // Under which PDF prints go when the computer has no printer.
    void setDossierDonnees(const QString& dossier) { dossierDonnees_ = dossier; }

    // The toolbar's commands, also for tests.
    void BoutonPremiereClick();
    void BoutonPrecedenteClick();
    void BoutonSuivanteClick();
    void BoutonDerniereClick();
    void BoutonOuvrirClick();
    void BoutonEnregistrerClick();
    void BoutonImprimerClick();
    void BoutonRechercherClick();
    // Replaces the pages shown (a prepared report opened from a file).
    void remplacePages(report::PagesEtat pages);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void montrePages();
    void toucheNavigation(int touche);
    void metAJourPage(int page);
    void metAJourZoom(double pourcent);
    void ComboZoomActivated();
    QToolButton* bouton(const QString& nom, const QString& texte, const QString& bulle);
    // Saves the pages in the form the file's extension says; false after a message.
    bool enregistre(const QString& chemin);

    report::PagesEtat pages_;
    QString dossierDonnees_;
    QToolBar* barre_ = nullptr;
    report::FeuillesApercu* feuilles_ = nullptr;
    QComboBox* comboZoom_ = nullptr;
    QSpinBox* spinPage_ = nullptr;
    QLabel* labelPage_ = nullptr;
    QLineEdit* editRecherche_ = nullptr;
    // Where the last search stopped: the page and the primitive found there.
    int recherchePage_ = -1;
    int recherchePrimitive_ = -1;
};
