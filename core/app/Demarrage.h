#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TDataModuleBramVale;
class TFormPrincipale;
class TOuvert_Form;
namespace report {
class Etat;
} // namespace report
namespace reportsource {
class SourceBramvale;
} // namespace reportsource

// What the start-up made. The main window goes first, then the report object, then the data
// module, which closes the tables.
struct Session {
    std::unique_ptr<TDataModuleBramVale> data;
    std::unique_ptr<reportsource::SourceBramvale> sourceEtat;
    std::unique_ptr<report::Etat> etat;
    std::unique_ptr<TFormPrincipale> fenetre;

    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

// The start-up of the main program once it knows it runs alone: splash window, login when user
// administration is on, the user's rights, the data module, the main window.
class Demarrage {
public:
    explicit Demarrage(QString programDir);

    // The login: the name of the user who logged in, nullopt when the login failed. By default
    // the login dialog of "admin.opt".
    std::function<std::optional<QString>()> connexion;
    // Called while the splash window is up (tests look at it).
    std::function<void(TOuvert_Form&)> pendantOuverture;

    // Null when the login failed: nothing was opened then. Otherwise the main window is shown.
    std::unique_ptr<Session> lance();

private:
    std::optional<QString> connexionParDefaut() const;

    QString programDir_;
};

// The whole program: single instance, start-up, message loop. Needs the QApplication.
int executeBramvale();
