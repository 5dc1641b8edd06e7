#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace store {
class Table;
}

// What a report reads while it is built: the tables behind its bindings, and the program's
// variables and marked objects.
namespace report {

// An object about to be printed, handed to the program which may change it.
struct ObjetImprime {
    QStringList lignes;          // its text (a picture's memo)
    bool image = false;          // a picture object
    QString fichierImage;        // set by the program: the picture file to show instead
    bool texteRemplace = false;  // set by the program when it replaced the lines
};

class SourceEtat {
public:
    virtual ~SourceEtat() = default;
    // A binding ("frDBDataSetArticle") or a table handle ("TableFactures"); nullptr if unknown.
    virtual store::Table* liaison(const QString& nom) = 0;
    // Whether the program may answer this variable name (templates are checked against it).
    virtual bool variableConnue(const QString& nom) const = 0;
    // The value of a variable or of a `source."CHAMP"` name, when the program gives one now.
    virtual bool valeur(const QString& nom, QVariant& valeur) = 0;
    // Called before each text, picture and barcode object is printed.
    virtual void entreObjet(ObjetImprime& objet) = 0;
    // Where pictures named by a template are looked for.
    virtual QString dossierDonnees() const = 0;
};

} // namespace report
