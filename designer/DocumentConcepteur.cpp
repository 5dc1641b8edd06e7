#include "designer/DocumentConcepteur.h"

#include <QUndoStack>

namespace concepteur {

struct DocumentConcepteur::Prive {
    report::Modele modele;
    QString chemin;
    QUndoStack pile;
    std::vector<RefObjet> selection;
    int bande = -1;
};

DocumentConcepteur::DocumentConcepteur(QObject* parent) : QObject(parent), d_(new Prive) {}
DocumentConcepteur::~DocumentConcepteur() { delete d_; }
void DocumentConcepteur::ouvre(const QString&) {}
void DocumentConcepteur::ouvreModele(const report::Modele& m, const QString& chemin) {
    d_->modele = m;
    d_->chemin = chemin;
}
const report::Modele& DocumentConcepteur::modele() const { return d_->modele; }
const report::Objet* DocumentConcepteur::objet(RefObjet) const { return nullptr; }
const QString& DocumentConcepteur::chemin() const { return d_->chemin; }
bool DocumentConcepteur::modifie() const { return false; }
QUndoStack& DocumentConcepteur::pile() { return d_->pile; }
const std::vector<RefObjet>& DocumentConcepteur::selection() const { return d_->selection; }
void DocumentConcepteur::selectionne(const std::vector<RefObjet>&) {}
void DocumentConcepteur::ajouteASelection(RefObjet, bool) {}
int DocumentConcepteur::bandeCourante() const { return d_->bande; }
void DocumentConcepteur::choisitBande(int) {}
RefObjet DocumentConcepteur::ajouteObjet(int, const report::Objet&) { return {}; }
void DocumentConcepteur::supprimeSelection() {}
void DocumentConcepteur::deplaceSelection(double, double) {}
void DocumentConcepteur::placeObjet(RefObjet, const QRectF&) {}
void DocumentConcepteur::changeObjet(RefObjet, const report::Objet&) {}
void DocumentConcepteur::copieSelection() const {}
bool DocumentConcepteur::colle() { return false; }
int DocumentConcepteur::ajouteBande(report::TypeBande, int) { return -1; }
void DocumentConcepteur::supprimeBande(int) {}
void DocumentConcepteur::deplaceBande(int, int) {}
void DocumentConcepteur::changeBande(int, const report::Bande&) {}
void DocumentConcepteur::changePage(const report::FormatPage&) {}
void DocumentConcepteur::changeTitre(const QString&) {}
std::vector<Refus> DocumentConcepteur::verifie(report::SourceEtat&) const { return {}; }
bool DocumentConcepteur::enregistre(report::SourceEtat*, QString*) { return false; }

} // namespace concepteur
