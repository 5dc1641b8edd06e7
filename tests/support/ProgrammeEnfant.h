#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "core/store/FaultInjection.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "tests/support/PresenterNote.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <memory>
#include <optional>

// What the child programs share, that a test starts on its folders as another store keeper's
// program: offscreen, nobody in front of them, the program folder given as their first argument;
// for those killed in the middle of a commit, the moment count of the store's fault switch
// (they link bramvale_store_faults).
namespace enfant {

// Offscreen unless the caller chose a platform: before the application is made.
inline void sansEcran() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The folder the program reads its options from.
inline void dossierProgramme(const QString& programme) {
    qputenv("BRAMVALE_PROGRAM_DIR", programme.toLocal8Bit());
}

// Nobody in front of the program: every box is kept and written to the error output; every question
// is answered `oui`, and an input box keeps its text on yes, is cancelled on no.
class PresenterEnfant final : public PresenterNote {
public:
    explicit PresenterEnfant(bool oui = false) : PresenterNote(oui), oui_(oui) {}

    void showMessage(Message kind, const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        PresenterNote::showMessage(kind, text);
    }
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override {
        return oui_ ? std::optional<QString>(initial) : PresenterNote::inputText(caption, prompt, initial);
    }

private:
    bool oui_;
};

// The data module of a program killed in the middle of a commit: French formats, the program folder,
// the presenter installed, and the fault switch in place before the first table file opens (every
// one goes through it). Null when the tables did not open.
inline std::unique_ptr<TDataModuleBramVale> ouvreDonnees(const QString& programme, Presenter& presenter) {
    regional::pinLocale(QStringLiteral("fr_FR"));
    dossierProgramme(programme);
    setPresenter(&presenter);
    store::faults::install(0);
    auto data = std::make_unique<TDataModuleBramVale>(programme);
    if (!data->tablesOuvertes()) return nullptr;
    return data;
}

// From its making, the process dies by SIGKILL at the n-th moment a commit hands to the disk.
class Compte {
public:
    explicit Compte(int n) : avant_(store::faults::events()) { store::faults::install(avant_ + n); }
    // Alive after the gesture: "survived N", N the moments counted since.
    void survit() const { std::printf("survived %d\n", store::faults::events() - avant_); }

private:
    int avant_;
};

} // namespace enfant
