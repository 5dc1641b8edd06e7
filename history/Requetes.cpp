/*
 * Builds each filter dialog on the stack, gives it its title and options, and passes it to one
 * shared helper. That helper either runs the modal loop or, when the tests' hook reponseTest is
 * set, shows the dialog and hands it to the hook. Each function returns whether the dialog ended
 * accepted. What the user chose is left in the data module by the dialog itself.
 */
#include "history/Requetes.h"

#include "core/shell/Bureau.h"
#include "history/TFiltreBool.h"
#include "history/TFormFiltreDate.h"
#include "history/TFormFiltreRequeteArt.h"
#include "history/TFormFiltreRequeteArtHistorique.h"
#include "history/TFormFiltreRequeteImput.h"
#include "history/TFormeFiltre.h"

#include <QDialog>

namespace requetes {

namespace {

// Shows the dialog modally, or hands it to the tests' hook, and tells whether it ended on Yes.
bool montre(QDialog& d) {
    // The desktop, when one exists, is given the dialog through echelle before it is shown;
    // without one this step is skipped.
    if (shell::Bureau* b = shell::bureau()) b->echelle(&d);
    if (!reponseTest) return d.exec() == QDialog::Accepted;
    // Rejected is set before the hook runs, so a hook that presses no button reads as Cancel. The
    // dialog is made application-modal so it blocks the other windows as exec() would.
    d.setResult(QDialog::Rejected);
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    reponseTest(d);
    // The answer is read before the dialog is hidden. A dialog the hook left open is hidden here,
    // so nothing stays on screen when the caller's stack object goes away.
    const bool oui = d.result() == QDialog::Accepted;
    if (d.isVisible()) d.hide();
    return oui;
}

} // namespace

bool requeteArticle(TDataModuleBramVale& data, QWidget* parent) {
    TFormFiltreRequeteArt d(data, parent);
    return montre(d);
}

bool requeteHistorique(TDataModuleBramVale& data, QWidget* parent) {
    TFormFiltreRequeteArtHistorique d(data, parent);
    return montre(d);
}

bool requeteImputations(TDataModuleBramVale& data, QWidget* parent) {
    TFormFiltreRequeteImput d(data, parent);
    return montre(d);
}

bool filtreTexte(TDataModuleBramVale& data, const QString& titre, QWidget* parent) {
    TFormeFiltre d(data, parent);
    d.setTitre(titre);
    return montre(d);
}

bool filtreCoche(TDataModuleBramVale& data, const QString& titre, QWidget* parent) {
    TFiltreBool d(data, parent);
    d.setTitre(titre);
    return montre(d);
}

bool filtreDate(TDataModuleBramVale& data, const QString& titre, bool avecNonDate, QWidget* parent) {
    TFormFiltreDate d(data, parent);
    d.setTitre(titre);
    d.setAvecNonDate(avecNonDate);
    return montre(d);
}

} // namespace requetes
