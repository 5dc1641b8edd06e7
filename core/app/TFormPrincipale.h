#pragma once

#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/Inactivite.h"

#include <QList>
#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class TDataModuleBramVale;

// The frame window of the main program: menus and tool bar open the document windows inside it,
// the status line follows the current article, and idle minutes lead to the automatic backup.
class TFormPrincipale : public QMainWindow, public shell::Bureau {
    Q_OBJECT
public:
    static inline const QString kBienvenue = QStringLiteral("Bienvenue à Bramvale");
    static inline const QString kQuestionSauvegarde =
        QStringLiteral("Souhaitez-vous sauvegarder la base de données");
    static inline const QString kFermezInventaire = QStringLiteral("Veuillez fermer la fenêtre d'inventaire");
    static inline const QString kProgrammeComptage = QStringLiteral("recens32");
    static const QString kQuestionPrixStandard;

    // minuterie: the minute timer of the idle count; a real one when null.
    TFormPrincipale(TDataModuleBramVale& module, const QString& programDir,
                    std::unique_ptr<shell::Minuterie> minuterie = nullptr, QWidget* parent = nullptr);
    ~TFormPrincipale() override;

    // Shows the window maximised or not, as the options say.
    void montre();

    QMdiArea* zoneDocuments() const { return mdi_; }
    // The menu item of a command; the tool bar button of it, or nullptr when it has none.
    QAction* action(shell::Commande c) const;
    QAction* bouton(shell::Commande c) const;
    QMenu* menu(const QString& objectName) const;
    // Panel 1 to 6 of the status line.
    QLabel* panneau(int numero) const;
    // The text of the one-line hint bar.
    QString texteIndice() const;
    shell::Inactivite& inactivite() { return *inactivite_; }
    // Child windows open (closing ones left out).
    int fillesOuvertes() const;

    // shell::Bureau
    QMdiSubWindow* ajouteFenetreFille(QWidget* fenetre) override;
    void echelle(QWidget* fenetre) override;
    QWidget* cadre() override { return this; }

    // Runs a command as its menu item does (nothing when it cannot be used now).
    void executeCommande(shell::Commande c);
    // The enabling rules over every menu, item and button.
    void appliqueRegles();
    // What the window does each time it becomes active: options re-read, rules applied.
    void FormActivate();
    // An idle moment: the status line follows the current article, the idle timer runs again.
    void auRepos();
    // Closes every child window, the most recently opened first; false when one stays open.
    bool fermeFenetresFilles();
    // Closes the windows and opens the backup window in automatic mode.
    void sauvegardeAutomatique();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void creeMenus();
    void creeBarreOutils();
    void creeLignesBas();
    QAction* ajouteItem(QMenu* m, shell::Commande c, const char* nom, const QString& libelle, int touche = 0);
    void dimensionnePanneaux();
    void majPanneaux();
    void peintFond();
    void appliqueStyleMenus(bool standard);
    void relitDelais();
    // The VAT menu item names the VAT symbol of the options.
    void majLibelleTva();
    void libelleTva(const QString& texttva);
    void montreIndice(const QString& texte);
    void poursuitSauvegardeAutomatique(int essais);

    // Commands the main window runs itself.
    void lanceComptage();
    void miseAJourStock();
    void modificationPrixStandard();
    void apparence();
    void aPropos();

    TDataModuleBramVale& data_;
    QString programDir_;
    QMdiArea* mdi_;
    std::array<QAction*, shell::kNombreCommandes> actions_{};
    std::array<QAction*, shell::kNombreCommandes> boutons_{};
    std::array<QString, shell::kNombreCommandes> indices_{}; // status texts when available
    QAction* boutonQuitter_ = nullptr;
    QMenu* menuImpressions_ = nullptr;
    QMenu* menuOptions_ = nullptr;
    QMenu* menuInventaire_ = nullptr;
    QList<QMenu*> menus_;
    std::array<QLabel*, 6> panneaux_{};
    QLabel* barreIndices_ = nullptr;
    bool premierIndice_ = false;

    std::unique_ptr<shell::Minuterie> minuterie_;
    std::unique_ptr<shell::Inactivite> inactivite_;
    bool sauvegardeEnCours_ = false;
    bool fermeture_ = false;
    std::optional<bool> maximise_;
    std::optional<bool> menusStandard_;
    int observateur_ = 0;
};
