#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TDataModuleBramVale;

// Saving the whole data folder and restoring it, as a plain copy of the folder or as a zip
// archive. On request the user saves or restores; in automatic mode (after a period of
// inactivity) a countdown warns, then the automatic save runs and the window closes. The tables
// are closed during each save or restore and opened again afterwards, whatever happened.
class TFormSavRest : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/Saverest.htm");

    static inline const QString kNomVolontaireVide =
        QStringLiteral("Indiquez un nom de fichier \"Volontaire\" en cliquant sur Options");
    static inline const QString kNomAutomatiqueVide =
        QStringLiteral("Indiquez un nom de fichier \"Automatique\" en cliquant sur Options");
    static inline const QString kSauvegardeReussie =
        QStringLiteral("La sauvegarde a été effectuée avec succès");
    static inline const QString kSauvegardeEchouee = QStringLiteral("La sauvegarde a échouéé");
    static inline const QString kQuestionRestauration =
        QStringLiteral("Etes-vous sûr, de vouloir restaurer les données ? Ceci est irrémédiable");
    static inline const QString kPasDArchive =
        QStringLiteral("Renseignez un nom de fichier à l'aide du bouton options");
    static inline const QString kDossierInconnu = QStringLiteral(
        "Le dossier de restauration n'est pas connu, voir le fichier \"config.ini\" ou utilisez "
        "l'application BDEAdmin.exe");
    static inline const QString kAucunFichier = QStringLiteral("AUCUN fichier(s) de restauré(s)");
    static inline const QString kFichiersRestaures = QStringLiteral("  fichier(s) de restauré(s)");
    static inline const QString kAncienDossier =
        QStringLiteral("Les données remplacées sont gardées dans le dossier ");
    static inline const QString kBaseNonRouverte =
        QStringLiteral("La base de données n'a pas pu être ouverte de nouveau :");

    // automatique: the countdown mode, started when the window first shows.
    TFormSavRest(TDataModuleBramVale& donnees, bool automatique, QWidget* parent = nullptr);
    ~TFormSavRest() override;

    bool automatique() const { return automatique_; }
    // Copy mode (the zip option says "Non zipée"), as last read from the options.
    bool copie() const { return copie_; }
    // The seconds left before the automatic save.
    int compteur() const { return compteur_; }

    // The parent folder of a data folder: where the copy restores go; empty when there is none.
    static QString dossierParent(const QString& dossierDonnees);

public slots:
    void BitBtnSauvegardeClick();
    void BitBtnRestituerClick();
    void BitBtnOptionsClick();
    void BitBtnFermerClick();
    void BitBtnAideClick();
    void BitBtnChoixFichierClick();
    void BitBtnChoixDossierClick();
    // One second of the countdown: the next number, or the automatic save once it is over.
    void TimerCompteurTimer();

    // Esc and the like close the window as "&Fermer" does, never during a save or a restore.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The two names and the mode, from the options; the restore controls of that mode.
    void litOptions();
    void montreCompteur();
    void majArchiveChoisie();
    // A save of the name of the options of that kind; true when written.
    bool sauvegarde(bool automatique);
    void restaureArchive();
    void restaureCopie();
    // What a save or a restore reports while it works.
    void progression(const QString& fichier, qint64 fait, qint64 total);
    // The tables again after a save or restore; an error when they no longer open.
    void rouvreTables(bool etaientOuvertes);
    // Runs a save or restore with the tables closed and the busy cursor, then opens the tables
    // again whatever happened; why it failed, if it did.
    std::optional<QString> tablesFermees(const std::function<void()>& travail);

    TDataModuleBramVale& data_;
    const bool automatique_;
    bool copie_ = true;
    QString fichiersData_, fichiersDataAuto_;
    int compteur_ = 0;
    bool enCours_ = false;
    // The countdown is over: saved, or the window closed. It never starts again.
    bool decompteFini_ = false;

    QLabel* LabelBase_ = nullptr;
    QGroupBox* GroupBoxFichiers_ = nullptr;
    QLabel* LabelVolontaire_ = nullptr;
    QLabel* LabelAutomatique_ = nullptr;
    QProgressBar* ProgressBar_ = nullptr;
    QLabel* LabelFichier_ = nullptr;

    QGroupBox* GroupBoxRestitution_ = nullptr;
    QWidget* PanelCopie_ = nullptr;
    QLineEdit* EditDossierRestitution_ = nullptr;
    QPushButton* BitBtnChoixDossier_ = nullptr;
    QWidget* PanelArchive_ = nullptr;
    QLineEdit* EditFichierRestitution_ = nullptr;
    QPushButton* BitBtnChoixFichier_ = nullptr;
    QLabel* LabelDate_ = nullptr;
    QLabel* LabelTaille_ = nullptr;

    QFrame* PanelCompteur_ = nullptr;
    QLabel* LabelCompteur_ = nullptr;
    QLabel* LabelSecondes_ = nullptr;
    QTimer* TimerCompteur_ = nullptr;

    QPushButton* BitBtnSauvegarde_ = nullptr;
    QPushButton* BitBtnRestituer_ = nullptr;
    QPushButton* BitBtnOptions_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
};
