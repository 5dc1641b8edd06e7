/*
 * Checks how the data module fills a report template object through frReport1EnterRect, according
 * to the marker on the object's first line. [DesigImput] becomes the current imputation's
 * designation, and [TexteEnTete] and [TexteFin] become order texts read from the data folder.
 * [ImgLogo] receives the logo file named in the options, and [ImgArt] receives the current
 * article's picture, PasImage.jpg from the program folder, or an error box. Each test sets window
 * and print flags on dm and writes the files it needs. It then passes an object through entre and
 * reads back its lines, texteRemplace, fichierImage and the presenter's boxes.
 */
#include "tests/rules_variables/VariablesFixture.h"

#include "core/settings/BramvaleOptions.h"
#include "core/settings/DataFolderFiles.h"
#include "core/settings/RecordFiles.h"

#include <QDir>
#include <QFile>

using store::Table;

namespace {

// Error shown when a picture is asked for and neither the article's file nor PasImage.jpg can be
// used.
const QString kPasImage = QStringLiteral("Le fichier \"PasImage.jpg\" n'existe pas dans le dossier de "
                                         "Bramvale, des images identiques seront affichées");

class Marqueurs : public VariablesTest {
protected:
    // An object of a template as the engine hands it over: the lines are the object's own.
    report::ObjetImprime entre(const QStringList& lignes, bool image = false) {
        report::ObjetImprime o;
        o.lignes = lignes;
        o.image = image;
        // The hook may rewrite o.lignes in place and set o's flags, so o is read only after it
        // returns.
        dm->frReport1EnterRect(o.lignes, o);
        return o;
    }
    QString dansProgramme(const char* nom) const {
        return QDir(folders.program).filePath(QString::fromLatin1(nom));
    }
    QString dansRacine(const char* nom) const { return folders.root.file(QString::fromLatin1(nom)); }
};

// ---- [DesigImput] ------------------------------------------------------------------------------

TEST_F(Marqueurs, ImputationMarkerPrintsTheCurrentImputationsDesignation) {
    // Inserted and posted, so it is the current imputation when the marker is read.
    Table& i = dm->TableImputation;
    i.insert();
    i.field(QStringLiteral("Imputation")).setAsString(QStringLiteral("ATELIER"));
    i.field(QStringLiteral("Designation")).setAsString(QStringLiteral("Atelier de mécanique"));
    i.post();

    const QStringList modele{QStringLiteral("[DesigImput]"), QStringLiteral("texte du modèle")};
    // Before the window flag is set, the marker is left alone: same lines, and not flagged as
    // replaced.
    report::ObjetImprime ferme = entre(modele);
    EXPECT_EQ(ferme.lignes, modele);
    EXPECT_FALSE(ferme.texteRemplace);

    dm->FenetreImputationOuverte = true;
    // With the window open, the whole object, second line included, becomes the single designation
    // line.
    report::ObjetImprime o = entre(modele);
    EXPECT_EQ(o.lignes, QStringList{QStringLiteral("Atelier de mécanique")});
    EXPECT_TRUE(o.texteRemplace);
    // Only the first line marks an object.
    const QStringList autre{QStringLiteral("Imputation:"), QStringLiteral("[DesigImput]")};
    EXPECT_EQ(entre(autre).lignes, autre);
}

// ---- [TexteEnTete], [TexteFin] -------------------------------------------------------------------

struct CasTexte {
    const char* nom;
    const char* marque;
    // commandes sets FenetreCommandesActive, entete and fin set the EnTete print switches, and
    // fichiers says whether both text files are written.
    bool commandes, entete, fin, fichiers;
    bool remplace;
    QStringList attendu; // when replaced
};

class TextesCommande : public Marqueurs, public ::testing::WithParamInterface<CasTexte> {};

// A text marker is replaced only when the orders window is active, its own switch is on and its
// file can be read.
TEST_P(TextesCommande, OrderTextsComeFromTheDataFolderWhenTheirSwitchIsOn) {
    const CasTexte& c = GetParam();
    if (c.fichiers) {
        // These lines are the ones kEntete and kFin expect back.
        settings::ecrireLignes(settings::fichierDonnees(folders.data, settings::kEnteteCmd),
                               {QStringLiteral("Livraison à l'accueil"), QStringLiteral("avant 16 h")});
        settings::ecrireLignes(settings::fichierDonnees(folders.data, settings::kFinCmd),
                               {QStringLiteral("Merci de rappeler notre numéro de commande")});
    }
    dm->FenetreCommandesActive = c.commandes;
    dm->EnTete.imprimerEntete = c.entete;
    dm->EnTete.imprimerFin = c.fin;
    const QStringList modele{QString::fromLatin1(c.marque), QStringLiteral("texte du modèle")};
    const report::ObjetImprime o = entre(modele);
    EXPECT_EQ(o.texteRemplace, c.remplace);
    // When not replaced, the lines must be the template's, unchanged.
    EXPECT_EQ(o.lignes, c.remplace ? c.attendu : modele);
}

const QStringList kEntete{QStringLiteral("Livraison à l'accueil"), QStringLiteral("avant 16 h")};
const QStringList kFin{QStringLiteral("Merci de rappeler notre numéro de commande")};

// EnTeteSansLAutre shows that each marker depends only on its own switch; AutreMarque shows that a
// picture marker leaves the lines and the flag alone.
INSTANTIATE_TEST_SUITE_P(
    Cas, TextesCommande,
    ::testing::Values(CasTexte{"EnTete", "[TexteEnTete]", true, true, true, true, true, kEntete},
                      CasTexte{"Fin", "[TexteFin]", true, true, true, true, true, kFin},
                      CasTexte{"EnTeteSansLAutre", "[TexteEnTete]", true, true, false, true, true, kEntete},
                      CasTexte{"EnTeteInterrompu", "[TexteEnTete]", true, false, true, true, false, {}},
                      CasTexte{"FinInterrompue", "[TexteFin]", true, true, false, true, false, {}},
                      CasTexte{"FenetreInactive", "[TexteEnTete]", false, true, true, true, false, {}},
                      // A file that cannot be read leaves the template's text.
                      CasTexte{"FichierAbsent", "[TexteFin]", true, true, true, false, false, {}},
                      CasTexte{"AutreMarque", "[ImgLogo]", true, true, true, true, false, {}}),
    [](const auto& cas) { return nomCas(cas.param.nom); });

// A readable file with no lines is not a missing one: the object is marked replaced and emptied,
// where a missing file leaves the template text.
TEST_F(Marqueurs, AnEmptyOrderTextEmptiesTheObject) {
    settings::ecrireLignes(settings::fichierDonnees(folders.data, settings::kEnteteCmd), {});
    dm->FenetreCommandesActive = true;
    const report::ObjetImprime o = entre({QStringLiteral("[TexteEnTete]")});
    EXPECT_TRUE(o.texteRemplace);
    EXPECT_TRUE(o.lignes.isEmpty());
}

// ---- [ImgLogo] -------------------------------------------------------------------------------------

struct CasLogo {
    const char* nom;
    // Passed to fenetres as the orders and invoice window flags.
    bool commandes, facture;
    bool image;      // a picture object
    bool logoExiste; // the file named in the options exists
    bool attendu;    // the object receives it
    const char* format = "JPEG"; // what the file holds: a picture format, or "texte"
};

class Logo : public Marqueurs, public ::testing::WithParamInterface<CasLogo> {};

// Needs the libjpeg reader: with the stand-in reader no picture reads, and the cases that expect
// the logo fail until it lands.
TEST_P(Logo, LogoOfTheOptionsGoesToOrdersAndInvoices) {
    const CasLogo& c = GetParam();
    const QString logo = dansRacine("logo.jpg");
    if (c.logoExiste) {
        // A small 8 by 6 picture written in the case's format under the .jpg name, or plain text
        // instead for "texte".
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        if (qstrcmp(c.format, "texte") == 0) {
            QFile f(logo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("pas une image");
        } else {
            // The name says JPEG whatever it holds: the content decides.
            ASSERT_TRUE(image.save(logo, c.format));
        }
    }
    // The logo path is stored in the program folder's options whether or not the file was made.
    settings::ecrire(folders.program, settings::opt::chemin, logo);
    fenetres(false, false, false, c.commandes, c.facture);
    const report::ObjetImprime o = entre({QStringLiteral("[ImgLogo]")}, c.image);
    // A path is given only to a picture object, under an open orders or invoice window, for a
    // readable picture; otherwise the object gets no file.
    EXPECT_EQ(o.fichierImage, c.attendu ? logo : QString());
    EXPECT_FALSE(o.texteRemplace);
    EXPECT_TRUE(presenter.shown.empty()) << "a missing logo says nothing";
}

// Bitmap keeps the .jpg name with BMP content and is still accepted, while PasUneImageDuTout,
// under the same name, is not.
INSTANTIATE_TEST_SUITE_P(Cas, Logo,
                         ::testing::Values(CasLogo{"Commandes", true, false, true, true, true},
                                           CasLogo{"Facture", false, true, true, true, true},
                                           CasLogo{"AucuneFenetre", false, false, true, true, false},
                                           CasLogo{"PasUneImage", true, true, false, true, false},
                                           CasLogo{"FichierAbsent", true, true, true, false, false},
                                           CasLogo{"Bitmap", true, false, true, true, true, "BMP"},
                                           CasLogo{"PasUneImageDuTout", true, false, true, true, false, "texte"}),
                         [](const auto& cas) { return nomCas(cas.param.nom); });

// With no logo option written, nothing is given and nothing is said, even with the orders window
// active.
TEST_F(Marqueurs, NoLogoOptionLeavesTheTemplatePicture) {
    dm->FenetreCommandesActive = true;
    const report::ObjetImprime o = entre({QStringLiteral("[ImgLogo]")}, true);
    EXPECT_TRUE(o.fichierImage.isEmpty());
    EXPECT_TRUE(presenter.shown.empty());
}

// ---- [ImgArt] --------------------------------------------------------------------------------------

struct CasImageArticle {
    const char* nom;
    enum Fichier { Vide, Jpeg, Absent, PasJpeg } fichier; // the article's FichierImage
    bool pasImage;                                        // "PasImage.jpg" in the program folder
    // Article means the article's own file, Remplacement means PasImage.jpg, and Message means no
    // file plus the kPasImage box.
    enum Attendu { Article, Remplacement, Message } attendu;
};

class ImageArticle : public Marqueurs, public ::testing::WithParamInterface<CasImageArticle> {};

// The cases that expect a picture need the libjpeg reader (see Logo).
TEST_P(ImageArticle, ArticlePictureFallsBackToPasImage) {
    const CasImageArticle& c = GetParam();
    QString fichier;
    // Vide leaves the path empty, Absent names a file that is never created, and PasJpeg writes
    // text under a .txt name.
    switch (c.fichier) {
    case CasImageArticle::Vide:
        break;
    case CasImageArticle::Jpeg:
        fichier = dansRacine("foret.jpg");
        jpeg(fichier);
        break;
    case CasImageArticle::Absent:
        fichier = dansRacine("perdu.jpg");
        break;
    case CasImageArticle::PasJpeg: {
        fichier = dansRacine("foret.txt");
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pas une image\r\n");
        break;
    }
    }
    if (c.pasImage) jpeg(dansProgramme("PasImage.jpg"));
    // The article is created and made current, with its FichierImage as prepared.
    article(QStringLiteral("IMG1"), {{"FichierImage", fichier}});
    va(QStringLiteral("IMG1"));
    // The article window must be open for [ImgArt] to be filled.
    dm->FenetreArticleOuverte = true;

    const report::ObjetImprime o = entre({QStringLiteral("[ImgArt]")}, true);
    switch (c.attendu) {
    case CasImageArticle::Article:
        EXPECT_EQ(o.fichierImage, fichier);
        EXPECT_TRUE(presenter.shown.empty());
        break;
    case CasImageArticle::Remplacement:
        EXPECT_EQ(o.fichierImage, dansProgramme("PasImage.jpg"));
        EXPECT_TRUE(presenter.shown.empty());
        break;
    case CasImageArticle::Message:
        EXPECT_TRUE(o.fichierImage.isEmpty());
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{kPasImage});
        break;
    }
}

using C = CasImageArticle;
// A readable article picture wins whether or not PasImage.jpg exists. An empty, missing or
// unreadable one falls back to it, and without it the box is shown.
INSTANTIATE_TEST_SUITE_P(Cas, ImageArticle,
                         ::testing::Values(C{"ImageDeLArticle", C::Jpeg, true, C::Article},
                                           C{"ImageSansRemplacement", C::Jpeg, false, C::Article},
                                           C{"CheminVide", C::Vide, true, C::Remplacement},
                                           C{"FichierAbsent", C::Absent, true, C::Remplacement},
                                           C{"PasUnJpeg", C::PasJpeg, true, C::Remplacement},
                                           C{"RienAMontrer", C::Vide, false, C::Message},
                                           C{"AbsentSansRemplacement", C::Absent, false, C::Message}),
                         [](const auto& cas) { return nomCas(cas.param.nom); });

TEST_F(Marqueurs, MissingPasImageIsSaidOncePerObject) {
    // No FichierImage and no PasImage.jpg, so every qualifying entry ends in the box.
    article(QStringLiteral("IMG2"));
    va(QStringLiteral("IMG2"));
    dm->FenetreArticleOuverte = true;
    entre({QStringLiteral("[ImgArt]")}, true);
    entre({QStringLiteral("[ImgArt]")}, true);
    // Neither a text object nor a closed article window asks for a picture.
    entre({QStringLiteral("[ImgArt]")}, false);
    dm->FenetreArticleOuverte = false;
    entre({QStringLiteral("[ImgArt]")}, true);
    // Each picture object entered while the article window is open repeats the box; the text
    // object and the closed window add none, so there are two boxes in all.
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), (QStringList{kPasImage, kPasImage}));
}

} // namespace
