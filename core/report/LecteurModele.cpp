/*
 * Reads, writes and checks print templates held as JSON text. lisModele and lisModeleTexte check
 * the size, drop a byte order mark, parse with QJsonDocument and turn a syntax error into a line
 * and column; Lecteur then walks the document into a Modele, with Carte supplying the source line
 * for each JSON path and the keys written twice. ecritModele builds an ordered Valeur tree,
 * leaving defaults out, and ecris prints it indented. Verificateur checks a model against a
 * SourceEtat and, with forme, repeats the reader's own rules, so a model built in memory can be
 * checked to read back. The Nom tables are shared by reading and writing, so the names agree.
 */
#include "core/report/LecteurModele.h"

#include "core/report/ErreurEtat.h"
#include "core/report/Expression.h"
#include "core/report/SourceEtat.h"
#include "core/store/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

namespace report {

namespace {

// The value "format" must hold; a JSON file with another value is refused as not a template.
const QString kFormat = QStringLiteral("bramvale-etat");

// "Le modèle d'impression "fournisseurs.frf"": the file name alone, the folder is the data folder.
QString prefixe(const QString& fichier) {
    // Only the file name goes into messages; an empty name gives the generic "Le modèle
    // d'impression".
    const QString nom = QFileInfo(fichier).fileName();
    if (nom.isEmpty()) return QStringLiteral("Le modèle d'impression");
    return QStringLiteral("Le modèle d'impression \"%1\"").arg(nom);
}

// For syntax errors, where the place is a line and column rather than a band and object.
QString illisible(const QString& fichier, int ligne, int colonne, const QString& message) {
    return QStringLiteral("%1 est illisible : ligne %2, colonne %3 : %4.")
        .arg(prefixe(fichier))
        .arg(ligne)
        .arg(colonne)
        .arg(message);
}

// ---- Names of the file form -----------------------------------------------------------------

template <typename E> struct Nom {
    // Pairs an enum value with its name in the file; the tables below serve both reading (cherche)
    // and writing (nomDe).
    E valeur;
    const char* texte;
};

// The order here is the order "types possibles" lists in messages.
const Nom<TypeBande> kTypesBande[] = {
    {TypeBande::Titre, "titre"},
    {TypeBande::EntetePage, "entetePage"},
    {TypeBande::EnteteColonnes, "enteteColonnes"},
    {TypeBande::Donnees, "donnees"},
    {TypeBande::Detail, "detail"},
    {TypeBande::EnteteGroupe, "enteteGroupe"},
    {TypeBande::PiedGroupe, "piedGroupe"},
    {TypeBande::Resume, "resume"},
    {TypeBande::PiedPage, "piedPage"},
};

const Nom<TypeObjet> kTypesObjet[] = {
    {TypeObjet::Texte, "texte"}, {TypeObjet::Image, "image"},         {TypeObjet::Ligne, "ligne"},
    {TypeObjet::Cadre, "cadre"}, {TypeObjet::CodeBarre, "codebarre"},
};

const Nom<Alignement> kAlignements[] = {
    {Alignement::Gauche, "gauche"},
    {Alignement::Centre, "centre"},
    {Alignement::Droite, "droite"},
    {Alignement::Justifie, "justifie"},
};

const Nom<AlignementVertical> kVerticaux[] = {
    {AlignementVertical::Haut, "haut"},
    {AlignementVertical::Milieu, "milieu"},
    {AlignementVertical::Bas, "bas"},
};

const Nom<Bordure> kBordures[] = {
    {BordureGauche, "gauche"}, {BordureHaut, "haut"}, {BordureDroite, "droite"}, {BordureBas, "bas"}};

// Compared without regard to case on reading, then stored with the spelling given here.
const char* const kTailles[] = {"A4", "A5", "Letter"};

// Exact, case-sensitive match: "Gauche" is not "gauche".
template <typename E, size_t N> std::optional<E> cherche(const Nom<E> (&noms)[N], const QString& texte) {
    for (const auto& n : noms)
        if (texte == QLatin1String(n.texte)) return n.valeur;
    return std::nullopt;
}

// Gives an empty string for a value missing from the table.
template <typename E, size_t N> QString nomDe(const Nom<E> (&noms)[N], E valeur) {
    for (const auto& n : noms)
        if (n.valeur == valeur) return QLatin1String(n.texte);
    return QString();
}

template <typename E, size_t N> QString liste(const Nom<E> (&noms)[N]) {
    QStringList l;
    for (const auto& n : noms)
        l << QLatin1String(n.texte);
    return l.join(QStringLiteral(", "));
}

// The keys each band and object type accepts; any other key is refused.
QStringList clesBande(TypeBande t) {
    QStringList cles = {QStringLiteral("type"), QStringLiteral("hauteur"), QStringLiteral("etire"),
                        QStringLiteral("objets")};
    switch (t) {
    case TypeBande::Donnees:
    case TypeBande::Detail:
        cles << QStringLiteral("liaison");
        break;
    case TypeBande::EnteteGroupe:
        cles << QStringLiteral("condition") << QStringLiteral("nouvellePage");
        break;
    case TypeBande::EntetePage:
    case TypeBande::PiedPage:
        cles << QStringLiteral("surPremierePage");
        break;
    default:
        break;
    }
    return cles;
}

QStringList clesObjet(TypeObjet t) {
    // Every object takes type, nom and the position and size keys; the rest depend on the type,
    // and ecrisObjet writes only keys allowed here.
    QStringList cles = {QStringLiteral("type"), QStringLiteral("nom"), QStringLiteral("x"),
                        QStringLiteral("y"),    QStringLiteral("l"),   QStringLiteral("h")};
    switch (t) {
    case TypeObjet::Texte:
        cles << QStringLiteral("texte") << QStringLiteral("police") << QStringLiteral("alignement")
             << QStringLiteral("vertical") << QStringLiteral("retour") << QStringLiteral("etire")
             << QStringLiteral("bordures") << QStringLiteral("epaisseur") << QStringLiteral("couleur")
             << QStringLiteral("fond");
        break;
    case TypeObjet::Image:
        cles << QStringLiteral("texte") << QStringLiteral("fichier") << QStringLiteral("proportions");
        break;
    case TypeObjet::Ligne:
        cles << QStringLiteral("epaisseur") << QStringLiteral("couleur");
        break;
    case TypeObjet::Cadre:
        cles << QStringLiteral("rayon") << QStringLiteral("epaisseur") << QStringLiteral("couleur")
             << QStringLiteral("fond");
        break;
    case TypeObjet::CodeBarre:
        cles << QStringLiteral("texte") << QStringLiteral("lisible") << QStringLiteral("police");
        break;
    }
    return cles;
}

// The types whose "texte" holds bracketed expressions, checked by Verificateur and written by
// ecrisObjet.
bool porteTexte(TypeObjet t) {
    return t == TypeObjet::Texte || t == TypeObjet::Image || t == TypeObjet::CodeBarre;
}

// ---- Where things are in the text -------------------------------------------------------------

// The line where each key and each list element starts ("/bandes/2/objets/0" -> 41), and the
// keys written twice. The text has already been parsed, so this walk trusts its shape.
class Carte {
public:
    // Walks the whole text once, from the root with an empty path, so a root key is found as
    // "/format".
    explicit Carte(const QByteArray& texte) : t_(texte) { valeur(QString()); }

    // The line of a place, or of the nearest enclosing one; 0 when unknown.
    int ligne(QString chemin) const {
        for (;;) {
            const auto it = lignes_.constFind(chemin);
            if (it != lignes_.constEnd()) return *it;
            const int barre = chemin.lastIndexOf(QLatin1Char('/'));
            if (barre < 0) return 0;
            chemin.truncate(barre);
        }
    }
    bool enDouble(const QString& chemin) const { return doubles_.contains(chemin); }

private:
    // Counts line breaks while skipping blanks, so ligne_ is the line of the next token.
    void blancs() {
        for (; i_ < t_.size(); ++i_) {
            const char c = t_.at(i_);
            if (c == '\n')
                ++ligne_;
            else if (c != ' ' && c != '\t' && c != '\r')
                break;
        }
    }

    // Starts on the opening quote; a backslash skips the next byte too, so \" does not end the
    // string. The escapes are kept as written, not decoded.
    QString chaine() {
        const qsizetype debut = ++i_;
        while (i_ < t_.size() && t_.at(i_) != '"')
            i_ += t_.at(i_) == '\\' ? 2 : 1;
        const QString s = QString::fromUtf8(t_.mid(debut, i_ - debut));
        ++i_;
        return s;
    }

    // Follows the JSON shape without checking it, since QJsonDocument has already accepted the
    // text.
    void valeur(const QString& chemin) {
        blancs();
        if (i_ >= t_.size()) return;
        const char c = t_.at(i_);
        if (c == '{') {
            ++i_;
            // Keys seen in this object only; the same key in two different objects is not a
            // duplicate.
            QSet<QString> vues;
            while (i_ < t_.size()) {
                blancs();
                if (i_ >= t_.size()) return;
                const char d = t_.at(i_);
                if (d == '}') {
                    ++i_;
                    return;
                }
                // Anything between members other than a key is the comma, skipped one byte at a
                // time.
                if (d != '"') {
                    ++i_; // the comma
                    continue;
                }
                // Taken before the key is read, so the line is where the key starts.
                const int ligneCle = ligne_;
                const QString cle = chaine();
                const QString sous = chemin + QLatin1Char('/') + cle;
                // The first occurrence keeps its line; later ones are only marked as written
                // twice, which a parsed QJsonObject can no longer show.
                if (vues.contains(cle))
                    doubles_.insert(sous);
                else
                    lignes_.insert(sous, ligneCle);
                vues.insert(cle);
                blancs();
                // Steps over the colon so the value that follows starts at a token.
                if (i_ < t_.size() && t_.at(i_) == ':') ++i_;
                valeur(sous);
            }
        } else if (c == '[') {
            ++i_;
            // List elements are numbered from 0 in the path, e.g. "/bandes/0".
            int n = 0;
            while (i_ < t_.size()) {
                blancs();
                if (i_ >= t_.size()) return;
                const char d = t_.at(i_);
                if (d == ']') {
                    ++i_;
                    return;
                }
                if (d == ',') {
                    ++i_;
                    continue;
                }
                const QString sous = chemin + QLatin1Char('/') + QString::number(n++);
                lignes_.insert(sous, ligne_);
                valeur(sous);
            }
        } else if (c == '"') {
            chaine();
        } else {
            // A number, true, false or null: skipped up to the next delimiter or blank.
            while (i_ < t_.size() && !QByteArrayView(",]} \t\r\n").contains(t_.at(i_)))
                ++i_;
        }
    }

    // Only a reference: the text must outlive the Carte, which lisModeleTexte ensures by keeping
    // it alive while Lecteur runs.
    const QByteArray& t_;
    qsizetype i_ = 0;
    int ligne_ = 1;
    QHash<QString, int> lignes_;
    QSet<QString> doubles_;
};

// ---- Reading ------------------------------------------------------------------------------------

class Lecteur {
public:
    // The same bytes must go to the parser and to Carte, or the lines reported would not match the
    // text.
    Lecteur(const QByteArray& texte, const QString& fichier) : fichier_(fichier), carte_(texte) {}

    // Checks format and version before anything else, then the root keys, the page, the bands, and
    // last the order of the bands.
    Modele lis(const QJsonDocument& doc) {
        if (!doc.isObject())
            echec(QString(), QStringLiteral("le fichier ne contient pas un modèle d'impression"));
        const QJsonObject racine = doc.object();
        Modele m;
        m.fichier = fichier_;

        // The format and version first: another JSON file gets told it is not a template.
        const QJsonValue format = racine.value(QStringLiteral("format"));
        // A JSON file with no "format" key is told plainly that it is not a template, with no
        // location.
        if (format.isUndefined())
            echec(
                QString(),
                QStringLiteral("la clé \"format\" est absente, ce fichier n'est pas un modèle d'impression"));
        if (format.toString() != kFormat)
            echec(QStringLiteral("/format"), QStringLiteral("le format doit être \"%1\"").arg(kFormat));
        const QJsonValue version = racine.value(QStringLiteral("version"));
        if (version.isUndefined()) echec(QString(), QStringLiteral("la clé \"version\" est absente"));
        // -1 when the value is not a number, so it fails the check below; 2.5 or 0 fail as well.
        const double v = version.toDouble(-1);
        if (!version.isDouble() || v != std::floor(v) || v < 1)
            echec(QStringLiteral("/version"),
                  QStringLiteral("la version doit être un nombre entier à partir de 1"));
        // Thrown directly rather than through echec, since a newer file is not invalid and needs
        // no location.
        if (v > Modele::kVersion)
            throw ErreurEtat(
                QStringLiteral("%1 a été écrit par une version plus récente du programme (format %2, "
                               "cette version lit le format %3 au plus) : mettez le programme à jour.")
                    .arg(prefixe(fichier_))
                    .arg(v)
                    .arg(Modele::kVersion));
        m.version = static_cast<int>(v);

        // Checked only after the version, so a file in a later format is told so rather than
        // refused for a key this version does not know.
        verifieCles(racine, QString(),
                    {QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("titre"),
                     QStringLiteral("page"), QStringLiteral("bandes")});
        m.titre = texte(racine, QStringLiteral("titre"), QString(), QString());
        const QJsonValue page = racine.value(QStringLiteral("page"));
        // An absent page leaves the default FormatPage.
        if (!page.isUndefined()) m.page = lisPage(page);

        const QJsonValue bandes = racine.value(QStringLiteral("bandes"));
        // An absent "bandes" gives a template with no bands; a value that is present must be a
        // list.
        if (!bandes.isUndefined() && !bandes.isArray())
            echec(QStringLiteral("/bandes"), QStringLiteral("la clé \"bandes\" doit être une liste"));
        const QJsonArray liste = bandes.toArray();
        for (int n = 0; n < liste.size(); ++n)
            m.bandes.push_back(lisBande(liste.at(n), n, m.page));
        // Band order can only be checked once every band has been read.
        verifieStructure(m);
        return m;
    }

private:
    // Builds the place from the current band and object, set by lisBande and lisObjet, plus the
    // line Carte finds for chemin, e.g. "bande 2 (donnees), objet 3, ligne 41".
    [[noreturn]] void echec(const QString& chemin, const QString& message) const {
        QStringList lieu;
        if (bande_ >= 0) {
            QString b = QStringLiteral("bande %1").arg(bande_ + 1);
            if (!typeBande_.isEmpty()) b += QStringLiteral(" (%1)").arg(typeBande_);
            lieu << b;
        }
        if (objet_ >= 0) lieu << QStringLiteral("objet %1").arg(objet_ + 1);
        const int ligne = carte_.ligne(chemin);
        if (ligne > 0) lieu << QStringLiteral("ligne %1").arg(ligne);
        QString texteErreur = prefixe(fichier_) + QStringLiteral(" est invalide : ");
        if (!lieu.isEmpty()) texteErreur += lieu.join(QStringLiteral(", ")) + QStringLiteral(" : ");
        throw ErreurEtat(texteErreur + message + QLatin1Char('.'));
    }

    // Refuses both a key not allowed here and a key written twice, each with the line of the key.
    void verifieCles(const QJsonObject& o, const QString& chemin, const QStringList& permises) const {
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString sous = chemin + QLatin1Char('/') + it.key();
            if (!permises.contains(it.key()))
                echec(sous, QStringLiteral("la clé \"%1\" est inconnue (clés possibles : %2)")
                                .arg(it.key(), permises.join(QStringLiteral(", "))));
            if (carte_.enDouble(sous))
                echec(sous, QStringLiteral("la clé \"%1\" est écrite deux fois").arg(it.key()));
        }
    }

    // An absent key gives defaut; a present key holding null or a string is refused.
    double nombre(const QJsonObject& o, const QString& cle, const QString& chemin, double defaut) const {
        const QJsonValue v = o.value(cle);
        if (v.isUndefined()) return defaut;
        if (!v.isDouble())
            echec(chemin + QLatin1Char('/') + cle,
                  QStringLiteral("la valeur de \"%1\" doit être un nombre").arg(cle));
        return v.toDouble();
    }

    // Zero is allowed; only a value below zero is refused.
    double positif(const QJsonObject& o, const QString& cle, const QString& chemin, double defaut) const {
        const double v = nombre(o, cle, chemin, defaut);
        if (v < 0)
            echec(chemin + QLatin1Char('/') + cle,
                  QStringLiteral("la valeur de \"%1\" ne peut pas être négative").arg(cle));
        return v;
    }

    bool booleen(const QJsonObject& o, const QString& cle, const QString& chemin, bool defaut) const {
        const QJsonValue v = o.value(cle);
        if (v.isUndefined()) return defaut;
        if (!v.isBool())
            echec(chemin + QLatin1Char('/') + cle,
                  QStringLiteral("la valeur de \"%1\" doit être true ou false").arg(cle));
        return v.toBool();
    }

    QString texte(const QJsonObject& o, const QString& cle, const QString& chemin,
                  const QString& defaut) const {
        const QJsonValue v = o.value(cle);
        if (v.isUndefined()) return defaut;
        if (!v.isString())
            echec(chemin + QLatin1Char('/') + cle,
                  QStringLiteral("la valeur de \"%1\" doit être un texte").arg(cle));
        return v.toString();
    }

    // Only "#RRGGBB" is accepted, with no alpha: "#1A2B3C" gives 0x1A2B3C, that is red 26, green
    // 43, blue 60.
    QColor couleur(const QJsonObject& o, const QString& cle, const QString& chemin,
                   const QColor& defaut) const {
        if (!o.contains(cle)) return defaut;
        static const QRegularExpression forme(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        const QString t = texte(o, cle, chemin, QString());
        if (!forme.match(t).hasMatch())
            echec(chemin + QLatin1Char('/') + cle,
                  QStringLiteral("la couleur \"%1\" de \"%2\" doit s'écrire \"#RRGGBB\"").arg(t, cle));
        const uint rgb = t.mid(1).toUInt(nullptr, 16);
        return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    }

    // An absent key gives defaut; a present one must be one of the names in the table.
    template <typename E, size_t N>
    E choix(const QJsonObject& o, const QString& cle, const QString& chemin, const Nom<E> (&noms)[N],
            E defaut) const {
        if (!o.contains(cle)) return defaut;
        const QString t = texte(o, cle, chemin, QString());
        const auto v = cherche(noms, t);
        if (!v)
            echec(chemin + QLatin1Char('/') + cle,
                  QStringLiteral("la valeur \"%1\" de \"%2\" est inconnue (valeurs possibles : %3)")
                      .arg(t, cle, liste(noms)));
        return *v;
    }

    // Each key is optional and keeps the FormatPage default when absent.
    FormatPage lisPage(const QJsonValue& valeur) const {
        const QString chemin = QStringLiteral("/page");
        if (!valeur.isObject()) echec(chemin, QStringLiteral("la clé \"page\" doit être un objet { ... }"));
        const QJsonObject o = valeur.toObject();
        verifieCles(o, chemin,
                    {QStringLiteral("taille"), QStringLiteral("orientation"), QStringLiteral("marges")});
        FormatPage p;
        if (o.contains(QStringLiteral("taille"))) {
            const QString t = texte(o, QStringLiteral("taille"), chemin, QString());
            // Matched without regard to case, so "a4" is accepted and stored as "A4".
            const auto connue = std::find_if(std::begin(kTailles), std::end(kTailles), [&](const char* n) {
                return t.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
            });
            if (connue == std::end(kTailles))
                echec(chemin + QStringLiteral("/taille"),
                      QStringLiteral(
                          "la taille de page \"%1\" est inconnue (tailles possibles : A4, A5, Letter)")
                          .arg(t));
            p.taille = QLatin1String(*connue);
        }
        if (o.contains(QStringLiteral("orientation"))) {
            const QString t = texte(o, QStringLiteral("orientation"), chemin, QString());
            if (t != QLatin1String("portrait") && t != QLatin1String("paysage"))
                echec(chemin + QStringLiteral("/orientation"),
                      QStringLiteral("l'orientation \"%1\" est inconnue (portrait ou paysage)").arg(t));
            p.paysage = t == QLatin1String("paysage");
        }
        if (o.contains(QStringLiteral("marges"))) {
            const QString ici = chemin + QStringLiteral("/marges");
            const QJsonValue v = o.value(QStringLiteral("marges"));
            // toArray gives an empty list for a non-array value, so one check covers a wrong type,
            // a wrong count and a negative or non-number element.
            const QJsonArray a = v.toArray();
            const bool nombres = std::all_of(
                a.begin(), a.end(), [](const QJsonValue& x) { return x.isDouble() && x.toDouble() >= 0; });
            if (!v.isArray() || a.size() != 4 || !nombres)
                echec(ici, QStringLiteral("les marges doivent être quatre nombres, zéro ou plus : gauche, "
                                          "haut, droite et bas"));
            p.margeGauche = a.at(0).toDouble();
            p.margeHaut = a.at(1).toDouble();
            p.margeDroite = a.at(2).toDouble();
            p.margeBas = a.at(3).toDouble();
            // Read after taille and orientation are set, so tailleMm sees both; the two margins on
            // a side must leave a strictly positive width and height.
            const QSizeF feuille = p.tailleMm();
            if (p.margeGauche + p.margeDroite >= feuille.width() ||
                p.margeHaut + p.margeBas >= feuille.height())
                echec(ici, QStringLiteral("les marges ne laissent pas de place sur la page"));
        }
        return p;
    }

    // Resets the location state first, so errors name this band and no object from the band
    // before.
    Bande lisBande(const QJsonValue& valeur, int n, const FormatPage& page) {
        const QString chemin = QStringLiteral("/bandes/%1").arg(n);
        bande_ = n;
        typeBande_.clear();
        objet_ = -1;
        if (!valeur.isObject()) echec(chemin, QStringLiteral("une bande doit être un objet { ... }"));
        const QJsonObject o = valeur.toObject();
        Bande b;
        // Kept in the model so later messages can point back at the file line.
        b.ligneSource = carte_.ligne(chemin);
        if (!o.contains(QStringLiteral("type")))
            echec(chemin, QStringLiteral("le type de la bande est absent"));
        const QString type = texte(o, QStringLiteral("type"), chemin, QString());
        const auto t = cherche(kTypesBande, type);
        if (!t)
            echec(chemin + QStringLiteral("/type"),
                  QStringLiteral("le type de bande \"%1\" est inconnu (types possibles : %2)")
                      .arg(type, liste(kTypesBande)));
        b.type = *t;
        typeBande_ = type;
        // The allowed keys depend on the type, so they are checked only once the type is known.
        verifieCles(o, chemin, clesBande(b.type));

        if (!o.contains(QStringLiteral("hauteur")))
            echec(chemin, QStringLiteral("la hauteur de la bande est absente"));
        // Presence was checked just above, so the default 0 is never used here.
        b.hauteur = nombre(o, QStringLiteral("hauteur"), chemin, 0);
        // The sheet height less the top and bottom margins; a band taller than this could never
        // fit on a page.
        const double utile = page.tailleMm().height() - page.margeHaut - page.margeBas;
        if (b.hauteur <= 0)
            echec(chemin + QStringLiteral("/hauteur"),
                  QStringLiteral("la hauteur de la bande doit être positive"));
        if (b.hauteur > utile)
            echec(chemin + QStringLiteral("/hauteur"),
                  QStringLiteral("la hauteur de la bande (%1 mm) dépasse la hauteur utile de la page (%2 mm)")
                      .arg(b.hauteur)
                      .arg(utile));
        b.etire = booleen(o, QStringLiteral("etire"), chemin, false);
        b.liaison = texte(o, QStringLiteral("liaison"), chemin, QString());
        b.condition = texte(o, QStringLiteral("condition"), chemin, QString());
        b.nouvellePage = booleen(o, QStringLiteral("nouvellePage"), chemin, false);
        // Page headers and footers print on the first page unless told otherwise.
        b.surPremierePage = booleen(o, QStringLiteral("surPremierePage"), chemin, true);
        // A band holding only blanks in "liaison" counts as having none.
        if ((b.type == TypeBande::Donnees || b.type == TypeBande::Detail) && b.liaison.trimmed().isEmpty())
            echec(chemin, QStringLiteral("la bande n'a pas de liaison (clé \"liaison\")"));
        if (b.type == TypeBande::EnteteGroupe && b.condition.trimmed().isEmpty())
            echec(chemin, QStringLiteral("l'entête de groupe n'a pas de condition (clé \"condition\")"));

        const QJsonValue objets = o.value(QStringLiteral("objets"));
        if (!objets.isUndefined() && !objets.isArray())
            echec(chemin + QStringLiteral("/objets"),
                  QStringLiteral("la clé \"objets\" doit être une liste"));
        const QJsonArray liste = objets.toArray();
        for (int j = 0; j < liste.size(); ++j)
            b.objets.push_back(lisObjet(liste.at(j), chemin + QStringLiteral("/objets/%1").arg(j), j));
        // Cleared so an error after the objects names the band alone.
        objet_ = -1;
        return b;
    }

    // Reads every field whatever the type; keys not allowed for the type were refused by
    // verifieCles, so those fields keep their defaults.
    Objet lisObjet(const QJsonValue& valeur, const QString& chemin, int j) {
        objet_ = j;
        if (!valeur.isObject()) echec(chemin, QStringLiteral("un objet doit s'écrire { ... }"));
        const QJsonObject o = valeur.toObject();
        Objet b;
        b.ligneSource = carte_.ligne(chemin);
        if (!o.contains(QStringLiteral("type")))
            echec(chemin, QStringLiteral("le type de l'objet est absent"));
        const QString type = texte(o, QStringLiteral("type"), chemin, QString());
        const auto t = cherche(kTypesObjet, type);
        if (!t)
            echec(chemin + QStringLiteral("/type"),
                  QStringLiteral("le type d'objet \"%1\" est inconnu (types possibles : %2)")
                      .arg(type, liste(kTypesObjet)));
        b.type = *t;
        verifieCles(o, chemin, clesObjet(b.type));

        b.nom = texte(o, QStringLiteral("nom"), chemin, QString());
        b.x = positif(o, QStringLiteral("x"), chemin, 0);
        b.y = positif(o, QStringLiteral("y"), chemin, 0);
        // A line goes from (x, y) to (x + l, y + h), either way.
        if (b.type == TypeObjet::Ligne) {
            b.largeur = nombre(o, QStringLiteral("l"), chemin, 0);
            b.hauteur = nombre(o, QStringLiteral("h"), chemin, 0);
        } else {
            b.largeur = positif(o, QStringLiteral("l"), chemin, 0);
            b.hauteur = positif(o, QStringLiteral("h"), chemin, 0);
        }
        // Accepted as one string or as a list of strings.
        b.lignes = lignes(o, chemin);
        if (o.contains(QStringLiteral("police")))
            b.police = lisPolice(o.value(QStringLiteral("police")), chemin + QStringLiteral("/police"));
        b.alignement = choix(o, QStringLiteral("alignement"), chemin, kAlignements, Alignement::Gauche);
        b.vertical = choix(o, QStringLiteral("vertical"), chemin, kVerticaux, AlignementVertical::Haut);
        b.retour = booleen(o, QStringLiteral("retour"), chemin, true);
        b.etire = booleen(o, QStringLiteral("etire"), chemin, false);
        b.bordures = bordures(o, chemin);
        // An absent "epaisseur" keeps the default thickness of Objet.
        b.epaisseur = positif(o, QStringLiteral("epaisseur"), chemin, b.epaisseur);
        b.couleurTrait = couleur(o, QStringLiteral("couleur"), chemin, b.couleurTrait);
        b.fond = couleur(o, QStringLiteral("fond"), chemin, QColor());
        b.rayon = positif(o, QStringLiteral("rayon"), chemin, 0);
        b.fichier = texte(o, QStringLiteral("fichier"), chemin, QString());
        // Pictures keep their proportions and barcodes print readable text unless set to false.
        b.proportions = booleen(o, QStringLiteral("proportions"), chemin, true);
        b.lisible = booleen(o, QStringLiteral("lisible"), chemin, true);
        return b;
    }

    // A string (its line breaks cut it) or a list of strings.
    QStringList lignes(const QJsonObject& o, const QString& chemin) const {
        const QJsonValue v = o.value(QStringLiteral("texte"));
        if (v.isUndefined()) return {};
        QStringList l;
        if (v.isString()) {
            // Windows line ends are kept out of the lines: "a\r\nb" gives "a" and "b".
            l = v.toString().split(QLatin1Char('\n'));
            for (QString& s : l)
                if (s.endsWith(QLatin1Char('\r'))) s.chop(1);
            return l;
        }
        const QString ici = chemin + QStringLiteral("/texte");
        if (!v.isArray()) echec(ici, QStringLiteral("le texte doit être un texte ou une liste de lignes"));
        const QJsonArray a = v.toArray();
        for (int i = 0; i < a.size(); ++i) {
            if (!a.at(i).isString())
                echec(ici + QStringLiteral("/%1").arg(i),
                      QStringLiteral("chaque ligne du texte doit être un texte"));
            l << a.at(i).toString();
        }
        return l;
    }

    // An absent key gives an empty text and so no borders. "tout" and "aucune" are only accepted
    // alone; otherwise the words are side names, e.g. "gauche haut" gives the left and top bits,
    // while "tout gauche" is refused.
    unsigned bordures(const QJsonObject& o, const QString& chemin) const {
        const QString t = texte(o, QStringLiteral("bordures"), chemin, QString());
        if (t == QLatin1String("tout")) return BordureTout;
        if (t == QLatin1String("aucune")) return BordureAucune;
        unsigned b = BordureAucune;
        for (const QString& mot : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const auto cote = cherche(kBordures, mot);
            if (!cote)
                echec(
                    chemin + QStringLiteral("/bordures"),
                    QStringLiteral("la bordure \"%1\" est inconnue (\"tout\", \"aucune\" ou des côtés parmi "
                                   "gauche, haut, droite, bas)")
                        .arg(mot));
            b |= *cote;
        }
        return b;
    }

    // Starts from the Police defaults, so only the keys written change them.
    Police lisPolice(const QJsonValue& valeur, const QString& chemin) const {
        if (!valeur.isObject()) echec(chemin, QStringLiteral("la police doit être un objet { ... }"));
        const QJsonObject o = valeur.toObject();
        verifieCles(o, chemin,
                    {QStringLiteral("nom"), QStringLiteral("taille"), QStringLiteral("gras"),
                     QStringLiteral("italique"), QStringLiteral("souligne"), QStringLiteral("couleur")});
        Police p;
        p.nom = texte(o, QStringLiteral("nom"), chemin, p.nom);
        // A name holding only blanks counts as empty.
        if (p.nom.trimmed().isEmpty())
            echec(chemin + QStringLiteral("/nom"), QStringLiteral("le nom de la police est vide"));
        p.taille = nombre(o, QStringLiteral("taille"), chemin, p.taille);
        if (p.taille <= 0)
            echec(chemin + QStringLiteral("/taille"),
                  QStringLiteral("la taille de la police doit être positive"));
        p.gras = booleen(o, QStringLiteral("gras"), chemin, false);
        p.italique = booleen(o, QStringLiteral("italique"), chemin, false);
        p.souligne = booleen(o, QStringLiteral("souligne"), chemin, false);
        p.couleur = couleur(o, QStringLiteral("couleur"), chemin, p.couleur);
        return p;
    }

    // The order of bands: data bands print one after another, each with at most one detail band
    // after it; no more group footers than group headers.
    void verifieStructure(const Modele& m) {
        objet_ = -1;
        int donnees = -1, detail = -1, entetes = 0, pieds = 0;
        for (const Bande& b : m.bandes)
            if (b.type == TypeBande::EnteteGroupe) ++entetes;
        for (int n = 0; n < int(m.bandes.size()); ++n) {
            const Bande& b = m.bandes[size_t(n)];
            bande_ = n;
            // Set from the model, since the text typed in the file is no longer at hand here.
            typeBande_ = nomTypeBande(b.type);
            const QString chemin = QStringLiteral("/bandes/%1").arg(n);
            if (b.type == TypeBande::Donnees) {
                donnees = n;
                detail = -1;
            } else if (b.type == TypeBande::Detail) {
                if (donnees < 0)
                    echec(chemin, QStringLiteral("une bande de détail suit une bande de données (donnees)"));
                if (detail >= 0)
                    echec(chemin,
                          QStringLiteral("une bande de données n'a qu'une bande de détail, la bande %1 en est "
                                         "déjà une")
                              .arg(detail + 1));
                detail = n;
            } else if (b.type == TypeBande::PiedGroupe && ++pieds > entetes) {
                echec(chemin, QStringLiteral("il y a plus de pieds de groupe (piedGroupe) que d'entêtes de "
                                             "groupe (enteteGroupe)"));
            }
        }
    }

    // bande_, typeBande_ and objet_ are where the reading stands; echec reads them to build the
    // place in its messages.
    QString fichier_;
    Carte carte_;
    int bande_ = -1;
    QString typeBande_;
    int objet_ = -1;
};

// Maps each parser error to a hint in the user's terms; anything not listed gets a generic
// message.
QString messageSyntaxe(QJsonParseError::ParseError e) {
    switch (e) {
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("virgule ',' ou accolade '}' attendue");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("deux-points ':' attendu après le nom de la clé");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("virgule ',' ou crochet ']' attendu");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("virgule ',' attendue entre deux valeurs");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("valeur incorrecte (un texte s'écrit entre guillemets)");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("nombre incorrect");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("séquence d'échappement incorrecte dans un texte");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("caractères qui ne sont pas de l'UTF-8");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("guillemet '\"' manquant à la fin d'un texte");
    case QJsonParseError::MissingObject:
        return QStringLiteral("valeur attendue (virgule en trop ?)");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("trop de niveaux imbriqués");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("document trop grand");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("texte en trop après la fin du modèle");
    default:
        return QStringLiteral("erreur de syntaxe");
    }
}

// Where to point the reader for a parse error. The parser's offset is one past the character it
// stopped on, except for text after the end; a wrong word is shown from its start.
qsizetype positionErreur(const QByteArray& t, const QJsonParseError& erreur) {
    qsizetype p = std::clamp<qsizetype>(erreur.offset, 0, t.size());
    // Text after the end and an offset of 0 are used as given.
    if (erreur.error == QJsonParseError::GarbageAtEnd || p == 0) return p;
    --p;
    if (erreur.error == QJsonParseError::IllegalValue || erreur.error == QJsonParseError::IllegalNumber) {
        auto mot = [&](qsizetype i) {
            const char c = t.at(i);
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
        };
        // Stops at the first byte that cannot be part of the word, or at the start of the text.
        while (p > 0 && mot(p - 1) && mot(p))
            --p;
    }
    return p;
}

// ---- Writing ------------------------------------------------------------------------------------

// A JSON value whose keys keep the order they were added in.
struct Valeur {
    // Built by ecritModele instead of QJsonObject so keys come out in the order added, with
    // control over which values share a line.
    QByteArray scalaire; // JSON text, when neither object nor list
    bool objet = false, listeDeValeurs = false;
    bool enLigne = false; // written on one line, with everything it holds
    std::vector<std::pair<QString, Valeur>> membres;
    std::vector<Valeur> elements;

    static Valeur json(const QJsonValue& v) {
        // A lone value is written by wrapping it in a one-element array and cutting the brackets:
        // 12.5 gives "[12.5]", then "12.5"; a string comes out quoted and escaped.
        const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        Valeur r;
        r.scalaire = a.mid(1, a.size() - 2);
        return r;
    }
    // With enLigne, the object and everything in it are printed on one line.
    static Valeur obj(bool enLigne = false) {
        Valeur r;
        r.objet = true;
        r.enLigne = enLigne;
        return r;
    }
    static Valeur list() {
        Valeur r;
        r.listeDeValeurs = true;
        return r;
    }
    // Returns the object itself so calls can be chained.
    Valeur& ajoute(const char* cle, Valeur v) {
        membres.emplace_back(QLatin1String(cle), std::move(v));
        return *this;
    }
    Valeur& ajoute(const char* cle, const QJsonValue& v) { return ajoute(cle, json(v)); }
};

// retrait is the depth: members are indented 2 * (retrait + 1) spaces and the closing brace 2 *
// retrait, e.g. at depth 1, members at 4 spaces and the brace at 2.
void ecris(QByteArray& out, const Valeur& v, int retrait, bool enLigne) {
    const QByteArray marge(2 * (retrait + 1), ' ');
    const QByteArray fin(2 * retrait, ' ');
    // Once an object is on one line, everything inside it stays on that line.
    enLigne = enLigne || v.enLigne;
    if (v.objet) {
        if (v.membres.empty()) {
            out += "{}";
            return;
        }
        out += enLigne ? "{ " : "{\n";
        for (size_t i = 0; i < v.membres.size(); ++i) {
            if (!enLigne) out += marge;
            // The key goes through json so quotes and backslashes in it are escaped.
            out += Valeur::json(v.membres[i].first).scalaire + ": ";
            ecris(out, v.membres[i].second, retrait + 1, enLigne);
            if (i + 1 < v.membres.size()) out += enLigne ? ", " : ",\n";
        }
        out += enLigne ? QByteArray(" }") : "\n" + fin + "}";
    } else if (v.listeDeValeurs) {
        // A list holding only scalars goes on one line, e.g. "[10, 10, 10, 10]"; a list of objects
        // puts one element per line.
        const bool simple = enLigne || std::all_of(v.elements.begin(), v.elements.end(), [](const Valeur& e) {
                                return !e.objet && !e.listeDeValeurs;
                            });
        if (v.elements.empty()) {
            out += "[]";
            return;
        }
        out += simple ? "[" : "[\n";
        for (size_t i = 0; i < v.elements.size(); ++i) {
            if (!simple) out += marge;
            ecris(out, v.elements[i], retrait + 1, enLigne);
            if (i + 1 < v.elements.size()) out += simple ? ", " : ",\n";
        }
        out += simple ? QByteArray("]") : "\n" + fin + "]";
    } else {
        out += v.scalaire;
    }
}

// "#rrggbb" without alpha, a form the reader's colour check accepts.
QString nomCouleur(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// Fields equal to a default-constructed Police are left out, so the file holds only what was
// changed.
Valeur ecrisPolice(const Police& p) {
    const Police d;
    Valeur v = Valeur::obj();
    if (p.nom != d.nom) v.ajoute("nom", p.nom);
    if (p.taille != d.taille) v.ajoute("taille", p.taille);
    if (p.gras) v.ajoute("gras", true);
    if (p.italique) v.ajoute("italique", true);
    if (p.souligne) v.ajoute("souligne", true);
    if (p.couleur != d.couleur) v.ajoute("couleur", nomCouleur(p.couleur));
    return v;
}

// All four sides give "tout"; otherwise the side names in kBordures order, e.g. top and bottom
// give "haut bas".
QString texteBordures(unsigned b) {
    if ((b & BordureTout) == BordureTout) return QStringLiteral("tout");
    QStringList cotes;
    for (const auto& n : kBordures)
        if (b & n.valeur) cotes << QLatin1String(n.texte);
    return cotes.join(QLatin1Char(' '));
}

// Each object is written on one line, so a band's object list reads as one line per object.
Valeur ecrisObjet(const Objet& o) {
    const Objet d;
    Valeur v = Valeur::obj(true);
    v.ajoute("type", nomDe(kTypesObjet, o.type));
    if (!o.nom.isEmpty()) v.ajoute("nom", o.nom);
    // Position and size are always written, even when zero.
    v.ajoute("x", o.x).ajoute("y", o.y).ajoute("l", o.largeur).ajoute("h", o.hauteur);
    if (porteTexte(o.type) && !o.lignes.isEmpty()) {
        // A line holding a line break stays a list element: read as a string, it would be cut.
        if (o.lignes.size() == 1 && !o.lignes.front().contains(QLatin1Char('\n'))) {
            v.ajoute("texte", o.lignes.front());
        } else {
            Valeur l = Valeur::list();
            for (const QString& s : o.lignes)
                l.elements.push_back(Valeur::json(s));
            v.ajoute("texte", std::move(l));
        }
    }
    // The types whose keys include epaisseur and couleur; fond applies only to text and frames.
    const bool trait = o.type == TypeObjet::Texte || o.type == TypeObjet::Ligne || o.type == TypeObjet::Cadre;
    const bool fond = o.type == TypeObjet::Texte || o.type == TypeObjet::Cadre;
    if ((o.type == TypeObjet::Texte || o.type == TypeObjet::CodeBarre) && !(o.police == d.police))
        v.ajoute("police", ecrisPolice(o.police));
    if (o.type == TypeObjet::Texte) {
        if (o.alignement != d.alignement) v.ajoute("alignement", nomDe(kAlignements, o.alignement));
        if (o.vertical != d.vertical) v.ajoute("vertical", nomDe(kVerticaux, o.vertical));
        if (!o.retour) v.ajoute("retour", false);
        if (o.etire) v.ajoute("etire", true);
        // Written only when a side is set; no key reads back as no border.
        if (o.bordures & BordureTout) v.ajoute("bordures", texteBordures(o.bordures));
    }
    if (o.type == TypeObjet::Cadre && o.rayon != 0) v.ajoute("rayon", o.rayon);
    if (trait && o.epaisseur != d.epaisseur) v.ajoute("epaisseur", o.epaisseur);
    if (trait && o.couleurTrait != d.couleurTrait) v.ajoute("couleur", nomCouleur(o.couleurTrait));
    // An invalid background is left out, and the reader's default for "fond" is the invalid
    // colour.
    if (fond && o.fond.isValid()) v.ajoute("fond", nomCouleur(o.fond));
    if (o.type == TypeObjet::Image) {
        if (!o.fichier.isEmpty()) v.ajoute("fichier", o.fichier);
        if (!o.proportions) v.ajoute("proportions", false);
    }
    if (o.type == TypeObjet::CodeBarre && !o.lisible) v.ajoute("lisible", false);
    return v;
}

// The type and height are always written; the other keys only for the band types that accept them,
// or when they differ from the reader's defaults.
Valeur ecrisBande(const Bande& b) {
    Valeur v = Valeur::obj();
    v.ajoute("type", nomTypeBande(b.type));
    v.ajoute("hauteur", b.hauteur);
    if (b.type == TypeBande::Donnees || b.type == TypeBande::Detail) v.ajoute("liaison", b.liaison);
    if (b.type == TypeBande::EnteteGroupe) {
        v.ajoute("condition", b.condition);
        if (b.nouvellePage) v.ajoute("nouvellePage", true);
    }
    if ((b.type == TypeBande::EntetePage || b.type == TypeBande::PiedPage) && !b.surPremierePage)
        v.ajoute("surPremierePage", false);
    if (b.etire) v.ajoute("etire", true);
    if (!b.objets.empty()) {
        Valeur l = Valeur::list();
        for (const Objet& o : b.objets)
            l.elements.push_back(ecrisObjet(o));
        v.ajoute("objets", std::move(l));
    }
    return v;
}

// ---- Checking against the source ----------------------------------------------------------------

class Verificateur {
public:
    // With a list, every refusal goes into it; without, the first one is raised. Without a
    // source, only what the reader itself would refuse is checked (forme).
    Verificateur(const Modele& m, SourceEtat* source, std::vector<RefusModele>* refus = nullptr,
                 bool forme = false)
        : m_(m), source_(source), refus_(refus), forme_(forme) {
        // A model not saved to a file is named by its title, if it has one.
        nom_ = m.fichier.isEmpty() && !m.titre.isEmpty()
                   ? QStringLiteral("Le modèle d'impression \"%1\"").arg(m.titre)
                   : prefixe(m.fichier);
    }

    // Goes band by band and then object by object, keeping lieu_, bande_ and objet_ up to date so
    // each refusal says where it applies.
    void verifie() {
        // Page checks are only needed for models not read from a file, since the reader already
        // refuses these.
        if (forme_) verifiePage();
        int donnees = -1, detail = -1, entetes = 0, pieds = 0;
        for (const Bande& b : m_.bandes)
            if (b.type == TypeBande::EnteteGroupe) ++entetes;
        for (size_t n = 0; n < m_.bandes.size(); ++n) {
            const Bande& b = m_.bandes[n];
            bande_ = int(n);
            objet_ = -1;
            lieu_ = QStringLiteral("bande %1 (%2)").arg(n + 1).arg(nomTypeBande(b.type));
            if (forme_) {
                verifieBande(b);
                // The order of the bands, as the reader checks it.
                if (b.type == TypeBande::Donnees) {
                    donnees = int(n);
                    detail = -1;
                } else if (b.type == TypeBande::Detail) {
                    // With a list, echec returns, so detail is still updated and the check goes on
                    // to the next band.
                    if (donnees < 0)
                        echec(QString(), QStringLiteral("une bande de détail suit une bande de données (donnees)"));
                    else if (detail >= 0)
                        echec(QString(), QStringLiteral("une bande de données n'a qu'une bande de détail, la bande "
                                                        "%1 en est déjà une")
                                             .arg(detail + 1));
                    detail = int(n);
                } else if (b.type == TypeBande::PiedGroupe && ++pieds > entetes) {
                    echec(QString(), QStringLiteral("il y a plus de pieds de groupe (piedGroupe) que d'entêtes de "
                                                    "groupe (enteteGroupe)"));
                }
            }
            // Only with a source can bindings, variables and fields be looked up.
            if (source_) {
                // An empty binding is not looked up; the forme check refuses it for data and
                // detail bands.
                if (!b.liaison.isEmpty() && !source_->liaison(b.liaison))
                    echec(QString(), QStringLiteral("la liaison \"%1\" est inconnue").arg(b.liaison));
                // The group condition holds expressions like any text line.
                if (b.type == TypeBande::EnteteGroupe) verifieLigne(b.condition, QStringLiteral("condition"));
            }
            for (size_t j = 0; j < b.objets.size(); ++j) {
                const Objet& o = b.objets[j];
                objet_ = int(j);
                lieu_ =
                    QStringLiteral("bande %1 (%2), objet %3").arg(n + 1).arg(nomTypeBande(b.type)).arg(j + 1);
                if (forme_) verifieObjet(o);
                // Objects with no text, or no source to check against, are done once their shape
                // is checked.
                if (!source_ || !porteTexte(o.type)) continue;
                for (int i = 0; i < o.lignes.size(); ++i) {
                    // A first line such as "[ImgLogo]" marks the object for the program and is not
                    // an expression; a barcode's first line is always checked.
                    if (i == 0 && o.type != TypeObjet::CodeBarre &&
                        marqueursObjet().contains(o.lignes.front()))
                        continue;
                    // The line number is named only when the text has more than one line.
                    verifieLigne(o.lignes.at(i), o.lignes.size() > 1
                                                     ? QStringLiteral("ligne %1 du texte").arg(i + 1)
                                                     : QString());
                }
            }
        }
    }

private:
    // What the reader refuses in a file, checked on the model: the designer never writes a
    // template that would not open again.
    void verifiePage() {
        // Page refusals belong to no band or object, so both are -1.
        bande_ = objet_ = -1;
        lieu_ = QStringLiteral("page");
        const FormatPage& p = m_.page;
        // The page size must be one of kTailles, compared without regard to case, as the reader
        // does.
        if (std::none_of(std::begin(kTailles), std::end(kTailles),
                         [&](const char* t) { return p.taille.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; }))
            echec(QString(),
                  QStringLiteral("la taille de page \"%1\" est inconnue (tailles possibles : A4, A5, Letter)")
                      .arg(p.taille));
        const QSizeF feuille = p.tailleMm();
        // Negative margins are reported alone; the room left on the page is checked only when all
        // four are zero or more.
        if (p.margeGauche < 0 || p.margeHaut < 0 || p.margeDroite < 0 || p.margeBas < 0)
            echec(QString(), QStringLiteral("les marges doivent être quatre nombres, zéro ou plus : gauche, "
                                            "haut, droite et bas"));
        else if (p.margeGauche + p.margeDroite >= feuille.width() || p.margeHaut + p.margeBas >= feuille.height())
            echec(QString(), QStringLiteral("les marges ne laissent pas de place sur la page"));
    }

    // Written as !(h > 0) so a height that is NaN is refused too.
    void verifieBande(const Bande& b) {
        const double utile = m_.page.tailleMm().height() - m_.page.margeHaut - m_.page.margeBas;
        if (!(b.hauteur > 0))
            echec(QString(), QStringLiteral("la hauteur de la bande doit être positive"));
        else if (b.hauteur > utile)
            echec(QString(), QStringLiteral("la hauteur de la bande (%1 mm) dépasse la hauteur utile de la page (%2 mm)")
                                 .arg(b.hauteur)
                                 .arg(utile));
        if ((b.type == TypeBande::Donnees || b.type == TypeBande::Detail) && b.liaison.trimmed().isEmpty())
            echec(QString(), QStringLiteral("la bande n'a pas de liaison (clé \"liaison\")"));
        if (b.type == TypeBande::EnteteGroupe && b.condition.trimmed().isEmpty())
            echec(QString(), QStringLiteral("l'entête de groupe n'a pas de condition (clé \"condition\")"));
    }

    // Only a line may have a negative width or height.
    void verifieObjet(const Objet& o) {
        auto negatif = [&](const char* cle, double v) {
            if (v < 0)
                echec(QString(), QStringLiteral("la valeur de \"%1\" ne peut pas être négative").arg(QLatin1String(cle)));
        };
        negatif("x", o.x);
        negatif("y", o.y);
        // A line may run either way from its start.
        if (o.type != TypeObjet::Ligne) {
            negatif("l", o.largeur);
            negatif("h", o.hauteur);
        }
        negatif("epaisseur", o.epaisseur);
        negatif("rayon", o.rayon);
        // Only text and barcode objects carry a font.
        if (o.type == TypeObjet::Texte || o.type == TypeObjet::CodeBarre) {
            if (o.police.nom.trimmed().isEmpty())
                echec(QStringLiteral("police"), QStringLiteral("le nom de la police est vide"));
            if (!(o.police.taille > 0))
                echec(QStringLiteral("police"), QStringLiteral("la taille de la police doit être positive"));
        }
    }

    // Raises the refusal, or adds it to the list and lets the check go on.
    void echec(const QString& precision, const QString& message) const {
        QString lieu = lieu_;
        if (!precision.isEmpty()) lieu += QStringLiteral(", ") + precision;
        // Reads e.g. "Le modèle d'impression "x.frf" : bande 2 (donnees), objet 1, ligne 2 du
        // texte : la variable "V" est inconnue."
        const QString texte = QStringLiteral("%1 : %2 : %3.").arg(nom_, lieu, message);
        if (!refus_) throw ErreurEtat(texte);
        // The band and object stay -1 where the refusal does not lie inside one.
        refus_->push_back({bande_, objet_, texte});
    }

    // A line that cannot be cut into segments is reported with its column and its expressions are
    // not checked.
    void verifieLigne(const QString& ligne, const QString& ou) {
        ErreurExpression erreur;
        const auto segments = analyseTexte(ligne, &erreur);
        if (!erreur.message.isEmpty()) {
            const QString position = QStringLiteral("colonne %1").arg(erreur.colonne);
            echec(ou.isEmpty() ? position : ou + QStringLiteral(", ") + position, erreur.message);
            return;
        }
        for (const Segment& s : segments) {
            if (s.genre == Segment::Genre::Variable) {
                // A name is known when the program or the engine answers it.
                if (!source_->variableConnue(s.nom) && !variablesMoteur().contains(s.nom))
                    echec(ou, QStringLiteral("la variable \"%1\" est inconnue").arg(s.nom));
            } else if (s.genre == Segment::Genre::Champ) {
                // The program may answer a `TableX."FIELD"` name itself.
                if (source_->variableConnue(s.nom)) continue;
                // The part before the dot must be a binding the source knows.
                store::Table* table = source_->liaison(s.source);
                if (!table) {
                    echec(ou, QStringLiteral("la liaison \"%1\" est inconnue").arg(s.source));
                    continue;
                }
                // Checked only once the binding is found, so one unknown binding gives one
                // refusal.
                if (!table->findField(s.champ))
                    echec(ou, QStringLiteral("le champ \"%1\" de la liaison \"%2\" est inconnu")
                                  .arg(s.champ, s.source));
            }
        }
    }

    // Held by reference: the model must outlive the Verificateur.
    const Modele& m_;
    SourceEtat* source_;
    std::vector<RefusModele>* refus_;
    bool forme_;
    QString nom_;
    QString lieu_;
    int bande_ = -1;
    int objet_ = -1;
};

} // namespace

// Text longer than kTailleMax is refused before anything else, including one byte over as read by
// lisModele.
Modele lisModeleTexte(const QByteArray& texte, const QString& nomFichier) {
    if (texte.size() > kTailleMax)
        throw ErreurEtat(QStringLiteral("%1 est trop grand : %2 octets, pour %3 au plus.")
                             .arg(prefixe(nomFichier))
                             .arg(texte.size())
                             .arg(kTailleMax));
    // Editors on Windows may start the file with a byte order mark.
    const QByteArray t = texte.startsWith("\xEF\xBB\xBF") ? texte.mid(3) : texte;
    // A file of blanks only gets its own message rather than a syntax error.
    if (t.trimmed().isEmpty()) throw ErreurEtat(QStringLiteral("%1 est vide.").arg(prefixe(nomFichier)));

    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(t, &erreur);
    if (erreur.error != QJsonParseError::NoError) {
        // Whatever stops at the very end of the text means the file was cut short.
        qsizetype fin = t.size();
        while (fin > 0 && QByteArrayView(" \t\r\n").contains(t.at(fin - 1)))
            --fin;
        // An error at or past the last non-blank byte, other than text after the end, means the
        // text stops early, e.g. a final "}" left out.
        const bool tronque = erreur.offset >= fin && erreur.error != QJsonParseError::GarbageAtEnd;
        const qsizetype position = tronque ? fin : positionErreur(t, erreur);
        // Counts the line breaks before the error to give the line and the start of that line.
        int ligne = 1;
        qsizetype debutLigne = 0;
        for (qsizetype i = 0; i < position; ++i)
            if (t.at(i) == '\n') {
                ++ligne;
                debutLigne = i + 1;
            }
        // The column counts characters decoded from UTF-8, so an accented letter counts once, plus
        // one since columns count from 1.
        const int colonne = int(QString::fromUtf8(t.mid(debutLigne, position - debutLigne)).size()) + 1;
        throw ErreurEtat(
            illisible(nomFichier, ligne, colonne,
                      tronque ? QStringLiteral("le fichier s'arrête avant la fin du modèle, il est incomplet")
                              : messageSyntaxe(erreur.error)));
    }
    // t, without the byte order mark, is the text that was parsed, so Carte's line numbers match.
    return Lecteur(t, nomFichier).lis(doc);
}

// Checks existence, kind and size before opening, each with its own message.
Modele lisModele(const QString& chemin) {
    const QFileInfo info(chemin);
    if (!info.exists())
        throw ErreurEtat(QStringLiteral("%1 est introuvable dans le dossier \"%2\".")
                             .arg(prefixe(chemin), QDir::toNativeSeparators(info.absolutePath())));
    if (!info.isFile())
        throw ErreurEtat(QStringLiteral("%1 n'est pas un fichier (\"%2\").")
                             .arg(prefixe(chemin), QDir::toNativeSeparators(chemin)));
    if (info.size() > kTailleMax)
        throw ErreurEtat(QStringLiteral("%1 est trop grand : %2 octets, pour %3 au plus.")
                             .arg(prefixe(chemin))
                             .arg(info.size())
                             .arg(kTailleMax));
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        throw ErreurEtat(QStringLiteral("%1 ne peut pas être ouvert en lecture (\"%2\").")
                             .arg(prefixe(chemin), QDir::toNativeSeparators(chemin)));
    // One byte more than allowed tells a file that grew since it was measured.
    return lisModeleTexte(f.read(kTailleMax + 1), chemin);
}

// The page is written in full even when it holds defaults; the title is written only when not
// empty, and the text ends with a newline.
QByteArray ecritModele(const Modele& m) {
    Valeur racine = Valeur::obj();
    racine.ajoute("format", kFormat);
    // Always the current version, whatever version the model was read from.
    racine.ajoute("version", Modele::kVersion);
    if (!m.titre.isEmpty()) racine.ajoute("titre", m.titre);
    Valeur page = Valeur::obj();
    page.ajoute("taille", m.page.taille);
    page.ajoute("orientation", m.page.paysage ? QStringLiteral("paysage") : QStringLiteral("portrait"));
    Valeur marges = Valeur::list();
    for (double x : {m.page.margeGauche, m.page.margeHaut, m.page.margeDroite, m.page.margeBas})
        marges.elements.push_back(Valeur::json(x));
    page.ajoute("marges", std::move(marges));
    racine.ajoute("page", std::move(page));
    Valeur bandes = Valeur::list();
    for (const Bande& b : m.bandes)
        bandes.elements.push_back(ecrisBande(b));
    racine.ajoute("bandes", std::move(bandes));
    QByteArray out;
    ecris(out, racine, 0, false);
    out += '\n';
    return out;
}

// Checks only against the source and raises the first refusal; the shape rules are left to the
// reader.
void valideModele(const Modele& m, SourceEtat& source) {
    Verificateur(m, &source).verifie();
}

// Gathers every refusal, both the shape rules and those against the source.
std::vector<RefusModele> verifieModele(const Modele& m, SourceEtat& source) {
    std::vector<RefusModele> refus;
    Verificateur(m, &source, &refus, true).verifie();
    return refus;
}

// Only the rules the reader would enforce, for a model with no source at hand.
std::vector<RefusModele> verifieForme(const Modele& m) {
    std::vector<RefusModele> refus;
    Verificateur(m, nullptr, &refus, true).verifie();
    return refus;
}

} // namespace report
