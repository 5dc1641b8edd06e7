/*
 * Starts the main program in a fixed order: a splash window, then an optional login that sets the
 * user and rights in the shared program state, then the appearance options. It then builds a
 * Session holding the data module, the report source and report object built over it, and the main
 * window. executeBramvale wraps this in the single-instance check and the message loop, and
 * Session tears the objects down in reverse order of building.
 */
#include "core/app/Demarrage.h"

#include "core/app/Fenetres.h"
#include "core/app/TFormPrincipale.h"
#include "core/app/TOuvert_Form.h"
#include "core/appearance/Apparence.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/reportsource/SourceBramvale.h"
#include "core/shell/EtatProgramme.h"
#include "shared/gui/QtPresenter.h"
#include "shared/gui/SingleInstance.h"
#include "shared/login/TPasswordDlg.h"
#include "shared/settings/ProgramFolder.h"
#include "shared/users/AdminOpt.h"

#include <QApplication>

Session::Session() = default;

Session::~Session() {
    fenetre.reset();
    // The global report object is cleared only while it is still this session's, and before that
    // object itself is destroyed.
    if (report::Etat::programme() == etat.get()) report::Etat::fixeProgramme(nullptr);
    etat.reset();
    sourceEtat.reset();
    data.reset();
}

Demarrage::Demarrage(QString programDir) : programDir_(std::move(programDir)) {}

std::optional<QString> Demarrage::connexionParDefaut() const {
    TPasswordDlg dialogue(programDir_);
    if (dialogue.exec() != QDialog::Accepted) return std::nullopt;
    return dialogue.utilisateur();
}

std::unique_ptr<Session> Demarrage::lance() {
    auto ouverture = std::make_unique<TOuvert_Form>();
    ouverture->show();
    // Lets the splash window paint before the login and the data loading keep the thread busy.
    QApplication::processEvents();
    if (pendantOuverture) pendantOuverture(*ouverture);

    shell::EtatProgramme& e = shell::etat();
    // Cleared first, so that with administration off no earlier user or rights remain in the
    // shared state.
    e.utilisateur.clear();
    e.droits = {};
    if (users::administrationActive(programDir_)) {
        const std::optional<QString> nom = connexion ? connexion() : connexionParDefaut();
        if (!nom) return nullptr; // the splash goes with this function
        e.utilisateur = *nom;
        e.droits = users::chargeDroits(programDir_, *nom);
    }

    // Colours, zoom and menu style, for every window from here on.
    apparence::Apparence::instance().charge(programDir_);
    auto session = std::make_unique<Session>();
    session->data = std::make_unique<TDataModuleBramVale>(programDir_);
    session->sourceEtat = std::make_unique<reportsource::SourceBramvale>(*session->data);
    // Each object is built over the one before it, which is why the destructor releases them from
    // last to first; the commands are registered before the main window is made.
    session->etat = std::make_unique<report::Etat>(*session->sourceEtat);
    report::Etat::fixeProgramme(session->etat.get());
    enregistreFenetres(*session->data);
    session->fenetre = std::make_unique<TFormPrincipale>(*session->data, programDir_);
    session->fenetre->montre();
    ouverture->hide();
    return session;
}

int executeBramvale() {
    QApplication::setApplicationName(QStringLiteral("Bramvale"));
    // The application title names the one instance; a second start brings the first forward.
    InstanceUnique instance(InstanceUnique::kTitreBramvale);
    bool repondu = false;
    // Another instance is running: returns 0 when it answered the request to come forward, 2
    // otherwise.
    if (instance.autreInstance(&repondu)) return repondu ? 0 : 2;

    QtPresenter boites;
    setPresenter(&boites);
    int code = 0;
    {
        // The inner block destroys the session, and with it the main window, before the message
        // presenter is removed.
        Demarrage demarrage(settings::programDir());
        std::unique_ptr<Session> session = demarrage.lance();
        if (session) {
            TFormPrincipale* fenetre = session->fenetre.get();
            // With the main window as context object, this connection ends when that window is
            // destroyed.
            QObject::connect(&instance, &InstanceUnique::premierPlanDemande, fenetre, [fenetre] {
                fenetre->setWindowState(fenetre->windowState() & ~Qt::WindowMinimized);
                fenetre->show();
                fenetre->raise();
                fenetre->activateWindow();
            });
            code = QApplication::exec();
        }
    }
    setPresenter(nullptr);
    return code;
}
