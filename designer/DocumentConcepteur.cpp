#include "designer/DocumentConcepteur.h"

#include "designer/DocumentConcepteurPresse.h"

#include "core/report/ErreurEtat.h"
#include "core/report/LecteurModele.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace concepteur {

namespace {

// How far a pasted object lands from the one it was copied from, so both can be seen.
constexpr double kDecalageColle = 2.0;
// A new band's height, in millimetres.
constexpr double kHauteurBandeNeuve = 10.0;

// Where a change leaves the view: the model and what is selected in it.
struct Etat {
    report::Modele modele;
    std::vector<RefObjet> selection;
    int bande = -1;
};

// The extent of an object in its band: a line may run right-to-left or bottom-to-top.
QRectF emprise(const report::Objet& o) {
    return QRectF(o.x, o.y, o.largeur, o.hauteur).normalized();
}

// Positions are kept to the micrometre, so repeated moves write no 12.300000000000001 in the file.
double arrondi(double mm) {
    return std::round(mm * 1e6) / 1e6;
}

void decale(report::Objet& o, double dx, double dy) {
    o.x = arrondi(o.x + dx);
    o.y = arrondi(o.y + dy);
}

// Brings an object inside its band when it can be: its left and top edges at zero or more, its
// right and bottom edges inside unless it is larger than the band.
void rameneDansBande(report::Objet& o, const QSizeF& bande) {
    const QRectF r = emprise(o);
    const double gauche = std::clamp(r.left(), 0.0, std::max(0.0, bande.width() - r.width()));
    const double haut = std::clamp(r.top(), 0.0, std::max(0.0, bande.height() - r.height()));
    decale(o, gauche - r.left(), haut - r.top());
}

// One change: the state before and after it. Models are small, so whole copies keep undo exact
// whatever the change touched.
class CommandeDocument : public QUndoCommand {
public:
    using Applique = std::function<void(const Etat&)>;
    CommandeDocument(Applique applique, const QString& texte, Etat avant, Etat apres)
        : QUndoCommand(texte), applique_(std::move(applique)), avant_(std::move(avant)), apres_(std::move(apres)) {}
    void redo() override { applique_(apres_); }
    void undo() override { applique_(avant_); }

private:
    Applique applique_;
    Etat avant_, apres_;
};

// Writes a whole file atomically: the old file, or the new one whole. Unbuffered, because this
// Qt's QSaveFile commits a file whose buffered bytes failed to reach the disk at the end (a full
// disk leaves a cut or empty file in place of the old one); written straight through, a short
// write is seen before anything is committed.
bool ecritEntier(const QString& chemin, const QByteArray& octets, QString* raison) {
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *raison = f.errorString();
        return false;
    }
    for (qint64 ecrits = 0; ecrits < octets.size();) {
        const qint64 n = f.write(octets.constData() + ecrits, octets.size() - ecrits);
        if (n <= 0) {
            *raison = f.errorString();
            f.cancelWriting();
            return false;
        }
        ecrits += n;
    }
    if (!f.commit()) {
        *raison = f.errorString();
        return false;
    }
    return true;
}

} // namespace

struct DocumentConcepteur::Prive {
    explicit Prive(DocumentConcepteur& document) : q(document) {}
    DocumentConcepteur& q;
    report::Modele modele;
    QString chemin;
    QUndoStack pile;
    std::vector<RefObjet> selection;
    int bande = -1;

    Etat etat() const { return {modele, selection, bande}; }
    // The width of the printable area and a band's height: the room its objects have.
    QSizeF tailleBande(int b) const {
        const QSizeF feuille = modele.page.tailleMm();
        return QSizeF(std::max(0.0, feuille.width() - modele.page.margeGauche - modele.page.margeDroite),
                      modele.bandes[size_t(b)].hauteur);
    }
    bool bandeValide(int b) const { return b >= 0 && b < int(modele.bandes.size()); }
    bool objetValide(RefObjet r) const {
        return bandeValide(r.bande) && r.objet >= 0 && r.objet < int(modele.bandes[size_t(r.bande)].objets.size());
    }

    // Puts the document in a state (a step done or undone) and tells the views.
    void etablit(const Etat& e) {
        modele = e.modele;
        selection.clear();
        for (const RefObjet& r : e.selection)
            if (objetValide(r)) selection.push_back(r);
        bande = bandeValide(e.bande) ? e.bande : (modele.bandes.empty() ? -1 : 0);
        emit q.modeleChange();
        emit q.selectionChangee();
    }

    // One undoable step from the current model to the given one; nothing when they are the same.
    bool change(const QString& texte, const report::Modele& nouveau, const std::vector<RefObjet>& sel,
                int courante) {
        Etat apres{nouveau, sel, courante};
        apres.modele.fichier = modele.fichier;
        if (apres.modele == modele) {
            // Nothing to undo; the selection still follows what was asked.
            q.selectionne(sel);
            q.choisitBande(courante);
            return false;
        }
        pile.push(new CommandeDocument([this](const Etat& e) { etablit(e); }, texte, etat(), std::move(apres)));
        return true;
    }
};


DocumentConcepteur::DocumentConcepteur(QObject* parent) : QObject(parent), d_(new Prive(*this)) {
    connect(&d_->pile, &QUndoStack::cleanChanged, this, [this](bool propre) { emit modifieChange(!propre); });
}

DocumentConcepteur::~DocumentConcepteur() {
    // The commands refer to this document: drop them, unheard, before the rest goes.
    QObject::disconnect(&d_->pile, nullptr, this, nullptr);
    d_->pile.clear();
    delete d_;
}

void DocumentConcepteur::ouvre(const QString& chemin) {
    report::Modele m = report::lisModele(chemin);
    ouvreModele(m, chemin);
}

void DocumentConcepteur::ouvreModele(const report::Modele& m, const QString& chemin) {
    const bool etaitModifie = modifie();
    d_->pile.clear();
    d_->modele = m;
    d_->chemin = chemin;
    if (d_->modele.fichier.isEmpty()) d_->modele.fichier = chemin;
    d_->selection.clear();
    d_->bande = d_->modele.bandes.empty() ? -1 : 0;
    emit modeleChange();
    emit selectionChangee();
    if (etaitModifie) emit modifieChange(false);
}

const report::Modele& DocumentConcepteur::modele() const { return d_->modele; }

const report::Objet* DocumentConcepteur::objet(RefObjet r) const {
    if (!d_->objetValide(r)) return nullptr;
    return &d_->modele.bandes[size_t(r.bande)].objets[size_t(r.objet)];
}

const QString& DocumentConcepteur::chemin() const { return d_->chemin; }
bool DocumentConcepteur::modifie() const { return !d_->pile.isClean(); }
QUndoStack& DocumentConcepteur::pile() { return d_->pile; }

// ---- Selection ----------------------------------------------------------------------------------

const std::vector<RefObjet>& DocumentConcepteur::selection() const { return d_->selection; }

void DocumentConcepteur::selectionne(const std::vector<RefObjet>& refs) {
    std::vector<RefObjet> s;
    for (const RefObjet& r : refs)
        if (d_->objetValide(r) && std::find(s.begin(), s.end(), r) == s.end()) s.push_back(r);
    const int bande = s.empty() ? d_->bande : s.front().bande;
    if (s == d_->selection && bande == d_->bande) return;
    d_->selection = std::move(s);
    d_->bande = bande;
    emit selectionChangee();
}

void DocumentConcepteur::ajouteASelection(RefObjet r, bool bascule) {
    if (!d_->objetValide(r)) return;
    std::vector<RefObjet> s = d_->selection;
    const auto it = std::find(s.begin(), s.end(), r);
    if (it != s.end()) {
        if (!bascule) return;
        s.erase(it);
    } else {
        s.push_back(r);
    }
    d_->selection = std::move(s);
    d_->bande = r.bande;
    emit selectionChangee();
}

int DocumentConcepteur::bandeCourante() const { return d_->bande; }

void DocumentConcepteur::choisitBande(int bande) {
    const int b = d_->bandeValide(bande) ? bande : -1;
    if (b == d_->bande) return;
    d_->bande = b;
    emit selectionChangee();
}

// ---- Objects ------------------------------------------------------------------------------------

RefObjet DocumentConcepteur::ajouteObjet(int bande, const report::Objet& o) {
    if (!d_->bandeValide(bande)) return {};
    report::Modele m = d_->modele;
    report::Objet nouveau = o;
    rameneDansBande(nouveau, d_->tailleBande(bande));
    auto& objets = m.bandes[size_t(bande)].objets;
    objets.push_back(nouveau);
    const RefObjet r{bande, int(objets.size()) - 1};
    d_->change(tr("Ajouter un objet"), m, {r}, bande);
    return r;
}

void DocumentConcepteur::supprimeSelection() {
    if (d_->selection.empty()) return;
    std::vector<RefObjet> refs = d_->selection;
    std::sort(refs.begin(), refs.end());
    report::Modele m = d_->modele;
    // From the last one, so the places of the others still hold.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        auto& objets = m.bandes[size_t(it->bande)].objets;
        objets.erase(objets.begin() + it->objet);
    }
    d_->change(tr("Supprimer"), m, {}, d_->bande);
}

void DocumentConcepteur::deplaceSelection(double dx, double dy) {
    if (d_->selection.empty()) return;
    // The selection moves as one: as far as the object nearest to an edge can go, never pushing
    // one outside its band (one already out may still come back in).
    for (const RefObjet& r : d_->selection) {
        const QRectF e = emprise(*objet(r));
        const QSizeF t = d_->tailleBande(r.bande);
        dx = std::clamp(dx, std::min(0.0, -e.left()), std::max(0.0, t.width() - e.right()));
        dy = std::clamp(dy, std::min(0.0, -e.top()), std::max(0.0, t.height() - e.bottom()));
    }
    if (dx == 0 && dy == 0) return;
    report::Modele m = d_->modele;
    for (const RefObjet& r : d_->selection)
        decale(m.bandes[size_t(r.bande)].objets[size_t(r.objet)], dx, dy);
    d_->change(tr("Déplacer"), m, d_->selection, d_->bande);
}

void DocumentConcepteur::placeObjet(RefObjet r, const QRectF& rectMm) {
    if (!d_->objetValide(r)) return;
    report::Modele m = d_->modele;
    report::Objet& o = m.bandes[size_t(r.bande)].objets[size_t(r.objet)];
    const bool memeTaille = std::abs(rectMm.width()) == std::abs(o.largeur) &&
                            std::abs(rectMm.height()) == std::abs(o.hauteur);
    if (o.type == report::TypeObjet::Ligne) {
        // A line keeps its direction: its rectangle runs from its start to its end.
        o.x = rectMm.x();
        o.y = rectMm.y();
        o.largeur = rectMm.width();
        o.hauteur = rectMm.height();
        if (o.x < 0 || o.y < 0) {
            // The file form starts a line at zero or more: start it from the other end.
            const QRectF n = rectMm.normalized();
            if (o.x < 0 && n.left() >= 0) {
                o.x += o.largeur;
                o.largeur = -o.largeur;
            }
            if (o.y < 0 && n.top() >= 0) {
                o.y += o.hauteur;
                o.hauteur = -o.hauteur;
            }
        }
    } else {
        const QRectF n = rectMm.normalized();
        o.x = n.x();
        o.y = n.y();
        o.largeur = n.width();
        o.hauteur = n.height();
    }
    const QSizeF t = d_->tailleBande(r.bande);
    if (memeTaille) {
        rameneDansBande(o, t);
    } else {
        // A resize stops at the band's edges (an edge already beyond stays where it is).
        const QRectF avant = emprise(d_->modele.bandes[size_t(r.bande)].objets[size_t(r.objet)]);
        const QRectF e = emprise(o);
        const double droite = std::min(e.right(), std::max(t.width(), avant.right()));
        const double bas = std::min(e.bottom(), std::max(t.height(), avant.bottom()));
        const QRectF c(QPointF(std::max(0.0, e.left()), std::max(0.0, e.top())), QPointF(droite, bas));
        // A line is a rectangle of no height or no width: kept as is, only a reversed one is empty.
        const QRectF rogne = (c.width() >= 0 && c.height() >= 0) ? c : QRectF(c.topLeft(), QSizeF(0, 0));
        if (o.type == report::TypeObjet::Ligne) {
            // Same direction, inside the kept rectangle.
            const bool versGauche = o.largeur < 0, versHaut = o.hauteur < 0;
            o.x = versGauche ? rogne.right() : rogne.left();
            o.largeur = versGauche ? -rogne.width() : rogne.width();
            o.y = versHaut ? rogne.bottom() : rogne.top();
            o.hauteur = versHaut ? -rogne.height() : rogne.height();
        } else {
            o.x = rogne.x();
            o.y = rogne.y();
            o.largeur = rogne.width();
            o.hauteur = rogne.height();
        }
    }
    d_->change(memeTaille ? tr("Déplacer") : tr("Redimensionner"), m, d_->selection, d_->bande);
}

void DocumentConcepteur::changeObjet(RefObjet r, const report::Objet& nouveau) {
    if (!d_->objetValide(r)) return;
    report::Modele m = d_->modele;
    m.bandes[size_t(r.bande)].objets[size_t(r.objet)] = nouveau;
    d_->change(tr("Modifier l'objet"), m, d_->selection, d_->bande);
}

void DocumentConcepteur::copieSelection() const {
    if (d_->selection.empty()) return;
    std::vector<RefObjet> refs = d_->selection;
    std::sort(refs.begin(), refs.end());
    std::vector<report::Objet> objets;
    for (const RefObjet& r : refs)
        objets.push_back(*objet(r));
    auto* donnees = new QMimeData;
    const QByteArray texte = presse::ecritObjets(objets);
    donnees->setData(presse::kTypeMime, texte);
    donnees->setText(QString::fromUtf8(texte));
    QGuiApplication::clipboard()->setMimeData(donnees);
}

bool DocumentConcepteur::peutColler() const {
    const QMimeData* donnees = QGuiApplication::clipboard()->mimeData();
    return donnees && donnees->hasFormat(presse::kTypeMime);
}

bool DocumentConcepteur::colle() {
    const QMimeData* donnees = QGuiApplication::clipboard()->mimeData();
    if (!donnees || !donnees->hasFormat(presse::kTypeMime)) return false;
    const std::vector<report::Objet> objets = presse::lisObjets(donnees->data(presse::kTypeMime));
    if (objets.empty()) return false;
    int bande = d_->bande;
    if (!d_->bandeValide(bande)) bande = d_->selection.empty() ? -1 : d_->selection.front().bande;
    if (!d_->bandeValide(bande)) return false;
    report::Modele m = d_->modele;
    auto& liste = m.bandes[size_t(bande)].objets;
    std::vector<RefObjet> nouveaux;
    for (report::Objet o : objets) {
        decale(o, kDecalageColle, kDecalageColle);
        rameneDansBande(o, d_->tailleBande(bande));
        o.ligneSource = 0;
        liste.push_back(o);
        nouveaux.push_back({bande, int(liste.size()) - 1});
    }
    d_->change(tr("Coller"), m, nouveaux, bande);
    return true;
}

// ---- Bands --------------------------------------------------------------------------------------

int DocumentConcepteur::ajouteBande(report::TypeBande type, int position) {
    const int n = int(d_->modele.bandes.size());
    const int ici = position < 0 || position > n ? n : position;
    report::Modele m = d_->modele;
    report::Bande b;
    b.type = type;
    b.hauteur = kHauteurBandeNeuve;
    m.bandes.insert(m.bandes.begin() + ici, b);
    std::vector<RefObjet> s = d_->selection;
    for (RefObjet& r : s)
        if (r.bande >= ici) ++r.bande;
    d_->change(tr("Ajouter une bande"), m, s, ici);
    return ici;
}

void DocumentConcepteur::supprimeBande(int bande) {
    if (!d_->bandeValide(bande)) return;
    report::Modele m = d_->modele;
    m.bandes.erase(m.bandes.begin() + bande);
    std::vector<RefObjet> s;
    for (RefObjet r : d_->selection) {
        if (r.bande == bande) continue;
        if (r.bande > bande) --r.bande;
        s.push_back(r);
    }
    const int courante = m.bandes.empty() ? -1 : std::min(bande, int(m.bandes.size()) - 1);
    d_->change(tr("Supprimer la bande"), m, s, courante);
}

void DocumentConcepteur::deplaceBande(int de, int vers) {
    const int n = int(d_->modele.bandes.size());
    if (!d_->bandeValide(de) || n == 0) return;
    vers = std::clamp(vers, 0, n - 1);
    if (de == vers) return;
    report::Modele m = d_->modele;
    report::Bande b = std::move(m.bandes[size_t(de)]);
    m.bandes.erase(m.bandes.begin() + de);
    m.bandes.insert(m.bandes.begin() + vers, std::move(b));
    // Where each band's index goes once the moved one is out and back in.
    auto place = [&](int i) {
        if (i == de) return vers;
        if (de < vers && i > de && i <= vers) return i - 1;
        if (vers < de && i >= vers && i < de) return i + 1;
        return i;
    };
    std::vector<RefObjet> s = d_->selection;
    for (RefObjet& r : s)
        r.bande = place(r.bande);
    d_->change(tr("Déplacer la bande"), m, s, place(d_->bande < 0 ? de : d_->bande));
}

void DocumentConcepteur::changeBande(int bande, const report::Bande& nouvelle) {
    if (!d_->bandeValide(bande)) return;
    report::Modele m = d_->modele;
    m.bandes[size_t(bande)] = nouvelle;
    std::vector<RefObjet> s;
    for (const RefObjet& r : d_->selection)
        if (r.bande != bande || r.objet < int(nouvelle.objets.size())) s.push_back(r);
    d_->change(tr("Modifier la bande"), m, s, d_->bande);
}

void DocumentConcepteur::changePage(const report::FormatPage& page) {
    report::Modele m = d_->modele;
    m.page = page;
    d_->change(tr("Modifier la page"), m, d_->selection, d_->bande);
}

void DocumentConcepteur::changeTitre(const QString& titre) {
    report::Modele m = d_->modele;
    m.titre = titre;
    d_->change(tr("Modifier le titre"), m, d_->selection, d_->bande);
}

// ---- Checking and saving -------------------------------------------------------------------------

std::vector<Refus> DocumentConcepteur::verifie(report::SourceEtat& source) const {
    std::vector<Refus> refus;
    for (const report::RefusModele& r : report::verifieModele(d_->modele, source))
        refus.push_back({RefObjet{r.bande, r.objet}, r.message});
    return refus;
}

bool DocumentConcepteur::enregistre(report::SourceEtat* source, QString* erreur) {
    auto refuse = [&](const QString& message) {
        if (erreur) *erreur = message;
        return false;
    };
    const QString nom = QFileInfo(d_->chemin).fileName();
    if (d_->chemin.isEmpty()) return refuse(tr("Le modèle d'impression n'a pas de fichier."));
    // Every refusal at once, each naming its band and object; without a source, what the reader
    // would refuse (the template would no longer open) is still checked.
    QStringList messages;
    const std::vector<report::RefusModele> refus =
        source ? report::verifieModele(d_->modele, *source) : report::verifieForme(d_->modele);
    for (const report::RefusModele& r : refus)
        messages << r.message;
    if (!messages.isEmpty()) return refuse(messages.join(QLatin1Char('\n')));
    const QByteArray texte = report::ecritModele(d_->modele);
    try {
        report::lisModeleTexte(texte, d_->chemin);
    } catch (const report::ErreurEtat& e) {
        return refuse(e.message());
    }
    QFile actuel(d_->chemin);
    if (actuel.exists() && actuel.size() == texte.size() && actuel.open(QIODevice::ReadOnly) &&
        actuel.readAll() == texte) {
        d_->pile.setClean();
        return true;
    }
    actuel.close();
    // Written beside the file and renamed over it: the file is the old one or the new one, whole.
    QString raison;
    if (!ecritEntier(d_->chemin, texte, &raison))
        return refuse(tr("Le modèle d'impression \"%1\" ne peut pas être enregistré dans le dossier \"%2\" : %3.")
                          .arg(nom, QDir::toNativeSeparators(QFileInfo(d_->chemin).absolutePath()), raison));
    d_->pile.setClean();
    return true;
}

} // namespace concepteur
