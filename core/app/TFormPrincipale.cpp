#include "core/app/TFormPrincipale.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/settings/VersionText.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

TFormPrincipale::TFormPrincipale(TDataModuleBramVale& module, QWidget* parent)
    : QMainWindow(parent), data_(module), mdi_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("FormPrincipale"));
    setWindowTitle(QStringLiteral("Bramvale ") + settings::texteVersion());
    mdi_->setObjectName(QStringLiteral("ZoneDocuments"));
    setCentralWidget(mdi_);
    auto* dossier = new QLabel(data_.dossierDonnees(), this);
    dossier->setObjectName(QStringLiteral("PanneauDossier"));
    statusBar()->addWidget(dossier, 1);
    if (!data_.tablesOuvertes())
        statusBar()->showMessage(QStringLiteral("Les tables ne sont pas toutes ouvertes : ") +
                                 data_.erreurOuverture());
    resize(1024, 700);
}
