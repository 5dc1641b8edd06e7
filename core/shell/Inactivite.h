#pragma once

#include <functional>

// Counting idle minutes for the automatic backup. The minute timer is behind an interface so that
// the program uses a real one-minute timer and the tests tick by hand.
namespace shell {

class Minuterie {
public:
    virtual ~Minuterie() = default;
    virtual void demarre() = 0; // (re)starts a full period
    virtual void arrete() = 0;
    virtual bool active() const = 0;
    // Called at the end of each period while running.
    std::function<void()> surTic;
};

class Inactivite {
public:
    struct Regles {
        // True while the count must hold: the user may not save, or a report is being printed.
        std::function<bool()> suspendue;
        // Idle minutes before the automatic backup.
        std::function<int()> delai;
        // Starts the automatic backup.
        std::function<void()> sauvegarde;
    };

    Inactivite(Minuterie& minuterie, Regles regles);
    ~Inactivite();
    Inactivite(const Inactivite&) = delete;
    Inactivite& operator=(const Inactivite&) = delete;

    // A key press or a plain left click: the count starts again from 0 and the timer is armed; it
    // runs again at the next idle moment.
    void activite();
    // The program has nothing left to do: an armed timer that stopped runs again.
    void repos();
    // A hint was shown: the timer stops until the next idle moment, the count is kept.
    void indice();
    // One period has passed.
    void tic();
    // Back to 0 without arming (the main window became active).
    void remetAZero() { minutes_ = 0; }
    // Stops and disarms until the next key press or click (the automatic backup starts).
    void desarme();

    int minutes() const { return minutes_; }
    bool armee() const { return armee_; }

private:
    Minuterie& minuterie_;
    Regles regles_;
    int minutes_ = 0;
    bool armee_ = false;
};

} // namespace shell
