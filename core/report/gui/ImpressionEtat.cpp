/*
 * Sends built reports to a printer or, when the system has none, to a PDF file. One program-wide
 * QPrinter is created on first use by imprimante() and deleted by a post-routine when the
 * application object goes; a separate flag records whether the user accepted the set-up dialog.
 * voir() and imprime(Etat&) both raise the print-busy flag, then construitPages builds the pages
 * with the bound tables' screen updates held back and a delayed progress dialog. imprime(pages)
 * then writes a PDF under a free name in the prints folder, or sends the pages once to the chosen
 * or default printer through imprimeSur.
 */
#include "core/report/gui/ImpressionEtat.h"

#include "core/report/ErreurEtat.h"
#include "core/report/Etat.h"
#include "core/report/Rendu.h"
#include "core/report/SourceEtat.h"
#include "core/report/gui/TApercuEtat.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/Table.h"
#include "shared/Presenter.h"
#include "shared/settings/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

#include <exception>
#include <vector>

namespace report {

namespace {

// A function-local static, so the pointer exists before first use and detruitImprimante can reset
// it to nullptr.
QPrinter*& imprimanteCourante() {
    static QPrinter* p = nullptr;
    return p;
}

// True only after the set-up dialog was accepted; detruitImprimante clears it together with the
// printer.
bool& choisie() {
    static bool c = false;
    return c;
}

// The printer goes with the application object: a printer outliving it may crash on exit.
void detruitImprimante() {
    delete imprimanteCourante();
    imprimanteCourante() = nullptr;
    choisie() = false;
}

QString natif(const QString& chemin) {
    return QDir::toNativeSeparators(chemin);
}

// The screen updates of the tables a template walks (its data and detail bands), held back for
// the life of the object.
class MisesAJourSuspendues {
public:
    // Only data and detail bands with a non-empty binding count, and bindings the source does not
    // know are skipped, so the destructor re-enables exactly the tables disabled here.
    explicit MisesAJourSuspendues(Etat& etat) {
        for (const Bande& b : etat.modele().bandes) {
            if ((b.type != TypeBande::Donnees && b.type != TypeBande::Detail) || b.liaison.isEmpty())
                continue;
            if (store::Table* t = etat.source().liaison(b.liaison)) {
                t->disableControls();
                tables_.push_back(t);
            }
        }
    }
    ~MisesAJourSuspendues() {
        // Re-enabled in the reverse order; a table bound by two bands is pushed twice and so
        // enabled as many times as it was disabled.
        for (auto it = tables_.rbegin(); it != tables_.rend(); ++it)
            (*it)->enableControls();
    }
    MisesAJourSuspendues(const MisesAJourSuspendues&) = delete;
    MisesAJourSuspendues& operator=(const MisesAJourSuspendues&) = delete;

private:
    std::vector<store::Table*> tables_;
};

// Builds the pages under the print-busy flag the caller raised, with updates held back and the
// progress dialog; nullopt after a message.
std::optional<PagesEtat> construitPages(Etat& etat, QWidget* parent) {
    if (!etat.estCharge()) return std::nullopt; // its loading already said why
    try {
        // Both guards live inside the try, so on an exception the tables are re-enabled and the
        // dialog destroyed during unwinding, before the catch shows its message.
        MisesAJourSuspendues suspendues(etat);
        ProgressionImpression progression(parent);
        // The callback gets the number of pages built so far; its false answer after a cancel
        // tells prepare to stop.
        std::optional<PagesEtat> pages = etat.prepare([&progression](int n) { return progression(n); });
        // Pages without a title take the report's, which later names the PDF file and the printer
        // job.
        if (pages && pages->titre.isEmpty()) pages->titre = etat.titre();
        return pages;
    } catch (const ErreurEtat& e) {
        MessageErreur(e.message());
    } catch (const std::exception& e) {
        MessageErreur(
            QStringLiteral("L'état n'a pas pu être préparé :\r\n%1").arg(QString::fromLocal8Bit(e.what())));
    }
    return std::nullopt;
}

// A file name that does not exist yet in dossier, from nom ("x.pdf", "x (2).pdf", ...).
QString cheminLibre(const QString& dossier, const QString& nom) {
    const QFileInfo info(nom);
    QString chemin = QDir(dossier).filePath(nom);
    // Example: when "x.pdf" and "x (2).pdf" exist, "x (2).pdf" is tried, then "x (3).pdf" is
    // returned. completeBaseName keeps all before the last dot, so "a.b.pdf" gives "a.b (2).pdf".
    for (int n = 2; QFileInfo::exists(chemin); ++n)
        chemin = QDir(dossier).filePath(
            QStringLiteral("%1 (%2).%3").arg(info.completeBaseName(), QString::number(n), info.suffix()));
    return chemin;
}

} // namespace

// Created in high resolution on first call; qAddPostRoutine runs detruitImprimante when the
// QCoreApplication is destroyed.
QPrinter& imprimante() {
    QPrinter*& p = imprimanteCourante();
    if (!p) {
        p = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine(detruitImprimante);
    }
    return *p;
}

bool imprimanteChoisie() {
    // Both must hold: after detruitImprimante the pointer is null and the flag false.
    return choisie() && imprimanteCourante();
}

void configureImprimante(QWidget* parent) {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        MessageInfo(
            QStringLiteral("Aucune imprimante n'est installée sur cet ordinateur : les états imprimés sont "
                           "enregistrés en fichiers PDF dans le dossier des impressions."));
        return;
    }
    QPrinter& p = imprimante();
    QPrintDialog dialogue(&p, parent);
    dialogue.setWindowTitle(QStringLiteral("Configuration imprimante"));
    // Only the printer and its settings: what to print is decided by each print.
    dialogue.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialogue.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialogue.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialogue.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Cancelling leaves the flag as it was.
    if (dialogue.exec() == QDialog::Accepted) choisie() = true;
}

bool imprimeSur(QPrinter& printer, const PagesEtat& pages, QString* erreur) {
    auto echec = [&](const QString& texte) {
        if (erreur) *erreur = texte;
        return false;
    };
    if (pages.pages.empty()) return echec(QStringLiteral("L'état n'a aucune page à imprimer."));
    if (!printer.isValid())
        return echec(QStringLiteral("L'imprimante \"%1\" n'est pas disponible.").arg(printer.printerName()));

    // The sheet of the report, turned when it is wider than high so the printer feeds it as usual.
    const QSizeF taille = pages.pages.front().taille;
    // Example: a 297 x 210 mm page is wider than high, so the page size becomes 210 x 297 mm with
    // Landscape orientation.
    const bool paysage = taille.width() > taille.height();
    const QPageSize format(paysage ? taille.transposed() : taille, QPageSize::Millimeter);
    const QPageLayout::Orientation orientation = paysage ? QPageLayout::Landscape : QPageLayout::Portrait;
    printer.setFullPage(true);
    // When the printer refuses the whole zero-margin layout, size and orientation are still set
    // one by one.
    if (!printer.setPageLayout(
            QPageLayout(format, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter))) {
        printer.setPageSize(format);
        printer.setPageOrientation(orientation);
    }
    // The name the job shows in the printer's queue.
    printer.setDocName(pages.titre);
    dessinePages(printer, pages);
    // dessinePages returns nothing, so a failure is read from the printer's state after drawing.
    if (printer.printerState() == QPrinter::Error)
        return echec(
            QStringLiteral("L'impression sur l'imprimante \"%1\" a échoué.").arg(printer.printerName()));
    return true;
}

QString dossierImpressions(const QString& dossierDonnees) {
    const QString choisi =
        settings::lire(settings::programDir(), settings::opt::dossierImpressions).trimmed();
    // The options' folder is read from the program folder's settings, trimmed and cleaned; a blank
    // value falls back to the default below.
    if (!choisi.isEmpty()) return QDir::cleanPath(choisi);
    const QString base = dossierDonnees.isEmpty() ? settings::programDir() : dossierDonnees;
    return QDir(base).filePath(QStringLiteral("Impressions"));
}

QString nomFichierImpression(const QString& titre, const QDateTime& moment) {
    static const QString interdits = QStringLiteral("\\/:*?\"<>|");
    QString nom;
    // Control characters and the characters Windows forbids become '_', e.g. "A/B: total" becomes
    // "A_B_ total".
    for (const QChar c : titre)
        nom += (c.unicode() < 32 || interdits.contains(c)) ? QLatin1Char('_') : c;
    nom = nom.trimmed();
    // A name ending with a dot or a space is not one Windows keeps.
    while (nom.endsWith(QLatin1Char('.')) || nom.endsWith(QLatin1Char(' ')))
        nom.chop(1);
    // Example: "..." loses its dots and becomes empty, giving "Bramvale"; ".x" becomes
    // "Bramvale.x".
    if (nom.isEmpty() || nom.startsWith(QLatin1Char('.'))) nom.prepend(QStringLiteral("Bramvale"));
    // The moment is given to the second with hyphens instead of colons; two prints in the same
    // second are told apart by cheminLibre's " (2)".
    return QStringLiteral("%1 %2.pdf").arg(nom, moment.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
}

bool imprime(const PagesEtat& pages, QWidget* parent, const QString& dossierDonnees) {
    if (pages.pages.empty()) {
        MessageInfo(QStringLiteral("L'état n'a aucune page à imprimer."));
        return false;
    }
    // Fetched once: it decides the PDF path and then checks that the chosen printer is still
    // installed.
    const QList<QPrinterInfo> disponibles = QPrinterInfo::availablePrinters();
    if (disponibles.isEmpty()) {
        const QString dossier = dossierImpressions(dossierDonnees);
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(dossier)) {
            MessageErreur(
                QStringLiteral("Impossible de créer le dossier des impressions\r\n%1").arg(natif(dossier)));
            return false;
        }
        const QString chemin =
            cheminLibre(dossier, nomFichierImpression(pages.titre, QDateTime::currentDateTime()));
        QString erreur;
        if (!exportePdf(pages, chemin, &erreur)) {
            // exportePdf may fail without a reason, so the message then names the file.
            MessageErreur(erreur.isEmpty()
                              ? QStringLiteral("Impossible d'enregistrer l'état dans le fichier\r\n%1")
                                    .arg(natif(chemin))
                              : erreur);
            return false;
        }
        MessageInfo(QStringLiteral(
                        "Aucune imprimante n'est installée : l'état a été enregistré dans le fichier\r\n%1")
                        .arg(natif(chemin)));
        return true;
    }

    // The printer chosen in the set-up while it is still there, else the system's default one.
    auto connue = [&disponibles](const QString& nom) {
        for (const QPrinterInfo& i : disponibles)
            if (i.printerName() == nom) return true;
        return false;
    };
    QString erreur;
    bool ok = false;
    if (imprimanteChoisie() && connue(imprimante().printerName())) {
        QPrinter& p = imprimante();
        // Forced to one copy for this print and the user's count put back afterwards, so the
        // set-up keeps it.
        const int copies = p.copyCount();
        p.setCopyCount(1);
        ok = imprimeSur(p, pages, &erreur);
        p.setCopyCount(copies);
    } else {
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        // A null default means the system names none; the first installed printer is taken.
        if (info.isNull()) info = disponibles.front();
        // A temporary printer for this print only; the program-wide one is left untouched.
        QPrinter p(info, QPrinter::HighResolution);
        p.setCopyCount(1);
        ok = imprimeSur(p, pages, &erreur);
    }
    if (!ok) MessageErreur(erreur);
    Q_UNUSED(parent)
    return ok;
}

ProgressionImpression::ProgressionImpression(QWidget* parent, int delaiMs)
    : parent_(parent), delaiMs_(delaiMs) {
    // The delay is counted from construction, that is from the start of the build.
    debut_.start();
}

ProgressionImpression::~ProgressionImpression() = default;

bool ProgressionImpression::operator()(int pages) {
    if (!dialogue_) {
        // Before the delay no dialog is shown and no events are processed, so short builds cost
        // nothing.
        if (debut_.elapsed() < delaiMs_) return true;
        // A range of 0 to 0 makes the bar a busy indicator, since the page count is not known
        // beforehand.
        dialogue_ = std::make_unique<QProgressDialog>(QStringLiteral("Préparation de l'impression..."),
                                                      QStringLiteral("Annuler"), 0, 0, parent_);
        dialogue_->setWindowTitle(QCoreApplication::applicationName());
        // Nothing else may be clicked while the tables are walked.
        dialogue_->setWindowModality(Qt::ApplicationModal);
        dialogue_->setMinimumDuration(0);
        dialogue_->setAutoClose(false);
        dialogue_->setAutoReset(false);
        dialogue_->show();
    }
    dialogue_->setLabelText(QStringLiteral("Préparation de l'impression...\nPage %1").arg(pages));
    // Lets the dialog paint and its Cancel click arrive while the build runs in this thread.
    QCoreApplication::processEvents();
    return !dialogue_->wasCanceled();
}

TApercuEtat* voir(Etat& etat, QWidget* parent) {
    // The flag is held only until this function returns, so it covers the build, not the preview
    // window left open.
    shell::ImpressionOccupee occupee;
    std::optional<PagesEtat> pages = construitPages(etat, parent);
    if (!pages) return nullptr;
    // The window is its own top-level window and deletes itself on close, so the caller need not
    // free it.
    auto* apercu = new TApercuEtat(std::move(*pages), parent);
    // The preview's own print without a printer writes into the same prints folder.
    apercu->setDossierDonnees(etat.source().dossierDonnees());
    apercu->show();
    apercu->raise();
    apercu->activateWindow();
    return apercu;
}

bool imprime(Etat& etat, QWidget* parent) {
    // Held across both the build and the print.
    shell::ImpressionOccupee occupee;
    std::optional<PagesEtat> pages = construitPages(etat, parent);
    if (!pages) return false;
    return imprime(*pages, parent, etat.source().dossierDonnees());
}

Etat* etatProgramme() {
    Etat* etat = Etat::programme();
    if (!etat)
        MessageErreur(QStringLiteral("L'impression n'est pas disponible : le moteur d'états n'est pas prêt."));
    return etat;
}

} // namespace report
