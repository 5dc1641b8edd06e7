/*
 * Saves a built report as one compact JSON document and reads it back. Writing turns each style,
 * page and primitive into JSON, while an Ecrivain gathers every distinct picture once into a
 * shared "images" list that primitives point into by index. Reading checks the size, the JSON
 * syntax, the format tag and the version in lisPages, then litDocument reads the styles, the
 * pictures and the pages in that order, so that style and picture indexes in primitives can be
 * checked against lists already built. Every shape error found while reading is thrown as
 * Endommage and caught once in lisPages, which turns it into a message and nullopt.
 */
#include "core/report/FichierEtat.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <map>

namespace report {

namespace {

// Written as "format"; lisPages also looks for it in the raw bytes, to tell a damaged file of this
// kind from a file of another kind.
const QString kFormat = QStringLiteral("bramvale-etat-prepare");

// ---- Writing -------------------------------------------------------------------------------

QJsonArray nombres(std::initializer_list<double> valeurs) {
    // Keeps the order given; the readers take the same order back, e.g. x, y, width, height for a
    // rectangle.
    QJsonArray a;
    for (double v : valeurs)
        a.append(v);
    return a;
}

QJsonValue couleur(const QColor& c) {
    // The invalid colour is written as JSON null, and litCouleur reads null back as the invalid
    // colour, so "no outline" or "no background" survives the round trip.
    if (!c.isValid()) return QJsonValue(QJsonValue::Null);
    // An opaque colour is written "#rrggbb"; one with transparency is written "#aarrggbb", so the
    // alpha is not lost.
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// These names must match litAlignement word for word, or a saved file would be refused when opened
// again.
QString nomAlignement(Alignement a) {
    switch (a) {
    case Alignement::Gauche:
        return QStringLiteral("gauche");
    case Alignement::Centre:
        return QStringLiteral("centre");
    case Alignement::Droite:
        return QStringLiteral("droite");
    case Alignement::Justifie:
        return QStringLiteral("justifie");
    }
    // Reached only for a value outside the enum; it is saved as the first alignment.
    return QStringLiteral("gauche");
}

// Names matched by litVertical; the fallback after the switch works as in nomAlignement.
QString nomVertical(AlignementVertical a) {
    switch (a) {
    case AlignementVertical::Haut:
        return QStringLiteral("haut");
    case AlignementVertical::Milieu:
        return QStringLiteral("milieu");
    case AlignementVertical::Bas:
        return QStringLiteral("bas");
    }
    return QStringLiteral("haut");
}

// Every key written here is required by litStyle, which refuses the style if one is missing.
QJsonObject ecritStyle(const StyleTexte& s) {
    const Police& p = s.police;
    QJsonObject police{
        {QStringLiteral("nom"), p.nom},           {QStringLiteral("taille"), p.taille},
        {QStringLiteral("gras"), p.gras},         {QStringLiteral("italique"), p.italique},
        {QStringLiteral("souligne"), p.souligne}, {QStringLiteral("couleur"), couleur(p.couleur)}};
    return QJsonObject{{QStringLiteral("police"), police},
                       {QStringLiteral("alignement"), nomAlignement(s.alignement)},
                       {QStringLiteral("vertical"), nomVertical(s.vertical)},
                       {QStringLiteral("retour"), s.retour}};
}

// A picture named by an absolute path is a file picture: it is kept by its path and read again
// from the file; any other picture is held in memory and saved with the report.
QJsonObject ecritImage(const ImageEtat& image) {
    const QString description = image.description();
    if (QDir::isAbsolutePath(description)) return QJsonObject{{QStringLiteral("fichier"), description}};
    // A null picture leaves this array empty, so "png" is an empty string; litImage accepts empty
    // data and gives back a null picture.
    QByteArray png;
    const QImage im = image.image();
    if (!im.isNull()) {
        QBuffer tampon(&png);
        tampon.open(QIODevice::WriteOnly);
        // The picture is encoded as PNG into memory and then stored in base64 text, since JSON
        // cannot hold raw bytes.
        im.save(&tampon, "PNG");
    }
    return QJsonObject{{QStringLiteral("description"), description},
                       {QStringLiteral("png"), QString::fromLatin1(png.toBase64())}};
}

// Collects the pictures while primitives are written: indexImages maps the address of each
// ImageEtat to its place in images, so a picture shared by many primitives, such as one logo on
// every page, is stored once. One Ecrivain serves one whole file, because the indexes point into
// its own list.
struct Ecrivain {
    QJsonArray images;
    std::map<const ImageEtat*, int> indexImages;

    int image(const std::shared_ptr<const ImageEtat>& im) {
        // A primitive without a picture is written with index -1, which litPrimitive accepts and
        // reads back as no picture.
        if (!im) return -1;
        const auto it = indexImages.find(im.get());
        if (it != indexImages.end()) return it->second;
        // The new index is the list size before the append: the third distinct picture gets index
        // 2.
        const int n = static_cast<int>(images.size());
        images.append(ecritImage(*im));
        indexImages.emplace(im.get(), n);
        return n;
    }

    QJsonObject primitive(const Primitive& prim) {
        QJsonObject o;
        // Rectangles are stored as four numbers in the order x, y, width, height, which litRect
        // reads back.
        auto rect = [](const QRectF& r) { return nombres({r.x(), r.y(), r.width(), r.height()}); };
        if (const auto* t = std::get_if<PrimTexte>(&prim)) {
            o[QStringLiteral("type")] = QStringLiteral("texte");
            o[QStringLiteral("rect")] = rect(t->rect);
            o[QStringLiteral("texte")] = t->texte;
            // The style is written as its index into the report's style list; on reading,
            // indexStyle refuses an index outside that list.
            o[QStringLiteral("style")] = t->style;
        } else if (const auto* l = std::get_if<PrimTrait>(&prim)) {
            o[QStringLiteral("type")] = QStringLiteral("trait");
            o[QStringLiteral("ligne")] =
                nombres({l->ligne.x1(), l->ligne.y1(), l->ligne.x2(), l->ligne.y2()});
            o[QStringLiteral("epaisseur")] = l->epaisseur;
            o[QStringLiteral("couleur")] = couleur(l->couleur);
        } else if (const auto* c = std::get_if<PrimCadre>(&prim)) {
            o[QStringLiteral("type")] = QStringLiteral("cadre");
            o[QStringLiteral("rect")] = rect(c->rect);
            o[QStringLiteral("rayon")] = c->rayon;
            o[QStringLiteral("epaisseur")] = c->epaisseur;
            o[QStringLiteral("trait")] = couleur(c->trait);
            o[QStringLiteral("fond")] = couleur(c->fond);
            // The sides are stored as their bit mask number; the reader accepts only 0 up to
            // BordureTout.
            o[QStringLiteral("bordures")] = static_cast<int>(c->bordures);
        } else if (const auto* i = std::get_if<PrimImage>(&prim)) {
            o[QStringLiteral("type")] = QStringLiteral("image");
            o[QStringLiteral("rect")] = rect(i->rect);
            o[QStringLiteral("image")] = image(i->image);
            o[QStringLiteral("proportions")] = i->proportions;
        } else if (const auto* b = std::get_if<PrimCodeBarre>(&prim)) {
            o[QStringLiteral("type")] = QStringLiteral("codebarre");
            o[QStringLiteral("rect")] = rect(b->rect);
            o[QStringLiteral("donnees")] = b->donnees;
            o[QStringLiteral("lisible")] = b->lisible;
            o[QStringLiteral("style")] = b->style;
        }
        return o;
    }
};

// ---- Reading -------------------------------------------------------------------------------

// What makes a file damaged; caught once, at the top.
struct Endommage {
    // The message put after "est endommagé : " in the error lisPages gives.
    QString raison;
};

// Never returns, so the readers below need no return value on their error paths.
[[noreturn]] void refuse(const QString& raison) {
    throw Endommage{raison};
}

// Only an absent key is refused here; a null value passes and is refused by the type check that
// follows.
const QJsonValue& exige(const QJsonValue& v, const QString& quoi) {
    if (v.isUndefined()) refuse(QStringLiteral("« %1 » manque").arg(quoi));
    return v;
}

double nombre(const QJsonValue& v, const QString& quoi) {
    exige(v, quoi);
    // Refuses anything that is not a finite number of at most 1e7 in magnitude, e.g. 2e7 or a
    // string "12".
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || std::abs(v.toDouble()) > 1e7)
        refuse(QStringLiteral("« %1 » n'est pas un nombre valable").arg(quoi));
    return v.toDouble();
}

int entier(const QJsonValue& v, const QString& quoi) {
    const double d = nombre(v, quoi);
    // A fractional value such as 2.5 is refused, while 3.0 gives 3; the 1e7 limit in nombre keeps
    // the value inside an int.
    if (d != std::floor(d)) refuse(QStringLiteral("« %1 » n'est pas un entier").arg(quoi));
    return static_cast<int>(d);
}

bool booleen(const QJsonValue& v, const QString& quoi) {
    exige(v, quoi);
    if (!v.isBool()) refuse(QStringLiteral("« %1 » n'est ni vrai ni faux").arg(quoi));
    return v.toBool();
}

QString chaine(const QJsonValue& v, const QString& quoi) {
    exige(v, quoi);
    if (!v.isString()) refuse(QStringLiteral("« %1 » n'est pas un texte").arg(quoi));
    return v.toString();
}

QJsonObject objet(const QJsonValue& v, const QString& quoi) {
    exige(v, quoi);
    if (!v.isObject()) refuse(QStringLiteral("« %1 » n'est pas un objet").arg(quoi));
    return v.toObject();
}

QJsonArray tableau(const QJsonValue& v, const QString& quoi) {
    exige(v, quoi);
    if (!v.isArray()) refuse(QStringLiteral("« %1 » n'est pas une liste").arg(quoi));
    return v.toArray();
}

// null (or absent) is the invalid colour: no outline, no background.
QColor litCouleur(const QJsonValue& v, const QString& quoi) {
    // Null or absent means the invalid colour; any other value must be a string QColor can read.
    if (v.isNull() || v.isUndefined()) return QColor();
    const QColor c = QColor::fromString(chaine(v, quoi));
    if (!c.isValid()) refuse(QStringLiteral("« %1 » n'est pas une couleur").arg(quoi));
    return c;
}

// Reads a list of exactly n finite numbers; one of any other length is refused, even if longer.
std::vector<double> nombres(const QJsonValue& v, int n, const QString& quoi) {
    const QJsonArray a = tableau(v, quoi);
    if (a.size() != n) refuse(QStringLiteral("« %1 » doit avoir %2 nombres").arg(quoi).arg(n));
    std::vector<double> r;
    for (const QJsonValue& x : a)
        r.push_back(nombre(x, quoi));
    return r;
}

QRectF litRect(const QJsonObject& o, const QString& ou) {
    // The error location reads e.g. "page 1, objet 3 rect".
    const auto v = nombres(o.value(QStringLiteral("rect")), 4, ou + QStringLiteral(" rect"));
    return QRectF(v[0], v[1], v[2], v[3]);
}

Alignement litAlignement(const QString& s, const QString& quoi) {
    if (s == QLatin1String("gauche")) return Alignement::Gauche;
    if (s == QLatin1String("centre")) return Alignement::Centre;
    if (s == QLatin1String("droite")) return Alignement::Droite;
    if (s == QLatin1String("justifie")) return Alignement::Justifie;
    refuse(QStringLiteral("« %1 » : alignement inconnu").arg(quoi));
}

AlignementVertical litVertical(const QString& s, const QString& quoi) {
    if (s == QLatin1String("haut")) return AlignementVertical::Haut;
    if (s == QLatin1String("milieu")) return AlignementVertical::Milieu;
    if (s == QLatin1String("bas")) return AlignementVertical::Bas;
    refuse(QStringLiteral("« %1 » : alignement inconnu").arg(quoi));
}

// n counts from zero; messages count from one, so the first style is "style 1".
StyleTexte litStyle(const QJsonValue& v, int n) {
    const QString ou = QStringLiteral("style %1").arg(n + 1);
    const QJsonObject o = objet(v, ou);
    const QJsonObject p = objet(o.value(QStringLiteral("police")), ou + QStringLiteral(" police"));
    StyleTexte s;
    s.police.nom = chaine(p.value(QStringLiteral("nom")), ou + QStringLiteral(" nom"));
    s.police.taille = nombre(p.value(QStringLiteral("taille")), ou + QStringLiteral(" taille"));
    // A font size must lie in the range above zero and up to 1000.
    if (s.police.taille <= 0 || s.police.taille > 1000)
        refuse(ou + QStringLiteral(" : taille de police hors limites"));
    s.police.gras = booleen(p.value(QStringLiteral("gras")), ou + QStringLiteral(" gras"));
    s.police.italique = booleen(p.value(QStringLiteral("italique")), ou + QStringLiteral(" italique"));
    s.police.souligne = booleen(p.value(QStringLiteral("souligne")), ou + QStringLiteral(" souligne"));
    s.police.couleur = litCouleur(p.value(QStringLiteral("couleur")), ou + QStringLiteral(" couleur"));
    s.alignement = litAlignement(chaine(o.value(QStringLiteral("alignement")), ou), ou);
    s.vertical = litVertical(chaine(o.value(QStringLiteral("vertical")), ou), ou);
    s.retour = booleen(o.value(QStringLiteral("retour")), ou + QStringLiteral(" retour"));
    return s;
}

// A picture object with "fichier" is read back as a file picture; only its path is kept and the
// file is read again when drawn.
std::shared_ptr<const ImageEtat> litImage(const QJsonValue& v, int n) {
    const QString ou = QStringLiteral("image %1").arg(n + 1);
    const QJsonObject o = objet(v, ou);
    if (o.contains(QStringLiteral("fichier")))
        return ImageEtat::depuisFichier(chaine(o.value(QStringLiteral("fichier")), ou));
    const QString description = chaine(o.value(QStringLiteral("description")), ou);
    const QByteArray png = chaine(o.value(QStringLiteral("png")), ou).toLatin1();
    // Any character outside base64 makes decoding fail and the file is refused, rather than the
    // character being skipped.
    const auto decode = QByteArray::fromBase64Encoding(png, QByteArray::AbortOnBase64DecodingErrors);
    if (!decode) refuse(ou + QStringLiteral(" : données illisibles"));
    QImage image;
    // Empty data is allowed and gives a null picture, as ecritImage writes for a picture that held
    // nothing.
    if (!decode.decoded.isEmpty() && !image.loadFromData(decode.decoded, "PNG"))
        refuse(ou + QStringLiteral(" : données illisibles"));
    return ImageEtat::depuisImage(image, description);
}

// The index must lie in [0, nombreStyles); in a report with no styles every text and barcode
// primitive is refused.
int indexStyle(const QJsonObject& o, const QString& ou, size_t nombreStyles) {
    const int s = entier(o.value(QStringLiteral("style")), ou + QStringLiteral(" style"));
    if (s < 0 || static_cast<size_t>(s) >= nombreStyles) refuse(ou + QStringLiteral(" : style inconnu"));
    return s;
}

// The style and picture indexes in a primitive are checked against pages.styles and images, which
// litDocument has already filled.
Primitive litPrimitive(const QJsonValue& v, const QString& ou, const PagesEtat& pages,
                       const std::vector<std::shared_ptr<const ImageEtat>>& images) {
    const QJsonObject o = objet(v, ou);
    const QString type = chaine(o.value(QStringLiteral("type")), ou + QStringLiteral(" type"));
    if (type == QLatin1String("texte")) {
        PrimTexte t;
        t.rect = litRect(o, ou);
        t.texte = chaine(o.value(QStringLiteral("texte")), ou + QStringLiteral(" texte"));
        t.style = indexStyle(o, ou, pages.styles.size());
        return t;
    }
    if (type == QLatin1String("trait")) {
        PrimTrait t;
        const auto l = nombres(o.value(QStringLiteral("ligne")), 4, ou + QStringLiteral(" ligne"));
        t.ligne = QLineF(l[0], l[1], l[2], l[3]);
        t.epaisseur = nombre(o.value(QStringLiteral("epaisseur")), ou + QStringLiteral(" epaisseur"));
        t.couleur = litCouleur(o.value(QStringLiteral("couleur")), ou + QStringLiteral(" couleur"));
        return t;
    }
    if (type == QLatin1String("cadre")) {
        PrimCadre c;
        c.rect = litRect(o, ou);
        c.rayon = nombre(o.value(QStringLiteral("rayon")), ou + QStringLiteral(" rayon"));
        c.epaisseur = nombre(o.value(QStringLiteral("epaisseur")), ou + QStringLiteral(" epaisseur"));
        c.trait = litCouleur(o.value(QStringLiteral("trait")), ou + QStringLiteral(" trait"));
        c.fond = litCouleur(o.value(QStringLiteral("fond")), ou + QStringLiteral(" fond"));
        const int b = entier(o.value(QStringLiteral("bordures")), ou + QStringLiteral(" bordures"));
        // Any mask from 0 to BordureTout is accepted.
        if (b < 0 || b > static_cast<int>(BordureTout)) refuse(ou + QStringLiteral(" : bordures inconnues"));
        c.bordures = static_cast<unsigned>(b);
        return c;
    }
    if (type == QLatin1String("image")) {
        PrimImage i;
        i.rect = litRect(o, ou);
        const int n = entier(o.value(QStringLiteral("image")), ou + QStringLiteral(" image"));
        // -1 means no picture; any other value must name a picture in the list, e.g. 0 to 4 when
        // five were read.
        if (n < -1 || n >= static_cast<int>(images.size())) refuse(ou + QStringLiteral(" : image inconnue"));
        if (n >= 0) i.image = images[static_cast<size_t>(n)];
        i.proportions = booleen(o.value(QStringLiteral("proportions")), ou + QStringLiteral(" proportions"));
        return i;
    }
    if (type == QLatin1String("codebarre")) {
        PrimCodeBarre b;
        b.rect = litRect(o, ou);
        b.donnees = chaine(o.value(QStringLiteral("donnees")), ou + QStringLiteral(" donnees"));
        b.lisible = booleen(o.value(QStringLiteral("lisible")), ou + QStringLiteral(" lisible"));
        b.style = indexStyle(o, ou, pages.styles.size());
        return b;
    }
    // An unknown type ends the reading; no primitive is skipped silently.
    refuse(QStringLiteral("%1 : type « %2 » inconnu").arg(ou, type));
}

// Styles and pictures are read before the pages, since primitives refer to both by index.
PagesEtat litDocument(const QJsonObject& racine) {
    PagesEtat pages;
    pages.titre = chaine(racine.value(QStringLiteral("titre")), QStringLiteral("titre"));
    const QJsonArray styles = tableau(racine.value(QStringLiteral("styles")), QStringLiteral("styles"));
    for (int n = 0; n < styles.size(); ++n)
        pages.styles.push_back(litStyle(styles.at(n), n));
    std::vector<std::shared_ptr<const ImageEtat>> images;
    const QJsonArray listeImages = tableau(racine.value(QStringLiteral("images")), QStringLiteral("images"));
    for (int n = 0; n < listeImages.size(); ++n)
        images.push_back(litImage(listeImages.at(n), n));
    const QJsonArray listePages = tableau(racine.value(QStringLiteral("pages")), QStringLiteral("pages"));
    for (int n = 0; n < listePages.size(); ++n) {
        const QString ou = QStringLiteral("page %1").arg(n + 1);
        const QJsonObject p = objet(listePages.at(n), ou);
        Page page;
        const auto taille = nombres(p.value(QStringLiteral("taille")), 2, ou + QStringLiteral(" taille"));
        // Each side must be above zero and at most 10000.
        if (taille[0] <= 0 || taille[1] <= 0 || taille[0] > 10000 || taille[1] > 10000)
            refuse(ou + QStringLiteral(" : taille hors limites"));
        page.taille = QSizeF(taille[0], taille[1]);
        const QJsonArray prims =
            tableau(p.value(QStringLiteral("primitives")), ou + QStringLiteral(" primitives"));
        // One slot per primitive, reserved before reading.
        page.primitives.reserve(static_cast<size_t>(prims.size()));
        for (int i = 0; i < prims.size(); ++i)
            page.primitives.push_back(
                litPrimitive(prims.at(i), QStringLiteral("%1, objet %2").arg(ou).arg(i + 1), pages, images));
        pages.pages.push_back(std::move(page));
    }
    return pages;
}

// The error text is set only when the caller asked for it.
void fixe(QString* erreur, const QString& texte) {
    if (erreur) *erreur = texte;
}

} // namespace

// Builds the whole document in memory first, so nothing reaches the disk until every primitive has
// been turned into JSON.
bool enregistrePages(const PagesEtat& pages, const QString& chemin, QString* erreur) {
    Ecrivain e;
    QJsonArray styles;
    for (const StyleTexte& s : pages.styles)
        styles.append(ecritStyle(s));
    QJsonArray listePages;
    for (const Page& page : pages.pages) {
        QJsonArray prims;
        for (const Primitive& prim : page.primitives)
            prims.append(e.primitive(prim));
        listePages.append(
            QJsonObject{{QStringLiteral("taille"), nombres({page.taille.width(), page.taille.height()})},
                        {QStringLiteral("primitives"), prims}});
    }
    const QJsonObject racine{
        {QStringLiteral("format"), kFormat},    {QStringLiteral("version"), kVersionFichierEtat},
        {QStringLiteral("titre"), pages.titre}, {QStringLiteral("styles"), styles},
        {QStringLiteral("images"), e.images},   {QStringLiteral("pages"), listePages}};
    // Compact JSON, with no indentation, keeps large reports small.
    const QByteArray contenu = QJsonDocument(racine).toJson(QJsonDocument::Compact);

    // QSaveFile writes to a temporary file and replaces the target only on commit; when the open,
    // the write or the commit fails, the file already at chemin is left as it was.
    QSaveFile f(chemin);
    // A short write counts as a failure as well, so a partly written file is never committed.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(contenu) != contenu.size() || !f.commit()) {
        fixe(erreur, QStringLiteral("Impossible d'enregistrer le fichier \"%1\" : %2")
                         .arg(QDir::toNativeSeparators(chemin), f.errorString()));
        return false;
    }
    return true;
}

// Checks from cheapest to dearest: opening, size, JSON syntax, format tag, version, and only then
// the full content.
std::optional<PagesEtat> lisPages(const QString& chemin, QString* erreur) {
    const QString nom = QDir::toNativeSeparators(chemin);
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        fixe(erreur, QStringLiteral("Impossible de lire le fichier \"%1\" : %2").arg(nom, f.errorString()));
        return std::nullopt;
    }
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (f.size() > kTailleMaxFichierEtat) {
        fixe(erreur, QStringLiteral("Le fichier \"%1\" est trop grand pour être un état préparé.").arg(nom));
        return std::nullopt;
    }
    const QByteArray contenu = f.readAll();
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(contenu, &pe);
    // Gives an empty object when the document is not an object; the check below refuses that case.
    const QJsonObject racine = doc.object();
    // A parse error in text that starts with '{' and contains the format tag is taken as a damaged
    // file of this kind, and the byte offset where parsing stopped is reported.
    if (pe.error != QJsonParseError::NoError && contenu.startsWith("{") &&
        contenu.contains(kFormat.toLatin1())) {
        // One of ours, cut short or changed by hand.
        fixe(erreur,
             QStringLiteral("Le fichier \"%1\" est endommagé : il est illisible à partir de l'octet %2.")
                 .arg(nom, QString::number(pe.offset)));
        return std::nullopt;
    }
    // Any other parse error, a non-object document or another format tag means the file is not a
    // saved report.
    if (pe.error != QJsonParseError::NoError || !doc.isObject() ||
        racine.value(QStringLiteral("format")).toString() != kFormat) {
        fixe(erreur, QStringLiteral("Le fichier \"%1\" n'est pas un état préparé de Bramvale.").arg(nom));
        return std::nullopt;
    }
    const QJsonValue version = racine.value(QStringLiteral("version"));
    // The version must be a number of at least 1.
    if (!version.isDouble() || version.toDouble() < 1) {
        fixe(erreur, QStringLiteral("Le fichier \"%1\" est endommagé : version illisible.").arg(nom));
        return std::nullopt;
    }
    // A file from a later version is refused before its content is read, since its shape may
    // differ.
    if (version.toDouble() > kVersionFichierEtat) {
        fixe(erreur,
             QStringLiteral("Le fichier \"%1\" a été écrit par une version plus récente du programme.")
                 .arg(nom));
        return std::nullopt;
    }
    // Every refusal from the litDocument readers arrives here as Endommage and becomes one
    // message.
    try {
        return litDocument(racine);
    } catch (const Endommage& e) {
        fixe(erreur, QStringLiteral("Le fichier \"%1\" est endommagé : %2.").arg(nom, e.raison));
        return std::nullopt;
    }
}

} // namespace report
