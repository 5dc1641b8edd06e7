/*
 * Tests how print templates are read and written. lisModeleTexte parses a JSON text and takes a
 * path to name in its messages, lisModele reads the same from disk, and ecritModele turns a Modele
 * back into text. The thirteen-line kModele is the reference: remplace edits it into faulty
 * variants, and erreur turns the ErreurEtat each variant raises into the message the parameterised
 * suite checks. The round-trip tests build a Modele holding every band and object type, then check
 * that writing and reading it back gives an equal model and the same bytes.
 */
#include "core/report/LecteurModele.h"
#include "core/report/ErreurEtat.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Thirteen lines; the cases below name the lines of this text.
const char* const kModele = R"({
  "format": "bramvale-etat",
  "version": 1,
  "titre": "Essai",
  "page": { "taille": "A4", "orientation": "portrait", "marges": [10, 10, 10, 10] },
  "bandes": [
    { "type": "titre", "hauteur": 10, "objets": [
      { "type": "texte", "x": 0, "y": 0, "l": 80, "h": 6, "texte": "[TITRE]" } ] },
    { "type": "donnees", "hauteur": 5, "liaison": "frDBDataSetArticle", "objets": [
      { "type": "texte", "x": 0, "y": 0, "l": 30, "h": 5, "texte": "[frDBDataSetArticle.\"CODE_ARTICLE\"]" },
      { "type": "texte", "x": 30, "y": 0, "l": 30, "h": 5, "texte": "x" } ] }
  ]
}
)";

// The expected messages name only the file part of this path, essai.frf, and never the folder.
const QString kChemin = QStringLiteral("/donnees/essai.frf");

// Gives back the message of the ErreurEtat raised while parsing. Exceptions of any other type pass
// through to the test.
QString erreur(const QByteArray& texte) {
    try {
        lisModeleTexte(texte, kChemin);
    } catch (const ErreurEtat& e) {
        return e.message();
    }
    // This text never starts with the expected prefix, so a faulty template that is accepted fails
    // the startsWith check.
    return QStringLiteral("(aucune erreur)");
}

// QByteArray::replace changes every match, not just the first. The EXPECT reports a pattern that
// is no longer in kModele, because that would leave the template unchanged and quietly test the
// reference instead.
QByteArray remplace(const char* avant, const char* apres) {
    QByteArray t(kModele);
    EXPECT_TRUE(t.contains(avant)) << avant;
    return t.replace(avant, apres);
}

} // namespace

TEST(LecteurModele, LitLeModeleDeReference) {
    const Modele m = lisModeleTexte(kModele, kChemin);
    EXPECT_EQ(m.fichier, kChemin);
    EXPECT_EQ(m.titre, QStringLiteral("Essai"));
    ASSERT_EQ(m.bandes.size(), 2u);
    const Bande& donnees = m.bandes[1];
    EXPECT_EQ(donnees.type, TypeBande::Donnees);
    EXPECT_EQ(donnees.liaison, QStringLiteral("frDBDataSetArticle"));
    EXPECT_EQ(donnees.ligneSource, 9);
    ASSERT_EQ(donnees.objets.size(), 2u);
    // A text given as one JSON string becomes a one-item list, and its escaped quotes come back as
    // plain quotes.
    EXPECT_EQ(donnees.objets[0].lignes, QStringList{QStringLiteral("[frDBDataSetArticle.\"CODE_ARTICLE\"]")});
    EXPECT_EQ(donnees.objets[1].ligneSource, 11);
    // What the file leaves out takes the defaults.
    EXPECT_EQ(donnees.objets[1].police, Police());
    EXPECT_TRUE(donnees.objets[1].retour);
    EXPECT_DOUBLE_EQ(donnees.objets[1].epaisseur, 0.2);
    EXPECT_FALSE(donnees.objets[1].fond.isValid());
}

// nom becomes the test's name, texte is the whole file content, and attendu is a fragment the
// message must contain.
struct CasFautif {
    const char* nom;
    QByteArray texte;
    const char* attendu; // follows the file name in the message
};

// Each case changes one thing in kModele. Keys are checked per object type: rayon, which
// modeleComplet sets on a Cadre, is refused on a text object. liaison on a title band is reported
// as an unknown key.
class ModeleFautif : public ::testing::TestWithParam<CasFautif> {};

// startsWith plus contains lets attendu leave out the words that come between the file name and
// the place, such as "est invalide :".
TEST_P(ModeleFautif, EstRefuseEnNommantLeFichierEtLEndroit) {
    const QString message = erreur(GetParam().texte);
    const QString prefixe = QStringLiteral("Le modèle d'impression \"essai.frf\" ");
    EXPECT_TRUE(message.startsWith(prefixe)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().attendu))) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ModeleFautif,
    ::testing::Values(
        CasFautif{"Vide", " \n", "est vide."},
        CasFautif{"Tronque", QByteArray(kModele).left(QByteArray(kModele).indexOf("\"CODE_ARTICLE")),
                  "est illisible : ligne 10, colonne 90 : le fichier s'arrête avant la fin du modèle"},
        CasFautif{"VirguleManquante", remplace("\"version\": 1,", "\"version\": 1"),
                  "est illisible : ligne 4, colonne 3 : virgule ',' ou accolade '}' attendue"},
        CasFautif{"ValeurIncorrecte", remplace("\"x\": 30,", "\"x\": trente,"),
                  "est illisible : ligne 11, colonne 31 : valeur incorrecte"},
        CasFautif{"PasUnModele", "[1, 2]",
                  "est invalide : le fichier ne contient pas un modèle d'impression."},
        CasFautif{"AutreFormat", remplace("\"bramvale-etat\"", "\"autre\""),
                  "est invalide : ligne 2 : le format doit être \"bramvale-etat\"."},
        CasFautif{"VersionPlusRecente", remplace("\"version\": 1", "\"version\": 2"),
                  "a été écrit par une version plus récente du programme"},
        CasFautif{"VersionDecimale", remplace("\"version\": 1", "\"version\": 1.5"),
                  "ligne 3 : la version doit être un nombre entier"},
        CasFautif{"CleInconnue", remplace("\"texte\": \"x\"", "\"texte\": \"x\", \"couleurr\": \"#000000\""),
                  "est invalide : bande 2 (donnees), objet 2, ligne 11 : la clé \"couleurr\" est inconnue"},
        CasFautif{"CleDUnAutreTypeDObjet", remplace("\"texte\": \"x\"", "\"texte\": \"x\", \"rayon\": 2"),
                  "bande 2 (donnees), objet 2, ligne 11 : la clé \"rayon\" est inconnue"},
        CasFautif{"CleEnDouble", remplace("\"texte\": \"x\"", "\"texte\": \"x\", \"texte\": \"y\""),
                  "bande 2 (donnees), objet 2, ligne 11 : la clé \"texte\" est écrite deux fois"},
        CasFautif{"TypeDeBandeInconnu", remplace("\"type\": \"titre\"", "\"type\": \"titres\""),
                  "est invalide : bande 1, ligne 7 : le type de bande \"titres\" est inconnu"},
        CasFautif{"TypeDObjetInconnu",
                  remplace("\"type\": \"texte\", \"x\": 30", "\"type\": \"fleche\", \"x\": 30"),
                  "bande 2 (donnees), objet 2, ligne 11 : le type d'objet \"fleche\" est inconnu"},
        CasFautif{"CouleurMalFormee", remplace("\"texte\": \"x\"", "\"texte\": \"x\", \"fond\": \"#12345\""),
                  "bande 2 (donnees), objet 2, ligne 11 : la couleur \"#12345\" de \"fond\" doit s'écrire "
                  "\"#RRGGBB\""},
        CasFautif{"TexteAuLieuDUnNombre", remplace("\"hauteur\": 5", "\"hauteur\": \"5\""),
                  "bande 2 (donnees), ligne 9 : la valeur de \"hauteur\" doit être un nombre"},
        CasFautif{"LargeurNegative",
                  remplace("\"l\": 30, \"h\": 5, \"texte\": \"x\"", "\"l\": -30, \"h\": 5, \"texte\": \"x\""),
                  "objet 2, ligne 11 : la valeur de \"l\" ne peut pas être négative"},
        CasFautif{"BandeTropHaute", remplace("\"hauteur\": 10", "\"hauteur\": 280"),
                  "bande 1 (titre), ligne 7 : la hauteur de la bande (280 mm) dépasse la hauteur utile de la "
                  "page (277 mm)"},
        CasFautif{"TailleDePageInconnue", remplace("\"A4\"", "\"A3\""),
                  "est invalide : ligne 5 : la taille de page \"A3\" est inconnue"},
        CasFautif{"AlignementInconnu",
                  remplace("\"texte\": \"x\"", "\"texte\": \"x\", \"alignement\": \"milieu\""),
                  "objet 2, ligne 11 : la valeur \"milieu\" de \"alignement\" est inconnue"},
        CasFautif{"BordureInconnue",
                  remplace("\"texte\": \"x\"", "\"texte\": \"x\", \"bordures\": \"haut dessous\""),
                  "objet 2, ligne 11 : la bordure \"dessous\" est inconnue"},
        CasFautif{"DeuxDetailsPourUneBandeDeDonnees",
                  remplace("\"texte\": \"x\" } ] }\n",
                           "\"texte\": \"x\" } ] },\n"
                           "    { \"type\": \"detail\", \"hauteur\": 5, \"liaison\": \"frDBDataSetFourn\" },\n"
                           "    { \"type\": \"detail\", \"hauteur\": 5, \"liaison\": \"frDBDataSetLieu\" }\n"),
                  "bande 4 (detail), ligne 13 : une bande de données n'a qu'une bande de détail, la bande 3 en "
                  "est déjà une"},
        CasFautif{"DetailSansDonnees", remplace("\"type\": \"donnees\"", "\"type\": \"detail\""),
                  "bande 2 (detail), ligne 9 : une bande de détail suit une bande de données"},
        CasFautif{"LiaisonAbsente", remplace("\"liaison\": \"frDBDataSetArticle\", ", ""),
                  "bande 2 (donnees), ligne 9 : la bande n'a pas de liaison"},
        CasFautif{"LiaisonHorsDonnees",
                  remplace("\"type\": \"titre\",", "\"type\": \"titre\", \"liaison\": \"x\","),
                  "bande 1 (titre), ligne 7 : la clé \"liaison\" est inconnue"},
        CasFautif{"GroupeSansCondition", remplace("\"type\": \"titre\"", "\"type\": \"enteteGroupe\""),
                  "bande 1 (enteteGroupe), ligne 7 : l'entête de groupe n'a pas de condition"},
        CasFautif{"PiedSansEntete", remplace("\"type\": \"titre\"", "\"type\": \"piedGroupe\""),
                  "bande 1 (piedGroupe), ligne 7 : il y a plus de pieds de groupe"}),
    [](const ::testing::TestParamInfo<CasFautif>& cas) { return std::string(cas.param.nom); });

// Unlike the DeuxDetailsPourUneBandeDeDonnees case, a second data band sits between the two detail
// bands here, so each data band has just one detail and the template is accepted.
TEST(LecteurModele, LitPlusieursBandesDeDonneesAvecLeursDetails) {
    const Modele m = lisModeleTexte(
        remplace("\"texte\": \"x\" } ] }\n",
                 "\"texte\": \"x\" } ] },\n"
                 "    { \"type\": \"detail\", \"hauteur\": 5, \"liaison\": \"frDBDataSetFourn\" },\n"
                 "    { \"type\": \"donnees\", \"hauteur\": 5, \"liaison\": \"frDBDataSetCalculTva\" },\n"
                 "    { \"type\": \"detail\", \"hauteur\": 5, \"liaison\": \"frDBDataSetLieu\" }\n"),
        kChemin);
    ASSERT_EQ(m.bandes.size(), 5u);
    // Index 3 is the added data band and index 4 is its detail band.
    EXPECT_EQ(m.bandes[3].type, TypeBande::Donnees);
    EXPECT_EQ(m.bandes[4].liaison, QStringLiteral("frDBDataSetLieu"));
}

TEST(LecteurModele, NommeLeFichierAbsentOuTropGrand) {
    TempDir dossier;
    try {
        // Nothing is ever written to absent.frf.
        lisModele(dossier.file(QStringLiteral("absent.frf")));
        FAIL() << "un fichier absent est lu";
    } catch (const ErreurEtat& e) {
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("Le modèle d'impression \"absent.frf\" est introuvable")))
            << e.message().toStdString();
    }

    const QString gros = dossier.file(QStringLiteral("gros.frf"));
    QFile f(gros);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Resizing the empty file gives kTailleMax + 1 bytes without writing any content. The expected
    // message is the size message, not a parse error about those bytes, so the size must be
    // checked first.
    ASSERT_TRUE(f.resize(kTailleMax + 1));
    f.close();
    try {
        lisModele(gros);
        FAIL() << "un fichier trop grand est lu";
    } catch (const ErreurEtat& e) {
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("Le modèle d'impression \"gros.frf\" est trop grand")))
            << e.message().toStdString();
    }
}

// The three bytes are the UTF-8 byte order mark, and the reader must skip them. m.fichier keeps
// the full path it was given.
TEST(LecteurModele, LitUnFichierAvecMarqueDOrdre) {
    TempDir dossier;
    const QString chemin = dossier.file(QStringLiteral("bom.frf"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF");
    f.write(kModele);
    f.close();
    const Modele m = lisModele(chemin);
    EXPECT_EQ(m.fichier, chemin);
    EXPECT_EQ(m.bandes.size(), 2u);
}

// A string is split on line breaks, with \r\n counting as one break, and a trailing break gives a
// final empty line. A JSON list gives its items as the lines unchanged.
TEST(LecteurModele, TexteEnChaineOuEnListe) {
    const Modele chaine =
        lisModeleTexte(remplace("\"texte\": \"x\"", "\"texte\": \"un\\r\\ndeux\\n\""), kChemin);
    EXPECT_EQ(chaine.bandes[1].objets[1].lignes,
              (QStringList{QStringLiteral("un"), QStringLiteral("deux"), QString()}));
    const Modele liste =
        lisModeleTexte(remplace("\"texte\": \"x\"", "\"texte\": [\"un\", \"deux\"]"), kChemin);
    EXPECT_EQ(liste.bandes[1].objets[1].lignes, (QStringList{QStringLiteral("un"), QStringLiteral("deux")}));
}

namespace {

// Every band type and every object type, each with values other than the defaults.
Modele modeleComplet() {
    Modele m;
    m.titre = QStringLiteral("Liste \"complète\" des articles");
    m.page.taille = QStringLiteral("A5");
    m.page.paysage = true;
    // Each margin differs and one is zero, so mixing the sides up or dropping a zero would break
    // relu == m.
    m.page.margeGauche = 12.5;
    m.page.margeHaut = 8;
    m.page.margeDroite = 0;
    m.page.margeBas = 15;

    Objet texte;
    texte.type = TypeObjet::Texte;
    texte.nom = QStringLiteral("Memo1");
    texte.x = 1.25;
    texte.y = 2;
    texte.largeur = 60;
    texte.hauteur = 4.5;
    // An empty line, an accent, an opening bracket, a backslash and a tab must all come through
    // the written JSON and back.
    texte.lignes = {QStringLiteral("Total : [PrixTotauxAchat|monnaie]"), QString(),
                    QStringLiteral("é [[ \\ \t")};
    texte.police = {QStringLiteral("Courier New"), 8.5, true, true, true, QColor(0x12, 0x34, 0x56)};
    texte.alignement = Alignement::Justifie;
    texte.vertical = AlignementVertical::Bas;
    texte.retour = false;
    texte.etire = true;
    texte.bordures = BordureGauche | BordureBas;
    texte.epaisseur = 0.5;
    texte.couleurTrait = QColor(255, 0, 0);
    texte.fond = QColor(0xEE, 0xEE, 0xEE);

    // A copy of texte in which only the lines, borders and fill change. Its single line holds a
    // newline inside one string.
    Objet toutAutour = texte;
    toutAutour.lignes = {QStringLiteral("une ligne\navec un retour")};
    toutAutour.bordures = BordureTout;
    toutAutour.fond = QColor();

    Objet image;
    image.type = TypeObjet::Image;
    image.largeur = 30;
    image.hauteur = 20;
    image.lignes = {QStringLiteral("[ImgLogo]")};
    image.fichier = QStringLiteral("logo.jpg");
    image.proportions = false;

    Objet ligne;
    ligne.type = TypeObjet::Ligne;
    ligne.x = 10;
    ligne.y = 5;
    ligne.largeur = 0;
    // A line is kept with a zero width and a negative height, whereas LargeurNegative shows an l
    // of -30 refused on a text object.
    ligne.hauteur = -5;
    ligne.epaisseur = 1;
    ligne.couleurTrait = QColor(0, 128, 0);

    Objet cadre;
    cadre.type = TypeObjet::Cadre;
    cadre.largeur = 100;
    cadre.hauteur = 10;
    cadre.rayon = 2;
    cadre.fond = QColor(0xFF, 0xFF, 0xCC);

    Objet codeBarre;
    codeBarre.type = TypeObjet::CodeBarre;
    codeBarre.largeur = 40;
    codeBarre.hauteur = 12;
    codeBarre.lignes = {QStringLiteral("[frDBDataSetArticle.\"CODE_ARTICLE\"]")};
    codeBarre.lisible = false;
    codeBarre.police.taille = 7;

    // Appends a band 10 mm high and returns a pointer to it so the caller can set one more field.
    // Each pointer is used straight away, before the next push_back could move the vector's
    // storage.
    auto bande = [&](TypeBande type, std::vector<Objet> objets) {
        Bande b;
        b.type = type;
        b.hauteur = 10;
        b.objets = std::move(objets);
        m.bandes.push_back(b);
        return &m.bandes.back();
    };
    bande(TypeBande::EntetePage, {image})->surPremierePage = false;
    bande(TypeBande::Titre, {texte, toutAutour})->etire = true;
    bande(TypeBande::EnteteColonnes, {cadre, ligne});
    Bande* groupe = bande(TypeBande::EnteteGroupe, {});
    groupe->condition = QStringLiteral("[frDBDataSetArticle.\"FAMILLE\"]");
    groupe->nouvellePage = true;
    // Objet() is an object with every default, and it must still be written and read back.
    bande(TypeBande::Donnees, {codeBarre, Objet()})->liaison = QStringLiteral("frDBDataSetArticle");
    bande(TypeBande::Detail, {})->liaison = QStringLiteral("frDBDataSetArtLieu");
    bande(TypeBande::PiedGroupe, {});
    bande(TypeBande::Resume, {texte});
    bande(TypeBande::PiedPage, {});
    return m;
}

} // namespace

// Writing, reading back and writing again must give an equal Modele and identical bytes, so the
// written form is stable. The written text is printed on failure.
TEST(EcritModele, RelitLeMemeModele) {
    const Modele m = modeleComplet();
    const QByteArray ecrit = ecritModele(m);
    const Modele relu = lisModeleTexte(ecrit, kChemin);
    EXPECT_TRUE(relu == m) << ecrit.toStdString();
    EXPECT_EQ(ecritModele(relu), ecrit);
    // One object a line: a message names the object's own line.
    const Bande& titre = relu.bandes[1];
    EXPECT_GT(titre.ligneSource, 0);
    EXPECT_EQ(titre.objets[1].ligneSource, titre.objets[0].ligneSource + 1);
    // ligneSource counts from 1, hence the -1 to index the split lines. The 18 characters are the
    // start of the text object's own line.
    EXPECT_EQ(ecrit.split('\n').at(titre.objets[0].ligneSource - 1).trimmed().left(18),
              "{ \"type\": \"texte\",");
}

TEST(EcritModele, LaisseDeCoteLesValeursParDefaut) {
    Modele m;
    Bande b;
    b.type = TypeBande::Donnees;
    b.hauteur = 5;
    b.liaison = QStringLiteral("frDBDataSetFourn");
    Objet o;
    o.largeur = 20;
    o.hauteur = 5;
    o.lignes = {QStringLiteral("[frDBDataSetFourn.\"NOM\"]")};
    b.objets = {o};
    m.bandes = {b};
    const QByteArray ecrit = ecritModele(m);
    // A default object is written with only its type, position, size and text, and x and y still
    // appear although they are 0.
    EXPECT_TRUE(ecrit.contains(
        R"({ "type": "texte", "x": 0, "y": 0, "l": 20, "h": 5, "texte": "[frDBDataSetFourn.\"NOM\"]" })"))
        << ecrit.toStdString();
    // The reader must rebuild each value that was left out as the same default, so the pared-down
    // text gives back the model.
    EXPECT_TRUE(lisModeleTexte(ecrit, kChemin) == m);
}
