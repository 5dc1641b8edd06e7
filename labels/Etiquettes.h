#pragma once

#include "core/report/PageModele.h"
#include "core/settings/RecordFiles.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TDataModuleBramVale;
class QWidget;

namespace store {
class Table;
}

// Shelf labels: A4 sheets of 3 x 7 labels, laid out as a page model so that they print, preview
// and go to PDF as the reports do. Positions are whole millimetres from the top-left corner of
// the sheet (the page model is drawn at the sheet's corner; the shifts of the options move the
// labels for a printer that needs it); the barcode is Code 128 set B, its module and height in
// printer dots.
namespace etiquettes {

// The most labels one request may ask for, on every path (dialog, reception, list).
inline constexpr int kMaxEtiquettes = 200;
inline constexpr int kColonnes = 3;
inline constexpr int kRangs = 7;
// The resolution the barcode's dots are worked out at when there is no printer (PDF).
inline constexpr int kDpiPdf = 600;
// Where the code's and the location's barcodes begin, in millimetres right of the label origin.
inline constexpr int kXCodeBarre = 11;
inline constexpr int kXCodeBarreLieu = 13;

// The texts of one label, as they print.
struct TexteEtiquette {
    QString code, designation, lieu, prix, reference, famille, recommandation;
};

// A sheet grid: the cell size and the limits past which the run goes to the next row and the
// next page. The label dialog and the list use the first; the reception prints with its own.
struct Grille {
    int largeur, hauteur, limiteX, limiteY;
};
inline constexpr Grille kGrilleEtiquettes{65, 37, 194, 258};
inline constexpr Grille kGrilleArrivage{66, 38, 197, 265};

// The label options as the printing runs use them: the record of "OptEtiq4.dta" and the
// printer's resolution that turns the barcode's dots into millimetres.
struct Options {
    settings::OptEtiq4 record;
    int dpi = kDpiPdf;
};
// Reads the options of the data folder (a missing file is created with the defaults and
// reported; an unreadable one is reported and the defaults are used), with the resolution of
// the program's printer, or kDpiPdf when the system has no printer (prints then go to PDF).
Options LitOptionsEtiq(const QString& dossierDonnees);
// The same at a given resolution (a PDF written on purpose).
Options LitOptionsEtiq(const QString& dossierDonnees, int dpi);

// Null when a start position or a count is within its range; otherwise the message to show.
std::optional<QString> verifieDepart(int colonne, int rang);
std::optional<QString> verifieNombre(int nombre);
// Null when the code can be printed as a barcode within a label at these options; otherwise the
// message naming the code (not encodable in set B, or wider than the label). The first form is
// the article code of the dialog's grid; the second any barcode starting `gauche` mm right of
// the origin of a cell of that grid.
std::optional<QString> verifieCodeBarre(const QString& code, const Options& options);
std::optional<QString> verifieCodeBarre(const QString& code, const Options& options, const Grille& grille,
                                        int gauche);

// The price text of a label for the options' price choice, from the current article of the data
// module: the dialog's run writes money with 2 decimals, the list's run with 3. Empty for "Pas
// de prix" and when the article has no such price.
QString textePrix(TDataModuleBramVale& data, const Options& options, int decimales);
// The same from the current record of any handle on the article file that holds the field.
QString textePrix(store::Table& article, const Options& options, int decimales);

// Lays out labels one after another on the grid from a start cell (column 1-3, row 1-7), the
// shifts of the options added to every label, and gives the pages. A page begins with its first
// label: a run that ends on a full sheet leaves no blank page after it.
class Planche {
public:
    Planche(const Options& options, Grille grille, int colonne, int rang);

    // One whole label in the current cell, then the next cell (a new page after the last).
    // apresPartie, when given, runs after each of the five parts (for a progress bar).
    void ajoute(const TexteEtiquette& t, const std::function<void()>& apresPartie = {});
    // The parts of a label, for runs that draw them one by one; then avance().
    void dessineCode(const QString& code);
    void dessineDesignation(const QString& designation);
    void dessineLieuEtPrix(const QString& lieu, const QString& prix);
    void dessineReferenceEtFamille(const QString& reference, const QString& famille);
    void dessineRecommandation(const QString& recommandation);
    void avance();

    // The origin of the current cell, in millimetres (shifts included).
    int x() const;
    int y() const;
    // The pages drawn so far, titled "Impression étiquette(s)".
    const report::PagesEtat& pages() const { return pages_; }
    // The pages drawn, handed over; the planche is left empty.
    report::PagesEtat prendPages();

private:
    void texte(double x, double y, const QString& s, int style);
    // A text at y when it fits on one line, otherwise cut in two lines from yPremiere.
    void texteSurDeuxLignes(double y, double yPremiere, const QString& s, const report::Police& police,
                            int style);
    void codeBarre(double x, double y, const QString& donnees);
    report::Page& page();

    Options options_;
    Grille grille_;
    int x_ = 0, y_ = 0;
    report::PagesEtat pages_;
    bool nouvellePage_ = false;
    int styleArt_ = 0, styleCode_ = 0, stylePetit_ = 0, styleDesignation_ = 0, styleReference_ = 0,
        styleRecommandation_ = 0;
};

// Whether a text fits on one label line in that font, and its two lines when it does not.
bool tientSurUneLigne(const QString& texte, const report::Police& police);
QStringList coupeEnDeux(const QString& texte);

// The runs below check everything before drawing: a start, a count or a barcode that cannot be
// printed shows its message and gives no page at all, so nothing is printed wrong. They keep the
// print-busy flag up while they work and leave the shared TableArticle where it was.

// The label dialog's run: n labels of each article (their codes, in selection order) with the
// current recommendation of TableRecommandation. progression(k) after each part drawn, up to
// 5 x n x codes. Nothing, after its message, when n is outside 1-200. An article not found is
// skipped.
report::PagesEtat ImprimeEtiquettes(TDataModuleBramVale& data, int colonne, int rang, int n,
                                    const QStringList& codes,
                                    const std::function<void(int)>& progression = {});
report::PagesEtat ImprimeEtiquettes(TDataModuleBramVale& data, const Options& options, int colonne, int rang,
                                    int n, const QStringList& codes,
                                    const std::function<void(int)>& progression = {});

// One entry of the label list.
struct EntreeListe {
    QString article;
    int nombre = 0;
    QString recommandation;
};
// The label list's run: each entry's labels with its own recommendation; an entry whose article
// no longer exists uses no cell. An entry asking for a count outside 1-200 stops the run before
// anything is drawn.
report::PagesEtat ImprimeEtiquettesListe(TDataModuleBramVale& data, int colonne, int rang,
                                         const std::vector<EntreeListe>& entrees,
                                         const std::function<void(int)>& progression = {});
report::PagesEtat ImprimeEtiquettesListe(TDataModuleBramVale& data, const Options& options, int colonne,
                                         int rang, const std::vector<EntreeListe>& entrees,
                                         const std::function<void(int)>& progression = {});

// The reception's own run on its grid: n labels of the current article of TableArticle with that
// recommendation.
report::PagesEtat ImprimeEtiquettesArrivage(TDataModuleBramVale& data, int colonne, int rang, int n,
                                            const QString& recommandation,
                                            const std::function<void(int)>& progression = {});
report::PagesEtat ImprimeEtiquettesArrivage(TDataModuleBramVale& data, const Options& options, int colonne,
                                            int rang, int n, const QString& recommandation,
                                            const std::function<void(int)>& progression = {});

// The number of sheets N labels take from a start cell (0 for no label).
int nombreFeuilles(int total, int colonne, int rang);

// Sends the pages to the program's printer, or to a PDF in the prints folder when there is
// none, under the print-busy flag. False after a message when nothing was printed; false
// without one for no page at all (the run that gave them already said why).
bool imprime(const report::PagesEtat& pages, QWidget* parent, const QString& dossierDonnees);

} // namespace etiquettes
