/*
 * Builds a reproducible, invented stock catalogue. Reference lists (places, families, units, VAT
 * rates, imputations, suppliers, customers, order types, storage notes) are each built once into a
 * function-local static and returned by reference. article(n) derives a complete article from its
 * index alone, with an Alea seeded from n: the family comes from n modulo the family count, then
 * the model, designation, brand, supplier, imputation, prices, quantities and dates come from that
 * generator. The integer lists inside each Famille are positions in fournisseurs() and
 * imputations(), so those lists' order must stay in step with the families.
 */
#include "tools/bramvale-data/Catalogue.h"

#include <cmath>

namespace demo {

// Each call adds a fixed increment to the state, then mixes the result with two rounds of
// xor-shift and multiply plus a final xor-shift. The same starting state always yields the same
// sequence, which makes every generated article reproducible.
std::uint64_t Alea::suivant() {
    std::uint64_t z = (etat_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Both bounds are inclusive: entre(1, 6) has n = 6 and returns 1 plus a value from 0 to 5. The
// span is computed in int before the cast.
int Alea::entre(int lo, int hi) {
    const auto n = static_cast<std::uint64_t>(hi - lo + 1);
    return lo + static_cast<int>(suivant() % n);
}

// Keeps the top 53 bits and scales them by 2^-53, so the result lies in [0, 1) and never reaches
// 1.
double Alea::reel() {
    return static_cast<double>(suivant() >> 11) * 0x1.0p-53;
}

namespace {

// Reads the literal as UTF-8 so accented characters survive.
QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// One kind of article of a family: its designation pattern (%1, %2 from the lists), its units
// and the range of its purchase price in euros.
struct Modele {
    // A pattern with %1 and %2 placeholders, or none, filled from a1 and a2.
    const char* motif;
    // a1 fills %1 and a2 fills %2. A list is empty when its placeholder is absent; for example,
    // the plug model has both lists empty and a fixed text.
    std::vector<const char*> a1, a2;
    const char* uniteDebit;
    const char* uniteStock;
    // The divisor applied to the purchase price in Article::prixHT. It is 10 where a packet of ten
    // is debited and pieces are stocked, or 20 for a 20 L can stocked in litres.
    double subdivision;
    // In euros. article() draws the purchase price uniformly between these two bounds.
    double prixMin, prixMax;
};

struct Famille {
    const char* code;
    const char* designation;
    const char* prefixe;           // of the article codes
    // Every index must be below the fifteen entries of fournisseurs().
    std::vector<int> fournisseurs; // indexes into fournisseurs()
    std::vector<int> imputations;  // indexes into imputations(), the usual default first
    std::vector<const char*> marques;
    std::vector<Modele> modeles;
};

// Imputations, by index.
enum { Mecanique, Batiment, Machines, AtelierSoudure, AtelierPeinture, Vehicules, EspacesVerts, Securite };

// Holds eleven families. article(n) takes family n % 11, so n 0 is VISSERIE, n 10 is COUPE and n
// 11 is VISSERIE again. Reordering or inserting a family changes every generated article after
// that position.
const std::vector<Famille>& catalogueFamilles() {
    static const std::vector<Famille> f = {
        {"VISSERIE",
         "Vis, écrous, rondelles et chevilles",
         "VIS",
         {9, 1, 12},
         {Mecanique, Machines, Batiment},
         {"FIXALDOR", "VISMORANE"},
         {{"Vis TH M%1 x %2 zinguée, boîte de 100",
           {"6", "8", "10", "12"},
           {"20", "30", "40", "50"},
           "BOITE",
           "BOITE",
           1,
           6,
           25},
          {"Écrou hexagonal M%1 inox, boîte de 100",
           {"4", "5", "6", "8", "10", "12"},
           {},
           "BOITE",
           "BOITE",
           1,
           4,
           15},
          {"Rondelle plate M%1 zinguée, boîte de 200",
           {"4", "6", "8", "10", "12"},
           {},
           "BOITE",
           "BOITE",
           1,
           3,
           9},
          {"Vis à bois TF %1 x %2, boîte de 200",
           {"3,5", "4", "5"},
           {"30", "40", "50"},
           "BOITE",
           "BOITE",
           1,
           5,
           14},
          {"Cheville nylon %1 mm, paquet de 10", {"6", "8", "10"}, {}, "PAQUET", "PIECE", 10, 2, 6},
          {"Tige filetée M%1, longueur 1 m", {"6", "8", "10", "12", "16"}, {}, "PIECE", "PIECE", 1, 1.5, 9}}},
        {"OUTILLAGE",
         "Outillage à main",
         "OUT",
         {0, 10, 14},
         {Mecanique, Machines},
         {"OUTIVALDE", "BRAKMONT"},
         {{"Clé mixte %1 mm", {"8", "10", "13", "17", "19", "22", "24"}, {}, "PIECE", "PIECE", 1, 4, 18},
          {"Tournevis plat %1 x %2 mm",
           {"3,5", "5,5", "6,5"},
           {"100", "125", "150"},
           "PIECE",
           "PIECE",
           1,
           3,
           9},
          {"Tournevis cruciforme PH%1", {"0", "1", "2", "3"}, {}, "PIECE", "PIECE", 1, 3, 8},
          {"Marteau rivoir %1 g", {"200", "300", "500"}, {}, "PIECE", "PIECE", 1, 9, 25},
          {"Pince multiprise %1 mm", {"180", "250", "300"}, {}, "PIECE", "PIECE", 1, 12, 35},
          {"Jeu de clés mâles 6 pans, %1 pièces", {"9", "10"}, {}, "PIECE", "PIECE", 1, 8, 30},
          {"Mètre ruban %1 m", {"3", "5", "8"}, {}, "PIECE", "PIECE", 1, 4, 15},
          {"Lames de cutter %1 mm, étui de 10", {"18", "25"}, {}, "PAQUET", "PIECE", 10, 2, 7}}},
        {"ABRASIFS",
         "Disques, bandes et papiers abrasifs",
         "ABR",
         {2, 10},
         {AtelierSoudure, Mecanique, AtelierPeinture},
         {"ABRAZULINE", "GRENATIX"},
         {{"Disque à tronçonner Ø%1 x %2 mm",
           {"115", "125", "230"},
           {"1", "1,6", "2,5"},
           "PIECE",
           "PIECE",
           1,
           1,
           5},
          {"Disque à lamelles Ø%1 grain %2",
           {"115", "125"},
           {"40", "60", "80", "120"},
           "PIECE",
           "PIECE",
           1,
           3,
           8},
          {"Feuille abrasive grain %1, paquet de 10",
           {"80", "120", "180", "240"},
           {},
           "PAQUET",
           "PIECE",
           10,
           4,
           9},
          {"Bande abrasive %1 grain %2",
           {"75 x 533", "100 x 610"},
           {"40", "80", "120"},
           "PIECE",
           "PIECE",
           1,
           2,
           6},
          {"Brosse métallique conique Ø%1", {"65", "75", "100"}, {}, "PIECE", "PIECE", 1, 5, 14}}},
        {"ELECTRICITE",
         "Matériel électrique",
         "ELE",
         {3, 12},
         {Batiment, Machines},
         {"LUMIVOLTAS", "ELECTRANE"},
         {{"Câble souple H07RN-F 3G%1", {"1,5", "2,5"}, {}, "METRE", "METRE", 1, 1.2, 3.5},
          {"Gaine ICTA Ø%1 mm, couronne de 100 m", {"16", "20", "25"}, {}, "ROULEAU", "ROULEAU", 1, 18, 40},
          {"Disjoncteur modulaire %1 A courbe C", {"10", "16", "20", "32"}, {}, "PIECE", "PIECE", 1, 6, 22},
          {"Ampoule LED E27 %1 W", {"6", "9", "12"}, {}, "PIECE", "PIECE", 1, 2, 7},
          {"Barrette de connexion %1 bornes", {"6", "12"}, {}, "PIECE", "PIECE", 1, 1, 3},
          {"Ruban isolant PVC %1 mm x 20 m", {"15", "19"}, {}, "ROULEAU", "ROULEAU", 1, 0.8, 2.5},
          {"Prise de courant 2P+T 16 A", {}, {}, "PIECE", "PIECE", 1, 3, 8}}},
        {"SOUDURE",
         "Soudure et brasage",
         "SOU",
         {4, 13},
         {AtelierSoudure},
         {"SOUDALPIN", "ARCOLINE"},
         {{"Électrode rutile Ø%1 mm, étui de 5 kg", {"2", "2,5", "3,2"}, {}, "BOITE", "BOITE", 1, 25, 60},
          {"Fil MIG acier Ø%1 mm, bobine de 15 kg", {"0,8", "1"}, {}, "PIECE", "PIECE", 1, 35, 80},
          {"Baguette de brasure argent %1 %", {"20", "40"}, {}, "KG", "KG", 1, 60, 180},
          {"Tube contact M6 Ø%1 mm, sachet de 10", {"0,8", "1", "1,2"}, {}, "PAQUET", "PIECE", 10, 5, 15},
          {"Verre de protection teinte %1", {"9", "10", "11", "12", "13"}, {}, "PIECE", "PIECE", 1, 1, 4}}},
        {"PLOMBERIE",
         "Tubes, raccords et joints",
         "PLO",
         {5, 1},
         {Batiment},
         {"HYDRAVELLE", "CUIVRELLE"},
         {{"Tube cuivre écroui Ø%1 mm", {"12", "14", "16", "22"}, {}, "METRE", "METRE", 1, 4, 14},
          {"Coude cuivre 90° à souder Ø%1", {"12", "14", "16", "22"}, {}, "PIECE", "PIECE", 1, 0.6, 3},
          {"Raccord laiton mâle-femelle %1", {"15x21", "20x27", "26x34"}, {}, "PIECE", "PIECE", 1, 2, 9},
          {"Ruban PTFE 12 mm x %1 m", {"12", "15"}, {}, "ROULEAU", "ROULEAU", 1, 0.5, 2},
          {"Collier de serrage inox %1 mm, sachet de 10",
           {"8-16", "12-22", "20-32"},
           {},
           "PAQUET",
           "PIECE",
           10,
           3,
           9},
          {"Joint fibre %1, sachet de 10", {"15x21", "20x27", "26x34"}, {}, "PAQUET", "PAQUET", 1, 1, 4}}},
        {"PEINTURE",
         "Peintures et accessoires",
         "PEI",
         {6, 14},
         {AtelierPeinture, Batiment},
         {"CHROMELIA", "PIGMENTEL"},
         {{"Peinture antirouille %1, pot de 2,5 L",
           {"grise", "rouge oxyde", "noire"},
           {},
           "POT",
           "POT",
           1,
           25,
           60},
          {"Diluant synthétique, bidon de %1 L", {"1", "5"}, {}, "BIDON", "BIDON", 1, 6, 30},
          {"Pinceau plat n°%1", {"10", "20", "30", "40"}, {}, "PIECE", "PIECE", 1, 1.5, 7},
          {"Rouleau laqueur %1 cm", {"10", "18"}, {}, "PIECE", "PIECE", 1, 2, 6},
          {"Aérosol de peinture %1, 400 ml",
           {"noir mat", "blanc brillant", "gris RAL 7035"},
           {},
           "PIECE",
           "PIECE",
           1,
           4,
           9},
          {"Ruban de masquage %1 mm x 50 m", {"19", "25", "38", "50"}, {}, "ROULEAU", "ROULEAU", 1, 1, 4}}},
        {"EPI",
         "Équipements de protection individuelle",
         "EPI",
         {7, 11},
         {Securite},
         {"PROTEKALIS", "SECURIVEL"},
         {{"Gants de manutention taille %1", {"8", "9", "10"}, {}, "PAIRE", "PAIRE", 1, 1.5, 6},
          {"Gants nitrile jetables taille %1, boîte de 100",
           {"M", "L", "XL"},
           {},
           "BOITE",
           "BOITE",
           1,
           6,
           14},
          {"Lunettes de protection %1", {"incolores", "teintées"}, {}, "PIECE", "PIECE", 1, 3, 12},
          {"Masque FFP%1 à soupape, boîte de 10", {"2", "3"}, {}, "BOITE", "PIECE", 10, 8, 25},
          {"Bouchons d'oreilles mousse, boîte de 200 paires", {}, {}, "BOITE", "BOITE", 1, 15, 35},
          {"Chaussures de sécurité S3 pointure %1",
           {"39", "40", "41", "42", "43", "44", "45"},
           {},
           "PAIRE",
           "PAIRE",
           1,
           35,
           90},
          {"Casque de chantier %1", {"blanc", "jaune", "bleu"}, {}, "PIECE", "PIECE", 1, 6, 15}}},
        {"LUBRIFIANTS",
         "Huiles, graisses et dégrippants",
         "LUB",
         {8, 11},
         {Machines, Vehicules},
         {"LUBRIVELLE", "HUILORANE"},
         {{"Huile de coupe soluble, bidon de %1 L", {"5", "20"}, {}, "BIDON", "BIDON", 1, 20, 95},
          {"Graisse au lithium, cartouche de %1 g", {"400"}, {}, "PIECE", "PIECE", 1, 3, 8},
          {"Dégrippant aérosol %1 ml", {"400", "500"}, {}, "PIECE", "PIECE", 1, 3, 7},
          {"Huile hydraulique HV %1, bidon de 20 L", {"32", "46", "68"}, {}, "BIDON", "LITRE", 20, 55, 120},
          {"Huile moteur 15W40, bidon de %1 L", {"5", "20"}, {}, "BIDON", "BIDON", 1, 18, 80}}},
        {"SERRURERIE",
         "Serrurerie et quincaillerie",
         "SER",
         {1, 9, 12},
         {Batiment, EspacesVerts},
         {"QUINCALPE", "FERONELLE"},
         {{"Charnière acier %1 mm", {"40", "60", "80", "100"}, {}, "PIECE", "PIECE", 1, 1, 5},
          {"Cadenas laiton %1 mm", {"30", "40", "50"}, {}, "PIECE", "PIECE", 1, 5, 18},
          {"Collier nylon %1 mm, sachet de 100",
           {"2,5 x 100", "3,6 x 200", "4,8 x 300"},
           {},
           "PAQUET",
           "PAQUET",
           1,
           2,
           9},
          {"Équerre d'assemblage %1 mm", {"40", "60", "90"}, {}, "PIECE", "PIECE", 1, 0.3, 2},
          {"Chaîne acier galvanisé Ø%1 mm", {"4", "5", "6", "8"}, {}, "METRE", "METRE", 1, 2, 7},
          {"Mousqueton acier %1 mm", {"5", "6", "8", "10"}, {}, "PIECE", "PIECE", 1, 0.8, 4}}},
        {"COUPE",
         "Forets, tarauds, lames et fraises",
         "COU",
         {0, 13, 10},
         {Mecanique},
         {"TAILLEXOR", "FORAVELLE"},
         {{"Foret HSS Ø%1 mm", {"2", "3", "4", "5", "6", "8", "10", "12"}, {}, "PIECE", "PIECE", 1, 1, 12},
          {"Taraud machine M%1", {"4", "5", "6", "8", "10", "12"}, {}, "PIECE", "PIECE", 1, 6, 25},
          {"Lame de scie à métaux %1 dents, paquet de 10",
           {"18", "24", "32"},
           {},
           "PAQUET",
           "PIECE",
           10,
           6,
           14},
          {"Fraise carbure cylindrique Ø%1 mm", {"6", "8", "10"}, {}, "PIECE", "PIECE", 1, 15, 45},
          {"Scie cloche bimétal Ø%1 mm",
           {"22", "32", "44", "51", "68", "76"},
           {},
           "PIECE",
           "PIECE",
           1,
           7,
           25}}},
    };
    return f;
}

// Turns pairs of UTF-8 literals into code/label entries, in the given order.
std::vector<CodeLibelle> fromPairs(std::initializer_list<std::pair<const char*, const char*>> l) {
    std::vector<CodeLibelle> out;
    for (const auto& [c, d] : l)
        out.push_back({s(c), s(d)});
    return out;
}

} // namespace

// Gives 3 aisles by 4 shelves, 12 places from A01 to C04, with the shelf number zero-padded to two
// digits. For example, a 1 and e 3 give code "B03", labelled aisle B, shelf 3, tools.
const std::vector<CodeLibelle>& lieux() {
    static const std::vector<CodeLibelle> l = [] {
        std::vector<CodeLibelle> out;
        const char* allees[] = {"A", "B", "C"};
        const char* quoi[] = {"petites pièces", "outillage", "consommables"};
        for (int a = 0; a < 3; ++a)
            for (int e = 1; e <= 4; ++e)
                out.push_back(
                    {QStringLiteral("%1%2").arg(QLatin1String(allees[a])).arg(e, 2, 10, QLatin1Char('0')),
                     s("Allée %1, étagère %2 (%3)").arg(QLatin1String(allees[a])).arg(e).arg(s(quoi[a]))});
        return out;
    }();
    return l;
}

// Listed in catalogueFamilles() order, with the same code that article() writes into
// Article::famille.
const std::vector<CodeLibelle>& familles() {
    static const std::vector<CodeLibelle> f = [] {
        std::vector<CodeLibelle> out;
        for (const auto& fam : catalogueFamilles())
            out.push_back({s(fam.code), s(fam.designation)});
        return out;
    }();
    return f;
}

const std::vector<CodeLibelle>& unites() {
    static const std::vector<CodeLibelle> u = fromPairs({{"PIECE", "Pièce"},
                                                         {"BOITE", "Boîte"},
                                                         {"METRE", "Mètre"},
                                                         {"LITRE", "Litre"},
                                                         {"KG", "Kilogramme"},
                                                         {"PAQUET", "Paquet ou sachet"},
                                                         {"ROULEAU", "Rouleau"},
                                                         {"PAIRE", "Paire"},
                                                         {"BIDON", "Bidon"},
                                                         {"POT", "Pot"}});
    return u;
}

// article() draws 20, 10 or 5.5 directly rather than reading this list, so the two must be changed
// together.
const std::vector<Taux>& tauxTva() {
    static const std::vector<Taux> t = {
        {20, s("Taux normal 20 %")}, {10, s("Taux intermédiaire 10 %")}, {5.5, s("Taux réduit 5,5 %")}};
    return t;
}

// Family entries hold enum values used as indexes into this list, so a new line here needs a
// matching enum value at the same position.
const std::vector<CodeLibelle>& imputations() {
    // In the order of the enum above.
    static const std::vector<CodeLibelle> i =
        fromPairs({{"ATELIER MECANIQUE", "Usinage, montage et réparations de l'atelier de mécanique"},
                   {"ENTRETIEN BATIMENT", "Entretien courant des locaux, des portes et des réseaux"},
                   {"MAINTENANCE MACHINES", "Maintenance préventive et curative des machines de production"},
                   {"ATELIER SOUDURE", "Postes de soudage et de chaudronnerie"},
                   {"ATELIER PEINTURE", "Cabine de peinture et préparation des surfaces"},
                   {"PARC VEHICULES", "Entretien des véhicules et des engins"},
                   {"ESPACES VERTS", "Entretien des abords et des espaces verts"},
                   {"SECURITE ET HYGIENE", "Protection du personnel, hygiène et sécurité"}});
    return i;
}

// The code comes from the position: the first line is F001, which is what index 0 in a family's
// supplier list refers to. The phone groups come from n, and the mail and web addresses use the
// line's domain under the reserved .example name.
const std::vector<Tiers>& fournisseurs() {
    // Invented firms; telephone numbers in the ranges set aside for fiction.
    static const std::vector<Tiers> f = [] {
        struct Ligne {
            const char *nom, *contact, *adresse, *adresse2, *cp, *ville, *domaine;
        };
        const Ligne lignes[] = {
            {"ETS RAVAILLON OUTILLAGE", "M. Gérard Ravaillon", "14 rue des Forges", "", "37000", "Tours",
             "ravaillon"},
            {"QUINCAILLERIE TESSANDIER", "Mme Claire Tessandier", "3 avenue du Limousin", "", "87000",
             "Limoges", "tessandier"},
            {"ABRASIFS MORVAQUE", "M. Alain Morvaque", "Zone artisanale du Pilat", "8 allée des Meules",
             "42000", "Saint-Étienne", "morvaque"},
            {"BRUNELET ELECTRICITE", "M. Yves Brunelet", "27 boulevard de l'Anjou", "", "49000", "Angers",
             "brunelet"},
            {"SOUDURES CASTAGNOL", "Mme Sylvie Castagnol", "5 impasse des Chaudronniers", "", "31000",
             "Toulouse", "castagnol"},
            {"VAUDREMONT SANITAIRE", "M. Hervé Vaudrémont", "41 rue de la Tuilerie", "", "21000", "Dijon",
             "vaudremont"},
            {"PEINTURES PELLARIN", "Mme Agnès Pellarin", "9 quai des Teinturiers", "", "54000", "Nancy",
             "pellarin"},
            {"PROTECTIONS QUINTONNET", "M. Luc Quintonnet", "Parc d'activités du Val", "2 rue Gutenberg",
             "76000", "Rouen", "quintonnet"},
            {"LUBRIFIANTS GARMELOT", "M. Olivier Garmelot", "18 rue du Bassin", "", "76600", "Le Havre",
             "garmelot"},
            {"FIXATIONS LUSIGNAC", "Mme Nadine Lusignac", "6 rue des Boulonniers", "", "86000", "Poitiers",
             "lusignac"},
            {"COMPTOIR FERRANDOU", "M. Bernard Ferrandou", "52 avenue des Volcans", "", "63000",
             "Clermont-Ferrand", "ferrandou"},
            {"MAUBERTIN ET FILS", "M. Thomas Maubertin", "11 rue des Vendangeurs", "", "51100", "Reims",
             "maubertin"},
            {"DISTRIBUTION SOLIVEAU", "Mme Anne Soliveau", "Zone industrielle Sud", "30 rue Denis Papin",
             "35000", "Rennes", "soliveau"},
            {"ATELIERS DARGELOT", "M. Pierre Dargelot", "7 chemin des Horlogers", "", "25000", "Besançon",
             "dargelot"},
            {"HURTAUD FOURNITURES", "Mme Martine Hurtaud", "23 faubourg Bannier", "", "45000", "Orléans",
             "hurtaud"},
        };
        std::vector<Tiers> out;
        int n = 0;
        for (const auto& l : lignes) {
            // n is incremented before use, so codes and phone groups start from n = 1.
            ++n;
            Tiers t;
            t.nom = s(l.nom);
            t.code = QStringLiteral("F%1").arg(n, 3, 10, QLatin1Char('0'));
            t.contact = s(l.contact);
            t.adresse = s(l.adresse);
            t.adresse2 = s(l.adresse2);
            t.codePostal = s(l.cp);
            t.ville = s(l.ville);
            // Phone and fax share the group 10 + n, and the fax's last group is one above the
            // phone's. For n = 1 the groups are 11 and 23, and 24 for the fax.
            t.tel = QStringLiteral("01 99 00 %1 %2").arg(10 + n).arg(20 + 3 * n);
            t.fax = QStringLiteral("01 99 00 %1 %2").arg(10 + n).arg(21 + 3 * n);
            t.mobile = QStringLiteral("06 39 98 %1 %2").arg(40 + n).arg(50 + n);
            t.email = QStringLiteral("commandes@%1.example").arg(QLatin1String(l.domaine));
            t.site = QStringLiteral("www.%1.example").arg(QLatin1String(l.domaine));
            out.push_back(t);
        }
        return out;
    }();
    return f;
}

// Codes run CL001 to CL010 by position, and only a phone number is generated. Entries for private
// persons have an empty contact.
const std::vector<Tiers>& clients() {
    static const std::vector<Tiers> c = [] {
        struct Ligne {
            const char *nom, *civilite, *contact, *adresse, *cp, *ville;
        };
        const Ligne lignes[] = {
            {"Garage Lemarquand", "M.", "Paul Lemarquand", "2 route de Blois", "41100", "Vendôme"},
            {"Menuiserie Cavaillé", "Société", "Julien Cavaillé", "15 rue du Moulin", "24000", "Périgueux"},
            {"Ferme du Grand Pré", "Mme", "Odile Berthaux", "Lieu-dit le Grand Pré", "72000", "Le Mans"},
            {"Les Jardins partagés de Bellerive", "Association", "Marc Delorme", "1 place de la Mairie",
             "03700", "Bellerive-sur-Allier"},
            {"Jacques Peyrolle", "M.", "", "8 allée des Tilleuls", "19100", "Brive-la-Gaillarde"},
            {"Hélène Vasseur", "Mme", "", "40 rue Nationale", "62000", "Arras"},
            {"Chaudronnerie Tavernier", "Société", "Sophie Tavernier", "12 rue de l'Industrie", "71100",
             "Chalon-sur-Saône"},
            {"Camping des Tilleuls bleus", "Société", "Éric Manceau", "Route du Lac", "74200",
             "Thonon-les-Bains"},
            {"Rigaudeau Bâtiment", "Société", "Franck Rigaudeau", "5 rue des Maçons", "85000",
             "La Roche-sur-Yon"},
            {"Services techniques municipaux", "Mairie", "Nathalie Gervais", "Hôtel de ville", "16000",
             "Angoulême"},
        };
        std::vector<Tiers> out;
        int n = 0;
        for (const auto& l : lignes) {
            ++n;
            Tiers t;
            t.nom = s(l.nom);
            t.code = QStringLiteral("CL%1").arg(n, 3, 10, QLatin1Char('0'));
            t.civilite = s(l.civilite);
            t.contact = s(l.contact);
            t.adresse = s(l.adresse);
            t.codePostal = s(l.cp);
            t.ville = s(l.ville);
            t.tel = QStringLiteral("02 61 91 %1 %2").arg(10 + n).arg(30 + 2 * n);
            out.push_back(t);
        }
        return out;
    }();
    return c;
}

// A fixed list of order types, in display order.
const QStringList& typesCommande() {
    static const QStringList t = {s("Commande normale"), s("Commande urgente"), s("Commande ouverte"),
                                  s("Réapprovisionnement du stock"),
                                  s("Confirmation de commande téléphonique")};
    return t;
}

// A fixed list of storage and handling notes.
const QStringList& recommandations() {
    static const QStringList r = {s("Stocker à l'abri de l'humidité"),
                                  s("Produit inflammable, tenir éloigné de "
                                    "toute flamme"),
                                  s("Port des gants obligatoire"), s("Ne pas stocker en hauteur"),
                                  s("Fragile, manipuler avec précaution")};
    return r;
}

// The purchase price is divided by the subdivision, then multiplied by the coefficient. For
// example, 6.00 with subdivision 10 and coefficient 1.2 gives 0.72. A zero subdivision gives 0,
// and a failed conversion falls back to a default-constructed Money.
Money Article::prixHT() const {
    const double v = subdivision != 0 ? coefficient * (prixAchat.toDouble() / subdivision) : 0;
    return Money::fromDouble(v).value_or(Money());
}

// Counts the digits of the largest index articles - 1, with a minimum of 5. 100000 articles: 99999
// has 5 digits, so 5. 1000000 articles: 999999 has 6 digits, so 6. 0 articles: 5.
int chiffresCode(std::int64_t articles) {
    int d = 1;
    for (std::int64_t n = articles > 0 ? articles - 1 : 0; n >= 10; n /= 10)
        ++d;
    return std::max(5, d);
}

// The seed depends only on n, so a given index always yields the same article. The history fill
// relies on this to pick articles by random index.
Article article(std::int64_t n, int chiffres, const QDate& aujourdhui) {
    Alea r(0xB4A3'0000'0000ull ^ (static_cast<std::uint64_t>(n) * 0x2545F4914F6CDD1Dull));
    const auto& fams = catalogueFamilles();
    const Famille& fam = fams[static_cast<std::size_t>(n % static_cast<std::int64_t>(fams.size()))];
    const Modele& m = r.parmi(fam.modeles);
    Article a;
    // The code is the family prefix plus n + 1, zero-padded to chiffres digits. With chiffres 5, n
    // 0 gives VIS00001 and n 12 (family 12 % 11 = 1) gives OUT00013, so codes are unique per
    // index.
    a.code = QLatin1String(fam.prefixe) + QStringLiteral("%1").arg(n + 1, chiffres, 10, QLatin1Char('0'));
    a.famille = s(fam.code);
    a.lieu = r.parmi(lieux()).code;
    QString d = s(m.motif);
    // QString::arg replaces the lowest-numbered placeholder, so the first call fills %1 and the
    // second fills %2.
    if (!m.a1.empty()) d = d.arg(s(r.parmi(m.a1)));
    if (!m.a2.empty()) d = d.arg(s(r.parmi(m.a2)));
    // The designation is cut to its first 50 characters.
    a.designation = d.left(50);
    a.uniteDebit = s(m.uniteDebit);
    a.uniteStock = s(m.uniteStock);
    a.subdivision = m.subdivision;
    // About 4 % of articles get a 1.2 coefficient, which raises their prixHT by 20 %.
    a.coefficient = r.chance(0.04) ? 1.2 : 1;
    a.marque = s(r.parmi(fam.marques));
    // The reference is the first three letters of the brand, a number from 1000 to 9999 and a
    // capital letter from A to Z, joined by hyphens.
    a.reference = QStringLiteral("%1-%2-%3")
                      .arg(a.marque.left(3))
                      .arg(r.entre(1000, 9999))
                      .arg(QChar(QLatin1Char(static_cast<char>('A' + r.entre(0, 25)))));
    a.fournisseur = fournisseurs()[static_cast<std::size_t>(r.parmi(fam.fournisseurs))].nom;
    for (int i : fam.imputations)
        a.imputationsPossibles << imputations()[static_cast<std::size_t>(i)].code;
    // Mostly the family's usual imputation, sometimes another of its list.
    if (a.imputationsPossibles.size() > 1 && r.chance(0.2))
        a.imputationsPossibles.swapItemsAt(0,
                                           r.entre(1, static_cast<int>(a.imputationsPossibles.size()) - 1));
    a.imputation = a.imputationsPossibles.first();

    // The price is computed in cents. Bounds 6 and 25 with a draw of 0.5 give 15.5 euros, which is
    // 1550 cents.
    const auto prix =
        static_cast<std::int64_t>(std::llround((m.prixMin + r.reel() * (m.prixMax - m.prixMin)) * 100));
    a.prixAchat = centimes(prix);
    // The weighted price is 92 % to 105 % of the purchase price, rounded to the cent.
    a.prixPondere = centimes(std::llround(static_cast<double>(prix) * (0.92 + 0.13 * r.reel())));
    // With integer division, 1550 cents gives 1550*105/100 = 1627, then (1627+9)/10*10 = 1630.
    // 1234 gives 1295, then 1300.
    a.prixStandard = centimes((prix * 105 / 100 + 9) / 10 * 10); // +5 %, to the ten cents above
    // For articles stocked by the metre or the litre, the safety and order quantities are
    // multiples of ten and the stock goes up to 300.
    const bool metre = a.uniteStock == QLatin1String("METRE") || a.uniteStock == QLatin1String("LITRE");
    a.stockSecu = metre ? r.entre(2, 10) * 10 : r.entre(2, 20);
    a.qteCmd = metre ? r.entre(5, 20) * 10 : r.entre(1, 5) * 10;
    a.quantite = metre ? r.entre(0, 300) : r.entre(0, 80);
    const double t = r.reel();
    // The rate is 20 for draws below 0.93 (93 %), 10 for draws below 0.97 (4 %), and 5.5 otherwise
    // (3 %).
    a.tva = t < 0.93 ? 20 : (t < 0.97 ? 10 : 5.5);
    // Creation is 400 to 2500 days back. Only about 60 % of articles get an inventory date, 30 to
    // 360 days back; the rest keep an invalid date, which the bulk fill writes as NULL.
    a.creation = aujourdhui.addDays(-r.entre(400, 2500));
    if (r.chance(0.6)) a.inventaire = aujourdhui.addDays(-r.entre(30, 360));
    a.obsolete = r.chance(0.03);
    a.typique = r.chance(0.05);
    // About 5 % of articles carry an internal-reference joker text; the others keep it empty,
    // which is stored as NULL.
    if (r.chance(0.05)) a.joker = QStringLiteral("Réf. interne %1").arg(r.entre(100, 999));
    return a;
}

} // namespace demo
