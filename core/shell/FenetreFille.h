#pragma once

#include "core/shell/EtatProgramme.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QMdiSubWindow;

// What every document window of the frame shares: it learns when it becomes the active window
// and when another one does (the shared handles are set up and taken down then), opens its help
// page on F1, and holds its program-wide open mark while it exists.
namespace shell {

class FenetreFille : public QWidget {
    Q_OBJECT
public:
    explicit FenetreFille(QWidget* parent = nullptr);
    ~FenetreFille() override;

    // The help page ("html/GestArt.htm"), opened by F1 and by aide().
    void setPageAide(const QString& page) { pageAide_ = page; }
    const QString& pageAide() const { return pageAide_; }
    // The window kind whose mark is up while this window exists.
    void setMarque(Fenetre f);

    bool estActive() const { return active_; }

public slots:
    void aide();

protected:
    // The window became the active document window, or another one did. Run once per change.
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}

    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void suisCadre();
    void suisZone();
    void activation();

    QString pageAide_;
    std::optional<Fenetre> marque_;
    QPointer<QMdiSubWindow> cadre_;
    QMetaObject::Connection suivi_, suiviZone_;
    bool active_ = false;
};

// F1 on the window (a dialog, a document window) opens the page.
void installeAide(QWidget* fenetre, const QString& page);

} // namespace shell
