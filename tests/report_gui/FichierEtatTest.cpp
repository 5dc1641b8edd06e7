// Saved prepared reports (".bvr"): what is written comes back whole, and a damaged or foreign
// file is refused with a reason, never read half-way.
#include "core/report/FichierEtat.h"
#include "tests/report_gui/PagesExemple.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace report;

namespace {

// Reads the whole file. The open result is not checked, so a missing or unreadable file gives an
// empty array and the test goes on.
QByteArray lit(const QString& chemin) {
    QFile f(chemin);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Truncate replaces any earlier content, so each prefix written by EveryCutIsRefused fully
// replaces the one before. ASSERT_TRUE in a void helper only leaves this helper; the calling test
// keeps running.
void ecrit(const QString& chemin, const QByteArray& contenu) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenu);
}

// Every field of every primitive, beyond what the text dump shows.
void compare(const PagesEtat& a, const PagesEtat& b) {
    EXPECT_EQ(a.titre, b.titre);
    EXPECT_TRUE(a.styles == b.styles);
    // Asserting equal sizes stops the loops before they index past the end of the shorter vector.
    ASSERT_EQ(a.pages.size(), b.pages.size());
    for (size_t p = 0; p < a.pages.size(); ++p) {
        EXPECT_EQ(a.pages[p].taille, b.pages[p].taille);
        ASSERT_EQ(a.pages[p].primitives.size(), b.pages[p].primitives.size());
        for (size_t i = 0; i < a.pages[p].primitives.size(); ++i) {
            const Primitive& x = a.pages[p].primitives[i];
            const Primitive& y = b.pages[p].primitives[i];
            // The variant alternatives must match before std::get is called on y, otherwise
            // std::get would throw bad_variant_access instead of reporting a failure.
            ASSERT_EQ(x.index(), y.index()) << "page " << p << " objet " << i;
            if (const auto* t = std::get_if<PrimTexte>(&x)) {
                const auto& u = std::get<PrimTexte>(y);
                EXPECT_EQ(t->rect, u.rect);
                EXPECT_EQ(t->texte, u.texte);
                EXPECT_EQ(t->style, u.style);
            } else if (const auto* l = std::get_if<PrimTrait>(&x)) {
                const auto& m = std::get<PrimTrait>(y);
                EXPECT_EQ(l->ligne, m.ligne);
                EXPECT_EQ(l->epaisseur, m.epaisseur);
                EXPECT_EQ(l->couleur, m.couleur);
            } else if (const auto* c = std::get_if<PrimCadre>(&x)) {
                const auto& d = std::get<PrimCadre>(y);
                EXPECT_EQ(c->rect, d.rect);
                EXPECT_EQ(c->rayon, d.rayon);
                EXPECT_EQ(c->epaisseur, d.epaisseur);
                EXPECT_EQ(c->trait, d.trait);
                // Validity is compared first. The colours themselves are compared only when a fill
                // is present: on the sample's pages 1 and 2 there is none.
                EXPECT_EQ(c->fond.isValid(), d.fond.isValid());
                if (c->fond.isValid()) {
                    EXPECT_EQ(c->fond, d.fond);
                }
                EXPECT_EQ(c->bordures, d.bordures);
            } else if (const auto* im = std::get_if<PrimImage>(&x)) {
                const auto& jm = std::get<PrimImage>(y);
                EXPECT_EQ(im->rect, jm.rect);
                EXPECT_EQ(im->proportions, jm.proportions);
                // The reread picture must exist before it is dereferenced below. The sample always
                // gives the original one.
                ASSERT_TRUE(jm.image);
                EXPECT_EQ(im->image->description(), jm.image->description());
                // Both sides are converted to ARGB32 so that only size and pixels count, not the
                // storage format the reader chose.
                EXPECT_EQ(im->image->image().convertToFormat(QImage::Format_ARGB32),
                          jm.image->image().convertToFormat(QImage::Format_ARGB32));
            } else if (const auto* cb = std::get_if<PrimCodeBarre>(&x)) {
                const auto& db = std::get<PrimCodeBarre>(y);
                EXPECT_EQ(cb->rect, db.rect);
                EXPECT_EQ(cb->donnees, db.donnees);
                EXPECT_EQ(cb->lisible, db.lisible);
                EXPECT_EQ(cb->style, db.style);
            }
        }
    }
}

TEST(FichierEtat, WhatIsSavedComesBackWhole) {
    TempDir d;
    const PagesEtat avant = pagesExemple();
    const QString chemin = d.file(QStringLiteral("liste.bvr"));
    QString erreur;
    ASSERT_TRUE(enregistrePages(avant, chemin, &erreur)) << erreur.toStdString();
    const std::optional<PagesEtat> apres = lisPages(chemin, &erreur);
    ASSERT_TRUE(apres) << erreur.toStdString();
    // The text dump is compared first because it gives a readable failure message; compare then
    // checks the fields the dump leaves out.
    EXPECT_EQ(apres->texte(), avant.texte());
    compare(avant, *apres);
    // The file picture is kept by its path, the picture in memory travels with the report.
    const QByteArray contenu = lit(chemin);
    // The sample's file picture was made from this path, so the path must appear as text. The
    // picture made from memory must be stored under a "png" key.
    EXPECT_TRUE(contenu.contains("/donnees/logo.jpg"));
    EXPECT_TRUE(contenu.contains("\"png\""));
}

// A default-constructed report with null error pointers: saving and reading must both accept a
// null out-parameter.
TEST(FichierEtat, AnEmptyReportComesBackEmpty) {
    TempDir d;
    PagesEtat vide;
    const QString chemin = d.file(QStringLiteral("vide.bvr"));
    ASSERT_TRUE(enregistrePages(vide, chemin, nullptr));
    const auto lu = lisPages(chemin, nullptr);
    ASSERT_TRUE(lu);
    EXPECT_TRUE(lu->pages.empty());
    EXPECT_TRUE(lu->titre.isEmpty());
}

TEST(FichierEtat, AFolderThatDoesNotExistIsSaidAndNothingIsWritten) {
    TempDir d;
    // TempDir does not create the "absent" subfolder, so the save must fail rather than create it.
    const QString chemin = d.file(QStringLiteral("absent/liste.bvr"));
    QString erreur;
    EXPECT_FALSE(enregistrePages(pagesExemple(), chemin, &erreur));
    EXPECT_TRUE(erreur.startsWith(QStringLiteral("Impossible d'enregistrer le fichier")))
        << erreur.toStdString();
    // A failed save leaves no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(chemin));
}

// A file saved from the sample, changed by one edit of its JSON.
struct Alteration {
    const char* nom;
    // Edits the parsed root object in place before it is written back.
    std::function<void(QJsonObject&)> change;
    // A fragment that must appear in the reason, not the whole message.
    const char* attendu; // part of the reason
};

// Follows pages[0].primitives[0] and returns a copy, because QJson objects and arrays are values.
// A missing key gives an empty object rather than an error.
QJsonObject premierePrimitive(const QJsonObject& racine) {
    return racine[QStringLiteral("pages")]
        .toArray()[0]
        .toObject()[QStringLiteral("primitives")]
        .toArray()[0]
        .toObject();
}

// Each level is a copy, so the change is written back from the inside out (primitive, then page,
// then pages array, then root); skipping any step would leave the edit on a copy only.
void fixePremierePrimitive(QJsonObject& racine, const QJsonObject& prim) {
    QJsonArray pages = racine[QStringLiteral("pages")].toArray();
    QJsonObject page = pages[0].toObject();
    QJsonArray prims = page[QStringLiteral("primitives")].toArray();
    prims[0] = prim;
    page[QStringLiteral("primitives")] = prims;
    pages[0] = page;
    racine[QStringLiteral("pages")] = pages;
}

// In the sample, the first primitive of the first page is the heading text, so "style", "texte"
// and "rect" are keys it already has.
void changePrimitive(QJsonObject& racine, const QString& cle, const QJsonValue& valeur) {
    QJsonObject prim = premierePrimitive(racine);
    prim[cle] = valeur;
    fixePremierePrimitive(racine, prim);
}

class FichierAltere : public ::testing::TestWithParam<Alteration> {};

// Saves the sample, parses it, applies one edit, writes it back and reads it again. Reading must
// fail, and the reason must contain both the expected fragment and the file's path.
TEST_P(FichierAltere, IsRefusedWithAReason) {
    TempDir d;
    const QString chemin = d.file(QStringLiteral("liste.bvr"));
    ASSERT_TRUE(enregistrePages(pagesExemple(), chemin, nullptr));
    QJsonObject racine = QJsonDocument::fromJson(lit(chemin)).object();
    GetParam().change(racine);
    // toJson writes indented JSON, so the reader must accept a layout other than the one it saved.
    ecrit(chemin, QJsonDocument(racine).toJson());
    QString erreur;
    EXPECT_FALSE(lisPages(chemin, &erreur));
    EXPECT_TRUE(erreur.contains(QString::fromUtf8(GetParam().attendu))) << erreur.toStdString();
    EXPECT_TRUE(erreur.contains(chemin)) << erreur.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, FichierAltere,
    ::testing::Values(
        Alteration{"AutreFormat",
                   [](QJsonObject& r) { r[QStringLiteral("format")] = QStringLiteral("autre"); },
                   "n'est pas un état préparé"},
        Alteration{"VersionPlusRecente", [](QJsonObject& r) { r[QStringLiteral("version")] = 2; },
                   "version plus récente"},
        Alteration{"SansVersion", [](QJsonObject& r) { r.remove(QStringLiteral("version")); },
                   "version illisible"},
        Alteration{"SansPages", [](QJsonObject& r) { r.remove(QStringLiteral("pages")); },
                   "« pages » manque"},
        Alteration{"StyleInconnu", [](QJsonObject& r) { changePrimitive(r, QStringLiteral("style"), 3); },
                   "page 1, objet 1 : style inconnu"},
        Alteration{"StyleNegatif", [](QJsonObject& r) { changePrimitive(r, QStringLiteral("style"), -1); },
                   "style inconnu"},
        Alteration{
            "TypeInconnu",
            [](QJsonObject& r) { changePrimitive(r, QStringLiteral("type"), QStringLiteral("cercle")); },
            "type « cercle » inconnu"},
        Alteration{"RectangleIncomplet",
                   [](QJsonObject& r) {
                       // Three numbers where four are needed.
                       changePrimitive(r, QStringLiteral("rect"), QJsonArray{1, 2, 3});
                   },
                   "doit avoir 4 nombres"},
        Alteration{"TexteNumerique", [](QJsonObject& r) { changePrimitive(r, QStringLiteral("texte"), 12); },
                   "n'est pas un texte"},
        Alteration{"PageSansTaille",
                   [](QJsonObject& r) {
                       // pages[1] is the second page; the reason numbers pages from 1, hence "page
                       // 2".
                       QJsonArray pages = r[QStringLiteral("pages")].toArray();
                       QJsonObject p = pages[1].toObject();
                       // A negative width makes the size out of range even though the key is
                       // present.
                       p[QStringLiteral("taille")] = QJsonArray{-210, 297};
                       pages[1] = p;
                       r[QStringLiteral("pages")] = pages;
                   },
                   "page 2 : taille hors limites"},
        Alteration{"ImageInconnue", [](QJsonObject& r) { r[QStringLiteral("images")] = QJsonArray(); },
                   "image inconnue"},
        Alteration{"ImageIllisible",
                   [](QJsonObject& r) {
                       // The first picture's data is replaced by a short string that the reader
                       // must refuse as picture data. The reason numbers pictures from 1.
                       QJsonArray images = r[QStringLiteral("images")].toArray();
                       QJsonObject im = images[0].toObject();
                       im[QStringLiteral("png")] = QStringLiteral("AAAA");
                       images[0] = im;
                       r[QStringLiteral("images")] = images;
                   },
                   "image 1 : données illisibles"},
        Alteration{"CouleurIllisible",
                   [](QJsonObject& r) {
                       // The first registered style is the sample's normal one. Its nested
                       // "police" object is rebuilt outward like the pages above.
                       QJsonArray styles = r[QStringLiteral("styles")].toArray();
                       QJsonObject s = styles[0].toObject();
                       QJsonObject police = s[QStringLiteral("police")].toObject();
                       police[QStringLiteral("couleur")] = QStringLiteral("vert pomme");
                       s[QStringLiteral("police")] = police;
                       styles[0] = s;
                       r[QStringLiteral("styles")] = styles;
                   },
                   "n'est pas une couleur"}),
    [](const ::testing::TestParamInfo<Alteration>& cas) { return std::string(cas.param.nom); });

// The bytes are written exactly as given, with no save beforehand, unlike Alteration.
struct Contenu {
    const char* nom;
    QByteArray octets;
    const char* attendu;
};

class FichierEtranger : public ::testing::TestWithParam<Contenu> {};

// The file never came from a save, so only the content decides the reason.
TEST_P(FichierEtranger, IsRefusedWithAReason) {
    TempDir d;
    const QString chemin = d.file(QStringLiteral("x.bvr"));
    ecrit(chemin, GetParam().octets);
    QString erreur;
    EXPECT_FALSE(lisPages(chemin, &erreur));
    EXPECT_TRUE(erreur.contains(QString::fromUtf8(GetParam().attendu))) << erreur.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, FichierEtranger,
    ::testing::Values(
        Contenu{"Vide", QByteArray(), "n'est pas un état préparé de Bramvale."},
        Contenu{"Binaire", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11), "n'est pas un état préparé"},
        Contenu{"ListeJson", QByteArray("[1, 2, 3]"), "n'est pas un état préparé"},
        Contenu{"ModeleDEtat", QByteArray(R"({"format": "bramvale-etat", "version": 1})"),
                "n'est pas un état préparé"},
        Contenu{"Coupe", QByteArray(R"({"format":"bramvale-etat-prepare","version":1,"pages":[{)"),
                "est endommagé : il est illisible à partir de l'octet"}),
    [](const ::testing::TestParamInfo<Contenu>& cas) { return std::string(cas.param.nom); });

TEST(FichierEtat, AMissingFileIsSaid) {
    TempDir d;
    QString erreur;
    // Reading a file that does not exist gives its own message, separate from the damaged-file
    // messages.
    EXPECT_FALSE(lisPages(d.file(QStringLiteral("absent.bvr")), &erreur));
    EXPECT_TRUE(erreur.startsWith(QStringLiteral("Impossible de lire le fichier"))) << erreur.toStdString();
}

// Cut anywhere, a saved report is refused rather than read in part.
TEST(FichierEtat, EveryCutIsRefused) {
    TempDir d;
    const QString source = d.file(QStringLiteral("liste.bvr"));
    ASSERT_TRUE(enregistrePages(pagesExemple(), source, nullptr));
    const QByteArray complet = lit(source);
    const QString chemin = d.file(QStringLiteral("coupe.bvr"));
    // Prefixes of length 0, 5, 10 and so on, each shorter than the whole file; for a 1003-byte
    // file the last one is 1000 bytes. The complete file is never written, so every pass must
    // fail.
    for (qsizetype n = 0; n < complet.size(); n += 5) {
        ecrit(chemin, complet.left(n));
        QString erreur;
        EXPECT_FALSE(lisPages(chemin, &erreur)) << "coupé à " << n;
        // Each refusal gives a reason, whatever the cut.
        EXPECT_FALSE(erreur.isEmpty());
    }
}

} // namespace
