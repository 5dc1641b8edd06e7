#pragma once

#include "core/report/PageModele.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

#include <memory>

class QPrinter;
class QProgressDialog;
class QWidget;
class TApercuEtat;

// Printing reports: the program's current printer, its set-up dialog, sending the pages of a
// built report to it, and the two modes every window uses, "voir" (build and show the preview)
// and "imprime" (build and print without a dialog).
namespace report {

class Etat;

// The program-wide printer for later prints; the system's default one until the user chooses.
QPrinter& imprimante();
// Whether the user chose a printer through configureImprimante().
bool imprimanteChoisie();
// The system's printer set-up dialog for later prints. With no printer installed it says where
// prints go instead.
void configureImprimante(QWidget* parent);

// Every page, once, onto printer (already chosen and set up by the caller); the sheet size is
// taken from the first page. False with the reason in erreur.
bool imprimeSur(QPrinter& printer, const PagesEtat& pages, QString* erreur);

// Every page, once, to the current printer without a dialog. When the system has no printer at
// all, the pages are written as PDF into the prints folder and the user is told the file.
// dossierDonnees is the data folder, under which the prints folder is made when the options
// name none. False after a message when nothing could be printed.
bool imprime(const PagesEtat& pages, QWidget* parent, const QString& dossierDonnees = {});

// The folder of PDF prints: the options' folder, else "Impressions" in the data folder (or in
// the program folder when no data folder is given). Not created here.
QString dossierImpressions(const QString& dossierDonnees);
// "Bramvale 2026-12-16 14-30-05.pdf": the title, made safe for a file name, and the moment.
QString nomFichierImpression(const QString& titre, const QDateTime& moment);

// The progress of a build: a cancelable dialog "Préparation de l'impression..." that shows
// only once the build has taken longer than delaiMs. Called with the pages built so far; false
// once the user cancelled, which stops the build.
class ProgressionImpression {
public:
    static constexpr int kDelaiMs = 500;
    explicit ProgressionImpression(QWidget* parent, int delaiMs = kDelaiMs);
    ~ProgressionImpression();
    ProgressionImpression(const ProgressionImpression&) = delete;
    ProgressionImpression& operator=(const ProgressionImpression&) = delete;

    bool operator()(int pages);
    // nullptr until shown.
    QProgressDialog* dialogue() const { return dialogue_.get(); }

private:
    QWidget* parent_;
    int delaiMs_;
    QElapsedTimer debut_;
    std::unique_ptr<QProgressDialog> dialogue_;
};

// The program's report object, or nullptr after telling the user that printing is not ready.
Etat* etatProgramme();

// Builds the loaded template of etat and shows its preview, a window of its own (on top of
// parent) that stays open after the call. The print-busy flag is up and the screen updates of
// the tables the template walks are held back while the report is built. nullptr when the
// report could not be built (the message was shown) or the user stopped it.
TApercuEtat* voir(Etat& etat, QWidget* parent);
// Builds the loaded template of etat and prints it like imprime() above, under the same flag.
bool imprime(Etat& etat, QWidget* parent);

} // namespace report
