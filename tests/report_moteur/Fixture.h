#pragma once

#include "core/data/TablesBramvale.h"
#include "core/report/Moteur.h"
#include "core/report/SourceEtat.h"
#include "core/store/Table.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Enregistrements.h"
#include "tests/support/PrintQString.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

// Readable failures.
// Templates built in code over a test data folder, and a source that answers what each test
// asks it to.
namespace essai_etat {

using namespace report;

class SourceTest : public SourceEtat {
public:
    std::map<QString, store::Table*> liaisons;
    // A variable is asked anew each time it prints: the function runs then.
    std::map<QString, std::function<QVariant()>> variables;
    std::function<void(ObjetImprime&)> entre;
    QString dossier;

    store::Table* liaison(const QString& nom) override {
        const auto it = liaisons.find(nom);
        return it == liaisons.end() ? nullptr : it->second;
    }
    bool variableConnue(const QString& nom) const override { return variables.count(nom) > 0; }
    bool valeur(const QString& nom, QVariant& v) override {
        const auto it = variables.find(nom);
        if (it == variables.end()) return false;
        v = it->second();
        return v.isValid();
    }
    void entreObjet(ObjetImprime& o) override {
        if (entre) entre(o);
    }
    QString dossierDonnees() const override { return dossier; }
};

inline Objet texte(double x, double y, double l, double h, const QString& t, const QString& nom = QString()) {
    Objet o;
    o.type = TypeObjet::Texte;
    o.x = x;
    o.y = y;
    o.largeur = l;
    o.hauteur = h;
    o.lignes = t.split(QLatin1Char('\n'));
    o.nom = nom;
    return o;
}

inline Bande bande(TypeBande type, double hauteur, std::vector<Objet> objets,
                   const QString& liaison = QString()) {
    Bande b;
    b.type = type;
    b.hauteur = hauteur;
    b.objets = std::move(objets);
    b.liaison = liaison;
    return b;
}

inline Bande groupe(const QString& condition, double hauteur, std::vector<Objet> objets) {
    Bande b = bande(TypeBande::EnteteGroupe, hauteur, std::move(objets));
    b.condition = condition;
    return b;
}

// An A4 template titled "Essai" with 10 mm margins.
inline Modele modele(std::vector<Bande> bandes) {
    Modele m;
    m.titre = QStringLiteral("Essai");
    m.fichier = QStringLiteral("/donnees/essai.frf");
    m.page.margeGauche = m.page.margeHaut = m.page.margeDroite = m.page.margeBas = 10;
    m.bandes = std::move(bandes);
    return m;
}

// The texts of a page, in the order they were placed.
inline QStringList textes(const Page& p) {
    QStringList r;
    for (const Primitive& x : p.primitives)
        if (const auto* t = std::get_if<PrimTexte>(&x)) r << t->texte;
    return r;
}

inline QStringList tousTextes(const PagesEtat& e) {
    QStringList r;
    for (const Page& p : e.pages)
        r << textes(p);
    return r;
}

inline const PrimTexte* trouve(const Page& p, const QString& t) {
    for (const Primitive& x : p.primitives)
        if (const auto* pt = std::get_if<PrimTexte>(&x); pt && pt->texte == t) return pt;
    return nullptr;
}

// A data folder with invoices and their lines, and handles open on both, as the program's
// bindings would be.
class EtatTest : public ::testing::Test {
protected:
    TestFolders dossiers;
    store::Table factures{*tables::byHandle(QStringLiteral("TableFactures"))};
    store::Table lignes{*tables::byHandle(QStringLiteral("TableDetFactures"))};
    SourceTest source;

    void SetUp() override {
        factures.setFolder(dossiers.data);
        lignes.setFolder(dossiers.data);
        factures.open();
        lignes.open();
        source.dossier = dossiers.data;
        source.liaisons[QStringLiteral("Factures")] = &factures;
        source.liaisons[QStringLiteral("Lignes")] = &lignes;
    }

    void ajouteLigne(int facture, const QString& reference, double qte = 1, double prix = 0,
                     double tva = 20) {
        essai::ajoute(dossiers.data, "TableDetFactures",
                      {{"NumFacture", facture},
                       {"Reference", reference},
                       {"Qte", qte},
                       {"PrixHT", prix},
                       {"Tva", tva}});
    }
    void ajouteFacture(int numero, const QString& client) {
        essai::ajoute(dossiers.data, "TableFactures", {{"NumFacture", numero}, {"Client", client}});
    }
    // Lines written through other handles show once the views are read again.
    void relit() {
        factures.refresh();
        lignes.refresh();
    }
};

} // namespace essai_etat
