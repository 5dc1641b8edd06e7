#pragma once

#include "designer/DocumentConcepteur.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QScrollArea;
class TApercuEtat;
class TDataModuleBramVale;

namespace reportsource {
class SourceBramvale;
}

namespace concepteur {

class ChoixChamps;
class EditeurBande;
class ProprietesObjet;
class MarquesRefus;
class VuePage;

// The report template designer: the page with its bands and objects in the middle, the
// properties panel of the selected objects, the band and page editor and the field and variable
// pickers on the right, the checker's refusals below. Every change is a step that can be undone;
// "Enregistrer" checks the template against the data module and writes it whole; the preview
// builds the template as it stands, unsaved, on the data folder. A window of its own, modal over
// the program, deleted when closed.
class Concepteur : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/concepteur.htm");

    // Reads the template; raises report::ErreurEtat when it cannot be read.
    Concepteur(TDataModuleBramVale& donnees, const QString& chemin, QWidget* parent = nullptr);
    ~Concepteur() override;

    // Opens the designer on a template, modal over parent, and returns at once; nullptr after a
    // message when the template cannot be read.
    static Concepteur* ouvre(TDataModuleBramVale& donnees, const QString& chemin, QWidget* parent);

    DocumentConcepteur& document() { return doc_; }
    VuePage* vue() const { return vue_; }
    ProprietesObjet* proprietes() const { return proprietes_; }
    ChoixChamps* choixChamps() const { return choix_; }
    // The preview last shown, while it is open.
    TApercuEtat* apercu() const;

    // The commands of the tool bar, also for tests.
    // Checks, then writes the template; false after showing the refusals or the error.
    bool enregistre();
    // Builds the template as it stands on a data module of its own and shows the preview.
    void montreApercu();
    // Runs the checker and lists every refusal; true when there is none.
    bool verifie();
    // The caption: "Concepteur d'états - fournisseurs.frf", with "*" while changed.
    void actualiseTitre();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QAction* action(const char* nom, const QString& texte, const QString& bulle,
                    const QKeySequence& touche = QKeySequence());
    void creeActions();
    void ajouteObjet(report::TypeObjet type);
    void ajouteBande(report::TypeBande type);
    void montreRefus(const std::vector<Refus>& refus);
    void choisitRefus(int ligne);
    void actualiseActions();
    // Scrolls the page to the first selected object.
    void montreSelection();
    void annule();
    void retablit();

    TDataModuleBramVale& data_;
    std::unique_ptr<reportsource::SourceBramvale> source_;
    DocumentConcepteur doc_;
    std::vector<Refus> refus_;
    QPointer<QWidget> apercu_;

    VuePage* vue_ = nullptr;
    QScrollArea* defilement_ = nullptr;
    MarquesRefus* marques_ = nullptr;
    ProprietesObjet* proprietes_ = nullptr;
    EditeurBande* editeurBande_ = nullptr;
    ChoixChamps* choix_ = nullptr;
    QListWidget* ListeRefus_ = nullptr;
    QDoubleSpinBox* SpinGrille_ = nullptr;
    QCheckBox* CheckBoxMagnetisme_ = nullptr;
    QComboBox* ComboZoom_ = nullptr;

    QAction* ActionTexte_ = nullptr;
    QAction* ActionImage_ = nullptr;
    QAction* ActionLigne_ = nullptr;
    QAction* ActionCadre_ = nullptr;
    QAction* ActionCodeBarre_ = nullptr;
    QAction* ActionAjouteBande_ = nullptr;
    QAction* ActionSupprimeBande_ = nullptr;
    QAction* ActionMonteBande_ = nullptr;
    QAction* ActionDescendBande_ = nullptr;
    QAction* ActionCopier_ = nullptr;
    QAction* ActionColler_ = nullptr;
    QAction* ActionSupprimer_ = nullptr;
    QAction* ActionAnnuler_ = nullptr;
    QAction* ActionRetablir_ = nullptr;
    QAction* ActionVerifier_ = nullptr;
    QAction* ActionApercu_ = nullptr;
    QAction* ActionEnregistrer_ = nullptr;
    QAction* ActionFermer_ = nullptr;
    QAction* ActionAide_ = nullptr;
};

} // namespace concepteur
